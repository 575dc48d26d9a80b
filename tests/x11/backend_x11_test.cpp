// The X11 backend's window kinds, shapes, layered windows and the clipboard, checked on the
// server's side of the connection.
#include <algorithm>
#include <tuple>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "XvfbFixture.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace kv::test {

namespace {

// The X server as another client sees it.
struct TPeer {
  ::Display* dpy;
  // Opens a separate client connection, so the queries show the server's state rather than the
  // desktop's own view.
  explicit TPeer(const std::string& name) : dpy(XOpenDisplay(name.c_str())) {}
  ~TPeer() {
    if (dpy != nullptr) XCloseDisplay(dpy);
  }
  TPeer(const TPeer&) = delete;
  TPeer& operator=(const TPeer&) = delete;

  // An empty shape gives count 0 and an empty vector; for ShapeInput, an empty list means the
  // window takes input nowhere.
  std::vector<XRectangle> Shape(Window w, int kind) {
    int count = 0, ordering = 0;
    XRectangle* r = XShapeGetRectangles(dpy, w, kind, &count, &ordering);
    std::vector<XRectangle> out(r, r + count);
    if (r != nullptr) XFree(r);
    return out;
  }
  std::vector<Atom> Atoms(Window w, const char* property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<Atom> out;
    // Reads up to 64 atoms from offset 0 (the length is in 32-bit units) without deleting the
    // property.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success && data != nullptr)
      out.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
    if (data != nullptr) XFree(data);
    return out;
  }
  // True when the property's atom list contains the named atom, e.g. _NET_WM_STATE_ABOVE in
  // _NET_WM_STATE.
  bool Has(Window w, const char* property, const char* atom) {
    const std::vector<Atom> atoms = Atoms(w, property);
    return std::find(atoms.begin(), atoms.end(), XInternAtom(dpy, atom, False)) != atoms.end();
  }
};

// Bounding box of all the rectangles.
TRect Extent(const std::vector<XRectangle>& rects) {
  TRect all;
  for (const XRectangle& r : rects) UnionRect(all, all, Bounds(r.x, r.y, r.width, r.height));
  return all;
}

// The class is registered on every call under the same name. WS_VISIBLE is always added, so each
// window is created shown on a white background.
HWND MakeWindow(uint32_t exStyle, uint32_t style, const TRect& r, HWND owner = nullptr) {
  WNDCLASS wc;
  wc.lpfnWndProc = &DefWindowProc;
  wc.hbrBackground = 0x00FFFFFF;
  wc.lpszClassName = u"KvX11Test";
  RegisterClass(wc);
  return CreateWindowEx(exStyle, u"KvX11Test", u"test", style | WS_VISIBLE, r.Left, r.Top, r.Width(), r.Height(),
                        owner, 0);
}

}  // namespace

