// Polygon rasterising: exact coverage at edges, fill rules, clipping and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "GfxFixture.h"
#include "platform/gfx/Polygon.h"

namespace kv {
namespace {

TArrayOfFloatPoint RectPoly(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

// A five-pointed star drawn in one stroke: its centre pentagon has winding number 2.
TArrayOfFloatPoint Pentagram(double cx, double cy, double r) {
  TArrayOfFloatPoint p;
  for (int i = 0; i < 5; ++i) {
    const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

int Alpha(const TBitmap32& b, int x, int y) { return AlphaComponent(b.Pixel(x, y)); }

TEST(Raster, UnitSquareCoversExactlyOnePixel) {
  TBitmap32 b(4, 4);
  PolygonFS(b, RectPoly(1, 2, 2, 3), clRed32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Pixel(x, y), x == 1 && y == 2 ? clRed32 : 0u) << x << "," << y;
}

TEST(Raster, EdgePixelGetsAreaCoverage) {
  struct Case {
    TArrayOfFloatPoint polygon;
    TColor32 color;
    int expected;  // alpha of pixel (0, 0)
  } cases[] = {
      {RectPoly(0.5, 0, 4, 2), 0xFF0000FF, 128},     // half covered from the left
      {RectPoly(0.5, 0, 4, 2), 0x800000FF, 64},      // half of a translucent colour
      {RectPoly(0.25, 0, 4, 2), 0xFF0000FF, 191},
      {RectPoly(0.75, 0, 4, 2), 0xFF0000FF, 64},
      {RectPoly(0, 0.5, 4, 2), 0xFF0000FF, 128},     // half covered from the top
      {RectPoly(0.5, 0.5, 4, 2), 0xFF0000FF, 64},    // a quarter at a corner
      {{{0, 0}, {1, 0}, {0, 1}}, 0xFF0000FF, 128},   // cut on the diagonal
      {RectPoly(0.25, 0.25, 0.75, 0.75), 0xFF0000FF, 64},  // inside one pixel
  };
  for (const Case& c : cases) {
    TBitmap32 b(4, 2);
    b.SetCombineMode(cmMerge);  // keeps the colour exact over transparent pixels
    PolygonFS(b, c.polygon, c.color);
    EXPECT_NEAR(Alpha(b, 0, 0), c.expected, 1) << c.polygon[0].X << "," << c.polygon[0].Y;
    EXPECT_EQ(b.Pixel(0, 0) & 0xFFFFFF, c.color & 0xFFFFFF);
  }
}

TEST(Raster, FillRulesOnStarAndOverlappingContours) {
  for (TPolyFillMode mode : {pfNonZero, pfEvenOdd}) {
    TBitmap32 star(100, 100);
    PolygonFS(star, Pentagram(50, 50, 45), clBlack32, mode);
    EXPECT_EQ(Alpha(star, 50, 50), mode == pfNonZero ? 255 : 0);
    EXPECT_EQ(Alpha(star, 50, 10), 255);  // a point of the star, winding 1

    // Two squares of the same direction overlapping in the middle.
    TBitmap32 two(30, 10);
    PolyPolygonFS(two, {RectPoly(0, 0, 20, 10), RectPoly(10, 0, 30, 10)}, clBlack32, mode);
    EXPECT_EQ(Alpha(two, 15, 5), mode == pfNonZero ? 255 : 0);
    EXPECT_EQ(Alpha(two, 5, 5), 255);
    EXPECT_EQ(Alpha(two, 25, 5), 255);
  }
}

TEST(Raster, ReversedContourIsAHoleOnlyForNonZeroWhenOpposite) {
  TArrayOfFloatPoint inner = RectPoly(5, 5, 15, 15);
  std::reverse(inner.begin(), inner.end());
  TBitmap32 b(20, 20);
  PolyPolygonFS(b, {RectPoly(0, 0, 20, 20), inner}, clBlack32, pfNonZero);
  EXPECT_EQ(Alpha(b, 10, 10), 0);
  EXPECT_EQ(Alpha(b, 2, 2), 255);
}

TEST(Raster, ClipsToClipRectAndCarriesCoverFromTheLeft) {
  TBitmap32 b(10, 10);
  b.SetClipRect(Rect(3, 3, 7, 7));
  PolygonFS(b, RectPoly(-100, -100, 100, 100), clWhite32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Alpha(b, x, y), PtInRect(Rect(3, 3, 7, 7), Point(x, y)) ? 255 : 0);
  // A triangle whose left part is outside: pixels inside still get their coverage.
  TBitmap32 c(10, 10);
  c.SetClipRect(Rect(5, 0, 10, 10));
  PolygonFS(c, {{-10, 0}, {10, 0}, {10, 10}, {-10, 10}}, clWhite32);
  EXPECT_EQ(Alpha(c, 6, 5), 255);
  EXPECT_EQ(Alpha(c, 4, 5), 0);
}

TEST(Raster, BlendsWithCoverageOntoBackground) {
  auto b = test::FilledBitmap(2, 1, clBlack32);
  PolygonFS(*b, RectPoly(0.5, 0, 2, 1), clWhite32);
  EXPECT_NEAR(RedComponent(b->Pixel(0, 0)), 128, 1);
  EXPECT_EQ(AlphaComponent(b->Pixel(0, 0)), 255);
  EXPECT_EQ(b->Pixel(1, 0), clWhite32);
}

TEST(Raster, HostileInputNeitherCrashesNorHangs) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const TArrayOfFloatPoint inputs[] = {
      {},
      {{1, 1}},
      {{1, 1}, {1, 1}, {1, 1}},
      {{0, 0}, {5, 5}},  // zero area
      {{nan, 0}, {5, nan}, {inf, -inf}},
      {{0, 0}, {1e300, 0}, {1e300, 1e300}, {-1e300, 5}},
      {{0, 0}, {inf, 0}, {10, 10}, {0, 10}},
      {{-1e9, -1e9}, {1e9, -1e9}, {1e9, 1e9}, {-1e9, 1e9}},
  };
  for (const auto& poly : inputs) {
    for (TPolyFillMode mode : {pfNonZero, pfEvenOdd}) {
      TBitmap32 b(16, 16);
      PolygonFS(b, poly, clRed32, mode);
    }
  }
  TBitmap32 b(16, 16);
  PolygonFS(b, {{-1e9, -1e9}, {1e9, -1e9}, {1e9, 1e9}, {-1e9, 1e9}}, clRed32);
  EXPECT_EQ(b.Pixel(8, 8), clRed32);
  TBitmap32 empty;
  PolygonFS(empty, RectPoly(0, 0, 5, 5), clRed32);
}

// Random triangles: the coverage summed over all pixels equals the triangle's area, and a
// clipped drawing touches nothing outside the clip, whatever the input holds.
TEST(Raster, CoverageSumsToAreaAndStaysInsideClip) {
  test::TPixelSource random(77);
  auto coord = [&](double lo, double hi) { return lo + (random.Next() % 100000) / 100000.0 * (hi - lo); };
  for (int i = 0; i < 200; ++i) {
    const TArrayOfFloatPoint tri{{coord(1, 31), coord(1, 31)}, {coord(1, 31), coord(1, 31)}, {coord(1, 31), coord(1, 31)}};
    const double area = std::fabs(Cross(tri[1] - tri[0], tri[2] - tri[0])) / 2;
    TBitmap32 b(32, 32);
    PolygonFS(b, tri, clWhite32, i % 2 ? pfNonZero : pfEvenOdd);
    double sum = 0;
    for (TColor32 p : test::PixelsOf(b)) sum += AlphaComponent(p) / 255.0;
    EXPECT_NEAR(sum, area, 0.01 * area + 0.1) << i;
  }
  const double specials[] = {std::nan(""), std::numeric_limits<double>::infinity(), -1e30, 1e30};
  for (int i = 0; i < 200; ++i) {
    TArrayOfFloatPoint poly;
    for (int k = 0; k < 7; ++k) {
      const uint32_t r = random.Next();
      poly.push_back({r % 13 == 0 ? specials[r % 4] : coord(-40, 72), coord(-40, 72)});
    }
    auto b = test::FilledBitmap(32, 32, clBlack32);
    b->SetClipRect(Rect(4, 6, 28, 26));
    PolygonFS(*b, poly, clWhite32, i % 2 ? pfNonZero : pfEvenOdd);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        if (PtInRect(Rect(4, 6, 28, 26), Point(x, y))) continue;
        ASSERT_EQ(b->Pixel(x, y), clBlack32) << i;
      }
  }
}

TEST(Raster, SolidAndSimdPathsAgree) {
  for (TSimdLevel level : test::AvailableSimdLevels()) {
    test::TSimdScope scope(level);
    auto b = test::FilledBitmap(64, 64, 0xFF336699);
    PolygonFS(*b, Pentagram(32, 32, 30), 0x80FF8000, pfNonZero);
    auto ref = test::FilledBitmap(64, 64, 0xFF336699);
    TSolidFiller solid(0x80FF8000);
    // A filler that is not recognised as solid goes through the row path.
    struct TPlain : TCustomPolygonFiller {
      void FillLine(TColor32* d, int, int, int n) override { std::fill(d, d + n, 0x80FF8000u); }
    } plain;
    PolygonFS(*ref, Pentagram(32, 32, 30), plain, pfNonZero);
    EXPECT_EQ(test::PixelsOf(*b), test::PixelsOf(*ref));
  }
}

}  // namespace
}  // namespace kv
