// The shapes of the built-in skin, on the anti-aliased rasteriser.
#include <algorithm>
#include <cmath>

#include "SkinArt.h"
#include "platform/gfx/Gradients.h"
#include "platform/gfx/Outline.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"

namespace kv::skingen {

TOwned<TBitmap32> NewCanvas(int width, int height) {
  TOwned<TBitmap32> b(new TBitmap32(width, height));
  // Add later switches the combine mode to cmBlend, so cmMerge applies only while drawing.
  b->SetCombineMode(cmMerge);
  return b;
}

TOwned<TBitmap32> Strip(const std::vector<TOwned<TBitmap32>>& frames, bool vertical) {
  int width = 0, height = 0;
  for (const auto& f : frames) {
    // Horizontal strips add up the widths and take the tallest height. Vertical strips do the
    // reverse.
    width = vertical ? std::max(width, f->Width()) : width + f->Width();
    height = vertical ? height + f->Height() : std::max(height, f->Height());
  }
  TOwned<TBitmap32> strip = NewCanvas(width, height);
  int at = 0;
  for (const auto& f : frames) {
    // dmOpaque copies each frame's pixels, alpha included, instead of blending them onto the
    // transparent strip. This also changes the caller's frames.
    f->SetDrawMode(dmOpaque);
    strip->Draw(vertical ? 0 : at, vertical ? at : 0, *f);
    at += vertical ? f->Height() : f->Width();
  }
  return strip;
}

TColor32 Mix(TColor32 a, TColor32 b, double t) {
  // Each channel is interpolated separately. For example, t = 0.5 between 0x00 and 0xFF gives
  // 127.5, which rounds to 128.
  auto ch = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return Color32(ch(RedComponent(a), RedComponent(b)), ch(GreenComponent(a), GreenComponent(b)),
                 ch(BlueComponent(a), BlueComponent(b)), ch(AlphaComponent(a), AlphaComponent(b)));
}

TColor32 WithAlpha(TColor32 c, uint8_t alpha) { return SetAlpha(c, alpha); }

void FillRound(TBitmap32& b, const TFloatRect& r, double radius, TColor32 top, TColor32 bottom) {
  TLinearGradientFiller filler;
  filler.SetGradient(TColor32Gradient(top, bottom));
  // Both points share x = 0, so the colour depends only on y, running from r.Top to r.Bottom.
  filler.SetPoints(FloatPoint(0, r.Top), FloatPoint(0, r.Bottom));
  // A radius of 0 or less falls back to a sharp rectangle.
  PolygonFS(b, radius > 0 ? RoundRect(r, radius) : Rectangle(r), filler, pfWinding);
}

void FillRound(TBitmap32& b, const TFloatRect& r, double radius, TColor32 color) {
  PolygonFS(b, radius > 0 ? RoundRect(r, radius) : Rectangle(r), color, pfWinding);
}

// The border is the ring between the outer shape and the shape `width` further in, filled
// even-odd: exact coverage on both edges, and no overlap where corners meet.
void StrokeRound(TBitmap32& b, const TFloatRect& r, double radius, TColor32 color, double width) {
  const TFloatRect inner = FloatRect(r.Left + width, r.Top + width, r.Right - width, r.Bottom - width);
  TArrayOfArrayOfFloatPoint ring = {radius > 0 ? RoundRect(r, radius) : Rectangle(r)};
  // When the border is at least half the rectangle thick, the inner shape is empty and the whole
  // shape is filled.
  if (inner.Right > inner.Left && inner.Bottom > inner.Top)
    ring.push_back(radius - width > 0 ? RoundRect(inner, radius - width) : Rectangle(inner));
  PolyPolygonFS(b, ring, color, pfAlternate);
}

void Box(TBitmap32& b, const TFloatRect& r, double radius, const TBoxStyle& style) {
  // The fill is inset by half a pixel so it ends under the middle of the border, and a radius of 3
  // becomes 2.5. The clamp stops a radius of 0 from going negative.
  FillRound(b, FloatRect(r.Left + 0.5, r.Top + 0.5, r.Right - 0.5, r.Bottom - 0.5), std::max(radius - 0.5, 0.0),
            style.Top, style.Bottom);
  // The border is drawn after the fill so it covers the fill's edge.
  StrokeRound(b, r, radius, style.Border);
}

void Disc(TBitmap32& b, double cx, double cy, double radius, TColor32 color) {
  PolygonFS(b, Circle(cx, cy, radius), color, pfWinding);
}

void Ring(TBitmap32& b, double cx, double cy, double radius, TColor32 color, double width) {
  // With even-odd filling, the inner circle becomes a hole.
  PolyPolygonFS(b, {Circle(cx, cy, radius), Circle(cx, cy, radius - width)}, color, pfAlternate);
}

void Lines(TBitmap32& b, const TArrayOfFloatPoint& points, TColor32 color, double width, bool closed) {
  PolylineFS(b, points, color, closed, width, jsRound, esRound);
}

void Shape(TBitmap32& b, const TArrayOfFloatPoint& points, TColor32 color) { PolygonFS(b, points, color, pfWinding); }

namespace {

// The three points of an arrow head pointing right, turned towards `dir`.
TArrayOfFloatPoint ArrowPoints(double cx, double cy, double size, TDirection dir, double depth) {
  const double h = size / 2, d = depth / 2;
  // The base arrow points right with its tip at (d, 0). For example, size 7 and depth 3.5 give
  // (-1.75, -3.5), (1.75, 0) and (-1.75, 3.5).
  TArrayOfFloatPoint p = {{-d, -h}, {d, 0}, {-d, h}};
  for (TFloatPoint& q : p) {
    const TFloatPoint o = q;
    switch (dir) {
      case dirRight: break;
      case dirLeft: q = {-o.X, o.Y}; break;
      // Down swaps the axes, so the tip moves to (0, d) below the centre. Up also negates, putting
      // the tip at (0, -d).
      case dirDown: q = {o.Y, o.X}; break;
      case dirUp: q = {o.Y, -o.X}; break;
    }
    // The turned points are then moved onto the centre.
    q = {q.X + cx, q.Y + cy};
  }
  return p;
}

}  // namespace

void Chevron(TBitmap32& b, double cx, double cy, double size, TDirection dir, TColor32 color, double width) {
  Lines(b, ArrowPoints(cx, cy, size, dir, size / 2), color, width);
}

void Triangle(TBitmap32& b, double cx, double cy, double size, TDirection dir, TColor32 color) {
  Shape(b, ArrowPoints(cx, cy, size, dir, size / 2), color);
}

void CheckMark(TBitmap32& b, double cx, double cy, double size, TColor32 color, double width) {
  const double s = size / 2;
  // The points scale with half the size. For example, size 9 gives s = 4.5 and points at (cx-4.5,
  // cy+0.225), (cx-1.35, cy+3.15) and (cx+4.5, cy-2.925).
  Lines(b, {{cx - s, cy + 0.05 * s}, {cx - 0.3 * s, cy + 0.7 * s}, {cx + s, cy - 0.65 * s}}, color, width);
}

// Both strokes are one non-zero fill, so a translucent cross keeps one alpha where they meet.
void Cross(TBitmap32& b, double cx, double cy, double size, TColor32 color, double width) {
  const double s = size / 2;
  const TArrayOfArrayOfFloatPoint strokes = {{{cx - s, cy - s}, {cx + s, cy + s}}, {{cx + s, cy - s}, {cx - s, cy + s}}};
  TArrayOfArrayOfFloatPoint outline;
  for (const TArrayOfFloatPoint& line : strokes)
    for (TArrayOfFloatPoint& piece : BuildPolyline(line, width, jsRound, esRound)) outline.push_back(std::move(piece));
  PolyPolygonFS(b, outline, color, pfWinding);
}

}  // namespace kv::skingen
