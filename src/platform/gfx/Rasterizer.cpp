/*
 * Scan-converts polygons into anti-aliased coverage at 1/256 pixel precision. AddEdge clips each
 * edge and converts it to fixed point, Line splits it at row boundaries and HLine at column
 * boundaries, and each piece adds to FCurrent, the cell being built: Cover is its signed height,
 * Area twice the part of the cell left of the edge. SetCell pushes FCurrent to FCells when the
 * edge moves to another cell. Calls go Reset with the clip, then the Add methods, then Sweep,
 * which sorts cells by row and column, integrates each row into alpha values and clears the cells.
 */
#include "platform/gfx/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr int kShift = 8;  // 1/256 pixel steps
constexpr int64_t kOne = int64_t{1} << kShift;
constexpr int64_t kMask = kOne - 1;
// Coordinates past this are clamped before anything else: far outside any bitmap, yet small
// enough that differences and products of two of them stay exact and finite.
constexpr double kCoordLimit = 1e7;

TFloatPoint ClampPoint(const TFloatPoint& p) {
  return {std::clamp(p.X, -kCoordLimit, kCoordLimit), std::clamp(p.Y, -kCoordLimit, kCoordLimit)};
}

// Rounds half away from zero like std::llround, inline: this runs for every edge end point.
// Coordinates are clamped to kCoordLimit first, so the product fits.
int64_t Fixed(double v) {
  // 1.5 px becomes 384 and -0.5 px becomes -128; clamped coordinates keep the result near 2.6e9 at
  // most.
  const double s = v * double(kOne);
  return static_cast<int64_t>(s < 0 ? s - 0.5 : s + 0.5);
}

// Floor division and remainder (remainder >= 0) for a positive divisor.
void FloorDivMod(int64_t p, int64_t d, int64_t& q, int64_t& r) {
  // Division truncates toward zero; the correction turns -5 / 256 into quotient -1, remainder 251.
  q = p / d;
  r = p % d;
  if (r < 0) {
    --q;
    r += d;
  }
}

uint8_t AreaToAlpha(int64_t area, TPolyFillMode mode) {
  // Cover and area arrive doubled and scaled by 256 twice; shifting by 9 gives coverage in 1/256
  // units, 256 for a full pixel at winding 1; the min below turns 256 into 255.
  int64_t c = area >> (kShift + 1);
  if (c < 0) c = -c;
  if (mode == pfAlternate) {
    // Even-odd: coverage is taken modulo 512 and folded, so winding 2 (512) gives 0 and 384 gives
    // 128; other modes only clamp.
    c &= 2 * kOne - 1;
    if (c > kOne) c = 2 * kOne - c;
  }
  return static_cast<uint8_t>(std::min<int64_t>(c, 255));
}

}  // namespace

void TRasterizer::Reset(const TRect& clip) {
  FClip = clip;
  FCells.clear();
  FCurrent = {0, 0, 0, 0};
}

void TRasterizer::AddPolygon(const TArrayOfFloatPoint& points) {
  TFloatPoint first{}, prev{};
  bool any = false;
  for (const TFloatPoint& raw : points) {
    // Non-finite points are dropped; the contour closes from the last kept point to the first, and
    // a lone point makes a zero-height edge that AddEdge ignores.
    if (!IsFinite(raw)) continue;
    const TFloatPoint p = ClampPoint(raw);
    if (!any) {
      first = p;
      any = true;
    } else {
      AddEdge(prev, p);
    }
    prev = p;
  }
  if (any) AddEdge(prev, first);
}

void TRasterizer::AddPolyPolygon(const TArrayOfArrayOfFloatPoint& polygons) {
  for (const auto& poly : polygons) AddPolygon(poly);
}

