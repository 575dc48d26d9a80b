// Curves flattened to polylines, and the closed shapes built from them.
//
// Flattening keeps every point of the polyline within `tolerance` pixels of the curve (0.25 px
// by default; callers drawing at a device scale divide it by that scale) and never makes more
// than kMaxCurveSegments segments, so a huge or non-finite curve cannot exhaust memory.
// Angles are in radians, counted counter-clockwise on the screen from 3 o'clock: the point at
// angle a of an ellipse is (cx + rx cos a, cy - ry sin a).
#pragma once

#include "platform/gfx/Geometry2D.h"

namespace kv {

inline constexpr double kDefaultTolerance = 0.25;
inline constexpr int kMaxCurveSegments = 4096;

// The number of segments a circular arc of this radius and sweep needs.
int ArcSegments(double radius, double sweep, double tolerance = kDefaultTolerance);

// Append the curve's points after its first point p0 (which `out` already ends with).
void AddQuadratic(TArrayOfFloatPoint& out, const TFloatPoint& p0, const TFloatPoint& p1, const TFloatPoint& p2,
                  double tolerance = kDefaultTolerance);
void AddCubic(TArrayOfFloatPoint& out, const TFloatPoint& p0, const TFloatPoint& p1, const TFloatPoint& p2,
              const TFloatPoint& p3, double tolerance = kDefaultTolerance);
// Appends the elliptical arc from startAngle to endAngle, both ends included.
void AddArc(TArrayOfFloatPoint& out, const TFloatPoint& center, double rx, double ry, double startAngle,
            double endAngle, double tolerance = kDefaultTolerance);

TArrayOfFloatPoint Ellipse(double cx, double cy, double rx, double ry, double tolerance = kDefaultTolerance);
TArrayOfFloatPoint Ellipse(const TFloatRect& r, double tolerance = kDefaultTolerance);
TArrayOfFloatPoint Circle(double cx, double cy, double r, double tolerance = kDefaultTolerance);
// An open polyline along the ellipse.
TArrayOfFloatPoint Arc(const TFloatPoint& center, double rx, double ry, double startAngle, double endAngle,
                       double tolerance = kDefaultTolerance);
// The arc closed through the centre.
TArrayOfFloatPoint Pie(const TFloatPoint& center, double rx, double ry, double startAngle, double endAngle,
                       double tolerance = kDefaultTolerance);
TArrayOfFloatPoint Rectangle(const TFloatRect& r);
// Corners are quarter circles of `radius`, shrunk to half the shorter side when larger.
TArrayOfFloatPoint RoundRect(const TFloatRect& r, double radius, double tolerance = kDefaultTolerance);

}  // namespace kv
