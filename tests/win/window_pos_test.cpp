// SetWindowPos, ShowWindow and deferred positioning: the platform's message orders.
#include "WinFixture.h"

#include "platform/win/System.h"

namespace kv::test {
namespace {

using WindowPosTest = WinTest;

// The messages a positioning call can send; Log keeps only these, so other traffic does not
// disturb the expected lists.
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
  // A pure move skips WM_NCCALCSIZE and WM_SIZE. A size change adds both. SWP_FRAMECHANGED alone
  // adds only WM_NCCALCSIZE. A call that changes nothing still sends the CHANGING/CHANGED pair.
  // SWP_NOSENDCHANGING drops WM_WINDOWPOSCHANGING but not the rest. WM_SHOWWINDOW and
  // WM_GETMINMAXINFO are in the filter and must not appear in any case.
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
    // A fresh window per case keeps every case starting at 0,0 100 x 80, so the moves and sizes
    // asked for are real changes.
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    // Drops the creation messages so only the SetWindowPos traffic is compared.
    ClearLog();
    SetWindowPos(a, nullptr, c.x, c.y, c.cx, c.cy, c.flags);
    EXPECT_EQ(Log(kPosMessages), c.expected) << c.what;
    DestroyWindow(a);
  }
}

TEST_F(WindowPosTest, ChangingHandlerRewritesThePosition) {
  HWND a = Make("a", WS_POPUP, 0, 0, 100, 80);
  // The handler edits the WINDOWPOS in place; the position applied is whatever it holds after
  // WM_WINDOWPOSCHANGING returns.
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
  // x and width come from the handler (500, 222); y and height are the caller's (10, 90).
  EXPECT_EQ(r, Bounds(500, 10, 222, 90));
}

