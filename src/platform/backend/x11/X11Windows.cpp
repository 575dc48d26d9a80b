// Mirroring top-level windows as X windows: made when first shown, on the ARGB visual for
// layered windows (when a compositing manager can show alpha), override-redirect for pop-ups,
// with window-manager hints for owners, stacking, the task bar and activation.
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/WinConsts.h"
#include "platform/win/WindowImpl.h"

#include "platform/backend/x11/X11Impl.h"
#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

namespace kv::x11 {

namespace {

constexpr long kEventMask = ExposureMask | StructureNotifyMask | PropertyChangeMask | KeyPressMask |
                            KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | FocusChangeMask;

// Pop-ups the window manager must leave alone: captionless tool or never-activated windows
// (hints, menus, drop-downs, toasts).
bool IsPopupKind(uint32_t style, uint32_t exStyle) {
  return (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION &&
         (exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) != 0;
}

bool WantsArgb(const TX11State& s, uint32_t exStyle) {
  return (exStyle & WS_EX_LAYERED) != 0 && s.compositing && s.argbVisual != nullptr;
}

void SetAtomList(TX11State& s, Window xid, Atom property, const std::vector<Atom>& atoms) {
  XChangeProperty(s.dpy, xid, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

Atom WindowType(const TX11State& s, const win::TWnd& w, bool overrideRedirect) {
  if (overrideRedirect)
    return (w.exStyle & WS_EX_NOACTIVATE) != 0 ? s.atoms.netWmTypeTooltip : s.atoms.netWmTypePopupMenu;
  if ((w.exStyle & WS_EX_TOOLWINDOW) != 0) return s.atoms.netWmTypeUtility;
  return w.owner != nullptr ? s.atoms.netWmTypeDialog : s.atoms.netWmTypeNormal;
}

bool SkipsTaskbar(const win::TWnd& w) {
  if ((w.exStyle & WS_EX_APPWINDOW) != 0) return false;
  return (w.exStyle & WS_EX_TOOLWINDOW) != 0 || w.owner != nullptr;
}

std::vector<Atom> NetStates(const TX11State& s, const win::TWnd& w) {
  std::vector<Atom> states;
  if ((w.exStyle & WS_EX_TOPMOST) != 0) states.push_back(s.atoms.netWmStateAbove);
  if (SkipsTaskbar(w)) {
    states.push_back(s.atoms.netWmStateSkipTaskbar);
    states.push_back(s.atoms.netWmStateSkipPager);
  }
  return states;
}

// A mapped window's states change through the window manager (EWMH client messages).
void RequestNetState(TX11State& s, Window xid, Atom state, bool on) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = xid;
  ev.xclient.message_type = s.atoms.netWmState;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = on ? 1 : 0;
  ev.xclient.data.l[1] = static_cast<long>(state);
  ev.xclient.data.l[3] = 1;
  XSendEvent(s.dpy, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

void SetTitle(TX11State& s, TXWindow& xw, const win::TWnd& w) {
  std::string title = StringToUtf8(w.text);
  if (title == xw.title) return;
  xw.title = title;
  XChangeProperty(s.dpy, xw.xid, s.atoms.netWmName, s.atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XStoreName(s.dpy, xw.xid, title.c_str());
}

// Everything the window manager reads: no decorations (the library draws frames), the owner,
// the kind of window, its states and whether it takes focus.
void SetManagerHints(TX11State& s, TXWindow& xw, const win::TWnd& w) {
  const long motif[5] = {2 /* decorations */, 0, 0, 0, 0};
  XChangeProperty(s.dpy, xw.xid, s.atoms.motifHints, s.atoms.motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  SetAtomList(s, xw.xid, s.atoms.netWmWindowType, {WindowType(s, w, xw.overrideRedirect)});
  const TXWindow* owner = Mirror(s, w.owner != nullptr ? GetAncestor(w.owner, GA_ROOT) : nullptr);
  if (owner != nullptr) XSetTransientForHint(s.dpy, xw.xid, owner->xid);
  else XDeleteProperty(s.dpy, xw.xid, XA_WM_TRANSIENT_FOR);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = (w.exStyle & WS_EX_NOACTIVATE) != 0 ? False : True;
  hints.initial_state = NormalState;
  XSetWMHints(s.dpy, xw.xid, &hints);
  Atom protocols[2] = {s.atoms.wmDeleteWindow, s.atoms.wmTakeFocus};
  XSetWMProtocols(s.dpy, xw.xid, protocols, hints.input != False ? 2 : 1);
  if (!xw.mapped) {
    SetAtomList(s, xw.xid, s.atoms.netWmState, NetStates(s, w));
  } else if (((xw.exStyle ^ w.exStyle) & WS_EX_TOPMOST) != 0) {
    RequestNetState(s, xw.xid, s.atoms.netWmStateAbove, (w.exStyle & WS_EX_TOPMOST) != 0);
  }
  xw.style = w.style;
  xw.exStyle = w.exStyle;
  xw.owner = w.owner;
}

void Create(TX11State& s, HWND hwnd, TXWindow& xw, const win::TWnd& w) {
  xw.argb = WantsArgb(s, w.exStyle);
  xw.overrideRedirect = IsPopupKind(w.style, w.exStyle);
  XSetWindowAttributes a{};
  unsigned long mask = CWEventMask | CWOverrideRedirect | CWBitGravity | CWBackPixel | CWBorderPixel;
  a.event_mask = kEventMask;
  a.override_redirect = xw.overrideRedirect ? True : False;
  a.bit_gravity = NorthWestGravity;  // a resize keeps what is shown until the new pixels come
  a.background_pixel = 0;
  a.border_pixel = 0;
  Visual* visual = s.visual;
  int depth = s.depth;
  if (xw.argb) {
    visual = s.argbVisual;
    depth = 32;
    a.colormap = s.argbColormap;
    mask |= CWColormap;
  }
  const TRect r = w.rect;
  xw.xid = XCreateWindow(s.dpy, s.root, r.Left, r.Top, static_cast<unsigned>(std::max(1, r.Width())),
                         static_cast<unsigned>(std::max(1, r.Height())), 0, depth, InputOutput, visual, mask, &a);
  xw.rect = r;
  xw.gc = XCreateGC(s.dpy, xw.xid, 0, nullptr);
  xw.xic = MakeInputContext(s, xw.xid);
  if (s.shownCursor != 0) XDefineCursor(s.dpy, xw.xid, s.shownCursor);
  s.byXid[xw.xid] = hwnd;
  XClassHint cls{const_cast<char*>("kvskin"), const_cast<char*>("KvSkin")};
  XSetClassHint(s.dpy, xw.xid, &cls);
  const long pid = static_cast<long>(getpid());
  XChangeProperty(s.dpy, xw.xid, s.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  if ((w.exStyle & WS_EX_NOACTIVATE) != 0) {
    const long never = 0;  // a user time of 0 asks the window manager not to focus it on map
    XChangeProperty(s.dpy, xw.xid, s.atoms.netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&never), 1);
  }
  SetManagerHints(s, xw, w);
  SetTitle(s, xw, w);
  xw.shapeDirty = true;
  xw.dirty = TRegion(Rect(0, 0, r.Width(), r.Height()));
}

void Destroy(TX11State& s, TXWindow& xw) {
  ForgetInputContext(s, xw);
  if (xw.xic != nullptr) XDestroyIC(xw.xic);
  if (xw.gc != nullptr) XFreeGC(s.dpy, xw.gc);
  s.byXid.erase(xw.xid);
  XDestroyWindow(s.dpy, xw.xid);
}

// The window's ancestor just below the root: the frame a window manager put it in, or the
// window itself. Remembered until the window is reparented.
Window Frame(TX11State& s, TXWindow& xw) {
  if (xw.frame != 0) return xw.frame;
  Window w = xw.xid;
  for (int depth = 0; depth < 16; ++depth) {
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned count = 0;
    if (XQueryTree(s.dpy, w, &root, &parent, &kids, &count) == 0) return xw.xid;
    if (kids != nullptr) XFree(kids);
    if (parent == 0 || parent == root) break;
    w = parent;
  }
  xw.frame = w;
  return w;
}

// Shadows and layered borders: owned pop-ups the window manager leaves alone, drawn with
// per-pixel alpha, whose place is directly above or below their owner.
bool FollowsOwner(const TXWindow& xw) {
  return xw.mapped && xw.overrideRedirect && xw.owner != nullptr && (xw.exStyle & WS_EX_LAYERED) != 0;
}

// Puts the owner's layered pop-ups against its frame in the window system's order: those
// above it upwards from the frame, those below it downwards, each next to the previous one.
void FollowOwner(TX11State& s, HWND owner) {
  TXWindow* ox = Mirror(s, owner);
  if (ox == nullptr || !ox->mapped) return;
  const std::vector<HWND>& tops = win::TopLevels();
  const auto at = std::find(tops.begin(), tops.end(), owner);
  if (at == tops.end()) return;
  const Window frame = Frame(s, *ox);
  auto place = [&](auto first, auto last, int mode) {
    Window sibling = frame;
    for (auto it = first; it != last; ++it) {
      const TXWindow* xw = Mirror(s, *it);
      if (xw == nullptr || xw->owner != owner || !FollowsOwner(*xw)) continue;
      XWindowChanges ch{};
      ch.sibling = sibling;
      ch.stack_mode = mode;
      XConfigureWindow(s.dpy, xw->xid, CWSibling | CWStackMode, &ch);
      sibling = xw->xid;
    }
  };
  place(std::make_reverse_iterator(at), tops.rend(), Above);
  place(at + 1, tops.end(), Below);
}

// The owners that have layered pop-ups to keep next to them.
std::vector<HWND> OwnersFollowed(const TX11State& s) {
  std::vector<HWND> owners;
  for (const auto& [h, xw] : s.windows)
    if (FollowsOwner(xw) && std::find(owners.begin(), owners.end(), xw.owner) == owners.end())
      owners.push_back(xw.owner);
  return owners;
}

// Our windows in the window system's order, topmost first.
void Restack(TX11State& s) {
  std::vector<Window> order;
  for (HWND h : win::TopLevels()) {
    const TXWindow* xw = Mirror(s, h);
    if (xw != nullptr && xw->mapped) order.push_back(xw->xid);
  }
  if (order.empty()) return;
  XRaiseWindow(s.dpy, order.front());
  if (order.size() > 1) XRestackWindows(s.dpy, order.data(), static_cast<int>(order.size()));
  // Managed windows sit in frames, which the list above cannot name.
  for (HWND owner : OwnersFollowed(s)) FollowOwner(s, owner);
}

void Map(TX11State& s, TXWindow& xw) {
  if (xw.mapped) return;
  XMapWindow(s.dpy, xw.xid);
  xw.mapped = true;
  xw.iconic = false;
  xw.dirty = TRegion(Rect(0, 0, xw.rect.Width(), xw.rect.Height()));
}

void Unmap(TX11State& s, TXWindow& xw, bool minimize) {
  if (!xw.mapped) return;
  if (minimize && s.windowManager && !xw.overrideRedirect) {
    XIconifyWindow(s.dpy, xw.xid, s.screen);
  } else if (xw.overrideRedirect) {
    XUnmapWindow(s.dpy, xw.xid);
  } else {
    XWithdrawWindow(s.dpy, xw.xid, s.screen);
  }
  xw.mapped = false;
  xw.iconic = minimize;
  if (s.grabbed != nullptr && Mirror(s, s.grabbed) == &xw) {
    XUngrabPointer(s.dpy, CurrentTime);
    s.grabbed = nullptr;
  }
}

void Place(TX11State& s, TXWindow& xw, const TRect& r) {
  if (r == xw.rect) return;
  const bool sized = r.Width() != xw.rect.Width() || r.Height() != xw.rect.Height();
  XMoveResizeWindow(s.dpy, xw.xid, r.Left, r.Top, static_cast<unsigned>(std::max(1, r.Width())),
                    static_cast<unsigned>(std::max(1, r.Height())));
  xw.rect = r;
  if (sized) {
    xw.dirty = TRegion(Rect(0, 0, r.Width(), r.Height()));
    xw.shapeDirty = true;
  }
}

}  // namespace

TXWindow* Mirror(TX11State& s, HWND hwnd) {
  const auto it = s.windows.find(hwnd);
  return it != s.windows.end() ? &it->second : nullptr;
}

HWND WindowOf(const TX11State& s, Window xid) {
  const auto it = s.byXid.find(xid);
  return it != s.byXid.end() ? it->second : nullptr;
}

void ForgetWindow(TX11State& s, HWND hwnd) {
  const auto it = s.windows.find(hwnd);
  if (it == s.windows.end()) return;
  if (s.grabbed == hwnd) {
    XUngrabPointer(s.dpy, CurrentTime);
    s.grabbed = nullptr;
  }
  if (s.focused == hwnd) s.focused = nullptr;
  Destroy(s, it->second);
  s.windows.erase(it);
}

void MirrorWindow(TX11State& s, HWND hwnd, TWindowChange what) {
  const win::TWnd* w = win::Find(hwnd);
  if (what == TWindowChange::Destroyed || w == nullptr || w->parent != nullptr) {
    ForgetWindow(s, hwnd);
    return;
  }
  const bool minimized = (w->style & WS_MINIMIZE) != 0;
  const bool visible = (w->style & WS_VISIBLE) != 0 && !minimized;
  TXWindow* xw = Mirror(s, hwnd);
  // The kind of X window is fixed when it is made: a change of kind makes a new one.
  if (xw != nullptr &&
      (xw->argb != WantsArgb(s, w->exStyle) || xw->overrideRedirect != IsPopupKind(w->style, w->exStyle))) {
    ForgetWindow(s, hwnd);
    xw = nullptr;
  }
  if (xw == nullptr) {
    if (!visible) return;
    xw = &s.windows[hwnd];
    Create(s, hwnd, *xw, *w);
  }
  if (xw->style != w->style || xw->exStyle != w->exStyle || xw->owner != w->owner) SetManagerHints(s, *xw, *w);
  SetTitle(s, *xw, *w);
  if (what == TWindowChange::Region || what == TWindowChange::Layered || what == TWindowChange::Style)
    xw->shapeDirty = true;
  if (!minimized) Place(s, *xw, w->rect);
  if (xw->shapeDirty) ApplyShape(s, hwnd, *xw);
  if (visible) Map(s, *xw);
  else Unmap(s, *xw, minimized);
  if (what == TWindowChange::ZOrder || what == TWindowChange::Shown) Restack(s);
}

void OnRootChildConfigured(TX11State& s, Window child) {
  for (HWND owner : OwnersFollowed(s)) {
    TXWindow* ox = Mirror(s, owner);
    if (ox != nullptr && ox->mapped && !ox->overrideRedirect && Frame(s, *ox) == child) FollowOwner(s, owner);
  }
}

// Keyboard input goes where the window system's active window is; the X focus follows it.
void SyncActiveWindow(TX11State& s) {
  const HWND active = GetActiveWindow();
  if (active == s.focused) return;
  const TXWindow* xw = Mirror(s, active);
  if (xw == nullptr || !xw->mapped || xw->overrideRedirect) return;
  s.focused = active;
  if (s.windowManager) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xw->xid;
    ev.xclient.message_type = s.atoms.netActiveWindow;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // from an application
    ev.xclient.data.l[1] = static_cast<long>(s.lastEventTime);
    XSendEvent(s.dpy, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  } else {
    XWindowAttributes attrs;
    // Focusing a window that is not viewable yet fails; the next flush tries again.
    if (XGetWindowAttributes(s.dpy, xw->xid, &attrs) == 0 || attrs.map_state != IsViewable) {
      s.focused = nullptr;
      return;
    }
    XSetInputFocus(s.dpy, xw->xid, RevertToParent, CurrentTime);
  }
}

}  // namespace kv::x11
