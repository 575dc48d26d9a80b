// Strokes and dashes: cap and join extents, the miter limit, one alpha over self-overlaps,
// dash phases and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gfx/Dash.h"
#include "platform/gfx/Outline.h"
#include "platform/gfx/Polygon.h"

namespace kv {
namespace {

int Alpha(const TBitmap32& b, int x, int y) { return AlphaComponent(b.Pixel(x, y)); }

TEST(Outline, EndStylesSetHowFarTheStrokePassesItsEnds) {
  struct Case {
    TEndStyle end;
    double left, right;  // x extent of a width-4 stroke from x = 10 to 30
  } cases[] = {{esButt, 10, 30}, {esSquare, 8, 32}, {esRound, 8, 32}};
  for (const Case& c : cases) {
    const TFloatRect r = PolygonBounds(BuildPolyline({{10, 10}, {30, 10}}, 4, jsMiter, c.end));
    EXPECT_NEAR(r.Left, c.left, 0.01) << c.end;
    EXPECT_NEAR(r.Right, c.right, 0.01) << c.end;
    EXPECT_NEAR(r.Top, 8, 0.01);
    EXPECT_NEAR(r.Bottom, 12, 0.01);
  }
  // In pixels: the square end fills the corner the round end cuts.
  struct Pixel {
    TEndStyle end;
    int cornerMin, cornerMax;  // pixel (8, 8): the outer corner of the cap
    int capAlpha;              // pixel (9, 9): beside the end, near the axis
  } pixels[] = {{esButt, 0, 0, 0}, {esSquare, 255, 255, 255}, {esRound, 1, 100, 255}};
  for (const Pixel& p : pixels) {
    TBitmap32 b(40, 20);
    PolylineFS(b, {{10, 10}, {30, 10}}, clBlack32, false, 4, jsMiter, p.end);
    EXPECT_GE(Alpha(b, 8, 8), p.cornerMin) << p.end;
    EXPECT_LE(Alpha(b, 8, 8), p.cornerMax) << p.end;
    EXPECT_NEAR(Alpha(b, 9, 9), p.capAlpha, 20) << p.end;
    EXPECT_EQ(Alpha(b, 20, 9), 255);
    EXPECT_EQ(Alpha(b, 20, 12), 0);
  }
}

TEST(Outline, JoinsAndMiterLimit) {
  // A right-angle turn at (30, 10); pixel (31, 8) is the outer corner beyond the bevel line.
  struct Case {
    TJoinStyle join;
    double miterLimit;
    int minAlpha, maxAlpha;
  } cases[] = {
      {jsMiter, 4, 255, 255},  // miter length sqrt(2) half widths: within the limit
      {jsMiter, 1.2, 0, 0},    // over the limit: bevel
      {jsBevel, 4, 0, 0},
      {jsRound, 4, 1, 254},
  };
  for (const Case& c : cases) {
    TBitmap32 b(40, 40);
    PolylineFS(b, {{10, 10}, {30, 10}, {30, 30}}, clBlack32, false, 4, c.join, esButt, c.miterLimit);
    EXPECT_GE(Alpha(b, 31, 8), c.minAlpha) << c.join << " " << c.miterLimit;
    EXPECT_LE(Alpha(b, 31, 8), c.maxAlpha) << c.join << " " << c.miterLimit;
    EXPECT_EQ(Alpha(b, 29, 9), 255);  // the inner corner is always covered
  }
  // A sharp turn: the miter tip reaches far out unless the limit cuts it to a bevel.
  const TArrayOfFloatPoint sharp{{0, 0}, {50, 5}, {0, 10}};
  EXPECT_GT(PolygonBounds(BuildPolyline(sharp, 4, jsMiter, esButt, false, 100)).Right, 70);
  EXPECT_LT(PolygonBounds(BuildPolyline(sharp, 4, jsMiter, esButt, false, 4)).Right, 52.1);
}

TEST(Outline, TranslucentStrokeHasOneAlphaWhereItOverlapsItself) {
  for (TJoinStyle join : {jsMiter, jsBevel, jsRound})
    for (TEndStyle end : {esButt, esSquare, esRound}) {
      TBitmap32 b(64, 64);
      b.SetCombineMode(cmMerge);
      // Crosses itself at (30, 30) and doubles back at (50, 10).
      PolylineFS(b, {{10, 10}, {50, 50}, {50, 10}, {10, 50}, {12, 48}}, 0x80FF0000, false, 6, join, end);
      int maxAlpha = 0;
      for (TColor32 p : std::vector<TColor32>(b.Bits(), b.Bits() + 64 * 64))
        maxAlpha = std::max(maxAlpha, int(AlphaComponent(p)));
      EXPECT_EQ(maxAlpha, 128) << join << " " << end;
      EXPECT_EQ(Alpha(b, 30, 30), 128);
      EXPECT_EQ(Alpha(b, 20, 20), 128);
    }
}

TEST(Outline, SinglePointAndHostileInput) {
  EXPECT_TRUE(BuildPolyline({{5, 5}}, 4, jsMiter, esButt).empty());
  EXPECT_NEAR(PolygonBounds(BuildPolyline({{5, 5}}, 4, jsRound, esRound)).Left, 3, 0.01);
  EXPECT_NEAR(PolygonBounds(BuildPolyline({{5, 5}, {5, 5}}, 4, jsRound, esSquare)).Right, 7, 0.01);
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  for (double width : {-1.0, 0.0, nan, inf}) EXPECT_TRUE(BuildPolyline({{0, 0}, {5, 5}}, width).empty());
  TBitmap32 b(16, 16);
  for (TJoinStyle join : {jsMiter, jsBevel, jsRound}) {
    PolylineFS(b, {{nan, 1}, {1, 1}, {inf, 3}, {8, 8}, {8, 8}, {1e300, -1e300}, {2, 2}}, clRed32, true, 3, join);
    PolylineFS(b, {{0, 0}, {10, 0}, {0, 0}}, clRed32, false, 2, join);  // turns back on itself
  }
}

// The x ranges of the dashes of a horizontal line.
std::vector<std::pair<double, double>> DashRanges(const TArrayOfArrayOfFloatPoint& dashes, size_t count) {
  std::vector<std::pair<double, double>> out;
  for (size_t i = 0; i < dashes.size() && i < count; ++i) out.push_back({dashes[i].front().X, dashes[i].back().X});
  return out;
}

TEST(Dash, PatternPhaseAndRepeats) {
  using R = std::vector<std::pair<double, double>>;
  const TArrayOfFloatPoint line{{0, 5}, {40, 5}};
  struct Case {
    std::vector<double> dashes;
    double offset;
    R expected;  // the first three dashes
  } cases[] = {
      {{4, 4}, 0, R{{0, 4}, {8, 12}, {16, 20}}},
      {{4, 4}, 2, R{{0, 2}, {6, 10}, {14, 18}}},
      {{4, 4}, -2, R{{2, 6}, {10, 14}, {18, 22}}},
      {{4, 4}, 18, R{{0, 2}, {6, 10}, {14, 18}}},  // whole periods do not matter
      {{3}, 0, R{{0, 3}, {6, 9}, {12, 15}}},      // odd list repeats
      {{1, 2, 3}, 0, R{{0, 1}, {3, 6}, {7, 9}}},  // 1 on, 2 off, 3 on, 1 off, 2 on ...
  };
  for (const Case& c : cases) {
    const R got = DashRanges(BuildDashedLine(line, c.dashes, c.offset), 3);
    ASSERT_EQ(got.size(), c.expected.size()) << c.offset;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-9) << c.offset << " dash " << i;
      EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << c.offset << " dash " << i;
    }
  }
}

