// The spin edit: bounds, the buttons and their repeat on the virtual clock, the arrow keys,
// the typing filter and what leaving the edit does with typed text.
#include <climits>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "edits/uKvSkinEditsRegister.h"
#include "edits/uKvSkinSpinEdit.h"
#include "platform/win/Input.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"

namespace kv::test {
namespace {

class SpinEditTest : public EditFormTest {
 protected:
  // A focused spin edit, 200 wide: the buttons (23 x 12) sit 24 from the right edge, the up
  // one at Y 1, the down one at Y 13.
  TKvSkinSpinEdit* AddSpin(int value = 0) {
    auto* e = AddEdit<TKvSkinSpinEdit>();
    e->SetValue(value);
    e->OnUpButtonClick = [this](TObject*) { events.push_back("up"); };
    e->OnDownButtonClick = [this](TObject*) { events.push_back("down"); };
    return e;
  }
  TPoint UpButton(const TControl* e) const { return At(e, e->Width() - 20, 6); }
  TPoint DownButton(const TControl* e) const { return At(e, e->Width() - 20, 18); }
  void Hold(TPoint p) {
    desktop_.MoveMouse(p.X, p.Y);
    desktop_.Press();
  }
  void Click(TPoint p) {
    desktop_.Advance(1000);  // never a double click
    desktop_.Click(p.X, p.Y);
  }
  // Focus moves to another control, so the spin edit is left.
  void Leave() {
    auto* other = Place<TKvSkinEdit>(form, 10, 200, 100, 26);
    other->SetFocus();
    desktop_.Pump();
  }
  void Retype(TKvSkinSpinEdit* e, const String& text) {
    e->SelectAll();
    desktop_.Type(text);
  }

