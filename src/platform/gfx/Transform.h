// Affine transformations of bitmaps: scaling, rotation, translation and their combinations,
// drawn by sampling the source through the inverse mapping.
#pragma once

#include "platform/rtl/Geometry.h"

namespace kv {

class TBitmap32;

// Maps source coordinates to destination coordinates: x' = A x + B y + C, y' = D x + E y + F.
// Each operation applies after the ones before it.
class TAffineTransformation {
 public:
  TAffineTransformation() { Clear(); }

  void Clear();  // identity
  void Translate(double dx, double dy);
  void Scale(double sx, double sy);
  void Scale(double s) { Scale(s, s); }
  // Turns by `degrees` about (cx, cy); positive angles turn counter-clockwise as seen on the
  // screen (y grows downwards).
  void Rotate(double cx, double cy, double degrees);

  void Transform(double x, double y, double& tx, double& ty) const;
  // The inverse mapping; EInvalidOperation when the transformation collapses the plane.
  void ReverseTransform(double x, double y, double& sx, double& sy) const;
  // Whole pixels, rounded with kv::Round (ties to even).
  TPoint Transform(TPoint p) const;
  TPoint ReverseTransform(TPoint p) const;
  bool Invertible() const;

  // The bounding box of the transformed rectangle, each edge rounded with kv::Round.
  TRect GetTransformedBounds(const TRect& srcRect) const;

 private:
  double FM[2][3];
};

// Draws src into dst through `transformation`: every destination pixel of the transformed
// source bounds (GetTransformedBounds), within dst's ClipRect, whose centre maps back into the
// source takes src's resampler's sample there, combined by src's draw mode (dmOpaque: the
// sample replaces the pixel, alpha included; dmBlend: src's combine mode and master alpha).
// A transformation that is not invertible draws nothing.
void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& transformation);

}  // namespace kv
