#include "platform/gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

int ClampSegments(double n) {
  if (!(n >= 1)) return 1;  // NaN too
  return n > kMaxCurveSegments ? kMaxCurveSegments : static_cast<int>(std::ceil(n));
}

double SafeTolerance(double tolerance) { return tolerance > 0 ? tolerance : kDefaultTolerance; }

}  // namespace

int ArcSegments(double radius, double sweep, double tolerance) {
  tolerance = SafeTolerance(tolerance);
  radius = std::fabs(radius);
  sweep = std::fabs(sweep);
  if (!(radius > tolerance)) return ClampSegments(sweep / (std::numbers::pi / 2));
  const double step = 2 * std::acos(1 - tolerance / radius);
  return ClampSegments(sweep / step);
}

void AddQuadratic(TArrayOfFloatPoint& out, const TFloatPoint& p0, const TFloatPoint& p1, const TFloatPoint& p2,
                  double tolerance) {
  // The second derivative of a quadratic is constant: 2 |p0 - 2 p1 + p2|.
  const double dd = std::hypot(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y);
  const int n = ClampSegments(std::sqrt(2 * dd / (8 * SafeTolerance(tolerance))));
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    out.push_back(p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
  }
}

void AddCubic(TArrayOfFloatPoint& out, const TFloatPoint& p0, const TFloatPoint& p1, const TFloatPoint& p2,
              const TFloatPoint& p3, double tolerance) {
  // |B''| <= 6 max |second difference|; a chord of 1/n of the curve strays at most |B''| / (8 n^2).
  const double dd = std::max(std::hypot(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y),
                             std::hypot(p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y));
  const int n = ClampSegments(std::sqrt(6 * dd / (8 * SafeTolerance(tolerance))));
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    out.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
  }
}

void AddArc(TArrayOfFloatPoint& out, const TFloatPoint& center, double rx, double ry, double startAngle,
            double endAngle, double tolerance) {
  const double sweep = endAngle - startAngle;
  const int n = ArcSegments(std::max(std::fabs(rx), std::fabs(ry)), sweep, tolerance);
  // The points turn by one fixed rotation each: two trigonometric calls per arc instead of
  // two per point, which strokes with round joins make by the thousand. The end point is
  // computed directly so the arc ends exactly where it should.
  const double stepCos = std::cos(sweep / n), stepSin = std::sin(sweep / n);
  double c = std::cos(startAngle), s = std::sin(startAngle);
  for (int i = 0; i < n; ++i) {
    out.push_back({center.X + rx * c, center.Y - ry * s});
    const double nc = c * stepCos - s * stepSin;
    s = s * stepCos + c * stepSin;
    c = nc;
  }
  out.push_back({center.X + rx * std::cos(endAngle), center.Y - ry * std::sin(endAngle)});
}

// A multiple of four segments puts vertices on the four extremes, so the polygon spans the
// ellipse's bounds exactly; at least eight keep small dots round.
TArrayOfFloatPoint Ellipse(double cx, double cy, double rx, double ry, double tolerance) {
  const double r = std::max(std::fabs(rx), std::fabs(ry));
  const int n = std::max(8, (ArcSegments(r, 2 * std::numbers::pi, tolerance) + 3) / 4 * 4);
  TArrayOfFloatPoint out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return out;
}

TArrayOfFloatPoint Ellipse(const TFloatRect& r, double tolerance) {
  return Ellipse((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, r.Width() / 2, r.Height() / 2, tolerance);
}

TArrayOfFloatPoint Circle(double cx, double cy, double r, double tolerance) { return Ellipse(cx, cy, r, r, tolerance); }

TArrayOfFloatPoint Arc(const TFloatPoint& center, double rx, double ry, double startAngle, double endAngle,
                       double tolerance) {
  TArrayOfFloatPoint out;
  AddArc(out, center, rx, ry, startAngle, endAngle, tolerance);
  return out;
}

TArrayOfFloatPoint Pie(const TFloatPoint& center, double rx, double ry, double startAngle, double endAngle,
                       double tolerance) {
  TArrayOfFloatPoint out{center};
  AddArc(out, center, rx, ry, startAngle, endAngle, tolerance);
  return out;
}

TArrayOfFloatPoint Rectangle(const TFloatRect& r) {
  return {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
}

TArrayOfFloatPoint RoundRect(const TFloatRect& r, double radius, double tolerance) {
  radius = std::min({radius, std::fabs(r.Width()) / 2, std::fabs(r.Height()) / 2});
  if (!(radius > 0)) return Rectangle(r);
  constexpr double h = std::numbers::pi / 2;
  TArrayOfFloatPoint out;
  AddArc(out, {r.Right - radius, r.Top + radius}, radius, radius, h, 0, tolerance);
  AddArc(out, {r.Right - radius, r.Bottom - radius}, radius, radius, 0, -h, tolerance);
  AddArc(out, {r.Left + radius, r.Bottom - radius}, radius, radius, -h, -2 * h, tolerance);
  AddArc(out, {r.Left + radius, r.Top + radius}, radius, radius, 2 * h, h, tolerance);
  return out;
}

}  // namespace kv
