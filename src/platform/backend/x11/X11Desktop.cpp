// The X11 desktop: the connection, the clock, waiting on the connection and the next timer
// together, and sorting the server's events out to windows, input and the clipboard.
#include <chrono>
#include <cstdlib>
#include <thread>
#include <poll.h>

#include "platform/rtl/Stream.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"

#include "platform/backend/x11/X11Impl.h"
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

namespace kv {

namespace x11 {

uint64_t MonotonicMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

// Requests on windows that another client destroyed (a selection requestor, a window manager
// frame) fail asynchronously; Xlib's default handler would end the process for them.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

void InternAtoms(TX11State& s) {
  const char* names[] = {
      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE", "WM_CHANGE_STATE",
      "_MOTIF_WM_HINTS", "_NET_WM_NAME", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
      "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_HIDDEN",
      "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
      "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
      "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_USER_TIME",
      "_NET_WM_PID", "_NET_ACTIVE_WINDOW", "_NET_WORKAREA", "_NET_SUPPORTING_WM_CHECK",
      "_NET_WM_CM_S0", "_NET_WM_WINDOW_OPACITY", "UTF8_STRING", "CLIPBOARD", "TARGETS", "TEXT",
      "INCR", "KV_SELECTION"};
  constexpr int kCount = static_cast<int>(sizeof names / sizeof names[0]);
  static_assert(sizeof(TAtoms) == kCount * sizeof(Atom), "one name per atom");
  std::string cm = "_NET_WM_CM_S" + std::to_string(s.screen);
  names[24] = cm.c_str();
  XInternAtoms(s.dpy, const_cast<char**>(names), kCount, False, reinterpret_cast<Atom*>(&s.atoms));
}

void FindVisuals(TX11State& s) {
  s.visual = DefaultVisual(s.dpy, s.screen);
  s.depth = DefaultDepth(s.dpy, s.screen);
  XVisualInfo info;
  if (XMatchVisualInfo(s.dpy, s.screen, 32, TrueColor, &info) != 0) {
    s.argbVisual = info.visual;
    s.argbColormap = XCreateColormap(s.dpy, s.root, info.visual, AllocNone);
  }
}

bool HasWindowManager(TX11State& s) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const bool ok = XGetWindowProperty(s.dpy, s.root, s.atoms.netSupportingWmCheck, 0, 1, False, XA_WINDOW,
                                     &type, &format, &count, &after, &data) == Success &&
                  type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return ok;
}

void QueryExtensions(TX11State& s) {
  int error = 0;
  s.shape = XShapeQueryExtension(s.dpy, &s.shapeEvent, &error) != 0;
  s.randr = XRRQueryExtension(s.dpy, &s.randrEvent, &error) != 0;
  if (s.randr) XRRSelectInput(s.dpy, s.root, RRScreenChangeNotifyMask);
  InitShm(s);
}

void OnClientMessage(TX11State& s, const XClientMessageEvent& ev) {
  const HWND hwnd = WindowOf(s, ev.window);
  if (hwnd == nullptr || ev.message_type != s.atoms.wmProtocols) return;
  const Atom protocol = static_cast<Atom>(ev.data.l[0]);
  if (protocol == s.atoms.wmDeleteWindow) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  else if (protocol == s.atoms.wmTakeFocus && IsWindowEnabled(hwnd))
    XSetInputFocus(s.dpy, ev.window, RevertToParent, static_cast<Time>(ev.data.l[1]));
}

// The window manager minimised a window (WM_STATE iconic) or mapped it again.
void OnMapChange(TX11State& s, Window xid, bool mapped) {
  const HWND hwnd = WindowOf(s, xid);
  TXWindow* xw = Mirror(s, hwnd);
  if (xw == nullptr || xw->overrideRedirect) return;
  const bool minimized = (GetWindowLong(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0;
  if (mapped && minimized) {
    xw->iconic = false;
    ShowWindow(hwnd, SW_RESTORE);
  } else if (!mapped && xw->mapped && !minimized) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(s.dpy, xid, s.atoms.wmState, 0, 2, False, s.atoms.wmState, &type, &format, &count,
                           &after, &data) == Success && data != nullptr && count >= 1 && format == 32)
      iconic = reinterpret_cast<long*>(data)[0] == IconicState;
    if (data != nullptr) XFree(data);
    if (iconic) {
      xw->iconic = true;
      ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
    }
  }
}

// A window manager moved or resized a managed window: the window system follows.
void OnConfigure(TX11State& s, const XConfigureEvent& ev) {
  const HWND hwnd = WindowOf(s, ev.window);
  TXWindow* xw = Mirror(s, hwnd);
  if (xw == nullptr || ev.send_event == False || xw->overrideRedirect) return;
  const TRect r = Bounds(ev.x, ev.y, ev.width, ev.height);
  if (r == xw->rect) return;
  xw->rect = r;
  SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnExpose(TX11State& s, const XExposeEvent& ev) {
  TXWindow* xw = Mirror(s, WindowOf(s, ev.window));
  if (xw != nullptr) xw->dirty.UnionWith(Bounds(ev.x, ev.y, ev.width, ev.height));
}

// The root reports the structure of all its children (for restacks of window-manager frames);
// of those only configure events matter, and our own windows report theirs themselves.
bool HandleRootStructure(TX11State& s, const XEvent& ev) {
  if (ev.xany.window != s.root) return false;
  switch (ev.type) {
    case ConfigureNotify: OnRootChildConfigured(s, ev.xconfigure.window); return true;
    case CreateNotify: case DestroyNotify: case MapNotify: case UnmapNotify: case ReparentNotify:
    case GravityNotify: case CirculateNotify:
      return true;
    default: return false;
  }
}

void HandleEvent(TX11State& s, XEvent& ev) {
  // A key goes to the input method only as the window system stands now: a context detached
  // or re-attached since the last flush counts for this key already. A key that reaches one of
  // our windows also says that window has the X focus, should its FocusIn still be on the way.
  if (ev.type == KeyPress || ev.type == KeyRelease) {
    if (s.xFocus == 0 && WindowOf(s, ev.xkey.window) != nullptr) s.xFocus = ev.xkey.window;
    SyncInputContext(s);
  }
  if (XFilterEvent(&ev, None) != 0) return;
  if (HandleRootStructure(s, ev)) return;
  switch (ev.type) {
    case Expose: OnExpose(s, ev.xexpose); break;
    case ConfigureNotify: OnConfigure(s, ev.xconfigure); break;
    case ReparentNotify:
      // A window manager took the window into its frame (or gave it back).
      if (TXWindow* xw = Mirror(s, WindowOf(s, ev.xreparent.window))) xw->frame = 0;
      break;
    case MapNotify: OnMapChange(s, ev.xmap.window, true); break;
    case UnmapNotify: OnMapChange(s, ev.xunmap.window, false); break;
    case ClientMessage: OnClientMessage(s, ev.xclient); break;
    case SelectionRequest: HandleSelectionRequest(s, ev.xselectionrequest); break;
    case SelectionClear:
      if (ev.xselectionclear.selection == s.atoms.clipboard) s.clipboardOwned.reset();
      break;
    case PropertyNotify:
      if (ev.xproperty.window == s.root && ev.xproperty.atom == s.atoms.netWorkarea) ReadMonitors(s);
      break;
    default:
      if (s.randr && ev.type == s.randrEvent + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&ev);
        ReadMonitors(s);
      } else {
        HandleInput(s, ev);
      }
      break;
  }
}

}  // namespace

}  // namespace x11

