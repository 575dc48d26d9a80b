// A windowed child made visible while its parent is being shown (as a host shows its scroll
// bar when it gets its own window and learns its extent) gets its window and shows.
#include "ControlFixture.h"

#include "platform/win/Window.h"

namespace kv::test {

namespace {

// Shows `other` as soon as it gets its own window.
class TShowsSibling : public TCustomControl {
  KV_CLASS(TShowsSibling, TCustomControl)
 public:
  explicit TShowsSibling(TComponent* owner) : TCustomControl(owner) {}
  static void Publish(TPublisher&) {}
  TControl* other = nullptr;

 protected:
  void CreateWnd() override {
    TCustomControl::CreateWnd();
    if (other != nullptr) other->SetVisible(true);
  }
};

KV_IMPLEMENT_CLASS(TShowsSibling)

}  // namespace

class ShowingTest : public ControlTest {};

TEST_F(ShowingTest, ChildShownWhileItsParentIsBeingShownGetsItsWindow) {
  for (bool siblingFirst : {true, false}) {
    auto* form = new TForm(&Application());
    auto* panel = new TTestPanel(form);
    panel->SetParent(form);
    auto* hidden = new TTestPanel(form);
    hidden->SetVisible(false);
    auto* host = new TShowsSibling(form);
    host->other = hidden;
    // The shown child comes before or after the one that shows it in the parent's list.
    if (siblingFirst) {
      hidden->SetParent(panel);
      host->SetParent(panel);
    } else {
      host->SetParent(panel);
      hidden->SetParent(panel);
    }
    form->Show();
    desktop_.Pump();
    EXPECT_TRUE(hidden->HandleAllocated()) << siblingFirst;
    EXPECT_TRUE(hidden->Showing()) << siblingFirst;
    EXPECT_TRUE(IsWindowVisible(hidden->WindowHandle())) << siblingFirst;
    form->Free();
  }
}

}  // namespace kv::test
