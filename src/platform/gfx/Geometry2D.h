// Float geometry of the vector drawing routines: points in pixel units where (0, 0) is the
// top-left corner of the top-left pixel, so the centre of pixel (x, y) is (x + 0.5, y + 0.5).
#pragma once

#include <vector>

#include "platform/rtl/Geometry.h"

namespace kv {

struct TFloatPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
  TFloatPoint operator+(const TFloatPoint& o) const { return {X + o.X, Y + o.Y}; }
  TFloatPoint operator-(const TFloatPoint& o) const { return {X - o.X, Y - o.Y}; }
  TFloatPoint operator*(double k) const { return {X * k, Y * k}; }
};

struct TFloatRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  double Width() const { return Right - Left; }
  double Height() const { return Bottom - Top; }
  bool IsEmpty() const { return !(Right > Left && Bottom > Top); }
  friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;

constexpr TFloatPoint FloatPoint(double x, double y) { return {x, y}; }
constexpr TFloatPoint FloatPoint(const TPoint& p) { return {double(p.X), double(p.Y)}; }
constexpr TFloatRect FloatRect(double l, double t, double r, double b) { return {l, t, r, b}; }
constexpr TFloatRect FloatRect(const TRect& r) {
  return {double(r.Left), double(r.Top), double(r.Right), double(r.Bottom)};
}

double Dot(const TFloatPoint& a, const TFloatPoint& b);
double Cross(const TFloatPoint& a, const TFloatPoint& b);
double Distance(const TFloatPoint& a, const TFloatPoint& b);
// The unit vector of v; (0, 0) for a zero (or non-finite) vector.
TFloatPoint Normalize(const TFloatPoint& v);
bool IsFinite(const TFloatPoint& p);

// Rotates the points about `origin` by `angle` radians. Angles count counter-clockwise on the
// screen (y points down), so a positive angle turns (1, 0) towards (0, -1).
TFloatPoint Rotate(const TFloatPoint& p, const TFloatPoint& origin, double angle);
TArrayOfFloatPoint Rotate(const TArrayOfFloatPoint& points, const TFloatPoint& origin, double angle);
TArrayOfFloatPoint Translate(const TArrayOfFloatPoint& points, double dx, double dy);

// The bounds of all finite points; an empty rectangle when there are none.
TFloatRect PolygonBounds(const TArrayOfArrayOfFloatPoint& polygons);

}  // namespace kv
