// Invalidation and the paint cycle: update regions, RedrawWindow, UpdateWindow, BeginPaint /
// EndPaint, the WM_PAINT the loop makes, what a move or size exposes, and the surfaces.
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/win/Backend.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

namespace win {
namespace {

// Windows whose WS_VISIBLE was set when InvalidateAfterMove last saw them, so that it can
// tell a window just shown (all of it to paint) or just hidden (what it covered to paint)
// from one that only moved.
std::set<HWND>& OnScreen() {
  static std::set<HWND> shown;
  return shown;
}

TRect ClientBox(const TWnd& w) { return Bounds(0, 0, w.client.Width(), w.client.Height()); }

bool ChildrenIncluded(const TWnd& w, UINT flags) {
  if ((flags & RDW_ALLCHILDREN) != 0) return true;
  if ((flags & RDW_NOCHILDREN) != 0) return false;
  return (w.style & WS_CLIPCHILDREN) == 0;
}

// A window given its picture by UpdateLayeredWindow is never asked to paint.
bool PaintedByLayer(const TWnd& w) { return (w.exStyle & WS_EX_LAYERED) != 0 && w.layered.perPixel; }

bool NeedsPaint(const TWnd& w) {
  return !PaintedByLayer(w) && (!w.update.IsEmpty() || w.internalPaint || w.ncPaintNeeded);
}

// Visible on screen and not stopped by WM_SETREDRAW, here and in every parent.
bool Drawable(const TWnd& w) {
  for (const TWnd* c = &w; c != nullptr; c = c->parent != nullptr ? Find(c->parent) : nullptr)
    if ((c->style & WS_VISIBLE) == 0 || c->redrawOff) return false;
  return true;
}

// Whether a region (client coordinates) reaches the window's frame.
bool TouchesFrame(const TWnd& w, const TRegion& rgn) {
  const TRegion window(Bounds(-w.client.Left, -w.client.Top, w.rect.Width(), w.rect.Height()));
  return !rgn.Intersect(window).Subtract(TRegion(ClientBox(w))).IsEmpty();
}

void SendNcPaint(TWnd& w) {
  w.ncPaintNeeded = false;
  SendMessage(w.handle, WM_NCPAINT, 1, 0);
}

// WM_NCPAINT and WM_ERASEBKGND now, leaving WM_PAINT for later.
void EraseNow(TWnd& w) {
  const HWND h = w.handle;
  if (w.ncPaintNeeded) SendNcPaint(w);
  TWnd* again = Find(h);
  if (again == nullptr || !again->eraseNeeded || again->update.IsEmpty()) return;
  again->eraseNeeded = false;
  const HDC dc = MakeWindowDC(*again, true);
  TRegion device = again->update;
  const TDC* d = FindDC(dc);
  device.Offset(d->origin.X, d->origin.Y);
  LimitDC(dc, device);
  SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(h, dc);
}

// One window now: WM_PAINT when it has an update region (or an internal paint), or only
// WM_NCPAINT when nothing but the frame is pending.
void PaintNow(HWND h) {
  TWnd* w = Find(h);
  if (w == nullptr || !Drawable(*w) || !NeedsPaint(*w)) return;
  if (w->update.IsEmpty() && !w->internalPaint) SendNcPaint(*w);
  else SendMessage(h, WM_PAINT, 0, 0);
}

void UpdateTree(HWND h, UINT flags, bool paint) {
  TWnd* w = Find(h);
  if (w == nullptr) return;
  if (paint) PaintNow(h);
  else if (Drawable(*w) && !PaintedByLayer(*w)) EraseNow(*w);
  w = Find(h);
  if (w == nullptr || !ChildrenIncluded(*w, flags)) return;
  const std::vector<HWND> kids = w->children;
  for (HWND c : kids) UpdateTree(c, flags, paint);
}

void InvalidateWhole(TWnd& w) {
  RedrawTree(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The window's size changed in place: the frame and what the client area gained need
// painting, or all of it when the class asks for that on a change of width / height (or the
// client area moved inside the window).
void InvalidateResized(TWnd& w, const TRect& oldScreen) {
  const UINT cs = w.cls ? w.cls->wc.style : 0;
  const int32_t dw = w.rect.Width() - oldScreen.Width();
  const int32_t dh = w.rect.Height() - oldScreen.Height();
  if (((cs & CS_HREDRAW) != 0 && dw != 0) || ((cs & CS_VREDRAW) != 0 && dh != 0) ||
      (dw == 0 && dh == 0)) {
    InvalidateWhole(w);
    return;
  }
  const TRegion gained =
      TRegion(ClientBox(w)).Subtract(TRegion(Bounds(0, 0, w.client.Width() - dw, w.client.Height() - dh)));
  RedrawTree(w, &gained, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  w.ncPaintNeeded = true;
}

// What a child window covered at oldScreen (minus what it covers now) belongs to its parent
// and siblings again.
void InvalidateUncovered(TWnd& parent, const TRect& oldScreen, const TRect* newScreen) {
  TRegion gone(oldScreen);
  if (newScreen != nullptr) gone = gone.Subtract(TRegion(*newScreen));
  const TPoint o = ClientOrigin(parent);
  gone.Offset(-o.X, -o.Y);
  if (!gone.IsEmpty()) RedrawTree(parent, &gone, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace

void RedrawTree(TWnd& w, const TRegion* rgn, UINT flags) {
  const TRegion area = rgn != nullptr ? rgn->Intersect(TRegion(ClientBox(w))) : TRegion(ClientBox(w));
  const bool frame = rgn == nullptr || TouchesFrame(w, *rgn);
  if ((flags & RDW_INVALIDATE) != 0) {
    w.update = w.update.Union(area);
    if ((flags & RDW_ERASE) != 0 && !area.IsEmpty()) w.eraseNeeded = true;
    if ((flags & RDW_FRAME) != 0 && frame) w.ncPaintNeeded = true;
  }
  if ((flags & RDW_INTERNALPAINT) != 0) w.internalPaint = true;
  if ((flags & RDW_VALIDATE) != 0) {
    w.update = w.update.Subtract(area);
    if (w.update.IsEmpty()) w.eraseNeeded = false;
    if ((flags & RDW_NOFRAME) != 0 && frame) w.ncPaintNeeded = false;
  }
  if ((flags & RDW_NOINTERNALPAINT) != 0) w.internalPaint = false;
  if ((flags & RDW_NOERASE) != 0) w.eraseNeeded = false;
  if (!ChildrenIncluded(w, flags)) return;
  for (HWND h : w.children) {
    TWnd* c = Find(h);
    if (c == nullptr) continue;
    if (rgn == nullptr) {
      RedrawTree(*c, nullptr, flags);
      continue;
    }
    TRegion part = area.Intersect(TRegion(c->rect));
    if (part.IsEmpty()) continue;
    part.Offset(-c->rect.Left - c->client.Left, -c->rect.Top - c->client.Top);
    RedrawTree(*c, &part, flags);
  }
}

void EnsureSurface(TWnd& top) {
  const int w = std::max(top.rect.Width(), 0), h = std::max(top.rect.Height(), 0);
  if (!top.surface) top.surface = std::make_unique<TBitmap32>();
  // The pixels that still fit are kept, as the platform keeps a resized window's bits.
  top.surface->Resize(w, h);
}

// Shown: all of it. Hidden: what it covered. Moved child: all of it at the new place (no bits
// are carried over) and what it uncovered. Sized in place: see InvalidateResized. Only the
// z-order or the frame changed: everything under its rectangle, as siblings may now show
// through or be hidden. Top-level windows keep their own surfaces, so moving one, or
// covering and uncovering others, repaints nothing. As on the platform, the frames and
// backgrounds concerned are painted at once (WM_NCPAINT, WM_ERASEBKGND); WM_PAINT follows
// from the message loop.
void InvalidateAfterMove(TWnd& w, const TRect& oldScreen, bool sized) {
  const HWND h = w.handle;
  const bool was = OnScreen().erase(h) > 0;
  const bool now = (w.style & WS_VISIBLE) != 0;
  if (now) OnScreen().insert(h);
  TWnd* parent = w.parent != nullptr ? Find(w.parent) : nullptr;
  if (parent != nullptr && !Drawable(*parent)) return;
  const TRect newScreen = ScreenRect(w);
  bool self = now, under = false;
  if (now && !was) {
    InvalidateWhole(w);
  } else if (!now) {
    under = was && parent != nullptr;
    if (under) InvalidateUncovered(*parent, oldScreen, nullptr);
  } else if (parent == nullptr) {
    if (sized) InvalidateResized(w, oldScreen);
  } else if (!(oldScreen.TopLeft() == newScreen.TopLeft())) {
    InvalidateWhole(w);
    InvalidateUncovered(*parent, oldScreen, &newScreen);
    under = true;
  } else if (sized) {
    InvalidateResized(w, oldScreen);
    InvalidateUncovered(*parent, oldScreen, &newScreen);
    under = true;
  } else {
    const TRegion below(w.rect);
    RedrawTree(*parent, &below, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    self = false;
    under = true;
  }
  const HWND p = w.parent;
  if (under) UpdateTree(p, RDW_ALLCHILDREN, false);
  else if (self) UpdateTree(h, RDW_ALLCHILDREN, false);
}

// Parents come before their children; top-level windows topmost first. WM_PAINT only
// matches a filter naming the window itself, as posted messages do.
bool NextPaintMessage(MSG& msg, HWND filter) {
  struct TSearch {
    HWND filter;
    HWND Find(HWND h) const {
      const TWnd* w = win::Find(h);
      if (w == nullptr || (w->style & WS_VISIBLE) == 0 || w->redrawOff) return nullptr;
      if (NeedsPaint(*w) && (filter == nullptr || filter == h)) return h;
      for (HWND c : w->children)
        if (HWND found = Find(c)) return found;
      return nullptr;
    }
  } search{filter};
  for (HWND top : TopLevels()) {
    if (HWND h = search.Find(top)) {
      msg = MSG{};
      msg.hwnd = h;
      msg.message = WM_PAINT;
      return true;
    }
  }
  return false;
}

void ResetPaintState() {
  OnScreen().clear();
  ResetGdiState();
}

}  // namespace win

bool InvalidateRect(HWND hwnd, const TRect* rect, bool erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

bool InvalidateRgn(HWND hwnd, HRGN rgn, bool erase) {
  if (rgn != nullptr && RegionOf(rgn) == nullptr) return false;
  return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

bool ValidateRect(HWND hwnd, const TRect* rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

// A null window stands for the desktop: every top-level window, rect in screen coordinates.
bool RedrawWindow(HWND hwnd, const TRect* rect, HRGN rgn, UINT flags) {
  if (hwnd == nullptr || hwnd == GetDesktopWindow()) {
    const std::vector<HWND> tops = win::TopLevels();
    for (HWND t : tops) {
      win::TWnd* w = win::Find(t);
      if (w == nullptr) continue;
      TRect r;
      if (rect != nullptr) {
        r = *rect;
        const TPoint o = win::ClientOrigin(*w);
        OffsetRect(r, -o.X, -o.Y);
      }
      RedrawWindow(t, rect != nullptr ? &r : nullptr, nullptr, flags);
    }
    return true;
  }
  win::TWndPtr w = win::Hold(hwnd);
  if (!w) return false;
  TRegion area;
  if (rgn != nullptr) {
    const TRegion* r = RegionOf(rgn);
    if (r == nullptr) return false;
    area = *r;
  } else if (rect != nullptr) {
    area = TRegion(*rect);
  }
  win::RedrawTree(*w, rgn != nullptr || rect != nullptr ? &area : nullptr, flags);
  if ((flags & RDW_UPDATENOW) != 0) win::UpdateTree(hwnd, flags, true);
  else if ((flags & RDW_ERASENOW) != 0) win::UpdateTree(hwnd, flags, false);
  return true;
}

// Paints the window and then its children, as RDW_UPDATENOW | RDW_ALLCHILDREN does.
bool UpdateWindow(HWND hwnd) {
  if (win::Find(hwnd) == nullptr) return false;
  win::UpdateTree(hwnd, RDW_ALLCHILDREN, true);
  return true;
}

bool GetUpdateRect(HWND hwnd, TRect* out, bool erase) {
  win::TWndPtr w = win::Hold(hwnd);
  if (!w) return false;
  if (out != nullptr) *out = w->update.Bounds();
  const bool any = !w->update.IsEmpty();
  if (erase && any && w->eraseNeeded) win::EraseNow(*w);
  return any;
}

// WM_NCPAINT first when the frame is pending, then the update region is taken (validated)
// and becomes the DC's clip, then WM_ERASEBKGND when an erase was asked for; fErase tells
// the caller that nobody erased.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT& ps) {
  ps = PAINTSTRUCT{};
  win::TWndPtr w = win::Hold(hwnd);
  if (!w) return nullptr;
  if (w->ncPaintNeeded) {
    win::SendNcPaint(*w);
    if (w->destroyed) return nullptr;
  }
  const TRegion update = w->update.Intersect(TRegion(win::ClientBox(*w)));
  const bool erase = w->eraseNeeded;
  w->update.Clear();
  w->eraseNeeded = false;
  w->internalPaint = false;
  const HDC dc = win::MakeWindowDC(*w, true);
  win::TDC* d = win::FindDC(dc);
  d->paint = true;
  TRegion device = update;
  device.Offset(d->origin.X, d->origin.Y);
  win::LimitDC(dc, device);
  ps.hdc = dc;
  ps.rcPaint = update.Bounds();
  if (erase) ps.fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  return dc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT& ps) {
  win::TDC* d = win::FindDC(ps.hdc);
  if (d == nullptr || !d->paint) return false;
  if (!d->clip.IsEmpty())
    if (win::TWnd* top = win::TopLevelOf(win::Find(hwnd)))
      WindowBackend().SurfaceUpdated(top->handle, d->clip.Bounds());
  d->paint = false;
  d->dirty = false;
  return ReleaseDC(hwnd, ps.hdc);
}

}  // namespace kv
