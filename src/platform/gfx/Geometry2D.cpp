/*
 * Point and array helpers for the vector drawing routines. The array forms of Rotate and Translate
 * build new arrays and leave their inputs unchanged. Normalize returns (0, 0) for a zero or
 * non-finite vector. PolygonBounds skips non-finite points.
 */
#include "platform/gfx/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace kv {

double Dot(const TFloatPoint& a, const TFloatPoint& b) { return a.X * b.X + a.Y * b.Y; }
double Cross(const TFloatPoint& a, const TFloatPoint& b) { return a.X * b.Y - a.Y * b.X; }
double Distance(const TFloatPoint& a, const TFloatPoint& b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

TFloatPoint Normalize(const TFloatPoint& v) {
  const double len = std::hypot(v.X, v.Y);
  // !(len > 0) also catches NaN, so a zero or undefined vector returns (0, 0) rather than dividing
  // by zero.
  if (!(len > 0) || !std::isfinite(len)) return {};
  return {v.X / len, v.Y / len};
}

bool IsFinite(const TFloatPoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

TFloatPoint Rotate(const TFloatPoint& p, const TFloatPoint& origin, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = p.X - origin.X, dy = p.Y - origin.Y;
  // With y pointing down, the signs of s are swapped from the usual matrix. At angle pi/2, (0, 1)
  // goes to (1, 0).
  return {origin.X + dx * c + dy * s, origin.Y - dx * s + dy * c};
}

TArrayOfFloatPoint Rotate(const TArrayOfFloatPoint& points, const TFloatPoint& origin, double angle) {
  TArrayOfFloatPoint out;
  out.reserve(points.size());
  for (const TFloatPoint& p : points) out.push_back(Rotate(p, origin, angle));
  return out;
}

TArrayOfFloatPoint Translate(const TArrayOfFloatPoint& points, double dx, double dy) {
  TArrayOfFloatPoint out;
  out.reserve(points.size());
  for (const TFloatPoint& p : points) out.push_back({p.X + dx, p.Y + dy});
  return out;
}

TFloatRect PolygonBounds(const TArrayOfArrayOfFloatPoint& polygons) {
  // Starting inverted means the first finite point sets all four edges.
  TFloatRect r{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const auto& poly : polygons)
    for (const TFloatPoint& p : poly) {
      // Non-finite points are skipped, so a NaN or infinity never reaches min or max.
      if (!IsFinite(p)) continue;
      r.Left = std::min(r.Left, p.X);
      r.Top = std::min(r.Top, p.Y);
      r.Right = std::max(r.Right, p.X);
      r.Bottom = std::max(r.Bottom, p.Y);
    }
  // The edges are still inverted only when no finite point was seen, and then an empty rectangle
  // is returned.
  if (r.Left > r.Right) return {};
  return r;
}

}  // namespace kv
