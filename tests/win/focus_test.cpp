// Focus and activation: the platform's message order and parameters when switching between
// top-level windows, focus moving with activation, and what happens when windows go away.
#include <algorithm>

#include "WinFixture.h"
#include "platform/win/WindowImpl.h"

namespace kv::test {
namespace {

class FocusTest : public WinTest {
 protected:
  // Handlers write to members and locals that are gone when the base destroys the windows.
  ~FocusTest() override { handlers_.clear(); }
  // Logs the focus and activation messages of hwnd with their parameters, as
  // "name: WM_X w l" where window handles are given by their log names.
  void Trace(HWND hwnd) {
    OnMessage(hwnd, [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT&) {
      switch (m) {
        case WM_ACTIVATE: trace_.push_back(Line(h, m, std::to_string(LOWORD(w)), Name(l))); break;
        case WM_NCACTIVATE:
        case WM_ACTIVATEAPP: trace_.push_back(Line(h, m, std::to_string(w), "")); break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
          trace_.push_back(Line(h, m, Name(static_cast<LPARAM>(w)), ""));
          break;
        default: break;
      }
      return false;
    });
  }
  std::string Name(LPARAM handle) const {
    if (handle == 0) return "0";
    auto it = names_.find(reinterpret_cast<HWND>(handle));
    return it != names_.end() ? it->second : "?";
  }
  std::string Line(HWND h, UINT m, const std::string& w, const std::string& l) const {
    std::string s = Name(reinterpret_cast<LPARAM>(h)) + ": " + MessageName(m) + " " + w;
    return l.empty() ? s : s + " " + l;
  }
  std::vector<std::string> trace_;
};

constexpr UINT kVisiblePopup = WS_POPUP | WS_VISIBLE;

TEST_F(FocusTest, FirstActivationMakesTheApplicationActive) {
  HWND a = Make("a", WS_POPUP, 0, 0, 100, 100);
  HWND b = Make("b", WS_POPUP, 200, 0, 100, 100);
  Trace(a);
  Trace(b);
  ShowWindow(a, SW_SHOW);
  // Every top-level window hears the application become active, the hidden one too.
  EXPECT_EQ(trace_, (std::vector<std::string>{"a: WM_ACTIVATEAPP 1", "b: WM_ACTIVATEAPP 1",
                                               "a: WM_NCACTIVATE 1", "a: WM_ACTIVATE 1 0",
                                               "a: WM_SETFOCUS 0"}));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  (void)b;
}

TEST_F(FocusTest, SwitchingBetweenTwoWindowsFollowsThePlatformsOrder) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND b = Make("b", kVisiblePopup, 200, 0, 100, 100);
  SetActiveWindow(a);
  Trace(a);
  Trace(b);
  EXPECT_EQ(SetActiveWindow(b), a);
  EXPECT_EQ(trace_, (std::vector<std::string>{"a: WM_NCACTIVATE 0", "a: WM_ACTIVATE 0 b",
                                               "b: WM_NCACTIVATE 1", "b: WM_ACTIVATE 1 a",
                                               "a: WM_KILLFOCUS b", "b: WM_SETFOCUS a"}));
  trace_.clear();
  SetActiveWindow(b);  // already active: nothing
  EXPECT_TRUE(trace_.empty());
}

TEST_F(FocusTest, FrameLooksAsTheLastNcActivateSaid) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND b = Make("b", kVisiblePopup, 200, 0, 100, 100);
  SetActiveWindow(a);
  EXPECT_TRUE(win::FrameLooksActive(a));
  // An owner may keep looking active while a tool window of its own is used.
  OnMessage(a, [](HWND h, UINT m, WPARAM, LPARAM l, LRESULT& r) {
    if (m != WM_NCACTIVATE) return false;
    r = DefWindowProc(h, m, 1, l);
    return true;
  });
  SetActiveWindow(b);
  EXPECT_TRUE(win::FrameLooksActive(a));
  EXPECT_TRUE(win::FrameLooksActive(b));
  handlers_.erase(a);
  SetActiveWindow(a);
  EXPECT_FALSE(win::FrameLooksActive(b));
}

TEST_F(FocusTest, ClickActivationSaysSoAndRaisesTheWindow) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND b = Make("b", kVisiblePopup, 50, 0, 100, 100);
  SetActiveWindow(b);
  Trace(a);
  desktop_.Click(10, 10);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetTopWindow(nullptr), a);
  EXPECT_NE(std::find(trace_.begin(), trace_.end(), "a: WM_ACTIVATE 2 b"), trace_.end());
}