// Cuts the edge to the clip rows, then splits it where it crosses the clip's sides and moves
// the outer pieces onto those sides.
void TRasterizer::AddEdge(TFloatPoint a, TFloatPoint b) {
  const double top = FClip.Top, bottom = FClip.Bottom;
  // Horizontal edges add no cover, and edges wholly above or below the clip cannot affect rows
  // inside it.
  if (a.Y == b.Y || (a.Y <= top && b.Y <= top) || (a.Y >= bottom && b.Y >= bottom)) return;
  auto atY = [&](double y) { return TFloatPoint{a.X + (y - a.Y) / (b.Y - a.Y) * (b.X - a.X), y}; };
  const TFloatPoint p = a.Y < top ? atY(top) : a.Y > bottom ? atY(bottom) : a;
  const TFloatPoint q = b.Y < top ? atY(top) : b.Y > bottom ? atY(bottom) : b;

  const double left = FClip.Left, right = FClip.Right;
  double ts[2];
  int n = 0;
  for (double side : {left, right})
    if ((p.X - side) * (q.X - side) < 0) ts[n++] = (side - p.X) / (q.X - p.X);
  if (n == 2 && ts[0] > ts[1]) std::swap(ts[0], ts[1]);
  TFloatPoint from = p;
  for (int i = 0; i < n; ++i) {
    const TFloatPoint to{p.X + ts[i] * (q.X - p.X), p.Y + ts[i] * (q.Y - p.Y)};
    AddClampedEdge(from, to);
    from = to;
  }
  AddClampedEdge(from, q);
}

void TRasterizer::AddClampedEdge(const TFloatPoint& a, const TFloatPoint& b) {
  const double left = FClip.Left, right = FClip.Right;
  // Clamping X turns pieces outside the clip into vertical edges on its sides: they keep their
  // cover, so pixels inside still see the right winding.
  Line(Fixed(std::clamp(a.X, left, right)), Fixed(a.Y), Fixed(std::clamp(b.X, left, right)), Fixed(b.Y));
}

void TRasterizer::FlushCell() {
  if (FCurrent.Cover != 0 || FCurrent.Area != 0) FCells.push_back(FCurrent);
  FCurrent.Cover = 0;
  FCurrent.Area = 0;
}

void TRasterizer::SetCell(int32_t x, int32_t y) {
  if (x == FCurrent.X && y == FCurrent.Y) return;
  FlushCell();
  FCurrent.X = x;
  FCurrent.Y = y;
}

// One row's piece of an edge, from (x1, y1) to (x2, y2) with y in 1/256 of this row.
void TRasterizer::HLine(int32_t ey, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int32_t ex1 = static_cast<int32_t>(x1 >> kShift);
  const int32_t ex2 = static_cast<int32_t>(x2 >> kShift);
  const int64_t fx1 = x1 & kMask, fx2 = x2 & kMask;
  if (y1 == y2) {
    SetCell(ex2, ey);
    return;
  }
  if (ex1 == ex2) {
    FCurrent.Cover += static_cast<int32_t>(y2 - y1);
    FCurrent.Area += (fx1 + fx2) * (y2 - y1);
    return;
  }
  // p is the height gained before the first cell boundary, times the horizontal distance; a
  // leftward piece meets the cell's left side (first = 0).
  int64_t p = (kOne - fx1) * (y2 - y1), first = kOne, dx = x2 - x1;
  int32_t incr = 1;
  if (dx < 0) {
    p = fx1 * (y2 - y1);
    first = 0;
    incr = -1;
    dx = -dx;
  }
  int64_t delta, mod;
  FloorDivMod(p, dx, delta, mod);
  FCurrent.Cover += static_cast<int32_t>(delta);
  FCurrent.Area += (fx1 + first) * delta;
  ex1 += incr;
  SetCell(ex1, ey);
  y1 += delta;
  if (ex1 != ex2) {
    int64_t lift, rem;
    // y1 already moved by delta, so this is the piece's full height; lift and rem give the height
    // per whole cell, and mod carries remainders so the parts add up exactly.
    FloorDivMod(kOne * (y2 - y1 + delta), dx, lift, rem);
    mod -= dx;
    while (ex1 != ex2) {
      delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dx;
        ++delta;
      }
      FCurrent.Cover += static_cast<int32_t>(delta);
      FCurrent.Area += kOne * delta;
      y1 += delta;
      ex1 += incr;
      SetCell(ex1, ey);
    }
  }
  // The last cell takes the leftover height, so Cover sums to y2 - y1 exactly.
  delta = y2 - y1;
  FCurrent.Cover += static_cast<int32_t>(delta);
  FCurrent.Area += (fx2 + kOne - first) * delta;
}

