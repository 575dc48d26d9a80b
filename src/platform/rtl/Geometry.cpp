/*
 * Free functions on TRect that keep the half-open edge rule: intersection and union turn any empty
 * result into (0, 0, 0, 0), offset and inflate move edges in place, and the point test leaves out
 * the right and bottom edges.
 */
#include "platform/rtl/Geometry.h"

#include <algorithm>

namespace kv {

bool IntersectRect(TRect& out, const TRect& a, const TRect& b) {
  // (0, 0, 10, 10) and (5, 5, 20, 20) overlap in (5, 5, 10, 10). Rectangles that do not meet end
  // up with Left >= Right or Top >= Bottom here, and then become all zeros.
  const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
  out = r.IsEmpty() ? TRect{} : r;
  return !out.IsEmpty();
}

bool UnionRect(TRect& out, const TRect& a, const TRect& b) {
  if (a.IsEmpty()) out = b.IsEmpty() ? TRect{} : b;
  else if (b.IsEmpty()) out = a;
  else
    out = TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom)};
  return !out.IsEmpty();
}

void OffsetRect(TRect& r, int32_t dx, int32_t dy) {
  r.Left += dx, r.Right += dx;
  r.Top += dy, r.Bottom += dy;
}

void InflateRect(TRect& r, int32_t dx, int32_t dy) {
  r.Left -= dx, r.Right += dx;
  r.Top -= dy, r.Bottom += dy;
}

bool PtInRect(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

bool EqualRect(const TRect& a, const TRect& b) { return a == b; }

}  // namespace kv