TEST_F(FocusTest, FocusInAnotherWindowActivatesThatWindowFirst) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND b = Make("b", kVisiblePopup, 200, 0, 100, 100);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, b);
  SetActiveWindow(a);
  Trace(a);
  Trace(b);
  Trace(c);
  EXPECT_EQ(SetFocus(c), a);
  EXPECT_EQ(trace_, (std::vector<std::string>{"a: WM_NCACTIVATE 0", "a: WM_ACTIVATE 0 b",
                                               "b: WM_NCACTIVATE 1", "b: WM_ACTIVATE 1 a",
                                               "a: WM_KILLFOCUS b", "b: WM_SETFOCUS a",
                                               "b: WM_KILLFOCUS c", "c: WM_SETFOCUS b"}));
  EXPECT_EQ(GetFocus(), c);
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(FocusTest, TheNewFocusIsInPlaceWhenTheOldOneHearsItLostIt) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, a);
  SetFocus(a);
  HWND seen = nullptr;
  OnMessage(a, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_KILLFOCUS) seen = GetFocus();
    return false;
  });
  SetFocus(c);
  EXPECT_EQ(seen, c);
  EXPECT_EQ(SetFocus(nullptr), c);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusTest, DisabledWindowsTakeNeitherFocusNorActivation) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND b = Make("b", kVisiblePopup | WS_DISABLED, 200, 0, 100, 100);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, b);
  SetActiveWindow(a);
  EXPECT_EQ(SetActiveWindow(b), nullptr);
  EXPECT_FALSE(SetForegroundWindow(b));
  EXPECT_EQ(SetFocus(c), nullptr);  // inside a disabled window
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(FocusTest, HidingTheActiveWindowActivatesItsOwnerFirst) {
  HWND owner = Make("owner", kVisiblePopup, 0, 0, 100, 100);
  HWND other = Make("other", kVisiblePopup, 200, 0, 100, 100);
  HWND dialog = Make("dialog", kVisiblePopup, 20, 20, 50, 50, owner);
  EXPECT_EQ(GetActiveWindow(), dialog);
  ShowWindow(dialog, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  // Without an owner the next window in z-order takes over.
  DestroyWindow(owner);
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(FocusTest, DisabledOwnerOfAModalFormIgnoresClicksAndGetsActivationBack) {
  HWND owner = Make("owner", kVisiblePopup, 0, 0, 300, 300);
  HWND modal = Make("modal", kVisiblePopup, 400, 0, 100, 100, owner);
  EnableWindow(owner, false);
  SetActiveWindow(modal);
  std::vector<LPARAM> cursorAsks;
  OnMessage(owner, [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_SETCURSOR) cursorAsks.push_back(l);
    return false;
  });
  ClearLog();
  desktop_.Click(50, 50);
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_TRUE(Log({WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCHITTEST}).empty());
  ASSERT_EQ(cursorAsks.size(), 2u);  // the move and the press
  EXPECT_EQ(cursorAsks[1], MAKELPARAM(HTERROR, WM_LBUTTONDOWN));
  // Closing the modal form: the owner is enabled first and takes the activation back.
  EnableWindow(owner, true);
  DestroyWindow(modal);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
}

TEST_F(FocusTest, LosingTheLastWindowDeactivatesTheApplication) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND hidden = Make("hidden", WS_POPUP, 200, 0, 100, 100);
  SetActiveWindow(a);
  Trace(a);
  Trace(hidden);
  ShowWindow(a, SW_HIDE);
  EXPECT_EQ(trace_, (std::vector<std::string>{"a: WM_NCACTIVATE 0", "a: WM_ACTIVATE 0 0",
                                               "hidden: WM_ACTIVATEAPP 0", "a: WM_ACTIVATEAPP 0",
                                               "a: WM_KILLFOCUS 0"}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusTest, HidingTheFocusedChildMovesFocusToItsParent) {
  HWND p = Make("p", kVisiblePopup, 0, 0, 100, 100);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, p);
  SetFocus(c);
  ShowWindow(c, SW_HIDE);
  EXPECT_EQ(GetFocus(), p);
  SetFocus(c);  // hidden windows may still take the focus, as on the platform
  DestroyWindow(c);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), p);
}

TEST_F(FocusTest, ShowingWithoutActivationLeavesTheActiveWindow) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND b = Make("b", WS_POPUP, 200, 0, 100, 100);
  HWND n = Make("n", WS_POPUP, 400, 0, 100, 100, nullptr, WS_EX_NOACTIVATE);
  SetActiveWindow(a);
  ShowWindow(b, SW_SHOWNA);
  ShowWindow(n, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), a);
  ShowWindow(b, SW_SHOW);  // already visible, but asked to activate
  EXPECT_EQ(GetActiveWindow(), b);
}

// A non-activating pop-up (a tip) shown beside the user's window takes the clicks on it but
// neither activation nor focus: typing goes on where it was.
TEST_F(FocusTest, NonActivatingPopupKeepsActivationAndFocusOnClick) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 200, 200);
  HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, a);
  HWND tip = Make("tip", WS_POPUP, 300, 0, 100, 50, a, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
  Make("inner", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, tip);
  SetFocus(edit);
  ShowWindow(tip, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(IsWindowVisible(tip));
  ClearLog();
  desktop_.Click(320, 20);  // on the child
  desktop_.Click(380, 20);  // on the pop-up itself
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Log({WM_LBUTTONDOWN, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
            (std::vector<std::string>{"inner: WM_LBUTTONDOWN", "tip: WM_LBUTTONDOWN"}));
  ClearLog();
  desktop_.Type(u"x");
  EXPECT_EQ(Log({WM_CHAR}), (std::vector<std::string>{"edit: WM_CHAR"}));
}

TEST_F(FocusTest, ActivationHandlerThatSkipsTheDefaultLeavesNoFocusBehind) {
  HWND a = Make("a", kVisiblePopup, 0, 0, 100, 100);
  HWND b = Make("b", kVisiblePopup, 200, 0, 100, 100);
  SetActiveWindow(a);
  OnMessage(b, [](HWND, UINT m, WPARAM, LPARAM, LRESULT&) { return m == WM_ACTIVATE; });
  SetActiveWindow(b);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), nullptr);  // not still in the inactive window
}

}  // namespace
}  // namespace kv::test
