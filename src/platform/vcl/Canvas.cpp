/*
 * TCanvas turns each drawing call into a callback passed to Paint. The callback receives a 32-bit
 * target bitmap and an origin, and offsets its coordinates by that origin. The pen and brush
 * supply colour, style and width; psClear skips outlines and bsClear skips fills. Thin lines use a
 * dashed Bresenham stepper, while wide pens and filled shapes go through the float polygon and
 * polyline fillers. Handle() runs Prepare on every call, creates the DC on demand and throws when
 * none can be made.
 */
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/gfx/Dash.h"
#include "platform/gfx/Outline.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/VclConsts.h"
#include "platform/win/Gdi.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCanvas)

namespace {

// One-pixel dash patterns: pixels on, pixels off.
struct TDashPattern {
  int On, Off;
};
// Off = 0 means no gaps; Shape uses that to choose between one closed outline and dash pieces.
TDashPattern PatternOf(TPenStyle style) {
  switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psSolid:
    case psClear: break;
  }
  return {1, 0};
}

TArrayOfFloatPoint Offset(const TArrayOfFloatPoint& points, TPoint o) {
  TArrayOfFloatPoint out(points);
  for (TFloatPoint& p : out) p = p + FloatPoint(o.X, o.Y);
  return out;
}

// Corners may come in either order: (10,5,2,8) gives (2,5,10,8).
TRect Normalized(int x1, int y1, int x2, int y2) {
  return Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

TRect Moved(TRect r, TPoint o) {
  OffsetRect(r, o.X, o.Y);
  return r;
}

TColor32 Pixel32(TColor c) { return Color32(ColorToRGB(c)); }

}  // namespace

TCanvas::TCanvas() : FFont(new TFont()), FBrush(new TBrush()), FPen(new TPen()) {}

TCanvas::~TCanvas() = default;

HDC TCanvas::Handle() {
  Prepare();
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation(consts::SNoCanvasHandle);
  return FHandle;
}

void TCanvas::SetHandle(HDC dc) { FHandle = dc; }

bool TCanvas::TryLock() {
  ++FLockCount;
  return true;
}

// Bresenham from `from` towards `to`; `to` itself only when `last`. The dash pattern starts
// afresh with every segment.
void TCanvas::LineSegment(TBitmap32& b, TPoint o, TPoint from, TPoint to, bool last) {
  const TColor32 c = Pixel32(FPen->Color());
  const TDashPattern pattern = PatternOf(FPen->Style());
  // dy is negative, so err = dx + dy is the usual all-direction error term. From (0,0) to (3,1):
  // dx 3, dy -1, err 2.
  const int dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
  const int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
  int err = dx + dy, x = from.X, y = from.Y;
  for (int step = 0;; ++step) {
    const bool atEnd = x == to.X && y == to.Y;
    if (atEnd && !last) break;
    // Dashes count steps, not distance: with psDot, steps 0-2 are drawn and 3-5 skipped, and a
    // diagonal step counts as one.
    if (step % (pattern.On + pattern.Off) < pattern.On) b.SetPixelS(x + o.X, y + o.Y, c);
    if (atEnd) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

// The pen position moves even when nothing is drawn, as with psClear.
void TCanvas::LineTo(int x, int y) {
  const TPoint from = FPenPos;
  FPenPos = TPoint{x, y};
  Polyline({from, FPenPos});
}

// Each segment leaves out its end point, as LineTo does, so the last point is not drawn
// (the next segment draws the joints).
void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.size() < 2 || FPen->Style() == psClear) return;
  // Wide pens ignore the dash style and stroke through pixel centres with round joins and ends.
  if (FPen->Width() > 1) {
    TArrayOfFloatPoint line;
    for (TPoint p : points) line.push_back(FloatPoint(p.X + 0.5, p.Y + 0.5));
    const TColor32 c = Pixel32(FPen->Color());
    const double w = FPen->Width();
    return Paint([&](TBitmap32& b, TPoint o) { PolylineFS(b, Offset(line, o), c, false, w, jsRound, esRound); });
  }
  Paint([&](TBitmap32& b, TPoint o) {
    for (size_t i = 1; i < points.size(); ++i) LineSegment(b, o, points[i - 1], points[i], false);
  });
}

// Nothing is drawn when the width or height is zero. Solid or wide frames are w nested one-pixel
// frames drawn inward. A thin dashed frame is four segments, each leaving its end corner for the
// next segment.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const TRect r = Normalized(x1, y1, x2, y2);
  if (r.Right == r.Left || r.Bottom == r.Top) return;
  const bool fill = FBrush->Style() != bsClear, frame = FPen->Style() != psClear;
  if (!fill && !frame) return;
  const TColor32 brush = Pixel32(FBrush->Color()), pen = Pixel32(FPen->Color());
  const int w = FPen->Width();
  Paint([&](TBitmap32& b, TPoint o) {
    const TRect d = Moved(r, o);
    if (fill) b.FillRectS(d, brush);
    if (!frame) return;
    if (FPen->Style() == psSolid || w > 1) {
      for (int i = 0; i < w; ++i) b.FrameRectS(d.Left + i, d.Top + i, d.Right - i, d.Bottom - i, pen);
      return;
    }
    const TPoint corners[] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
    for (int i = 0; i < 4; ++i) LineSegment(b, o, corners[i], corners[(i + 1) % 4], false);
  });
}

