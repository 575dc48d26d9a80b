// Sending, posting, the loop, subclass chains and the call-window-procedure hook.
#include "WinFixture.h"

namespace kv::test {
namespace {

using MessageTest = WinTest;

// A WM_USER send with wParam 0 makes a send to b, and b sends back into a with wParam 1 while a's
// first call is still on the stack. Each SendMessage returns only after the handler it reaches has
// returned.
TEST_F(MessageTest, SendIsSynchronousAndReentrant) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  HWND b = Make("b", WS_POPUP, 0, 0, 10, 10);
  OnMessage(a, [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT& r) {
    if (m != WM_USER) return false;
    // wParam tells the two entries apart. 0 is the test's outer call, which adds 1 to whatever b
    // returns. 1 is b's call back in, which answers 100 and ends the recursion.
    r = w == 0 ? SendMessage(b, WM_USER, 0, 0) + 1 : 100;
    return true;
  });
  OnMessage(b, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_USER) return false;
    // The depth counts the sends in progress: the test's send to a, then a's send to b.
    EXPECT_EQ(SendDepth(), 2);
    r = SendMessage(a, WM_USER, 1, 0) + 10;  // back into a while a is still handling
    return true;
  });
  ClearLog();
  // The inner a answers 100, b adds 10 and the outer a adds 1, giving 111.
  EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 111);
  // The log records each handler entry in the order it happens, so the nested call into a appears
  // after b even though the outer call to a has not returned yet.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a: WM_USER", "b: WM_USER", "a: WM_USER"}));
}

