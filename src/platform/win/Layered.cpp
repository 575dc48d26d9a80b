// Layered windows: the per-pixel picture of UpdateLayeredWindow, the constant alpha and
// colour key of SetLayeredWindowAttributes, and where the pointer falls through them.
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

// The picture as the window keeps it: premultiplied, colour-keyed pixels made fully
// transparent, and opaque unless per-pixel alpha was asked for. Pixels the source does not
// cover are transparent.
void TakePicture(TWnd& w, const TBitmap32& src, TPoint from, uint32_t colorKey,
                 const BLENDFUNCTION* blend, DWORD flags) {
  EnsureSurface(w);
  TBitmap32& dst = *w.surface;
  const bool perPixel = (flags & ULW_ALPHA) != 0 && (flags & ULW_OPAQUE) == 0 && blend != nullptr &&
                        (blend->AlphaFormat & AC_SRC_ALPHA) != 0;
  const TRect srcBounds = src.BoundsRect();
  for (int y = 0; y < dst.Height(); ++y) {
    TColor32* row = dst.ScanLine(y);
    for (int x = 0; x < dst.Width(); ++x) {
      const TPoint p{from.X + x, from.Y + y};
      TColor32 px = PtInRect(srcBounds, p) ? src.Pixel(p.X, p.Y) : 0;
      if ((flags & ULW_COLORKEY) != 0 && Keyed(px, colorKey)) px = 0;
      else if (!perPixel) px |= 0xFF000000u;
      row[x] = px;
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
    win::TakePicture(*w, *src, srcPos != nullptr ? *srcPos : TPoint{0, 0}, colorKey, blend, flags);
    backend.SurfaceUpdated(hwnd, w->surface->BoundsRect());
  }
  backend.WindowChanged(hwnd, TWindowChange::Layered);
  return true;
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
