// Input: routing of pointer events (hit testing, capture, transparency, disabled windows),
// WM_SETCURSOR, click activation, double clicks, leave tracking, the wheel and the keyboard.
#include "WinFixture.h"

namespace kv::test {
namespace {

class InputTest : public WinTest {
 protected:
  // Records the parameters of msg arriving at hwnd, still passing it on to DefWindowProc.
  void Capture(HWND hwnd, UINT msg, std::vector<std::pair<WPARAM, LPARAM>>& out) {
    // OnMessage replaces any handler hwnd already had; `out` is held by reference, so the vector
    // must outlive the handler, and returning false lets DefWindowProc still act.
    OnMessage(hwnd, [msg, &out](HWND, UINT m, WPARAM w, LPARAM l, LRESULT&) {
      if (m == msg) out.emplace_back(w, l);
      return false;
    });
  }
  // A window of a class registered here without CS_DBLCLKS, logged like the fixture's.
  HWND MakePlain(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
    WNDCLASS wc;
    wc.lpfnWndProc = &WinTest::CALLBACK_Proc;
    wc.lpszClassName = u"KvPlainInputWindow";
    // Only the procedure and name are set, so this class lacks CS_DBLCLKS, unlike the fixture's
    // class.
    RegisterClass(wc);
    // The same pending-name step as Make, so the creation messages are logged under this name.
    names_[nullptr] = name;
    HWND hwnd = CreateWindowEx(0, u"KvPlainInputWindow", String(), WS_POPUP | WS_VISIBLE, x, y, w,
                               h, nullptr, 0);
    names_.erase(nullptr);
    return hwnd;
  }
  // Handles what creating and showing windows left (paints, activation) and starts the log.
  void Settle() {
    desktop_.Pump();
    ClearLog();
  }
  // Handlers go first because the reset destroys windows and so sends them messages; the two
  // classes registered in this file are dropped only after their windows are gone.
  ~InputTest() override {
    handlers_.clear();  // they refer to the test's locals
    ResetWindowSystem();
    UnregisterClass(u"KvPlainInputWindow");
    UnregisterClass(u"KvBeamWindow");
  }
};

constexpr UINT kVisiblePopup = WS_POPUP | WS_VISIBLE;

TEST_F(InputTest, MoveIsHitTestedThenCursorThenMessageAndRepeatsAreDropped) {
  HWND a = Make("a", kVisiblePopup, 100, 100, 200, 100);
  std::vector<std::pair<WPARAM, LPARAM>> moves;
  Capture(a, WM_MOUSEMOVE, moves);
  // Creation and activation messages are handled and dropped from the log, so it starts with the
  // first move.
  Settle();
  desktop_.MoveMouse(150, 130);
  // A move to the same point sends nothing more, not even a hit test.
  desktop_.MoveMouse(150, 130);
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"a: WM_NCHITTEST", "a: WM_SETCURSOR", "a: WM_MOUSEMOVE"}));
  ASSERT_EQ(moves.size(), 1u);
  // The client point is the screen point minus the window origin: (150, 130) - (100, 100) = (50,
  // 30); wParam 0 means no button is held.
  EXPECT_EQ(LParamToPoint(moves[0].second), Point(50, 30));
  EXPECT_EQ(moves[0].first, 0u);
}

TEST_F(InputTest, MessagesCarryTimeAndScreenPoint) {
  Make("a", kVisiblePopup, 100, 100, 200, 100);
  desktop_.Pump();
  // Time is advanced before queueing, so the message's time stamp must come from the desktop clock
  // at queue time.
  desktop_.Sleep(250);
  QueueMouseMove({120, 110});
  MSG msg;
  ASSERT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_MOUSEMOVE);
  // The time is the desktop's Now cut to a DWORD.
  EXPECT_EQ(msg.time, static_cast<DWORD>(desktop_.Now()));
  EXPECT_EQ(msg.pt, Point(120, 110));
  EXPECT_EQ(GetMessagePos(), Point(120, 110));
}

