// Strokes: the outline of a polyline of a given width as polygons to fill.
//
// The outline is a union of pieces (one quadrilateral per segment, one join per inner vertex,
// the caps) all turned the same way round, so filling them together with the non-zero rule
// covers every pixel once: a translucent stroke keeps one alpha where it overlaps itself.
#pragma once

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Fillers.h"
#include "platform/gfx/Geometry2D.h"
#include "platform/gfx/Path.h"

namespace kv {

enum TJoinStyle { jsMiter, jsBevel, jsRound };
enum TEndStyle { esButt, esSquare, esRound };

inline constexpr double kDefaultMiterLimit = 4;

// Miter joins longer than miterLimit half-widths from the vertex fall back to bevels. Points
// that are not finite and repeated points are skipped; a width that is not positive gives
// nothing. A single point gives a dot for round and square ends.
TArrayOfArrayOfFloatPoint BuildPolyline(const TArrayOfFloatPoint& points, double width, TJoinStyle join = jsMiter,
                                        TEndStyle end = esButt, bool closed = false,
                                        double miterLimit = kDefaultMiterLimit,
                                        double tolerance = kDefaultTolerance);
TArrayOfArrayOfFloatPoint BuildPolyPolyline(const TArrayOfArrayOfFloatPoint& lines, double width,
                                            TJoinStyle join = jsMiter, TEndStyle end = esButt, bool closed = false,
                                            double miterLimit = kDefaultMiterLimit,
                                            double tolerance = kDefaultTolerance);

// Strokes onto a bitmap (Polygon.h describes how pixels are combined).
void PolylineFS(TBitmap32& dst, const TArrayOfFloatPoint& points, TColor32 color, bool closed = false,
                double width = 1, TJoinStyle join = jsMiter, TEndStyle end = esButt,
                double miterLimit = kDefaultMiterLimit);
void PolyPolylineFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& lines, TCustomPolygonFiller& filler,
                    bool closed = false, double width = 1, TJoinStyle join = jsMiter, TEndStyle end = esButt,
                    double miterLimit = kDefaultMiterLimit);

}  // namespace kv
