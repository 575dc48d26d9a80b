// Points, sizes and rectangles with the platform's conventions: a rectangle includes its
// Left/Top edges and excludes Right/Bottom, so Width = Right - Left and a rectangle with
// Right <= Left or Bottom <= Top is empty.
#pragma once

#include <cstdint>

namespace kv {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int32_t x, int32_t y) { return {x, y}; }
constexpr TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {left, top, right, bottom};
}
constexpr TRect Bounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, left + width, top + height};
}

// Whether a and b share a pixel (IntersectRect without the result; inline, as window and
// control painting asks it for every sibling).
inline bool RectsOverlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom && !a.IsEmpty() && !b.IsEmpty();
}
// The overlap of a and b; when there is none, out becomes (0, 0, 0, 0) and the result is
// false. `out` may alias a or b.
bool IntersectRect(TRect& out, const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty operand is ignored. When both are empty, out
// becomes (0, 0, 0, 0) and the result is false.
bool UnionRect(TRect& out, const TRect& a, const TRect& b);
void OffsetRect(TRect& r, int32_t dx, int32_t dy);
// Grows every side by dx / dy (negative values shrink).
void InflateRect(TRect& r, int32_t dx, int32_t dy);
// Right and bottom edges are outside.
bool PtInRect(const TRect& r, TPoint p);
bool EqualRect(const TRect& a, const TRect& b);

}  // namespace kv