TEST_F(InputTest, FilteredPeekTakesLaterInputAndLeavesTheRest) {
  HWND a = Make("a", kVisiblePopup, 100, 100, 200, 100);
  SetFocus(a);
  desktop_.Pump();
  QueueMouseMove({120, 110});
  QueueKey('K', true);
  MSG msg;
  // The key was queued after the move, but a filtered peek skips the move and removes the key.
  ASSERT_TRUE(PeekMessage(msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_FALSE(PeekMessage(msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
  // The skipped move stays in the queue for an unfiltered peek.
  ASSERT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_MOUSEMOVE);
}

TEST_F(InputTest, CaptionGetsNonClientMessagesWithHitCodeAndScreenPoint) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  std::vector<std::pair<WPARAM, LPARAM>> moves;
  Capture(a, WM_NCMOUSEMOVE, moves);
  desktop_.MoveMouse(200, 110);
  ASSERT_EQ(moves.size(), 1u);
  // y = 110 is within the caption band of a window whose top is 100, so the hit code is HTCAPTION.
  EXPECT_EQ(moves[0].first, static_cast<WPARAM>(HTCAPTION));
  // Non-client mouse messages carry the screen point, not a client one.
  EXPECT_EQ(LParamToPoint(moves[0].second), Point(200, 110));
}

// HTOBJECT is a non-client code like the others: the window gets WM_NC* messages with it and
// DefWindowProc starts nothing for a press on it.
TEST_F(InputTest, HtObjectIsRoutedAsNonClient) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  std::vector<WPARAM> moves, downs;
  OnMessage(a, [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT& result) {
    if (m == WM_NCMOUSEMOVE) moves.push_back(w);
    if (m == WM_NCLBUTTONDOWN) downs.push_back(w);
    if (m != WM_NCHITTEST) return false;
    result = HTOBJECT;
    return true;
  });
  desktop_.MoveMouse(150, 150);
  desktop_.Click(150, 150);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves[0], static_cast<WPARAM>(HTOBJECT));
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0], static_cast<WPARAM>(HTOBJECT));
  // Neither a move loop nor capture was started by the press, and the window rect below is
  // unchanged.
  EXPECT_FALSE(InMoveSizeLoop());
  EXPECT_EQ(GetCapture(), nullptr);
  TRect r;
  GetWindowRect(a, r);
  EXPECT_EQ(r, Bounds(100, 100, 200, 100));
}

TEST_F(InputTest, CaptureDeliversMovesOutsideTheWindowAsClientMessages) {
  HWND a = Make("a", kVisiblePopup, 100, 100, 100, 100);
  Make("b", kVisiblePopup, 400, 100, 100, 100);
  std::vector<std::pair<WPARAM, LPARAM>> moves;
  OnMessage(a, [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT&) {
    // Capture starts with the press and ends with the release, as a drag handler would do.
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    if (m == WM_MOUSEMOVE) moves.emplace_back(w, l);
    return false;
  });
  desktop_.MoveMouse(150, 150);
  desktop_.Press();
  EXPECT_EQ(GetCapture(), a);
  ClearLog();
  moves.clear();
  desktop_.MoveMouse(450, 150);  // over b
  // With capture held, the move goes straight to a: no WM_NCHITTEST, no WM_SETCURSOR, and b hears
  // nothing.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a: WM_MOUSEMOVE"}));  // no hit test, no cursor
  ASSERT_EQ(moves.size(), 1u);
  // The point is in a's client coordinates even outside it: (450, 150) - (100, 100) = (350, 50),
  // and MK_LBUTTON shows the button still held.
  EXPECT_EQ(LParamToPoint(moves[0].second), Point(350, 50));
  EXPECT_EQ(moves[0].first, MK_LBUTTON);
  ClearLog();
  desktop_.Release();
  EXPECT_EQ(GetCapture(), nullptr);
  // The release ends capture; the window now under the pointer hears about it.
  EXPECT_EQ(Log({WM_LBUTTONUP, WM_CAPTURECHANGED, WM_MOUSEMOVE}),
            (std::vector<std::string>{"a: WM_LBUTTONUP", "a: WM_CAPTURECHANGED",
                                      "b: WM_MOUSEMOVE"}));
}

