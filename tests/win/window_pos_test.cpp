// SetWindowPos, ShowWindow and deferred positioning: the platform's message orders.
#include "WinFixture.h"

#include "platform/win/System.h"

namespace kv::test {
namespace {

using WindowPosTest = WinTest;

const std::vector<UINT> kPosMessages = {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE,
                                        WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE, WM_SHOWWINDOW,
                                        WM_GETMINMAXINFO};

TEST_F(WindowPosTest, MessageOrderByWhatChanges) {
  struct Case {
    const char* what;
    int32_t x, y, cx, cy;
    UINT flags;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"move", 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
       {"a: WM_WINDOWPOSCHANGING", "a: WM_WINDOWPOSCHANGED", "a: WM_MOVE"}},
      {"size", 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
       {"a: WM_WINDOWPOSCHANGING", "a: WM_NCCALCSIZE", "a: WM_WINDOWPOSCHANGED", "a: WM_SIZE"}},
      {"both", 5, 5, 150, 100, SWP_NOZORDER | SWP_NOACTIVATE,
       {"a: WM_WINDOWPOSCHANGING", "a: WM_NCCALCSIZE", "a: WM_WINDOWPOSCHANGED", "a: WM_MOVE",
        "a: WM_SIZE"}},
      {"frame", 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED,
       {"a: WM_WINDOWPOSCHANGING", "a: WM_NCCALCSIZE", "a: WM_WINDOWPOSCHANGED"}},
      {"nothing", 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
       {"a: WM_WINDOWPOSCHANGING", "a: WM_WINDOWPOSCHANGED"}},
      {"no changing", 7, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING,
       {"a: WM_WINDOWPOSCHANGED", "a: WM_MOVE"}},
  };
  for (const Case& c : cases) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    ClearLog();
    SetWindowPos(a, nullptr, c.x, c.y, c.cx, c.cy, c.flags);
    EXPECT_EQ(Log(kPosMessages), c.expected) << c.what;
    DestroyWindow(a);
  }
}

TEST_F(WindowPosTest, ChangingHandlerRewritesThePosition) {
  HWND a = Make("a", WS_POPUP, 0, 0, 100, 80);
  OnMessage(a, [](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_WINDOWPOSCHANGING) {
      auto* wp = LParamToPtr<WINDOWPOS>(l);
      wp->x = 500;  // a handler may move the window somewhere else
      wp->cx = 222;
    }
    return false;
  });
  SetWindowPos(a, nullptr, 10, 10, 120, 90, SWP_NOZORDER | SWP_NOACTIVATE);
  TRect r;
  GetWindowRect(a, r);
  EXPECT_EQ(r, Bounds(500, 10, 222, 90));
}

