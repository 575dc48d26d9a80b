// x86 kernels of linear stretching (the scalar ones and the rules they follow are in
// ResampleLinear.cpp and Sampling.h). SSE2 mixes four pixels per step, AVX2 eight; both do the
// scalar arithmetic lane for lane, so every level gives the same bits.
#include "platform/gfx/Sampling.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KV_GFX_X86 1
#endif

namespace kv::sampling {

#ifdef KV_GFX_X86

namespace {

// --- SSE2

inline __m128i Pair(const TColor32* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

inline __m128i Div255Epi16(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// PremultipliedChannel of two pixels in 16-bit lanes (alpha lanes forced to 255 first, so
// alpha stays).
inline __m128i Premultiply16(__m128i p16) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, 0xFF), 0xFF);
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  return Div255Epi16(_mm_mullo_epi16(_mm_or_si128(p16, alphaLanes), a));
}

// Four pixels at a time; blocks that are all opaque or all transparent need no arithmetic.
void PremultiplyRowSse2(const TColor32* s, TColor32* d, int count) {
  const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i a = _mm_and_si128(v, alphaMask);
    __m128i out = v;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) out = zero;
    else if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) != 0xFFFF)
      out = _mm_packus_epi16(Premultiply16(_mm_unpacklo_epi8(v, zero)), Premultiply16(_mm_unpackhi_epi8(v, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  PremultiplyRowScalar(s + i, d + i, count - i);
}

// Checks sixteen pixels per branch and stops at the first block that is not opaque: most
// rows that are not opaque show it early.
bool OpaqueRowSse2(const TColor32* s, int count) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto load = [s](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)); };
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i all = _mm_and_si128(_mm_and_si128(load(i), load(i + 4)), _mm_and_si128(load(i + 8), load(i + 12)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphaMask), alphaMask)) != 0xFFFF) return false;
  }
  return OpaqueRowScalar(s + i, count - i);
}

// The sums of one pixel (B, G, R, A with 14 bits of fraction) from its premultiplied top and
// bottom tap pairs: vertical mix in 16-bit lanes, then each (left, right) pair of the result
// as one multiply-add.
inline __m128i Sums(__m128i top, __m128i bottom, __m128i wy0, __m128i wy1, __m128i wxPair) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), wy0),
                                  _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wy1));
  return _mm_madd_epi16(_mm_unpacklo_epi16(v, _mm_srli_si128(v, 8)), wxPair);
}

inline __m128i Round14(__m128i s) { return _mm_srli_epi32(_mm_add_epi32(s, _mm_set1_epi32(8192)), 14); }

constexpr int kOpaqueSum = 255 << 14;

// Unpremultiply14 of four pixels' sums.
__m128i Unpremultiply4(__m128i s0, __m128i s1, __m128i s2, __m128i s3) {
  const __m128i sumA = _mm_unpackhi_epi64(_mm_unpackhi_epi32(s0, s1), _mm_unpackhi_epi32(s2, s3));
  const __m128 k = _mm_div_ps(_mm_set1_ps(255.0f), _mm_cvtepi32_ps(sumA));
  auto colour = [&](__m128i s, __m128 ki) {
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(s), ki), _mm_set1_ps(0.5f)));
  };
  const __m128i c0 = colour(s0, _mm_shuffle_ps(k, k, 0x00)), c1 = colour(s1, _mm_shuffle_ps(k, k, 0x55));
  const __m128i c2 = colour(s2, _mm_shuffle_ps(k, k, 0xAA)), c3 = colour(s3, _mm_shuffle_ps(k, k, 0xFF));
  const __m128i colours = _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
  const __m128i alpha = Round14(sumA);
  const __m128i pixels = _mm_or_si128(_mm_and_si128(colours, _mm_set1_epi32(0x00FFFFFF)), _mm_slli_epi32(alpha, 24));
  return _mm_andnot_si128(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()), pixels);
}