TEST_F(InputTest, TakingCaptureTellsTheLoserWhoHasItNow) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 10, 10);
  HWND b = Make("b", kVisiblePopup, 20, 0, 10, 10);
  std::vector<std::pair<WPARAM, LPARAM>> changes;
  Capture(a, WM_CAPTURECHANGED, changes);
  // SetCapture returns the window that held capture before, here none.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(SetCapture(a), a);  // again: no message
  EXPECT_EQ(SetCapture(b), a);
  ASSERT_EQ(changes.size(), 1u);
  // WM_CAPTURECHANGED tells the losing window which window took capture, in lParam.
  EXPECT_EQ(changes[0].second, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(GetCapture(), b);
  SendMessage(a, WM_CANCELMODE, 0, 0);  // not a's capture: nothing happens
  EXPECT_EQ(GetCapture(), b);
  // Destroying the capture window leaves capture to no window.
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(a);
  // WM_CANCELMODE sent to the window that holds capture releases it.
  SendMessage(a, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, DefaultHitTestOfTheFrame) {
  struct TCase {
    uint32_t style;
    TPoint at;
    LRESULT hit;
  };
  // Windows at (100, 100) of 300 x 200.
  const TCase cases[] = {
      {WS_OVERLAPPEDWINDOW, {99, 150}, HTNOWHERE},
      {WS_OVERLAPPEDWINDOW, {250, 200}, HTCLIENT},
      {WS_OVERLAPPEDWINDOW, {250, 110}, HTCAPTION},
      {WS_OVERLAPPEDWINDOW, {100, 250}, HTLEFT},
      {WS_OVERLAPPEDWINDOW, {399, 299}, HTBOTTOMRIGHT},
      {WS_OVERLAPPEDWINDOW, {100, 105}, HTTOPLEFT},
      {WS_POPUP | WS_CAPTION, {100, 250}, HTBORDER},  // no sizing frame
      {WS_POPUP | WS_CAPTION, {250, 110}, HTCAPTION},
      {WS_POPUP | WS_THICKFRAME, {250, 100}, HTTOP},
      {WS_POPUP | WS_THICKFRAME, {106, 100}, HTTOPLEFT},  // within 8 px of the corner
      {WS_POPUP | WS_THICKFRAME, {110, 100}, HTTOP},
  };
  // Each case makes and destroys its own window, so only one "w" exists at a time and the earlier
  // style cannot answer.
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.style << std::dec << " at " << c.at.X << ","
                                    << c.at.Y);
    HWND w = Make("w", c.style | WS_VISIBLE, 100, 100, 300, 200);
    // No handler is set, so DefWindowProc answers; the point goes in lParam in screen coordinates.
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, PointToLParam(c.at)), c.hit);
    DestroyWindow(w);
  }
}

TEST_F(InputTest, CursorsStandardAndMade) {
  // A standard cursor loads as the same handle each time.
  EXPECT_EQ(LoadCursor(IDC_ARROW), LoadCursor(IDC_ARROW));
  EXPECT_EQ(CursorId(LoadCursor(IDC_SIZEWE)), IDC_SIZEWE);
  // An unknown cursor id loads nothing.
  EXPECT_EQ(LoadCursor(12345), nullptr);
  EXPECT_FALSE(DestroyCursor(LoadCursor(IDC_ARROW)));  // shared, never destroyed
  TBitmap32 picture(16, 16);
  HCURSOR made = CreateCursorFromBitmap(picture, {3, 4});
  ASSERT_NE(made, nullptr);
  // A cursor made from a bitmap has no standard id, so it reports 0.
  EXPECT_EQ(CursorId(made), 0u);
  // SetCursor returns the cursor shown before; nothing was shown yet.
  EXPECT_EQ(SetCursor(made), nullptr);
  EXPECT_EQ(desktop_.ShownCursor(), made);
  // The made cursor is returned as the previous one when it is replaced.
  EXPECT_EQ(SetCursor(LoadCursor(IDC_WAIT)), made);
  EXPECT_TRUE(DestroyCursor(made));
  // A made cursor can be destroyed once; the second call fails.
  EXPECT_FALSE(DestroyCursor(made));
}

TEST_F(InputTest, SetCursorPosMovesThePointerAsTheUserWould) {
  HWND a = Make("a", kVisiblePopup, 100, 100, 200, 100);
  std::vector<std::pair<WPARAM, LPARAM>> moves;
  Capture(a, WM_MOUSEMOVE, moves);
  ASSERT_TRUE(SetCursorPos(150, 130));
  TPoint p;
  GetCursorPos(p);
  // The position changes at once, before any message is handled.
  EXPECT_EQ(p, Point(150, 130));
  desktop_.Pump();
  // The resulting WM_MOUSEMOVE is checked after the desktop is pumped, with client point (150,
  // 130) - (100, 100) = (50, 30).
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(LParamToPoint(moves[0].second), Point(50, 30));
}