TEST(Dash, DashesFollowCornersAndClosedLines) {
  // A dash across a corner keeps the corner point.
  const auto dashes = BuildDashedLine({{0, 0}, {3, 0}, {3, 3}}, {4, 1});
  ASSERT_GE(dashes.size(), 1u);
  EXPECT_EQ(dashes[0], (TArrayOfFloatPoint{{0, 0}, {3, 0}, {3, 1}}));
  // A closed square of side 10 with period 10 gives 4 dashes, one per side.
  EXPECT_EQ(BuildDashedLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5}, 0, true).size(), 4u);
}

TEST(Dash, UnusablePatternsDrawSolidAndTheCountIsCapped) {
  const double nan = std::nan("");
  const TArrayOfFloatPoint line{{0, 0}, {10, 0}};
  for (const std::vector<double>& d : {std::vector<double>{}, {0, 0}, {-1, 2}, {nan, 1}, {1, -0.5}}) {
    const auto out = BuildDashedLine(line, d);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], line);
  }
  const auto many = BuildDashedLine({{0, 0}, {1e6, 0}}, {1e-3, 1e-3});
  EXPECT_EQ(many.size(), size_t(kMaxDashes));
  EXPECT_TRUE(BuildDashedLine({{nan, nan}}, {1, 1}).empty());
  EXPECT_EQ(BuildDashedLine(line, {2, 2}, nan).size(), 3u);
}

}  // namespace
}  // namespace kv
