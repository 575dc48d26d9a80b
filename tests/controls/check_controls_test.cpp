// Check box, radio box and switch on the built-in skin, driven by the mouse and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "controls/uKvSkinCheckBox.h"
#include "controls/uKvSkinRadioBox.h"
#include "controls/uKvSkinSwitchButton.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/Numeric.h"
#include "platform/vcl/Forms.h"
#include "skin/uKvComm.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {
namespace {

// Fixture for check box, radio box and switch; it installs the built-in skin lookup and uses a
// white form.
class CheckControlsTest : public SkinFormTest {
 protected:
  CheckControlsTest() {
    InstallKvSkinImageLookup();
    form->SetColor(clWhite);
  }
  // Controls default to 113×17, the size the frame-position checks below compute with.
  template <class T>
  T* Add(TWinControl* parent, int l, int t, int w = 113, int h = 17) {
    return Place<T>(parent, l, t, w, h);
  }
  void ClickOn(TControl* c) {
    // Clicks at x = 4, over the frame at the control's left end.
    const TPoint p = c->ClientToScreen({4, c->Height() / 2});
    desktop_.Click(p.X, p.Y);
  }
  // Whether the frame's opaque pixels are in the buffer at (x, y).
  static bool FrameAt(TBitmap32& buffer, int x, int y, const TKvResID& strip, int count, int index) {
    const TDynKvSkinImage frames = SpliteImg(KvGetImageByName(strip, true), count);
    // An index past the strip's frames counts as no match.
    if (static_cast<int>(frames.size()) <= index) return false;
    const TKvSkinImage& f = *frames[static_cast<size_t>(index)];
    int opaque = 0;
    for (int j = 0; j < f.Height(); ++j)
      for (int i = 0; i < f.Width(); ++i)
        if (AlphaComponent(f.Pixel(i, j)) == 255) {
          ++opaque;
          if (buffer.Pixel(x + i, y + j) != f.Pixel(i, j)) return false;
        }
    // A frame with no opaque pixel never counts as drawn.
    return opaque > 0;
  }
};

TEST_F(CheckControlsTest, CheckBoxTogglesOnThePressAndShowsItsFrames) {
  auto* box = Add<TKvSkinCheckBox>(form, 10, 10);
  box->SetCaption(u"Remember me");
  std::vector<std::string> log;
  box->OnChanged = [&](TObject*) { log.push_back(box->Checked() ? "on" : "off"); };
  Show();
  const int fh = KvGetImageByName(u"KvSkinCheckBox", true)->Height();
  // The frame is centred vertically with integer division: for fh = 13, 17 / 2 − 13 / 2 = 8 − 6 =
  // 2.
  EXPECT_TRUE(FrameAt(box->Buffer(), 0, 17 / 2 - fh / 2, u"KvSkinCheckBox", 4, 0));

  const TPoint p = box->ClientToScreen({4, 8});
  desktop_.MoveMouse(p.X, p.Y);
  desktop_.Press();
  // OnChanged fires on the press, before the release.
  EXPECT_EQ(log, (std::vector<std::string>{"on"}));  // before the release
  desktop_.Release();
  EXPECT_TRUE(box->Focused());
  EXPECT_TRUE(FrameAt(box->Buffer(), 0, 17 / 2 - fh / 2, u"KvSkinCheckBox", 4, 3));  // checked, hot
  desktop_.PressKey(VK_SPACE);
  EXPECT_EQ(log, (std::vector<std::string>{"on", "off"}));

  // Disabled: grey caption, still toggled from code.
  box->SetEnabled(false);
  box->SetChecked(true);
  box->Repaint();
  bool grey = false;
  for (int y = 0; y < box->Height(); ++y)
    for (int x = 20; x < box->Width(); ++x) grey |= box->Buffer().Pixel(x, y) == 0xFFD1D1D1u;
  EXPECT_TRUE(grey);
  // SetChecked from code still fires OnChanged while disabled.
  EXPECT_EQ(log.back(), "on");
}

TEST_F(CheckControlsTest, RightToLeftPutsTheFrameAtTheRightEdge) {
  auto* box = Add<TKvSkinCheckBox>(form, 10, 10);
  box->SetBiDiMode(bdRightToLeft);
  Show();
  const TKvSkinImage* strip = KvGetImageByName(u"KvSkinCheckBox", true);
  ASSERT_NE(strip, nullptr);
  // The strip holds four frames side by side; in right-to-left mode the first frame's right side
  // meets the control's 113 px edge.
  const int fw = strip->Width() / 4, fh = strip->Height();
  EXPECT_TRUE(FrameAt(box->Buffer(), 113 - fw, 17 / 2 - fh / 2, u"KvSkinCheckBox", 4, 0));
}

TEST_F(CheckControlsTest, RadioBoxesAreExclusivePerParentAndGroup) {
  std::vector<TKvSkinRadioBox*> a;
  for (int i = 0; i < 3; ++i) {
    a.push_back(Add<TKvSkinRadioBox>(form, 10, 10 + 20 * i));
    a[i]->SetCaption(u"Option " + IntToStr(i + 1));
  }
  // Parented on the same form but not placed through Add; a checked check box that the radio
  // clicks must not clear.
  auto* other = new TKvSkinCheckBox(form);  // a different class on the same parent is left alone
  other->SetParent(form);
  other->SetChecked(true);
  auto* lone = Add<TKvSkinRadioBox>(form, 200, 10);
  // Group 1 is apart from the three boxes in group 0, so lone stays checked.
  lone->SetGroupIndex(1);
  lone->SetChecked(true);
  Show();

  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    a[i]->OnChanged = [&, i](TObject*) { log.push_back("changed" + std::to_string(i)); };
    a[i]->OnClick = [&, i](TObject*) { log.push_back("click" + std::to_string(i)); };
  }
  a[0]->SetChecked(true);  // from code: OnChanged, no OnClick
  EXPECT_EQ(log, (std::vector<std::string>{"changed0"}));
  log.clear();

