// TTimer on the headless desktop's virtual clock.
#include "VclFixture.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Timer.h"
#include "platform/win/MessageLoop.h"

namespace kv::test {
namespace {

// Records each tick's time relative to the fixture's start on the virtual clock.
class TimerTest : public VclTest {
 protected:
  // Ticks as milliseconds since the test started.
  void Count(TTimer& t) {
    // Installing a handler is what lets a timer run: without it Running is false.
    t.SetOnTimer([this](TObject*) { ticks_.push_back(desktop_.Now() - start_); });
  }
  // Read once when the fixture is built, before any Advance.
  uint64_t start_ = desktop_.Now();
  std::vector<uint64_t> ticks_;
};

// Worked numbers: interval 100 over 250 ms ticks at 100 and 200. Interval 40 set at 250 ticks at
// 290 and 330 before 350. Disabled through 850, the timer is re-enabled and ticks at 890.
TEST_F(TimerTest, TicksEveryIntervalAndRestartsOnChanges) {
  TOwned<TTimer> t(new TTimer(nullptr));
  EXPECT_FALSE(t->Running());  // no OnTimer yet
  t->SetInterval(100);
  Count(*t);
  EXPECT_TRUE(t->Running());
  desktop_.Advance(250);
  EXPECT_EQ(ticks_, (std::vector<uint64_t>{100, 200}));
  t->SetInterval(40);  // restarts from now (250)
  desktop_.Advance(100);
  EXPECT_EQ(ticks_, (std::vector<uint64_t>{100, 200, 290, 330}));
  t->SetEnabled(false);
  desktop_.Advance(500);
  EXPECT_EQ(ticks_.size(), 4u);
  t->SetEnabled(true);
  desktop_.Advance(40);
  EXPECT_EQ(ticks_.back(), 890u);
}

TEST_F(TimerTest, StopsWithoutIntervalOrHandler) {
  struct Case {
    const char* what;
    void (*stop)(TTimer&);
  };
  const Case cases[] = {
      {"interval 0", [](TTimer& t) { t.SetInterval(0); }},
      {"no handler", [](TTimer& t) { t.SetOnTimer(nullptr); }},
      {"disabled", [](TTimer& t) { t.SetEnabled(false); }},
  };
  // A fresh running timer per case, stopped a different way each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ticks_.clear();
    TOwned<TTimer> t(new TTimer(nullptr));
    t->SetInterval(10);
    Count(*t);
    c.stop(*t);
    EXPECT_FALSE(t->Running());
    desktop_.Advance(100);
    EXPECT_TRUE(ticks_.empty());
  }
}

// The first tick frees the doomed timer, while the other keeps ticking every 10 ms: 5 ticks in 50
// ms.
TEST_F(TimerTest, FreeingTheTimerInsideItsOwnTickIsSafe) {
  auto* doomed = new TTimer(nullptr);
  TOwned<TTimer> other(new TTimer(nullptr));
  doomed->SetInterval(10);
  other->SetInterval(10);
  int doomedTicks = 0;
  doomed->SetOnTimer([&](TObject* sender) {
    ++doomedTicks;
    sender->Free();
  });
  Count(*other);
  desktop_.Advance(50);
  EXPECT_EQ(doomedTicks, 1);
  EXPECT_EQ(ticks_.size(), 5u);
  // Freeing the last timer stops all ticks.
  other.reset();
  desktop_.Advance(50);  // no timer left, no window left
  EXPECT_EQ(ticks_.size(), 5u);
}

// Publishing Tick lets a form file's "OnTimer = Tick" resolve the handler by name.
class TTimerForm : public TDataModule {
  KV_CLASS(TTimerForm, TDataModule)
 public:
  using TDataModule::TDataModule;
  static void Publish(TPublisher& p) { p.Method("Tick", &TTimerForm::Tick); }
  void Tick(TObject*) { ++Ticks; }
  int Ticks = 0;
};
KV_IMPLEMENT_CLASS(TTimerForm)

TEST_F(TimerTest, StreamedTimerStartsOnceLoaded) {
  // Both classes are registered so the reader can create them from their names in the text.
  RegisterClass<TTimerForm>();
  RegisterClass<TTimer>();
  TOwned<TTimerForm> form(new TTimerForm(nullptr));
  ReadText("object F: TTimerForm\n  object T: TTimer\n    Interval = 30\n    OnTimer = Tick\n  end\nend\n",
           form.get());
  auto* t = static_cast<TTimer*>(form->FindComponent(u"T"));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->Running());
  desktop_.Advance(100);
  // 100 ms at interval 30 gives ticks at 30, 60 and 90.
  EXPECT_EQ(form->Ticks, 3);
  // Interval is written before OnTimer, each on its own CRLF line with a four-space indent.
  EXPECT_NE(Text(form.get()).find("Interval = 30\r\n    OnTimer = Tick"), std::string::npos);
}

}  // namespace
}  // namespace kv::test
