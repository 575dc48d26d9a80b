// The skinned buttons on the built-in skin, driven by injected input on the headless desktop:
// which frame is drawn, groups, auto-repeat, the drop-down segment, keys and focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/uKvSkinButton.h"
#include "controls/uKvSkinCheckBox.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/Numeric.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {
namespace {

class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() {
    InstallKvSkinImageLookup();
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetBounds(10, 10, 400, 300);
    form->SetColor(clWhite);
  }
  ~ButtonTest() override {
    TPopupMenu::SetPopupMenuLoop(nullptr);
    DoneApplication();
  }
  template <class T = TKvSkinButton>
  T* Add(int l, int t, const String& caption = u"") {
    auto* b = new T(form);
    b->SetParent(form);
    b->SetLeft(l);
    b->SetTop(t);
    b->SetCaption(caption);
    return b;
  }
  void Show() {
    form->Show();
    desktop_.Pump();
  }
  TPoint At(TControl* c, int x, int y) const { return c->ClientToScreen({x, y}); }
  void MoveTo(TPoint p) { desktop_.MoveMouse(p.X, p.Y); }
  void Hover(TControl* c) { MoveTo(At(c, c->Width() / 2, c->Height() / 2)); }
  void ClickOn(TControl* c) {
    const TPoint p = At(c, 10, c->Height() / 2);
    desktop_.Click(p.X, p.Y);
  }
  TPoint Outside() const { return form->ClientToScreen({390, 290}); }

  // The frame of the button's five-frame strip that its buffer shows (nine-sliced over white),
  // or -1. Only meaningful for a button without a caption.
  static int DrawnFrame(TKvSkinButton* b) {
    const TDynKvSkinImage frames = SpliteImg(KvGetImageByName(u"KvSkinButton", true), 5);
    for (size_t i = 0; i < frames.size(); ++i) {
      TBitmap32 expected(b->Width(), b->Height());
      expected.Clear(0xFFFFFFFFu);
      StretchBitmap(frames[i].get(), &expected, false);
      bool same = true;
      for (int y = 0; y < b->Height() && same; ++y)
        for (int x = 0; x < b->Width() && same; ++x) same = expected.Pixel(x, y) == b->Buffer().Pixel(x, y);
      if (same) return static_cast<int>(i);
    }
    return -1;
  }
  // The box round the pixels darker than the skin's light frames: the caption's glyphs.
  static TRect InkBox(TBitmap32& buffer, int w, int h) {
    TRect box{w, h, 0, 0};
    for (int y = 2; y < h - 2; ++y)
      for (int x = 3; x < w - 3; ++x) {
        const TColor32 c = buffer.Pixel(x, y);
        if (RedComponent(c) + GreenComponent(c) + BlueComponent(c) < 3 * 96) {
          box.Left = std::min(box.Left, x), box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x + 1), box.Bottom = std::max(box.Bottom, y + 1);
        }
      }
    return box;
  }

  THeadlessDesktop desktop_;
  TForm* form = nullptr;
};

TEST_F(ButtonTest, DefaultsOfEachKind) {
  auto* push = Add<TKvSkinButton>(0, 0);
  auto* tool = Add<TKvSkinToolButton>(0, 40);
  auto* image = Add<TKvSkinImageButton>(0, 80);
  auto* animate = Add<TKvSkinAnimateButton>(0, 120);
  EXPECT_EQ(push->Width(), 75);
  EXPECT_EQ(push->Height(), 27);
  EXPECT_EQ(push->Pictures()->Image(), u"KvSkinButton");
  EXPECT_EQ(push->Pictures()->Count(), 5);
  EXPECT_TRUE(push->CaptionVisible());
  EXPECT_EQ(tool->Width(), 22);
  EXPECT_EQ(tool->Pictures()->Image(), u"KvSkinFlatBtn");
  EXPECT_FALSE(image->Pictures()->Active());
  EXPECT_EQ(image->Height(), 25);
  EXPECT_EQ(animate->Width(), 48);
  EXPECT_EQ(animate->AnimateSpeed(), 80u);
  EXPECT_EQ(push->DropdownMenuOffset()->X(), -4);
  EXPECT_EQ(push->PressedOffset(), 1);
  EXPECT_EQ(push->ControlStyle(), csCaptureMouse | csSetCaption | csDoubleClicks | csReplicatable | csReflector);
  EXPECT_TRUE(push->TabStop());
  EXPECT_TRUE(push->DropdownMenuRect().IsEmpty());
}