void MixSpanSse2(const TLinearRow& row, const TColumns& cols, int first, int end, TColor32* o) {
  const __m128i wy0 = _mm_set1_epi16(static_cast<short>(kWeightOne - row.Wy));
  const __m128i wy1 = _mm_set1_epi16(static_cast<short>(row.Wy));
  const __m128i opaque = _mm_set1_epi32(kOpaqueSum);
  int i = first;
  for (; i + 4 <= end; i += 4) {
    const int* x = cols.Index + i;
    const __m128i* w = reinterpret_cast<const __m128i*>(cols.Pair4 + 4 * i);
    const __m128i s0 = Sums(Pair(row.Q0 + x[0]), Pair(row.Q1 + x[0]), wy0, wy1, _mm_loadu_si128(w));
    const __m128i s1 = Sums(Pair(row.Q0 + x[1]), Pair(row.Q1 + x[1]), wy0, wy1, _mm_loadu_si128(w + 1));
    const __m128i s2 = Sums(Pair(row.Q0 + x[2]), Pair(row.Q1 + x[2]), wy0, wy1, _mm_loadu_si128(w + 2));
    const __m128i s3 = Sums(Pair(row.Q0 + x[3]), Pair(row.Q1 + x[3]), wy0, wy1, _mm_loadu_si128(w + 3));
    const __m128i alphaSums = _mm_unpackhi_epi64(_mm_unpackhi_epi32(s0, s1), _mm_unpackhi_epi32(s2, s3));
    __m128i out = _mm_setzero_si128();  // all alpha sums 0: nothing visible
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphaSums, opaque)) == 0xFFFF)
      out = _mm_packus_epi16(_mm_packs_epi32(Round14(s0), Round14(s1)), _mm_packs_epi32(Round14(s2), Round14(s3)));
    else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphaSums, out)) != 0xFFFF)
      out = Unpremultiply4(s0, s1, s2, s3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), out);
  }
  MixSpanScalar(row, cols, i, end, o);
}

// --- AVX2: the same steps, two pixels per register

#define KV_AVX2 __attribute__((target("avx2")))

// Sums of pixels k and k + 1.
KV_AVX2 inline __m256i Sums2(const TLinearRow& row, const TColumns& cols, int k, __m256i wy0, __m256i wy1) {
  const int xa = cols.Index[k], xb = cols.Index[k + 1];
  const __m256i top = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(Pair(row.Q0 + xa), Pair(row.Q0 + xb)));
  const __m256i bottom = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(Pair(row.Q1 + xa), Pair(row.Q1 + xb)));
  const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(top, wy0), _mm256_mullo_epi16(bottom, wy1));
  const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols.Pair4 + 4 * k));
  return _mm256_madd_epi16(_mm256_unpacklo_epi16(v, _mm256_srli_si256(v, 8)), w);
}

KV_AVX2 inline __m256i Round14x2(__m256i s) {
  return _mm256_srli_epi32(_mm256_add_epi32(s, _mm256_set1_epi32(8192)), 14);
}

// Packs four registers of two pixels each (32-bit channels) into eight pixels in order.
KV_AVX2 inline __m256i Pack8(__m256i a, __m256i b, __m256i c, __m256i d) {
  const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
  return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Two pixels' channels, each sum times its factor (255 / alpha sum for colours, 2^-14 for
// alpha, which rounds alpha exactly like the integer path), rounded half up.
KV_AVX2 inline __m256i Channels2(__m256 f, __m256 k) {
  const __m256 factors = _mm256_blend_ps(k, _mm256_set1_ps(1.0f / 16384), 0x88);
  return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(f, factors), _mm256_set1_ps(0.5f)));
}

// Unpremultiply14 of eight pixels' sums (two per register, in the order Sums2 makes them),
// with one division for all eight.
KV_AVX2 inline __m256i Unpremultiply8(__m256i s0, __m256i s1, __m256i s2, __m256i s3) {
  const __m256 f0 = _mm256_cvtepi32_ps(s0), f1 = _mm256_cvtepi32_ps(s1);
  const __m256 f2 = _mm256_cvtepi32_ps(s2), f3 = _mm256_cvtepi32_ps(s3);
  // Alpha sums as [a0 a2 a4 a6 | a1 a3 a5 a7]: lane i of a register's half belongs to its pixel.
  const __m256 a = _mm256_shuffle_ps(_mm256_shuffle_ps(f0, f1, 0xFF), _mm256_shuffle_ps(f2, f3, 0xFF), 0x88);
  // Pixels whose alpha rounds to 0 are 0 altogether: their factor becomes 0 (which also
  // clears the infinities of empty sums).
  const __m256 visible = _mm256_cmp_ps(a, _mm256_set1_ps(8192.0f), _CMP_GE_OQ);
  const __m256 k = _mm256_and_ps(visible, _mm256_div_ps(_mm256_set1_ps(255.0f), a));
  return Pack8(Channels2(f0, _mm256_shuffle_ps(k, k, 0x00)), Channels2(f1, _mm256_shuffle_ps(k, k, 0x55)),
               Channels2(f2, _mm256_shuffle_ps(k, k, 0xAA)), Channels2(f3, _mm256_shuffle_ps(k, k, 0xFF)));
}

