// The skinned buttons on the built-in skin, driven by injected input on the headless desktop:
// which frame is drawn, groups, auto-repeat, the drop-down segment, keys and focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormFixture.h"
#include "controls/uKvSkinButton.h"
#include "controls/uKvSkinCheckBox.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/System.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {
namespace {

class ButtonTest : public SkinFormTest {
 protected:
  // Constructor: installs the skin image lookup so that KvGetImageByName and the default pictures
  // resolve the built-in skin. It also sets a white form, which is the background that DrawnFrame
  // and the image-button checks expect to show through.
  ButtonTest() {
    InstallKvSkinImageLookup();
    form->SetColor(clWhite);
  }
  // DropdownTest installs a popup-menu loop that captures the fixture, so it is cleared here and
  // no later test can call into a destroyed fixture.
  ~ButtonTest() override { TPopupMenu::SetPopupMenuLoop(nullptr); }
  // A control of class T at its default size with the caption.
  template <class T = TKvSkinButton>
  T* Add(int l, int t, const String& caption = u"") {
    // The form is passed as owner, so the test never frees these controls itself; SetParent is
    // what puts them on the form.
    auto* b = new T(form);
    b->SetParent(form);
    b->SetLeft(l);
    b->SetTop(t);
    b->SetCaption(caption);
    return b;
  }
  // Converts a point in the control's client coordinates to the screen coordinates that the
  // desktop's mouse calls take.
  TPoint At(TControl* c, int x, int y) const { return c->ClientToScreen({x, y}); }
  void MoveTo(TPoint p) { desktop_.MoveMouse(p.X, p.Y); }
  void Hover(TControl* c) { MoveTo(At(c, c->Width() / 2, c->Height() / 2)); }
  // Aims 10 px in from the left edge at mid-height, away from the drop-down segment, which ends at
  // the right edge.
  void ClickOn(TControl* c) {
    const TPoint p = At(c, 10, c->Height() / 2);
    desktop_.Click(p.X, p.Y);
  }
  // A point beyond every control these tests place, used to take the pointer off a control.
  TPoint Outside() const { return form->ClientToScreen({390, 290}); }

  // The frame of the button's five-frame strip that its buffer shows (nine-sliced over white),
  // or -1. Only meaningful for a button without a caption.
  static int DrawnFrame(TKvSkinButton* b) {
    // Cuts the built-in button picture into five equal frames. Each frame is rendered as the
    // buffer would be for that state and compared with the buffer.
    const TDynKvSkinImage frames = SpliteImg(KvGetImageByName(u"KvSkinButton", true), 5);
    for (size_t i = 0; i < frames.size(); ++i) {
      // Each candidate is drawn over an opaque white bitmap of the button's size, matching the
      // white form under the frame's transparent parts.
      TBitmap32 expected(b->Width(), b->Height());
      expected.Clear(0xFFFFFFFFu);
      StretchBitmap(frames[i].get(), &expected, false);
      bool same = true;
      // The outer condition on same stops both loops at the first differing pixel.
      for (int y = 0; y < b->Height() && same; ++y)
        for (int x = 0; x < b->Width() && same; ++x) same = expected.Pixel(x, y) == b->Buffer().Pixel(x, y);
      if (same) return static_cast<int>(i);
    }
    return -1;
  }
  // The box round the pixels darker than the skin's light frames: the caption's glyphs.
  static TRect InkBox(TBitmap32& buffer, int w, int h) {
    // The box starts inverted (Left = w, Right = 0), so the first dark pixel sets all four sides.
    // With no dark pixel, Left >= Right, which the caption test asserts against.
    TRect box{w, h, 0, 0};
    // The outermost 2 rows and 3 columns on each side are left out of the scan.
    for (int y = 2; y < h - 2; ++y)
      for (int x = 3; x < w - 3; ++x) {
        const TColor32 c = buffer.Pixel(x, y);
        // A pixel counts as ink when its channels sum to less than 288, an average below 96 per
        // channel.
        if (RedComponent(c) + GreenComponent(c) + BlueComponent(c) < 3 * 96) {
          box.Left = std::min(box.Left, x), box.Top = std::min(box.Top, y);
          // Right and Bottom are exclusive: a single ink pixel at x gives Left = x, Right = x + 1.
          box.Right = std::max(box.Right, x + 1), box.Bottom = std::max(box.Bottom, y + 1);
        }
      }
    return box;
  }

};

// Checks the sizes, pictures, timings and style flags that each kind has right after construction,
// before any property is set.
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
  // Across this test the frames read 0 normal, 1 hot, 2 pressed and 3 disabled.
  EXPECT_EQ(DrawnFrame(b), 0);
  Hover(b);
  EXPECT_EQ(DrawnFrame(b), 1);
  // The pointer is still over b from Hover, so this press lands on b.
  desktop_.Press();
  EXPECT_EQ(DrawnFrame(b), 2);
  desktop_.Release();
  // Releasing over the button returns it to the hot frame, not the normal one.
  EXPECT_EQ(DrawnFrame(b), 1);
  Hover(latched);  // Down and under the pointer: pressed, not hot
  EXPECT_EQ(DrawnFrame(latched), 2);
  EXPECT_EQ(DrawnFrame(b), 0);
  // The pointer leaves first, so the disabled check starts with no hover.
  MoveTo(Outside());
  b->SetEnabled(false);
  // Repaint redraws the buffer now, so the next read sees the disabled look.
  b->Repaint();
  EXPECT_EQ(DrawnFrame(b), 3);
  Hover(b);  // a disabled button does not light up
  EXPECT_EQ(DrawnFrame(b), 3);
}