TEST_F(InputTest, ClickOnInactiveWindowActivatesBeforeCursorAndPress) {
  Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND b = Make("b", kVisiblePopup, 200, 0, 100, 100);
  // No window is active, so b is inactive when pressed.
  SetActiveWindow(nullptr);
  ClearLog();
  desktop_.MoveMouse(250, 50);
  // The log is cleared again so only the press's messages remain.
  ClearLog();
  desktop_.Press();
  // Activation happens before WM_SETCURSOR and the button message, so the window is already active
  // when it sees the press.
  EXPECT_EQ(Log({WM_NCHITTEST, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}),
            (std::vector<std::string>{"b: WM_NCHITTEST", "b: WM_MOUSEACTIVATE", "b: WM_ACTIVATE",
                                      "b: WM_SETCURSOR", "b: WM_LBUTTONDOWN"}));
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(InputTest, MouseActivateAnswersDecideActivationAndTheClick) {
  struct TCase {
    LRESULT answer;
    uint32_t exStyle;
    bool activates;
    bool pressArrives;
  };
  const TCase cases[] = {
      {MA_ACTIVATE, 0, true, true},
      {MA_ACTIVATEANDEAT, 0, true, false},
      {MA_NOACTIVATE, 0, false, true},
      {MA_NOACTIVATEANDEAT, 0, false, false},
      {MA_ACTIVATE, WS_EX_NOACTIVATE, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.answer << " exStyle " << c.exStyle);
    HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
    HWND b = Make("b", kVisiblePopup, 200, 0, 100, 100, nullptr, c.exStyle);
    SetActiveWindow(a);
    // The handler reads the case through the captured reference, so each iteration's b answers
    // with its own case's value.
    OnMessage(b, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
      if (m != WM_MOUSEACTIVATE) return false;
      r = c.answer;
      return true;
    });
    ClearLog();
    desktop_.Click(250, 50);
    EXPECT_EQ(GetActiveWindow() == b, c.activates);
    EXPECT_EQ(Log({WM_LBUTTONDOWN}).size(), c.pressArrives ? 1u : 0u);
    EXPECT_EQ(Log({WM_LBUTTONUP}).size(), 1u);  // the release is never eaten
    // Both windows go so the next case starts with only its own two.
    DestroyWindow(a);
    DestroyWindow(b);
  }
}

TEST_F(InputTest, ChildAsksItsParentAboutMouseActivation) {
  HWND p = Make("p", kVisiblePopup, 0, 0, 200, 200);
  Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p);
  SetActiveWindow(nullptr);
  std::vector<std::pair<WPARAM, LPARAM>> asks;
  OnMessage(p, [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT& r) {
    // The child has no handler of its own, yet the parent is asked exactly once.
    if (m != WM_MOUSEACTIVATE) return false;
    asks.emplace_back(w, l);
    r = MA_NOACTIVATE;
    return true;
  });
  desktop_.Click(20, 20);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].first, reinterpret_cast<WPARAM>(p));  // the top-level window
  // lParam holds the hit code in its low word and the mouse message in its high word.
  EXPECT_EQ(asks[0].second, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  // MA_NOACTIVATE from the parent keeps the click from activating anything.
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(InputTest, DoubleClickRules) {
  struct TCase {
    const char* what;
    int32_t dx, dy;
    uint32_t delay;
    TMouseButton second;
    bool plainClass;
    UINT expected;
  };
  const TCase cases[] = {
      {"same place at once", 0, 0, 0, TMouseButton::Left, false, WM_LBUTTONDBLCLK},
      {"2 px away", 2, -2, 0, TMouseButton::Left, false, WM_LBUTTONDBLCLK},
      {"3 px away", 3, 0, 0, TMouseButton::Left, false, WM_LBUTTONDOWN},
      {"3 px down", 0, 3, 0, TMouseButton::Left, false, WM_LBUTTONDOWN},
      {"within the time", 0, 0, 499, TMouseButton::Left, false, WM_LBUTTONDBLCLK},
      {"too late", 0, 0, 501, TMouseButton::Left, false, WM_LBUTTONDOWN},
      {"other button", 0, 0, 0, TMouseButton::Right, false, WM_RBUTTONDOWN},
      {"class without CS_DBLCLKS", 0, 0, 0, TMouseButton::Left, true, WM_LBUTTONDOWN},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    HWND a = c.plainClass ? MakePlain("a", 0, 0, 100, 100)
                          : Make("a", kVisiblePopup, 0, 0, 100, 100);
    desktop_.Click(50, 50);
    // Time between the two clicks; the log is cleared after it so only the second click's press is
    // checked.
    desktop_.Advance(c.delay);
    ClearLog();
    desktop_.Click(50 + c.dx, 50 + c.dy, c.second);
    const std::vector<std::string> presses =
        Log({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK});
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], "a: " + MessageName(c.expected));
    DestroyWindow(a);
    desktop_.Advance(1000);  // no pairing with the next case
  }
}

