// Pixel blending: how a foreground pixel F is combined onto a background pixel B.
//
// Pixels carry straight alpha. With a = Fa / 255 (after master alpha, see below):
//
//   cmBlend  Rc = Fc * a + Bc * (1 - a)              (every colour channel)
//            Ra = Fa + Ba * (1 - a)
//            The usual source-over; it is exact when the background is opaque. On a
//            transparent background it lets the background's (invisible) colour show
//            through, which is cheap and what drawing onto opaque surfaces needs.
//   cmMerge  Ra = Fa + Ba * (1 - a)
//            Rc = (Fc * Fa + Bc * Ba * (1 - a)) / Ra
//            (Ra = 0 only when Fa' = 0 and Ba = 0; B is then kept, by the rule below)
//            Full straight-alpha source-over, for composing onto a possibly transparent
//            background: a colour only counts as much as it is visible.
//
// Master alpha M (0..255) scales Fa first: Fa' = round(Fa * M / 255), an 8-bit value, and the
// formulas use Fa'. Fa' = 0 leaves B unchanged and Fa' = 255 gives F itself, bit for bit.
//
// 8-bit rounding: every result is the exact value rounded to nearest (Div255 below for the
// divisions by 255, a rounded integer division for cmMerge), so each channel is within half
// a unit of the double-precision formula for the same 8-bit Fa'.
//
// cmBlend rows run on SSE2 (always present on x86-64) or, when the CPU has it, AVX2; other
// CPUs use the scalar code. All paths give identical results. cmMerge needs a division per
// channel and is rare (composing layers), so it stays scalar.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/Color.h"

namespace kv {

enum TCombineMode { cmBlend, cmMerge };

// round(x / 255) for 0 <= x <= 65535, without a division.
constexpr uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Fa' of the rules above.
constexpr uint32_t ScaledAlpha(TColor32 f, uint32_t master) { return Div255((f >> 24) * master); }

// The colour channels of F over B with weight a = 0..255, alpha taken as if Fa = 255; this is
// cmBlend for a = Fa'. Four 16-bit lanes in one 64-bit word keep it to two multiplications.
constexpr TColor32 LerpPixel(TColor32 f, TColor32 b, uint32_t a) {
  constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
  auto spread = [](TColor32 c) { return (uint64_t{c} | uint64_t{c} << 24) & kLanes; };
  uint64_t t = spread(f | 0xFF000000u) * a + spread(b) * (255 - a) + 0x0080008000800080ull;
  t = ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
  return static_cast<TColor32>(t | t >> 24);
}

constexpr TColor32 BlendPixel(TColor32 f, TColor32 b, uint32_t master = 255) {
  const uint32_t a = master == 255 ? f >> 24 : ScaledAlpha(f, master);
  if (a == 0) return b;
  if (a == 255) return f;
  return LerpPixel(f, b, a);
}

TColor32 MergePixel(TColor32 f, TColor32 b, uint32_t master = 255);

inline TColor32 CombinePixel(TColor32 f, TColor32 b, TCombineMode mode, uint32_t master = 255) {
  return mode == cmBlend ? BlendPixel(f, b, master) : MergePixel(f, b, master);
}

// Row kernels of one instruction set. `master` is 0..255.
struct TBlendKernels {
  const char* Name;
  // dst[i] = BlendPixel(src[i], dst[i], master)
  void (*BlendRow)(const TColor32* src, TColor32* dst, int count, uint32_t master);
  // dst[i] = BlendPixel(color, dst[i], master)
  void (*BlendFill)(TColor32 color, TColor32* dst, int count, uint32_t master);
};

enum class TSimdLevel { Scalar, Sse2, Avx2 };

// What this CPU (and build) supports.
TSimdLevel DetectedSimdLevel();
// The kernels of a level; a level the CPU lacks gives the best one it has.
const TBlendKernels& BlendKernels(TSimdLevel level);
// Chooses the kernels every drawing routine uses (the detected level at start-up); returns
// the previous level. Tests and benchmarks use it to compare the paths.
TSimdLevel SetSimdLevel(TSimdLevel level);
TSimdLevel ActiveSimdLevel();
const TBlendKernels& ActiveBlendKernels();

// The rows the drawing routines use: the active kernels for cmBlend, scalar for cmMerge.
void CombineRow(const TColor32* src, TColor32* dst, int count, TCombineMode mode, uint32_t master);
void CombineFill(TColor32 color, TColor32* dst, int count, TCombineMode mode, uint32_t master);

inline void CopyRow(const TColor32* src, TColor32* dst, int count) {
  std::memmove(dst, src, static_cast<size_t>(count) * sizeof(TColor32));
}

// Scalar rows, shared by every level for the leftovers of a row.
void BlendRowScalar(const TColor32* src, TColor32* dst, int count, uint32_t master);
void BlendFillScalar(TColor32 color, TColor32* dst, int count, uint32_t master);

// The x86 kernels (BlendSimd.cpp); nullptr on other CPUs.
const TBlendKernels* Sse2BlendKernels();
const TBlendKernels* Avx2BlendKernels();

}  // namespace kv