TEST_F(ButtonTest, EachStateDrawsItsFrame) {
  auto* b = Add(20, 20);
  auto* latched = Add(120, 20);
  latched->SetGroupIndex(5);  // a latched plain button would be released by b's press
  latched->SetDown(true);
  Show();
  EXPECT_EQ(DrawnFrame(b), 0);
  Hover(b);
  EXPECT_EQ(DrawnFrame(b), 1);
  desktop_.Press();
  EXPECT_EQ(DrawnFrame(b), 2);
  desktop_.Release();
  EXPECT_EQ(DrawnFrame(b), 1);
  Hover(latched);  // Down and under the pointer: pressed, not hot
  EXPECT_EQ(DrawnFrame(latched), 2);
  EXPECT_EQ(DrawnFrame(b), 0);
  MoveTo(Outside());
  b->SetEnabled(false);
  b->Repaint();
  EXPECT_EQ(DrawnFrame(b), 3);
  Hover(b);  // a disabled button does not light up
  EXPECT_EQ(DrawnFrame(b), 3);
}

TEST_F(ButtonTest, CaptionMovesWhilePressedAndGreysWhenDisabled) {
  auto* b = Add(20, 20, u"Save");
  Show();
  const TRect normal = InkBox(b->Buffer(), b->Width(), b->Height());
  ASSERT_LT(normal.Left, normal.Right);
  Hover(b);
  desktop_.Press();
  const TRect pressed = InkBox(b->Buffer(), b->Width(), b->Height());
  EXPECT_EQ(pressed.Left, normal.Left + 1);
  EXPECT_EQ(pressed.Top, normal.Top + 1);
  desktop_.Release();
  MoveTo(Outside());
  b->SetEnabled(false);
  b->Repaint();
  // Anti-aliased glyphs: the darkest ink is the grey itself, not black.
  int darkest = 255;
  for (int y = 2; y < b->Height() - 2; ++y)
    for (int x = 3; x < b->Width() - 3; ++x) darkest = std::min(darkest, int{RedComponent(b->Buffer().Pixel(x, y))});
  EXPECT_GE(darkest, 0xB2);
  EXPECT_LT(darkest, 0xC4);
}

TEST_F(ButtonTest, PlainButtonClicksOnlyWhenReleasedOverItself) {
  auto* b = Add(20, 20, u"Go");
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Show();
  ClickOn(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->Down());

  Hover(b);
  desktop_.Press();
  EXPECT_TRUE(b->Down());
  EXPECT_TRUE(b->MouseIsDown());
  MoveTo(Outside());
  EXPECT_FALSE(b->MouseIsDown());
  desktop_.Release();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->Down());
  EXPECT_TRUE(b->Focused());
}

struct GroupCase {
  bool allowAllUp;
  bool secondDownAfterSecondClick;
};

class ButtonGroupTest : public ButtonTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ButtonGroupTest, GroupMembersReleaseEachOther) {
  auto* first = Add(20, 20);
  auto* second = Add(120, 20);
  auto* loner = Add(220, 20);  // group 0: untouched by group 1
  for (auto* b : {first, second}) {
    b->SetGroupIndex(1);
    b->SetAllowAllUp(GetParam().allowAllUp);
  }
  loner->SetAllowAllUp(true);
  loner->SetDown(true);
  first->SetDown(true);
  int clicks = 0;
  second->OnClick = [&](TObject*) { ++clicks; };
  Show();
  ClickOn(second);
  EXPECT_TRUE(second->Down());
  EXPECT_FALSE(first->Down());
  EXPECT_TRUE(loner->Down());
  ClickOn(second);
  EXPECT_EQ(second->Down(), GetParam().secondDownAfterSecondClick);
  EXPECT_EQ(clicks, 2);
}

INSTANTIATE_TEST_SUITE_P(AllowAllUp, ButtonGroupTest, ::testing::Values(GroupCase{false, true}, GroupCase{true, false}));

