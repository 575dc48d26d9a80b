/*
 * Builds colour ramps from stops and paints them. A filler's BeginRendering, or EnsureTable on the
 * first FillLine, samples the gradient into a 1024-entry table. FillLine then maps each pixel
 * centre to a position, folds it with WrapPosition and reads the table. The table is built only
 * when it is empty, so gradient edits show only after BeginRendering runs again.
 */
#include "platform/gfx/Gradients.h"

#include <algorithm>
#include <cmath>

namespace kv {

void TColor32Gradient::SetColors(TColor32 start, TColor32 end) { FStops = {{0, start}, {1, end}}; }

void TColor32Gradient::SetStops(const TArrayOfColor32GradientStop& stops) {
  FStops.clear();
  for (const TColor32GradientStop& s : stops)
    if (std::isfinite(s.Offset)) FStops.push_back({std::clamp(s.Offset, 0.0, 1.0), s.Color});
  std::stable_sort(FStops.begin(), FStops.end(),
                   [](const TColor32GradientStop& a, const TColor32GradientStop& b) { return a.Offset < b.Offset; });
}

void TColor32Gradient::AddStop(double offset, TColor32 color) {
  // Copies the stops so the new one goes through SetStops' clamping, dropping and stable sort. As
  // the last entry, it lands after any existing stop at the same offset.
  TArrayOfColor32GradientStop stops = FStops;
  stops.push_back({offset, color});
  SetStops(stops);
}

namespace {
// Interpolates with each colour weighted by its alpha, so a stop fading to transparent does
// not tint the ramp with its invisible colour.
TColor32 Mix(TColor32 a, TColor32 b, double w) {
  // Example: opaque red to transparent black at w = 0.5 gives alpha 127.5 and red 255 × 127.5 /
  // 127.5 = 255, so the result is $80FF0000 rather than a darkened red.
  const double aa = AlphaComponent(a) * (1 - w), ab = AlphaComponent(b) * w, alpha = aa + ab;
  if (alpha <= 0) return clTransparent32;
  TColor32 out = static_cast<TColor32>(std::lround(alpha)) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<TColor32>(std::lround((ca * aa + cb * ab) / alpha)) << shift;
  }
  return out;
}
}  // namespace

TColor32 TColor32Gradient::ColorAt(double t) const {
  if (FStops.empty()) return clTransparent32;
  // The negated test also sends NaN to the first colour. After both tests front.Offset < t <
  // back.Offset, so next is past the first stop and prev exists.
  if (!(t > FStops.front().Offset)) return FStops.front().Color;
  if (t >= FStops.back().Offset) return FStops.back().Color;
  const auto next = std::upper_bound(FStops.begin(), FStops.end(), t,
                                     [](double v, const TColor32GradientStop& s) { return v < s.Offset; });
  const auto prev = next - 1;
  const double span = next->Offset - prev->Offset;
  return span > 0 ? Mix(prev->Color, next->Color, (t - prev->Offset) / span) : next->Color;
}

void TColor32Gradient::FillLookUpTable(TColor32* table, int count) const {
  for (int i = 0; i < count; ++i) table[i] = ColorAt(count > 1 ? double(i) / (count - 1) : 0.0);
}

double WrapPosition(double t, TWrapMode mode) {
  if (std::isnan(t)) return 0;
  switch (mode) {
    case wmPad:
      return std::clamp(t, 0.0, 1.0);
    case wmRepeat:
      if (!std::isfinite(t)) return 0;
      return t - std::floor(t);
    case wmReflect: {
      if (!std::isfinite(t)) return 0;
      // Example: t = 1.3 gives m = 1.3 and returns 0.7; t = -0.3 gives m = 1.7 and returns 0.3.
      const double m = t - 2 * std::floor(t / 2);  // [0, 2)
      return m > 1 ? 2 - m : m;
    }
  }
  return 0;
}

void TCustomGradientFiller::BeginRendering() {
  FTable.resize(kTableSize);
  FGradient.FillLookUpTable(FTable.data(), kTableSize);
}

void TLinearGradientFiller::FillLine(TColor32* dst, int x, int y, int count) {
  EnsureTable();
  const TFloatPoint d = FEnd - FStart;
  const double len2 = Dot(d, d);
  // A gradient whose ends coincide has no direction: it is its last colour everywhere.
  const double kx = len2 > 0 ? d.X / len2 : 0, ky = len2 > 0 ? d.Y / len2 : 0;
  // t is the pixel centre projected onto the start-to-end vector, divided by that vector's squared
  // length. With start (0, 0) and end (100, 0), x = 49 gives t = 0.495 and each next pixel adds
  // 0.01.
  double t = (x + 0.5 - FStart.X) * kx + (y + 0.5 - FStart.Y) * ky;
  for (int i = 0; i < count; ++i, t += kx) dst[i] = ColorAtPosition(len2 > 0 ? t : 1);
}

void TRadialGradientFiller::FillLine(TColor32* dst, int x, int y, int count) {
  EnsureTable();
  // A zero radius makes that axis contribute nothing to t.
  const double ix = FRadiusX != 0 ? 1 / FRadiusX : 0, iy = FRadiusY != 0 ? 1 / FRadiusY : 0;
  const double v = (y + 0.5 - FCenter.Y) * iy;
  const double v2 = v * v;
  for (int i = 0; i < count; ++i) {
    const double u = (x + i + 0.5 - FCenter.X) * ix;
    dst[i] = ColorAtPosition(std::sqrt(u * u + v2));
  }
}

}  // namespace kv
