// Layered windows: the per-pixel picture of UpdateLayeredWindow, the constant alpha and
// colour key of SetLayeredWindowAttributes, and where the pointer falls through them.
#include <algorithm>

#include "platform/win/Backend.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/Window.h"

namespace kv {

namespace win {
namespace {

// The RGB of a pixel in COLORREF order ($00BBGGRR).
bool Keyed(TColor32 px, uint32_t colorRef) {
  const TColor32 key = Color32(static_cast<uint8_t>(colorRef), static_cast<uint8_t>(colorRef >> 8),
                               static_cast<uint8_t>(colorRef >> 16));
  return (px & 0x00FFFFFF) == (key & 0x00FFFFFF);
}

TWnd* LayeredTopLevel(HWND hwnd) {
  TWnd* w = Find(hwnd);
  if (w == nullptr || w->parent != nullptr || (w->exStyle & WS_EX_LAYERED) == 0) return nullptr;
  return w;
}

bool PerPixelPicture(const BLENDFUNCTION* blend, DWORD flags) {
  return (flags & ULW_ALPHA) != 0 && (flags & ULW_OPAQUE) == 0 && blend != nullptr &&
         (blend->AlphaFormat & AC_SRC_ALPHA) != 0;
}

// Whether the picture becomes the surface unchanged: per-pixel alpha, no colour key, taken
// whole from (0, 0) by a window of its size.
bool PictureAsIs(const TBitmap32& src, TPoint from, TSize window, const BLENDFUNCTION* blend, DWORD flags) {
  return PerPixelPicture(blend, flags) && (flags & ULW_COLORKEY) == 0 && from.X == 0 && from.Y == 0 &&
         src.Width() == window.cx && src.Height() == window.cy;
}

// The surface becomes a copy of the picture (no clearing first), keeping its own drawing
// properties.
void CopyPicture(TWnd& w, const TBitmap32& src) {
  if (!w.surface) w.surface = std::make_unique<TBitmap32>();
  TBitmap32 properties;
  w.surface->CopyPropertiesTo(properties);
  w.surface->Assign(&src);
  properties.CopyPropertiesTo(*w.surface);
}

// The picture as the window keeps it: premultiplied, colour-keyed pixels made fully
// transparent, and opaque unless per-pixel alpha was asked for. Pixels the source does not
// cover are transparent.
void TakePicture(TWnd& w, const TBitmap32& src, TPoint from, uint32_t colorKey,
                 const BLENDFUNCTION* blend, DWORD flags) {
  EnsureSurface(w);
  TBitmap32& dst = *w.surface;
  const bool perPixel = PerPixelPicture(blend, flags);
  const bool keyed = (flags & ULW_COLORKEY) != 0;
  // The columns of the surface the source covers: [x0, x1).
  const auto x0 = static_cast<int>(std::clamp<int64_t>(-int64_t{from.X}, 0, dst.Width()));
  const auto x1 = static_cast<int>(std::clamp<int64_t>(int64_t{src.Width()} - from.X, x0, dst.Width()));
  for (int y = 0; y < dst.Height(); ++y) {
    TColor32* row = dst.ScanLine(y);
    const int64_t sy = int64_t{from.Y} + y;
    if (sy < 0 || sy >= src.Height() || x0 == x1) {
      std::fill_n(row, dst.Width(), 0);
    } else {
      std::fill_n(row, x0, 0);
      std::copy_n(src.ScanLine(static_cast<int>(sy)) + from.X + x0, x1 - x0, row + x0);
      std::fill(row + x1, row + dst.Width(), 0);
    }
    if (perPixel && !keyed) continue;
    for (int x = 0; x < dst.Width(); ++x) {
      if (keyed && Keyed(row[x], colorKey)) row[x] = 0;
      else if (!perPixel) row[x] |= 0xFF000000u;
    }
  }
}

}  // namespace

bool LetsMouseThrough(const TWnd& w, TPoint windowPt) {
  if ((w.exStyle & WS_EX_TRANSPARENT) != 0) return true;
  if (w.windowRegion && !w.windowRegion->Contains(windowPt)) return true;
  if ((w.exStyle & WS_EX_LAYERED) == 0 || w.parent != nullptr || !w.surface) return false;
  if (!PtInRect(w.surface->BoundsRect(), windowPt)) return false;
  const TColor32 px = w.surface->Pixel(windowPt.X, windowPt.Y);
  if (w.layered.perPixel) return Div255(AlphaComponent(px) * w.layered.constAlpha) == 0;
  return (w.layered.flags & LWA_COLORKEY) != 0 && Keyed(px, w.layered.colorKey);
}

}  // namespace win

// Only top-level windows with WS_EX_LAYERED take a picture. Moving and sizing go through
// SetWindowPos (without activating), so the window hears about them as usual; such a window
// is never sent WM_PAINT again until SetLayeredWindowAttributes turns it back.
bool UpdateLayeredWindow(HWND hwnd, const TPoint* pos, const TSize* size, const TBitmap32* src,
                         const TPoint* srcPos, uint32_t colorKey, const BLENDFUNCTION* blend,
                         DWORD flags) {
  win::TWnd* w = win::LayeredTopLevel(hwnd);
  if (w == nullptr || ((flags & ULW_ALPHA) != 0 && blend == nullptr)) return false;
  w->layered.perPixel = true;
  w->layered.constAlpha = (flags & ULW_ALPHA) != 0 ? blend->SourceConstantAlpha : 255;
  w->layered.colorKey = colorKey;
  w->layered.flags = flags;
  w->update.Clear();
  // A picture that replaces every pixel as it is is copied before the window is sized, so
  // the sizing has no old pixels to move; should the window end up another size, it is
  // taken again below.
  const TPoint from = srcPos != nullptr ? *srcPos : TPoint{0, 0};
  const TSize target = size != nullptr ? *size : TSize{w->rect.Width(), w->rect.Height()};
  const bool asIs = src != nullptr && win::PictureAsIs(*src, from, target, blend, flags);
  if (asIs) win::CopyPicture(*w, *src);
  if (pos != nullptr || size != nullptr) {
    SetWindowPos(hwnd, nullptr, pos != nullptr ? pos->X : 0, pos != nullptr ? pos->Y : 0,
                 size != nullptr ? size->cx : 0, size != nullptr ? size->cy : 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | (pos != nullptr ? 0 : SWP_NOMOVE) |
                     (size != nullptr ? 0 : SWP_NOSIZE));
    w = win::LayeredTopLevel(hwnd);
    if (w == nullptr) return false;
  }
  TWindowBackend& backend = WindowBackend();
  if (src != nullptr) {
    if (!asIs || !win::PictureAsIs(*src, from, {w->rect.Width(), w->rect.Height()}, blend, flags))
      win::TakePicture(*w, *src, from, colorKey, blend, flags);
    backend.SurfaceUpdated(hwnd, w->surface->BoundsRect());
  }
  backend.WindowChanged(hwnd, TWindowChange::Layered);
  return true;
}

bool UpdateLayeredPicture(HWND hwnd, TPoint pos, const TBitmap32& picture, uint8_t alpha) {
  const TSize size{picture.Width(), picture.Height()};
  const TPoint origin{0, 0};
  BLENDFUNCTION blend;
  blend.BlendOp = AC_SRC_OVER;
  blend.SourceConstantAlpha = alpha;
  blend.AlphaFormat = AC_SRC_ALPHA;
  return UpdateLayeredWindow(hwnd, &pos, picture.Empty() ? nullptr : &size, &picture, &origin, 0, &blend, ULW_ALPHA);
}

bool SetLayeredWindowAttributes(HWND hwnd, uint32_t colorKey, uint8_t alpha, DWORD flags) {
  win::TWnd* w = win::LayeredTopLevel(hwnd);
  if (w == nullptr) return false;
  const bool wasPerPixel = w->layered.perPixel;
  w->layered.perPixel = false;
  w->layered.constAlpha = (flags & LWA_ALPHA) != 0 ? alpha : 255;
  w->layered.colorKey = colorKey;
  w->layered.flags = flags;
  // The surface still holds the last picture; the window paints itself again.
  if (wasPerPixel)
    win::RedrawTree(*w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  WindowBackend().WindowChanged(hwnd, TWindowChange::Layered);
  return true;
}

// Fails for a window whose picture comes from UpdateLayeredWindow, as on the platform.
bool GetLayeredWindowAttributes(HWND hwnd, uint32_t* colorKey, uint8_t* alpha, DWORD* flags) {
  const win::TWnd* w = win::LayeredTopLevel(hwnd);
  if (w == nullptr || w->layered.perPixel) return false;
  if (colorKey != nullptr) *colorKey = w->layered.colorKey;
  if (alpha != nullptr) *alpha = w->layered.constAlpha;
  if (flags != nullptr) *flags = w->layered.flags;
  return true;
}

}  // namespace kv
