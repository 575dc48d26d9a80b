// Device contexts: the handle table, window DCs and their visible regions, the saved-state
// stack, the viewport origin and the application's clip.
#include <algorithm>
#include <map>
#include <optional>

#include "platform/win/Backend.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/System.h"

namespace kv {

namespace win {
namespace {

// The table of live DCs keyed by the number NewGdiHandle gave out. The unique_ptr owns each TDC,
// so erasing an entry (ReleaseDC, DeleteDC, ResetGdiState) frees it, and FindDC returns null for
// that handle afterwards.
std::map<uintptr_t, std::unique_ptr<TDC>>& DCs() {
  static std::map<uintptr_t, std::unique_ptr<TDC>> table;
  return table;
}

// The HDC is just the table key cast to a handle, so FindDC gets the TDC back by casting the other
// way.
HDC Register(std::unique_ptr<TDC> dc) {
  const uintptr_t h = NewGdiHandle();
  DCs().emplace(h, std::move(dc));
  return reinterpret_cast<HDC>(h);
}

// Large enough for any surface, small enough that its width fits in 32 bits.
constexpr TRect kEverything{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

// The effective clip is the visible region, narrowed by the application clip when one is set.
// appClip is stored relative to the DC origin, with the viewport already added by ToClipCoords, so
// shifting it by dc.origin puts it in surface pixels. For example, appClip (0,0)-(10,10) with
// origin (40,20) clips to (40,20)-(50,30). Call this after every change to visible or appClip.
void UpdateClip(TDC& dc) {
  if (!dc.state.appClip) {
    dc.clip = dc.visible;
    return;
  }
  TRegion app = *dc.state.appClip;
  app.Offset(dc.origin.X, dc.origin.Y);
  dc.clip = dc.visible.Intersect(app);
}

// A window's shape placed at `at` (top-level window coordinates).
TRegion ShapeAt(const TWnd& w, TPoint at) {
  TRegion s = WindowShape(w);
  s.Offset(at.X, at.Y);
  return s;
}

// A window with WS_VISIBLE but redrawOff set neither draws nor hides what lies under it.
bool Showing(const TWnd& w) { return (w.style & WS_VISIBLE) != 0 && !w.redrawOff; }

// Takes away the visible windows of `list` that come before `stop` (all of them when stop is
// null): siblings above a window, or all children. Windows wholly outside the region's bounds
// are passed over and the others are taken away together, so a window among hundreds of
// siblings pays one region operation, not one per sibling.
void SubtractWindows(TRegion& vis, const std::vector<HWND>& list, HWND stop) {
  if (vis.IsEmpty()) return;
  const TRect bounds = vis.Bounds();
  std::vector<TRect> covered;
  // The windows of a list are siblings: the first one's place in the surface gives the
  // parent's client origin for all of them.
  std::optional<TPoint> origin;
  for (HWND h : list) {
    if (h == stop) break;
    const TWnd* s = Find(h);
    if (s == nullptr || !Showing(*s)) continue;
    // The origin is taken once, from the first showing sibling: its SurfaceOffset minus its own
    // rect position. A sibling at X 30 whose surface X is 130 gives origin 100, so a sibling at X
    // 50 lands at 150.
    if (!origin) {
      const TPoint first = SurfaceOffset(*s);
      origin = TPoint{first.X - s->rect.Left, first.Y - s->rect.Top};
    }
    const TPoint at{origin->X + s->rect.Left, origin->Y + s->rect.Top};
    const TRect box = Bounds(at.X, at.Y, s->rect.Width(), s->rect.Height());
    if (!RectsOverlap(box, bounds)) continue;
    // With no window region the bounding box is the whole shape; otherwise only the shape's
    // rectangles are taken away.
    if (!s->windowRegion) {
      covered.push_back(box);
      continue;
    }
    const TRegion shape = ShapeAt(*s, at);
    covered.insert(covered.end(), shape.Rects().begin(), shape.Rects().end());
  }
  // One subtraction of everything collected, rather than one per window.
  if (!covered.empty()) vis = vis.Subtract(TRegion::FromRects(covered));
}

}  // namespace

// Adds each window's rect position plus its parent's client offset, walking up until a window has
// no parent. A top-level window is at (0,0). A child at (10,5) whose top-level parent's client
// starts at (4,24) lands at (14,29).
TPoint SurfaceOffset(const TWnd& w) {
  TPoint p{0, 0};
  for (const TWnd* c = &w; c != nullptr && c->parent != nullptr;) {
    const TWnd* parent = Find(c->parent);
    if (parent == nullptr) break;
    p.X += c->rect.Left + parent->client.Left;
    p.Y += c->rect.Top + parent->client.Top;
    c = parent;
  }
  return p;
}

TRegion VisibleRegion(const TWnd& w, bool client) {
  // The result is empty if the window or any ancestor is not showing.
  for (const TWnd* c = &w; c != nullptr; c = c->parent != nullptr ? Find(c->parent) : nullptr)
    if (!Showing(*c)) return {};
  const TPoint o = SurfaceOffset(w);
  TRect area = client ? w.client : Bounds(0, 0, w.rect.Width(), w.rect.Height());
  OffsetRect(area, o.X, o.Y);
  TRegion vis = ShapeAt(w, o).Intersect(TRegion(area));
  // Children are listed in the same order SubtractWindows uses; with null as stop, all showing
  // children are removed.
  if ((w.style & WS_CLIPCHILDREN) != 0) SubtractWindows(vis, w.children, nullptr);
  // At each level upward, the region is cut to the parent's shape and client area in surface
  // coordinates. A parent missing from the window table makes the whole region empty.
  for (const TWnd* c = &w; c->parent != nullptr;) {
    const TWnd* p = Find(c->parent);
    if (p == nullptr) return {};
    // Only entries before this window in its parent's children list are removed, which are the
    // siblings above it.
    if ((c->style & WS_CLIPSIBLINGS) != 0) SubtractWindows(vis, p->children, c->handle);
    const TPoint po = SurfaceOffset(*p);
    TRect pc = p->client;
    OffsetRect(pc, po.X, po.Y);
    vis = vis.Intersect(ShapeAt(*p, po)).Intersect(TRegion(pc));
    c = p;
  }
  return vis;
}

TDC* FindDC(HDC dc) {
  auto it = DCs().find(reinterpret_cast<uintptr_t>(dc));
  return it == DCs().end() ? nullptr : it->second.get();
}

// Window DCs draw into their top-level window's surface, so this is null once the window or its
// surface is gone. Screen DCs draw into their own copy.
TBitmap32* DCBitmap(const TDC& dc) {
  switch (dc.kind) {
    case TDC::TKind::Bitmap: return dc.bitmap;
    case TDC::TKind::Screen: return dc.screenCopy.get();
    case TDC::TKind::Window: {
      TWnd* top = TopLevelOf(Find(dc.hwnd));
      return top != nullptr ? top->surface.get() : nullptr;
    }
  }
  return nullptr;
}

// The device pixel of logical (0,0): the DC origin plus the current viewport.
TPoint DCOrigin(const TDC& dc) {
  return {dc.origin.X + dc.state.viewport.X, dc.origin.Y + dc.state.viewport.Y};
}

// The visible region is computed once, here. Windows that move or are shown after the DC is made
// do not change this DC's clip.
HDC MakeWindowDC(TWnd& w, bool client) {
  auto dc = std::make_unique<TDC>();
  dc->kind = TDC::TKind::Window;
  dc->hwnd = w.handle;
  // The surface must exist before DCBitmap looks it up.
  if (TWnd* top = TopLevelOf(&w)) EnsureSurface(*top);
  dc->origin = SurfaceOffset(w);
  if (client) {
    dc->origin.X += w.client.Left;
    dc->origin.Y += w.client.Top;
  }
  dc->visible = VisibleRegion(w, client);
  UpdateClip(*dc);
  return Register(std::move(dc));
}

// Intersecting means this can only shrink what the DC may touch.
void LimitDC(HDC h, const TRegion& deviceRgn) {
  if (TDC* dc = FindDC(h)) {
    dc->visible = dc->visible.Intersect(deviceRgn);
    UpdateClip(*dc);
  }
}

// Every outstanding HDC and HRGN handle finds nothing afterwards.
void ResetGdiState() {
  DCs().clear();
  ResetRegionHandles();
}

}  // namespace win

HDC GetDC(HWND hwnd) {
  if (hwnd == nullptr) {
    // The whole virtual screen as it looks now; logical coordinates are screen coordinates.
    // The window system knows no backend's wallpaper: the desktop is the system colour.
    TRect screen;
    // The bitmap covers the union of the monitors. The origin is the negated top-left, so a
    // monitor at (-1920,0) gives origin (1920,0), and screen X -1920 becomes pixel 0.
    for (const TMonitorDesc& m : Monitors()) UnionRect(screen, screen, m.bounds);
    auto dc = std::make_unique<win::TDC>();
    dc->kind = win::TDC::TKind::Screen;
    dc->screenCopy = std::make_unique<TBitmap32>();
    ComposeScreen(*dc->screenCopy, screen, Color32(clBackground));
    dc->origin = {-screen.Left, -screen.Top};
    dc->visible = TRegion(dc->screenCopy->BoundsRect());
    dc->clip = dc->visible;
    return win::Register(std::move(dc));
  }
  win::TWnd* w = win::Find(hwnd);
  return w != nullptr ? win::MakeWindowDC(*w, true) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
  win::TWnd* w = win::Find(hwnd);
  return w != nullptr ? win::MakeWindowDC(*w, false) : nullptr;
}

// A window DC that drew something tells the backend which part of the surface changed.
bool ReleaseDC(HWND /*hwnd*/, HDC h) {
  win::TDC* dc = win::FindDC(h);
  // Bitmap DCs must go through DeleteDC, and paint DCs are refused. Both cases return false and
  // leave the DC in the table.
  if (dc == nullptr || dc->kind == win::TDC::TKind::Bitmap || dc->paint) return false;
  // The backend hears only when something drew (dirty is set by DCTarget). It is told the bounds
  // of the whole clip, not just the pixels that changed.
  if (dc->kind == win::TDC::TKind::Window && dc->dirty && !dc->clip.IsEmpty())
    if (win::TWnd* top = win::TopLevelOf(win::Find(dc->hwnd)))
      WindowBackend().SurfaceUpdated(top->handle, dc->clip.Bounds());
  win::DCs().erase(reinterpret_cast<uintptr_t>(h));
  return true;
}

// The caller keeps ownership of the bitmap; the clip starts as the whole bitmap with origin (0,0).
HDC CreateBitmapDC(TBitmap32* bitmap) {
  if (bitmap == nullptr) return nullptr;
  auto dc = std::make_unique<win::TDC>();
  dc->kind = win::TDC::TKind::Bitmap;
  dc->bitmap = bitmap;
  dc->visible = TRegion(bitmap->BoundsRect());
  dc->clip = dc->visible;
  return win::Register(std::move(dc));
}

bool DeleteDC(HDC h) {
  win::TDC* dc = win::FindDC(h);
  if (dc == nullptr || dc->kind != win::TDC::TKind::Bitmap) return false;
  win::DCs().erase(reinterpret_cast<uintptr_t>(h));
  return true;
}

HWND WindowFromDC(HDC h) {
  const win::TDC* dc = win::FindDC(h);
  return dc != nullptr && win::Find(dc->hwnd) != nullptr ? dc->hwnd : nullptr;
}

// Pushes a copy of the viewport and application clip; the first save returns 1.
int SaveDC(HDC h) {
  win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return 0;
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

bool RestoreDC(HDC h, int saved) {
  win::TDC* dc = win::FindDC(h);
  if (dc == nullptr || dc->saved.empty()) return false;
  const int depth = static_cast<int>(dc->saved.size());
  // A negative level counts back from the top: at depth 3, -1 means 3 and -3 means 1. That entry
  // and every later one are dropped.
  const int level = saved < 0 ? depth + saved + 1 : saved;
  if (level < 1 || level > depth) return false;
  dc->state = dc->saved[static_cast<size_t>(level - 1)];
  dc->saved.resize(static_cast<size_t>(level - 1));
  win::UpdateClip(*dc);
  return true;
}

// The clip is not recomputed, because appClip already holds the viewport that was in effect when
// it was set, so it keeps its device position.
bool SetViewportOrgEx(HDC h, int32_t x, int32_t y, TPoint* old) {
  win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return false;
  if (old != nullptr) *old = dc->state.viewport;
  dc->state.viewport = {x, y};
  return true;
}

bool GetViewportOrgEx(HDC h, TPoint& out) {
  const win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return false;
  out = dc->state.viewport;
  return true;
}

bool OffsetViewportOrgEx(HDC h, int32_t dx, int32_t dy, TPoint* old) {
  const win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return false;
  const TPoint v = dc->state.viewport;
  return SetViewportOrgEx(h, v.X + dx, v.Y + dy, old);
}

namespace {

// The logical rectangle in the application clip's coordinates (relative to the DC origin).
TRect ToClipCoords(const win::TDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Reversed corners are put in order and then moved by the viewport: (10,10,0,0) with viewport
  // (5,0) becomes (5,0)-(15,10).
  TRect r = Rect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                 std::max(top, bottom));
  OffsetRect(r, dc.state.viewport.X, dc.state.viewport.Y);
  return r;
}

}  // namespace

int IntersectClipRect(HDC h, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return RGN_ERROR;
  const TRegion r(ToClipCoords(*dc, left, top, right, bottom));
  // The first call makes the rectangle itself the application clip.
  dc->state.appClip = dc->state.appClip ? dc->state.appClip->Intersect(r) : r;
  win::UpdateClip(*dc);
  return win::RegionKind(dc->clip);
}

int ExcludeClipRect(HDC h, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return RGN_ERROR;
  const TRegion r(ToClipCoords(*dc, left, top, right, bottom));
  // With no application clip yet, the subtraction starts from kEverything, leaving everything
  // except the rectangle.
  dc->state.appClip = (dc->state.appClip ? *dc->state.appClip : TRegion(win::kEverything)).Subtract(r);
  win::UpdateClip(*dc);
  return win::RegionKind(dc->clip);
}

int SelectClipRgn(HDC h, HRGN rgn) {
  win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return RGN_ERROR;
  // Null drops the application clip, leaving only the visible region. Otherwise the region is
  // copied, and the handle stays the caller's.
  if (rgn == nullptr) {
    dc->state.appClip.reset();
  } else {
    const TRegion* r = RegionOf(rgn);
    if (r == nullptr) return RGN_ERROR;
    dc->state.appClip = *r;
  }
  win::UpdateClip(*dc);
  return win::RegionKind(dc->clip);
}

int GetClipBox(HDC h, TRect& out) {
  const win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return RGN_ERROR;
  out = dc->clip.Bounds();
  // An empty clip's bounds are returned without being moved back into logical coordinates.
  if (!dc->clip.IsEmpty()) {
    const TPoint o = win::DCOrigin(*dc);
    OffsetRect(out, -o.X, -o.Y);
  }
  return win::RegionKind(dc->clip);
}

TDCTarget DCTarget(HDC h) {
  win::TDC* dc = win::FindDC(h);
  if (dc == nullptr) return {};
  TBitmap32* bmp = win::DCBitmap(*dc);
  if (bmp == nullptr) return {};
  // Marked dirty so that ReleaseDC reports the surface change. The clip pointer points into the DC
  // and is valid only while the DC lives.
  dc->dirty = true;
  return {bmp, win::DCOrigin(*dc), &dc->clip};
}

}  // namespace kv
