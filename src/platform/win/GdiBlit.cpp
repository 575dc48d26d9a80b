// Drawing through device contexts: BitBlt, AlphaBlend and FillRect, each clipped to the
// destination's clip region.
#include <algorithm>
#include <vector>

#include "platform/win/GdiImpl.h"

namespace kv {

namespace {

struct TSurface {
  TBitmap32* bitmap = nullptr;
  TPoint origin;
  const TRegion* clip = nullptr;
};

TSurface Resolve(HDC h) {
  win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return {};
  TBitmap32* bmp = win::DCBitmap(*dc);
  if (bmp == nullptr) return {};
  dc->dirty = true;
  return {bmp, win::DCOrigin(*dc), &dc->clip};
}

// Calls put(x, y) for every device pixel of the rectangle inside the clip and the bitmap.
template <typename F>
void ForClipped(const TSurface& s, const TRect& device, F&& put) {
  TRect area;
  if (!IntersectRect(area, device, s.bitmap->BoundsRect())) return;
  for (const TRect& c : s.clip->Rects()) {
    TRect r;
    if (!IntersectRect(r, c, area)) continue;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
      TColor32* row = s.bitmap->ScanLine(y);
      for (int32_t x = r.Left; x < r.Right; ++x) put(row[x], x, y);
    }
  }
}

}  // namespace

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
            int32_t sy, DWORD rop) {
  if (rop != SRCCOPY || w < 0 || h < 0) return false;
  const TSurface d = Resolve(dest);
  const TSurface s = Resolve(src);
  if (d.bitmap == nullptr || s.bitmap == nullptr) return false;
  // Only source pixels inside the source bitmap are copied: `from` holds them, `s0` is where
  // the source rectangle's top-left lies in it.
  TPoint s0{sx + s.origin.X, sy + s.origin.Y};
  TRect srcPart;
  if (!IntersectRect(srcPart, Bounds(s0.X, s0.Y, w, h), s.bitmap->BoundsRect())) return true;
  const TBitmap32* from = s.bitmap;
  TBitmap32 copy;
  if (s.bitmap == d.bitmap) {
    // Source and destination may overlap: the source is copied first.
    copy.SetSize(srcPart.Width(), srcPart.Height());
    for (int32_t j = srcPart.Top; j < srcPart.Bottom; ++j)
      std::copy_n(s.bitmap->ScanLine(j) + srcPart.Left, srcPart.Width(), copy.ScanLine(j - srcPart.Top));
    s0 = {s0.X - srcPart.Left, s0.Y - srcPart.Top};
    srcPart = copy.BoundsRect();
    from = &copy;
  }
  // The destination pixels whose source pixel exists, row by row within each clip rectangle.
  const TPoint d0{x + d.origin.X, y + d.origin.Y};
  TRect area = srcPart;
  OffsetRect(area, d0.X - s0.X, d0.Y - s0.Y);
  if (!IntersectRect(area, area, d.bitmap->BoundsRect())) return true;
  for (const TRect& c : d.clip->Rects()) {
    TRect r;
    if (!IntersectRect(r, c, area)) continue;
    for (int32_t row = r.Top; row < r.Bottom; ++row)
      std::copy_n(from->ScanLine(row - d0.Y + s0.Y) + (r.Left - d0.X + s0.X), r.Width(),
                  d.bitmap->ScanLine(row) + r.Left);
  }
  return true;
}

// Stretches by nearest pixel; the source rectangle must lie inside the source bitmap, as the
// platform requires.
bool AlphaBlend(HDC dest, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, BLENDFUNCTION blend) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || blend.BlendOp != AC_SRC_OVER) return false;
  const TSurface d = Resolve(dest);
  const TSurface s = Resolve(src);
  if (d.bitmap == nullptr || s.bitmap == nullptr) return false;
  const TRect srcRect = Bounds(sx + s.origin.X, sy + s.origin.Y, sw, sh);
  TRect inside;
  if (!IntersectRect(inside, srcRect, s.bitmap->BoundsRect()) || !(inside == srcRect)) return false;
  // A copy again, for the same reason as BitBlt's.
  TBitmap32 from(sw, sh);
  for (int32_t j = 0; j < sh; ++j)
    for (int32_t i = 0; i < sw; ++i) from.SetPixel(i, j, s.bitmap->Pixel(srcRect.Left + i, srcRect.Top + j));
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  const uint32_t ca = blend.SourceConstantAlpha;
  const TPoint d0{x + d.origin.X, y + d.origin.Y};
  ForClipped(d, Bounds(d0.X, d0.Y, w, h), [&](TColor32& px, int32_t px_x, int32_t px_y) {
    const int64_t i = int64_t{px_x - d0.X} * sw / w;
    const int64_t j = int64_t{px_y - d0.Y} * sh / h;
    TColor32 c = from.Pixel(static_cast<int>(i), static_cast<int>(j));
    if (!perPixel) c |= 0xFF000000u;
    px = win::BlendPremultiplied(c, px, ca);
  });
  return true;
}

bool FillRect(HDC dc, const TRect& r, TColor color) {
  const TSurface d = Resolve(dc);
  if (d.bitmap == nullptr) return false;
  const TColor32 c = Color32(ColorToRGB(color));
  TRect device = r;
  OffsetRect(device, d.origin.X, d.origin.Y);
  if (!IntersectRect(device, device, d.bitmap->BoundsRect())) return true;
  for (const TRect& clip : d.clip->Rects()) {
    TRect part;
    if (IntersectRect(part, clip, device)) d.bitmap->FillRect(part.Left, part.Top, part.Right, part.Bottom, c);
  }
  return true;
}

}  // namespace kv
