/*
 * Keeps an affine map as a 2 x 3 matrix and draws a bitmap through it by inverse mapping. Scale
 * and Rotate premultiply, so each new operation acts after what the matrix already does; Translate
 * gets the same effect by changing the offset column directly. Transform(dst, src, t) clips the
 * mapped source bounds to the destination. For each destination row it maps pixel centres back
 * into the source as a line (TRowMap) and keeps the run whose centres land inside (InsideRun). It
 * then lets the source's resampler fill that run through a TRowWriter.
 */
#include "platform/gfx/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numeric.h"

namespace kv {

namespace {

using TMatrix = double[2][3];

// m := op * m (op applied after m).
void Multiply(TMatrix& m, const TMatrix& op) {
  // The product goes into r so m is read unchanged. m's implicit third row (0, 0, 1) means op's
  // offset is simply added to the offset column.
  TMatrix r;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = op[i][0] * m[0][j] + op[i][1] * m[1][j];
    r[i][2] += op[i][2];
  }
  std::copy(&r[0][0], &r[0][0] + 6, &m[0][0]);
}

}  // namespace

void TAffineTransformation::Clear() {
  const TMatrix identity = {{1, 0, 0}, {0, 1, 0}};
  std::copy(&identity[0][0], &identity[0][0] + 6, &FM[0][0]);
}

void TAffineTransformation::Translate(double dx, double dy) {
  // Adding to the offset column equals applying a translation after the current map.
  FM[0][2] += dx;
  FM[1][2] += dy;
}

void TAffineTransformation::Scale(double sx, double sy) {
  const TMatrix op = {{sx, 0, 0}, {0, sy, 0}};
  Multiply(FM, op);
}

void TAffineTransformation::Rotate(double cx, double cy, double degrees) {
  // Rotation is about (cx, cy): move that point to the origin, rotate, and move it back. At 90
  // degrees the matrix takes (1, 0) to (0, -1).
  const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  Translate(-cx, -cy);
  const TMatrix op = {{c, s, 0}, {-s, c, 0}};
  Multiply(FM, op);
  Translate(cx, cy);
}

void TAffineTransformation::Transform(double x, double y, double& tx, double& ty) const {
  tx = FM[0][0] * x + FM[0][1] * y + FM[0][2];
  ty = FM[1][0] * x + FM[1][1] * y + FM[1][2];
}

bool TAffineTransformation::Invertible() const {
  // A zero or non-finite determinant counts as not invertible.
  const double det = FM[0][0] * FM[1][1] - FM[0][1] * FM[1][0];
  return det != 0 && std::isfinite(det);
}

void TAffineTransformation::ReverseTransform(double x, double y, double& sx, double& sy) const {
  // Throws rather than returning garbage; Transform checks Invertible first.
  if (!Invertible()) throw EInvalidOperation(consts::SNotInvertible);
  const double det = FM[0][0] * FM[1][1] - FM[0][1] * FM[1][0];
  const double px = x - FM[0][2], py = y - FM[1][2];
  // Inverse by Cramer's rule. Under a plain scale by 2 the determinant is 4, and (4, 6) maps back
  // to (8 / 4, 12 / 4) = (2, 3).
  sx = (FM[1][1] * px - FM[0][1] * py) / det;
  sy = (FM[0][0] * py - FM[1][0] * px) / det;
}

TPoint TAffineTransformation::Transform(TPoint p) const {
  double x, y;
  Transform(p.X, p.Y, x, y);
  return Point(static_cast<int32_t>(Round(x)), static_cast<int32_t>(Round(y)));
}

TPoint TAffineTransformation::ReverseTransform(TPoint p) const {
  double x, y;
  ReverseTransform(p.X, p.Y, x, y);
  return Point(static_cast<int32_t>(Round(x)), static_cast<int32_t>(Round(y)));
}

TRect TAffineTransformation::GetTransformedBounds(const TRect& srcRect) const {
  // Bounds of the four mapped corners, each rounded. Rotating a 10 x 10 square by 45 degrees about
  // its centre gives a box about 14 wide.
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const TPoint& corner : {srcRect.TopLeft(), Point(srcRect.Right, srcRect.Top), srcRect.BottomRight(),
                               Point(srcRect.Left, srcRect.Bottom)}) {
    double x, y;
    Transform(corner.X, corner.Y, x, y);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  auto edge = [](double v) { return static_cast<int32_t>(Round(v)); };
  return Rect(edge(minX), edge(minY), edge(maxX), edge(maxY));
}

