/*
 * Holds the single shared state of this timer copy, built on first use, and reads its counters
 * from it.
 */
#include "controls/uKvSimpleTimer.h"

namespace kv::uKvSimpleTimer {

TSimpleTimerUnitState& SimpleTimerUnit() {
  static TSimpleTimerUnitState unit(u"TKvSimpleTimerHandler");
  return unit;
}

int GetSimpleTimerCount() { return SimpleTimerCount(SimpleTimerUnit()); }
int GetSimpleTimerActiveCount() { return SimpleTimerActiveCount(SimpleTimerUnit()); }

}  // namespace kv::uKvSimpleTimer
