/*
 * Turns polylines into fillable stroke outlines. BuildPolyPolyline cleans each line, then
 * TOutlineBuilder collects pieces into one list: a quadrilateral per segment, a join piece per
 * vertex that needs one, and caps. AddPiece reverses any piece with negative signed area, so every
 * kept piece has one orientation. The winding fill in PolyPolylineFS then paints their union once.
 */
#include "platform/gfx/Outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"

namespace kv {

namespace {

double SignedArea(const TArrayOfFloatPoint& p) {
  double a = 0;
  // Shoelace sum. j starts at the last index, so the closing edge from the last point to the first
  // is included.
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += Cross(p[j], p[i]);
  return a / 2;
}

TFloatPoint Normal(const TFloatPoint& d) { return {-d.Y, d.X}; }

class TOutlineBuilder {
 public:
  TOutlineBuilder(double halfWidth, TJoinStyle join, double miterLimit, double tolerance)
      : FHalf(halfWidth), FJoin(join), FMiterLimit(miterLimit), FTolerance(tolerance) {}

  void Build(TArrayOfFloatPoint pts, TEndStyle end, bool closed) {
    if (pts.size() == 1) {
      Dot(pts[0], end);
      return;
    }
    // A closed line has n segments, the last wrapping from the final point back to the first; an
    // open one has n − 1.
    const size_t n = pts.size(), segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
      TFloatPoint a = pts[i], b = pts[(i + 1) % n];
      const TFloatPoint d = Normalize(b - a), nrm = Normal(d) * FHalf;
      // Square caps lengthen the first and last segments by half the width; a single-segment line
      // is lengthened at both ends.
      if (!closed && end == esSquare) {
        if (i == 0) a = a - d * FHalf;
        if (i + 1 == segments) b = b + d * FHalf;
      }
      AddPiece({a + nrm, b + nrm, b - nrm, a - nrm});
    }
    // Joins go at every vertex of a closed line, and only at the inner vertices 1 to n − 2 of an
    // open one.
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
      const TFloatPoint& p = pts[i];
      AddJoin(p, Normalize(p - pts[(i + n - 1) % n]), Normalize(pts[(i + 1) % n] - p));
    }
    if (!closed && end == esRound) {
      AddPiece(Circle(pts.front().X, pts.front().Y, FHalf, FTolerance));
      AddPiece(Circle(pts.back().X, pts.back().Y, FHalf, FTolerance));
    }
  }

  TArrayOfArrayOfFloatPoint Result;