TEST_F(WindowPosTest, ChangedReportsWhatHappenedAndSizeTracksMinMax) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
  std::vector<UINT> flags;
  OnMessage(a, [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_WINDOWPOSCHANGED) flags.push_back(LParamToPtr<WINDOWPOS>(l)->flags);
    if (m == WM_GETMINMAXINFO) LParamToPtr<MINMAXINFO>(l)->ptMinTrackSize = {200, 150};
    return false;
  });
  SetWindowPos(a, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  TRect r;
  GetWindowRect(a, r);
  EXPECT_EQ(r, Bounds(0, 0, 200, 150));  // clamped by DefWindowProc's WM_WINDOWPOSCHANGING
  SetWindowPos(a, nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_NE(flags[1] & SWP_NOMOVE, 0u);
  EXPECT_NE(flags[1] & SWP_NOSIZE, 0u);
}

TEST_F(WindowPosTest, ShowHideAndTheirFlags) {
  HWND a = Make("a", WS_POPUP, 0, 0, 100, 80);
  std::vector<UINT> changing;
  OnMessage(a, [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_WINDOWPOSCHANGING) changing.push_back(LParamToPtr<WINDOWPOS>(l)->flags);
    return false;
  });
  ClearLog();
  EXPECT_FALSE(ShowWindow(a, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(a));
  EXPECT_EQ(Log({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
            (std::vector<std::string>{"a: WM_SHOWWINDOW", "a: WM_WINDOWPOSCHANGING",
                                      "a: WM_WINDOWPOSCHANGED"}));
  EXPECT_TRUE(ShowWindow(a, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(a));
  // Hiding uses SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW.
  ASSERT_EQ(changing.size(), 2u);
  EXPECT_EQ(changing[1], 151u);
  EXPECT_FALSE(ShowWindow(a, SW_HIDE));  // hiding a hidden window does nothing
  EXPECT_EQ(changing.size(), 2u);
}

TEST_F(WindowPosTest, MaximiseFillsTheWorkAreaAndRestoreReturns) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  ClearLog();
  ShowWindow(a, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(a));
  TRect r;
  GetWindowRect(a, r);
  // The sizing border hangs over the work area (1920 x 1040) on every side.
  EXPECT_EQ(r, Rect(-4, -4, 1924, 1044));
  std::vector<std::string> log = Log({WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_NCCALCSIZE,
                                      WM_WINDOWPOSCHANGED, WM_SIZE});
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log.front(), "a: WM_GETMINMAXINFO");
  ShowWindow(a, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(a));
  GetWindowRect(a, r);
  EXPECT_EQ(r, Bounds(100, 100, 400, 300));
}

TEST_F(WindowPosTest, MinimiseParksTheWindowAndReportsIt) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  std::vector<WPARAM> sizes;
  UINT minimiseFlags = 0;
  OnMessage(a, [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT&) {
    if (m == WM_SIZE) sizes.push_back(w);
    if (m == WM_WINDOWPOSCHANGING && minimiseFlags == 0) minimiseFlags = LParamToPtr<WINDOWPOS>(l)->flags;
    return false;
  });
  ShowWindow(a, SW_MAXIMIZE);
  minimiseFlags = 0;
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(a));
  // The pattern skinned frames recognise a minimise by.
  EXPECT_EQ(minimiseFlags & 368u, 368u);
  TRect r;
  GetWindowRect(a, r);
  EXPECT_EQ(r.TopLeft(), Point(-32000, -32000));
  // Restoring a window minimised from maximised brings it back maximised.
  ShowWindow(a, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(a));
  EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_MAXIMIZED}));
  TRect normal;
  GetNormalRect(a, normal);
  EXPECT_EQ(normal, Bounds(100, 100, 400, 300));
}

TEST_F(WindowPosTest, SysCommandsDriveTheWindowState) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  // The low four bits belong to the platform and are ignored.
  SendMessage(a, WM_SYSCOMMAND, SC_MAXIMIZE | 2, 0);
  EXPECT_TRUE(IsZoomed(a));
  SendMessage(a, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(a));
  SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(a));
  ClearLog();
  SendMessage(a, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(Log()[1], "a: WM_CLOSE");
}

TEST_F(WindowPosTest, MaximisedOnTheSecondMonitor) {
  TMonitorDesc left, right;
  left.bounds = Rect(0, 0, 1000, 800);
  left.workArea = Rect(0, 0, 1000, 760);
  left.primary = true;
  right.bounds = Rect(1000, 0, 2000, 600);
  right.workArea = Rect(1000, 0, 2000, 600);
  right.dpi = 144;
  SetMonitors({left, right});
  HWND a = Make("a", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 1200, 100, 300, 200);
  EXPECT_EQ(GetDpiForWindow(a), 144u);
  ShowWindow(a, SW_MAXIMIZE);
  TRect r;
  GetWindowRect(a, r);
  EXPECT_EQ(r, Rect(996, -4, 2004, 604));
}

TEST_F(WindowPosTest, DeferredPositionsApplyTogether) {
  HWND p = Make("p", WS_POPUP, 0, 0, 300, 300);
  HWND a = Make("a", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p);
  HWND b = Make("b", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p);
  ClearLog();
  HDWP d = BeginDeferWindowPos(2);
  d = DeferWindowPos(d, a, nullptr, 5, 5, 20, 20, SWP_NOZORDER);
  d = DeferWindowPos(d, b, nullptr, 50, 50, 30, 30, SWP_NOZORDER);
  EXPECT_TRUE(Log().empty());  // nothing moves before EndDeferWindowPos
  EXPECT_TRUE(EndDeferWindowPos(d));
  TRect r;
  GetWindowRect(b, r);
  EXPECT_EQ(r, Bounds(50, 50, 30, 30));
  EXPECT_FALSE(EndDeferWindowPos(d));  // the batch is gone
  // A bad window gives up the whole batch.
  HDWP bad = BeginDeferWindowPos(1);
  EXPECT_EQ(DeferWindowPos(bad, reinterpret_cast<HWND>(12345), nullptr, 0, 0, 1, 1, 0), nullptr);
}

}  // namespace
}  // namespace kv::test
