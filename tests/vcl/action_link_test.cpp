// Action links: controls and other clients follow their action's changes, run it, and let go
// of it when it is freed, also when they unlink themselves or each other while being told.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "VclFixture.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"

namespace kv::test {
namespace {

using ActionLinkTest = VclTest;

// Counts what it hears; `onFreed` / `onChanged` run inside the notifications.
class TCountingLink : public TActionLink {
 public:
  int changes = 0, freed = 0;
  std::function<void()> onChanged, onFreed;

 protected:
  void ActionChanged() override {
    ++changes;
    if (onChanged) onChanged();
  }
  void ActionFreed() override {
    ++freed;
    if (onFreed) onFreed();
  }
};

TEST_F(ActionLinkTest, AControlFollowsItsActionUntilTheActionIsFreed) {
  TOwned<TCustomControl> control(new TCustomControl(nullptr));
  auto* action = new TAction(nullptr);
  action->SetCaption(u"Open");
  int executed = 0;
  action->OnExecute = [&](TObject*) { ++executed; };
  control->SetAction(action);
  EXPECT_EQ(control->Caption(), u"Open");
  action->SetEnabled(false);
  EXPECT_FALSE(control->Enabled());
  action->SetEnabled(true);
  control->Click();
  EXPECT_EQ(executed, 1);
  ASSERT_EQ(action->Links().size(), 1u);
  control->SetAction(nullptr);
  EXPECT_TRUE(action->Links().empty());
  control->SetAction(action);
  action->Free();
  EXPECT_EQ(control->Action(), nullptr);
  EXPECT_EQ(control->Caption(), u"Open");  // the values stay
}

TEST_F(ActionLinkTest, LinksHearChangesAndLetGoWhenFreed) {
  TOwned<TAction> action(new TAction(nullptr));
  auto a = std::make_unique<TCountingLink>();
  auto b = std::make_unique<TCountingLink>();
  a->SetAction(action.get());
  b->SetAction(action.get());
  action->SetHint(u"hint");
  EXPECT_EQ(a->changes, 1);
  EXPECT_EQ(b->changes, 1);
  // A link unlinked by another while the news goes round is not told.
  a->onChanged = [&] { b->SetAction(nullptr); };
  action->SetHint(u"other");
  EXPECT_EQ(b->changes, 1);
  b.reset();  // freeing a link unregisters it
  EXPECT_EQ(action->Links().size(), 1u);
  EXPECT_FALSE(a->Execute());  // no OnExecute
}

TEST_F(ActionLinkTest, ALinkMayFreeAnotherWhenItsActionGoes) {
  auto* action = new TAction(nullptr);
  auto* first = new TCountingLink;
  TOwned<TCountingLink> second(new TCountingLink);
  first->SetAction(action);
  second->SetAction(action);
  // The last linked is told first; it frees the other, which then hears nothing.
  second->onFreed = [&] { FreeAndNil(first); };
  action->Free();
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second->freed, 1);
  EXPECT_EQ(second->Action(), nullptr);
}

}  // namespace
}  // namespace kv::test
