// Forms follow the DPI: a form moved onto a monitor of another DPI, and a form laid out at
// another DPI than the screen's.
#include "ControlFixture.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/win/System.h"

namespace kv::test {
namespace {

// The second monitor runs at 144 DPI against the primary's 96, a factor of 1.5. Crossing onto it
// scales the form and its panel, and crossing back undoes the scaling.
TEST_F(ControlTest, FormMovedToAHigherDpiMonitorScalesItsChildren) {
  SetMonitors({{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760), 96, true},
               {Rect(1000, 0, 2000, 800), Rect(1000, 0, 2000, 800), 144, false}});
  auto* form = new TForm(&Application());
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 200, 100);
  auto* panel = new TTestPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 20, 40, 30);
  form->Show();
  desktop_.Pump();
  EXPECT_EQ(form->CurrentPPI(), 96);

  // x = 1200 lies on the second monitor. The 200 x 100 form becomes 300 x 150, and the panel at
  // 10,20, 40 x 30, becomes 15,30, 60 x 45.
  form->SetBounds(1200, 100, 200, 100);
  EXPECT_EQ(form->CurrentPPI(), 144);
  EXPECT_EQ(form->BoundsRect(), Rect(1200, 100, 1500, 250));
  EXPECT_EQ(panel->BoundsRect(), Rect(15, 30, 75, 75));
  EXPECT_EQ(panel->CurrentPPI(), 144);

  // And back again.
  form->SetBounds(100, 100, 300, 150);
  // Back at 96 the panel scales by 2/3, so 15,30, 60 x 45 returns to 10,20, 40 x 30.
  EXPECT_EQ(form->CurrentPPI(), 96);
  EXPECT_EQ(panel->BoundsRect(), Rect(10, 20, 50, 50));
}

// The stream says 96 and the screen is 120, a factor of 1.25. The 200 x 100 form loads as 250 x
// 125, and the panel at 8,16, 40 x 20, loads as 10,20, 50 x 25.
TEST_F(ControlTest, FormLaidOutAtAnotherDpiIsScaledWhenLoaded) {
  SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), 120, true}});
  RegisterClass<TForm>();
  const char text[] = R"(object F: TForm
  BorderStyle = bsNone
  Width = 200
  Height = 100
  PixelsPerInch = 96
  object P: TTestPanel
    Left = 8
    Top = 16
    Width = 40
    Height = 20
  end
end
)";
  auto* form = new TForm(&Application());
  TMemoryStream s;
  // sizeof text - 1 keeps the string's closing NUL out of the stream.
  s.WriteBuffer(text, sizeof text - 1);
  s.SetPosition(0);
  form->LoadFromStream(s);
  EXPECT_EQ(form->ClientWidth(), 250);
  EXPECT_EQ(form->ClientHeight(), 125);
  EXPECT_EQ(form->FindComponent(u"P") != nullptr, true);
  EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent(u"P"))->BoundsRect(), Rect(10, 20, 60, 45));
}

}  // namespace
}  // namespace kv::test