TEST_F(ButtonTest, HoldingRepeatsAfterTheDelayUntilRelease) {
  auto* b = Add(20, 20);
  b->SetCycleDownClick(true);
  int repeats = 0;
  b->OnCycleDownClick = [&](TObject*) { ++repeats; };
  Show();
  Hover(b);
  desktop_.Press();
  desktop_.Advance(299);
  EXPECT_EQ(repeats, 0);
  desktop_.Advance(701);  // 1 s held: a tick every 10 ms after the first 300
  EXPECT_GE(repeats, 65);
  EXPECT_LE(repeats, 70);
  desktop_.Release();
  const int atRelease = repeats;
  desktop_.Advance(500);
  EXPECT_EQ(repeats, atRelease);
  EXPECT_FALSE(b->RepeatTimer().Enabled());
  EXPECT_FALSE(b->RepeatDelayTimer().Enabled());
}

class DropdownTest : public ButtonTest {
 protected:
  DropdownTest() {
    menu = new TPopupMenu(form);
    TPopupMenu::SetPopupMenuLoop([this](TPopupMenu& m, TPoint at) {
      ++opened;
      shownAt = at;
      downWhileShown = button->Down();
      // The menu takes the mouse: the button-up of the press that opened it is the menu's.
      ASSERT_EQ(&m, menu);
      ReleaseCapture();
      MoveTo(Outside());
      desktop_.Release();
    });
  }
  TPopupMenu* menu = nullptr;
  TKvSkinButton* button = nullptr;
  int opened = 0;
  TPoint shownAt{};
  bool downWhileShown = false;
};

TEST_F(DropdownTest, WithoutOnClickAnyPressOpensTheMenuAndEndsThePress) {
  button = Add(20, 20, u"More");
  button->SetDropdownMenu(menu);
  button->SetCycleDownClick(true);
  int repeats = 0;
  button->OnCycleDownClick = [&](TObject*) { ++repeats; };
  Show();
  EXPECT_FALSE(button->DropdownMenuRect().IsEmpty());
  EXPECT_EQ(button->DropdownMenuRect().Right, button->Width());
  Hover(button);
  desktop_.Press();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(downWhileShown);
  EXPECT_EQ(shownAt, form->ClientToScreen({20 - 4, 20 + 27 - 4}));
  // The menu swallowed the release: the button must not stay pressed or keep repeating.
  EXPECT_FALSE(button->Down());
  EXPECT_FALSE(button->MouseIsDown());
  EXPECT_FALSE(button->PressedInDropdownMenuRect());
  EXPECT_FALSE(button->RepeatDelayTimer().Enabled());
  desktop_.Advance(1000);
  EXPECT_EQ(repeats, 0);
  EXPECT_EQ(DrawnFrame(button), -1);
}

TEST_F(DropdownTest, WithOnClickOnlyTheSegmentOpensTheMenu) {
  button = Add(20, 20, u"Send");
  button->SetDropdownMenu(menu);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  Show();
  ClickOn(button);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(opened, 0);
  MoveTo(At(button, button->Width() - 3, 13));
  EXPECT_TRUE(button->MouseInDropdownMenuRect());
  desktop_.Press();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->Down());
}

TEST_F(DropdownTest, AFreedMenuIsForgotten) {
  button = Add(20, 20);
  button->SetDropdownMenu(menu);
  menu->Free();
  menu = nullptr;
  EXPECT_EQ(button->DropdownMenu(), nullptr);
  EXPECT_TRUE(button->DropdownMenuRect().IsEmpty());
}

TEST_F(ButtonTest, EnterEscAndSpace) {
  auto* ok = Add(20, 20, u"OK");
  auto* cancel = Add(120, 20, u"Cancel");
  auto* other = Add(220, 20, u"Other");
  auto* box = Add<TKvSkinCheckBox>(20, 80, u"Option");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  std::vector<std::string> log;
  for (auto [b, name] : {std::pair{ok, "ok"}, {cancel, "cancel"}, {other, "other"}})
    b->OnClick = [&log, n = std::string(name)](TObject*) { log.push_back(n); };
  Show();

  box->SetFocus();
  desktop_.PressKey(VK_RETURN);  // focus on a control that is not a button: the default one
  desktop_.PressKey(VK_ESCAPE);
  desktop_.KeyDown(VK_SHIFT);
  desktop_.PressKey(VK_ESCAPE);  // with Shift held: nothing
  desktop_.KeyUp(VK_SHIFT);
  other->SetFocus();
  desktop_.PressKey(VK_RETURN);  // the focused button, not the default one
  desktop_.KeyDown(VK_SPACE);
  EXPECT_TRUE(other->Down());
  desktop_.KeyUp(VK_SPACE);
  EXPECT_FALSE(other->Down());
  EXPECT_EQ(log, (std::vector<std::string>{"ok", "cancel", "other", "other"}));
}

