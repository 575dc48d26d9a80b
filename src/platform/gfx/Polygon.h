// Anti-aliased polygon drawing onto a TBitmap32. Coverage scales each pixel's alpha, and the
// result is combined with the bitmap's CombineMode and MasterAlpha (Blend.h), clipped to its
// ClipRect. Contours close themselves; points that are not finite are skipped.
#pragma once

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Fillers.h"
#include "platform/gfx/Geometry2D.h"
#include "platform/gfx/Rasterizer.h"

namespace kv {

void PolygonFS(TBitmap32& dst, const TArrayOfFloatPoint& points, TColor32 color,
               TPolyFillMode mode = pfAlternate);
void PolygonFS(TBitmap32& dst, const TArrayOfFloatPoint& points, TCustomPolygonFiller& filler,
               TPolyFillMode mode = pfAlternate);
void PolyPolygonFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& polygons, TColor32 color,
                   TPolyFillMode mode = pfAlternate);
void PolyPolygonFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& polygons, TCustomPolygonFiller& filler,
                   TPolyFillMode mode = pfAlternate);

}  // namespace kv