class X11BackendTest : public XvfbTest {
 protected:
  // Runs an X client (xclip) with input on its stdin while the desktop keeps answering the
  // server; returns what it printed.
  std::string RunClient(std::vector<std::string> args, const std::string& input, bool* exited = nullptr) {
    // in carries input to the client's stdin; out carries the client's stdout back.
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      setenv("DISPLAY", Display().c_str(), 1);
      std::vector<char*> argv;
      // argv points into args, the by-value copy, which lives until execvp replaces the process.
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // A short write records a failure, but the run continues.
    if (!input.empty() && write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) ADD_FAILURE();
    // Closing stdin gives the client EOF when it reads its input.
    close(in[1]);
    // Non-blocking, so the read loop drains what is there and returns rather than stalling the
    // pump that serves xclip's requests.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string output;
    int status = 0;
    // Each pump drains the output, then checks without blocking whether xclip has exited; the pump
    // stops at exit or after 5 s.
    const bool done = desktop_->PumpUntil([&] {
      char buf[65536];
      ssize_t n;
      while ((n = read(out[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
      return waitpid(pid, &status, WNOHANG) == pid;
    }, 5000);
    // A client still running after 5 s is ended and reaped, and exited is set to false.
    if (!done) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    if (exited != nullptr) *exited = done;
    return output;
  }
};

TEST_F(X11BackendTest, ClipboardTextGoesToAnotherClient) {
  // Two texts: one with multi-byte UTF-8 characters, and one of 300003 bytes.
  for (const std::string& text : {std::string("kvskin → xclip 剪贴板 ✓"), std::string(300000, 'x') + "end"}) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardText(Utf8ToString(text));
    CloseClipboard();
    bool exited = false;
    // xclip -o asks the desktop, as selection owner, for the text; RunClient keeps pumping so the
    // desktop can answer.
    const std::string got = RunClient({"xclip", "-o", "-selection", "clipboard"}, "", &exited);
    EXPECT_TRUE(exited);
    EXPECT_EQ(got.size(), text.size());
    // An equality check inside EXPECT_TRUE does not print the 300 KB strings on failure; the size
    // check above shows how they differ.
    EXPECT_TRUE(got == text);
  }
}

TEST_F(X11BackendTest, ClipboardTextComesFromAnotherClient) {
  // The long text arrives in INCR pieces.
  for (const std::string& text : {std::string("from xclip: 你好, world"), std::string(400000, 'y') + "end"}) {
    const pid_t pid = StartClipboardOwner(text);
    // A pid above 0 rules out both a pipe failure and a failed fork, each of which gives -1.
    ASSERT_GT(pid, 0);
    std::optional<String> got;
    // Asks again until the text matches, for up to 5 s, because xclip may not own the selection
    // when the first request goes out.
    desktop_->PumpUntil([&] {
      if (!OpenClipboard(nullptr)) return false;
      got = GetClipboardText();
      CloseClipboard();
      return got.has_value() && *got == Utf8ToString(text);
    }, 5000);
    // xclip is ended and reaped whether or not it has already exited after serving.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), Utf8ToString(text).size());
    EXPECT_TRUE(*got == Utf8ToString(text));
  }
}

TEST_F(X11BackendTest, RegionsShapeTheWindowAndTransparentWindowsTakeNoInput) {
  const HWND round = MakeWindow(0, WS_POPUP, Bounds(50, 50, 120, 80));
  // A 120x80 ellipse becomes the window region, with true asking for a redraw.
  SetWindowRgn(round, CreateEllipticRgn(0, 0, 120, 80), true);
  // With WS_EX_TRANSPARENT, the input shape must be empty while the bounding shape stays the full
  // 100x100.
  const HWND ghost = MakeWindow(WS_EX_TRANSPARENT, WS_POPUP, Bounds(300, 50, 100, 100));
  Settle();
  TPeer peer(Display());
  // The same ellipse computed here; the server's bounding shape must have as many rectangles and
  // the same extent.
  const TRegion ellipse = TRegion::Ellipse(Rect(0, 0, 120, 80));
  const std::vector<XRectangle> bounding = peer.Shape(desktop_->XWindowOf(round), ShapeBounding);
  EXPECT_EQ(bounding.size(), ellipse.Rects().size());
  EXPECT_EQ(Extent(bounding), ellipse.Bounds());
  // The input shape spans the ellipse too, so clicks outside it pass through.
  EXPECT_EQ(Extent(peer.Shape(desktop_->XWindowOf(round), ShapeInput)), ellipse.Bounds());
  EXPECT_TRUE(peer.Shape(desktop_->XWindowOf(ghost), ShapeInput).empty());
  EXPECT_EQ(Extent(peer.Shape(desktop_->XWindowOf(ghost), ShapeBounding)), Rect(0, 0, 100, 100));
}

TEST_F(X11BackendTest, WindowKindsReachTheWindowManager) {
  const HWND main = MakeWindow(0, WS_OVERLAPPEDWINDOW, Bounds(40, 40, 300, 200));
  // An owned popup with a caption must reach the manager as transient for its owner and off the
  // taskbar.
  const HWND dialog = MakeWindow(0, WS_POPUP | WS_CAPTION, Bounds(80, 80, 200, 120), main);
  const HWND topmost = MakeWindow(WS_EX_TOPMOST, WS_OVERLAPPEDWINDOW, Bounds(400, 40, 200, 120));
  // A hint-like window: override-redirect, kept above and off the taskbar.
  const HWND hint = MakeWindow(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WS_POPUP | WS_BORDER,
                               Bounds(100, 300, 120, 24));
  Settle();
  TPeer peer(Display());
  struct TCase {
    HWND hwnd;
    bool overrideRedirect, above, skipTaskbar;
    Window transientFor;
  };
  const TCase cases[] = {
      {main, false, false, false, 0},
      {dialog, false, false, true, desktop_->XWindowOf(main)},
      {topmost, false, true, false, 0},
      {hint, true, true, true, 0},
  };
  for (const TCase& c : cases) {
    const Window xid = desktop_->XWindowOf(c.hwnd);
    ASSERT_NE(xid, 0u);
    XWindowAttributes a{};
    // Zero-initialised, so a failed query leaves map_state at IsUnmapped and the check fails.
    XGetWindowAttributes(peer.dpy, xid, &a);
    EXPECT_EQ(a.override_redirect != False, c.overrideRedirect);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(peer.Has(xid, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"), c.above);
    EXPECT_EQ(peer.Has(xid, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"), c.skipTaskbar);
    Window owner = 0;
    // owner stays 0 when no transient-for hint is set, which matches the cases without an owner.
    XGetTransientForHint(peer.dpy, xid, &owner);
    EXPECT_EQ(owner, c.transientFor);
  }
  // Hiding unmaps; destroying removes the X window.
  ShowWindow(topmost, SW_HIDE);
  DestroyWindow(hint);
  Settle();
  XWindowAttributes a{};
  XGetWindowAttributes(peer.dpy, desktop_->XWindowOf(topmost), &a);
  EXPECT_NE(a.map_state, IsViewable);
  // Once destroyed, the handle no longer maps to an X window.
  EXPECT_EQ(desktop_->XWindowOf(hint), 0u);
}

TEST_F(X11BackendTest, MonitorsWorkAreasAndDpiComeFromTheServer) {
  // The desktop is destroyed first so the new one reads the resources and monitors as it is
  // created.
  desktop_.reset();
  TPeer peer(Display());
  const Window root = DefaultRootWindow(peer.dpy);
  // The desktop must take 144 dpi from Xft.dpi in the root's RESOURCE_MANAGER; the property is
  // replaced whole.
  const std::string resources = "Xft.antialias:\t1\nXft.dpi:\t144\n";
  XChangeProperty(peer.dpy, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  XSync(peer.dpy, False);
  desktop_ = std::make_unique<TX11Desktop>(Display());
  // Xvfb's single 1280x800 screen is the one monitor.
  ASSERT_EQ(Monitors().size(), 1u);
  EXPECT_EQ(Monitors()[0].bounds, Rect(0, 0, 1280, 800));
  EXPECT_EQ(Monitors()[0].workArea, Rect(0, 0, 1280, 800));
  EXPECT_EQ(Monitors()[0].dpi, 144u);
  // A panel of a window manager takes the bottom 40 pixels; the desktop hears of it.
  const long area[4] = {0, 0, 1280, 760};
  XChangeProperty(peer.dpy, root, XInternAtom(peer.dpy, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(area), 4);
  XSync(peer.dpy, False);
  // Settle lets the desktop see the property change before the work area is read again.
  Settle();
  EXPECT_EQ(Monitors()[0].workArea, Rect(0, 0, 1280, 760));
  // RESOURCE_MANAGER is removed so later desktops on this shared server do not read 144 dpi.
  XDeleteProperty(peer.dpy, root, XA_RESOURCE_MANAGER);
  XSync(peer.dpy, False);
}

TEST_F(X11BackendTest, MadeCursorsShowTheirPicture) {
  TBitmap32 arrow;
  arrow.SetSize(16, 16);
  // Opaque green in ARGB, the same layout as the pixels of the server's cursor image.
  arrow.Clear(0xFF00C000);
  WNDCLASS wc;
  wc.lpfnWndProc = &DefWindowProc;
  // The hot spot (3,4) must come back as xhot and yhot.
  wc.hCursor = CreateCursorFromBitmap(arrow, {3, 4});
  wc.lpszClassName = u"KvX11CursorTest";
  RegisterClass(wc);
  CreateWindowEx(0, u"KvX11CursorTest", u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, 0);
  Settle();
  // (150,150) lies inside the window at (100,100) of size 200x150, so the class cursor is shown.
  MoveMouse(150, 150);
  TPeer peer(Display());
  XFixesCursorImage* shown = XFixesGetCursorImage(peer.dpy);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->width, 16);
  EXPECT_EQ(shown->height, 16);
  EXPECT_EQ(shown->xhot, 3);
  EXPECT_EQ(shown->yhot, 4);
  // pixels holds unsigned long, so the mask keeps the low 32 bits on 64-bit builds.
  EXPECT_EQ(shown->pixels[0] & 0xFFFFFFFFu, 0xFF00C000u);
  XFree(shown);
}

namespace {

// Half red at alpha 128 (premultiplied), half fully transparent.
TBitmap32 HalfRed() {
  TBitmap32 b;
  b.SetSize(100, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) b.SetPixel(x, y, x < 50 ? 0x80800000u : 0);
  return b;
}

void ShowLayered(HWND hwnd, const TBitmap32& picture) {
  BLENDFUNCTION blend;
  // Only AlphaFormat is set; ULW_ALPHA makes the per-pixel alpha count.
  blend.AlphaFormat = AC_SRC_ALPHA;
  const TPoint origin{0, 0};
  UpdateLayeredWindow(hwnd, nullptr, nullptr, &picture, &origin, 0, &blend, ULW_ALPHA);
}

}  // namespace

TEST_F(X11BackendTest, LayeredWindowsAreBlendedByACompositor) {
  if (!StartCompositor()) GTEST_SKIP() << "xcompmgr is not installed (Debian package xcompmgr)";
  desktop_.reset();
  // The desktop is recreated so it starts with the compositor already present.
  desktop_ = std::make_unique<TX11Desktop>(Display());
  ASSERT_TRUE(desktop_->Compositing());
  const HWND hwnd = MakeWindow(WS_EX_LAYERED | WS_EX_TOOLWINDOW, WS_POPUP, Bounds(200, 200, 100, 60));
  ShowLayered(hwnd, HalfRed());
  Settle();
  // A pixel just outside the window gives the background to blend against.
  const TColor32 bg = desktop_->Screenshot(Bounds(190, 190, 1, 1)).Pixel(0, 0);
  // Compares the low 24 bits channel by channel, allowing ±2 for rounding.
  auto near = [](TColor32 a, TColor32 b) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(static_cast<int>(a >> s & 0xFF) - static_cast<int>(b >> s & 0xFF)) > 2) return false;
    return true;
  };
  // Premultiplied red at half over the background; the transparent half shows the background.
  auto over = [bg](int red, int shift) { return static_cast<uint8_t>(red + (bg >> shift & 0xFF) * 127 / 255); };
  const TColor32 blended = Color32(over(0x80, 16), over(0, 8), over(0, 0));
  TBitmap32 shot;
  // The compositor paints some time after the damage.
  desktop_->PumpUntil([&] {
    // A fresh shot on each pump; Assign copies it out so the last one is kept for the checks.
    TBitmap32 now = desktop_->Screenshot(Bounds(200, 200, 100, 60));
    shot.Assign(&now);
    return near(shot.Pixel(10, 30), blended);
  }, 3000);
  EXPECT_TRUE(near(shot.Pixel(10, 30), blended)) << std::hex << shot.Pixel(10, 30) << " over " << bg;
  // Column 80 lies in the fully transparent half.
  EXPECT_TRUE(near(shot.Pixel(80, 30), bg)) << std::hex << shot.Pixel(80, 30) << " over " << bg;
}

TEST_F(X11BackendTest, LayeredWindowsWithoutACompositorAreCutToTheirVisiblePixels) {
  if (desktop_->Compositing()) GTEST_SKIP() << "a compositing manager runs on this server";
  const HWND hwnd = MakeWindow(WS_EX_LAYERED | WS_EX_TOOLWINDOW, WS_POPUP, Bounds(200, 200, 100, 60));
  ShowLayered(hwnd, HalfRed());
  Settle();
  TPeer peer(Display());
  XWindowAttributes a{};
  XGetWindowAttributes(peer.dpy, desktop_->XWindowOf(hwnd), &a);
  // Without a compositor the window keeps the ordinary depth of 24.
  EXPECT_EQ(a.depth, 24);
  // Only the 50 columns with non-zero alpha remain in the bounding shape.
  EXPECT_EQ(Extent(peer.Shape(desktop_->XWindowOf(hwnd), ShapeBounding)), Rect(0, 0, 50, 60));
  // The visible half shows its colour unpremultiplied.
  EXPECT_EQ(desktop_->Screenshot(Bounds(210, 210, 1, 1)).Pixel(0, 0), 0xFFFF0000u);
}

namespace {

// Handles of windows that received a left press, in order.
std::vector<HWND> gPressed;

LRESULT PressLoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) gPressed.push_back(hwnd);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakePressLogger(uint32_t exStyle, const TRect& r) {
  WNDCLASS wc;
  wc.lpfnWndProc = &PressLoggingProc;
  wc.hbrBackground = 0x00FFFFFF;
  wc.lpszClassName = u"KvX11PressTest";
  RegisterClass(wc);
  return CreateWindowEx(exStyle, u"KvX11PressTest", u"", WS_POPUP | WS_VISIBLE, r.Left, r.Top, r.Width(),
                        r.Height(), nullptr, 0);
}

// Our windows in the server's stacking order, bottom first.
std::vector<Window> Stack(TPeer& peer) {
  Window root = 0, parent = 0;
  Window* kids = nullptr;
  unsigned count = 0;
  // XQueryTree lists the root's children bottom first, including windows of other clients.
  XQueryTree(peer.dpy, DefaultRootWindow(peer.dpy), &root, &parent, &kids, &count);
  std::vector<Window> out(kids, kids + count);
  if (kids != nullptr) XFree(kids);
  return out;
}

}  // namespace

// A click on a fully transparent pixel of a layered window goes to the window below it, on
// the server (input shape) and in the window system.
TEST_F(X11BackendTest, ClickOnATransparentPixelReachesTheWindowBelow) {
  // This window covers the layered one and reaches further right, so both clicks also fall on it.
  const HWND below = MakePressLogger(0, Bounds(200, 200, 200, 100));
  const HWND layered = MakePressLogger(WS_EX_LAYERED | WS_EX_TOOLWINDOW, Bounds(200, 200, 100, 60));
  ShowLayered(layered, HalfRed());
  Settle();
  TPeer peer(Display());
  // The input shape keeps only the 50 columns with non-zero alpha.
  EXPECT_EQ(Extent(peer.Shape(desktop_->XWindowOf(layered), ShapeInput)), Rect(0, 0, 50, 60));
  gPressed.clear();
  // (The opaque half first: the press activates and raises the window it reaches.)
  Click(210, 230);  // the half-transparent red half
  // x 280 is column 80 of the layered window, in its transparent half.
  Click(280, 230);  // the transparent half
  Settle();
  // The layered window gets the first press, and the window below gets the second.
  EXPECT_EQ(gPressed, (std::vector<HWND>{layered, below}));
}

// A shadow kept directly below its form stays there when something else (a window manager)
// restacks the form.
TEST_F(X11BackendTest, LayeredPopupsFollowTheirOwnerWhenItIsRestacked) {
  const HWND owner = MakeWindow(0, WS_OVERLAPPEDWINDOW, Bounds(100, 100, 300, 200));
  // A translucent shadow 20 pixels larger than the owner on each side, owned by the form.
  const HWND shadow = MakeWindow(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP,
                                 Bounds(80, 80, 340, 240), owner);
  TBitmap32 picture;
  picture.SetSize(340, 240);
  // Black at alpha 0x40.
  picture.Clear(0x40000000);
  ShowLayered(shadow, picture);
  // Inserting after owner puts the shadow directly behind it in z-order.
  SetWindowPos(shadow, owner, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const HWND other = MakeWindow(0, WS_OVERLAPPEDWINDOW, Bounds(150, 150, 200, 100));
  Settle();
  TPeer peer(Display());
  const Window ownerX = desktop_->XWindowOf(owner), shadowX = desktop_->XWindowOf(shadow);
  const Window otherX = desktop_->XWindowOf(other);
  ASSERT_NE(ownerX, 0u);
  ASSERT_NE(shadowX, 0u);
  // The frame of a managed window is what lies in the root's stack.
  auto frameOf = [&](Window w) {
    // Climbs parents to a direct child of the root, since a window manager may reparent a managed
    // window into a frame.
    for (;;) {
      Window root = 0, parent = 0;
      Window* kids = nullptr;
      unsigned count = 0;
      XQueryTree(peer.dpy, w, &root, &parent, &kids, &count);
      if (kids != nullptr) XFree(kids);
      // parent == 0 covers a failed query.
      if (parent == root || parent == 0) return w;
      w = parent;
    }
  };
  auto indexOf = [&](Window w) {
    const std::vector<Window> stack = Stack(peer);
    // Index in the root's children, bottom first; a frame that is not found gives stack.size().
    return std::find(stack.begin(), stack.end(), frameOf(w)) - stack.begin();
  };
  // The shadow sits exactly one place below the owner's frame.
  EXPECT_EQ(indexOf(shadowX) + 1, indexOf(ownerX));
  EXPECT_GT(indexOf(otherX), indexOf(ownerX));
  // Someone else raises the form above the other window.
  XRaiseWindow(peer.dpy, frameOf(ownerX));
  XSync(peer.dpy, False);
  Settle();
  EXPECT_GT(indexOf(ownerX), indexOf(otherX));
  // The desktop has moved the shadow so it stays directly below the owner.
  EXPECT_EQ(indexOf(shadowX) + 1, indexOf(ownerX));
}

// The move/size loop's outline (drag-full-windows off): four bands inside the rectangle that
// take no input, gone when the drag ends.
TEST_F(X11BackendTest, DragOutlineIsFourBandsThatTakeNoInput) {
  TPeer peer(Display());
  // Collects the rectangles of mapped override-redirect children of the root, and checks that each
  // one has an empty input shape.
  auto shownBands = [&] {
    std::vector<TRect> bands;
    for (Window w : Stack(peer)) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(peer.dpy, w, &a) == 0 || a.map_state != IsViewable || a.override_redirect == False)
        continue;
      bands.push_back(Bounds(a.x, a.y, a.width, a.height));
      EXPECT_TRUE(peer.Shape(w, ShapeInput).empty());
    }
    return bands;
  };
  // Override-redirect windows already shown are recorded so that only new ones are compared.
  const std::vector<TRect> before = shownBands();
  desktop_->DragOutlineChanged(Bounds(100, 80, 200, 150));
  desktop_->Sync();
  std::vector<TRect> bands = shownBands();
  for (const TRect& b : before) bands.erase(std::remove(bands.begin(), bands.end(), b), bands.end());
  // Sorted by top, then by left, to match the expected order.
  std::sort(bands.begin(), bands.end(), [](const TRect& a, const TRect& b) {
    return std::tie(a.Top, a.Left) < std::tie(b.Top, b.Left);
  });
  // For (100,80,200,150) with 3-pixel bands: the top band is at y 80, the sides start at y 83 with
  // height 150-6=144, the right side is at x 100+200-3=297, and the bottom band is at y
  // 80+150-3=227.
  EXPECT_EQ(bands, (std::vector<TRect>{Bounds(100, 80, 200, 3), Bounds(100, 83, 3, 144), Bounds(297, 83, 3, 144),
                                       Bounds(100, 227, 200, 3)}));
  // nullopt ends the outline, and the count must return to what it was before.
  desktop_->DragOutlineChanged(std::nullopt);
  desktop_->Sync();
  EXPECT_EQ(shownBands().size(), before.size());
}

}  // namespace kv::test
