// The light timer shared by two units: many TSimpleTimer objects share one hidden window per
// unit. Each unit instantiates the template with its own tag, so each has its own window and
// counters, as the two units have.
//
// A timer's identifier is a serial number that is never reused (not its address), and the
// hidden window finds the timer by it: a WM_TIMER that arrives after its timer was freed finds
// nothing and is dropped, and a timer may free itself from its own OnTimer.
#pragma once

#include <cstdint>
#include <map>

#include "platform/rtl/Events.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/String.h"
#include "platform/win/WinTypes.h"

namespace kv {

// The per-unit state: the hidden window, the live timers and the running count.
struct TSimpleTimerUnitState {
  explicit TSimpleTimerUnitState(const char16_t* cls) : windowClass(cls) {}
  const char16_t* windowClass;
  HWND window = nullptr;
  std::map<uintptr_t, class TSimpleTimerBase*> timers;
  int activeCount = 0;
  uintptr_t nextId = 0;
};

class TSimpleTimerBase : public TObject {
 public:
  ~TSimpleTimerBase() override;

  uintptr_t TimerId() const { return FId; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t value);
  bool AutoDisable() const { return FAutoDisable; }
  void SetAutoDisable(bool value) { FAutoDisable = value; }
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent::Handler value);
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }

  // False for interval 0 or when the system timer cannot be made.
  bool Start();
  // Kills the system timer; with disable, the timer also reads as stopped.
  bool Stop(bool disable);

 protected:
  TSimpleTimerBase(TSimpleTimerUnitState& unit, uint32_t interval, TNotifyEvent::Handler onTimer);

 private:
  friend struct TSimpleTimerWindow;
  void Tick();

  TSimpleTimerUnitState& FUnit;
  uintptr_t FId = 0;
  bool FEnabled = false;
  bool FAutoDisable = false;
  bool FSystemTimer = false;  // a system timer is set now
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  int FTag = 0;
};

int SimpleTimerCount(const TSimpleTimerUnitState& unit);
int SimpleTimerActiveCount(const TSimpleTimerUnitState& unit);

}  // namespace kv
