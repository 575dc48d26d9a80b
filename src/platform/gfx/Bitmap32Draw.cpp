// TBitmap32::Draw: clipping on both sides, 1:1 transfers and the set-up of stretches.
#include <algorithm>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Resamplers.h"

namespace kv {

namespace {

// Rectangles beyond this size draw nothing; it keeps every product of the mapping
// arithmetic inside 64 bits.
constexpr int64_t kMaxExtent = int64_t{1} << 30;

bool Drawable(const TBitmap32& src) {
  return !src.Empty() && !(src.DrawMode() == dmBlend && src.MasterAlpha() == 0);
}

bool SaneRect(const TRect& r) {
  const int64_t w = int64_t{r.Right} - r.Left, h = int64_t{r.Bottom} - r.Top;
  return w > 0 && h > 0 && w <= kMaxExtent && h <= kMaxExtent;
}

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Along one axis of a stretch: the destination pixels [first, end) whose centres map into
// the source area. Destination pixel d0 + k has its centre at s0 + (k + 0.5) * sw / dw.
struct TSpan {
  int64_t First, End;
};
TSpan MappedSpan(int64_t d0, int64_t dw, int64_t s0, int64_t sw, int64_t areaLo, int64_t areaHi) {
  // areaLo <= s0 + (2k + 1) * sw / (2 dw) < areaHi, solved for the integer k.
  const int64_t kFirst = CeilDiv(2 * dw * (areaLo - s0) - sw, 2 * sw);
  const int64_t kEnd = CeilDiv(2 * dw * (areaHi - s0) - sw, 2 * sw);
  return {d0 + std::max<int64_t>(kFirst, 0), d0 + std::min(kEnd, dw)};
}

}  // namespace

void TBitmap32::Draw(int dstX, int dstY, const TBitmap32& src) { Draw(dstX, dstY, src.BoundsRect(), src); }

void TBitmap32::Draw(int dstX, int dstY, const TRect& srcRect, const TBitmap32& src) {
  if (&src == this) {
    TBitmap32 copy;
    copy.Assign(this);
    return Draw(dstX, dstY, srcRect, copy);
  }
  if (!Drawable(src) || !SaneRect(srcRect)) return;
  TRect area;
  if (!IntersectRect(area, srcRect, src.BoundsRect())) return;
  // Where the area lands, then cut to the clip rectangle (64 bits: dstX may be anywhere).
  const int64_t x = int64_t{dstX} + area.Left - srcRect.Left, y = int64_t{dstY} + area.Top - srcRect.Top;
  const int64_t left = std::max<int64_t>(x, FClipRect.Left), top = std::max<int64_t>(y, FClipRect.Top);
  const int64_t right = std::min<int64_t>(x + area.Width(), FClipRect.Right);
  const int64_t bottom = std::min<int64_t>(y + area.Height(), FClipRect.Bottom);
  if (right <= left || bottom <= top) return;
  const auto sx = static_cast<int>(area.Left + (left - x)), sy = static_cast<int>(area.Top + (top - y));
  Blit(static_cast<int>(left), static_cast<int>(top),
       Bounds(sx, sy, static_cast<int>(right - left), static_cast<int>(bottom - top)), src);
}

void TBitmap32::Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src) {
  if (!SaneRect(dstRect) || !SaneRect(srcRect)) return;
  if (dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height())
    return Draw(dstRect.Left, dstRect.Top, srcRect, src);
  if (&src == this) {
    TBitmap32 copy;
    copy.Assign(this);
    return Draw(dstRect, srcRect, copy);
  }
  if (Drawable(src)) Stretch(dstRect, srcRect, src);
}

void TBitmap32::Blit(int dstX, int dstY, const TRect& srcRect, const TBitmap32& src) {
  const int w = srcRect.Width();
  for (int row = 0; row < srcRect.Height(); ++row) {
    const TColor32* s = src.ScanLine(srcRect.Top + row) + srcRect.Left;
    TColor32* d = ScanLine(dstY + row) + dstX;
    if (src.DrawMode() == dmOpaque) CopyRow(s, d, w);
    else CombineRow(s, d, w, src.CombineMode(), src.MasterAlpha());
  }
  Changed();
}

void TBitmap32::Stretch(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src) {
  TStretchJob job{&src, srcRect, dstRect, {}, {}};
  if (!IntersectRect(job.Area, srcRect, src.BoundsRect())) return;
  const TRect& a = job.Area;
  const TSpan xs = MappedSpan(dstRect.Left, dstRect.Width(), srcRect.Left, srcRect.Width(), a.Left, a.Right);
  const TSpan ys = MappedSpan(dstRect.Top, dstRect.Height(), srcRect.Top, srcRect.Height(), a.Top, a.Bottom);
  const TRect mapped = Rect(static_cast<int>(std::max<int64_t>(xs.First, FClipRect.Left)),
                            static_cast<int>(std::max<int64_t>(ys.First, FClipRect.Top)),
                            static_cast<int>(std::min<int64_t>(xs.End, FClipRect.Right)),
                            static_cast<int>(std::min<int64_t>(ys.End, FClipRect.Bottom)));
  if (mapped.IsEmpty()) return;
  job.Visible = mapped;
  TRowWriter writer(*this, src);
  src.Resampler().Stretch(job, writer);
  Changed();
}

}  // namespace kv
