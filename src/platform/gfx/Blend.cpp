/*
 * Implements the out-of-line parts of pixel combining: the exact straight-alpha merge of one
 * pixel, scalar source-over rows and fills, and the choice of kernel table for cmBlend rows.
 * DetectedSimdLevel caches the best level the CPU offers. A function-local TActive record holds
 * the level and table that CombineRow and CombineFill dispatch through; it starts at the detected
 * level and SetSimdLevel replaces it. cmMerge rows bypass the table and loop over MergePixel.
 */
#include "platform/gfx/Blend.h"

namespace kv {

// The cheap cases come first. Invisible F keeps B, opaque F or empty B gives F with alpha Fa', and
// opaque B reduces to LerpPixel. Example with fa = ba = 128: total = 48896, the alpha is Div255 =
// 192, and red 255 over red 0 gives (8323200 + 24448) / 48896 = 170.
TColor32 MergePixel(TColor32 f, TColor32 b, uint32_t master) {
  const uint32_t fa = master == 255 ? f >> 24 : ScaledAlpha(f, master);
  if (fa == 0) return b;
  const uint32_t ba = b >> 24;
  if (fa == 255 || ba == 0) return SetAlpha(f, static_cast<uint8_t>(fa));
  if (ba == 255) return LerpPixel(f, b, fa);
  // Weights scaled by 255 * 255 so that they stay integers: wf + wb = Ra * 255 * 255.
  const uint32_t wf = fa * 255, wb = ba * (255 - fa), total = wf + wb;
  auto channel = [&](int shift) {
    const uint32_t fc = (f >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
    // Adding total / 2 before the division rounds to nearest instead of down.
    return ((fc * wf + bc * wb + total / 2) / total) << shift;
  };
  return Div255(total) << 24 | channel(16) | channel(8) | channel(0);
}

void BlendRowScalar(const TColor32* src, TColor32* dst, int count, uint32_t master) {
  for (int i = 0; i < count; ++i) dst[i] = BlendPixel(src[i], dst[i], master);
}

// At Fa' = 255 the colour is stored unchanged, which keeps the bit-for-bit rule for opaque
// foregrounds.
void BlendFillScalar(TColor32 color, TColor32* dst, int count, uint32_t master) {
  const uint32_t a = ScaledAlpha(color, master);
  if (a == 0) return;
  if (a == 255) {
    for (int i = 0; i < count; ++i) dst[i] = color;
    return;
  }
  for (int i = 0; i < count; ++i) dst[i] = LerpPixel(color, dst[i], a);
}

namespace {

constexpr TBlendKernels kScalarKernels{"scalar", BlendRowScalar, BlendFillScalar};

TSimdLevel Detect() {
  if (Avx2BlendKernels()) return TSimdLevel::Avx2;
  if (Sse2BlendKernels()) return TSimdLevel::Sse2;
  return TSimdLevel::Scalar;
}

struct TActive {
  TSimdLevel Level;
  const TBlendKernels* Kernels;
};

TActive& Active() {
  // Both fields come from the same detection, so the start-up table matches the reported level.
  static TActive active{Detect(), &BlendKernels(Detect())};
  return active;
}

void MergeRow(const TColor32* src, TColor32* dst, int count, uint32_t master) {
  for (int i = 0; i < count; ++i) dst[i] = MergePixel(src[i], dst[i], master);
}

void MergeFill(TColor32 color, TColor32* dst, int count, uint32_t master) {
  // Fa' = 0 would leave every pixel unchanged, so the loop is skipped.
  if (ScaledAlpha(color, master) == 0) return;
  for (int i = 0; i < count; ++i) dst[i] = MergePixel(color, dst[i], master);
}

}  // namespace

TSimdLevel DetectedSimdLevel() {
  static const TSimdLevel level = Detect();
  return level;
}

const TBlendKernels& BlendKernels(TSimdLevel level) {
  const TBlendKernels* avx2 = Avx2BlendKernels();
  const TBlendKernels* sse2 = Sse2BlendKernels();
  if (level == TSimdLevel::Avx2 && avx2) return *avx2;
  if (level != TSimdLevel::Scalar && sse2) return *sse2;
  return kScalarKernels;
}

TSimdLevel SetSimdLevel(TSimdLevel level) {
  const TSimdLevel previous = Active().Level;
  // A request above the CPU's level is clamped, so Level always names the kernels actually stored.
  if (level > DetectedSimdLevel()) level = DetectedSimdLevel();
  Active() = TActive{level, &BlendKernels(level)};
  return previous;
}

TSimdLevel ActiveSimdLevel() { return Active().Level; }

const TBlendKernels& ActiveBlendKernels() { return *Active().Kernels; }

void CombineRow(const TColor32* src, TColor32* dst, int count, TCombineMode mode, uint32_t master) {
  if (mode == cmBlend) ActiveBlendKernels().BlendRow(src, dst, count, master);
  else MergeRow(src, dst, count, master);
}

void CombineFill(TColor32 color, TColor32* dst, int count, TCombineMode mode, uint32_t master) {
  if (mode == cmBlend) ActiveBlendKernels().BlendFill(color, dst, count, master);
  else MergeFill(color, dst, count, master);
}

}  // namespace kv
