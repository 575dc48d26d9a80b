/*
 * Tests rectangle helpers under the half-open rule: Left and Top lie inside, Right and Bottom lie
 * outside, and a rectangle with Right <= Left is empty.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Geometry.h"

namespace kv {
namespace {

TEST(GeometryTest, RectangleExcludesRightAndBottom) {
  // Bounds takes a width and height: 10 + 3 gives Right 13, and 20 + 2 gives Bottom 22.
  const TRect r = Bounds(10, 20, 3, 2);
  EXPECT_EQ(r, Rect(10, 20, 13, 22));
  EXPECT_EQ(r.Width(), 3);
  EXPECT_EQ(r.Height(), 2);
  EXPECT_TRUE(PtInRect(r, Point(10, 20)));
  EXPECT_TRUE(PtInRect(r, Point(12, 21)));
  EXPECT_FALSE(PtInRect(r, Point(13, 21)));
  EXPECT_FALSE(PtInRect(r, Point(12, 22)));
  EXPECT_TRUE(Rect(5, 5, 5, 9).IsEmpty());
  EXPECT_TRUE(Rect(5, 5, 4, 9).IsEmpty());
}

TEST(GeometryTest, IntersectAndUnion) {
  struct Case {
    TRect A, B, Intersection, Union;
    bool Overlap;
  };
  const Case cases[] = {
      {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), Rect(5, 5, 10, 10), Rect(0, 0, 15, 15), true},
      // Touching edges do not overlap (right edge is outside).
      {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), Rect(0, 0, 0, 0), Rect(0, 0, 20, 10), false},
      // An empty operand is ignored by the union.
      {Rect(0, 0, 10, 10), Rect(50, 50, 50, 60), Rect(0, 0, 0, 0), Rect(0, 0, 10, 10), false},
      {Rect(3, 3, 3, 3), Rect(7, 7, 6, 9), Rect(0, 0, 0, 0), Rect(0, 0, 0, 0), false},
  };
  for (const Case& c : cases) {
    // Starts from a non-zero rectangle so a failed intersection must visibly reset it to all
    // zeros.
    TRect out = Rect(1, 2, 3, 4);
    EXPECT_EQ(IntersectRect(out, c.A, c.B), c.Overlap);
    EXPECT_EQ(out, c.Intersection);
    TRect u;
    // UnionRect reports whether its result is non-empty, and two empty operands give the zero
    // rectangle.
    EXPECT_EQ(UnionRect(u, c.A, c.B), !c.Union.IsEmpty());
    EXPECT_EQ(u, c.Union);
  }
  // The output may be one of the inputs.
  TRect a = Rect(0, 0, 10, 10);
  EXPECT_TRUE(IntersectRect(a, a, Rect(2, -5, 4, 5)));
  EXPECT_EQ(a, Rect(2, 0, 4, 5));
}

TEST(GeometryTest, OffsetAndInflate) {
  TRect r = Rect(1, 2, 3, 4);
  OffsetRect(r, 10, -2);
  EXPECT_TRUE(EqualRect(r, Rect(11, 0, 13, 2)));
  // Each side moves outward: (11,0,13,2) becomes (10,-2,14,4). Shrinking by 3 then gives Left 13
  // past Right 11, which is empty.
  InflateRect(r, 1, 2);
  EXPECT_EQ(r, Rect(10, -2, 14, 4));
  InflateRect(r, -3, 0);
  EXPECT_TRUE(r.IsEmpty());
}

}  // namespace
}  // namespace kv