  std::vector<std::string> events;
};

TEST_F(SpinEditTest, Defaults) {
  auto* e = new TKvSkinSpinEdit(form);
  EXPECT_EQ(e->Text(), u"0");
  EXPECT_EQ(e->Value(), 0);
  EXPECT_EQ(e->MinValue(), 0);
  EXPECT_EQ(e->MaxValue(), 100);
  EXPECT_EQ(e->StepSize(), 1);
  EXPECT_FALSE(e->AutoSelect());
  ASSERT_EQ(e->EdItems()->Count(), 2);
  struct Item {
    const TKvEditItem* item;
    int y;
    const char16_t *normal, *hot, *pushed;
  };
  const Item items[] = {
      {e->UpButton(), 1, u"KvSkinSpin_normal_up", u"KvSkinSpin_highlight_up", u"KvSkinSpin_pushed_up"},
      {e->DownButton(), 13, u"KvSkinSpin_normal_down", u"KvSkinSpin_highlight_down", u"KvSkinSpin_pushed_down"},
  };
  for (const Item& i : items) {
    EXPECT_EQ(i.item->Kind(), ikButton);
    EXPECT_EQ(i.item->Pos()->Align(), agRight);
    EXPECT_EQ(i.item->Pos()->X(), 24);
    EXPECT_EQ(i.item->Pos()->Y(), i.y);
    EXPECT_EQ(i.item->Image(), i.normal);
    EXPECT_EQ(i.item->ImageHot(), i.hot);
    EXPECT_EQ(i.item->ImagePress(), i.pushed);
  }
}

TEST_F(SpinEditTest, ButtonsStepAndReportTheirClicks) {
  auto* e = AddSpin(5);
  Click(UpButton(e));
  Click(UpButton(e));
  Click(DownButton(e));
  EXPECT_EQ(e->Value(), 6);
  EXPECT_EQ(e->Text(), u"6");
  EXPECT_EQ(events, (std::vector<std::string>{"up", "up", "down"}));
  EXPECT_FALSE(e->Repeating());
}

// At the bound a button does nothing and reports nothing; holding it keeps the value there.
TEST_F(SpinEditTest, ButtonsStopAtTheBounds) {
  auto* e = AddSpin(100);
  Click(UpButton(e));
  EXPECT_EQ(e->Value(), 100);
  EXPECT_TRUE(events.empty());
  Hold(UpButton(e));
  desktop_.Advance(1000);
  EXPECT_TRUE(e->Repeating());
  EXPECT_EQ(e->Value(), 100);
  desktop_.Release();
  EXPECT_FALSE(e->Repeating());
  EXPECT_TRUE(events.empty());

  e->SetValue(0);
  Click(DownButton(e));
  EXPECT_EQ(e->Value(), 0);
  EXPECT_TRUE(events.empty());
}

// The press steps once and reports it; the repeat steps every 150 ms without reports and
// stops with the release.
TEST_F(SpinEditTest, HeldButtonRepeats) {
  auto* e = AddSpin(50);
  Hold(DownButton(e));
  EXPECT_EQ(e->Value(), 49);
  desktop_.Advance(149);
  EXPECT_EQ(e->Value(), 49);
  desktop_.Advance(301);
  EXPECT_EQ(e->Value(), 46);
  desktop_.Release();
  desktop_.Advance(1000);
  EXPECT_EQ(e->Value(), 46);
  EXPECT_EQ(events, (std::vector<std::string>{"down"}));
}

TEST_F(SpinEditTest, ArrowKeysStepWithinTheBounds) {
  auto* e = AddSpin(99);
  int keyDowns = 0;
  e->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++keyDowns; };
  desktop_.PressKey(VK_UP);
  desktop_.PressKey(VK_UP);
  EXPECT_EQ(e->Value(), 100);
  desktop_.PressKey(VK_DOWN);
  EXPECT_EQ(e->Value(), 99);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(keyDowns, 0);  // the arrows are the spin edit's, not the edit's
}

TEST_F(SpinEditTest, BoundsFollowTheirChanges) {
  auto* e = AddSpin(80);
  e->SetMaxValue(50);
  EXPECT_EQ(e->Value(), 50);
  EXPECT_EQ(e->Text(), u"50");
  e->SetMinValue(60);
  EXPECT_EQ(e->Value(), 60);
  e->SetMaxValue(70);
  e->SetValue(1000);
  EXPECT_EQ(e->Value(), 70);
  e->SetValue(-1000);
  EXPECT_EQ(e->Value(), 60);
}

// Equal bounds mean no bounds: values are taken as they are.
TEST_F(SpinEditTest, EqualBoundsDoNotClamp) {
  auto* e = AddSpin();
  e->SetMaxValue(5);
  e->SetMinValue(5);
  EXPECT_EQ(e->Value(), 5);
  e->SetValue(1000);
  EXPECT_EQ(e->Value(), 1000);
  e->SetValue(-7);
  EXPECT_EQ(e->Value(), -7);
  desktop_.PressKey(VK_DOWN);
  EXPECT_EQ(e->Value(), -8);
}

// Steps are worked out in 64 bits: a step past the integer range stops at the bound (or at
// the range's end without bounds) instead of wrapping round to the other side.
TEST_F(SpinEditTest, StepsNeverWrapAround) {
  struct Case {
    const char* name;
    int min, max, value, step;
    UINT key;
    int expected;
  };
  const Case cases[] = {
      {"up to the maximum", INT_MIN, INT_MAX, INT_MAX - 1, INT_MAX, VK_UP, INT_MAX},
      {"down to the minimum", INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX, VK_DOWN, INT_MIN},
      {"no bounds, up", 0, 0, INT_MAX, 10, VK_UP, INT_MAX},
      {"no bounds, down", 0, 0, INT_MIN, 10, VK_DOWN, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* e = AddSpin();
    e->SetMaxValue(c.max);
    e->SetMinValue(c.min);
    e->SetStepSize(c.step);
    e->SetValue(c.value);
    desktop_.PressKey(c.key);
    EXPECT_EQ(e->Value(), c.expected);
    // The buttons refuse a step past the bounds; the repeat clamps like the keys.
    e->SetValue(c.value);
    Hold(c.key == VK_UP ? UpButton(e) : DownButton(e));
    desktop_.Advance(150);
    desktop_.Release();
    EXPECT_EQ(e->Value(), c.expected);
    e->Free();
  }
}

TEST_F(SpinEditTest, OnlyNumbersCanBeTyped) {
  auto* e = AddSpin();
  Retype(e, u"4x2a!");
  EXPECT_EQ(e->Text(), u"42");
  EXPECT_EQ(e->Value(), 42);
}

// Typed text is adopted when Value is read, clamped like every value; leaving the edit
// writes the adopted value back as text.
TEST_F(SpinEditTest, TypedTextIsClampedWhenRead) {
  auto* e = AddSpin(10);
  Retype(e, u"500");
  EXPECT_EQ(e->Value(), 100);
  Retype(e, u"-3");
  EXPECT_EQ(e->Value(), 0);
  Retype(e, u"77");
  desktop_.PressKey(VK_RETURN);
  EXPECT_EQ(e->Value(), 77);
  Retype(e, u"123");
  Leave();
  EXPECT_EQ(e->Text(), u"100");
  EXPECT_EQ(e->Value(), 100);
}

TEST_F(SpinEditTest, LoneMinusReadsZeroOnLeaving) {
  auto* e = AddSpin(30);
  Retype(e, u"-");
  EXPECT_EQ(e->Text(), u"-");
  Leave();
  EXPECT_EQ(e->Text(), u"0");
  EXPECT_EQ(e->Value(), 0);
}

// Leaving with another value than on entering reports a change.
TEST_F(SpinEditTest, LeavingWithANewValueReportsAChange) {
  auto* e = AddSpin(30);
  Leave();  // entered at 0, before the value was set
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  for (const bool step : {false, true}) {
    SCOPED_TRACE(step ? "stepped" : "unchanged");
    e->SetFocus();
    desktop_.Pump();
    if (step) desktop_.PressKey(VK_UP);
    changes = 0;
    Leave();
    EXPECT_EQ(changes, step ? 1 : 0);
  }
}

// The user cannot change a read-only value: not by the buttons, their repeat, the arrows or
// typing. Code still can.
TEST_F(SpinEditTest, ReadOnlyKeepsItsValue) {
  auto* e = AddSpin(5);
  e->SetReadOnly(true);
  Click(UpButton(e));
  Click(DownButton(e));
  Hold(UpButton(e));
  EXPECT_FALSE(e->Repeating());
  desktop_.Advance(1000);
  desktop_.Release();
  desktop_.PressKey(VK_UP);
  desktop_.PressKey(VK_DOWN);
  Retype(e, u"9");
  desktop_.PressKey(VK_RETURN);
  EXPECT_EQ(e->Value(), 5);
  EXPECT_EQ(e->Text(), u"5");
  EXPECT_TRUE(events.empty());
  e->SetValue(7);
  EXPECT_EQ(e->Value(), 7);
}

// A lost mouse capture ends the repeat as a release would.
TEST_F(SpinEditTest, LostCaptureStopsTheRepeat) {
  auto* e = AddSpin(50);
  Hold(UpButton(e));
  ASSERT_TRUE(e->Repeating());
  ReleaseCapture();
  EXPECT_FALSE(e->Repeating());
  desktop_.Advance(1000);
  EXPECT_EQ(e->Value(), 51);
  desktop_.Release();
}

// With Space off, resizing centres the pair of buttons vertically.
TEST_F(SpinEditTest, ButtonsCentreWithoutSpace) {
  auto* e = AddSpin();
  e->Space()->SetActive(false);
  e->SetHeight(40);
  desktop_.Pump();
  EXPECT_EQ(e->UpButton()->Pos()->Y(), (40 - 24) / 2);
  EXPECT_EQ(e->DownButton()->Pos()->Y(), (40 - 24) / 2 + 12);
  e->Space()->SetActive(true);
  e->SetHeight(30);
  desktop_.Pump();
  EXPECT_EQ(e->UpButton()->Pos()->Y(), 8);
}

// Bounds stream before the value, so the value comes back within them.
TEST_F(SpinEditTest, ValueStreamsWithItsBounds) {
  RegisterKvSkinEdits();
  form->SetName(u"SpinForm");
  auto* e = Place<TKvSkinSpinEdit>(form, 10, 10, 120, 26);
  e->SetName(u"Spin");
  e->SetMaxValue(300);
  e->SetMinValue(200);
  e->SetValue(250);
  e->SetStepSize(5);
  TMemoryStream stream;
  WriteComponent(stream, form);
  e->Free();
  stream.SetPosition(0);
  ReadComponent(stream, form);
  auto* read = dynamic_cast<TKvSkinSpinEdit*>(form->FindComponent(u"Spin"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->MinValue(), 200);
  EXPECT_EQ(read->MaxValue(), 300);
  EXPECT_EQ(read->StepSize(), 5);
  EXPECT_EQ(read->Value(), 250);
  EXPECT_EQ(read->Text(), u"250");
  ASSERT_EQ(read->EdItems()->Count(), 2);
}

}  // namespace
}  // namespace kv::test