TEST_F(WindowPosTest, ChangedReportsWhatHappenedAndSizeTracksMinMax) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
  std::vector<UINT> flags;
  OnMessage(a, [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_WINDOWPOSCHANGED) flags.push_back(LParamToPtr<WINDOWPOS>(l)->flags);
    // A 200 x 150 minimum tracking size, which the requested 50 x 50 is raised to.
    if (m == WM_GETMINMAXINFO) LParamToPtr<MINMAXINFO>(l)->ptMinTrackSize = {200, 150};
    return false;
  });
  SetWindowPos(a, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  TRect r;
  GetWindowRect(a, r);
  EXPECT_EQ(r, Bounds(0, 0, 200, 150));  // clamped by DefWindowProc's WM_WINDOWPOSCHANGING
  // This asks for exactly the current 200 x 150 at 0,0, so the second WM_WINDOWPOSCHANGED reports
  // no move and no size although the caller passed neither flag.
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
  // ShowWindow returns the earlier visibility, which here is hidden, hence false.
  EXPECT_FALSE(ShowWindow(a, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(a));
  EXPECT_EQ(Log({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
            (std::vector<std::string>{"a: WM_SHOWWINDOW", "a: WM_WINDOWPOSCHANGING",
                                      "a: WM_WINDOWPOSCHANGED"}));
  // This returns true because the window was visible before.
  EXPECT_TRUE(ShowWindow(a, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(a));
  // Hiding uses SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW.
  ASSERT_EQ(changing.size(), 2u);
  // changing[0] belongs to the show at 345; the hide sent the second one.
  EXPECT_EQ(changing[1], 151u);
  EXPECT_FALSE(ShowWindow(a, SW_HIDE));  // hiding a hidden window does nothing
  // No WM_WINDOWPOSCHANGING was sent for the second hide.
  EXPECT_EQ(changing.size(), 2u);
}

// A frame change that moves or shrinks the client area reports it with WM_MOVE / WM_SIZE,
// so a window whose frame is taken over lays its contents out again.
TEST_F(WindowPosTest, FrameChangeThatChangesTheClientSendsMoveAndSize) {
  struct TCase {
    const char* what;
    // A side of -1 marks the default frame, and the handler then leaves WM_NCCALCSIZE alone.
    TRect inset;          // what WM_NCCALCSIZE takes off each side (-1: the default frame)
    uint32_t removeStyle;  // style removed before the frame change
    TPoint clientPos;
    TSize clientSize;
  };
  // The window covers 100..500 x 100..400. The own frame takes 2, 27, 2, 2, giving client 102,127
  // and 396 x 271. Without a caption the default frame leaves its 4-pixel border on each side,
  // giving 104,104 and 400-8 by 300-8 = 392 x 292.
  const TCase cases[] = {
      {"own frame", Rect(2, 27, 2, 2), 0, Point(102, 127), TSize{396, 271}},
      {"caption removed", Rect(-1, -1, -1, -1), WS_CAPTION, Point(104, 104), TSize{392, 292}},
  };
  for (const TCase& c : cases) {
    HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    bool ownFrame = false;
    std::vector<LPARAM> moves, sizes;
    std::vector<UINT> changed;
    OnMessage(a, [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT& result) {
      // Only the form with valid-rects (wParam nonzero) is rewritten, and only once ownFrame is
      // set, so messages sent before, such as any during the style change, get the default frame.
      if (m == WM_NCCALCSIZE && w != 0 && ownFrame) {
        TRect& r = LParamToPtr<NCCALCSIZE_PARAMS>(l)->rgrc[0];
        r = Rect(r.Left + c.inset.Left, r.Top + c.inset.Top, r.Right - c.inset.Right, r.Bottom - c.inset.Bottom);
        // Returning true with result 0 means the handler alone decided the client rectangle.
        result = 0;
        return true;
      }
      if (m == WM_MOVE) moves.push_back(l);
      if (m == WM_SIZE) sizes.push_back(l);
      if (m == WM_WINDOWPOSCHANGED) changed.push_back(LParamToPtr<WINDOWPOS>(l)->flags);
      return false;
    });
    if (c.removeStyle != 0) SetWindowLongPtr(a, GWL_STYLE, GetWindowLongPtr(a, GWL_STYLE) & ~c.removeStyle);
    ownFrame = c.inset.Left >= 0;
    SetWindowPos(a, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ASSERT_EQ(changed.size(), 1u) << c.what;
    // The caller's SWP_NOMOVE | SWP_NOSIZE stay in the reported flags, while the client flags are
    // cleared because the client did move and resize.
    EXPECT_EQ(changed[0] & (SWP_NOMOVE | SWP_NOSIZE), SWP_NOMOVE | SWP_NOSIZE) << c.what;  // the caller's
    EXPECT_EQ(changed[0] & (SWP_NOCLIENTMOVE | SWP_NOCLIENTSIZE), 0u) << c.what;
    EXPECT_EQ(moves, std::vector<LPARAM>{MAKELPARAM(c.clientPos.X, c.clientPos.Y)}) << c.what;
    EXPECT_EQ(sizes, std::vector<LPARAM>{MAKELPARAM(c.clientSize.cx, c.clientSize.cy)}) << c.what;
    // The same frame again changes nothing, so nothing is reported.
    moves.clear();
    sizes.clear();
    // The frame is now the same, so the client is unchanged and both client flags come back set.
    SetWindowPos(a, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    EXPECT_TRUE(moves.empty() && sizes.empty()) << c.what;
    EXPECT_EQ(changed.back() & (SWP_NOCLIENTMOVE | SWP_NOCLIENTSIZE), SWP_NOCLIENTMOVE | SWP_NOCLIENTSIZE);
    // Drops this iteration's handler, whose captures refer to locals that end with the loop body,
    // so it does not survive into the next case.
    handlers_.clear();
    DestroyWindow(a);
  }
}

// The flag patterns skinned frames tell a minimise ("Hide1", 368) and a hide ("Hide2", 151)
// by, whichever way the window gets there.
TEST_F(WindowPosTest, MinimiseAndHideFlagPatterns) {
  struct TCase {
    const char* what;
    std::function<void(HWND)> act;
    UINT pattern;
  };
  const TCase cases[] = {
      {"SW_MINIMIZE", [](HWND h) { ShowWindow(h, SW_MINIMIZE); }, 368},
      {"SC_MINIMIZE", [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0); }, 368},
      {"SW_SHOWMINIMIZED", [](HWND h) { ShowWindow(h, SW_SHOWMINIMIZED); }, 368},
      {"SW_HIDE", [](HWND h) { ShowWindow(h, SW_HIDE); }, 151},
  };
  // Each case starts from a new visible overlapped window; only the first WM_WINDOWPOSCHANGING is
  // checked, and only for having every bit of its pattern set.
  for (const TCase& c : cases) {
    HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    std::vector<UINT> changing;
    OnMessage(a, [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
      if (m == WM_WINDOWPOSCHANGING) changing.push_back(LParamToPtr<WINDOWPOS>(l)->flags);
      return false;
    });
    c.act(a);
    ASSERT_FALSE(changing.empty()) << c.what;
    EXPECT_EQ(changing.front() & c.pattern, c.pattern) << c.what;
    // A restore is neither pattern.
    changing.clear();
    // Every WM_WINDOWPOSCHANGING of the restore is checked, and none may hold either full pattern.
    ShowWindow(a, SW_RESTORE);
    for (UINT f : changing) {
      EXPECT_NE(f & 368u, 368u) << c.what;
      EXPECT_NE(f & 151u, 151u) << c.what;
    }
    handlers_.clear();
    DestroyWindow(a);
  }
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
  // The maximise sends all five of these; only the first one is pinned, to show the window is
  // asked for its limits first.
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log.front(), "a: WM_GETMINMAXINFO");
  ShowWindow(a, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(a));
  GetWindowRect(a, r);
  // Restore puts back the bounds the window had before it was maximised.
  EXPECT_EQ(r, Bounds(100, 100, 400, 300));
}

TEST_F(WindowPosTest, MinimiseParksTheWindowAndReportsIt) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
  std::vector<WPARAM> sizes;
  UINT minimiseFlags = 0;
  OnMessage(a, [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT&) {
    if (m == WM_SIZE) sizes.push_back(w);
    // Only the first WM_WINDOWPOSCHANGING after each reset of minimiseFlags to 0 is kept.
    if (m == WM_WINDOWPOSCHANGING && minimiseFlags == 0) minimiseFlags = LParamToPtr<WINDOWPOS>(l)->flags;
    return false;
  });
  ShowWindow(a, SW_MAXIMIZE);
  // Resetting after the maximise makes the next WM_WINDOWPOSCHANGING captured the one from the
  // minimise.
  minimiseFlags = 0;
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(a));
  // The pattern skinned frames recognise a minimise by.
  EXPECT_EQ(minimiseFlags & 368u, 368u);
  TRect r;
  GetWindowRect(a, r);
  // A minimised window is parked at -32000,-32000.
  EXPECT_EQ(r.TopLeft(), Point(-32000, -32000));
  // Restoring a window minimised from maximised brings it back maximised.
  ShowWindow(a, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(a));
  // Maximise, minimise, and then the restore back to maximised, each with its own WM_SIZE kind.
  EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_MAXIMIZED}));
  TRect normal;
  GetNormalRect(a, normal);
  // The normal rectangle still holds the bounds from before the maximise.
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
  // Entry 0 is the WM_SYSCOMMAND itself; the close it asks for follows, and the window is then
  // destroyed.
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
  // The window lies inside the right monitor (1000..2000), so it takes that monitor's 144 DPI and
  // is maximised there.
  HWND a = Make("a", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 1200, 100, 300, 200);
  EXPECT_EQ(GetDpiForWindow(a), 144u);
  ShowWindow(a, SW_MAXIMIZE);
  TRect r;
  GetWindowRect(a, r);
  // The right work area 1000..2000 x 0..600 grown by the same 4-pixel border on each side as on
  // the primary monitor.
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
  // DeferWindowPos only records the requests.
  EXPECT_TRUE(Log().empty());  // nothing moves before EndDeferWindowPos
  EXPECT_TRUE(EndDeferWindowPos(d));
  TRect r;
  GetWindowRect(b, r);
  EXPECT_EQ(r, Bounds(50, 50, 30, 30));
  EXPECT_FALSE(EndDeferWindowPos(d));  // the batch is gone
  // A bad window gives up the whole batch.
  HDWP bad = BeginDeferWindowPos(1);
  // The handle names no window, so the batch is given up and the caller gets null instead of a
  // handle.
  EXPECT_EQ(DeferWindowPos(bad, reinterpret_cast<HWND>(12345), nullptr, 0, 0, 1, 1, 0), nullptr);
}

}  // namespace
}  // namespace kv::test
