// Window creation and destruction, the tree, long values, properties and text.
#include "WinFixture.h"

namespace kv::test {
namespace {

using WindowTest = WinTest;

TEST_F(WindowTest, CreationSendsThePlatformsOrder) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
  ASSERT_NE(a, nullptr);
  // A hidden overlapped window hears of its size only when it is first shown.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a: WM_GETMINMAXINFO", "a: WM_NCCREATE",
                                             "a: WM_NCCALCSIZE", "a: WM_CREATE"}));
  // The default frame: 4-pixel sizing border and a 23-pixel caption.
  TRect client;
  GetClientRect(a, client);
  // The window is 300 x 200, so the client is 300-8 = 292 wide and 200-8-23 = 169 high.
  EXPECT_EQ(client, Rect(0, 0, 292, 169));
  TPoint p{0, 0};
  ClientToScreen(a, p);
  // The client origin is 10+4 = 14 across and 20+4+23 = 47 down.
  EXPECT_EQ(p, Point(14, 47));
}

TEST_F(WindowTest, HiddenOverlappedWindowGetsItsFirstSizeWhenFirstShown) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
  const std::vector<UINT> only{WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE};
  ClearLog();
  ShowWindow(a, SW_SHOW);
  // On the first show the size and position are sent after WM_WINDOWPOSCHANGED, size first.
  EXPECT_EQ(Log(only), (std::vector<std::string>{"a: WM_SHOWWINDOW", "a: WM_WINDOWPOSCHANGED",
                                                 "a: WM_SIZE", "a: WM_MOVE"}));
  ClearLog();
  ShowWindow(a, SW_HIDE);
  ShowWindow(a, SW_SHOW);
  EXPECT_EQ(Log({WM_SIZE, WM_MOVE}), std::vector<std::string>{});  // only the first time
}

TEST_F(WindowTest, PopupChildAndVisibleWindowsGetTheirSizeAtCreation) {
  struct TCase {
    uint32_t style;
    bool child;
  };
  // A hidden popup, a visible overlapped window and a hidden child each get WM_SIZE and WM_MOVE
  // right after WM_CREATE, unlike the hidden overlapped window above.
  const TCase cases[] = {{WS_POPUP, false},
                         {WS_OVERLAPPEDWINDOW | WS_VISIBLE, false},
                         {WS_CHILD, true}};
  HWND parent = Make("p", WS_POPUP, 0, 0, 400, 400);
  for (const TCase& c : cases) {
    ClearLog();
    HWND w = Make("w", c.style, 10, 10, 100, 80, c.child ? parent : nullptr);
    const std::vector<std::string> log = Log({WM_CREATE, WM_SIZE, WM_MOVE});
    // The style is printed on failure to tell the cases apart.
    ASSERT_GE(log.size(), 3u) << c.style;
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (std::vector<std::string>{"w: WM_CREATE", "w: WM_SIZE", "w: WM_MOVE"}))
        << c.style;
    DestroyWindow(w);
  }
}

TEST_F(WindowTest, ChildCreationNotifiesTheParent) {
  HWND a = Make("a", WS_POPUP, 0, 0, 200, 200);
  ClearLog();
  HWND b = Make("b", WS_CHILD, 5, 6, 50, 40, a);
  ASSERT_NE(b, nullptr);
  // Unlike the overlapped window, a child gets no WM_GETMINMAXINFO; the parent is told last, after
  // the child's own creation messages.
  EXPECT_EQ(Log(), (std::vector<std::string>{"b: WM_NCCREATE", "b: WM_NCCALCSIZE",
                                             "b: WM_CREATE", "b: WM_SIZE", "b: WM_MOVE",
                                             "a: WM_PARENTNOTIFY"}));
  EXPECT_EQ(GetParent(b), a);
  EXPECT_TRUE(IsChild(a, b));
  EXPECT_EQ(GetWindow(a, GW_CHILD), b);
}

UINT gRefuse = 0;
// Whichever message gRefuse names is refused: -1 for WM_CREATE, 0 for WM_NCCREATE, each enough to
// stop creation; everything else goes to the default procedure.
LRESULT RefusingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == gRefuse) return m == WM_CREATE ? -1 : 0;
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowTest, RefusingCreationFailsCleanly) {
  WNDCLASS wc;
  wc.lpfnWndProc = &RefusingProc;
  wc.lpszClassName = u"KvRefuser";
  ASSERT_NE(RegisterClass(wc), 0);
  // A second registration of the same class name fails with 0.
  EXPECT_EQ(RegisterClass(wc), 0);  // a name registers once
  for (UINT refuse : {WM_NCCREATE, WM_CREATE}) {
    gRefuse = refuse;
    HWND created = CreateWindowEx(0, u"KvRefuser", u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    EXPECT_EQ(created, nullptr) << MessageName(refuse);
    // A refused creation leaves no window behind at the top level.
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
  }
  UnregisterClass(u"KvRefuser");
  // Creation with an unregistered class name gives null.
  EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, 0), nullptr);
}

TEST_F(WindowTest, DestroyOrderAndStaleHandles) {
  HWND a = Make("a", WS_POPUP, 0, 0, 200, 200);
  HWND b = Make("b", WS_CHILD, 0, 0, 50, 50, a);
  HWND c = Make("c", WS_CHILD, 0, 0, 20, 20, b);
  HWND owned = Make("o", WS_POPUP, 0, 0, 20, 20, a);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), a);
  ClearLog();
  EXPECT_TRUE(DestroyWindow(a));
  // The owned window is destroyed first. After that, WM_DESTROY goes down the child tree from a,
  // and WM_NCDESTROY comes back up, so each parent outlives its children.
  EXPECT_EQ(Log({WM_DESTROY, WM_NCDESTROY}),
            (std::vector<std::string>{"o: WM_DESTROY", "o: WM_NCDESTROY", "a: WM_DESTROY",
                                      "b: WM_DESTROY", "c: WM_DESTROY", "c: WM_NCDESTROY",
                                      "b: WM_NCDESTROY", "a: WM_NCDESTROY"}));
  for (HWND h : {a, b, c, owned}) {
    EXPECT_FALSE(IsWindow(h));
    // A stale handle takes no messages: sending gives 0, and posting and destroying report
    // failure.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(h));
  }
  // A new window never gets an old handle back.
  HWND d = Make("d", WS_POPUP, 0, 0, 10, 10);
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
}

