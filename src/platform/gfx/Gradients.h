// Colour gradients and the fillers that paint them. A gradient maps a position t to a colour
// through its stops; outside [0, 1] the wrap mode decides: wmPad keeps the end colours,
// wmRepeat starts over, wmReflect runs back and forth. Colours are looked up in a table built
// once per drawing, so a pixel costs a position computation and one read.
#pragma once

#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Fillers.h"
#include "platform/gfx/Geometry2D.h"

namespace kv {

struct TColor32GradientStop {
  double Offset = 0;  // 0..1
  TColor32 Color = 0;
};
using TArrayOfColor32GradientStop = std::vector<TColor32GradientStop>;

enum TWrapMode { wmPad, wmRepeat, wmReflect };

class TColor32Gradient {
 public:
  TColor32Gradient() = default;
  TColor32Gradient(TColor32 start, TColor32 end) { SetColors(start, end); }
  void SetColors(TColor32 start, TColor32 end);
  // Stops out of order are sorted (stable, so equal offsets make a hard step); offsets are
  // clamped to [0, 1] and non-finite ones dropped.
  void SetStops(const TArrayOfColor32GradientStop& stops);
  void AddStop(double offset, TColor32 color);
  const TArrayOfColor32GradientStop& Stops() const { return FStops; }
  // The colour at t in [0, 1] (clamped), interpolated linearly between stops with the colour
  // channels weighted by alpha.
  TColor32 ColorAt(double t) const;
  // `count` colours evenly from t = 0 to t = 1.
  void FillLookUpTable(TColor32* table, int count) const;

 private:
  TArrayOfColor32GradientStop FStops;
};

// Folds any position into [0, 1] by the wrap mode; NaN gives 0.
double WrapPosition(double t, TWrapMode mode);

class TCustomGradientFiller : public TCustomPolygonFiller {
 public:
  TColor32Gradient& Gradient() { return FGradient; }
  void SetGradient(const TColor32Gradient& g) { FGradient = g; }
  TWrapMode WrapMode() const { return FWrapMode; }
  void SetWrapMode(TWrapMode mode) { FWrapMode = mode; }
  void BeginRendering() override;

 protected:
  static constexpr int kTableSize = 1024;
  // Builds the table when a caller skipped BeginRendering.
  void EnsureTable() {
    if (FTable.empty()) BeginRendering();
  }
  TColor32 ColorAtPosition(double t) const {
    return FTable[static_cast<size_t>(WrapPosition(t, FWrapMode) * (kTableSize - 1) + 0.5)];
  }

 private:
  TColor32Gradient FGradient;
  TWrapMode FWrapMode = wmPad;
  std::vector<TColor32> FTable;
};

// t runs from 0 at StartPoint to 1 at EndPoint, constant across the line between them.
class TLinearGradientFiller : public TCustomGradientFiller {
 public:
  void SetPoints(const TFloatPoint& start, const TFloatPoint& end) {
    FStart = start;
    FEnd = end;
  }
  void FillLine(TColor32* dst, int x, int y, int count) override;

 private:
  TFloatPoint FStart{0, 0};
  TFloatPoint FEnd{1, 0};
};

// t runs from 0 at Center to 1 on the ellipse of radii (RadiusX, RadiusY).
class TRadialGradientFiller : public TCustomGradientFiller {
 public:
  void SetEllipse(const TFloatPoint& center, double radiusX, double radiusY) {
    FCenter = center;
    FRadiusX = radiusX;
    FRadiusY = radiusY;
  }
  void FillLine(TColor32* dst, int x, int y, int count) override;

 private:
  TFloatPoint FCenter{0, 0};
  double FRadiusX = 1;
  double FRadiusY = 1;
};

}  // namespace kv
