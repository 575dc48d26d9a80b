// DPI scaling of 96-DPI sizes and fonts (uKvComm).
#include <gtest/gtest.h>

#include "platform/gfx/Font.h"
#include "platform/rtl/Component.h"
#include "skin/uKvComm.h"

namespace kv {
namespace {

// Installs PPIs for one test (0 = unknown) and puts the high-DPI switch and the provider back
// afterwards.
class DPITest : public ::testing::Test {
 protected:
  // The provider and gActiveHighDPI are globals, so SetUp saves them and TearDown restores them
  // for the next test.
  void SetUp() override {
    FSavedProvider = GetDPIProvider();
    FSavedHighDPI = gActiveHighDPI;
  }
  void TearDown() override {
    SetDPIProvider(FSavedProvider);
    gActiveHighDPI = FSavedHighDPI;
  }
  // The control's PPI is `control` for FControl only.
  void Use(bool highDPI, int control, int mainForm = 0, int activeForm = 0, int screen = 0) {
    gActiveHighDPI = highDPI;
    TDPIProvider p;
    // Each lambda captures its values by copy, so the provider stays valid after Use returns;
    // every component other than FControl reports 0.
    p.ControlPPI = [this, control](const TComponent* c) { return c == &FControl ? control : 0; };
    p.MainFormPPI = [mainForm] { return mainForm; };
    p.ActiveFormPPI = [activeForm] { return activeForm; };
    p.ScreenPPI = [screen] { return screen; };
    SetDPIProvider(p);
  }

  TComponent FControl{nullptr};
  TComponent FOther{nullptr};

