// The light timer of the buttons, edits, tool bar, tips and indicators: see SimpleTimerCore.h.
#pragma once

#include "controls/SimpleTimerCore.h"

namespace kv {

TSimpleTimerUnitState& SimpleTimerUnit();

class TSimpleTimer : public TSimpleTimerBase {
 public:
  TSimpleTimer() : TSimpleTimerBase(SimpleTimerUnit(), 1000, nullptr) {}
  TSimpleTimer(uint32_t interval, TNotifyEvent::Handler onTimer)
      : TSimpleTimerBase(SimpleTimerUnit(), interval, std::move(onTimer)) {}
};

// Live timer objects and running system timers of this unit.
int GetSimpleTimerCount();
int GetSimpleTimerActiveCount();

}  // namespace kv
