// The second copy of the light timer, used by the frame animation control and the tray icon:
// the same design with its own hidden window and counters. Its names live in the nested
// namespace kv::uKvSimpleTimer, as the unit-qualified names do elsewhere.
#pragma once

#include "controls/SimpleTimerCore.h"

namespace kv::uKvSimpleTimer {

TSimpleTimerUnitState& SimpleTimerUnit();

class TSimpleTimer : public TSimpleTimerBase {
 public:
  TSimpleTimer() : TSimpleTimerBase(SimpleTimerUnit(), 1000, nullptr) {}
  TSimpleTimer(uint32_t interval, TNotifyEvent::Handler onTimer)
      : TSimpleTimerBase(SimpleTimerUnit(), interval, std::move(onTimer)) {}
};

int GetSimpleTimerCount();
int GetSimpleTimerActiveCount();

}  // namespace kv::uKvSimpleTimer
