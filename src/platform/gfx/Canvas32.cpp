/*
 * Records a path as finished contours plus one open point list, then rasterizes it onto the
 * bitmap. MoveTo, ClosePath, AddPolygon and EndPath finish the open list through EndContour.
 * LineTo, CurveTo, ConicTo and ArcTo append to the open list, with curves flattened at FTolerance.
 * Fill and Stroke read the stored contours and the open list without consuming them and pass
 * polygons through DrawPolygons, so one path can be filled and then stroked until BeginPath clears
 * it.
 */
#include "platform/gfx/Canvas32.h"

#include "platform/gfx/Dash.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"

namespace kv {

void TCanvas32::BeginPath() {
  FContours.clear();
  FCurrent.clear();
}

void TCanvas32::EndPath() { EndContour(false); }

void TCanvas32::EndContour(bool closed) {
  // An empty open list adds no contour, so MoveTo after MoveTo or a second ClosePath adds nothing;
  // the clear below leaves the moved-from vector empty.
  if (!FCurrent.empty()) FContours.push_back({std::move(FCurrent), closed});
  FCurrent.clear();
}

void TCanvas32::MoveTo(const TFloatPoint& p) {
  EndContour(false);
  FCurrent.push_back(p);
}

void TCanvas32::LineTo(const TFloatPoint& p) { FCurrent.push_back(p); }

void TCanvas32::CurveTo(const TFloatPoint& c1, const TFloatPoint& c2, const TFloatPoint& p) {
  // Without a current point the first control point becomes the start, so a curve may begin a
  // contour.
  if (FCurrent.empty()) FCurrent.push_back(c1);
  const TFloatPoint p0 = FCurrent.back();
  AddCubic(FCurrent, p0, c1, c2, p, FTolerance);
}

void TCanvas32::ConicTo(const TFloatPoint& c, const TFloatPoint& p) {
  if (FCurrent.empty()) FCurrent.push_back(c);
  const TFloatPoint p0 = FCurrent.back();
  AddQuadratic(FCurrent, p0, c, p, FTolerance);
}

void TCanvas32::ArcTo(const TFloatPoint& center, double rx, double ry, double startAngle, double endAngle) {
  AddArc(FCurrent, center, rx, ry, startAngle, endAngle, FTolerance);
}

void TCanvas32::ClosePath() { EndContour(true); }

void TCanvas32::AddPolygon(const TArrayOfFloatPoint& points) {
  EndContour(false);
  // A contour in progress is finished first so its points are not joined to the polygon.
  FContours.push_back({points, true});
}

TArrayOfArrayOfFloatPoint TCanvas32::Contours() const {
  TArrayOfArrayOfFloatPoint out;
  for (const TContour& c : FContours) out.push_back(c.Points);
  // The unfinished contour is included, so Fill also covers a path that was never closed or ended.
  if (!FCurrent.empty()) out.push_back(FCurrent);
  return out;
}

void TCanvas32::DrawPolygons(const TArrayOfArrayOfFloatPoint& polygons, TColor32 color, TCustomPolygonFiller* filler,
                             TPolyFillMode mode) {
  if (filler != nullptr) PolyPolygonFS(FBitmap, polygons, *filler, mode);
  else PolyPolygonFS(FBitmap, polygons, color, mode);
}

void TCanvas32::Fill() {
  if (FBrush.Visible) DrawPolygons(Contours(), FBrush.Color, FBrush.Filler, FBrush.FillMode);
}

// All contours and dashes become one set of pieces filled in one pass, so a translucent
// stroke has one alpha even where contours cross.
void TCanvas32::Stroke() {
  if (!FStroke.Visible) return;
  TArrayOfArrayOfFloatPoint open, closed;
  // With a dash pattern every piece is open, even dashes cut from closed contours.
  const bool solid = DashPatternIsSolid(FStroke.Dashes);
  auto add = [&](const TArrayOfFloatPoint& points, bool isClosed) {
    if (solid) {
      (isClosed ? closed : open).push_back(points);
      return;
    }
    for (auto& dash : BuildDashedLine(points, FStroke.Dashes, FStroke.DashOffset, isClosed))
      open.push_back(std::move(dash));
  };
  for (const TContour& c : FContours) add(c.Points, c.Closed);
  if (!FCurrent.empty()) add(FCurrent, false);
  const TStrokeBrush& s = FStroke;
  // Open and closed lists are built in separate calls since the closed flag covers a whole call.
  TArrayOfArrayOfFloatPoint pieces =
      BuildPolyPolyline(open, s.Width, s.JoinStyle, s.EndStyle, false, s.MiterLimit, FTolerance);
  for (auto& piece : BuildPolyPolyline(closed, s.Width, s.JoinStyle, s.EndStyle, true, s.MiterLimit, FTolerance))
    pieces.push_back(std::move(piece));
  // Winding fill makes overlapping pieces cover once instead of cancelling as even-odd would.
  DrawPolygons(pieces, s.Color, s.Filler, pfWinding);
}

void TCanvas32::FillAndStroke() {
  Fill();
  Stroke();
}

}  // namespace kv
