// x86 kernels of cmBlend rows. SSE2 is part of x86-64, so its kernels need no check; the
// AVX2 ones are compiled for that instruction set only (target attribute) and handed out
// only when the CPU reports it. Both compute LerpPixel lane by lane with the same integer
// steps, so they match the scalar code bit for bit, and both skip blocks whose pixels are all
// transparent (nothing to do) or, without master alpha, all opaque (a plain copy), which is
// most of a typical UI picture.
#include "platform/gfx/Blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KV_GFX_X86 1
#endif

namespace kv {

#ifdef KV_GFX_X86

namespace {

// --- SSE2: four pixels per step

// Fa' of four pixels, one per 32-bit lane.
__m128i Alpha4(__m128i f, __m128i master) {
  const __m128i a = _mm_srli_epi32(f, 24);
  if (_mm_cvtsi128_si32(master) == 255) return a;
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, master), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels (eight 16-bit lanes): Div255(f * a + b * (255 - a)).
__m128i Lerp2(__m128i f16, __m128i b16, __m128i a16) {
  const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a16);
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(f16, a16), _mm_mullo_epi16(b16, ia));
  t = _mm_add_epi16(t, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

__m128i Lerp4(__m128i f, __m128i b, __m128i alpha) {
  const __m128i zero = _mm_setzero_si128();
  f = _mm_or_si128(f, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  const __m128i a = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));  // Fa' in both halves
  const __m128i lo = Lerp2(_mm_unpacklo_epi8(f, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi32(a, a));
  const __m128i hi = Lerp2(_mm_unpackhi_epi8(f, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi32(a, a));
  return _mm_packus_epi16(lo, hi);
}

// One block of four: stores nothing when all Fa' are 0 and F when all are 255.
void Blend4(const TColor32* src, TColor32* dst, __m128i master) {
  const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i a = Alpha4(f, master);
  const int zero = _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128()));
  if (zero == 0xFFFF) return;
  auto* d = reinterpret_cast<__m128i*>(dst);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF) return _mm_storeu_si128(d, f);
  _mm_storeu_si128(d, Lerp4(f, _mm_loadu_si128(d), a));
}

void BlendRowSse2(const TColor32* src, TColor32* dst, int count, uint32_t master) {
  const __m128i m = _mm_set1_epi32(static_cast<int>(master));
  int i = 0;
  for (; i + 4 <= count; i += 4) Blend4(src + i, dst + i, m);
  BlendRowScalar(src + i, dst + i, count - i, master);
}

void BlendFillSse2(TColor32 color, TColor32* dst, int count, uint32_t master) {
  const uint32_t a = ScaledAlpha(color, master);
  if (a == 0 || a == 255) return BlendFillScalar(color, dst, count, master);
  const __m128i f = _mm_set1_epi32(static_cast<int>(color)), alpha = _mm_set1_epi32(static_cast<int>(a));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    auto* d = reinterpret_cast<__m128i*>(dst + i);
    _mm_storeu_si128(d, Lerp4(f, _mm_loadu_si128(d), alpha));
  }
  BlendFillScalar(color, dst + i, count - i, master);
}

constexpr TBlendKernels kSse2Kernels{"sse2", BlendRowSse2, BlendFillSse2};

// --- AVX2: eight pixels per step, the same steps on 256-bit registers

#define KV_AVX2 __attribute__((target("avx2")))

KV_AVX2 __m256i Alpha8(__m256i f, uint32_t master) {
  const __m256i a = _mm256_srli_epi32(f, 24);
  if (master == 255) return a;
  __m256i t = _mm256_mullo_epi16(a, _mm256_set1_epi32(static_cast<int>(master)));
  t = _mm256_add_epi16(t, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

KV_AVX2 __m256i Lerp16(__m256i f16, __m256i b16, __m256i a16) {
  const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a16);
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(f16, a16), _mm256_mullo_epi16(b16, ia));
  t = _mm256_add_epi16(t, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

KV_AVX2 __m256i Lerp8(__m256i f, __m256i b, __m256i alpha) {
  const __m256i zero = _mm256_setzero_si256();
  f = _mm256_or_si256(f, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  const __m256i a = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
  const __m256i lo = Lerp16(_mm256_unpacklo_epi8(f, zero), _mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi32(a, a));
  const __m256i hi = Lerp16(_mm256_unpackhi_epi8(f, zero), _mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi32(a, a));
  return _mm256_packus_epi16(lo, hi);  // unpack and pack both work per 128-bit half: order kept
}

KV_AVX2 void Blend8(const TColor32* src, TColor32* dst, uint32_t master) {
  const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  const __m256i a = Alpha8(f, master);
  if (_mm256_testz_si256(a, a)) return;
  auto* d = reinterpret_cast<__m256i*>(dst);
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255))) == -1) return _mm256_storeu_si256(d, f);
  _mm256_storeu_si256(d, Lerp8(f, _mm256_loadu_si256(d), a));
}

KV_AVX2 void BlendRowAvx2(const TColor32* src, TColor32* dst, int count, uint32_t master) {
  int i = 0;
  for (; i + 8 <= count; i += 8) Blend8(src + i, dst + i, master);
  BlendRowSse2(src + i, dst + i, count - i, master);
}

KV_AVX2 void BlendFillAvx2(TColor32 color, TColor32* dst, int count, uint32_t master) {
  const uint32_t a = ScaledAlpha(color, master);
  if (a == 0 || a == 255) return BlendFillScalar(color, dst, count, master);
  const __m256i f = _mm256_set1_epi32(static_cast<int>(color)), alpha = _mm256_set1_epi32(static_cast<int>(a));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    auto* d = reinterpret_cast<__m256i*>(dst + i);
    _mm256_storeu_si256(d, Lerp8(f, _mm256_loadu_si256(d), alpha));
  }
  BlendFillSse2(color, dst + i, count - i, master);
}

#undef KV_AVX2

constexpr TBlendKernels kAvx2Kernels{"avx2", BlendRowAvx2, BlendFillAvx2};

}  // namespace

const TBlendKernels* Sse2BlendKernels() { return &kSse2Kernels; }

const TBlendKernels* Avx2BlendKernels() {
  static const bool has = [] {
    __builtin_cpu_init();  // may run before the runtime's own constructors
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has ? &kAvx2Kernels : nullptr;
}

#else

const TBlendKernels* Sse2BlendKernels() { return nullptr; }
const TBlendKernels* Avx2BlendKernels() { return nullptr; }

#endif

}  // namespace kv
