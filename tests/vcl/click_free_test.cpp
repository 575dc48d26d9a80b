// A control whose click handler frees it: the rest of the button release does not touch it.
#include "ControlFixture.h"

namespace kv::test {

class ClickFreeTest : public ControlTest {};

TEST_F(ClickFreeTest, ClickHandlerMayFreeItsControl) {
  auto* form = new TForm(&Application());
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 200, 100);
  for (bool windowed : {true, false}) {
    TControl* control = windowed ? static_cast<TControl*>(new TTestPanel(form)) : new TTestShape(form);
    control->SetBounds(10, 10, 60, 30);
    control->SetParent(form);
    bool clicked = false;
    int ups = 0;
    control->OnClick = [&, control](TObject*) {
      clicked = true;
      control->Free();
    };
    control->OnMouseUp = [&](TObject*, TMouseButtonKind, TShiftState, int, int) { ++ups; };
    form->Show();
    desktop_.Pump();
    desktop_.Click(30, 20);
    EXPECT_TRUE(clicked) << windowed;
    EXPECT_EQ(ups, 0) << windowed;
    EXPECT_EQ(form->ControlCount(), 0) << windowed;
  }
  form->Free();
}

}  // namespace kv::test