using x11::TX11State;

TX11Desktop::TX11Desktop(const std::string& display) : FState(std::make_unique<TX11State>()) {
  TX11State& s = *FState;
  s.dpy = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (s.dpy == nullptr) {
    const char* env = std::getenv("DISPLAY");
    const std::string name = !display.empty() ? display : env != nullptr ? env : "(DISPLAY is not set)";
    throw EX11Error("Cannot open the X display " + name);
  }
  XSetErrorHandler(&x11::IgnoreError);
  s.screen = DefaultScreen(s.dpy);
  s.root = RootWindow(s.dpy, s.screen);
  x11::InternAtoms(s);
  x11::FindVisuals(s);
  if (s.depth < 24 || s.visual->c_class != TrueColor) {
    XCloseDisplay(s.dpy);
    throw EX11Error("The X display needs a 24-bit TrueColor visual");
  }
  x11::QueryExtensions(s);
  s.compositing = XGetSelectionOwner(s.dpy, s.atoms.netWmCmS0) != None;
  s.windowManager = x11::HasWindowManager(s);
  // A held key repeats as presses only, as the window system expects, not release-press pairs.
  XkbSetDetectableAutoRepeat(s.dpy, True, nullptr);
  XSelectInput(s.dpy, s.root, PropertyChangeMask | SubstructureNotifyMask);
  s.helper = XCreateSimpleWindow(s.dpy, s.root, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(s.dpy, s.helper, PropertyChangeMask);
  x11::OpenInputMethod(s);
  ResetWindowSystem();
  SetWindowBackend(this);
  x11::ReadMonitors(s);
  XFlush(s.dpy);
}

TX11Desktop::~TX11Desktop() {
  ResetWindowSystem();  // destroys every window, which forgets their X windows
  SetWindowBackend(nullptr);
  TX11State& s = *FState;
  for (auto it = s.windows.begin(); it != s.windows.end();) {
    const HWND h = (it++)->first;
    x11::ForgetWindow(s, h);
  }
  x11::CloseInputMethod(s);
  x11::FreeImages(s);
  x11::FreeCursors(s);
  XDestroyWindow(s.dpy, s.helper);
  if (s.argbColormap != 0) XFreeColormap(s.dpy, s.argbColormap);
  XCloseDisplay(s.dpy);
}

uint64_t TX11Desktop::TickCount() { return x11::MonotonicMs(); }

void TX11Desktop::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void TX11Desktop::HandleEvents() {
  TX11State& s = *FState;
  while (XPending(s.dpy) > 0) {
    XEvent ev;
    XNextEvent(s.dpy, &ev);
    x11::HandleEvent(s, ev);
  }
}

void TX11Desktop::Flush() {
  TX11State& s = *FState;
  x11::SyncActiveWindow(s);
  x11::SyncInputContext(s);
  x11::PushDirty(s);
  XFlush(s.dpy);
}

void TX11Desktop::Pump() {
  HandleEvents();
  ProcessMessages();
  Flush();
}

void TX11Desktop::Sync() {
  Flush();
  XSync(FState->dpy, False);
  HandleEvents();
}

// Everything drawn so far goes out first, so the user sees it while the loop waits.
void TX11Desktop::WaitForEvents(uint64_t deadline) {
  TX11State& s = *FState;
  Flush();
  if (XPending(s.dpy) == 0) {
    int timeout = -1;
    if (deadline != UINT64_MAX) {
      const uint64_t now = TickCount();
      timeout = deadline > now ? static_cast<int>(std::min<uint64_t>(deadline - now, 60000)) : 0;
    }
    pollfd fd{ConnectionNumber(s.dpy), POLLIN, 0};
    poll(&fd, 1, timeout);
  }
  HandleEvents();
}

void TX11Desktop::WindowChanged(HWND topLevel, TWindowChange what) {
  x11::MirrorWindow(*FState, topLevel, what);
}

void TX11Desktop::SurfaceUpdated(HWND topLevel, const TRect& rect) {
  x11::TXWindow* xw = x11::Mirror(*FState, topLevel);
  if (xw == nullptr) return;
  xw->dirty.UnionWith(rect);
  // A layered window's shape follows its pixels where alpha cannot be shown.
  if ((xw->exStyle & WS_EX_LAYERED) != 0) xw->shapeDirty = true;
}

void TX11Desktop::CursorChanged(HCURSOR cursor) { x11::ShowCursor(*FState, cursor); }

// The capture window keeps the pointer even when it leaves every window of the program, as
// the move/size loop and dragged controls need.
void TX11Desktop::CaptureChanged(HWND capture) {
  TX11State& s = *FState;
  const HWND top = capture != nullptr ? GetAncestor(capture, GA_ROOT) : nullptr;
  const x11::TXWindow* xw = x11::Mirror(s, top);
  if (xw != nullptr && xw->mapped) {
    constexpr unsigned kMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    XGrabPointer(s.dpy, xw->xid, False, kMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    s.grabbed = top;
  } else if (s.grabbed != nullptr) {
    XUngrabPointer(s.dpy, CurrentTime);
    s.grabbed = nullptr;
  }
  XFlush(s.dpy);
}

bool TX11Desktop::SetClipboardText(const String& text) { return x11::OwnClipboard(*FState, StringToUtf8(text)); }

std::optional<String> TX11Desktop::ClipboardText() {
  std::optional<std::string> utf8 = x11::RequestClipboard(*FState);
  if (!utf8) return std::nullopt;
  return Utf8ToString(*utf8);
}

TBitmap32 TX11Desktop::Screenshot(const TRect& area) {
  Sync();
  TBitmap32 shot;
  if (!x11::ReadScreen(*FState, area, shot)) throw EX11Error("Cannot read the screen of the X display");
  return shot;
}

void TX11Desktop::SaveScreenshot(const std::string& pngPath, const TRect& area) {
  const TBitmap32 shot = Screenshot(area);
  TFileStream file(Utf8ToString(pngPath), fmCreate);
  shot.SaveToStream(file, TImageFormat::Png);
}

bool TX11Desktop::Compositing() const { return FState->compositing; }

void TX11Desktop::DragOutlineChanged(const std::optional<TRect>& screenRect) {
  x11::ShowDragOutline(*FState, screenRect);
}

// A compositing manager can start or stop at any time, so the owner of _NET_WM_CM_S<screen>
// is asked again on each question; a change is posted to the top-level windows. Layered
// windows made before the change keep the visual they were made with until they are made
// again.
bool TX11Desktop::CompositionEnabled() {
  TX11State& s = *FState;
  const bool now = XGetSelectionOwner(s.dpy, s.atoms.netWmCmS0) != None;
  if (now != s.compositing) {
    s.compositing = now;
    for (const auto& entry : s.windows) PostMessage(entry.first, WM_DWMCOMPOSITIONCHANGED, 0, 0);
  }
  return now;
}
bool TX11Desktop::WindowManager() const { return FState->windowManager; }
bool TX11Desktop::SharedMemory() const { return FState->shm; }

unsigned long TX11Desktop::XWindowOf(HWND topLevel) const {
  const auto it = FState->windows.find(topLevel);
  return it != FState->windows.end() ? it->second.xid : 0;
}

}  // namespace kv
