// Gradients: stops, wrap modes and the fillers' positions on real pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Gradients.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"

namespace kv {
namespace {

TEST(Gradient, WrapModesFoldPositions) {
  struct Case {
    double t;
    double pad, repeat, reflect;
  } cases[] = {
      {0.25, 0.25, 0.25, 0.25}, {1.25, 1, 0.25, 0.75}, {-0.25, 0, 0.75, 0.25},
      {2.5, 1, 0.5, 0.5},       {-1.75, 0, 0.25, 0.25}, {1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(WrapPosition(c.t, wmPad), c.pad) << c.t;
    EXPECT_DOUBLE_EQ(WrapPosition(c.t, wmRepeat), c.repeat) << c.t;
    EXPECT_DOUBLE_EQ(WrapPosition(c.t, wmReflect), c.reflect) << c.t;
  }
  for (TWrapMode m : {wmPad, wmRepeat, wmReflect}) {
    const double w = WrapPosition(std::nan(""), m);
    EXPECT_EQ(w, 0);
    EXPECT_GE(WrapPosition(1e300, m), 0);
    EXPECT_LE(WrapPosition(-HUGE_VAL, m), 1);
  }
}

TEST(Gradient, StopsInterpolateAndSortThemselves) {
  TColor32Gradient g;
  g.SetStops({{1, 0xFFFFFFFF}, {0, 0xFF000000}, {0.5, 0xFFFF0000}, {std::nan(""), 0xFF00FF00}});
  ASSERT_EQ(g.Stops().size(), 3u);
  EXPECT_EQ(g.ColorAt(0), 0xFF000000u);
  EXPECT_EQ(g.ColorAt(0.5), 0xFFFF0000u);
  EXPECT_EQ(g.ColorAt(0.25), 0xFF800000u);
  EXPECT_EQ(g.ColorAt(0.75), 0xFFFF8080u);
  EXPECT_EQ(g.ColorAt(-3), 0xFF000000u);
  EXPECT_EQ(g.ColorAt(7), 0xFFFFFFFFu);
  // Two stops at one offset make a hard step.
  TColor32Gradient step;
  step.SetStops({{0, clRed32}, {0.5, clRed32}, {0.5, clBlue32}, {1, clBlue32}});
  EXPECT_EQ(step.ColorAt(0.49), clRed32);
  EXPECT_EQ(step.ColorAt(0.51), clBlue32);
  EXPECT_EQ(TColor32Gradient().ColorAt(0.5), clTransparent32);
  // Fading to a transparent stop keeps the visible colour instead of mixing in the other.
  TColor32Gradient fade(clRed32, 0x000000FF);
  EXPECT_EQ(fade.ColorAt(0.5), 0x80FF0000u);
}

// Grey gradient from 0 at x = 0 to 255 at x = 100, drawn over 200 pixels.
TEST(Gradient, LinearFillerWrapsPastItsEnd) {
  struct Case {
    TWrapMode mode;
    int x;
    int grey;  // expected red channel
  } cases[] = {
      {wmPad, 25, 64},     {wmPad, 150, 255},    {wmPad, 199, 255},     {wmRepeat, 125, 64},
      {wmRepeat, 175, 191}, {wmReflect, 125, 191}, {wmReflect, 175, 64},  {wmReflect, 199, 3},
  };
  for (const Case& c : cases) {
    TBitmap32 b(200, 1);
    TLinearGradientFiller filler;
    filler.Gradient().SetColors(clBlack32, clWhite32);
    filler.SetPoints({0, 0}, {100, 0});
    filler.SetWrapMode(c.mode);
    PolygonFS(b, Rectangle(FloatRect(0, 0, 200, 1)), filler);
    EXPECT_NEAR(RedComponent(b.Pixel(c.x, 0)), c.grey, 2) << c.mode << " x=" << c.x;
  }
}

TEST(Gradient, RadialFillerRunsFromCentreToEllipse) {
  TBitmap32 b(101, 101);
  TRadialGradientFiller filler;
  filler.Gradient().SetStops({{0, clWhite32}, {1, clBlack32}});
  filler.SetEllipse({50.5, 50.5}, 40, 20);
  PolygonFS(b, Rectangle(FloatRect(0, 0, 101, 101)), filler);
  EXPECT_EQ(b.Pixel(50, 50), clWhite32);
  EXPECT_NEAR(RedComponent(b.Pixel(70, 50)), 128, 2);  // half way along the x radius
  EXPECT_NEAR(RedComponent(b.Pixel(50, 60)), 128, 2);  // half way along the y radius
  EXPECT_EQ(b.Pixel(50, 90), clBlack32);               // padded past the ellipse
}

TEST(Gradient, PatternFillerTilesFromItsOffset) {
  TBitmap32 pattern(2, 1);
  pattern.SetPixel(0, 0, clRed32);
  pattern.SetPixel(1, 0, clBlue32);
  TBitmapPatternFiller filler(&pattern);
  filler.SetOffset(1, 0);
  TBitmap32 b(5, 1);
  PolygonFS(b, Rectangle(FloatRect(0, 0, 5, 1)), filler);
  EXPECT_EQ(b.Pixel(0, 0), clBlue32);
  EXPECT_EQ(b.Pixel(1, 0), clRed32);
  EXPECT_EQ(b.Pixel(4, 0), clBlue32);
}

}  // namespace
}  // namespace kv