 private:
  TDPIProvider FSavedProvider;
  bool FSavedHighDPI = false;
};

TEST_F(DPITest, OutsideHighDPIModeNothingScales) {
  // Even with every source at a high PPI, turning high-DPI mode off leaves sizes, scale and fonts
  // as given.
  for (int ppi : {96, 120, 144, 192}) {
    Use(false, ppi, ppi, ppi, ppi);
    EXPECT_FALSE(AppIsHighDPIMode());
    EXPECT_EQ(GetDPIScaledPixels(&FControl, 10), 10) << ppi;
    EXPECT_EQ(GetDPIScaledPixels(nullptr, 10), 10) << ppi;
    EXPECT_EQ(GetDPIScaleValue(&FControl), 1.0) << ppi;
    EXPECT_FALSE(AppInHighDPIMode());
    EXPECT_EQ(GetDPIScaledFontSize(&FControl, 9), 9) << ppi;
    TFont font;
    font.SetSize(9);
    SetDPIScaledFont(&FControl, font);
    EXPECT_EQ(font.Size(), 9);
  }
}

TEST_F(DPITest, PixelsScaleByMulDiv) {
  struct TCase {
    int PPI, Pixels, Expected;
  };
  // Each result is Pixels * PPI / 96 rounded half away from zero. 144 turns 10 into 15, and 120
  // gives 12.5 for 10, so 13 and -13. 72 gives 5.25 for 7, so 5.
  const TCase cases[] = {
      {144, 10, 15}, {96, 10, 10}, {120, 5, 6},  // 6.25
      {120, 10, 13}, {120, -10, -13},            // halves away from zero
      {192, 0, 0},   {72, 7, 5},                 // 5.25
  };
  for (const TCase& c : cases) {
    Use(true, c.PPI);
    EXPECT_EQ(GetDPIScaledPixels(&FControl, c.Pixels), c.Expected) << c.PPI << " " << c.Pixels;
  }
  Use(true, 144);
  EXPECT_EQ(GetDPIScaledPixels(&FControl, Point(2, -3)), Point(3, -5));  // -4.5 -> -5
  // Each coordinate scales on its own at 1.5: 1 -> 1.5 -> 2, 2 -> 3, 10 -> 15 and 21 -> 31.5 ->
  // 32.
  EXPECT_EQ(GetDPIScaledPixels(&FControl, Rect(1, 2, 10, 21)), Rect(2, 3, 15, 32));
}

TEST_F(DPITest, ScaleValueFallsBackFromControlToScreen) {
  struct TCase {
    const char* What;
    int Control, MainForm, ActiveForm, Screen;
    double Scale;  // for FControl
    double NilScale;
  };
  // For a control the scale is its PPI / 96 when known, else that of the main form, the active
  // form, the screen, or 1.0. Without a control the search starts at the main form; 168 / 96 gives
  // 1.75.
  const TCase cases[] = {
      {"control", 144, 120, 192, 168, 1.5, 1.25},
      {"main form", 0, 120, 192, 168, 1.25, 1.25},
      {"active form", 0, 0, 192, 168, 2.0, 2.0},
      {"screen", 0, 0, 0, 168, 1.75, 1.75},
      {"nothing known", 0, 0, 0, 0, 1.0, 1.0},
  };
  for (const TCase& c : cases) {
    Use(true, c.Control, c.MainForm, c.ActiveForm, c.Screen);
    EXPECT_EQ(GetDPIScaleValue(&FControl), c.Scale) << c.What;
    EXPECT_EQ(GetDPIScaleValue(nullptr), c.NilScale) << c.What;
    // AppInHighDPIMode follows whether the scale without a control exceeds 1.0.
    EXPECT_EQ(AppInHighDPIMode(), c.NilScale > 1.0) << c.What;
  }
  // A provider without callbacks knows nothing either.
  gActiveHighDPI = true;
  // An empty provider has no callbacks, so every PPI counts as unknown.
  SetDPIProvider({});
  EXPECT_EQ(GetDPIScaleValue(&FControl), 1.0);
  EXPECT_EQ(GetDPIScaledPixels(&FControl, 10), 10);
}

TEST_F(DPITest, PixelsWithoutAControlUseTheScreenNotTheMainForm) {
  Use(true, 144, 192, 0, 120);
  // Pixels without a control, or for a control of unknown PPI, use the screen's 120, so 12.5 ->
  // 13. The main form's 192 is skipped here, though GetDPIScaleValue(nullptr) would use it.
  EXPECT_EQ(GetDPIScaledPixels(nullptr, 10), 13);
  EXPECT_EQ(GetDPIScaledPixels(&FOther, 10), 13);  // a control whose PPI is unknown
  EXPECT_EQ(GetDPIScaledPixels(&FControl, 10), 15);
}

TEST_F(DPITest, FontSizes) {
  struct TCase {
    int PPI, Size, Expected;
  };
  // Font sizes scale only above 96 PPI; each case traces the two rounding steps.
  const TCase cases[] = {
      {144, 9, 10},  // MulDiv 13.5 -> 14, * 0.75 = 10.5 -> 10 (ties to even)
      {144, 8, 9},   // 12 * 0.75
      {120, 9, 8},   // 11.25 -> 11, 8.25 -> 8
      {96, 9, 9},    // no scaling at 100 %
      {72, 9, 9},    // nor below it
  };
  for (const TCase& c : cases) {
    Use(true, c.PPI);
    EXPECT_EQ(GetDPIScaledFontSize(&FControl, c.Size), c.Expected) << c.PPI << " " << c.Size;
  }
}

TEST_F(DPITest, SetDPIScaledFont) {
  Use(true, 144);
  TFont font;
  font.SetSize(10);
  // This overload scales the font's own size like pixels: 10 * 144 / 96 = 15.
  SetDPIScaledFont(&FControl, font);
  EXPECT_EQ(font.Size(), 15);

  TFont normal, hot;
  normal.SetName(u"DejaVu Sans");
  normal.SetSize(12);
  normal.SetStyle(fsBold);
  normal.SetColor(clRed);
  hot.SetStyle(fsUnderline);
  hot.SetColor(clBlue);
  // The two-font form copies name and size from normal to hot, unscaled, and keeps hot's own style
  // and colour.
  SetDPIScaledFont(normal, hot);
  EXPECT_EQ(hot.Name(), u"DejaVu Sans");
  EXPECT_EQ(hot.Size(), 12);
  EXPECT_EQ(hot.Style(), fsUnderline);
  EXPECT_EQ(hot.Color(), clBlue);

  gActiveHighDPI = false;
  TFont untouched;
  // Outside high-DPI mode it copies nothing: the target keeps the TFont defaults, size 8 and
  // Tahoma.
  SetDPIScaledFont(normal, untouched);
  EXPECT_EQ(untouched.Size(), 8);
  EXPECT_EQ(untouched.Name(), u"Tahoma");
}

}  // namespace
}  // namespace kv
