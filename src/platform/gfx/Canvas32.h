// TCanvas32: a path canvas over a TBitmap32. A path is built from contours (MoveTo starts
// one, the drawing calls extend it, ClosePath closes it) and then filled with the Brush,
// stroked with the StrokeBrush, or both. The path stays until BeginPath starts a new one, so
// one path can be filled and stroked.
#pragma once

#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Fillers.h"
#include "platform/gfx/Geometry2D.h"
#include "platform/gfx/Outline.h"
#include "platform/gfx/Rasterizer.h"

namespace kv {

struct TFillBrush {
  bool Visible = true;
  TColor32 Color = clBlack32;
  // Used instead of Color when set; not owned.
  TCustomPolygonFiller* Filler = nullptr;
  TPolyFillMode FillMode = pfWinding;
};

struct TStrokeBrush {
  bool Visible = true;
  TColor32 Color = clBlack32;
  TCustomPolygonFiller* Filler = nullptr;  // not owned
  double Width = 1;
  TJoinStyle JoinStyle = jsMiter;
  TEndStyle EndStyle = esButt;
  double MiterLimit = kDefaultMiterLimit;
  std::vector<double> Dashes;  // as in Dash.h; empty: solid
  double DashOffset = 0;
};

class TCanvas32 {
 public:
  explicit TCanvas32(TBitmap32& bitmap) : FBitmap(bitmap) {}

  TBitmap32& Bitmap() const { return FBitmap; }
  TFillBrush& Brush() { return FBrush; }
  TStrokeBrush& StrokeBrush() { return FStroke; }
  // Curves are flattened to this tolerance in pixels; a drawing scaled up by s should use
  // kDefaultTolerance / s.
  double Tolerance() const { return FTolerance; }
  void SetTolerance(double tolerance) { FTolerance = tolerance > 0 ? tolerance : kDefaultTolerance; }

  // Discards the current path.
  void BeginPath();
  // Ends the open contour, leaving it open; the path stays for drawing.
  void EndPath();
  void MoveTo(const TFloatPoint& p);
  void LineTo(const TFloatPoint& p);
  // Cubic Bezier from the current point through the controls c1, c2 to p.
  void CurveTo(const TFloatPoint& c1, const TFloatPoint& c2, const TFloatPoint& p);
  // Quadratic Bezier from the current point through the control c to p.
  void ConicTo(const TFloatPoint& c, const TFloatPoint& p);
  // An elliptical arc about `center` (angles as in Path.h), joined to the current point by a
  // line; without a current point the arc starts a contour.
  void ArcTo(const TFloatPoint& center, double rx, double ry, double startAngle, double endAngle);
  void ClosePath();
  // Adds a closed contour (a shape from Path.h, say).
  void AddPolygon(const TArrayOfFloatPoint& points);

  void Fill();
  void Stroke();
  void FillAndStroke();

  // The path as contours; the open one last.
  TArrayOfArrayOfFloatPoint Contours() const;

 private:
  struct TContour {
    TArrayOfFloatPoint Points;
    bool Closed = false;
  };
  void EndContour(bool closed);
  void DrawPolygons(const TArrayOfArrayOfFloatPoint& polygons, TColor32 color, TCustomPolygonFiller* filler,
                    TPolyFillMode mode);

  TBitmap32& FBitmap;
  TFillBrush FBrush;
  TStrokeBrush FStroke;
  double FTolerance = kDefaultTolerance;
  std::vector<TContour> FContours;
  TArrayOfFloatPoint FCurrent;
};

}  // namespace kv
