// TRegion: the band sweep's set operations checked against a pixel grid, the canonical form
// that makes == meaningful, and the rasterised round shapes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win/Region.h"

namespace kv {
namespace {

constexpr int kGrid = 24;

// The pixels of [0, kGrid)^2 inside the region, one string row per line ('#' set).
std::string Picture(const TRegion& r) {
  std::string s;
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) s += r.Contains({x, y}) ? '#' : '.';
    s += '\n';
  }
  return s;
}

// Checks the canonical form: bands sorted and non-overlapping, spans in a band sorted and
// apart, no two touching bands with equal spans.
void ExpectCanonical(const TRegion& r) {
  const auto& v = r.Rects();
  for (size_t i = 0; i < v.size(); ++i) {
    ASSERT_FALSE(v[i].IsEmpty());
    if (i == 0) continue;
    const TRect& p = v[i - 1];
    if (p.Top == v[i].Top) {
      ASSERT_EQ(p.Bottom, v[i].Bottom);
      ASSERT_LT(p.Right, v[i].Left) << "spans must be sorted and not touch";
    } else {
      ASSERT_LE(p.Bottom, v[i].Top);
    }
  }
}

constexpr int kShapes = 7;  // Shape(kShapes) is the empty region

TRegion Shape(int n) {
  // A few overlapping, touching and holed shapes to combine with each other.
  switch (n) {
    case 0: return TRegion(Rect(2, 2, 12, 12));
    case 1: return TRegion(Rect(6, 6, 20, 16));
    case 2: return TRegion::FromRects({Rect(0, 0, 8, 4), Rect(8, 0, 16, 4), Rect(4, 10, 22, 14)});
    case 3: return TRegion(Rect(1, 1, 23, 23)).Subtract(TRegion(Rect(5, 5, 15, 15)));
    case 4: return TRegion::Ellipse(Rect(3, 3, 21, 19));
    // A rectangle holding every other shape, and one whose corner only touches shape 1: the
    // operations answer both without the band sweep.
    case 5: return TRegion(Rect(0, 0, kGrid, kGrid));
    case 6: return TRegion(Rect(20, 0, 24, 6));
    default: return {};
  }
}

struct TOpCase {
  const char* name;
  std::function<TRegion(const TRegion&, const TRegion&)> op;
  std::function<bool(bool, bool)> pixel;
};

TEST(RegionTest, SetOperationsMatchPixels) {
  const TOpCase ops[] = {
      {"union", [](const TRegion& a, const TRegion& b) { return a.Union(b); }, [](bool a, bool b) { return a || b; }},
      {"intersect", [](const TRegion& a, const TRegion& b) { return a.Intersect(b); }, [](bool a, bool b) { return a && b; }},
      {"subtract", [](const TRegion& a, const TRegion& b) { return a.Subtract(b); }, [](bool a, bool b) { return a && !b; }},
      {"xor", [](const TRegion& a, const TRegion& b) { return a.Xor(b); }, [](bool a, bool b) { return a != b; }},
  };
  for (const TOpCase& c : ops) {
    for (int i = 0; i <= kShapes; ++i) {
      for (int j = 0; j <= kShapes; ++j) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(i) + "," + std::to_string(j));
        const TRegion a = Shape(i), b = Shape(j);
        const TRegion r = c.op(a, b);
        ExpectCanonical(r);
        for (int y = 0; y < kGrid; ++y)
          for (int x = 0; x < kGrid; ++x)
            ASSERT_EQ(r.Contains({x, y}), c.pixel(a.Contains({x, y}), b.Contains({x, y})))
                << "at " << x << "," << y;
      }
    }
  }
}