KV_AVX2 inline __m256i Premultiply16x2(__m256i p16) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p16, 0xFF), 0xFF);
  const __m256i alphaLanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  __m256i t = _mm256_mullo_epi16(_mm256_or_si256(p16, alphaLanes), a);
  t = _mm256_add_epi16(t, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// PremultiplyRowSse2 eight pixels at a time (unpack and pack both work within 128-bit halves,
// so the order is kept).
KV_AVX2 void PremultiplyRowAvx2(const TColor32* s, TColor32* d, int count) {
  const __m256i zero = _mm256_setzero_si256(), alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i a = _mm256_and_si256(v, alphaMask);
    __m256i out = v;
    if (_mm256_testz_si256(a, a)) out = zero;
    else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaMask)) != -1)
      out = _mm256_packus_epi16(Premultiply16x2(_mm256_unpacklo_epi8(v, zero)),
                                Premultiply16x2(_mm256_unpackhi_epi8(v, zero)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
  }
  PremultiplyRowSse2(s + i, d + i, count - i);
}

KV_AVX2 void MixSpanAvx2(const TLinearRow& rowRef, const TColumns& colsRef, int first, int end, TColor32* o) {
  const TLinearRow row = rowRef;  // copies, so that the stores to o cannot alias them
  const TColumns cols = colsRef;
  const __m256i wy0 = _mm256_set1_epi16(static_cast<short>(kWeightOne - row.Wy));
  const __m256i wy1 = _mm256_set1_epi16(static_cast<short>(row.Wy));
  const __m256i opaque = _mm256_set1_epi32(kOpaqueSum);
  int i = first;
  for (; i + 8 <= end; i += 8) {
    const __m256i s0 = Sums2(row, cols, i, wy0, wy1), s1 = Sums2(row, cols, i + 2, wy0, wy1);
    const __m256i s2 = Sums2(row, cols, i + 4, wy0, wy1), s3 = Sums2(row, cols, i + 6, wy0, wy1);
    const __m256i same01 = _mm256_and_si256(_mm256_cmpeq_epi32(s0, opaque), _mm256_cmpeq_epi32(s1, opaque));
    const __m256i same23 = _mm256_and_si256(_mm256_cmpeq_epi32(s2, opaque), _mm256_cmpeq_epi32(s3, opaque));
    const __m256i same = _mm256_and_si256(same01, same23);
    const __m256i alphaSums = _mm256_or_si256(_mm256_or_si256(s0, s1), _mm256_or_si256(s2, s3));
    __m256i out;
    if ((_mm256_movemask_ps(_mm256_castsi256_ps(same)) & 0x88) == 0x88) {
      out = Pack8(Round14x2(s0), Round14x2(s1), Round14x2(s2), Round14x2(s3));
    } else if (_mm256_testz_si256(alphaSums, _mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1))) {
      out = _mm256_setzero_si256();  // nothing visible: Unpremultiply14 gives 0
    } else {
      out = Unpremultiply8(s0, s1, s2, s3);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i), out);
  }
  MixSpanSse2(row, cols, i, end, o);
}

#undef KV_AVX2

constexpr TLinearKernels kSse2Kernels{MixSpanSse2, PremultiplyRowSse2, OpaqueRowSse2};
constexpr TLinearKernels kAvx2Kernels{MixSpanAvx2, PremultiplyRowAvx2, OpaqueRowSse2};

}  // namespace

const TLinearKernels* Sse2LinearKernels() { return &kSse2Kernels; }
const TLinearKernels* Avx2LinearKernels() { return &kAvx2Kernels; }

#else

const TLinearKernels* Sse2LinearKernels() { return nullptr; }
const TLinearKernels* Avx2LinearKernels() { return nullptr; }

#endif

}  // namespace kv::sampling
