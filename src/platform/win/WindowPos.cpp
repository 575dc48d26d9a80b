// SetWindowPos and what is built on it: ShowWindow with minimise, maximise and restore,
// MoveWindow, deferred positioning. The order of one change is the platform's:
// WM_WINDOWPOSCHANGING (the handler may change the WINDOWPOS) → WM_NCCALCSIZE when the size
// changes or SWP_FRAMECHANGED → the change is applied → WM_WINDOWPOSCHANGED, whose default
// handling sends WM_MOVE and WM_SIZE.
#include <algorithm>
#include <memory>

#include "platform/rtl/Numeric.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/WindowImpl.h"

namespace kv {
namespace {

// Where a minimised top-level window is parked, as the platform does.
constexpr TPoint kIconicPos{-32000, -32000};
constexpr TSize kIconicSize{160, 28};

bool IsTopmost(HWND h) {
  win::TWnd* w = win::Find(h);
  return w != nullptr && (w->exStyle & WS_EX_TOPMOST) != 0;
}

// Moves hwnd in its sibling list to just below `after` (or to the top / bottom), keeping
// top-level windows in their band: topmost windows above all others.
void Reorder(win::TWnd& w, HWND after) {
  auto& sib = win::Siblings(w);
  const HWND h = w.handle;
  const bool topLevel = w.parent == nullptr;
  if (topLevel && after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
  if (topLevel && after == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
  sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
  size_t pos = 0;
  if (after == HWND_BOTTOM) {
    pos = sib.size();
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = 0;
  } else {
    auto it = std::find(sib.begin(), sib.end(), after);
    pos = it == sib.end() ? 0 : static_cast<size_t>(it - sib.begin()) + 1;
  }
  if (topLevel) {
    // Clamp into the band: topmost windows before the first ordinary one.
    size_t firstNormal = 0;
    while (firstNormal < sib.size() && IsTopmost(sib[firstNormal])) ++firstNormal;
    if ((w.exStyle & WS_EX_TOPMOST) != 0) pos = std::min(pos, firstNormal);
    else pos = std::max(pos, firstNormal);
  }
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(std::min(pos, sib.size())), h);
  if (topLevel && (w.exStyle & WS_EX_TOPMOST) == 0 && after != HWND_BOTTOM) {
    // Owned windows stay above their owner: bring them along, directly above it.
    std::vector<HWND> owned;
    for (HWND s : sib)
      if (win::TWnd* o = win::Find(s); o != nullptr && o->owner == h && (o->exStyle & WS_EX_TOPMOST) == 0)
        owned.push_back(s);
    for (HWND o : owned) {
      sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
      auto it = std::find(sib.begin(), sib.end(), h);
      sib.insert(it, o);
    }
  }
}

// WM_NCCALCSIZE with the new window rectangle; returns the client rectangle relative to it.
// A top-level window that moved onto a monitor of another DPI is told so, with a rectangle
// of the same physical size at its place; the window decides whether to take it.
void NotifyDpiChange(HWND hwnd, const TRect& oldScreen) {
  const UINT oldDpi = GetDpiForMonitor(MonitorFromRect(oldScreen, MONITOR_DEFAULTTONEAREST));
  const UINT newDpi = GetDpiForWindow(hwnd);
  // A window that takes the suggested size can land back on the first monitor; one
  // notification at a time keeps that from bouncing.
  static bool notifying = false;
  if (oldDpi == newDpi || oldDpi == 0 || notifying) return;
  notifying = true;
  TRect r;
  GetWindowRect(hwnd, r);
  TRect suggested = Bounds(r.Left, r.Top, MulDiv(r.Width(), int(newDpi), int(oldDpi)),
                           MulDiv(r.Height(), int(newDpi), int(oldDpi)));
  try {
    SendMessage(hwnd, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), PtrToLParam(&suggested));
  } catch (...) {
    notifying = false;
    throw;
  }
  notifying = false;
}

TRect CalcClient(win::TWnd& w, const TRect& newRect, WINDOWPOS& wp) {
  NCCALCSIZE_PARAMS p;
  p.rgrc[0] = newRect;
  p.rgrc[1] = w.rect;
  p.rgrc[2] = w.client;
  OffsetRect(p.rgrc[2], w.rect.Left, w.rect.Top);
  p.lppos = &wp;
  SendMessage(w.handle, WM_NCCALCSIZE, 1, PtrToLParam(&p));
  TRect c = p.rgrc[0];
  OffsetRect(c, -newRect.Left, -newRect.Top);
  c.Right = std::max(c.Right, c.Left);
  c.Bottom = std::max(c.Bottom, c.Top);
  return c;
}

bool IsStateChange(const win::TWnd& w) { return (w.style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0; }

}  // namespace

bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  UINT flags) {
  win::TWndPtr w = win::Hold(hwnd);
  if (!w || win::IsDesktop(hwnd)) return false;
  const bool visible = (w->style & WS_VISIBLE) != 0;
  WINDOWPOS wp;
  wp.hwnd = hwnd;
  wp.hwndInsertAfter = insertAfter;
  wp.x = (flags & SWP_NOMOVE) != 0 ? w->rect.Left : x;
  wp.y = (flags & SWP_NOMOVE) != 0 ? w->rect.Top : y;
  wp.cx = (flags & SWP_NOSIZE) != 0 ? w->rect.Width() : std::max(cx, 0);
  wp.cy = (flags & SWP_NOSIZE) != 0 ? w->rect.Height() : std::max(cy, 0);
  wp.flags = flags;
  if ((flags & SWP_NOSENDCHANGING) == 0) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, PtrToLParam(&wp));
    if (w->destroyed) return false;
  }
  const TRect oldScreen = win::ScreenRect(*w);
  const TRect oldRect = w->rect;
  TRect newRect = Bounds((wp.flags & SWP_NOMOVE) != 0 ? oldRect.Left : wp.x,
                         (wp.flags & SWP_NOMOVE) != 0 ? oldRect.Top : wp.y,
                         (wp.flags & SWP_NOSIZE) != 0 ? oldRect.Width() : std::max(wp.cx, 0),
                         (wp.flags & SWP_NOSIZE) != 0 ? oldRect.Height() : std::max(wp.cy, 0));
  const bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
  const bool moved = newRect.Left != oldRect.Left || newRect.Top != oldRect.Top;
  const TRect oldClient = w->client;
  if (sized || (wp.flags & SWP_FRAMECHANGED) != 0) {
    const TRect c = CalcClient(*w, newRect, wp);
    if (w->destroyed) return false;
    w->client = c;
  }
  w->rect = newRect;
  if (!IsStateChange(*w)) w->normalRect = newRect;
  if ((wp.flags & SWP_NOZORDER) == 0) Reorder(*w, wp.hwndInsertAfter);
  const bool showing = (wp.flags & SWP_SHOWWINDOW) != 0 && !visible;
  const bool hiding = (wp.flags & SWP_HIDEWINDOW) != 0 && visible;
  if (showing) w->style |= WS_VISIBLE;
  if (hiding) w->style &= ~WS_VISIBLE;
  const bool topLevel = w->parent == nullptr;
  if (topLevel) win::EnsureSurface(*w);
  const bool clientChanged = !(w->client == oldClient);
  if ((wp.flags & SWP_NOREDRAW) == 0 &&
      (sized || moved || clientChanged || showing || hiding || (wp.flags & SWP_FRAMECHANGED) != 0 ||
       (wp.flags & SWP_NOZORDER) == 0))
    win::InvalidateAfterMove(*w, oldScreen, sized || clientChanged);
  if (topLevel) {
    TWindowBackend& b = WindowBackend();
    if (showing) b.WindowChanged(hwnd, TWindowChange::Shown);
    if (hiding) b.WindowChanged(hwnd, TWindowChange::Hidden);
    if (sized || moved) b.WindowChanged(hwnd, TWindowChange::Moved);
    if ((wp.flags & SWP_NOZORDER) == 0) b.WindowChanged(hwnd, TWindowChange::ZOrder);
  }
  if (hiding) win::OnWindowHidden(hwnd);
  if ((wp.flags & SWP_SHOWWINDOW) != 0 && topLevel && (w->style & WS_VISIBLE) != 0)
    win::OnWindowShown(hwnd, (wp.flags & SWP_NOACTIVATE) == 0);
  else if (topLevel && (wp.flags & SWP_NOACTIVATE) == 0 && (w->style & WS_VISIBLE) != 0)
    win::OnWindowShown(hwnd, true);
  if (w->destroyed) return true;
  if (topLevel && (sized || moved)) NotifyDpiChange(hwnd, oldScreen);
  if (!IsWindow(hwnd)) return true;
  // WM_WINDOWPOSCHANGED reports what actually happened. The caller's SWP_NOMOVE / SWP_NOSIZE
  // stay; the client flags say whether the client area moved or changed size, which a frame
  // change alone can do, and decide whether DefWindowProc sends WM_MOVE and WM_SIZE.
  wp.x = newRect.Left;
  wp.y = newRect.Top;
  wp.cx = newRect.Width();
  wp.cy = newRect.Height();
  if (!moved && !clientChanged) wp.flags |= SWP_NOMOVE;
  if (!sized && !clientChanged) wp.flags |= SWP_NOSIZE;
  const TPoint oldClientPos{oldRect.Left + oldClient.Left, oldRect.Top + oldClient.Top};
  const TPoint newClientPos{newRect.Left + w->client.Left, newRect.Top + w->client.Top};
  wp.flags &= ~(SWP_NOCLIENTMOVE | SWP_NOCLIENTSIZE);
  if (oldClientPos == newClientPos) wp.flags |= SWP_NOCLIENTMOVE;
  if (oldClient.Width() == w->client.Width() && oldClient.Height() == w->client.Height())
    wp.flags |= SWP_NOCLIENTSIZE;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, PtrToLParam(&wp));
  return true;
}

bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool GetNormalRect(HWND hwnd, TRect& out) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return false;
  out = w->normalRect;
  return true;
}

namespace {

// The maximised rectangle: WM_GETMINMAXINFO with the platform's defaults (the frame hangs
// over the edges of the work area), answered by the window. ptMaxPosition counts from the
// monitor's top-left corner; for a child window everything is the parent's client area.
TRect MaximizedRect(win::TWnd& w) {
  TRect area;
  TPoint monitorOrigin{0, 0};
  if (w.parent != nullptr) {
    GetClientRect(w.parent, area);
  } else {
    MONITORINFO mi;
    GetMonitorInfo(MonitorFromWindow(w.handle, MONITOR_DEFAULTTONEAREST), mi);
    area = mi.rcWork;
    monitorOrigin = mi.rcMonitor.TopLeft();
  }
  const int32_t b = win::FrameOf(w).border;
  MINMAXINFO mmi;
  mmi.ptMaxSize = {area.Width() + 2 * b, area.Height() + 2 * b};
  mmi.ptMaxPosition = {area.Left - monitorOrigin.X - b, area.Top - monitorOrigin.Y - b};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  SendMessage(w.handle, WM_GETMINMAXINFO, 0, PtrToLParam(&mmi));
  return Bounds(monitorOrigin.X + mmi.ptMaxPosition.X, monitorOrigin.Y + mmi.ptMaxPosition.Y,
                mmi.ptMaxSize.X, mmi.ptMaxSize.Y);
}

enum class TShowState { Normal, Minimized, Maximized };

TShowState StateOf(const win::TWnd& w) {
  if ((w.style & WS_MINIMIZE) != 0) return TShowState::Minimized;
  if ((w.style & WS_MAXIMIZE) != 0) return TShowState::Maximized;
  return TShowState::Normal;
}

// Changes the minimised / maximised state: the style first (so WM_NCCALCSIZE and WM_SIZE see
// it), then one SetWindowPos with the platform's flags for such a change.
void ChangeState(win::TWnd& w, TShowState to, bool activate) {
  const HWND h = w.handle;
  const TShowState from = StateOf(w);
  TRect target;
  if (to == TShowState::Maximized) target = MaximizedRect(w);
  else if (to == TShowState::Minimized) target = Bounds(kIconicPos.X, kIconicPos.Y, kIconicSize.cx, kIconicSize.cy);
  else target = w.normalRect;
  if (win::Find(h) == nullptr) return;
  if (from == TShowState::Normal) w.normalRect = w.rect;
  w.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  if (to == TShowState::Minimized) w.style |= WS_MINIMIZE;
  if (to == TShowState::Maximized) w.style |= WS_MAXIMIZE;
  // The platform passes SWP_SHOWWINDOW with every state change, visible or not.
  UINT flags = SWP_FRAMECHANGED | SWP_NOCOPYBITS | SWP_STATECHANGED | SWP_SHOWWINDOW;
  if (!activate || to == TShowState::Minimized) flags |= SWP_NOACTIVATE;
  if (to == TShowState::Minimized) flags |= SWP_NOZORDER;
  SetWindowPos(h, HWND_TOP, target.Left, target.Top, target.Width(), target.Height(), flags);
}

}  // namespace