 private:
  // Every piece runs the same way round, so the non-zero rule unites them.
  void AddPiece(TArrayOfFloatPoint piece) {
    const double area = SignedArea(piece);
    // This drops degenerate pieces, such as the collinear bevel triangle that a 180° reversal
    // produces.
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) std::reverse(piece.begin(), piece.end());
    Result.push_back(std::move(piece));
  }

  void Dot(const TFloatPoint& p, TEndStyle end) {
    if (end == esRound) AddPiece(Circle(p.X, p.Y, FHalf, FTolerance));
    else if (end == esSquare) AddPiece({{p.X - FHalf, p.Y - FHalf}, {p.X + FHalf, p.Y - FHalf},
                                        {p.X + FHalf, p.Y + FHalf}, {p.X - FHalf, p.Y + FHalf}});
  }

  void AddJoin(const TFloatPoint& p, const TFloatPoint& d1, const TFloatPoint& d2) {
    const double cross = Cross(d1, d2);
    // Nearly parallel directions going the same way need no join; a full reversal still falls
    // through.
    if (std::fabs(cross) < 1e-12 && kv::Dot(d1, d2) > 0) return;  // straight on
    // The outer side is the one the path turns away from.
    const double side = cross > 0 ? -1 : 1;
    const TFloatPoint n1 = Normal(d1) * side, n2 = Normal(d2) * side;
    const TFloatPoint o1 = p + n1 * FHalf, o2 = p + n2 * FHalf;
    if (FJoin == jsRound) {
      // Only the sector between the two segments' ends on the outer side lies nearer to the
      // corner than to either segment; the rest of a disk there is inside the segments'
      // pieces already, so the sector alone completes the stroke with far fewer edges.
      const double a1 = std::atan2(-n1.Y, n1.X);
      double a2 = std::atan2(-n2.Y, n2.X);
      // These shifts keep a2 within π of a1, so the arc takes the short way round the outer side.
      if (a2 - a1 > std::numbers::pi) a2 -= 2 * std::numbers::pi;
      if (a1 - a2 > std::numbers::pi) a2 += 2 * std::numbers::pi;
      TArrayOfFloatPoint sector{p};
      AddArc(sector, p, FHalf, FHalf, a1, a2, FTolerance);
      AddPiece(std::move(sector));
      return;
    }
    if (FJoin == jsMiter) {
      // m bisects the outer normals and c is the cosine of half the angle between them, so the
      // miter tip lies FHalf / c from p. Example: a right-angle turn gives c ≈ 0.707 and a tip
      // 1.414 half-widths out, within the default limit of 4.
      const TFloatPoint m = Normalize(n1 + n2);
      const double c = kv::Dot(m, n1);  // 1 / (miter length in half widths)
      if (c > 0 && 1 / c <= FMiterLimit) {
        AddPiece({p, o1, p + m * (FHalf / c), o2});
        return;
      }
    }
    // Bevel: also the fallback when the miter is too long or c is not positive.
    AddPiece({p, o1, o2});
  }

  double FHalf;
  TJoinStyle FJoin;
  double FMiterLimit;
  double FTolerance;
};

// Finite points without consecutive repeats; a closed line loses a last point equal to its first.
TArrayOfFloatPoint CleanPoints(const TArrayOfFloatPoint& points, bool closed) {
  TArrayOfFloatPoint out;
  out.reserve(points.size());
  for (const TFloatPoint& p : points)
    if (IsFinite(p) && (out.empty() || Distance(out.back(), p) > 1e-9)) out.push_back(p);
  // Removing a closing duplicate keeps the wrap-around segment from having zero length, so no
  // direction is normalized from a zero vector.
  if (closed && out.size() > 1 && Distance(out.back(), out.front()) <= 1e-9) out.pop_back();
  return out;
}

}  // namespace

TArrayOfArrayOfFloatPoint BuildPolyPolyline(const TArrayOfArrayOfFloatPoint& lines, double width, TJoinStyle join,
                                            TEndStyle end, bool closed, double miterLimit, double tolerance) {
  TOutlineBuilder builder(width / 2, join, miterLimit, tolerance);
  if (!(width > 0) || !std::isfinite(width)) return {};
  for (const auto& line : lines) {
    TArrayOfFloatPoint pts = CleanPoints(line, closed);
    if (!pts.empty()) builder.Build(std::move(pts), end, closed);
  }
  // All lines share one builder, so the pieces of several lines are filled as one union as well.
  return std::move(builder.Result);
}

TArrayOfArrayOfFloatPoint BuildPolyline(const TArrayOfFloatPoint& points, double width, TJoinStyle join,
                                        TEndStyle end, bool closed, double miterLimit, double tolerance) {
  return BuildPolyPolyline({points}, width, join, end, closed, miterLimit, tolerance);
}

void PolyPolylineFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& lines, TCustomPolygonFiller& filler,
                    bool closed, double width, TJoinStyle join, TEndStyle end, double miterLimit) {
  // The outline uses the default tolerance, since PolyPolylineFS takes none.
  PolyPolygonFS(dst, BuildPolyPolyline(lines, width, join, end, closed, miterLimit), filler, pfWinding);
}

void PolylineFS(TBitmap32& dst, const TArrayOfFloatPoint& points, TColor32 color, bool closed, double width,
                TJoinStyle join, TEndStyle end, double miterLimit) {
  TSolidFiller filler(color);
  PolyPolylineFS(dst, {points}, filler, closed, width, join, end, miterLimit);
}

}  // namespace kv