TEST_F(ButtonTest, AcceleratorPressesCloserThan100msClickOnce) {
  auto* save = Add(20, 20, u"&Save");
  auto* repeat = Add(120, 20, u"&Repeat");
  repeat->SetCycleDownClick(true);
  auto* box = Add<TKvSkinCheckBox>(20, 80, u"Option");
  int saves = 0, repeats = 0;
  save->OnClick = [&](TObject*) { ++saves; };
  repeat->OnClick = [&](TObject*) { ++repeats; };
  Show();
  box->SetFocus();
  desktop_.Advance(1000);
  desktop_.Type(u"s");
  desktop_.Advance(50);
  desktop_.Type(u"s");
  EXPECT_EQ(saves, 1);
  desktop_.Advance(150);
  desktop_.Type(u"s");
  EXPECT_EQ(saves, 2);
  desktop_.Type(u"rr");
  EXPECT_EQ(repeats, 2);
}

TEST_F(ButtonTest, WithoutCanFocusedKeysAndFocusAreIgnored) {
  auto* b = Add(20, 20, u"&Quiet");
  b->SetCanFocused(false);
  b->SetDefault(true);
  auto* box = Add<TKvSkinCheckBox>(20, 80, u"Option");
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Show();
  box->SetFocus();
  desktop_.PressKey(VK_RETURN);
  desktop_.Type(u"q");
  EXPECT_EQ(clicks, 0);
  ClickOn(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box->Focused());
  b->SetFocus();
  desktop_.PressKey(VK_SPACE);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, IgnoreMouseLeavesTheStateAlone) {
  auto* b = Add(20, 20);
  b->SetIgnoreMouse(true);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Show();
  Hover(b);
  desktop_.Press();
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(b->MouseIn());
  desktop_.Release();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(DrawnFrame(b), 0);
}

TEST_F(ButtonTest, AClickHandlerMayFreeItsButton) {
  auto* b = Add(20, 20);
  b->SetGroupIndex(2);
  b->OnClick = [&](TObject*) { b->Free(); };
  Show();
  ClickOn(b);
  EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(ButtonTest, AnimateButtonPlaysForwardOnHoverAndBackOnLeave) {
  TBitmap32 strip(20 * 4, 4);
  for (int i = 0; i < 20; ++i) strip.FillRect(i * 4, 0, i * 4 + 4, 4, Color32(static_cast<uint8_t>(i * 10), 0, 0));
  TKvSkinResManagerObj()->AddRes(&strip, u"TestAnimateStrip", u"");
  auto* b = Add<TKvSkinAnimateButton>(20, 20);
  b->Animate()->SetPicture(u"TestAnimateStrip");
  b->Animate()->SetCount(20);
  EXPECT_EQ(b->FrameCount(), 20);
  EXPECT_EQ(b->FrameTimer().Interval(), 5u);  // 80 div 20 = 4, raised to 5
  Show();
  // The window system's timers tick at most every 10 ms, so each tick is one frame.
  Hover(b);
  desktop_.Advance(10 * 5);
  EXPECT_EQ(b->FrameIndex(), 5);
  desktop_.Advance(10 * 20);
  EXPECT_EQ(b->FrameIndex(), 19);
  EXPECT_FALSE(b->FrameTimer().Enabled());
  EXPECT_EQ(RedComponent(b->Buffer().Pixel(1, 1)), 190);
  MoveTo(Outside());
  desktop_.Advance(10 * 25);
  EXPECT_EQ(b->FrameIndex(), 0);
  EXPECT_FALSE(b->FrameTimer().Enabled());
  EXPECT_EQ(RedComponent(b->Buffer().Pixel(1, 1)), 0);

  b->Animate()->SetCount(1000);  // more frames than pixels: none
  EXPECT_EQ(b->FrameCount(), 0);
  b->Animate()->SetCount(0);
  EXPECT_EQ(b->FrameCount(), 0);
}

TEST_F(ButtonTest, ClickInAModalFormSetsItsResult) {
  auto* b = Add(20, 20, u"OK");
  b->SetModalResult(mrOk);
  desktop_.WhenIdle([&] { ClickOn(b); });
  EXPECT_EQ(form->ShowModal(), mrOk);
}

}  // namespace
}  // namespace kv::test