void TRasterizer::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int32_t ey1 = static_cast<int32_t>(y1 >> kShift);
  const int32_t ey2 = static_cast<int32_t>(y2 >> kShift);
  const int64_t fy1 = y1 & kMask, fy2 = y2 & kMask;
  SetCell(static_cast<int32_t>(x1 >> kShift), ey1);
  if (ey1 == ey2) {
    HLine(ey1, x1, fy1, x2, fy2);
    return;
  }
  const int64_t dx = x2 - x1;
  int64_t dy = y2 - y1, p = (kOne - fy1) * dx, first = kOne;
  int32_t incr = 1;
  if (dy < 0) {
    p = fy1 * dx;
    first = 0;
    incr = -1;
    dy = -dy;
  }
  int64_t delta, mod;
  FloorDivMod(p, dy, delta, mod);
  int64_t xFrom = x1 + delta;
  // The first row runs from fy1 to the lower boundary (first = 256) or upper one (first = 0),
  // depending on direction.
  HLine(ey1, x1, fy1, xFrom, first);
  ey1 += incr;
  SetCell(static_cast<int32_t>(xFrom >> kShift), ey1);
  if (ey1 != ey2) {
    int64_t lift, rem;
    // lift is the X advance per whole row, with the same remainder carrying as in HLine.
    FloorDivMod(kOne * dx, dy, lift, rem);
    mod -= dy;
    while (ey1 != ey2) {
      delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dy;
        ++delta;
      }
      const int64_t xTo = xFrom + delta;
      HLine(ey1, xFrom, kOne - first, xTo, first);
      xFrom = xTo;
      ey1 += incr;
      SetCell(static_cast<int32_t>(xFrom >> kShift), ey1);
    }
  }
  HLine(ey1, xFrom, kOne - first, x2, fy2);
}

void TRasterizer::Sweep(TPolyFillMode mode, TSpanSink& sink) {
  FlushCell();
  const int rows = FClip.Height();
  if (FCells.empty() || rows <= 0) return;
  // Counting sort by row, then by column within each row.
  std::vector<size_t> start(static_cast<size_t>(rows) + 1, 0);
  for (const TCell& c : FCells)
    if (c.Y >= FClip.Top && c.Y < FClip.Bottom) ++start[static_cast<size_t>(c.Y - FClip.Top) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  FSorted.resize(start.back());
  std::vector<size_t> fill(start.begin(), start.end() - 1);
  for (const TCell& c : FCells)
    if (c.Y >= FClip.Top && c.Y < FClip.Bottom) FSorted[fill[static_cast<size_t>(c.Y - FClip.Top)]++] = c;
  for (int r = 0; r < rows; ++r) {
    TCell* b = FSorted.data() + start[static_cast<size_t>(r)];
    TCell* e = FSorted.data() + start[static_cast<size_t>(r) + 1];
    if (b == e) continue;
    // Equal X cells are summed in SweepRow, so an unstable sort is fine.
    std::sort(b, e, [](const TCell& u, const TCell& v) { return u.X < v.X; });
    SweepRow(b, static_cast<size_t>(e - b), mode, sink);
  }
  FCells.clear();
}

void TRasterizer::SweepRow(const TCell* cells, size_t n, TPolyFillMode mode, TSpanSink& sink) {
  const int32_t x0 = cells[0].X, right = FClip.Right;
  if (x0 >= right) return;
  const int32_t xEnd = std::min(cells[n - 1].X + 1, right);
  FCoverage.assign(static_cast<size_t>(xEnd - x0), 0);
  auto at = [&](int32_t x) { return FCoverage.begin() + (x - x0); };
  int64_t cover = 0;
  for (size_t i = 0; i < n;) {
    int32_t x = cells[i].X;
    int64_t area = 0;
    // Cells in one column merge; cover keeps running across the row.
    for (; i < n && cells[i].X == x; ++i) {
      area += cells[i].Area;
      cover += cells[i].Cover;
    }
    if (x >= right) break;
    if (area != 0) *at(x++) = AreaToAlpha((cover << (kShift + 1)) - area, mode);
    if (i == n) break;
    const int32_t next = std::min(cells[i].X, xEnd);
    // Columns up to the next cell take the running cover: edges at x = 2.0 adding ±256 and at x =
    // 5.0 cancelling it fill columns 2 to 4 with 255.
    if (next > x) std::fill(at(x), at(next), AreaToAlpha(cover << (kShift + 1), mode));
  }
  // Hand on the runs of non-zero coverage.
  const uint8_t* cov = FCoverage.data();
  const int32_t width = xEnd - x0;
  for (int32_t i = 0; i < width;) {
    while (i < width && cov[i] == 0) ++i;
    const int32_t from = i;
    while (i < width && cov[i] != 0) ++i;
    // Only runs of non-zero coverage reach the sink, pointing into FCoverage, which the next row
    // overwrites.
    if (i > from) sink.Span(cells[0].Y, x0 + from, i - from, cov + from);
  }
}

}  // namespace kv
