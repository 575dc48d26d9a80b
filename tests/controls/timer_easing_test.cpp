// The light timers on virtual time, and the easing equations and tables.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/uKvAE.h"
#include "controls/uKvSimpleTimer.h"
#include "controls/uSimpleTimer.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace kv::test {
namespace {

class SimpleTimerTest : public ::testing::Test {
 protected:
  ~SimpleTimerTest() override { DoneApplication(); }
  THeadlessDesktop desktop_;
};

TEST_F(SimpleTimerTest, TimersShareOneWindowAndFreeItWithTheLast) {
  int fast = 0, slow = 0;
  auto a = std::make_unique<TSimpleTimer>(10, [&](TObject*) { ++fast; });
  auto b = std::make_unique<TSimpleTimer>(300, [&](TObject*) { ++slow; });
  EXPECT_NE(a->TimerId(), b->TimerId());
  EXPECT_TRUE(a->Start());
  b->SetEnabled(true);
  EXPECT_EQ(GetSimpleTimerCount(), 2);
  EXPECT_EQ(GetSimpleTimerActiveCount(), 2);
  EXPECT_EQ(uKvSimpleTimer::GetSimpleTimerCount(), 0);  // the other unit counts its own
  const HWND window = SimpleTimerUnit().window;
  ASSERT_TRUE(IsWindow(window));
  desktop_.Advance(600);
  EXPECT_EQ(fast, 60);
  EXPECT_EQ(slow, 2);
  a.reset();
  EXPECT_TRUE(IsWindow(window));
  b.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(GetSimpleTimerCount(), 0);
  EXPECT_EQ(GetSimpleTimerActiveCount(), 0);
}

TEST_F(SimpleTimerTest, AutoDisableZeroIntervalAndNoHandler) {
  int ticks = 0;
  TSimpleTimer t(50, [&](TObject* sender) {
    ++ticks;
    EXPECT_NE(sender, nullptr);
  });
  t.SetAutoDisable(true);
  t.Start();
  desktop_.Advance(500);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(t.Enabled());

  // Interval 0 stops the ticks but the timer still reads as enabled; a new interval restarts.
  t.SetAutoDisable(false);
  t.Start();
  t.SetInterval(0);
  EXPECT_TRUE(t.Enabled());
  desktop_.Advance(500);
  EXPECT_EQ(ticks, 1);
  t.SetInterval(100);
  desktop_.Advance(300);
  EXPECT_EQ(ticks, 4);

  // No handler: nothing runs, Enabled stays.
  t.SetOnTimer(nullptr);
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(GetSimpleTimerActiveCount(), 0);
  TSimpleTimer zero(0, nullptr);
  EXPECT_FALSE(zero.Start());
  EXPECT_FALSE(zero.Enabled());
}

TEST_F(SimpleTimerTest, FreedTimersAreNeverReachedAgain) {
  int otherTicks = 0;
  TSimpleTimer keeper(1000, [&](TObject*) { ++otherTicks; });  // keeps the window alive
  auto* self = new TSimpleTimer(20, nullptr);
  int selfTicks = 0;
  self->SetOnTimer([&](TObject* sender) {
    ++selfTicks;
    delete static_cast<TSimpleTimer*>(sender);  // freeing itself from its own tick
  });
  const uintptr_t oldId = self->TimerId();
  self->Start();
  desktop_.Advance(100);
  EXPECT_EQ(selfTicks, 1);
  // A late WM_TIMER for the freed timer finds nothing; a new timer never gets its identity.
  PostMessage(SimpleTimerUnit().window, WM_TIMER, oldId, 0);
  desktop_.Pump();
  TSimpleTimer next(20, nullptr);
  EXPECT_NE(next.TimerId(), oldId);
  EXPECT_EQ(selfTicks, 1);
}

TEST(EasingTest, TablesAndEquations) {
  using V = std::vector<long double>;
  const struct {
    int different, steps;
    TEasingType easing;
    V expected;
  } cases[] = {
      {100, 4, etQuadEaseIn, {0, 6.25L, 25, 56.25L, 100}},
      {100, 2, etQuartEaseInOut, {0, 50, 100}},
      {-40, 2, etSineEaseInOut, {0, -20, -40}},
      {100, 0, etQuadEaseIn, {}},
  };
  for (const auto& c : cases) {
    const TResultArray got = TKvAnimateEasing::GenerateValues(c.different, c.steps, c.easing);
    ASSERT_EQ(got.size(), c.expected.size()) << c.easing;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(double(got[i]), double(c.expected[i]), 1e-9);
  }
  EXPECT_DOUBLE_EQ(double(TKvAnimateEasing::GetEasingFunc(etBounceEaseOut)(0.5L, 0, 100)), 76.5625);
  EXPECT_EQ(TKvAnimateEasing::GetEasingFunc(99), TKvAnimateEasing::GetEasingFunc(etQuartEaseInOut));
  // Every easing starts at the start value, and every table ends exactly at the change
  // (expoEaseIn alone would stop 0.1 % short at progress 1).
  for (int e = etBackEaseIn; e <= etSineEaseInOut; ++e) {
    EXPECT_NEAR(double(TKvAnimateEasing::GetEasingFunc(e)(0, 7, 100)), 7, 1e-9) << e;
    EXPECT_EQ(TKvAnimateEasing::GenerateValues(100, 10, TEasingType(e)).back(), 100) << e;
  }
  EXPECT_EQ(TKvAnimateEasing::GetEasingFunc(etElasticEaseOut)(0.3L, 5, 0), 5);
}

TEST_F(SimpleTimerTest, TimedAnimationTicksAndEndsExactly) {
  TKvAnimateEasing anim;
  std::vector<long double> values;
  int finished = 0;
  anim.Animating(10, 90, 200, etExpoEaseIn, 20, 100, [&](TObject*, long double v) { values.push_back(v); },
                 [&](TObject*) { ++finished; });
  desktop_.Advance(100);
  EXPECT_TRUE(values.empty());  // still in the start delay
  desktop_.Advance(400);
  ASSERT_GE(values.size(), 5u);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
  EXPECT_EQ(values.back(), 100);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(anim.Active());
}

}  // namespace
}  // namespace kv::test
