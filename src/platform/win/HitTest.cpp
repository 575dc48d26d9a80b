// Which window is under a screen point: the plain geometric search (WindowFromPoint) and the
// pointer's own search that asks each candidate with WM_NCHITTEST.
#include "platform/win/InputImpl.h"
#include "platform/win/MessageLoop.h"

namespace kv {

namespace win {

namespace {

bool InRegion(const TWnd& w, TPoint screen) {
  if (!PtInRect(ScreenRect(w), screen)) return false;
  if (!w.windowRegion) return true;
  const TPoint o = WindowOrigin(w);
  return w.windowRegion->Contains({screen.X - o.X, screen.Y - o.Y});
}

// Children are only reachable through their parent's client area.
bool InClient(const TWnd& w, TPoint screen) {
  const TPoint o = ClientOrigin(w);
  return PtInRect(Bounds(o.X, o.Y, w.client.Width(), w.client.Height()), screen);
}

bool PassesMouse(const TWnd& w, TPoint screen) {
  const TPoint o = WindowOrigin(w);
  return LetsMouseThrough(w, {screen.X - o.X, screen.Y - o.Y});
}

bool Candidate(const TWnd& w, TPoint screen, bool topLevel) {
  if ((w.style & WS_VISIBLE) == 0 || !InRegion(w, screen)) return false;
  return !topLevel || !PassesMouse(w, screen);
}

// The deepest visible window among these siblings (and their children) under the point; a
// disabled window ends the search at itself, as its children cannot take input.
HWND Deepest(const std::vector<HWND>& siblings, TPoint screen, bool topLevel) {
  for (HWND h : siblings) {
    const TWnd* w = Find(h);
    if (w == nullptr || !Candidate(*w, screen, topLevel)) continue;
    if ((w->style & WS_DISABLED) == 0 && (w->style & WS_MINIMIZE) == 0 && InClient(*w, screen))
      if (HWND c = Deepest(w->children, screen, false)) return c;
    return h;
  }
  return nullptr;
}

// As Deepest, but each window found is asked with WM_NCHITTEST and HTTRANSPARENT moves the
// search on to the siblings below it and then to its parent.
HWND Route(const std::vector<HWND> siblings, TPoint screen, bool topLevel, LRESULT& hit) {
  for (HWND h : siblings) {
    const TWnd* w = Find(h);
    if (w == nullptr || !Candidate(*w, screen, topLevel)) continue;
    if ((w->style & WS_DISABLED) != 0) {
      hit = HTERROR;
      return h;
    }
    if ((w->style & WS_MINIMIZE) == 0 && InClient(*w, screen))
      if (HWND c = Route(w->children, screen, false, hit)) return c;
    hit = SendMessage(h, WM_NCHITTEST, 0, PointToLParam(screen));
    if (hit != HTTRANSPARENT && IsWindow(h)) return h;
  }
  return nullptr;
}

}  // namespace

bool IsSelfOrChild(HWND ancestor, HWND hwnd) {
  return ancestor != nullptr && (hwnd == ancestor || IsChild(ancestor, hwnd));
}

HWND RouteMouse(TPoint screen, LRESULT& hit) {
  hit = HTNOWHERE;
  HWND h = Route(TopLevels(), screen, true, hit);
  if (h == nullptr) hit = HTNOWHERE;
  return h;
}

}  // namespace win

HWND WindowFromPoint(TPoint screen) { return win::Deepest(win::TopLevels(), screen, true); }

HWND ChildWindowFromPoint(HWND parent, TPoint client) {
  const win::TWnd* p = win::Find(parent);
  if (p == nullptr) return nullptr;
  const TPoint o = win::ClientOrigin(*p);
  const TPoint screen{client.X + o.X, client.Y + o.Y};
  if (!PtInRect(win::ScreenRect(*p), screen)) return nullptr;
  // Like the platform, hidden and disabled children count here.
  for (HWND h : p->children)
    if (const win::TWnd* c = win::Find(h); c != nullptr && PtInRect(win::ScreenRect(*c), screen))
      return h;
  return parent;
}

}  // namespace kv
