// Panels on a shown form: the wash over the parent, border lines, the rectangle children are
// aligned in, gradients, the custom-draw event, and the border panel's frame in its normal and
// hot looks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "controls/uKvSkinCtrls.h"
#include "controls/uKvSkinPanel.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {
namespace {

constexpr TColor32 kBlack = clBlack32;
constexpr TColor32 kNormalFrame = 0xFF00A000u;
constexpr TColor32 kHotFrame = 0xFFE00000u;

// The panels sit on a black form, so every blend has a known background.
class PanelTest : public SkinFormTest {
 protected:
  PanelTest() {
    RegisterKvSkinControls();
    // Frame pictures of one colour each, so the ring the border panel copies is easy to see.
    const std::pair<const char16_t*, TColor32> frames[] = {{u"KvSkinBorderNormal", kNormalFrame},
                                                           {u"KvSkinBorderHot", kHotFrame}};
    for (auto [id, colour] : frames) {
      auto& picture = pictures_[id];
      picture.SetSize(35, 35);
      picture.Clear(colour);
    }
    SetKvImageLookup([this](const TKvResID& id, bool) -> TKvSkinImage* {
      auto it = pictures_.find(id);
      return it == pictures_.end() ? nullptr : &it->second;
    });
    form->SetColor(clBlack);
  }
  ~PanelTest() override { SetKvImageLookup(nullptr); }
  template <class T = TKvSkinPanel>
  T* Add(int l, int t, int w, int h, TWinControl* parent = nullptr) {
    return Place<T>(parent != nullptr ? parent : form, l, t, w, h);
  }
  // Paints again now and returns the buffer.
  static TBitmap32& Painted(TKvSkinCustomPanel* p) {
    p->Repaint();
    return p->Buffer();
  }

