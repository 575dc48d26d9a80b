// The renderer's inner pieces: the paint context, the flattened path builder, the geometry
// builders and the painters. Exposed for the tests and the shape control that draws a path
// given as text.
#pragma once

#include <string>
#include <string_view>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Geometry2D.h"
#include "svg/uKvSvgRender.h"

namespace kv {

// Copied for every element: the child's copy changes, the parent's never does.
struct TSvgContext {
  TSvgMatrix Matrix;
  TColor32 FillColor = clBlack32;
  bool HasFill = true;
  double FillOpacity = 1;
  double Opacity = 1;
  bool EvenOdd = false;
  double Time = 0;
  TColor32 StrokeColor = clBlack32;
  bool HasStroke = false;
  double StrokeOpacity = 1;
  double StrokeWidth = 1;
  std::string DashArray;
  double DashOffset = 0;
  int LineCap = 0;   // 0 butt, 1 round, 2 square
  int LineJoin = 0;  // 0 miter, 1 round, 2 bevel
};

// Points one element's curves may flatten into; past it curves are drawn as straight lines,
// so a long path of huge curves cannot exhaust memory.
inline constexpr size_t kMaxSvgCurvePoints = 1000000;

// Sub-paths of single lines and flattened curves. A sub-path never repeats its start point at
// its end, and one made only by a move draws nothing.
class TSvgPathBuilder {
 public:
  explicit TSvgPathBuilder(double tolerance = 0.25) : FTolerance(tolerance) {}
  void MoveTo(TFloatPoint p);
  void LineTo(TFloatPoint p);
  void CurveTo(TFloatPoint c1, TFloatPoint c2, TFloatPoint p);
  void ConicTo(TFloatPoint c, TFloatPoint p);
  void ClosePath();
  TFloatPoint Current() const { return FCurrent; }
  double Tolerance() const { return FTolerance; }
  // Ends the current sub-path and hands over all of them.
  TArrayOfArrayOfFloatPoint Finish();

 private:
  void EndSubPath();
  void Begin();
  double FTolerance;
  TArrayOfArrayOfFloatPoint FPaths;
  TArrayOfFloatPoint FCur;
  bool FDrawn = false;
  size_t FPoints = 0;
  TFloatPoint FStart, FCurrent;
};

void BuildPathData(TSvgPathBuilder& path, std::string_view d);
void BuildSvgArc(TSvgPathBuilder& path, double rx, double ry, double rotation, bool largeArc, bool sweep,
                 TFloatPoint end);
void AddArc(TSvgPathBuilder& path, double cx, double cy, double rx, double ry, double a0, double a1);
void BuildEllipse(TSvgPathBuilder& path, double cx, double cy, double rx, double ry);
void BuildRect(TSvgPathBuilder& path, double x, double y, double w, double h, double rx, double ry);
void BuildPoints(TSvgPathBuilder& path, std::string_view s, bool close);
// Points that are not finite are dropped, so nothing undefined reaches the rasteriser.
TArrayOfArrayOfFloatPoint TransformPolys(const TArrayOfArrayOfFloatPoint& src, const TSvgMatrix& m);
void TransformPolysInPlace(TArrayOfArrayOfFloatPoint& polys, const TSvgMatrix& m);

void ApplyPaintAttrs(const TSvgNode& node, const TSvgAttrs& overrides, TSvgContext& ctx);
TColor32 ApplyAlpha(TColor32 col, double mul);
double MatrixScale(const TSvgMatrix& m);
void FillPolys(TBitmap32& bmp, const TArrayOfArrayOfFloatPoint& polys, const TSvgContext& ctx, TColor32 overrideColor,
               bool useOverride);
void StrokePolys(TBitmap32& bmp, const TArrayOfArrayOfFloatPoint& polys, const TSvgContext& ctx, bool closed,
                 TColor32 overrideColor, bool useOverride);
// The dash lengths of a context's list in pixels (at most 32 read, an odd list doubled);
// empty when the stroke is solid.
std::vector<double> SvgDashPattern(std::string_view dashArray, double scale);
void RenderNode(TBitmap32& bmp, const TSvgNode& node, const TSvgContext& parent, TColor32 overrideColor,
                bool useOverride);

}  // namespace kv
