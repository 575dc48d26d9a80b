/*
 * Easing curves map progress p in 0..1 to a value from b to b + c. TKvAnimateEasing runs one
 * animation on two timers: an optional delay timer, then a cycle timer. Each cycle tick turns the
 * milliseconds elapsed since the start into progress, eases it and reports the value through
 * OnTick. Finish always ends with the exact end value, then OnFinish; GenerateValues instead
 * precomputes a fixed table.
 */
#include "controls/uKvAE.h"

#include <cmath>
#include <numbers>

#include "platform/vcl/Timer.h"
#include "platform/win/MessageLoop.h"

namespace kv {

namespace {

using LD = long double;
// The overshoot constant; the in-out form uses the larger kS2. For example, BackEaseIn(0.5, 0,
// 100) gives 25 * (1.35079 - 1.70158), about -8.77, so the value dips below the start.
constexpr LD kS = 1.70158L;
constexpr LD kS2 = kS * 1.525L;
constexpr LD kPi = std::numbers::pi_v<LD>;

LD Pow2(LD x) { return std::pow(2.0L, x); }

LD BackEaseIn(LD p, int b, int c) { return c * p * p * ((kS + 1) * p - kS) + b; }
LD BackEaseOut(LD p, int b, int c) {
  const LD t = p - 1;
  return c * (t * t * ((kS + 1) * t + kS) + 1) + b;
}
LD BackEaseInOut(LD p, int b, int c) {
  // q = 2p splits the curve at the midpoint; each half covers c/2. For example, QuadEaseInOut at p
  // 0.75 has q 1.5 and gives -50 * (0.5 * -1.5 - 1) = 87.5 for c 100.
  LD q = p / 0.5L;
  if (q < 1) return c / 2.0L * q * q * ((kS2 + 1) * q - kS2) + b;
  q -= 2;
  return c / 2.0L * (q * q * ((kS2 + 1) * q + kS2) + 2) + b;
}
LD BounceEaseOut(LD p, int b, int c) {
  // Four parabola arcs; the first reaches c exactly at p = 1/2.75, and each later arc falls back
  // less before returning.
  if (p < 1 / 2.75L) return c * 7.5625L * p * p + b;
  if (p < 2 / 2.75L) {
    const LD t = p - 1.5L / 2.75L;
    return c * (7.5625L * t * t + 0.75L) + b;
  }
  if (p < 2.5L / 2.75L) {
    const LD t = p - 2.25L / 2.75L;
    return c * (7.5625L * t * t + 0.9375L) + b;
  }
  const LD t = p - 2.625L / 2.75L;
  return c * (7.5625L * t * t + 0.984375L) + b;
}
// Bounce-in runs bounce-out backwards in time.
LD BounceEaseIn(LD p, int b, int c) { return c - BounceEaseOut(1 - p, 0, c) + b; }
LD CircEaseIn(LD p, int b, int c) { return -c * (std::sqrt(1 - p * p) - 1) + b; }
LD CircEaseOut(LD p, int b, int c) { return c * std::sqrt(1 - (p - 1) * (p - 1)) + b; }
LD CircEaseInOut(LD p, int b, int c) {
  const LD q = p / 0.5L;
  if (q < 1) return -c / 2.0L * (std::sqrt(1 - q * q) - 1) + b;
  return c / 2.0L * (std::sqrt(1 - (q - 2) * (q - 2)) + 1) + b;
}
LD CubicEaseIn(LD p, int b, int c) { return c * p * p * p + b; }
LD CubicEaseOut(LD p, int b, int c) { return c * ((p - 1) * (p - 1) * (p - 1) + 1) + b; }
LD CubicEaseInOut(LD p, int b, int c) {
  const LD q = p / 0.5L;
  if (q < 1) return c / 2.0L * q * q * q + b;
  return c / 2.0L * ((q - 2) * (q - 2) * (q - 2) + 2) + b;
}
LD ElasticEaseIn(LD p, int b, int c) {
  // Ends are returned exactly, since the formula only approaches them.
  if (p == 0) return b;
  if (p == 1) return b + c;
  return b - c * Pow2(10 * (p - 1)) * std::sin((p - 1 - 0.0625L) * 2 * kPi / 0.25L);
}
LD ElasticEaseOut(LD p, int b, int c) {
  if (p == 0) return b;
  if (p == 1) return b + c;
  return b + c - c * Pow2(-10 * p) * std::sin((p - 0.0625L) * 2 * kPi / 0.25L);
}
LD ExpoEaseIn(LD p, int b, int c) { return p == 0 ? b : b + c * Pow2(10 * (p - 1)) - c * 0.001L; }
LD ExpoEaseOut(LD p, int b, int c) { return p == 1 ? b + c : c * 1.001L * (1 - Pow2(-10 * p)) + b; }
LD ExpoEaseInOut(LD p, int b, int c) {
  if (p == 0) return b;
  if (p == 1) return b + c;
  const LD q = p / 0.5L;
  if (q < 1) return b + c / 2.0L * Pow2(10 * (q - 1)) - c * 0.0005L;
  return b + c / 2.0L * 1.0005L * (2 - Pow2(-10 * (q - 1)));
}
LD QuadEaseIn(LD p, int b, int c) { return c * p * p + b; }
LD QuadEaseOut(LD p, int b, int c) { return -c * p * (p - 2) + b; }
LD QuadEaseInOut(LD p, int b, int c) {
  const LD q = p / 0.5L;
  if (q < 1) return c / 2.0L * q * q + b;
  return -c / 2.0L * ((q - 1) * (q - 3) - 1) + b;
}
LD QuartEaseIn(LD p, int b, int c) { return c * p * p * p * p + b; }
LD QuartEaseOut(LD p, int b, int c) { return -c * (std::pow(p - 1, 4.0L) - 1) + b; }
LD QuartEaseInOut(LD p, int b, int c) {
  const LD q = p / 0.5L;
  if (q < 1) return c / 2.0L * q * q * q * q + b;
  return -c / 2.0L * (std::pow(q - 2, 4.0L) - 2) + b;
}
LD QuintEaseIn(LD p, int b, int c) { return c * std::pow(p, 5.0L) + b; }
LD QuintEaseOut(LD p, int b, int c) { return c * (std::pow(p - 1, 5.0L) + 1) + b; }
LD QuintEaseInOut(LD p, int b, int c) {
  const LD q = p / 0.5L;
  if (q < 1) return c / 2.0L * std::pow(q, 5.0L) + b;
  return c / 2.0L * (std::pow(q - 2, 5.0L) + 2) + b;
}
LD SineEaseIn(LD p, int b, int c) { return -c * std::cos(p * kPi / 2) + c + b; }
LD SineEaseOut(LD p, int b, int c) { return c * std::sin(p * kPi / 2) + b; }
LD SineEaseInOut(LD p, int b, int c) { return -c / 2.0L * (std::cos(kPi * p) - 1) + b; }

// In enumeration order; etQuartEaseInOut is served by the fallback, as the table has it.
constexpr TEasingFunc kEasings[] = {
    BackEaseIn, BackEaseOut, BackEaseInOut, BounceEaseIn, BounceEaseOut, CircEaseIn,
    CircEaseOut, CircEaseInOut, CubicEaseIn, CubicEaseOut, CubicEaseInOut, ElasticEaseIn,
    ElasticEaseOut, ExpoEaseIn, ExpoEaseOut, ExpoEaseInOut, QuadEaseIn, QuadEaseOut,
    QuadEaseInOut, QuartEaseIn, QuartEaseOut, QuartEaseInOut, QuintEaseIn, QuintEaseOut,
    QuintEaseInOut, SineEaseIn, SineEaseOut, SineEaseInOut};
// Keeps the table one entry per enumeration value, so indexing by a checked value cannot overrun.
static_assert(std::size(kEasings) == etSineEaseInOut + 1);

}  // namespace

TEasingFunc TKvAnimateEasing::GetEasingFunc(int easing) {
  // Any out-of-range value falls back to QuartEaseInOut.
  if (easing < 0 || easing > etSineEaseInOut) return QuartEaseInOut;
  return kEasings[easing];
}

// Produces stepCount + 1 values from 0 to different. For example, stepCount 4 evaluates progress
// 0, 0.25, 0.5 and 0.75, then appends different itself. A step count of zero or less gives an
// empty array.
TResultArray TKvAnimateEasing::GenerateValues(int different, int stepCount, TEasingType easing) {
  TResultArray out;
  if (stepCount <= 0) return out;
  const TEasingFunc f = GetEasingFunc(easing);
  out.reserve(static_cast<size_t>(stepCount) + 1);
  for (int i = 0; i < stepCount; ++i) out.push_back(f(static_cast<LD>(i) / stepCount, 0, different));
  out.push_back(different);
  return out;
}

// The cycle timer defaults to 10 ms; both timers stay off until Animating.
TKvAnimateEasing::TKvAnimateEasing()
    : FEasing(QuartEaseInOut),
      FCycleTimer(std::make_unique<TTimer>(nullptr)),
      FDelayTimer(std::make_unique<TTimer>(nullptr)) {
  FCycleTimer->SetEnabled(false);
  FCycleTimer->SetInterval(10);
  FCycleTimer->SetOnTimer([this](TObject*) { CycleTick(); });
  FDelayTimer->SetEnabled(false);
  FDelayTimer->SetOnTimer([this](TObject*) { DelayTick(); });
}

TKvAnimateEasing::~TKvAnimateEasing() = default;

bool TKvAnimateEasing::Active() const { return FCycleTimer->Enabled() || FDelayTimer->Enabled(); }

void TKvAnimateEasing::Animating(int startPos, int different, int animLength, TEasingType easing,
                                 int cycleTime, int startDelay, TAnimateTickEvent::Handler onTick,
                                 TANotifyEvent::Handler onFinish) {
  // Empty handlers keep the previous ones.
  if (onTick) FOnTick = std::move(onTick);
  if (onFinish) FOnFinish = std::move(onFinish);
  FEasing = GetEasingFunc(easing);
  FStartPos = startPos;
  FDifferent = different;
  FAnimLength = animLength;
  FStartTime = GetTickCount64();
  // Both timers are stopped first, so a new call restarts cleanly. Cycle time and delay are
  // clamped to at least 1 ms. A negative startDelay starts at once, while 0 still waits one 1 ms
  // delay tick.
  FCycleTimer->SetEnabled(false);
  FDelayTimer->SetEnabled(false);
  FCycleTimer->SetInterval(static_cast<uint32_t>(std::max(cycleTime, 1)));
  if (startDelay < 0) {
    FCycleTimer->SetEnabled(true);
  } else {
    FDelayTimer->SetInterval(static_cast<uint32_t>(std::max(startDelay, 1)));
    FDelayTimer->SetEnabled(true);
  }
}

void TKvAnimateEasing::DelayTick() {
  FDelayTimer->SetEnabled(false);
  // The start time is reset so the delay does not count towards the animation length.
  FStartTime = GetTickCount64();
  FCycleTimer->SetEnabled(true);
}

void TKvAnimateEasing::CycleTick() {
  // The timer is off while the value is computed and on again before OnTick, so a handler calling
  // StopAnimating can switch it off for good. For example, with an animation length of 200 and 50
  // ms elapsed, progress is 0.25; a length of 0 or less finishes on the first tick.
  FCycleTimer->SetEnabled(false);
  const uint64_t elapsed = GetTickCount64() - FStartTime;
  if (FAnimLength <= 0 || elapsed >= static_cast<uint64_t>(FAnimLength)) {
    Finish();
    return;
  }
  const LD value = FEasing(static_cast<LD>(elapsed) / FAnimLength, FStartPos, FDifferent);
  FCycleTimer->SetEnabled(true);
  if (FOnTick) FOnTick(this, value);
}

// Stopping early still reports the end value and OnFinish.
void TKvAnimateEasing::StopAnimating() {
  FCycleTimer->SetEnabled(false);
  FDelayTimer->SetEnabled(false);
  Finish();
}

// The end value exactly, whatever the easing gives at progress 1 (expoEaseIn stops 0.1 %
// short of it).
void TKvAnimateEasing::Finish() {
  if (FOnTick) FOnTick(this, static_cast<LD>(FStartPos) + FDifferent);
  if (FOnFinish) FOnFinish(this);
}

}  // namespace kv