  ClickOn(a[2]);
  EXPECT_TRUE(a[2]->Checked());
  EXPECT_FALSE(a[0]->Checked());
  // The order is: the old box's change, the new box's change, then the click.
  EXPECT_EQ(log, (std::vector<std::string>{"changed0", "changed2", "click2"}));
  EXPECT_TRUE(lone->Checked());
  EXPECT_TRUE(other->Checked());
  log.clear();

  ClickOn(a[2]);  // already checked: nothing at all
  EXPECT_TRUE(log.empty());
  // Left next to the test binary for a look.
  desktop_.SaveScreenshot((std::filesystem::read_symlink("/proc/self/exe").parent_path() / "radio_boxes.png").string());
}

TEST_F(CheckControlsTest, SwitchCaptionLeftOfTheFrameAndToggling) {
  auto* sw = Add<TKvSkinSwitchButton>(form, 10, 10, 120, 24);
  sw->SetCaptionVisible(true);
  int changes = 0;
  sw->OnChanged = [&](TObject*) { ++changes; };
  Show();
  const TKvSkinImage* off = KvGetImageByName(u"KvSkinSwitch_off", true);
  ASSERT_NE(off, nullptr);
  // The frame sits 4 px plus the caption width plus 6 px from the left; unchecked, the caption
  // shown is CaptionOFF.
  const int x = 4 + TextWidth(sw->Font(), sw->CaptionOFF()) + 6;
  EXPECT_TRUE(FrameAt(sw->Buffer(), x, (24 - off->Height()) / 2, u"KvSkinSwitch_off", 3, 0));

  const TPoint p = sw->ClientToScreen({x + 5, 12});
  desktop_.Click(p.X, p.Y);
  EXPECT_TRUE(sw->Checked());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(sw->Focused());
  // Once checked, the caption is CaptionON, whose width may differ, so the frame position is
  // recomputed.
  const int xOn = 4 + TextWidth(sw->Font(), sw->CaptionON()) + 6;
  EXPECT_TRUE(FrameAt(sw->Buffer(), xOn, (24 - off->Height()) / 2, u"KvSkinSwitch_on", 3, 1));  // hot
  desktop_.PressKey(VK_SPACE);
  EXPECT_FALSE(sw->Checked());
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace kv::test
