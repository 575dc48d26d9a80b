// The modal move/size loop driven by a user's drag on the caption or a border: steps queued
// with WhenIdle run while the loop waits, as the user's hand would.
#include "WinFixture.h"

namespace kv::test {
namespace {

class MoveSizeTest : public WinTest {
 protected:
  // w_ occupies screen x 100..400 and y 100..300. Its caption is near the top and its borders at
  // the edges, which is where the drag tests press. Pump lets the window finish showing before any
  // test starts.
  MoveSizeTest() {
    w_ = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    desktop_.Pump();
  }
  // Runs before the base fixture's destructor, so no handler with dangling captures can be called
  // while the windows are torn down.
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
    // Zero pending steps shows the loop stayed alive long enough to run every step. A loop that
    // ended early would leave some behind.
    EXPECT_EQ(desktop_.PendingSteps(), 0u);
    EXPECT_FALSE(InMoveSizeLoop());
  }
  std::function<void()> MoveTo(int32_t x, int32_t y) {
    // Captures the coordinates by value, so the step stays valid after MoveTo returns.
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
  // The press is 50 px right of the left edge and 10 px below the top, on the caption. The first
  // move adds (50, 40), putting the window at (150, 140). The second step reads that position,
  // then moves the pointer to a total offset of (100, 20).
  Drag(150, 110, {MoveTo(200, 150), [&] {
                    inLoop = InMoveSizeLoop();
                    midway = WindowRect();
                    desktop_.MoveMouse(250, 130);
                  },
                  Release()});
  EXPECT_TRUE(inLoop);
  EXPECT_EQ(midway, Bounds(150, 140, 300, 200));  // full-window drag: moved at once
  EXPECT_EQ(WindowRect(), Bounds(200, 120, 300, 200));
  // One WM_MOVING is logged per pointer move, two here, between the enter and exit notifications.
  EXPECT_EQ(Log({WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}),
            (std::vector<std::string>{"w: WM_SYSCOMMAND", "w: WM_ENTERSIZEMOVE", "w: WM_MOVING",
                                      "w: WM_MOVING", "w: WM_EXITSIZEMOVE"}));
  // The loop gives the mouse capture back when it ends.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MoveSizeTest, MovingHandlerMayChangeTheRectangle) {
  OnMessage(w_, [](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_MOVING) {
      TRect* r = LParamToPtr<TRect>(l);
      // The rectangle the handler changes is the one the loop applies. A drag that would put the
      // top at 290 ends with the top at 0.
      OffsetRect(*r, 0, -r->Top);  // keep the window at the top of the screen
    }
    return false;
  });
  // The offset is (30, 190), so the left edge goes to 130 while the handler pins the top to 0.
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
  // Each grab point lies within 2 px of the named edge or corner. Bottom-right: grabbed at (398,
  // 298) and moved by (50, 20), the size grows from 300x200 to 350x220. Top-right: moved by (-20,
  // -10), the right edge comes in to give width 280, and the top rises to 90, making the height
  // 210.
  const TCase cases[] = {
      {{398, 298}, {448, 318}, WMSZ_BOTTOMRIGHT, Bounds(100, 100, 350, 220)},
      {{101, 200}, {81, 200}, WMSZ_LEFT, Bounds(80, 100, 320, 200)},
      {{250, 101}, {250, 131}, WMSZ_TOP, Bounds(100, 130, 300, 170)},
      {{398, 101}, {378, 91}, WMSZ_TOPRIGHT, Bounds(100, 90, 280, 210)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << c.edge);
    // Restores the start rectangle, since the previous case's drag changed it.
    SetWindowPos(w_, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<WPARAM> edges;
    OnMessage(w_, [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
      if (m == WM_SIZING) edges.push_back(w);
      return false;
    });
    Drag(c.grab.X, c.grab.Y, {MoveTo(c.to.X, c.to.Y), Release()});
    EXPECT_EQ(WindowRect(), c.expected);
    ASSERT_FALSE(edges.empty());
    // The first WM_SIZING's wParam names the edge that was grabbed.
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
  // Dragging the left edge from 101 to 300 would leave 101 px of width. The minimum 200 applies
  // with the right edge held at 400, so the left edge stops at 200.
  Drag(101, 200, {MoveTo(300, 200), Release()});  // left edge far to the right
  EXPECT_EQ(WindowRect(), Bounds(200, 100, 200, 200));
  // Width and height stop at the maximum 400x250, with the top-left corner at (200, 100) held.
  Drag(398, 298, {MoveTo(900, 900), Release()});  // bottom-right far out
  EXPECT_EQ(WindowRect(), Bounds(200, 100, 400, 250));
}

TEST_F(MoveSizeTest, EscapeRestoresTheStartRectangle) {
  // Escape ends the loop from inside a step, before any release.
  Drag(398, 298, {MoveTo(500, 400), [this] { desktop_.PressKey(VK_ESCAPE); }});
  EXPECT_EQ(WindowRect(), Bounds(100, 100, 300, 200));
  EXPECT_EQ(GetCapture(), nullptr);
  // Balances the Press, since the drag was cancelled with the button still down.
  desktop_.Release();
}

TEST_F(MoveSizeTest, LosingCaptureEndsTheLoopWhereItIs) {
  ClearLog();
  // The step takes the capture away after one move of (20, 10), so the window stays at the
  // position that move gave it.
  Drag(150, 110, {MoveTo(170, 120), [] { ReleaseCapture(); }});
  EXPECT_EQ(WindowRect(), Bounds(120, 110, 300, 200));
  // Ending by lost capture still sends exactly one WM_EXITSIZEMOVE.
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
  // Each step advances the clock by 60 ms. A 50 ms timer is due once in each step, giving two
  // WM_TIMER messages delivered by the move/size loop itself.
  Drag(150, 110, {[this] { desktop_.Advance(60); }, [this] { desktop_.Advance(60); }, Release()});
  EXPECT_EQ(ticks, 2);
}

TEST_F(MoveSizeTest, WithoutFullWindowDragTheWindowMovesAtTheEnd) {
  // Turns full-window dragging off for this test.
  SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, 0, nullptr, 0);
  TRect midway;
  Drag(150, 110, {MoveTo(200, 150), [&] { midway = WindowRect(); }, Release()});
  // Mid-drag the window is still at its start rectangle.
  EXPECT_EQ(midway, Bounds(100, 100, 300, 200));
  // The whole offset of (50, 40) is applied when the button is released.
  EXPECT_EQ(WindowRect(), Bounds(150, 140, 300, 200));
}

// Without full-window dragging an outline shows where the window will go; the window takes
// that rectangle in one change when the drag ends, or stays put when it is cancelled.
TEST_F(MoveSizeTest, WithoutFullWindowDragAnOutlineShowsTheNewRectangle) {
  SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, 0, nullptr, 0);
  // The screenshot starts at the screen origin, so its pixel coordinates are screen coordinates
  // and can be compared directly against the target rectangle.
  const TRect screen = Bounds(0, 0, 600, 500);
  const TBitmap32 before = desktop_.Screenshot(screen);
  std::optional<TRect> outline;
  std::optional<TBitmap32> during;
  ClearLog();
  Drag(398, 298, {MoveTo(448, 318), [&] {
                    outline = DragOutline();
                    during.emplace(desktop_.Screenshot(screen));
                  },
                  Release()});
  const TRect target = Bounds(100, 100, 350, 220);
  ASSERT_EQ(outline, std::optional<TRect>(target));
  ASSERT_TRUE(during.has_value());
  TRect inner = target;
  // Shrinking the target by the outline width on every side leaves only the band where the outline
  // is drawn.
  InflateRect(inner, -kDragOutlineWidth, -kDragOutlineWidth);
  int inverted = 0;
  for (int32_t y = 0; y < screen.Height(); ++y)
    for (int32_t x = 0; x < screen.Width(); ++x) {
      const bool band = PtInRect(target, Point(x, y)) && !PtInRect(inner, Point(x, y));
      // Inside the band, pixels with an even x + y are expected with the colour bits inverted and
      // the top byte untouched. All other pixels must match the screenshot taken before the drag.
      const TColor32 want = band && (x + y) % 2 == 0 ? before.Pixel(x, y) ^ 0x00FFFFFFu : before.Pixel(x, y);
      if (during->Pixel(x, y) != want) {
        ADD_FAILURE() << "pixel " << x << "," << y;
        // Stops at the first wrong pixel, so one fault gives one failure rather than one per
        // pixel.
        return;
      }
      // Counting guards against an empty band passing the pixel loop.
      inverted += band && (x + y) % 2 == 0;
    }
  EXPECT_GT(inverted, 0);
  EXPECT_EQ(DragOutline(), std::nullopt);
  EXPECT_EQ(WindowRect(), target);
  // The window changed position exactly once, as a single change at the end of the drag.
  EXPECT_EQ(Log({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
            (std::vector<std::string>{"w: WM_WINDOWPOSCHANGING", "w: WM_WINDOWPOSCHANGED"}));

  ClearLog();
  // A caption drag cancelled with Escape: neither the outline nor the window may be left moved.
  Drag(150, 110, {MoveTo(300, 300), [this] { desktop_.PressKey(VK_ESCAPE); }});
  // Balances the Press that the cancelled drag left down.
  desktop_.Release();
  EXPECT_EQ(WindowRect(), target);
  EXPECT_EQ(DragOutline(), std::nullopt);
  EXPECT_TRUE(Log({WM_WINDOWPOSCHANGING}).empty());
}

// What a shadow's resize margin or a caption label does: release the capture and ask the
// form for a system move or size; the loop runs from where the pointer is, with the edges
// the command names.
TEST_F(MoveSizeTest, SysCommandsFromAnotherWindowStartTheLoopAtThePointer) {
  struct TCase {
    WPARAM cmd;
    bool post;  // a shadow posts; a label sends from inside its own button-down
    LPARAM lParam;  // what the sender passes: nothing, or a point of its own
    TPoint delta;
    TRect expected;
  };
  // Grabs land on s at (70, 70), outside w_, and each result follows the edges the command names,
  // applied with the pointer's movement. For WMSZ_LEFT a move of (-20, 5) moves the left edge to
  // 80 and ignores the vertical part. For the caption move, the sender's own point (3, 4) does not
  // change the result: the window moves by the pointer's (30, 10) to (130, 110).
  const TCase cases[] = {
      {SC_SIZE + WMSZ_LEFT, true, 0, {-20, 5}, Bounds(80, 100, 320, 200)},
      {SC_SIZE + WMSZ_RIGHT, true, 0, {20, 5}, Bounds(100, 100, 320, 200)},
      {SC_SIZE + WMSZ_TOP, true, 0, {5, 30}, Bounds(100, 130, 300, 170)},
      {SC_SIZE + WMSZ_TOPLEFT, true, 0, {-10, -10}, Bounds(90, 90, 310, 210)},
      {SC_SIZE + WMSZ_TOPRIGHT, true, 0, {-20, -10}, Bounds(100, 90, 280, 210)},
      {SC_SIZE + WMSZ_BOTTOM, true, 0, {5, 25}, Bounds(100, 100, 300, 225)},
      {SC_SIZE + WMSZ_BOTTOMLEFT, true, 0, {10, 10}, Bounds(110, 100, 290, 210)},
      {SC_SIZE + WMSZ_BOTTOMRIGHT, true, 0, {50, 20}, Bounds(100, 100, 350, 220)},
      {SC_MOVE + HTCAPTION, false, MAKELPARAM(3, 4), {30, 10}, Bounds(130, 110, 300, 200)},
      {0xF011, false, 0, {-30, 40}, Bounds(70, 140, 300, 200)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cmd));
    SetWindowPos(w_, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // s is a WS_POPUP with w_ as the parent argument and covers w_ with 40 px to spare on each
    // side, so the grab point (70, 70) falls on s, not w_.
    HWND s = Make("s", WS_POPUP | WS_VISIBLE, 60, 60, 380, 280, w_, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    OnMessage(s, [this, &c](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m != WM_LBUTTONDOWN) return false;
      // The capture must be given up before the command, since the button-down gave s the capture.
      ReleaseCapture();
      // A post starts the loop only after this handler returns; a send starts it from inside the
      // handler, with the button-down still being handled.
      if (c.post) PostMessage(w_, WM_SYSCOMMAND, c.cmd, c.lParam);
      else SendMessage(w_, WM_SYSCOMMAND, c.cmd, c.lParam);
      return true;
    });
    const TPoint grab{70, 70};
    Drag(grab.X, grab.Y, {MoveTo(grab.X + c.delta.X, grab.Y + c.delta.Y), Release()});
    EXPECT_EQ(WindowRect(), c.expected);
    // The handler holds a reference to this case, so it is removed before s goes and the next case
    // makes a new s.
    handlers_.erase(s);
    DestroyWindow(s);
  }
}

TEST_F(MoveSizeTest, ChildWindowsMoveInTheirParentsCoordinates) {
  HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10, 100, 80, w_);
  TRect before;
  GetWindowRect(c, before);
  // All points here are screen coordinates derived from the child's window rectangle, so the grab
  // lands 20 px in and 5 px down, on the child's caption.
  desktop_.MoveMouse(before.Left + 20, before.Top + 5);
  desktop_.WhenIdle(MoveTo(before.Left + 50, before.Top + 25));
  desktop_.WhenIdle(Release());
  const TPoint grab{before.Left + 20, before.Top + 5};
  // SendMessage starts the loop directly and returns only after the two queued steps have run, so
  // the steps must be queued first.
  SendMessage(c, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, PointToLParam(grab));
  TRect after;
  GetWindowRect(c, after);
  OffsetRect(before, 30, 20);
  // The pointer moved by (30, 20), and the child's screen rectangle moved by the same amount,
  // though it is positioned in its parent's client coordinates.
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace kv::test