TEST_F(ButtonTest, CaptionMovesWhilePressedAndGreysWhenDisabled) {
  auto* b = Add(20, 20, u"Save");
  Show();
  const TRect normal = InkBox(b->Buffer(), b->Width(), b->Height());
  // Makes sure a caption was found at all; otherwise the offset comparisons below would compare
  // empty boxes.
  ASSERT_LT(normal.Left, normal.Right);
  Hover(b);
  desktop_.Press();
  const TRect pressed = InkBox(b->Buffer(), b->Width(), b->Height());
  // The caption shifts by PressedOffset, whose default of 1 the defaults test checks, on both
  // axes.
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
  // The window excludes both black ink (0) and the white background (255).
  EXPECT_GE(darkest, 0xB2);
  EXPECT_LT(darkest, 0xC4);
}

TEST_F(ButtonTest, PlainButtonClicksOnlyWhenReleasedOverItself) {
  auto* b = Add(20, 20, u"Go");
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Show();
  // A full press and release over the button gives one OnClick, and a plain button pops back up.
  ClickOn(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->Down());

  Hover(b);
  desktop_.Press();
  EXPECT_TRUE(b->Down());
  EXPECT_TRUE(b->MouseIsDown());
  // Dragging off the button clears MouseIsDown.
  MoveTo(Outside());
  EXPECT_FALSE(b->MouseIsDown());
  // The release lands away from the button, so no second OnClick follows.
  desktop_.Release();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->Down());
  // The press alone took the focus, even though no click came of it.
  EXPECT_TRUE(b->Focused());
}

// One parameter row. secondDownAfterSecondClick is the expected Down of the second button after it
// is clicked again while already down.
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
  // loner is latched outside group 1, so the clicks on second must leave it down.
  loner->SetAllowAllUp(true);
  loner->SetDown(true);
  // first starts down, so the first click on second has to release it.
  first->SetDown(true);
  int clicks = 0;
  second->OnClick = [&](TObject*) { ++clicks; };
  Show();
  ClickOn(second);
  EXPECT_TRUE(second->Down());
  EXPECT_FALSE(first->Down());
  EXPECT_TRUE(loner->Down());
  // A click on a group member that is already down: with AllowAllUp it pops up, without it stays
  // down. OnClick fires in both rows.
  ClickOn(second);
  EXPECT_EQ(second->Down(), GetParam().secondDownAfterSecondClick);
  EXPECT_EQ(clicks, 2);
}

