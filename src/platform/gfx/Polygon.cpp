#include "platform/gfx/Polygon.h"

#include <vector>

namespace kv {

namespace {

// Blends spans into the bitmap: runs of full coverage of a solid colour go to the fill
// kernel, everything else has its alpha scaled in a row buffer that goes to the row kernel.
class TBitmapSpanSink : public TSpanSink {
 public:
  TBitmapSpanSink(TBitmap32& dst, TCustomPolygonFiller& filler)
      : FDst(dst), FFiller(filler), FSolid(filler.IsSolid(FColor)) {}

  void Span(int y, int x, int count, const uint8_t* coverage) override {
    TColor32* d = FDst.ScanLine(y) + x;
    FBuffer.resize(static_cast<size_t>(count));
    if (!FSolid) {
      FFiller.FillLine(FBuffer.data(), x, y, count);
      for (int i = 0; i < count; ++i)
        if (coverage[i] != 255) FBuffer[i] = ScaleAlpha(FBuffer[i], coverage[i]);
      CombineRow(FBuffer.data(), d, count, FDst.CombineMode(), FDst.MasterAlpha());
      return;
    }
    for (int i = 0; i < count;) {
      int j = i;
      if (coverage[i] == 255) {
        while (j < count && coverage[j] == 255) ++j;
        CombineFill(FColor, d + i, j - i, FDst.CombineMode(), FDst.MasterAlpha());
      } else {
        for (; j < count && coverage[j] != 255; ++j) FBuffer[j - i] = ScaleAlpha(FColor, coverage[j]);
        CombineRow(FBuffer.data(), d + i, j - i, FDst.CombineMode(), FDst.MasterAlpha());
      }
      i = j;
    }
  }

 private:
  static TColor32 ScaleAlpha(TColor32 c, uint32_t coverage) {
    return SetAlpha(c, static_cast<uint8_t>(Div255((c >> 24) * coverage)));
  }

  TBitmap32& FDst;
  TCustomPolygonFiller& FFiller;
  TColor32 FColor = 0;
  bool FSolid;
  std::vector<TColor32> FBuffer;
};

}  // namespace

void PolyPolygonFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& polygons, TCustomPolygonFiller& filler,
                   TPolyFillMode mode) {
  if (dst.Empty() || dst.ClipRect().IsEmpty()) return;
  // The cell buffers are kept between drawings: allocating them afresh costs more than
  // rasterising a small polygon. A filler that draws polygons itself gets a fresh one.
  static thread_local TRasterizer cached;
  static thread_local bool busy = false;
  TRasterizer fresh;
  TRasterizer& rasterizer = busy ? fresh : cached;
  struct TRelease {
    bool Took;
    ~TRelease() {
      if (Took) busy = false;
    }
  } release{!busy};
  busy = true;
  rasterizer.Reset(dst.ClipRect());
  rasterizer.AddPolyPolygon(polygons);
  if (rasterizer.Empty()) return;
  filler.BeginRendering();
  TBitmapSpanSink sink(dst, filler);
  rasterizer.Sweep(mode, sink);
  dst.Changed();
}

void PolyPolygonFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& polygons, TColor32 color, TPolyFillMode mode) {
  TSolidFiller filler(color);
  PolyPolygonFS(dst, polygons, filler, mode);
}

void PolygonFS(TBitmap32& dst, const TArrayOfFloatPoint& points, TCustomPolygonFiller& filler, TPolyFillMode mode) {
  PolyPolygonFS(dst, TArrayOfArrayOfFloatPoint{points}, filler, mode);
}

void PolygonFS(TBitmap32& dst, const TArrayOfFloatPoint& points, TColor32 color, TPolyFillMode mode) {
  TSolidFiller filler(color);
  PolyPolygonFS(dst, TArrayOfArrayOfFloatPoint{points}, filler, mode);
}

}  // namespace kv