TEST_F(MessageTest, QueueOrderPostedThenQuitThenPaintThenTimer) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  // Dispatches the paint that showing a visible window queues, so the only WM_PAINT left later is
  // the one this test causes.
  ProcessMessages();
  SetTimer(a, 1, 10);
  desktop_.Advance(0);
  desktop_.Sleep(20);  // the timer is due, nothing handled it yet
  InvalidateRect(a, nullptr, false);
  PostQuitMessage(3);
  PostMessage(a, WM_USER, 1, 2);
  PostMessage(a, WM_USER + 1, 0, 0);
  std::vector<UINT> order;
  MSG msg;
  // PeekMessage returns false once nothing is left. The size cap also ends the loop after five
  // messages, so a message that the queue keeps producing cannot make it run on.
  while (order.size() < 5 && PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    if (msg.message == WM_QUIT) {
      // WM_QUIT carries PostQuitMessage's exit code in wParam. It is only recorded, never
      // dispatched.
      EXPECT_EQ(msg.wParam, 3u);
    } else {
      DispatchMessage(msg);
    }
  }
  // The order depends on the kind of message, not on when it arose. The timer was already due and
  // the window invalid before anything was posted, yet posted messages come first (in posting
  // order), then WM_QUIT, then WM_PAINT, then WM_TIMER.
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageTest, FiltersAndStaleMessages) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  HWND b = Make("b", WS_POPUP, 0, 0, 10, 10);
  PostMessage(a, WM_USER, 0, 0);
  PostMessage(b, WM_USER + 5, 0, 0);
  PostThreadMessage(WM_APP, 7, 0);
  MSG msg;
  // A window filter skips a's earlier message and reports b's. PM_NOREMOVE leaves b's message
  // queued for the read below.
  EXPECT_TRUE(PeekMessage(msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
  // A min == max range picks out the one thread message (no window) even though two window
  // messages were queued before it.
  EXPECT_TRUE(PeekMessage(msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  // Messages for a window that is destroyed leave the queue with it.
  DestroyWindow(a);
  // With a's message gone, the first message left is the one for b that PM_NOREMOVE kept in the
  // queue.
  EXPECT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
  // After that read nothing in the WM_USER range remains, so an empty queue makes PeekMessage
  // return false.
  EXPECT_FALSE(PeekMessage(msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

TEST_F(MessageTest, NestedLoopEndsOnQuitAndTheOuterSeesIt) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  int handled = 0;
  OnMessage(a, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_USER) ++handled;
    // Returning false lets the window's default handling run after the count.
    return false;
  });
  PostMessage(a, WM_USER, 0, 0);
  // WhenIdle steps run, in the order queued, each time the loop would otherwise wait. The first
  // step adds a second WM_USER after the posted one is handled; the second step ends the loop.
  desktop_.WhenIdle([&] { PostMessage(a, WM_USER, 0, 0); });
  desktop_.WhenIdle([&] { PostQuitMessage(9); });
  MSG msg;
  while (GetMessage(msg)) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  EXPECT_EQ(handled, 2);
  // GetMessage returns false on WM_QUIT and leaves it in msg, so the exit code 9 is readable after
  // the loop.
  EXPECT_EQ(msg.wParam, 9u);
  // With nothing scripted, a waiting loop reports it instead of hanging.
  EXPECT_THROW(GetMessage(msg), EHeadlessIdle);
}

// Subclass procedures are plain functions and cannot capture the test's locals, so they log
// through this static pointer. The test sets it before installing them and clears it at the end.
struct TChainLog {
  static inline std::vector<std::string>* log = nullptr;
};

LRESULT SubA(HWND h, UINT m, WPARAM w, LPARAM l, uintptr_t, uintptr_t) {
  if (m == WM_USER) TChainLog::log->push_back("A");
  return DefSubclassProc(h, m, w, l);
}
LRESULT SubB(HWND h, UINT m, WPARAM w, LPARAM l, uintptr_t, uintptr_t) {
  if (m == WM_USER) TChainLog::log->push_back("B");
  return DefSubclassProc(h, m, w, l);
}
// refData is the last argument. The test installs SubC with 0 and later re-sets it with 1, which
// makes the next WM_USER remove SubC during its own call.
LRESULT SubC(HWND h, UINT m, WPARAM w, LPARAM l, uintptr_t, uintptr_t ref) {
  if (m == WM_USER) {
    TChainLog::log->push_back("C");
    // Removing itself while running still passes the message on below.
    if (ref == 1) RemoveWindowSubclass(h, &SubC, 0);
  }
  return DefSubclassProc(h, m, w, l);
}

TEST_F(MessageTest, SubclassChainRunsNewestFirstAndSurvivesAnyRemovalOrder) {
  std::vector<std::string> calls;
  TChainLog::log = &calls;
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  // All three use id 0 and refData 0. Each new (proc, id) pair goes in front of the ones already
  // installed.
  ASSERT_TRUE(SetWindowSubclass(a, &SubA, 0, 0));
  ASSERT_TRUE(SetWindowSubclass(a, &SubB, 0, 0));
  ASSERT_TRUE(SetWindowSubclass(a, &SubC, 0, 0));
  ClearLog();
  SendMessage(a, WM_USER, 0, 0);
  // The newest subclass runs first and each passes on through DefSubclassProc: C was installed
  // last, A first.
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"a: WM_USER"}));  // then the window's own

  // Out of order: the middle one goes first, the others stay linked.
  EXPECT_TRUE(RemoveWindowSubclass(a, &SubB, 0));
  calls.clear();
  SendMessage(a, WM_USER, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"}));
  // The pair is already gone, so a second removal reports false.
  EXPECT_FALSE(RemoveWindowSubclass(a, &SubB, 0));

  SetWindowSubclass(a, &SubC, 0, 1);  // same (proc, id): only refData changes
  calls.clear();
  SendMessage(a, WM_USER, 0, 0);
  // The change of refData did not move C or add a second copy: C still runs once, ahead of A. With
  // ref 1 it removes itself during this call, yet A still runs.
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"}));
  calls.clear();
  SendMessage(a, WM_USER, 0, 0);
  // The self-removal took effect, so only A is left in the chain.
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
  EXPECT_TRUE(RemoveWindowSubclass(a, &SubA, 0));
  ClearLog();
  SendMessage(a, WM_USER, 0, 0);
  // With every subclass removed, only the window's own procedure sees the message.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a: WM_USER"}));
  // Cleared so no later call can write through a pointer to this test's destroyed vector.
  TChainLog::log = nullptr;
}

// The hook procedures are plain functions and must pass their own handle to CallNextHookEx, so the
// handles returned by SetWindowsHookEx are kept here.
struct THookLog {
  static inline std::vector<std::string> calls;
  static inline HHOOK first = nullptr, second = nullptr;
};

LRESULT HookFirst(int code, WPARAM w, LPARAM l) {
  // For WH_CALLWNDPROC, lParam points at a CWPSTRUCT describing the message about to reach the
  // window procedure.
  auto* cwp = LParamToPtr<CWPSTRUCT>(l);
  if (cwp->message == WM_USER) THookLog::calls.push_back("first");
  // Passing on lets the hook installed before this one run. The expected {"second", "first"} order
  // relies on each hook doing so.
  return CallNextHookEx(THookLog::first, code, w, l);
}
LRESULT HookSecond(int code, WPARAM w, LPARAM l) {
  auto* cwp = LParamToPtr<CWPSTRUCT>(l);
  if (cwp->message == WM_USER) THookLog::calls.push_back("second");
  return CallNextHookEx(THookLog::second, code, w, l);
}

TEST_F(MessageTest, CallWndProcHooksSeeSentMessagesOnly) {
  THookLog::calls.clear();
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  THookLog::first = SetWindowsHookEx(WH_CALLWNDPROC, &HookFirst);
  THookLog::second = SetWindowsHookEx(WH_CALLWNDPROC, &HookSecond);
  SendMessage(a, WM_USER, 0, 0);
  // The hook installed last runs first.
  EXPECT_EQ(THookLog::calls, (std::vector<std::string>{"second", "first"}));
  PostMessage(a, WM_USER, 0, 0);
  ProcessMessages();  // posted messages go to the window without the hook
  // Still the two entries from the send: the posted message reached the window without going
  // through either hook.
  EXPECT_EQ(THookLog::calls.size(), 2u);
  EXPECT_TRUE(UnhookWindowsHookEx(THookLog::first));
  THookLog::calls.clear();
  SendMessage(a, WM_USER, 0, 0);
  // Only the hook that is still installed runs.
  EXPECT_EQ(THookLog::calls, (std::vector<std::string>{"second"}));
  // A handle that has already been unhooked is rejected.
  EXPECT_FALSE(UnhookWindowsHookEx(THookLog::first));
  EXPECT_TRUE(UnhookWindowsHookEx(THookLog::second));
}

TEST_F(MessageTest, RegisteredMessagesAreStableAndAvoidLibraryNumbers) {
  const UINT a = RegisterWindowMessage(u"TaskbarCreated");
  // Registered numbers lie at or above 0xC000.
  EXPECT_GE(a, 0xC000u);
  // Names are matched without regard to case, so another spelling of the same name gets the same
  // number.
  EXPECT_EQ(RegisterWindowMessage(u"taskbarcreated"), a);
  // A different name gets a different number.
  EXPECT_NE(RegisterWindowMessage(u"Other"), a);
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

}  // namespace
}  // namespace kv::test