bool ShowWindow(HWND hwnd, int cmd) {
  win::TWndPtr w = win::Hold(hwnd);
  if (!w || win::IsDesktop(hwnd)) return false;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (cmd == SW_HIDE) {
    if (!wasVisible) return false;
    SendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
    if (w->destroyed) return true;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
  }
  TShowState to = StateOf(*w);
  bool activate = true;
  switch (cmd) {
    case SW_SHOWNORMAL: case SW_RESTORE: case SW_SHOWDEFAULT:
      // Restoring a window minimised from maximised goes back to maximised.
      if (to == TShowState::Minimized && (w->props.count(u"KV:WASMAXIMIZED") != 0)) to = TShowState::Maximized;
      else to = TShowState::Normal;
      break;
    case SW_SHOWMAXIMIZED: to = TShowState::Maximized; break;
    case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: to = TShowState::Minimized; activate = false; break;
    case SW_SHOWMINIMIZED: to = TShowState::Minimized; break;
    case SW_SHOWNOACTIVATE: case SW_SHOWNA: activate = false; break;
    case SW_SHOW: break;
    default: return wasVisible;
  }
  if (!wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
    if (w->destroyed) return false;
  }
  if (to != StateOf(*w)) {
    if (to == TShowState::Minimized) {
      if (StateOf(*w) == TShowState::Maximized) w->props[u"KV:WASMAXIMIZED"] = 1;
      else w->props.erase(u"KV:WASMAXIMIZED");
    } else {
      w->props.erase(u"KV:WASMAXIMIZED");
    }
    // The state change reports the new client area itself.
    w->sizePending = false;
    ChangeState(*w, to, activate);
  } else if (!wasVisible) {
    UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
    if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
    if (w->sizePending && !w->destroyed) {
      w->sizePending = false;
      win::SendCreateSizeMove(*w);
    }
  } else if (activate && w->parent == nullptr && cmd != SW_SHOWNA) {
    win::OnWindowShown(hwnd, true);
  }
  return wasVisible;
}

