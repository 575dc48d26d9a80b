// The modal move/size loop driven by a user's drag on the caption or a border: steps queued
// with WhenIdle run while the loop waits, as the user's hand would.
#include "WinFixture.h"

namespace kv::test {
namespace {

class MoveSizeTest : public WinTest {
 protected:
  MoveSizeTest() {
    w_ = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    desktop_.Pump();
  }
  ~MoveSizeTest() override { handlers_.clear(); }  // they refer to the test's locals
  TRect WindowRect() const {
    TRect r;
    GetWindowRect(w_, r);
    return r;
  }
  // Presses at (x, y), then runs the steps inside the loop the press starts.
  void Drag(int32_t x, int32_t y, const std::vector<std::function<void()>>& steps) {
    desktop_.MoveMouse(x, y);
    for (const auto& s : steps) desktop_.WhenIdle(s);
    desktop_.Press();
    EXPECT_EQ(desktop_.PendingSteps(), 0u);
    EXPECT_FALSE(InMoveSizeLoop());
  }
  std::function<void()> MoveTo(int32_t x, int32_t y) {
    return [this, x, y] { desktop_.MoveMouse(x, y); };
  }
  std::function<void()> Release() {
    return [this] { desktop_.Release(); };
  }
  HWND w_ = nullptr;
};

TEST_F(MoveSizeTest, CaptionDragMovesTheWindowLive) {
  ClearLog();
  bool inLoop = false;
  TRect midway;
  Drag(150, 110, {MoveTo(200, 150), [&] {
                    inLoop = InMoveSizeLoop();
                    midway = WindowRect();
                    desktop_.MoveMouse(250, 130);
                  },
                  Release()});
  EXPECT_TRUE(inLoop);
  EXPECT_EQ(midway, Bounds(150, 140, 300, 200));  // full-window drag: moved at once
  EXPECT_EQ(WindowRect(), Bounds(200, 120, 300, 200));
  EXPECT_EQ(Log({WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}),
            (std::vector<std::string>{"w: WM_SYSCOMMAND", "w: WM_ENTERSIZEMOVE", "w: WM_MOVING",
                                      "w: WM_MOVING", "w: WM_EXITSIZEMOVE"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MoveSizeTest, MovingHandlerMayChangeTheRectangle) {
  OnMessage(w_, [](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_MOVING) {
      TRect* r = LParamToPtr<TRect>(l);
      OffsetRect(*r, 0, -r->Top);  // keep the window at the top of the screen
    }
    return false;
  });
  Drag(150, 110, {MoveTo(180, 300), Release()});
  EXPECT_EQ(WindowRect(), Bounds(130, 0, 300, 200));
}

TEST_F(MoveSizeTest, BorderDragResizesAndReportsTheEdge) {
  struct TCase {
    TPoint grab;
    TPoint to;
    WPARAM edge;
    TRect expected;
  };
  const TCase cases[] = {
      {{398, 298}, {448, 318}, WMSZ_BOTTOMRIGHT, Bounds(100, 100, 350, 220)},
      {{101, 200}, {81, 200}, WMSZ_LEFT, Bounds(80, 100, 320, 200)},
      {{250, 101}, {250, 131}, WMSZ_TOP, Bounds(100, 130, 300, 170)},
      {{398, 101}, {378, 91}, WMSZ_TOPRIGHT, Bounds(100, 90, 280, 210)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << c.edge);
    SetWindowPos(w_, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<WPARAM> edges;
    OnMessage(w_, [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
      if (m == WM_SIZING) edges.push_back(w);
      return false;
    });
    Drag(c.grab.X, c.grab.Y, {MoveTo(c.to.X, c.to.Y), Release()});
    EXPECT_EQ(WindowRect(), c.expected);
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(edges[0], c.edge);
  }
}

TEST_F(MoveSizeTest, SizeStaysWithinTheTrackSizesHoldingTheOppositeEdge) {
  OnMessage(w_, [](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_GETMINMAXINFO) {
      MINMAXINFO* mmi = LParamToPtr<MINMAXINFO>(l);
      mmi->ptMinTrackSize = {200, 150};
      mmi->ptMaxTrackSize = {400, 250};
    }
    return false;
  });
  Drag(101, 200, {MoveTo(300, 200), Release()});  // left edge far to the right
  EXPECT_EQ(WindowRect(), Bounds(200, 100, 200, 200));
  Drag(398, 298, {MoveTo(900, 900), Release()});  // bottom-right far out
  EXPECT_EQ(WindowRect(), Bounds(200, 100, 400, 250));
}

TEST_F(MoveSizeTest, EscapeRestoresTheStartRectangle) {
  Drag(398, 298, {MoveTo(500, 400), [this] { desktop_.PressKey(VK_ESCAPE); }});
  EXPECT_EQ(WindowRect(), Bounds(100, 100, 300, 200));
  EXPECT_EQ(GetCapture(), nullptr);
  desktop_.Release();
}

TEST_F(MoveSizeTest, LosingCaptureEndsTheLoopWhereItIs) {
  ClearLog();
  Drag(150, 110, {MoveTo(170, 120), [] { ReleaseCapture(); }});
  EXPECT_EQ(WindowRect(), Bounds(120, 110, 300, 200));
  EXPECT_EQ(Log({WM_EXITSIZEMOVE}).size(), 1u);
  desktop_.Release();
}

TEST_F(MoveSizeTest, TimersKeepFiringInsideTheLoop) {
  SetTimer(w_, 7, 50);
  int ticks = 0;
  OnMessage(w_, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_TIMER) ++ticks;
    return false;
  });
  Drag(150, 110, {[this] { desktop_.Advance(60); }, [this] { desktop_.Advance(60); }, Release()});
  EXPECT_EQ(ticks, 2);
}

TEST_F(MoveSizeTest, WithoutFullWindowDragTheWindowMovesAtTheEnd) {
  SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, 0, nullptr, 0);
  TRect midway;
  Drag(150, 110, {MoveTo(200, 150), [&] { midway = WindowRect(); }, Release()});
  EXPECT_EQ(midway, Bounds(100, 100, 300, 200));
  EXPECT_EQ(WindowRect(), Bounds(150, 140, 300, 200));
}

TEST_F(MoveSizeTest, ChildWindowsMoveInTheirParentsCoordinates) {
  HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10, 100, 80, w_);
  TRect before;
  GetWindowRect(c, before);
  desktop_.MoveMouse(before.Left + 20, before.Top + 5);
  desktop_.WhenIdle(MoveTo(before.Left + 50, before.Top + 25));
  desktop_.WhenIdle(Release());
  const TPoint grab{before.Left + 20, before.Top + 5};
  SendMessage(c, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, PointToLParam(grab));
  TRect after;
  GetWindowRect(c, after);
  OffsetRect(before, 30, 20);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace kv::test
