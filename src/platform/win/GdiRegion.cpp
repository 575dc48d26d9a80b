// Region handles and window regions.
#include <algorithm>
#include <map>

#include "platform/win/Backend.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

namespace win {
namespace {

// Handle counter and the live regions keyed by handle value; the counter also numbers DC handles
// through NewGdiHandle.
struct TGdiTables {
  uintptr_t next = 0x40000;
  std::map<uintptr_t, TRegion> regions;
};

TGdiTables& Tables() {
  static TGdiTables t;
  return t;
}

// Null for a handle never made or already deleted, which is how every entry point below detects a
// bad handle.
TRegion* Lookup(HRGN rgn) {
  auto& m = Tables().regions;
  auto it = m.find(reinterpret_cast<uintptr_t>(rgn));
  return it == m.end() ? nullptr : &it->second;
}

HRGN Register(TRegion r) {
  const uintptr_t h = NewGdiHandle();
  Tables().regions.emplace(h, std::move(r));
  return reinterpret_cast<HRGN>(h);
}

}  // namespace

// Steps by 4 before returning, so the first handle is 0x40004; the counter only grows, so a handle
// is never reused.
uintptr_t NewGdiHandle() {
  Tables().next += 4;
  return Tables().next;
}

// SIMPLEREGION only when the region is exactly one rectangle, e.g. an ellipse made of several row
// rectangles is COMPLEXREGION.
int RegionKind(const TRegion& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Leaves the counter alone, so handles made after a reset still differ from older ones.
void ResetRegionHandles() { Tables().regions.clear(); }

// For a window rect of 100x50 the shape starts as (0, 0, 100, 50), so a window region reaching
// past it is clipped to the window.
TRegion WindowShape(const TWnd& w) {
  TRegion shape(Bounds(0, 0, w.rect.Width(), w.rect.Height()));
  if (w.windowRegion) shape = shape.Intersect(*w.windowRegion);
  return shape;
}

}  // namespace win

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Reversed corners are swapped, as the platform does.
  return win::Register(TRegion(Rect(std::min(left, right), std::min(top, bottom),
                                    std::max(left, right), std::max(top, bottom))));
}

HRGN CreateRectRgnIndirect(const TRect& r) { return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom); }

HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t w,
                        int32_t h) {
  return win::Register(TRegion::RoundRect(Rect(left, top, right, bottom), w, h));
}

HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return win::Register(TRegion::Ellipse(Rect(left, top, right, bottom)));
}

// Each result is built before being assigned, so dest may also be a source; RGN_COPY never looks
// up src2, which may then be null; an unknown mode leaves dest unchanged.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  TRegion* d = win::Lookup(dest);
  const TRegion* a = win::Lookup(src1);
  const TRegion* b = mode == RGN_COPY ? a : win::Lookup(src2);
  if (d == nullptr || a == nullptr || b == nullptr) return RGN_ERROR;
  switch (mode) {
    case RGN_AND: *d = a->Intersect(*b); break;
    case RGN_OR: *d = a->Union(*b); break;
    case RGN_XOR: *d = a->Xor(*b); break;
    case RGN_DIFF: *d = a->Subtract(*b); break;
    case RGN_COPY: *d = *a; break;
    default: return RGN_ERROR;
  }
  return win::RegionKind(*d);
}

bool PtInRegion(HRGN rgn, int32_t x, int32_t y) {
  const TRegion* r = win::Lookup(rgn);
  return r != nullptr && r->Contains({x, y});
}

int GetRgnBox(HRGN rgn, TRect& out) {
  const TRegion* r = win::Lookup(rgn);
  if (r == nullptr) return RGN_ERROR;
  out = r->Bounds();
  return win::RegionKind(*r);
}

int OffsetRgn(HRGN rgn, int32_t dx, int32_t dy) {
  TRegion* r = win::Lookup(rgn);
  if (r == nullptr) return RGN_ERROR;
  r->Offset(dx, dy);
  return win::RegionKind(*r);
}

// False for a handle that is not a live region.
bool DeleteObject(HRGN rgn) { return win::Tables().regions.erase(reinterpret_cast<uintptr_t>(rgn)) != 0; }

const TRegion* RegionOf(HRGN rgn) { return win::Lookup(rgn); }

// The region change goes through SetWindowPos without moving anything, so the window sees
// WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED as on the platform. Redrawing repaints the whole
// window and, for a child, what of its parent and siblings the old shape may have covered.
int SetWindowRgn(HWND hwnd, HRGN rgn, bool redraw) {
  win::TWndPtr w = win::Hold(hwnd);
  if (!w) return 0;
  const TRegion* r = rgn != nullptr ? win::Lookup(rgn) : nullptr;
  // A non-null handle that is not a region fails before the window is touched.
  if (rgn != nullptr && r == nullptr) return 0;
  w->windowRegion = r != nullptr ? std::make_unique<TRegion>(*r) : nullptr;
  // On success the window keeps a copy and the caller's handle is deleted, so it must not be used
  // again.
  if (rgn != nullptr) DeleteObject(rgn);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  // The messages sent by SetWindowPos may destroy the window; it still reports success but skips
  // the backend notice and the redraw.
  if (w->destroyed) return 1;
  // Only top-level windows tell the backend, as a child's shape is drawn into its top-level
  // surface.
  if (w->parent == nullptr) WindowBackend().WindowChanged(hwnd, TWindowChange::Region);
  if (redraw && win::IsVisibleChain(*w)) {
    win::RedrawTree(*w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    if (win::TWnd* p = win::Find(w->parent)) {
      // The child's whole rectangle, so any part of the parent or siblings the old shape hid is
      // repainted.
      const TRegion under(w->rect);
      win::RedrawTree(*p, &under, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  const win::TWnd* w = win::Find(hwnd);
  TRegion* out = win::Lookup(rgn);
  // Also fails when the window has no region, leaving the output region unchanged.
  if (w == nullptr || out == nullptr || !w->windowRegion) return RGN_ERROR;
  *out = *w->windowRegion;
  return win::RegionKind(*out);
}

}  // namespace kv