  std::map<std::u16string, TKvSkinImage> pictures_;
};

TEST_F(PanelTest, DefaultPanelWashesTheParentAndDrawsTwoLinesOnEverySide) {
  auto* panel = new TKvSkinPanel(form);
  panel->SetParent(form);
  EXPECT_EQ(panel->Width(), 185);
  EXPECT_EQ(panel->Height(), 114);
  EXPECT_EQ(panel->ControlStyle(), csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks);
  panel->SetLeft(20);
  auto* child = Add(0, 0, 10, 10, panel);
  child->SetAlign(alClient);
  Show();
  const TBitmap32& b = panel->Buffer();
  const TColor32 wash = Color32(192, 192, 192), outer = Color32(0xBA, 0xCB, 0xD9);
  const std::pair<TPoint, TColor32> kPixels[] = {
      {{2, 50}, wash},       {{0, 50}, outer},      {{1, 50}, clWhite32},  {{184, 50}, outer},
      {{183, 50}, clWhite32}, {{90, 0}, outer},      {{90, 1}, clWhite32},  {{90, 113}, outer},
      {{90, 112}, clWhite32}, {{1, 113}, outer},     {{184, 1}, outer},     {{0, 0}, outer},
  };
  for (const auto& [p, expected] : kPixels) EXPECT_EQ(b.Pixel(p.X, p.Y), expected) << p.X << "," << p.Y;
  // What reaches the screen is the buffer.
  EXPECT_EQ(desktop_.Screenshot().Pixel(10 + 20, 10 + 50), outer);
  EXPECT_EQ(child->BoundsRect(), Rect(2, 2, 183, 112));
}

TEST_F(PanelTest, BorderSidesNarrowTheAlignedArea) {
  struct TCase {
    TSides Sides;
    bool Double;
    TRect Client;
  } const kCases[] = {
      {sdLeft, false, Rect(1, 0, 185, 114)},
      {sdLeft | sdTop | sdRight | sdBottom, false, Rect(1, 1, 184, 113)},
      {sdTop | sdBottom, true, Rect(0, 2, 185, 112)},
      {0, true, Rect(0, 0, 185, 114)},
  };
  auto* panel = Add(0, 0, 185, 114);
  auto* child = Add(0, 0, 10, 10, panel);
  child->SetAlign(alClient);
  Show();
  for (const TCase& c : kCases) {
    panel->SetBorderSides(c.Sides);
    panel->SetDoubleBorder(c.Double);
    EXPECT_EQ(child->BoundsRect(), c.Client) << int(c.Sides) << " " << c.Double;
  }
  // A side without a border keeps the wash up to the edge.
  EXPECT_EQ(Painted(panel).Pixel(0, 50), Color32(192, 192, 192));
}

TEST_F(PanelTest, BorderAlphaAppliesWhateverTheBorderColour) {
  auto* panel = Add(0, 0, 100, 60);
  panel->SetAlpha(0);  // nothing but the black form under the lines
  Show();
  panel->SetBorderAlpha(128);
  for (const auto& [colour, expected] : {std::pair{clRed, Color32(128, 0, 0)}, std::pair{clBlue, Color32(0, 0, 128)}}) {
    panel->SetBorderColor(colour);
    const TBitmap32& b = Painted(panel);
    EXPECT_EQ(b.Pixel(0, 30), expected);
    EXPECT_EQ(b.Pixel(1, 30), Color32(128, 128, 128));
    EXPECT_EQ(b.Pixel(50, 2), kBlack);
  }
}

// Gradients from red at the anchor to blue at the far end, opaque, without borders.
TEST_F(PanelTest, GradientBandsStartAtTheirAnchor) {
  struct TCase {
    TGradientDirection Direction;
    TGradientAlign Align;
    std::vector<int> Start, End, Untouched;  // positions along the axis
  } const kCases[] = {
      {gdVertical, gaCenter, {99, 100}, {40, 159}, {39, 160}},
      {gdVertical, gaLeft, {0}, {59}, {60, 199}},
      {gdVertical, gaRight, {199}, {140}, {139, 0}},
      {gdHorizontal, gaCenter, {49, 50}, {20, 79}, {19, 80}},
      {gdHorizontal, gaLeft, {0}, {29}, {30, 99}},
      {gdHorizontal, gaRight, {99}, {70}, {69, 0}},
  };
  auto* panel = Add(0, 0, 100, 200);
  panel->SetBorderSides(0);
  panel->SetAlpha(255);
  panel->SetBackgroundFillType(ftGradient);
  panel->SetGradientSize(30);
  panel->SetGradientStartColor(clRed);
  panel->SetGradientEndColor(clBlue);
  Show();
  for (const TCase& c : kCases) {
    panel->SetGradientDirection(c.Direction);
    panel->SetGradientAlign(c.Align);
    const TBitmap32& b = Painted(panel);
    const bool vertical = c.Direction == gdVertical;
    auto at = [&](int pos) { return vertical ? b.Pixel(50, pos) : b.Pixel(pos, 100); };
    SCOPED_TRACE(testing::Message() << c.Direction << "/" << c.Align);
    for (int p : c.Start) EXPECT_EQ(at(p), clRed32) << p;
    for (int p : c.End) EXPECT_EQ(at(p), clBlue32) << p;
    for (int p : c.Untouched) EXPECT_EQ(at(p), kBlack) << p;
  }
}

// A band longer than half the panel is cut at the edge; both halves mirror each other.
TEST_F(PanelTest, CentredGradientHalvesMirrorEachOther) {
  auto* panel = Add(0, 0, 100, 200);
  panel->SetBorderSides(0);
  panel->SetAlpha(255);
  panel->SetBackgroundFillType(ftGradient);
  panel->SetGradientStartColor(clRed);
  panel->SetGradientEndColor(clBlue);
  Show();
  const TBitmap32& b = Painted(panel);
  EXPECT_EQ(b.Pixel(50, 100), clRed32);
  EXPECT_EQ(b.Pixel(50, 99), clRed32);
  EXPECT_NE(b.Pixel(50, 0), clBlue32);  // the band began at -20
  for (int k : {0, 10, 50, 99}) EXPECT_EQ(b.Pixel(50, 99 - k), b.Pixel(50, 100 + k)) << k;
  // Sizes a stream may hold: any band length draws, a negative one draws nothing.
  panel->SetGradientSize(2147483647);
  EXPECT_EQ(Painted(panel).Pixel(50, 0), clRed32);
  panel->SetGradientSize(-5);
  EXPECT_EQ(Painted(panel).Pixel(50, 100), kBlack);
  // The gradient carries the panel's Alpha.
  panel->SetGradientSize(60);
  panel->SetAlpha(0);
  EXPECT_EQ(Painted(panel).Pixel(50, 100), kBlack);
}

TEST_F(PanelTest, CustomDrawRunsAfterTheCaptionOnlyBelowFullOpacity) {
  auto* panel = Add(0, 0, 160, 60);
  panel->SetCaption(u"WWWW");
  panel->SetCaptionVisible(true);
  panel->Font().SetColor(clRed);
  int calls = 0;
  bool sawCaption = false, sawBorder = true;
  panel->OnCustomDraw = [&](TObject* sender, TBitmap32* b) {
    EXPECT_EQ(sender, panel);
    ++calls;
    sawBorder = b->Pixel(0, 30) != b->Pixel(5, 30);
    for (int x = 0; x < 160; ++x) {
      const TColor32 c = b->Pixel(x, 30);
      sawCaption = sawCaption || RedComponent(c) > GreenComponent(c);
    }
  };
  panel->SetAlpha(255);
  Show();
  Painted(panel);
  EXPECT_EQ(calls, 0);
  panel->SetAlpha(254);
  Painted(panel);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(sawCaption);
  EXPECT_FALSE(sawBorder);
}

TEST_F(PanelTest, BackgroundPictureAtItsOffsetOverTheWash) {
  pictures_[u"Blue"].SetSize(10, 10);
  pictures_[u"Blue"].Clear(clBlue32);
  auto* panel = Add(0, 0, 100, 60);
  panel->SetBackgroundImage(u"Blue");
  panel->SetBackgroundOffsetX(20);
  panel->SetBackgroundOffsetY(5);
  Show();
  const TBitmap32& b = Painted(panel);
  EXPECT_EQ(b.Pixel(20, 5), clBlue32);
  EXPECT_EQ(b.Pixel(29, 14), clBlue32);
  EXPECT_EQ(b.Pixel(30, 14), Color32(192, 192, 192));
  // Offsets from a stream far outside the panel draw nothing and harm nothing.
  panel->SetBackgroundOffsetX(2147483647);
  EXPECT_EQ(Painted(panel).Pixel(20, 5), Color32(192, 192, 192));
  panel->SetBackgroundImage(u"missing");
  EXPECT_EQ(Painted(panel).Pixel(20, 5), Color32(192, 192, 192));
}

TEST_F(PanelTest, BorderPanelFrameFollowsHostFocusAndHover) {
  auto* panel = Add<TKvSkinBorderPanel>(50, 50, 100, 60);
  Show();
  auto ring = [&] {
    const TBitmap32& b = Painted(panel);
    EXPECT_EQ(b.Pixel(2, 30), kBlack);  // inside the ring: the parent (Alpha 0)
    EXPECT_EQ(b.Pixel(99, 59), b.Pixel(0, 0));
    EXPECT_EQ(b.Pixel(1, 30), b.Pixel(0, 0));
    return b.Pixel(0, 0);
  };
  EXPECT_EQ(ring(), kNormalFrame);
  desktop_.MoveMouse(5, 5);
  panel->UpdateFrame(false, true);  // the host's inner control took the focus
  EXPECT_EQ(ring(), kHotFrame);
  panel->UpdateFrame(false, false);
  EXPECT_EQ(ring(), kNormalFrame);
  // Hover, with and without hover tracking: leaving always restores the normal frame.
  for (bool cmMouse : {true, false}) {
    panel->SetCMMouse(cmMouse);
    desktop_.MoveMouse(10 + 50 + 30, 10 + 50 + 30);
    EXPECT_EQ(ring(), kHotFrame) << cmMouse;
    desktop_.MoveMouse(5, 5);
    EXPECT_EQ(ring(), kNormalFrame) << cmMouse;
  }
  // The panel's own focus: the frame follows it without any call from a host.
  auto* other = Add<TKvSkinBorderPanel>(200, 50, 50, 50);
  panel->SetFocus();
  desktop_.Pump();
  EXPECT_EQ(panel->Buffer().Pixel(0, 0), kHotFrame);
  other->SetFocus();
  desktop_.Pump();
  EXPECT_EQ(panel->Buffer().Pixel(0, 0), kNormalFrame);
  panel->SetActiveHotFrame(false);
  panel->UpdateFrame(false, true);
  EXPECT_EQ(ring(), kNormalFrame);
}

TEST_F(PanelTest, BorderPanelAlignsChildrenInsideNCSize) {
  auto* panel = Add<TKvSkinBorderPanel>(0, 0, 100, 60);
  panel->SetBorderSides(sdLeft);
  panel->SetDoubleBorder(false);
  panel->SetNCSize(5);
  auto* child = Add(0, 0, 10, 10, panel);
  child->SetAlign(alClient);
  Show();
  EXPECT_EQ(child->BoundsRect(), Rect(5, 5, 95, 55));
}

TEST_F(PanelTest, DesignedBorderPanelPaintsAsAPlainPanel) {
  auto* panel = Add<TKvSkinBorderPanel>(0, 0, 100, 60);
  panel->SetDesigning(true);
  int customDraws = 0;
  panel->OnCustomDraw = [&](TObject*, TBitmap32*) { ++customDraws; };
  Show();
  const TBitmap32& b = Painted(panel);
  // The designer's outline over the black parent, no frame picture, no wash (Alpha 0).
  EXPECT_EQ(b.Pixel(0, 30), Color32(16, 124, 129));
  EXPECT_EQ(b.Pixel(1, 30), kBlack);
  EXPECT_EQ(customDraws, 0);
  panel->UpdateFrame(false, true);
  EXPECT_FALSE(panel->InControl());
}

TEST_F(PanelTest, PublishedDefaultsAreNotWrittenAndValuesRoundTrip) {
  auto* panel = Add(0, 0, 185, 114);
  panel->SetName(u"Panel1");
  auto text = [](TComponent* c) {
    TMemoryStream m;
    WriteComponentText(m, c);
    return std::string(m.Bytes().begin(), m.Bytes().end());
  };
  const std::string plain = text(panel);
  for (const char* name : {"Alpha", "BorderSides", "GradientSize", "DoubleBorder", "BackgroundFillType", " Color = "})
    EXPECT_EQ(plain.find(name), std::string::npos) << name << "\n" << plain;
  panel->SetAlpha(10);
  panel->SetBorderSides(sdLeft | sdBottom);
  panel->SetBackgroundFillType(ftGradient);
  panel->SetGradientDirection(gdHorizontal);
  panel->SetBackgroundImage(u"KvSkinButton");
  const std::string changed = text(panel);
  for (const char* line : {"Alpha = 10", "BorderSides = [sdLeft, sdBottom]", "BackgroundFillType = ftGradient",
                           "GradientDirection = gdHorizontal", "BackgroundImage = 'KvSkinButton'"})
    EXPECT_NE(changed.find(line), std::string::npos) << line << "\n" << changed;
  TOwned<TKvSkinPanel> copy(new TKvSkinPanel(nullptr));
  TMemoryStream m(std::vector<uint8_t>(changed.begin(), changed.end()));
  ReadComponent(m, copy.get());
  EXPECT_EQ(copy->Alpha(), 10);
  EXPECT_EQ(copy->BorderSides(), sdLeft | sdBottom);
  EXPECT_EQ(copy->GradientDirection(), gdHorizontal);
  EXPECT_EQ(copy->BackgroundImage(), u"KvSkinButton");
  // The border panel's Alpha of 0 differs from the published default, so it is written.
  auto* border = Add<TKvSkinBorderPanel>(0, 0, 50, 50);
  const std::string b = text(border);
  EXPECT_NE(b.find("Alpha = 0"), std::string::npos) << b;
  EXPECT_EQ(&FindClass("TKvSkinBorderPanel"), &TKvSkinBorderPanel::StaticClassInfo());
}

// The panels with the built-in skin on a blue form, written to KV_PICTURE_DIR/panels.png.
TEST_F(PanelTest, PanelsWithTheBuiltInSkin) {
  InstallKvSkinImageLookup();
  form->SetColor(RGBColor(0x3A, 0x6E, 0xA5));
  form->SetBounds(10, 10, 610, 270);
  auto captioned = [](TKvSkinCustomPanel* p, const char16_t* text) {
    p->SetCaption(text);
    p->SetCaptionVisible(true);
  };
  captioned(Add(10, 10, 185, 114), u"Panel 面板");
  auto* vertical = Add(205, 10, 185, 114);
  vertical->SetBackgroundFillType(ftGradient);
  vertical->SetAlpha(255);
  captioned(Add(40, 60, 110, 40, vertical), u"Nested");
  auto* horizontal = Add(400, 10, 200, 114);
  captioned(horizontal, u"Left gradient");
  horizontal->SetBackgroundFillType(ftGradient);
  horizontal->SetGradientDirection(gdHorizontal);
  horizontal->SetGradientAlign(gaLeft);
  horizontal->SetGradientSize(80);
  TKvSkinBorderPanel* frames[2];
  for (int i = 0; i < 2; ++i) {
    frames[i] = Add<TKvSkinBorderPanel>(10 + 195 * i, 140, 185, 114);
    frames[i]->SetTransparent(false);
    frames[i]->SetAlpha(255);
    captioned(frames[i], i == 0 ? u"Border, normal" : u"Border, hot");
  }
  frames[1]->UpdateFrame(false, true);
  auto* pictured = Add(400, 140, 200, 114);
  pictured->SetBackgroundImage(u"KvSkinMsgIcon_Info");
  pictured->SetBackgroundOffsetX(12);
  pictured->SetBackgroundOffsetY(37);
  pictured->SetDoubleBorder(false);
  captioned(pictured, u"Picture at (12, 37)");
  Show();
  // The two looks of the frame differ on the ring and nowhere inside it.
  EXPECT_NE(frames[0]->Buffer().Pixel(0, 50), frames[1]->Buffer().Pixel(0, 50));
  EXPECT_EQ(frames[0]->Buffer().Pixel(20, 50), frames[1]->Buffer().Pixel(20, 50));
  std::filesystem::create_directories(KV_PICTURE_DIR);
  desktop_.Screenshot(Rect(10, 10, 620, 280)).SaveToFile(Utf8ToString(KV_PICTURE_DIR "/panels.png"));
}

}  // namespace
}  // namespace kv::test
