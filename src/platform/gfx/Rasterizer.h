// The anti-aliased scan-line rasteriser: polygon edges are walked in 1/256 pixel steps and
// each pixel cell they cross accumulates the signed cover (vertical extent of the edge inside
// the cell) and area (twice the part of the cell left of the edge times the cover). Sweeping a
// row from left to right, the running sum of cover gives the coverage of the pixels between
// cells, and cover minus area the exact coverage of a cell the edge passes through.
//
// Input is clipped here: edges are cut to the clip rectangle's rows and their parts left or
// right of it are moved onto its sides (which keeps the cover of the pixels inside). Points
// that are not finite are dropped and huge coordinates are clamped, so no input loops long or
// overflows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/Geometry2D.h"
#include "platform/rtl/Geometry.h"

namespace kv {

// pfAlternate is the even-odd rule, pfWinding the non-zero rule.
enum TPolyFillMode { pfAlternate, pfWinding };
inline constexpr TPolyFillMode pfEvenOdd = pfAlternate;
inline constexpr TPolyFillMode pfNonZero = pfWinding;

// Receives the coverage (0..255) of `count` pixels of row y starting at x; runs of zero
// coverage are never passed.
struct TSpanSink {
  virtual ~TSpanSink() = default;
  virtual void Span(int y, int x, int count, const uint8_t* coverage) = 0;
};

class TRasterizer {
 public:
  // Starts a new drawing clipped to `clip`.
  void Reset(const TRect& clip);
  // Adds one closed contour (the last point connects back to the first).
  void AddPolygon(const TArrayOfFloatPoint& points);
  void AddPolyPolygon(const TArrayOfArrayOfFloatPoint& polygons);
  // Passes the coverage of every row to `sink`, top to bottom.
  void Sweep(TPolyFillMode mode, TSpanSink& sink);
  bool Empty() const { return FCells.empty() && FCurrent.Cover == 0 && FCurrent.Area == 0; }

 private:
  struct TCell {
    int32_t X, Y;
    int32_t Cover;
    int64_t Area;
  };
  void AddEdge(TFloatPoint a, TFloatPoint b);
  void AddClampedEdge(const TFloatPoint& a, const TFloatPoint& b);
  void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void HLine(int32_t ey, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void SetCell(int32_t x, int32_t y);
  void FlushCell();
  void SweepRow(const TCell* cells, size_t n, TPolyFillMode mode, TSpanSink& sink);

  TRect FClip;
  std::vector<TCell> FCells;
  std::vector<TCell> FSorted;
  std::vector<uint8_t> FCoverage;
  TCell FCurrent{0, 0, 0, 0};
};

}  // namespace kv
