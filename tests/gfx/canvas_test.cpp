// The path canvas and the shapes it draws: paths match the polygon routines, curves stay
// within tolerance, and fill and stroke combine as documented.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GfxFixture.h"
#include "platform/gfx/Canvas32.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"

namespace kv {
namespace {

TEST(Canvas, PathFillMatchesPolygonFill) {
  TBitmap32 a(40, 40), b(40, 40);
  TCanvas32 canvas(a);
  canvas.MoveTo({5.5, 5});
  canvas.LineTo({35, 8.25});
  canvas.LineTo({20, 33});
  canvas.ClosePath();
  canvas.Brush().Color = 0xC0336699;
  canvas.Fill();
  PolygonFS(b, {{5.5, 5}, {35, 8.25}, {20, 33}}, 0xC0336699, pfWinding);
  EXPECT_EQ(test::PixelsOf(a), test::PixelsOf(b));
}

TEST(Canvas, CurvesStayWithinTolerance) {
  // A cubic approximating a quarter circle of radius 100 and a quadratic parabola.
  const double k = 0.5522847498 * 100;
  TCanvas32 canvas(*test::FilledBitmap(1, 1, 0));
  for (double tolerance : {0.25, 0.05}) {
    canvas.SetTolerance(tolerance);
    canvas.BeginPath();
    canvas.MoveTo({100, 0});
    canvas.CurveTo({100, k}, {k, 100}, {0, 100});
    const TArrayOfFloatPoint pts = canvas.Contours().at(0);
    EXPECT_GT(pts.size(), 4u);
    // Chord midpoints stay near the circle (the cubic itself is within 0.03 of it).
    for (size_t i = 1; i < pts.size(); ++i) {
      const TFloatPoint m = (pts[i - 1] + pts[i]) * 0.5;
      EXPECT_NEAR(std::hypot(m.X, m.Y), 100, tolerance + 0.03);
    }
  }
  canvas.BeginPath();
  canvas.MoveTo({0, 0});
  canvas.ConicTo({50, 100}, {100, 0});
  EXPECT_EQ(canvas.Contours().at(0).back(), FloatPoint(100, 0));
  // Huge and non-finite curves are capped, not exhausted.
  canvas.CurveTo({1e300, 0}, {0, -1e300}, {5, 5});
  canvas.ConicTo({std::nan(""), 0}, {5, 5});
  EXPECT_LE(canvas.Contours().at(0).size(), size_t(3 * kMaxCurveSegments));
}

TEST(Canvas, ShapesSpanTheirBounds) {
  const TFloatRect r = FloatRect(10, 20, 50, 40);
  for (const TArrayOfFloatPoint& shape : {Ellipse(r), RoundRect(r, 5), RoundRect(r, 100), Rectangle(r)}) {
    const TFloatRect b = PolygonBounds({shape});
    EXPECT_NEAR(b.Left, 10, 1e-9);
    EXPECT_NEAR(b.Top, 20, 1e-9);
    EXPECT_NEAR(b.Right, 50, 1e-9);
    EXPECT_NEAR(b.Bottom, 40, 1e-9);
  }
  // Angles count counter-clockwise on the screen: 90 degrees is straight up.
  const TArrayOfFloatPoint arc = Arc({0, 0}, 10, 10, 0, std::numbers::pi / 2);
  EXPECT_NEAR(arc.back().X, 0, 1e-9);
  EXPECT_NEAR(arc.back().Y, -10, 1e-9);
  const TArrayOfFloatPoint pie = Pie({0, 0}, 10, 10, 0, std::numbers::pi / 2);
  EXPECT_EQ(pie.front(), FloatPoint(0, 0));
  const TFloatPoint turned = Rotate(FloatPoint(10, 0), FloatPoint(0, 0), std::numbers::pi / 2);
  EXPECT_NEAR(turned.X, 0, 1e-9);
  EXPECT_NEAR(turned.Y, -10, 1e-9);
}

TEST(Canvas, FillAndStrokeDrawStrokeOverFill) {
  TBitmap32 b(40, 40);
  TCanvas32 canvas(b);
  canvas.AddPolygon(Rectangle(FloatRect(10, 10, 30, 30)));
  canvas.Brush().Color = clBlue32;
  canvas.StrokeBrush().Color = clRed32;
  canvas.StrokeBrush().Width = 4;
  canvas.FillAndStroke();
  EXPECT_EQ(b.Pixel(20, 20), clBlue32);
  EXPECT_EQ(b.Pixel(20, 9), clRed32);   // outside half of the stroke
  EXPECT_EQ(b.Pixel(20, 11), clRed32);  // inside half, over the fill
  EXPECT_EQ(b.Pixel(9, 9), clRed32);    // a miter corner
  EXPECT_EQ(b.Pixel(20, 13), clBlue32);
}

TEST(Canvas, DashedTranslucentStrokeKeepsOneAlpha) {
  TBitmap32 b(60, 20);
  b.SetCombineMode(cmMerge);
  TCanvas32 canvas(b);
  canvas.MoveTo({5, 10});
  canvas.LineTo({55, 10});
  canvas.MoveTo({25, 5});  // a second contour crossing a dash of the first
  canvas.LineTo({25, 20});
  canvas.EndPath();
  canvas.StrokeBrush().Color = 0x80000000;
  canvas.StrokeBrush().Width = 4;
  canvas.StrokeBrush().Dashes = {10, 5};
  canvas.Stroke();
  EXPECT_EQ(AlphaComponent(b.Pixel(25, 10)), 128);  // where the contours cross
  EXPECT_EQ(AlphaComponent(b.Pixel(10, 10)), 128);  // in a dash
  EXPECT_EQ(AlphaComponent(b.Pixel(17, 10)), 0);    // in the gap from 15 to 20
  canvas.BeginPath();
  EXPECT_TRUE(canvas.Contours().empty());
}

}  // namespace
}  // namespace kv