// Two rows: {false, true} stays down, and {true, false} pops up.
INSTANTIATE_TEST_SUITE_P(AllowAllUp, ButtonGroupTest, ::testing::Values(GroupCase{false, true}, GroupCase{true, false}));

TEST_F(ButtonTest, HoldingRepeatsAfterTheDelayUntilRelease) {
  auto* b = Add(20, 20);
  // CycleDownClick enables auto-repeat while the button is held.
  b->SetCycleDownClick(true);
  int repeats = 0;
  b->OnCycleDownClick = [&](TObject*) { ++repeats; };
  Show();
  Hover(b);
  desktop_.Press();
  // Held 299 ms, one short of the 300 ms delay, so no repeat has fired yet.
  desktop_.Advance(299);
  EXPECT_EQ(repeats, 0);
  desktop_.Advance(701);  // 1 s held: a tick every 10 ms after the first 300
  // Worked: (1000 − 300) / 10 gives an ideal of 70 ticks; the lower bound leaves room below that.
  EXPECT_GE(repeats, 65);
  EXPECT_LE(repeats, 70);
  desktop_.Release();
  const int atRelease = repeats;
  // After the release, another 500 ms brings no further repeats, and both timers are off.
  desktop_.Advance(500);
  EXPECT_EQ(repeats, atRelease);
  EXPECT_FALSE(b->RepeatTimer().Enabled());
  EXPECT_FALSE(b->RepeatDelayTimer().Enabled());
}