TEST(RegionTest, EqualPixelSetsGiveEqualRegions) {
  // The same L shape built three ways.
  const TRegion a = TRegion::FromRects({Rect(0, 0, 10, 5), Rect(0, 5, 4, 10)});
  const TRegion b = TRegion(Rect(0, 0, 4, 10)).Union(TRegion(Rect(4, 0, 10, 5)));
  const TRegion c = TRegion(Rect(0, 0, 10, 10)).Subtract(TRegion(Rect(4, 5, 10, 10)));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a.Rects().size(), 2u);
  // Touching rectangles side by side become one span; stacked equal ones one band.
  EXPECT_EQ(TRegion::FromRects({Rect(0, 0, 5, 5), Rect(5, 0, 9, 5), Rect(0, 5, 9, 8)}).Rects(),
            std::vector<TRect>{Rect(0, 0, 9, 8)});
  EXPECT_TRUE(TRegion(Rect(3, 3, 8, 8)).Xor(TRegion(Rect(3, 3, 8, 8))).IsEmpty());
}

TEST(RegionTest, EmptyRectanglesAndQueries) {
  EXPECT_TRUE(TRegion(Rect(5, 5, 5, 9)).IsEmpty());
  EXPECT_TRUE(TRegion(Rect(5, 5, 1, 9)).IsEmpty());
  EXPECT_TRUE(TRegion::FromRects({Rect(0, 0, 0, 0), Rect(4, 4, 2, 8)}).IsEmpty());
  EXPECT_EQ(TRegion().Bounds(), TRect{});

  TRegion r = Shape(3);
  EXPECT_EQ(r.Bounds(), Rect(1, 1, 23, 23));
  EXPECT_TRUE(r.Intersects(Rect(0, 0, 2, 2)));
  EXPECT_FALSE(r.Intersects(Rect(5, 5, 15, 15)));  // the hole
  EXPECT_FALSE(r.Contains({23, 10}));              // right edge is outside
  r.Offset(-1, 4);
  EXPECT_EQ(r.Bounds(), Rect(0, 5, 22, 27));
  EXPECT_TRUE(r.Contains({0, 5}));
  EXPECT_FALSE(r.Contains({5, 12}));
}

TEST(RegionTest, RoundRectLeavesOutRightColumnAndBottomRow) {
  // Square corners: the box one pixel short of right and bottom, as callers rely on.
  EXPECT_EQ(TRegion::RoundRect(Rect(0, 0, 11, 9), 0, 0), TRegion(Rect(0, 0, 10, 8)));
  EXPECT_EQ(TRegion::RoundRect(Rect(11, 9, 0, 0), 1, 1), TRegion(Rect(0, 0, 10, 8)));
  EXPECT_TRUE(TRegion::RoundRect(Rect(0, 0, 1, 1), 4, 4).IsEmpty());
}

TEST(RegionTest, RoundRectCorners) {
  // Corner ellipses of 6 and 10 pixels on a 12 x 8 box (the 10 clamped to 8 in height): a pixel stays when its centre is
  // inside the ellipse; the shape is symmetric in both directions.
  EXPECT_EQ(Picture(TRegion::RoundRect(Rect(0, 0, 13, 9), 6, 6)).substr(0, 3 * (kGrid + 1)),
            std::string(".##########.............\n"
                        "############............\n"
                        "############............\n"));
  const TRegion r = TRegion::RoundRect(Rect(0, 0, 13, 9), 10, 10);
  ExpectCanonical(r);
  EXPECT_EQ(Picture(r).substr(0, 4 * (kGrid + 1)),
            std::string("...######...............\n"
                        ".##########.............\n"
                        "############............\n"
                        "############............\n"));
  EXPECT_EQ(r.Bounds(), Rect(0, 0, 12, 8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      ASSERT_EQ(r.Contains({x, y}), r.Contains({11 - x, y}));
      ASSERT_EQ(r.Contains({x, y}), r.Contains({x, 7 - y}));
    }
}

TEST(RegionTest, EllipseIsSymmetricAndTouchesItsBox) {
  const TRegion e = TRegion::Ellipse(Rect(0, 0, 17, 11));
  ExpectCanonical(e);
  EXPECT_EQ(e.Bounds(), Rect(0, 0, 16, 10));
  EXPECT_FALSE(e.Contains({0, 0}));
  EXPECT_TRUE(e.Contains({8, 0}));
  EXPECT_TRUE(e.Contains({0, 5}));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(e.Contains({x, y}), e.Contains({15 - x, 9 - y}));
}

}  // namespace
}  // namespace kv
