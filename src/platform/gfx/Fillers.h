// Fillers give the colours of the pixels a polygon covers. The renderer asks for one span at a
// time (a row piece), so there is one virtual call per span and none per pixel.
#pragma once

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Color.h"

namespace kv {

class TCustomPolygonFiller {
 public:
  virtual ~TCustomPolygonFiller() = default;
  // Called once before the spans of one drawing (caches are built here).
  virtual void BeginRendering() {}
  // Writes the straight-alpha colours of `count` pixels of row y, from x on.
  virtual void FillLine(TColor32* dst, int x, int y, int count) = 0;
  // A filler of one colour answers true, so that covered runs use the fill kernels.
  virtual bool IsSolid(TColor32& /*color*/) const { return false; }
};

class TSolidFiller : public TCustomPolygonFiller {
 public:
  explicit TSolidFiller(TColor32 color = clBlack32) : FColor(color) {}
  TColor32 Color() const { return FColor; }
  void SetColor(TColor32 color) { FColor = color; }
  void FillLine(TColor32* dst, int x, int y, int count) override;
  bool IsSolid(TColor32& color) const override {
    color = FColor;
    return true;
  }

 private:
  TColor32 FColor;
};

// Tiles a bitmap over the plane; its pixel (0, 0) lands on (OffsetX, OffsetY). The pattern is
// not owned and must outlive the drawing. An empty pattern gives transparent pixels.
class TBitmapPatternFiller : public TCustomPolygonFiller {
 public:
  explicit TBitmapPatternFiller(const TBitmap32* pattern = nullptr) : FPattern(pattern) {}
  void SetPattern(const TBitmap32* pattern) { FPattern = pattern; }
  void SetOffset(int x, int y) {
    FOffsetX = x;
    FOffsetY = y;
  }
  void FillLine(TColor32* dst, int x, int y, int count) override;

 private:
  const TBitmap32* FPattern;
  int FOffsetX = 0;
  int FOffsetY = 0;
};

}  // namespace kv
