/*
 * Each timer takes a fresh serial id from its unit and files itself in the unit's map. The unit's
 * hidden window receives WM_TIMER with that id and calls the timer's Tick. The window is made on
 * construction or Start if missing, and destroyed with the unit's last timer. Enabled is kept
 * apart from whether a system timer is set, so interval 0 or an empty handler pauses a timer
 * without disabling it.
 */
#include "controls/SimpleTimerCore.h"

#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WinConsts.h"

namespace kv {

// The unit whose window this is travels in a window property.
const String kUnitProp = u"KvSimpleTimerUnit";

struct TSimpleTimerWindow {
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // An id missing from the map belongs to a freed timer; killing it stops further messages.
    if (msg != WM_TIMER) return DefWindowProc(hwnd, msg, wParam, lParam);
    auto* unit = reinterpret_cast<TSimpleTimerUnitState*>(GetProp(hwnd, kUnitProp));
    if (unit == nullptr || unit->timers.count(wParam) == 0) {
      KillTimer(hwnd, wParam);
      return 0;
    }
    unit->timers[wParam]->Tick();  // may free the timer and even this window: nothing here follows
    return 0;
  }

  // The property holds the unit's address, so the window must not outlive the unit; the destructor
  // of the last timer destroys it.
  static HWND Make(TSimpleTimerUnitState& unit) {
    EnsureWindowClass(unit.windowClass, &Proc);
    HWND h = CreateWindowEx(0, unit.windowClass, String(), WS_POPUP, 0, 0, 0, 0, nullptr, 0);
    if (h != nullptr) SetProp(h, kUnitProp, reinterpret_cast<intptr_t>(&unit));
    return h;
  }
};

namespace {

// The unit's window, made again when the window system was reset under it (tests do).
HWND UnitWindow(TSimpleTimerUnitState& unit) {
  if (unit.window == nullptr || !IsWindow(unit.window)) unit.window = TSimpleTimerWindow::Make(unit);
  return unit.window;
}

}  // namespace

TSimpleTimerBase::TSimpleTimerBase(TSimpleTimerUnitState& unit, uint32_t interval,
                                   TNotifyEvent::Handler onTimer)
    : FUnit(unit), FId(++unit.nextId), FInterval(interval), FOnTimer(std::move(onTimer)) {
  FUnit.timers[FId] = this;
  UnitWindow(FUnit);
}

// nextId is never reset, so ids are not reused even after the window and count are cleared.
TSimpleTimerBase::~TSimpleTimerBase() {
  if (FEnabled) Stop(true);
  FUnit.timers.erase(FId);
  if (FUnit.timers.empty()) {
    if (FUnit.window != nullptr && IsWindow(FUnit.window)) DestroyWindow(FUnit.window);
    FUnit.window = nullptr;
    FUnit.activeCount = 0;
  }
}

bool TSimpleTimerBase::Start() {
  if (FInterval == 0) return false;
  // A running timer is stopped without disabling and set again, which restarts its period.
  if (FEnabled) Stop(false);
  HWND h = UnitWindow(FUnit);
  FSystemTimer = h != nullptr && SetTimer(h, FId, FInterval) != 0;
  if (!FSystemTimer) {
    FEnabled = false;
    return false;
  }
  FEnabled = true;
  ++FUnit.activeCount;
  return true;
}

bool TSimpleTimerBase::Stop(bool disable) {
  if (disable) FEnabled = false;
  // With no system timer set, only the disable flag changes and the result is false.
  if (!FSystemTimer) return false;
  FSystemTimer = false;
  const bool killed = FUnit.window != nullptr && KillTimer(FUnit.window, FId);
  if (FUnit.activeCount > 0) --FUnit.activeCount;
  return killed;
}

void TSimpleTimerBase::SetEnabled(bool value) {
  if (value) Start();
  else Stop(true);
}

void TSimpleTimerBase::SetInterval(uint32_t value) {
  if (value == FInterval) return;
  FInterval = value;
  if (!FEnabled) return;
  if (value == 0) Stop(false);  // Enabled stays True: a later interval restarts it
  else Start();
}

void TSimpleTimerBase::SetOnTimer(TNotifyEvent::Handler value) {
  FOnTimer = std::move(value);
  // Clearing the handler pauses a running timer but leaves Enabled true.
  if (!FOnTimer && FEnabled) Stop(false);
}

void TSimpleTimerBase::Tick() {
  // Stopping before the handler lets the handler start the timer again.
  if (FAutoDisable) Stop(true);
  if (!FOnTimer) return;
  // The handler may free this timer: call a copy and touch nothing afterwards.
  const TNotifyEvent handler = FOnTimer;
  handler(this);
}

int SimpleTimerCount(const TSimpleTimerUnitState& unit) { return static_cast<int>(unit.timers.size()); }
int SimpleTimerActiveCount(const TSimpleTimerUnitState& unit) { return unit.activeCount; }

}  // namespace kv