// Replaces the popup-menu loop with a lambda that records the call and stands in for a menu that
// takes the mouse.
class DropdownTest : public ButtonTest {
 protected:
  DropdownTest() {
    menu = new TPopupMenu(form);
    // The loop is global; ButtonTest's destructor resets it.
    TPopupMenu::SetPopupMenuLoop([this](TPopupMenu& m, TPoint at) {
      ++opened;
      shownAt = at;
      // Down is read while the menu is showing, before the simulated release below.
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
  // The screen point passed to the loop when the menu opens.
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
  // The segment lies against the right edge of the button.
  EXPECT_EQ(button->DropdownMenuRect().Right, button->Width());
  Hover(button);
  desktop_.Press();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(downWhileShown);
  // Worked: button at (20, 20), height 27, DropdownMenuOffset (−4, −4) by default, giving (16, 43)
  // in form coordinates, then converted to screen.
  EXPECT_EQ(shownAt, form->ClientToScreen({20 - 4, 20 + 27 - 4}));
  // The menu swallowed the release: the button must not stay pressed or keep repeating.
  EXPECT_FALSE(button->Down());
  EXPECT_FALSE(button->MouseIsDown());
  // The press state and the repeat delay are cleared even though the button-up went to the menu.
  EXPECT_FALSE(button->PressedInDropdownMenuRect());
  EXPECT_FALSE(button->RepeatDelayTimer().Enabled());
  // A further second held brings no repeat, because the repeat timer never started.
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
  // ClickOn hits x = 10, outside the segment: a normal click that does not open the menu.
  ClickOn(button);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(opened, 0);
  // x = Width − 3 lies inside the segment, which ends at Width.
  MoveTo(At(button, button->Width() - 3, 13));
  EXPECT_TRUE(button->MouseInDropdownMenuRect());
  // A press in the segment opens the menu instead of clicking.
  desktop_.Press();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->Down());
}

TEST_F(DropdownTest, AFreedMenuIsForgotten) {
  button = Add(20, 20);
  button->SetDropdownMenu(menu);
  // After the menu is freed, the button reports no menu and no segment. menu is nulled so the
  // fixture keeps no dangling pointer.
  menu->Free();
  menu = nullptr;
  EXPECT_EQ(button->DropdownMenu(), nullptr);
  EXPECT_TRUE(button->DropdownMenuRect().IsEmpty());
}

TEST_F(ButtonTest, EnterEscAndSpace) {
  auto* ok = Add(20, 20, u"OK");
  auto* cancel = Add(120, 20, u"Cancel");
  auto* other = Add(220, 20, u"Other");
  // A focusable control that is not a button, to hold the focus while Return and Escape are
  // pressed.
  auto* box = Add<TKvSkinCheckBox>(20, 80, u"Option");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  std::vector<std::string> log;
  // The name is copied into a std::string in each lambda's capture, so every handler owns its own
  // text.
  for (auto [b, name] : {std::pair{ok, "ok"}, {cancel, "cancel"}, {other, "other"}})
    b->OnClick = [&log, n = std::string(name)](TObject*) { log.push_back(n); };
  Show();

  box->SetFocus();
  desktop_.PressKey(VK_RETURN);  // focus on a control that is not a button: the default one
  // Escape clicks the button marked Cancel.
  desktop_.PressKey(VK_ESCAPE);
  desktop_.KeyDown(VK_SHIFT);
  desktop_.PressKey(VK_ESCAPE);  // with Shift held: nothing
  desktop_.KeyUp(VK_SHIFT);
  other->SetFocus();
  desktop_.PressKey(VK_RETURN);  // the focused button, not the default one
  // Space holds the focused button down until key up; this press gives the log's fourth entry.
  desktop_.KeyDown(VK_SPACE);
  EXPECT_TRUE(other->Down());
  desktop_.KeyUp(VK_SPACE);
  EXPECT_FALSE(other->Down());
  EXPECT_EQ(log, (std::vector<std::string>{"ok", "cancel", "other", "other"}));
}

TEST_F(ButtonTest, AcceleratorPressesCloserThan100msClickOnce) {
  // The ampersand makes the following letter the accelerator (S for Save, R for Repeat).
  auto* save = Add(20, 20, u"&Save");
  auto* repeat = Add(120, 20, u"&Repeat");
  repeat->SetCycleDownClick(true);
  auto* box = Add<TKvSkinCheckBox>(20, 80, u"Option");
  int saves = 0, repeats = 0;
  save->OnClick = [&](TObject*) { ++saves; };
  repeat->OnClick = [&](TObject*) { ++repeats; };
  Show();
  box->SetFocus();
  // The clock is advanced first, so the first accelerator press is not within 100 ms of anything
  // earlier.
  desktop_.Advance(1000);
  desktop_.Type(u"s");
  // The second 's', 50 ms after the first, is swallowed.
  desktop_.Advance(50);
  desktop_.Type(u"s");
  EXPECT_EQ(saves, 1);
  // 200 ms after the first press, 150 ms after the last, an 's' clicks again.
  desktop_.Advance(150);
  desktop_.Type(u"s");
  EXPECT_EQ(saves, 2);
  // Two 'r' with no time between both click: the CycleDownClick button is not held to the 100 ms
  // gap.
  desktop_.Type(u"rr");
  EXPECT_EQ(repeats, 2);
}

TEST_F(ButtonTest, WithoutCanFocusedKeysAndFocusAreIgnored) {
  auto* b = Add(20, 20, u"&Quiet");
  // With CanFocused off, neither the Default flag's Return nor the accelerator clicks.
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
  // A mouse click still fires OnClick, but the focus stays on the check box.
  ClickOn(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box->Focused());
  // Even after a direct SetFocus, Space does nothing.
  b->SetFocus();
  desktop_.PressKey(VK_SPACE);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, IgnoreMouseLeavesTheStateAlone) {
  auto* b = Add(20, 20);
  // With IgnoreMouse on, a press over the button changes no state, fires no click and keeps the
  // normal frame.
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
  // The handler frees the button during its own click; the form must end with no controls.
  b->OnClick = [&](TObject*) { b->Free(); };
  Show();
  ClickOn(b);
  EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(ButtonTest, AnimateButtonPlaysForwardOnHoverAndBackOnLeave) {
  TBitmap32 strip(20 * 4, 4);
  // Twenty 4×4 frames, frame i with red = i × 10, so the last frame (19) has red 190, as checked
  // below.
  for (int i = 0; i < 20; ++i) strip.FillRect(i * 4, 0, i * 4 + 4, 4, Color32(static_cast<uint8_t>(i * 10), 0, 0));
  // Registers the strip under the id that the button's Animate picture names next.
  TKvSkinResManagerObj()->AddRes(&strip, u"TestAnimateStrip", u"");
  auto* b = Add<TKvSkinAnimateButton>(20, 20);
  b->Animate()->SetPicture(u"TestAnimateStrip");
  b->Animate()->SetCount(20);
  EXPECT_EQ(b->FrameCount(), 20);
  EXPECT_EQ(b->FrameTimer().Interval(), 5u);  // 80 div 20 = 4, raised to 5
  Show();
  // The window system's timers tick at most every 10 ms, so each tick is one frame.
  Hover(b);
  // Five ticks advance five frames, from 0 to 5.
  desktop_.Advance(10 * 5);
  EXPECT_EQ(b->FrameIndex(), 5);
  // The forward run stops at the last frame, 19, and turns its timer off.
  desktop_.Advance(10 * 20);
  EXPECT_EQ(b->FrameIndex(), 19);
  EXPECT_FALSE(b->FrameTimer().Enabled());
  // Pixel (1, 1) lies inside the drawn 4×4 frame.
  EXPECT_EQ(RedComponent(b->Buffer().Pixel(1, 1)), 190);
  MoveTo(Outside());
  // Leaving plays back down to frame 0 and stops the timer again.
  desktop_.Advance(10 * 25);
  EXPECT_EQ(b->FrameIndex(), 0);
  EXPECT_FALSE(b->FrameTimer().Enabled());
  EXPECT_EQ(RedComponent(b->Buffer().Pixel(1, 1)), 0);

  b->Animate()->SetCount(1000);  // more frames than pixels: none
  EXPECT_EQ(b->FrameCount(), 0);
  // A count of zero also yields no frames.
  b->Animate()->SetCount(0);
  EXPECT_EQ(b->FrameCount(), 0);
}

TEST_F(ButtonTest, ClickInAModalFormSetsItsResult) {
  auto* b = Add(20, 20, u"OK");
  b->SetModalResult(mrOk);
  // The click is queued to run once ShowModal's loop is idle; a ModalResult of mrOk ends the loop
  // with that value.
  desktop_.WhenIdle([&] { ClickOn(b); });
  EXPECT_EQ(form->ShowModal(), mrOk);
}

// A strip of `count` solid frames, w x h each, frame i in colours[i], added to the registry.
void AddTestStrip(const TKvResID& id, int w, int h, std::initializer_list<TColor32> colours) {
  // The strip is one frame wide per colour, laid out left to right.
  TBitmap32 strip(w * static_cast<int>(colours.size()), h);
  int x = 0;
  for (TColor32 c : colours) {
    strip.FillRect(x, 0, x + w, h, c);
    x += w;
  }
  TKvSkinResManagerObj()->AddRes(&strip, id, u"");
}

constexpr TColor32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kGrey = 0xFF808080u;

TEST_F(ButtonTest, ImageButtonPlacesOrStretchesItsPictureAndLayers) {
  AddTestStrip(u"TestImageStrip", 10, 10, {kRed, kGreen, kBlue, kGrey});
  AddTestStrip(u"TestLayerStrip", 4, 4, {kBlue, kGreen, kRed, kGrey});
  auto* b = Add<TKvSkinImageButton>(20, 20);
  TPngPictures& p = *b->Pictures();
  p.SetImage(u"TestImageStrip");
  p.SetCount(4);
  // State-to-frame mapping: normal red, hot green, pressed blue, disabled grey; the layer strip
  // uses the same indices.
  p.SetNormal(0), p.SetHot(1), p.SetPressed(2), p.SetDisable(3);
  p.SetActive(true);
  // The 10×10 picture is drawn unscaled at (5, 6) and covers x 5 to 14, y 6 to 15.
  b->ImageOffset()->SetX(5);
  b->ImageOffset()->SetY(6);
  b->SetLayerMode(true);
  TPngPictures& l = *b->Layers();
  l.SetImage(u"TestLayerStrip");
  l.SetCount(4);
  l.SetNormal(0), l.SetHot(1), l.SetPressed(2), l.SetDisable(3);
  l.SetActive(true);
  // The 4×4 layer frame is drawn at (30, 0).
  b->LayersOffset()->SetX(30);
  b->OnCustomPaint = [](TObject*, TBitmap32* buffer) { buffer->SetPixel(60, 20, kGrey); };  // last
  Show();
  TBitmap32& buf = b->Buffer();
  // The custom-paint pixel survives, so OnCustomPaint ran after the picture and the layer.
  EXPECT_EQ(buf.Pixel(60, 20), kGrey);
  EXPECT_EQ(buf.Pixel(5, 6), kRed);
  EXPECT_EQ(buf.Pixel(14, 15), kRed);
  EXPECT_EQ(buf.Pixel(15, 16), 0xFFFFFFFFu);  // the form shows around the unscaled frame
  EXPECT_EQ(buf.Pixel(30, 0), kBlue);
  Hover(b);
  desktop_.Press();  // pressed: the picture moves PressedOffset right, the layer right and down
  EXPECT_EQ(buf.Pixel(5, 6), 0xFFFFFFFFu);
  // The pressed (blue) frame starts one column right, at (6, 6); the layer's pressed (red) frame
  // starts at (31, 1).
  EXPECT_EQ(buf.Pixel(6, 6), kBlue);
  EXPECT_EQ(buf.Pixel(31, 1), kRed);
  EXPECT_EQ(buf.Pixel(30, 0), 0xFFFFFFFFu);
  desktop_.Release();
  EXPECT_EQ(buf.Pixel(5, 6), kGreen);  // hot again
  MoveTo(Outside());
  // Streach scales the picture over the whole button, so the grey disabled frame reaches both
  // corners.
  b->SetStreach(true);
  b->SetEnabled(false);
  b->Repaint();
  EXPECT_EQ(buf.Pixel(0, 0), kGrey);
  EXPECT_EQ(buf.Pixel(b->Width() - 1, b->Height() - 1), kGrey);
}

TEST_F(ButtonTest, ToolButtonDrawsItsIconAtTheImageOffset) {
  // A single 6×6 red frame; at offset 8 it covers columns 8 to 13, so column 14 is clear until
  // pressed.
  AddTestStrip(u"TestToolIcon", 6, 6, {kRed});
  auto* b = Add<TKvSkinToolButton>(20, 20);
  b->SetImage(u"TestToolIcon");
  b->ImageOffset()->SetX(8);
  b->ImageOffset()->SetY(8);
  Show();
  EXPECT_EQ(b->Buffer().Pixel(8, 8), kRed);
  EXPECT_NE(b->Buffer().Pixel(14, 8), kRed);
  Hover(b);
  desktop_.Press();
  // Pressed, the icon moves right: row 8 loses column 8 and gains column 14.
  EXPECT_NE(b->Buffer().Pixel(8, 8), kRed);
  EXPECT_EQ(b->Buffer().Pixel(14, 8), kRed);
  desktop_.Release();
}

TEST_F(ButtonTest, WrappedCaptionIsCentredAsABlock) {
  auto* b = Add(20, 20, u"Save all the changes now");
  // A 90×60 button, too narrow for the caption on one line once WordWrap is on.
  b->SetBounds(20, 20, 90, 60);
  b->SetWordWrap(true);
  Show();
  const TRect ink = InkBox(b->Buffer(), b->Width(), b->Height());
  EXPECT_GT(ink.Height(), 2 * b->Font().Size());  // more than one line
  // The gaps above and below the ink differ by at most 4 px, so the wrapped lines are centred
  // together.
  EXPECT_LE(std::abs(ink.Top - (b->Height() - ink.Bottom)), 4);
}

TEST_F(ButtonTest, TheDropdownSegmentFollowsTheSize) {
  auto* menu = new TPopupMenu(form);
  auto* b = Add(20, 20);
  b->SetDropdownMenu(menu);
  // The segment is one drop-down picture frame wide plus 2 px.
  const int segment = b->DropdownMenuPictures()->GetSingleWidth() + 2;
  EXPECT_EQ(b->DropdownMenuRect(), Rect(75 - segment, 0, 75, 27));
  b->SetWidth(120);
  // Changing the width moves the segment with the right edge, before and after the form is shown.
  EXPECT_EQ(b->DropdownMenuRect(), Rect(120 - segment, 0, 120, 27));
  Show();
  b->SetBounds(20, 20, 100, 30);
  EXPECT_EQ(b->DropdownMenuRect(), Rect(100 - segment, 0, 100, 30));
}

TEST_F(ButtonTest, PublishedDefaultsAreNotWrittenButDownAlwaysIs) {
  auto* b = Add(0, 0, u"OK");
  b->SetName(u"OkButton");
  auto text = [](TComponent* c) {
    TMemoryStream m;
    WriteComponentText(m, c);
    return std::string(m.Bytes().begin(), m.Bytes().end());
  };
  const std::string plain = text(b);
  // Down is written even at its default, while the listed properties are left out at theirs.
  EXPECT_NE(plain.find("Down = False"), std::string::npos) << plain;
  for (const char* name : {"CaptionVisible", "PressedOffset", "CanFocused", "GroupIndex", "AllowAllUp", "Default"})
    EXPECT_EQ(plain.find(name), std::string::npos) << name << "\n" << plain;
  b->SetGroupIndex(3);
  b->SetDown(true);
  b->SetCaptionVisible(false);
  b->DropdownMenuOffset()->SetX(2);
  const std::string changed = text(b);
  // The copy has no owner and is held by TOwned.
  TOwned<TKvSkinButton> copy(new TKvSkinButton(nullptr));
  TMemoryStream m(std::vector<uint8_t>(changed.begin(), changed.end()));
  ReadComponent(m, copy.get());
  EXPECT_EQ(copy->GroupIndex(), 3);
  EXPECT_TRUE(copy->Down());
  EXPECT_FALSE(copy->CaptionVisible());
  EXPECT_EQ(copy->DropdownMenuOffset()->X(), 2);
  // Only X was changed, so Y reads back as its default of −4.
  EXPECT_EQ(copy->DropdownMenuOffset()->Y(), -4);
}

TEST_F(ButtonTest, OffsetsAndTheSegmentFollowTheFormsDpi) {
  // The guard restores the global high-DPI flag at scope exit, even when an assertion ends the
  // test early.
  struct HighDPI {
    bool saved = gActiveHighDPI;
    HighDPI() { gActiveHighDPI = true; }
    ~HighDPI() { gActiveHighDPI = saved; }
  } highDPI;
  AddTestStrip(u"TestDpiIcon", 6, 6, {kRed});
  auto* tool = Add<TKvSkinToolButton>(20, 20);
  tool->SetBounds(20, 20, 40, 40);
  tool->SetImage(u"TestDpiIcon");
  tool->ImageOffset()->SetX(10);
  tool->ImageOffset()->SetY(10);
  auto* b = Add(80, 20);
  b->SetDropdownMenu(new TPopupMenu(form));
  // Two monitors: a 96-DPI primary and a 144-DPI one to its right, from x 1000 to 2000.
  SetMonitors({{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760), 96, true},
               {Rect(1000, 0, 2000, 800), Rect(1000, 0, 2000, 800), 144, false}});
  Show();
  form->SetBounds(1200, 100, 400, 300);  // onto the 144-DPI monitor
  // Worked: 40 × 144 / 96 = 60.
  EXPECT_EQ(tool->Width(), 60);
  tool->Repaint();
  // The icon's 1.5x variant (9 x 9, soft edges) starts at the scaled offset.
  EXPECT_EQ(tool->Buffer().Pixel(19, 19), kRed);
  // Pixels before the icon (13, 13) and past it (40, 40) show the same background.
  EXPECT_EQ(RedComponent(tool->Buffer().Pixel(13, 13)), RedComponent(tool->Buffer().Pixel(40, 40)));
  // At 1.5×, the 2 px added to the segment becomes 3.
  EXPECT_EQ(b->DropdownMenuRect().Left, b->Width() - b->DropdownMenuPictures()->GetSingleWidth() - 3);
}

}  // namespace
}  // namespace kv::test
