// Easing: the 28 easing equations with the duration normalised to 1, tables of eased values
// that controls step through on their own timers, and a timed animation on two timers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Events.h"
#include "platform/rtl/Object.h"

namespace kv {

class TTimer;

enum TEasingType {
  etBackEaseIn, etbackEaseOut, etBackEaseInOut, etBounceEaseIn, etBounceEaseOut, etCircEaseIn,
  etCircEaseOut, etCircEaseInOut, etCubicEaseIn, etCubicEaseOut, etCubicEaseInOut,
  etElasticEaseIn, etElasticEaseOut, etExpoEaseIn, etExpoEaseOut, etExpoEaseInOut, etQuadEaseIn,
  etQuadEaseOut, etQuadEaseInOut, etQuartEaseIn, etQuartEaseOut, etQuartEaseInOut, etQuintEaseIn,
  etQuintEaseOut, etQuintEaseInOut, etSineEaseIn, etSineEaseOut, etSineEaseInOut
};

// f(progress 0..1, start value, change).
using TEasingFunc = long double (*)(long double p, int firstNum, int diff);
using TResultArray = std::vector<long double>;
// (sender, the eased value at this tick).
using TAnimateTickEvent = TEvent<TObject*, long double>;
using TANotifyEvent = TEvent<TObject*>;

class TKvAnimateEasing : public TObject {
 public:
  TKvAnimateEasing();
  ~TKvAnimateEasing() override;

  // An ordinal outside the enumeration gives quartEaseInOut.
  static TEasingFunc GetEasingFunc(int easing);
  // StepCount + 1 values: f(i / StepCount, 0, Different) for i = 0 .. StepCount, the last
  // exactly Different, so a control stepping through the table ends where it promised.
  // Nothing for StepCount 0 or less.
  static TResultArray GenerateValues(int different, int stepCount, TEasingType easing);

  // Eases from startPos by different over animLength ms, ticking every cycleTime ms after an
  // optional startDelay (-1: none). Each tick raises OnTick with the eased value; the finish
  // step raises OnTick with exactly startPos + different, then OnFinish.
  void Animating(int startPos, int different, int animLength, TEasingType easing,
                 int cycleTime = 10, int startDelay = -1,
                 TAnimateTickEvent::Handler onTick = nullptr, TANotifyEvent::Handler onFinish = nullptr);
  void StopAnimating();
  bool Active() const;

  void SetOnTick(TAnimateTickEvent::Handler h) { FOnTick = std::move(h); }
  void SetOnFinish(TANotifyEvent::Handler h) { FOnFinish = std::move(h); }

 private:
  void CycleTick();
  void DelayTick();
  void Finish();

  int FStartPos = 0;
  int FAnimLength = 0;
  int FDifferent = 0;
  uint64_t FStartTime = 0;
  TEasingFunc FEasing;
  std::unique_ptr<TTimer> FCycleTimer;
  std::unique_ptr<TTimer> FDelayTimer;
  TAnimateTickEvent FOnTick;
  TANotifyEvent FOnFinish;
};

}  // namespace kv