// --- deferred positioning: collected, then applied in order by EndDeferWindowPos.

namespace {
struct TDeferred {
  std::vector<WINDOWPOS> items;
};
std::map<uintptr_t, std::unique_ptr<TDeferred>>& Defers() {
  static std::map<uintptr_t, std::unique_ptr<TDeferred>> d;
  return d;
}
uintptr_t gNextDefer = 0x30000;
}  // namespace

HDWP BeginDeferWindowPos(int count) {
  auto d = std::make_unique<TDeferred>();
  d->items.reserve(static_cast<size_t>(std::clamp(count, 0, 1024)));
  gNextDefer += 2;
  Defers().emplace(gNextDefer, std::move(d));
  return reinterpret_cast<HDWP>(gNextDefer);
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx,
                    int32_t cy, UINT flags) {
  auto it = Defers().find(reinterpret_cast<uintptr_t>(info));
  if (it == Defers().end()) return nullptr;
  if (win::Find(hwnd) == nullptr) {
    // The platform gives up the whole batch on a bad window.
    Defers().erase(it);
    return nullptr;
  }
  WINDOWPOS wp;
  wp.hwnd = hwnd;
  wp.hwndInsertAfter = insertAfter;
  wp.x = x;
  wp.y = y;
  wp.cx = cx;
  wp.cy = cy;
  wp.flags = flags;
  // A later entry for the same window replaces the earlier one.
  auto& v = it->second->items;
  auto same = std::find_if(v.begin(), v.end(), [&](const WINDOWPOS& p) { return p.hwnd == hwnd; });
  if (same != v.end()) *same = wp;
  else v.push_back(wp);
  return info;
}

bool EndDeferWindowPos(HDWP info) {
  auto it = Defers().find(reinterpret_cast<uintptr_t>(info));
  if (it == Defers().end()) return false;
  std::unique_ptr<TDeferred> d = std::move(it->second);
  Defers().erase(it);
  for (const WINDOWPOS& wp : d->items)
    SetWindowPos(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags);
  return true;
}

}  // namespace kv
