// Building blocks shared by the resamplers (internal to the graphics layer).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Resamplers.h"

namespace kv::sampling {

// A source pixel with the edge rule applied outside the area.
inline TColor32 Fetch(const TBitmap32& src, const TRect& area, TEdgeMode mode, int x, int y) {
  if (x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom) return src.Pixel(x, y);
  if (mode == emTransparent) return 0;
  return src.Pixel(std::clamp(x, area.Left, area.Right - 1), std::clamp(y, area.Top, area.Bottom - 1));
}

constexpr int kWeightBits = 7;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

// Bilinear weights have 7 bits (0..128), so a two-pixel sum of 8-bit channels fits a signed
// 16-bit lane and the four-pixel sum has 14 bits of fraction.
//
// Colours are averaged in premultiplied space (each counts in proportion to its alpha), so
// transparent neighbours never darken or tint the result: taps are premultiplied to 8 bits
// (c * a / 255, rounded), mixed, and the sum divided back by its alpha in single precision.
// Opaque taps are their own premultiplied form and the division is then by exactly 2^14, so
// opaque pictures are interpolated as plain colours. The SIMD kernels do the same operations
// in the same order, so every path gives the same bits.
inline uint32_t PremultipliedChannel(TColor32 p, int shift) {
  const uint32_t a = p >> 24;
  return shift == 24 ? a : Div255(((p >> shift) & 0xFF) * a);
}

inline TColor32 PremultiplyPixel(TColor32 p) {
  return PremultipliedChannel(p, 24) << 24 | PremultipliedChannel(p, 16) << 16 | PremultipliedChannel(p, 8) << 8 |
         PremultipliedChannel(p, 0);
}

inline TColor32 Unpremultiply14(const int32_t sum[4]) {  // B, G, R, A sums with 14-bit weights
  const uint32_t a = static_cast<uint32_t>(sum[3] + 8192) >> 14;
  if (a == 0) return 0;
  const float k = 255.0f / static_cast<float>(sum[3]);
  auto channel = [&](int i) {
    return std::min(static_cast<uint32_t>(static_cast<float>(sum[i]) * k + 0.5f), 255u);
  };
  return a << 24 | channel(2) << 16 | channel(1) << 8 | channel(0);
}

// Mixes four premultiplied taps (MixPremultiplied) or four straight ones (Bilinear).
inline TColor32 MixPremultiplied(TColor32 q00, TColor32 q01, TColor32 q10, TColor32 q11, uint32_t wx, uint32_t wy) {
  int32_t sum[4];
  for (int shift = 0; shift < 32; shift += 8) {
    auto c = [shift](TColor32 q) { return (q >> shift) & 0xFF; };
    const uint32_t v0 = c(q00) * (kWeightOne - wy) + c(q10) * wy;
    const uint32_t v1 = c(q01) * (kWeightOne - wy) + c(q11) * wy;
    sum[shift / 8] = static_cast<int32_t>(v0 * (kWeightOne - wx) + v1 * wx);
  }
  return Unpremultiply14(sum);
}

// On a pixel centre (both weights 0) the result is the pixel itself, invisible colour bits
// included, so whole-pixel moves copy exactly.
inline TColor32 Bilinear(TColor32 p00, TColor32 p01, TColor32 p10, TColor32 p11, uint32_t wx, uint32_t wy) {
  if ((wx | wy) == 0) return p00;
  return MixPremultiplied(PremultiplyPixel(p00), PremultiplyPixel(p01), PremultiplyPixel(p10), PremultiplyPixel(p11),
                          wx, wy);
}

// The pixel left of (or above) a sample coordinate and the weight of the one after it.
struct TTap {
  int Index;
  uint32_t Weight;
};
inline TTap LinearTap(double t) {
  const double f = std::floor(t);
  auto w = static_cast<uint32_t>(std::lround((t - f) * kWeightOne));
  auto i = static_cast<int>(f);
  if (w == kWeightOne) ++i, w = 0;
  return {i, w};
}

// Bilinear at a point in source coordinates (pixel centres at +0.5).
inline TColor32 SampleLinear(const TBitmap32& src, const TRect& area, TEdgeMode mode, double u, double v) {
  const TTap x = LinearTap(u - 0.5), y = LinearTap(v - 0.5);
  return Bilinear(Fetch(src, area, mode, x.Index, y.Index), Fetch(src, area, mode, x.Index + 1, y.Index),
                  Fetch(src, area, mode, x.Index, y.Index + 1), Fetch(src, area, mode, x.Index + 1, y.Index + 1),
                  x.Weight, y.Weight);
}

// Cubic convolution over the 4 x 4 pixels around a point (TKernelResampler).
TColor32 SampleCubic(const TBitmap32& src, const TRect& area, TEdgeMode mode, double u, double v);

// Stretch engines: bilinear (TLinearResampler, and TDraftResampler when enlarging) and the
// separable filter of TDraftResampler (box) and TKernelResampler.
void StretchLinear(const TStretchJob& job, TRowWriter& out, TEdgeMode mode);
enum class TFilter { Box, Triangle, Cubic };
void StretchFiltered(const TStretchJob& job, TRowWriter& out, TEdgeMode mode, TFilter shrink, TFilter enlarge);

// --- linear stretching kernels (ResampleLinear.cpp, ResampleLinearSimd.cpp)

// One destination row of the fast run: premultiplied source rows and the vertical weight.
struct TLinearRow {
  const TColor32* Q0;
  const TColor32* Q1;
  uint32_t Wy;
};

// Columns of the fast run: the left tap of each and its weights as the 16-bit pair
// (128 - wx, wx) that a multiply-add wants; Pair4 repeats each pair four times so that
// eight bytes of weights per pixel load straight into a register.
struct TColumns {
  const int* Index;
  const uint32_t* Pair;
  const uint32_t* Pair4;
};

inline uint32_t WeightOf(uint32_t pair) { return pair >> 16; }

// The kernels of one SIMD level: mixing a run of columns whose taps are all inside the
// area (premultiplied rows in, straight pixels out; the pixel-centre rule of Bilinear is left
// to the caller), premultiplying a row, and telling whether a row is opaque throughout.
struct TLinearKernels {
  void (*MixSpan)(const TLinearRow&, const TColumns&, int first, int end, TColor32* o);
  void (*PremultiplyRow)(const TColor32* s, TColor32* d, int count);
  bool (*OpaqueRow)(const TColor32* s, int count);
};

void MixSpanScalar(const TLinearRow& row, const TColumns& cols, int first, int end, TColor32* o);
void PremultiplyRowScalar(const TColor32* s, TColor32* d, int count);
bool OpaqueRowScalar(const TColor32* s, int count);
// The x86 kernels; nullptr on other CPUs. Callers pick by ActiveSimdLevel().
const TLinearKernels* Sse2LinearKernels();
const TLinearKernels* Avx2LinearKernels();

}  // namespace kv::sampling
