// Internal state of device contexts and region handles, shared by Gdi*.cpp, Paint.cpp,
// Layered.cpp and Compose.cpp; not a public header.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/WindowImpl.h"

namespace kv::win {

// A device context. Device coordinates are the pixels of the bitmap drawn into (for window
// DCs the top-level window's surface); `origin` is where the DC's own (0, 0) lies in them
// (the client or window corner), and the viewport origin moves logical (0, 0) from there.
struct TDC {
  enum class TKind { Window, Bitmap, Screen };
  struct TState {
    TPoint viewport;
    std::optional<TRegion> appClip;
  };

  TKind kind = TKind::Bitmap;
  HWND hwnd = nullptr;
  bool paint = false;   // made by BeginPaint, given back by EndPaint
  bool dirty = false;   // something drew through it (window DCs report it when released)
  TBitmap32* bitmap = nullptr;             // bitmap DCs
  std::unique_ptr<TBitmap32> screenCopy;   // the screen DC's picture
  TPoint origin;
  TRegion visible;  // device coordinates: what of the bitmap the DC may touch at all
  TState state;     // the application's clip is relative to `origin`, unaffected by viewport
  std::vector<TState> saved;
  TRegion clip;     // visible ∩ the application's clip, device coordinates
};

TDC* FindDC(HDC dc);
// The bitmap a DC draws into now (a window's surface can be replaced while the DC lives);
// null when its window is gone.
TBitmap32* DCBitmap(const TDC& dc);
// Device position of logical (0, 0).
TPoint DCOrigin(const TDC& dc);
// A DC on the client area (client) or the whole window.
HDC MakeWindowDC(TWnd& w, bool client);
// Limits a window DC further (BeginPaint's update region), device coordinates.
void LimitDC(HDC dc, const TRegion& deviceRgn);
// The part of the window (client area or whole) that is on its top-level surface and not
// covered, in top-level window coordinates; see Gdi.h.
TRegion VisibleRegion(const TWnd& w, bool client);
// The position of w's top-left corner on its top-level window's surface.
TPoint SurfaceOffset(const TWnd& w);
// The window's shape in its own window coordinates: its rectangle, cut by its region.
TRegion WindowShape(const TWnd& w);
int RegionKind(const TRegion& r);
// Premultiplied source over a destination taken as premultiplied (for opaque pixels the same
// thing), the source scaled by constant alpha first; every step rounds to nearest.
inline TColor32 BlendPremultiplied(TColor32 s, TColor32 d, uint32_t constAlpha) {
  const uint32_t keep = 255 - Div255((s >> 24) * constAlpha);
  TColor32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t v = Div255(((s >> shift) & 0xFF) * constAlpha) + Div255(((d >> shift) & 0xFF) * keep);
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}
// Region and DC handles share one counter and are never reused.
uintptr_t NewGdiHandle();
void ResetGdiState();
void ResetRegionHandles();

// Paint.cpp: the default frame drawn into a window-sized DC (window coordinates).
void DrawDefaultFrame(TWnd& w, HDC dc);
// Invalidates (or validates) per RDW_* flags; rgn in client coordinates, null for all.
void RedrawTree(TWnd& w, const TRegion* rgn, UINT flags);

}  // namespace kv::win