// --- drawing

namespace {

// The destination row y as source coordinates: pixel x of the row maps to
// (U + x * DU, V + x * DV).
struct TRowMap {
  double U, V, DU, DV;
  // The test is half-open on the source's [0, w) x [0, h), in source coordinates.
  bool Inside(int x, double w, double h) const {
    const double u = U + x * DU, v = V + x * DV;
    return u >= 0 && u < w && v >= 0 && v < h;
  }
};

// The run of pixels of [lo, hi) whose centres map into the source: the solution of the
// linear conditions, widened by a pixel against rounding and then trimmed exactly. The
// source is convex, so the run has no holes.
void InsideRun(const TRowMap& m, double w, double h, int& lo, int& hi) {
  // [a, b) is the candidate range of x, starting one pixel beyond [lo, hi) on both sides.
  double a = lo - 1.0, b = hi + 1.0;
  auto limit = [&](double start, double step, double size) {
    // With a zero step the coordinate is the same across the row, so that axis admits either the
    // whole row or nothing.
    if (step == 0) {
      if (start < 0 || start >= size) a = b;  // the whole row is outside
      return;
    }
    // The x values where the coordinate reaches 0 and size; a negative step reverses them, and the
    // swap restores the order.
    double t0 = (0 - start) / step, t1 = (size - start) / step;
    if (t0 > t1) std::swap(t0, t1);
    a = std::max(a, t0 - 1), b = std::min(b, t1 + 1);
  };
  limit(m.U, m.DU, w);
  limit(m.V, m.DV, h);
  // An empty interval is reported as hi == lo.
  if (!(a < b)) {
    hi = lo;
    return;
  }
  // The widened range is trimmed with the exact test. The inside pixels form one interval, so
  // trimming from both ends is enough.
  lo = std::max(lo, static_cast<int>(std::floor(a))), hi = std::min(hi, static_cast<int>(std::ceil(b)));
  while (lo < hi && !m.Inside(lo, w, h)) ++lo;
  while (hi > lo && !m.Inside(hi - 1, w, h)) --hi;
}

}  // namespace

void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& transformation) {
  // When dst is src, rows already written would feed later samples, so the picture is sampled from
  // a copy.
  if (&dst == &src) {  // the samples must come from the picture as it was
    TBitmap32 copy;
    copy.Assign(&src);
    return Transform(dst, copy, transformation);
  }
  if (src.Empty() || !transformation.Invertible()) return;
  // A blended source with master alpha 0 would leave the destination unchanged.
  if (src.DrawMode() == dmBlend && src.MasterAlpha() == 0) return;
  TRect target;
  // No overlap between the mapped bounds and the clip rectangle means nothing to draw.
  if (!IntersectRect(target, transformation.GetTransformedBounds(src.BoundsRect()), dst.ClipRect())) return;
  double u0, v0, u1, v1, u2, v2;  // the inverse images of (0, 0), (1, 0) and (0, 1)
  transformation.ReverseTransform(0, 0, u0, v0);
  transformation.ReverseTransform(1, 0, u1, v1);
  transformation.ReverseTransform(0, 1, u2, v2);
  // Because the map is affine, one step in destination x moves the source point by (du, dv) and
  // one step in y by (duy, dvy).
  const double du = u1 - u0, dv = v1 - v0, duy = u2 - u0, dvy = v2 - v0;
  const double w = src.Width(), h = src.Height();
  TRowWriter writer(dst, src);
  for (int y = target.Top; y < target.Bottom; ++y) {
    const double cy = y + 0.5;
    // U, V is where the centre of pixel 0 of row y maps. Under the identity map that is (0.5, y +
    // 0.5), and pixel x then maps to x + 0.5.
    const TRowMap m{u0 + 0.5 * du + cy * duy, v0 + 0.5 * dv + cy * dvy, du, dv};
    int lo = target.Left, hi = target.Right;
    InsideRun(m, w, h, lo, hi);
    if (lo >= hi) continue;
    TColor32* o = writer.Begin(lo, y, hi - lo);
    // The source's own resampler samples against the whole source bitmap, starting from the run's
    // first pixel.
    src.Resampler().SampleSpan(src, src.BoundsRect(), m.U + lo * m.DU, m.V + lo * m.DV, du, dv, hi - lo, o);
    writer.End();
  }
  // The destination is notified once, after all rows are written.
  dst.Changed();
}

}  // namespace kv
