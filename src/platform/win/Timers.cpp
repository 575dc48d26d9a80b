// Window timers and the clock. A timer is due at a tick; the loop makes WM_TIMER for the
// earliest due one only when nothing else is waiting, and the next period counts from then.
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowImpl.h"

namespace kv {
namespace {

// A thread timer has a null hwnd. due is the GetTickCount64 value from which the timer may fire,
// and proc travels to the receiver in the WM_TIMER lParam.
struct TTimer {
  HWND hwnd;
  uintptr_t id;
  UINT interval;
  uint64_t due;
  TIMERPROC proc;
};

struct TTimerState {
  std::vector<TTimer> timers;
  // Thread timer ids that SetTimer hands out count upward from this value, so each new one differs
  // from the previous ones.
  uintptr_t nextThreadTimerId = 0x7FF0;
};

TTimerState& T() {
  static TTimerState s;
  return s;
}

UINT ClampInterval(UINT ms) {
  constexpr UINT kMin = 10, kMax = 0x7FFFFFFF;
  // Example: 0 ms and 5 ms both become 10 ms.
  return std::clamp(ms, kMin, kMax);
}

// Real time and real waiting, for programs that run without a backend of their own.
class TBuiltinBackend : public TWindowBackend {
 public:
  uint64_t TickCount() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void WaitForEvents(uint64_t deadline) override {
    // With no deadline, no timer could ever end the wait and nothing else can wake it, so waiting
    // is refused.
    if (deadline == UINT64_MAX)
      throw EInvalidOperation("A message loop waits, but there is no backend to wake it");
    const uint64_t now = TickCount();
    // A sleep never exceeds 1000 ms, so the loop wakes to recheck at least once a second.
    if (deadline > now) Sleep(static_cast<uint32_t>(std::min<uint64_t>(deadline - now, 1000)));
  }
};

TWindowBackend* gBackend = nullptr;

}  // namespace

void SetWindowBackend(TWindowBackend* backend) { gBackend = backend; }

TWindowBackend& WindowBackend() {
  static TBuiltinBackend builtin;
  // With no backend installed, including after SetWindowBackend(nullptr), the built-in real-time
  // backend answers.
  return gBackend != nullptr ? *gBackend : builtin;
}

uint64_t GetTickCount64() { return WindowBackend().TickCount(); }
// The 64-bit tick is truncated, so this value wraps around.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
void Sleep(DWORD ms) { WindowBackend().Sleep(ms); }

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc) {
  // An unknown window fails with 0, but a null window asks for a thread timer.
  if (hwnd != nullptr && win::Find(hwnd) == nullptr) return 0;
  const UINT interval = ClampInterval(elapseMs);
  const uint64_t due = GetTickCount64() + interval;
  if (hwnd == nullptr) {
    // Thread timers get their own number, as the platform hands out.
    auto& v = T().timers;
    auto it = std::find_if(v.begin(), v.end(),
                           [&](const TTimer& t) { return t.hwnd == nullptr && t.id == id; });
    // An id of 0, or one not already in use, gets a fresh number. A known id replaces its timer,
    // which moves to the end of the list.
    if (id == 0 || it == v.end()) id = T().nextThreadTimerId++;
    else v.erase(it);
    v.push_back({nullptr, id, interval, due, proc});
    return id;
  }
  for (TTimer& t : T().timers)
    if (t.hwnd == hwnd && t.id == id) {
      // Resetting an existing (hwnd, id) pair restarts its period from now.
      t.interval = interval;
      t.due = due;
      t.proc = proc;
      // An id of 0 reports 1, so the result of a successful call is never 0.
      return id == 0 ? 1 : id;
    }
  T().timers.push_back({hwnd, id, interval, due, proc});
  return id == 0 ? 1 : id;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
  auto& v = T().timers;
  // The pair must match exactly; thread timers are killed with a null hwnd.
  auto it = std::find_if(v.begin(), v.end(),
                         [&](const TTimer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}

namespace win {

uint64_t NextTimerDue() {
  // UINT64_MAX means no timer exists, which is the same value WaitForEvents treats as "no
  // deadline".
  uint64_t due = UINT64_MAX;
  for (const TTimer& t : T().timers) due = std::min(due, t.due);
  return due;
}

bool NextTimerMessage(MSG& msg, HWND filter, bool remove) {
  const uint64_t now = GetTickCount64();
  TTimer* best = nullptr;
  for (TTimer& t : T().timers) {
    if (t.due > now) continue;
    if (filter != nullptr && t.hwnd != filter) continue;
    // Among the timers already due, the one with the earliest due time wins; ties keep the earlier
    // list entry.
    if (best == nullptr || t.due < best->due) best = &t;
  }
  if (best == nullptr) return false;
  msg = MSG{};
  msg.hwnd = best->hwnd;
  msg.message = WM_TIMER;
  msg.wParam = best->id;
  msg.lParam = reinterpret_cast<LPARAM>(best->proc);
  // The next period counts from the moment the message is taken, not from the old due time, so
  // missed periods never pile up. Example: interval 100 and due 1000, taken at 1250, gives a next
  // due of 1350. A peek without remove leaves the timer due.
  if (remove) best->due = now + best->interval;
  return true;
}

void KillWindowTimers(HWND hwnd) {
  auto& v = T().timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const TTimer& t) { return t.hwnd == hwnd; }),
          v.end());
}

void ResetTimers() { T().timers.clear(); }

}  // namespace win
}  // namespace kv