TEST_F(InputTest, ThirdClickStartsOverAndWindowsDoNotPair) {
  Make("a", kVisiblePopup, 0, 0, 100, 100);
  Make("b", kVisiblePopup, 100, 0, 100, 100);
  desktop_.Click(50, 50);
  desktop_.Click(50, 50);
  ClearLog();
  // A third click after a double click is a plain press: pairing starts over.
  desktop_.Click(50, 50);
  EXPECT_EQ(Log({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<std::string>{"a: WM_LBUTTONDOWN"}));
  ClearLog();
  desktop_.Click(99, 50);
  // a covers x 0..99 and b starts at 100, so the two clicks land in different windows and do not
  // pair.
  desktop_.Click(100, 50);  // 1 px on, but another window
  EXPECT_EQ(Log({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<std::string>{"a: WM_LBUTTONDOWN", "b: WM_LBUTTONDOWN"}));
}

TEST_F(InputTest, CaptionDoubleClickIsNonClientWithoutTheClassStyle) {
  HWND p = MakePlain("p", 100, 100, 300, 200);
  SetWindowLongPtr(p, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // SWP_FRAMECHANGED is needed so the new caption style takes effect before the click.
  SetWindowPos(p, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // No move loop: the caption press is handled here.
  OnMessage(p, [](HWND, UINT m, WPARAM, LPARAM, LRESULT&) { return m == WM_NCLBUTTONDOWN; });
  ClearLog();
  desktop_.DoubleClick(200, 110);
  // The non-client double click arrives although the class has no CS_DBLCLKS.
  EXPECT_EQ(Log({WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}),
            (std::vector<std::string>{"p: WM_NCLBUTTONDOWN", "p: WM_NCLBUTTONDBLCLK"}));
  // Maximising comes from the default handling of the non-client double click.
  EXPECT_TRUE(IsZoomed(p));  // the caption double click maximises
}

TEST_F(InputTest, LeaveArrivesOnceWhenThePointerLeavesTheClientArea) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  OnMessage(a, [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    // Tracking is re-armed on every client move; caption moves send WM_NCMOUSEMOVE, so it is not
    // re-armed there.
    if (m == WM_MOUSEMOVE) {
      TRACKMOUSEEVENT tme;
      tme.dwFlags = TME_LEAVE;
      tme.hwndTrack = h;
      TrackMouseEvent(tme);
    }
    return false;
  });
  desktop_.MoveMouse(200, 200);
  TRACKMOUSEEVENT q;
  q.dwFlags = TME_QUERY;
  ASSERT_TRUE(TrackMouseEvent(q));
  EXPECT_EQ(q.hwndTrack, a);
  // A query reports the tracked window and the active flags.
  EXPECT_EQ(q.dwFlags, TME_LEAVE);
  ClearLog();
  desktop_.MoveMouse(200, 110);  // onto the caption: leaves the client area
  // The second move adds no second leave, because tracking ended with the first.
  desktop_.MoveMouse(700, 700);
  EXPECT_EQ(Log({WM_MOUSELEAVE}), (std::vector<std::string>{"a: WM_MOUSELEAVE"}));
  ClearLog();
  desktop_.MoveMouse(200, 200);
  desktop_.MoveMouse(700, 700);  // straight to the desktop
  EXPECT_EQ(Log({WM_MOUSELEAVE}), (std::vector<std::string>{"a: WM_MOUSELEAVE"}));
}

TEST_F(InputTest, LeaveTrackingModes) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  TRACKMOUSEEVENT tme;
  tme.hwndTrack = a;
  // The pointer is not over a yet: the leave comes at once.
  tme.dwFlags = TME_LEAVE;
  // Tracking is requested while the pointer is away from a, so the leave is delivered after
  // processing.
  desktop_.MoveMouse(700, 700);
  ClearLog();
  TrackMouseEvent(tme);
  ProcessMessages();
  EXPECT_EQ(Log({WM_MOUSELEAVE}).size(), 1u);
  // Non-client tracking ends when the pointer goes into the client area.
  desktop_.MoveMouse(200, 110);
  tme.dwFlags = TME_LEAVE | TME_NONCLIENT;
  TrackMouseEvent(tme);
  ClearLog();
  desktop_.MoveMouse(200, 200);
  // Entering the client area sends only the non-client leave.
  EXPECT_EQ(Log({WM_MOUSELEAVE, WM_NCMOUSELEAVE}),
            (std::vector<std::string>{"a: WM_NCMOUSELEAVE"}));
  // Cancelled tracking sends nothing.
  tme.dwFlags = TME_LEAVE;
  TrackMouseEvent(tme);
  tme.dwFlags = TME_LEAVE | TME_CANCEL;
  // TME_CANCEL with TME_LEAVE removes the tracking armed just before.
  TrackMouseEvent(tme);
  ClearLog();
  desktop_.MoveMouse(700, 700);
  EXPECT_TRUE(Log({WM_MOUSELEAVE, WM_NCMOUSELEAVE}).empty());
}

TEST_F(InputTest, CaptureHoldsTheLeaveUntilItIsReleased) {
  HWND a = Make("a", kVisiblePopup, 100, 100, 100, 100);
  desktop_.MoveMouse(150, 150);
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = a;
  TrackMouseEvent(tme);
  SetCapture(a);
  ClearLog();
  desktop_.MoveMouse(700, 700);
  // While a holds capture, leaving it sends no WM_MOUSELEAVE.
  EXPECT_TRUE(Log({WM_MOUSELEAVE}).empty());
  ReleaseCapture();
  // The held leave arrives once messages are processed after the release.
  ProcessMessages();
  EXPECT_EQ(Log({WM_MOUSELEAVE}), (std::vector<std::string>{"a: WM_MOUSELEAVE"}));
}

TEST_F(InputTest, TransparentWindowsLetThePressThrough) {
  HWND below = Make("below", kVisiblePopup, 0, 0, 200, 200);
  // The transparent window lies on top of `below` and covers the click point.
  Make("glass", kVisiblePopup, 50, 50, 100, 100, nullptr, WS_EX_TRANSPARENT);
  ClearLog();
  desktop_.Click(100, 100);
  EXPECT_EQ(Log({WM_LBUTTONDOWN}), (std::vector<std::string>{"below: WM_LBUTTONDOWN"}));
  // WindowFromPoint also skips the WS_EX_TRANSPARENT window.
  EXPECT_EQ(WindowFromPoint({100, 100}), below);
}

TEST_F(InputTest, HtTransparentPassesToTheSiblingBelowThenTheParent) {
  HWND p = Make("p", kVisiblePopup, 0, 0, 200, 200);
  HWND under = Make("under", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, p);
  HWND over = Make("over", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, p);
  // over is raised so it is searched before `under`.
  SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  auto transparent = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_NCHITTEST) return false;
    r = HTTRANSPARENT;
    return true;
  };
  OnMessage(over, transparent);
  ClearLog();
  // under covers 0..99 and over 50..149 in p, so (70, 70) lies in both; over answers HTTRANSPARENT
  // and the sibling below takes the press.
  desktop_.Click(70, 70);  // over both children
  EXPECT_EQ(Log({WM_LBUTTONDOWN}), (std::vector<std::string>{"under: WM_LBUTTONDOWN"}));
  ClearLog();
  desktop_.Click(120, 120);  // only over the transparent one
  // No sibling lies beneath (120, 120), so the press passes to the parent.
  EXPECT_EQ(Log({WM_LBUTTONDOWN}), (std::vector<std::string>{"p: WM_LBUTTONDOWN"}));
  OnMessage(under, transparent);
  // The plain search sends no WM_NCHITTEST, so over is still found even though both children would
  // now answer HTTRANSPARENT.
  EXPECT_EQ(WindowFromPoint({70, 70}), over);  // the plain search asks nobody
}