TEST_F(WindowTest, DestroyingItselfInsideAMessageIsSafe) {
  HWND a = Make("a", WS_POPUP, 0, 0, 100, 100);
  OnMessage(a, [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_USER) {
      DestroyWindow(h);
      // The handle is already invalid while this handler still runs.
      EXPECT_FALSE(IsWindow(h));
      return true;
    }
    return false;
  });
  SendMessage(a, WM_USER, 0, 0);
  EXPECT_FALSE(IsWindow(a));
}

TEST_F(WindowTest, LongValuesStylesAndProperties) {
  HWND a = Make("a", WS_POPUP, 0, 0, 100, 100);
  ClearLog();
  // The return is the old style, and changing GWL_STYLE is bracketed by WM_STYLECHANGING and
  // WM_STYLECHANGED.
  const LONG_PTR old = SetWindowLongPtr(a, GWL_STYLE, static_cast<int32_t>(WS_POPUP | WS_BORDER));
  EXPECT_EQ(static_cast<uint32_t>(old), WS_POPUP);
  EXPECT_EQ(Log(), (std::vector<std::string>{"a: WM_STYLECHANGING", "a: WM_STYLECHANGED"}));
  EXPECT_EQ(static_cast<uint32_t>(GetWindowLongPtr(a, GWL_STYLE)), WS_POPUP | WS_BORDER);
  SetWindowLongPtr(a, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindowLongPtr(a, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_TOOLWINDOW));
  SetWindowLongPtr(a, GWL_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(a, GWL_USERDATA), 1234);

  EXPECT_TRUE(SetProp(a, u"Alpha", 7));
  EXPECT_EQ(GetProp(a, u"ALPHA"), 7);  // names are case-insensitive
  EXPECT_EQ(RemoveProp(a, u"alpha"), 7);
  // Once the property is removed, reading it gives 0.
  EXPECT_EQ(GetProp(a, u"Alpha"), 0);

  EXPECT_TRUE(SetWindowText(a, u"Hello"));
  EXPECT_EQ(GetWindowText(a), u"Hello");
  EXPECT_EQ(GetWindowTextLength(a), 5);
  // The class every fixture window is made with.
  EXPECT_EQ(GetClassName(a), u"KvLogWindow");
}

LRESULT CALLBACK_Upper(HWND h, UINT m, WPARAM w, LPARAM l);
WNDPROC gOldProc = nullptr;
// Answers WM_USER itself with 42 and hands every other message to the procedure that was replaced.
LRESULT CALLBACK_Upper(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) return 42;
  return CallWindowProc(gOldProc, h, m, w, l);
}

TEST_F(WindowTest, ReplacingTheWindowProcedureChains) {
  HWND a = Make("a", WS_POPUP, 0, 0, 100, 100);
  // Setting GWL_WNDPROC returns the old procedure, which is kept so the new one can chain to it.
  gOldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CALLBACK_Upper)));
  ASSERT_NE(gOldProc, nullptr);
  ClearLog();
  EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 42);
  SendMessage(a, WM_USER + 1, 0, 0);
  // Only the message the new procedure passed on reached the original one.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a: 0x0401"}));
  SetWindowLongPtr(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(gOldProc));
  // With the original back in place, WM_USER gets its default result of 0.
  EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, ZOrderKeepsTopmostBandAndOwnedAboveOwner) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND t = Make("t", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, WS_EX_TOPMOST);
  HWND b = Make("b", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND owned = Make("o", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, a);
  // A new ordinary window never goes above a topmost one.
  EXPECT_EQ(GetTopWindow(nullptr), t);
  // Raising the owner brings its owned window along, directly above it.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The order from the top is now t, then owned, then a, then b: the topmost band stays above the
  // raised owner.
  EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), owned);
  // Insert-after places a window directly below another.
  SetWindowPos(b, t, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), b);
  // HWND_TOPMOST sets WS_EX_TOPMOST on b and puts it above t.
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  EXPECT_NE(GetWindowLongPtr(b, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // HWND_NOTOPMOST clears the band and puts b at the top of the ordinary windows, directly below
  // t.
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), t);
  EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), b);
}

TEST_F(WindowTest, CoordinatesMapBetweenWindows) {
  HWND a = Make("a", WS_POPUP | WS_BORDER, 100, 50, 300, 200);
  HWND b = Make("b", WS_CHILD, 10, 20, 50, 50, a);
  TRect r;
  GetWindowRect(b, r);
  // a's client starts at 101,51 past its 1-pixel border, so b at 10,20 covers 111..161 by 71..121.
  EXPECT_EQ(r, Rect(111, 71, 161, 121));
  TPoint p{1, 2};
  MapWindowPoints(b, a, &p, 1);
  // b has no border, so its client origin sits 10,20 inside a's client: 1,2 becomes 11,22.
  EXPECT_EQ(p, Point(11, 22));
  TRect m = Rect(0, 0, 5, 5);
  MapWindowRect(b, nullptr, m);
  // A null target maps to screen coordinates.
  EXPECT_EQ(m, Rect(111, 71, 116, 76));
}

}  // namespace
}  // namespace kv::test
