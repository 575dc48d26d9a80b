/*
 * Holds the one timer state of this unit, created on first use and shared by every TSimpleTimer
 * and both counters.
 */
#include "controls/uSimpleTimer.h"

namespace kv {

TSimpleTimerUnitState& SimpleTimerUnit() {
  static TSimpleTimerUnitState unit(u"TSimpleTimerHandler");
  return unit;
}

int GetSimpleTimerCount() { return SimpleTimerCount(SimpleTimerUnit()); }
int GetSimpleTimerActiveCount() { return SimpleTimerActiveCount(SimpleTimerUnit()); }

}  // namespace kv