TEST_F(InputTest, ClickOnDisabledChildGoesToNobody) {
  HWND p = Make("p", kVisiblePopup, 0, 0, 200, 200);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 10, 50, 50, p);
  std::vector<std::pair<WPARAM, LPARAM>> cursors;
  Capture(c, WM_SETCURSOR, cursors);
  ClearLog();
  desktop_.Click(20, 20);
  // The disabled child is not hit tested and gets no button messages, and neither does any other
  // window.
  EXPECT_TRUE(Log({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCHITTEST}).empty());
  ASSERT_FALSE(cursors.empty());
  // The low word of lParam is read as a signed 16-bit hit code.
  EXPECT_EQ(static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(cursors[0].second))), HTERROR);
  // The plain point search still finds the disabled child.
  EXPECT_EQ(WindowFromPoint({20, 20}), c);
}

TEST_F(InputTest, SetCursorShowsTheSizingCursorForEachBorder) {
  Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);  // right 400, bottom 300
  struct TCase {
    TPoint at;
    uintptr_t cursor;
  };
  const TCase cases[] = {
      {{101, 200}, IDC_SIZEWE},   {{398, 200}, IDC_SIZEWE},   {{250, 101}, IDC_SIZENS},
      {{250, 298}, IDC_SIZENS},   {{101, 101}, IDC_SIZENWSE}, {{398, 298}, IDC_SIZENWSE},
      {{398, 101}, IDC_SIZENESW}, {{101, 298}, IDC_SIZENESW}, {{110, 101}, IDC_SIZENWSE},
      {{250, 115}, IDC_ARROW},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.X << "," << c.at.Y);
    desktop_.MoveMouse(700, 700);
    // Moving away and clearing the cursor first makes each case send a new move and show only the
    // cursor its own WM_SETCURSOR chose.
    SetCursor(nullptr);
    desktop_.MoveMouse(c.at.X, c.at.Y);
    EXPECT_EQ(CursorId(desktop_.ShownCursor()), c.cursor);
  }
}