void TCanvas::FillRect(const TRect& r) {
  if (FBrush->Style() == bsClear) return;
  const TColor32 c = Pixel32(FBrush->Color());
  Paint([&](TBitmap32& b, TPoint o) { b.FillRectS(Moved(r, o), c); });
}

// Uses the brush colour, not the pen, and draws nothing for empty or inverted rectangles.
void TCanvas::FrameRect(const TRect& r) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  const TColor32 c = Pixel32(FBrush->Color());
  Paint([&](TBitmap32& b, TPoint o) { b.FrameRectS(Moved(r, o), c); });
}

// The outline is stroked inside the shape's box: its centre line runs half a pen width in.
void TCanvas::Shape(const TArrayOfFloatPoint& area, const TArrayOfFloatPoint& outline) {
  const bool fill = FBrush->Style() != bsClear && !area.empty();
  const bool frame = FPen->Style() != psClear && !outline.empty();
  if (!fill && !frame) return;
  const TColor32 brush = Pixel32(FBrush->Color()), pen = Pixel32(FPen->Color());
  const double w = FPen->Width();
  // Wide pens are solid whatever their style, as on the platform.
  const TDashPattern pattern = PatternOf(FPen->Style());
  // A thin dashed outline is cut into dash pieces, each stroked open. Solid and wide outlines are
  // stroked as one closed line.
  const bool closed = pattern.Off == 0 || w > 1;
  TArrayOfArrayOfFloatPoint pieces;
  if (frame && closed) pieces.push_back(outline);
  if (frame && !closed) pieces = BuildDashedLine(outline, {double(pattern.On), double(pattern.Off)}, 0, true);
  Paint([&](TBitmap32& b, TPoint o) {
    if (fill) PolygonFS(b, Offset(area, o), brush);
    for (const TArrayOfFloatPoint& piece : pieces) PolylineFS(b, Offset(piece, o), pen, closed, w, jsMiter, esButt);
  });
}

namespace {
// The box a shape's outline is centred on: the whole box without a pen, else half a pen in.
TFloatRect OutlineBox(const TRect& r, double inset) {
  return FloatRect(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
}
}  // namespace

// Example: (0,0,10,10) with a 2-pixel pen gives the box (1,1,9,9). A clear pen fills the whole box
// and draws no outline.
void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const TRect r = Normalized(x1, y1, x2, y2);
  const double inset = FPen->Style() == psClear ? 0 : FPen->Width() / 2.0;
  const TFloatRect box = OutlineBox(r, inset);
  if (box.IsEmpty()) return;
  const TArrayOfFloatPoint e = ::kv::Ellipse(box);
  Shape(e, inset > 0 ? e : TArrayOfFloatPoint());
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
  const TRect r = Normalized(x1, y1, x2, y2);
  const double inset = FPen->Style() == psClear ? 0 : FPen->Width() / 2.0;
  const TFloatRect box = OutlineBox(r, inset);
  if (box.IsEmpty()) return;
  // Radius example: w 20, h 10 and a 2-pixel pen give 10/2 - 1 = 4. The radius never goes below 0.
  const double radius = std::max(0.0, std::min(std::abs(w), std::abs(h)) / 2.0 - inset);
  const TArrayOfFloatPoint shape = ::kv::RoundRect(box, radius);
  Shape(shape, inset > 0 ? shape : TArrayOfFloatPoint());
}

// Two points give only an outline, with no area to fill. Points are moved to pixel centres.
void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  TArrayOfFloatPoint shape;
  for (TPoint p : points) shape.push_back(FloatPoint(p.X + 0.5, p.Y + 0.5));
  Shape(points.size() > 2 ? shape : TArrayOfFloatPoint(), shape);
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (graphic && !graphic->Empty()) graphic->Draw(*this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (graphic && !graphic->Empty()) graphic->Draw(*this, r);
}

void TCanvas::DrawBitmap32(const TRect& dest, const TBitmap32& picture, const TRect& source) {
  Paint([&](TBitmap32& b, TPoint o) { b.Draw(Moved(dest, o), source, picture); });
}

// Only a bitmap-backed source can be read. Otherwise, or for an empty source rectangle, nothing is
// drawn.
void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  const TDCTarget src = DCTarget(source->Handle());
  const int w = sourceRect.Right - sourceRect.Left, h = sourceRect.Bottom - sourceRect.Top;
  if (!src.bitmap || w <= 0 || h <= 0) return;
  // A copy first: the source may be this very surface.
  TBitmap32 copy(w, h);
  const TRect from = Moved(sourceRect, src.origin);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) copy.SetPixel(x, y, src.bitmap->PixelS(from.Left + x, from.Top + y));
  DrawBitmap32(dest, copy, copy.BoundsRect());
}

// A point outside the clip region or the target bitmap gives clInvalidPixel.
TColor TCanvas::Pixel(int x, int y) {
  const TDCTarget t = DCTarget(Handle());
  const TPoint d{x + t.origin.X, y + t.origin.Y};
  if (!t.bitmap || !t.clip->Contains(d) || !PtInRect(t.bitmap->BoundsRect(), d)) return clInvalidPixel;
  return WinColor(t.bitmap->Pixel(d.X, d.Y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  const TColor32 c = Pixel32(color);
  Paint([&](TBitmap32& b, TPoint o) { b.SetPixelS(x + o.X, y + o.Y, c); });
}

// Reads the clip box of the DC that Handle() returns.
TRect TCanvas::ClipRect() {
  TRect r;
  GetClipBox(Handle(), r);
  return r;
}

}  // namespace kv
