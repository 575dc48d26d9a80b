// Window timers on the virtual clock.
#include "WinFixture.h"

namespace kv::test {
namespace {

using TimerTest = WinTest;

// Both ticks come from Advance alone: the handler records the virtual time of each WM_TIMER with
// id 7 since the window was made, and returns false so the message is not marked handled.
TEST_F(TimerTest, FiresOnVirtualTimeAndRestartsWhenSetAgain) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  std::vector<uint64_t> fired;
  const uint64_t start = desktop_.Now();
  OnMessage(a, [&](HWND, UINT m, WPARAM id, LPARAM, LRESULT&) {
    if (m == WM_TIMER && id == 7) fired.push_back(desktop_.Now() - start);
    return false;
  });
  SetTimer(a, 7, 100);
  // 250 ms at a 100 ms interval fires at 100 and 200; the next tick would have been at 300.
  desktop_.Advance(250);
  EXPECT_EQ(fired, (std::vector<uint64_t>{100, 200}));
  SetTimer(a, 7, 100);  // restart: the next tick counts from now
  // The second SetTimer at 250 moves the next tick to 350, so at 340 nothing new has fired and the
  // last 10 ms bring it.
  desktop_.Advance(90);
  EXPECT_EQ(fired.size(), 2u);
  desktop_.Advance(10);
  EXPECT_EQ(fired.back(), 350u);
  EXPECT_TRUE(KillTimer(a, 7));
  // The timer is already gone, so a second kill reports false.
  EXPECT_FALSE(KillTimer(a, 7));
  desktop_.Advance(1000);
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimerTest, LateTimerFiresOnceAndIntervalsAreClamped) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  int count = 0;
  OnMessage(a, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
    count += m == WM_TIMER;
    return false;
  });
  SetTimer(a, 1, 1);  // below the platform's minimum of 10 ms
  desktop_.Sleep(1000);  // time passes while nobody runs the loop
  // The clamped 10 ms interval is about a hundred ticks overdue, yet running the loop delivers one
  // WM_TIMER, and the next tick is counted from that delivery: 9 ms later there is none, 10 ms
  // later there is.
  ProcessMessages();
  EXPECT_EQ(count, 1);
  desktop_.Advance(9);
  EXPECT_EQ(count, 1);
  desktop_.Advance(1);
  EXPECT_EQ(count, 2);
}

TEST_F(TimerTest, FiresExactlyInsideANestedModalLoop) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  std::vector<uint64_t> fired;
  const uint64_t start = desktop_.Now();
  bool done = false;
  OnMessage(a, [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_TIMER) {
      fired.push_back(desktop_.Now() - start);
      if (fired.size() == 3) {
        KillTimer(h, 1);
        done = true;
      }
    }
    return false;
  });
  SetTimer(a, 1, 50);
  // The idle callbacks move the clock by 30, 30, 30, 30 and then 60 ms while the loop below waits,
  // so the 50 ms timer is seen at 60, 120 and 180.
  for (int i = 0; i < 4; ++i) desktop_.WhenIdle([&] { desktop_.Advance(30); });
  desktop_.WhenIdle([&] { desktop_.Advance(60); });
  // A modal loop as a dialog would run it.
  MSG msg;
  while (!done && GetMessage(msg)) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  EXPECT_EQ(fired, (std::vector<uint64_t>{60, 120, 180}));
}

uint64_t gProcCalls = 0;
void CountProc(HWND, UINT, uintptr_t, DWORD) { ++gProcCalls; }

TEST_F(TimerTest, TimerProcAndThreadTimers) {
  gProcCalls = 0;
  // A timer with no window but with a procedure gets a nonzero id chosen by the platform, because
  // 0 is passed.
  const uintptr_t id = SetTimer(nullptr, 0, 20, &CountProc);
  EXPECT_NE(id, 0u);
  desktop_.Advance(100);
  // 100 ms at 20 ms a tick calls the procedure five times.
  EXPECT_EQ(gProcCalls, 5u);
  EXPECT_TRUE(KillTimer(nullptr, id));
  // Timers of a destroyed window are gone with it.
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  SetTimer(a, 3, 10);
  DestroyWindow(a);
  // Destroying the window removed timer 3 with it, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(a, 3));
}

}  // namespace
}  // namespace kv::test