TEST_F(InputTest, ClientCursorComesFromTheClassUnlessTheParentDecides) {
  WNDCLASS wc;
  wc.lpfnWndProc = &WinTest::CALLBACK_Proc;
  wc.hCursor = LoadCursor(IDC_IBEAM);
  wc.lpszClassName = u"KvBeamWindow";
  ASSERT_NE(RegisterClass(wc), 0);
  HWND p = Make("p", kVisiblePopup, 0, 0, 200, 200);
  names_[nullptr] = "c";
  HWND c =
      CreateWindowEx(0, u"KvBeamWindow", String(), WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p, 0);
  names_.erase(nullptr);
  ASSERT_NE(c, nullptr);
  desktop_.MoveMouse(20, 20);
  // With no handler, the child's default handling shows its class cursor.
  EXPECT_EQ(CursorId(GetCursor()), IDC_IBEAM);
  OnMessage(p, [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_SETCURSOR) return false;
    SetCursor(LoadCursor(IDC_HAND));
    r = 1;
    return true;
  });
  // One pixel further, so a new move is sent; a move to the same point would send nothing.
  desktop_.MoveMouse(21, 20);
  // The parent's nonzero answer wins over the child's class cursor.
  EXPECT_EQ(CursorId(GetCursor()), IDC_HAND);
}

TEST_F(InputTest, WheelGoesToTheFocusAndUpToItsParent) {
  HWND p = Make("p", kVisiblePopup, 0, 0, 200, 200);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p);
  SetFocus(c);
  std::vector<std::pair<WPARAM, LPARAM>> wheels;
  Capture(p, WM_MOUSEWHEEL, wheels);
  desktop_.MoveMouse(150, 150);
  ClearLog();
  // The pointer is over p, outside c, yet the wheel goes to the focus window first.
  desktop_.Wheel(-WHEEL_DELTA);
  EXPECT_EQ(Log({WM_MOUSEWHEEL}),
            (std::vector<std::string>{"c: WM_MOUSEWHEEL", "p: WM_MOUSEWHEEL"}));
  // c has no handler, so its default handling passes the wheel up to p.
  ASSERT_EQ(wheels.size(), 1u);
  // The delta is the signed high word of wParam, and lParam holds the screen point.
  EXPECT_EQ(static_cast<int16_t>(HIWORD(wheels[0].first)), -WHEEL_DELTA);
  EXPECT_EQ(LParamToPoint(wheels[0].second), Point(150, 150));
}

TEST_F(InputTest, KeysTypeCharactersThroughTranslateMessage) {
  struct TCase {
    std::vector<UINT> held;
    UINT key;
    char16_t expected;
  };
  const TCase cases[] = {
      {{}, 'A', u'a'},          {{VK_SHIFT}, 'A', u'A'},   {{VK_CAPITAL}, 'A', u'A'},
      {{VK_CAPITAL, VK_SHIFT}, 'A', u'a'}, {{}, '7', u'7'}, {{VK_SHIFT}, '1', u'!'},
      {{}, VK_SPACE, u' '},     {{}, VK_RETURN, 13},       {{}, VK_BACK, 8},
      {{}, VK_TAB, 9},          {{}, VK_ESCAPE, 27},       {{VK_CONTROL}, 'C', 3},
  };
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  SetFocus(a);
  std::vector<std::pair<WPARAM, LPARAM>> chars;
  Capture(a, WM_CHAR, chars);
  // Caps Lock is a toggle: "holding" it means pressing it once before and once after.
  auto hold = [&](UINT k) { k == VK_CAPITAL ? desktop_.PressKey(k) : desktop_.KeyDown(k); };
  auto letGo = [&](UINT k) { k == VK_CAPITAL ? desktop_.PressKey(k) : desktop_.KeyUp(k); };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key);
    for (UINT k : c.held) hold(k);
    chars.clear();
    // Exactly one WM_CHAR is expected per key press.
    desktop_.PressKey(c.key);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].first, static_cast<WPARAM>(c.expected));
    for (UINT k : c.held) letGo(k);
  }
  chars.clear();
  desktop_.PressKey(VK_LEFT);
  desktop_.PressKey(VK_SHIFT);
  // Arrow and Shift keys produce no characters.
  EXPECT_TRUE(chars.empty());
}

TEST_F(InputTest, KeyMessagesCarryRepeatAndTransitionBits) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  SetFocus(a);
  std::vector<std::pair<WPARAM, LPARAM>> keys;
  OnMessage(a, [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT&) {
    if (m == WM_KEYDOWN || m == WM_KEYUP) keys.emplace_back(w, l);
    return false;
  });
  desktop_.KeyDown('X');
  desktop_.KeyDown('X');  // auto-repeat
  desktop_.KeyUp('X');
  ASSERT_EQ(keys.size(), 3u);
  // Repeat count 1 in the low word, no other bits set.
  EXPECT_EQ(keys[0].second, 0x00000001);
  // The auto-repeat sets bit 30: the key was already down.
  EXPECT_EQ(keys[1].second, 0x40000001);
  // The release sets bit 31 (transition) as well as bit 30.
  EXPECT_EQ(keys[2].second, static_cast<LPARAM>(0xC0000001u));
}

TEST_F(InputTest, KeyStateFollowsTheMessagesTakenAsyncStateTheKeyboard) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  SetFocus(a);
  short inHandler = 0;
  OnMessage(a, [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
    if (m == WM_KEYDOWN && w == VK_SHIFT) inHandler = GetKeyState(VK_SHIFT);
    return false;
  });
  QueueKey(VK_SHIFT, true);
  // The async state is updated when the key is queued; a negative value means down.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  // GetKeyState changes only when the message is taken from the queue.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // not taken from the queue yet
  ProcessMessages();
  // The handler already sees the key as down while handling it.
  EXPECT_LT(inHandler, 0);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  desktop_.PressKey(VK_CAPITAL);
  // Caps Lock's toggle state is in bit 0 and flips with each press.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  desktop_.PressKey(VK_CAPITAL);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST_F(InputTest, AltMakesSystemKeysAndAltF4Closes) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  SetFocus(a);
  ClearLog();
  desktop_.KeyDown(VK_MENU);
  desktop_.PressKey('F');
  desktop_.KeyUp(VK_MENU);
  // With Alt held, Alt itself and F both come as system keys, F gives WM_SYSCHAR and no WM_CHAR,
  // and both releases are WM_SYSKEYUP.
  EXPECT_EQ(Log({WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_CHAR, WM_SYSKEYUP, WM_KEYUP}),
            (std::vector<std::string>{"a: WM_SYSKEYDOWN", "a: WM_SYSKEYDOWN", "a: WM_SYSCHAR",
                                      "a: WM_SYSKEYUP", "a: WM_SYSKEYUP"}));
  desktop_.KeyDown(VK_MENU);
  desktop_.PressKey(VK_F4);
  desktop_.KeyUp(VK_MENU);
  // With no handler, the default handling of Alt+F4 destroys the window.
  EXPECT_FALSE(IsWindow(a));
}

TEST_F(InputTest, WithoutFocusTheActiveWindowGetsSystemKeys) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  SetActiveWindow(a);
  SetFocus(nullptr);
  ClearLog();
  desktop_.PressKey('Q');
  // Keys go to the active window as system keys when no window has the focus, even without Alt.
  EXPECT_EQ(Log({WM_KEYDOWN, WM_SYSKEYDOWN}), (std::vector<std::string>{"a: WM_SYSKEYDOWN"}));
}

TEST_F(InputTest, TextArrivesAsOneCharPerUtf16Unit) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  SetFocus(a);
  std::vector<std::pair<WPARAM, LPARAM>> chars;
  Capture(a, WM_CHAR, chars);
  QueueText(u"\u00e9\U0001F600");
  ProcessMessages();
  ASSERT_EQ(chars.size(), 3u);
  // é is one UTF-16 unit; U+1F600 is the surrogate pair 0xD83D, 0xDE00.
  EXPECT_EQ(chars[0].first, 0xE9u);
  EXPECT_EQ(chars[1].first, 0xD83Du);
  EXPECT_EQ(chars[2].first, 0xDE00u);
}

TEST_F(InputTest, RightReleaseAsksForTheContextMenuAtTheScreenPoint) {
  HWND a = Make("a", kVisiblePopup, 100, 100, 100, 100);
  std::vector<std::pair<WPARAM, LPARAM>> menus;
  Capture(a, WM_CONTEXTMENU, menus);
  desktop_.Click(130, 140, TMouseButton::Right);
  ASSERT_EQ(menus.size(), 1u);
  // wParam names the window and lParam is the screen point (130, 140), not the client point (30,
  // 40).
  EXPECT_EQ(menus[0].first, reinterpret_cast<WPARAM>(a));
  EXPECT_EQ(LParamToPoint(menus[0].second), Point(130, 140));
}

}  // namespace
}  // namespace kv::test
