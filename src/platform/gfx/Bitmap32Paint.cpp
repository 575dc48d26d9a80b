// TBitmap32 fills and lines.
#include <algorithm>
#include <cstdlib>

#include "platform/gfx/Bitmap32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv {

namespace {

// Four pixels a store where SSE2 is there (always on x86-64): at -O2 the compiler leaves a
// plain fill loop scalar, and backgrounds are filled on every paint.
void FillPixels(TColor32* p, int count, TColor32 c) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(static_cast<int>(c));
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
#endif
  for (; i < count; ++i) p[i] = c;
}

}  // namespace

void TBitmap32::FillSpan(TColor32* p, int count, TColor32 c, bool blend) {
  if (blend) CombineFill(c, p, count, FCombineMode, 255);
  else FillPixels(p, count, c);
}

// Rectangles: x2 and y2 exclusive. Unclipped fills trust the caller to stay inside.
void TBitmap32::FillArea(int x1, int y1, int x2, int y2, TColor32 c, bool blend, bool clip) {
  TRect r = Rect(x1, y1, x2, y2);
  if (clip && !IntersectRect(r, r, FClipRect)) return;
  for (int y = r.Top; y < r.Bottom; ++y)
    if (r.Right > r.Left) FillSpan(ScanLine(y) + r.Left, r.Width(), c, blend);
  Changed();
}

void TBitmap32::FillRect(int x1, int y1, int x2, int y2, TColor32 c) { FillArea(x1, y1, x2, y2, c, false, false); }
void TBitmap32::FillRectS(int x1, int y1, int x2, int y2, TColor32 c) { FillArea(x1, y1, x2, y2, c, false, true); }
void TBitmap32::FillRectT(int x1, int y1, int x2, int y2, TColor32 c) { FillArea(x1, y1, x2, y2, c, true, false); }
void TBitmap32::FillRectTS(int x1, int y1, int x2, int y2, TColor32 c) { FillArea(x1, y1, x2, y2, c, true, true); }

void TBitmap32::FrameRectS(int x1, int y1, int x2, int y2, TColor32 c) {
  if (x2 <= x1 || y2 <= y1) return;
  BeginUpdate();
  HorzLineS(x1, y1, x2 - 1, c);
  if (y2 - y1 > 1) HorzLineS(x1, y2 - 1, x2 - 1, c);
  if (y2 - y1 > 2) {
    VertLineS(x1, y1 + 1, y2 - 2, c);
    if (x2 - x1 > 1) VertLineS(x2 - 1, y1 + 1, y2 - 2, c);
  }
  EndUpdate();
}

// Lines: both ends included. Clipped lines may come in either direction.
void TBitmap32::HorzSpan(int x1, int y, int x2, TColor32 c, bool blend, bool clip) {
  if (clip) {
    if (x1 > x2) std::swap(x1, x2);
    if (y < FClipRect.Top || y >= FClipRect.Bottom) return;
    x1 = std::max(x1, FClipRect.Left), x2 = std::min(x2, FClipRect.Right - 1);
  }
  if (x2 < x1) return;
  FillSpan(ScanLine(y) + x1, x2 - x1 + 1, c, blend);
  Changed();
}

void TBitmap32::VertSpan(int x, int y1, int y2, TColor32 c, bool blend, bool clip) {
  if (clip) {
    if (y1 > y2) std::swap(y1, y2);
    if (x < FClipRect.Left || x >= FClipRect.Right) return;
    y1 = std::max(y1, FClipRect.Top), y2 = std::min(y2, FClipRect.Bottom - 1);
  }
  if (y2 < y1) return;
  for (int y = y1; y <= y2; ++y) {
    TColor32& p = ScanLine(y)[x];
    p = blend ? CombinePixel(c, p, FCombineMode) : c;
  }
  Changed();
}

void TBitmap32::HorzLine(int x1, int y, int x2, TColor32 c) { HorzSpan(x1, y, x2, c, false, false); }
void TBitmap32::HorzLineS(int x1, int y, int x2, TColor32 c) { HorzSpan(x1, y, x2, c, false, true); }
void TBitmap32::HorzLineT(int x1, int y, int x2, TColor32 c) { HorzSpan(x1, y, x2, c, true, false); }
void TBitmap32::HorzLineTS(int x1, int y, int x2, TColor32 c) { HorzSpan(x1, y, x2, c, true, true); }
void TBitmap32::VertLine(int x, int y1, int y2, TColor32 c) { VertSpan(x, y1, y2, c, false, false); }
void TBitmap32::VertLineS(int x, int y1, int y2, TColor32 c) { VertSpan(x, y1, y2, c, false, true); }
void TBitmap32::VertLineT(int x, int y1, int y2, TColor32 c) { VertSpan(x, y1, y2, c, true, false); }
void TBitmap32::VertLineTS(int x, int y1, int y2, TColor32 c) { VertSpan(x, y1, y2, c, true, true); }

namespace {

// dMinor * 256 * i / n for line steps: the product can pass 64 bits when the ends lie far
// apart, the quotient cannot.
int64_t MinorOffset(int64_t dMinor, int64_t i, int64_t n) {
  __extension__ using TWide = __int128;
  return n ? static_cast<int64_t>(static_cast<TWide>(dMinor) * 256 * i / n) : 0;
}

}  // namespace

void TBitmap32::BlendCoverage(int x, int y, TColor32 c, uint32_t coverage) {
  if (coverage == 0 || !PtInRect(FClipRect, Point(x, y))) return;
  const auto a = static_cast<uint8_t>(Div255((c >> 24) * coverage));
  SetPixelT(x, y, SetAlpha(c, a));
}

// Each step along the major axis covers two pixels across it, weighted by the distance of
// the exact line to their centres. Only the steps whose major coordinate lies in the clip
// rectangle are walked, so a long line far outside costs nothing.
void TBitmap32::LineAS(int x1, int y1, int x2, int y2, TColor32 c, bool drawLast) {
  const bool xMajor = std::abs(int64_t{x2} - x1) >= std::abs(int64_t{y2} - y1);
  const int64_t major1 = xMajor ? x1 : y1, minor1 = xMajor ? y1 : x1;
  const int64_t dMajor = xMajor ? int64_t{x2} - x1 : int64_t{y2} - y1;
  const int64_t dMinor = xMajor ? int64_t{y2} - y1 : int64_t{x2} - x1;
  const int64_t n = std::abs(dMajor), step = dMajor < 0 ? -1 : 1;
  const int64_t lo = xMajor ? FClipRect.Left : FClipRect.Top, hi = (xMajor ? FClipRect.Right : FClipRect.Bottom) - 1;
  // Steps i in [first, last] keep major1 + i * step inside [lo, hi].
  int64_t first = step > 0 ? lo - major1 : major1 - hi, last = step > 0 ? hi - major1 : major1 - lo;
  first = std::max<int64_t>(first, 0), last = std::min(last, drawLast ? n : n - 1);
  for (int64_t i = first; i <= last; ++i) {
    const int64_t pos = minor1 * 256 + MinorOffset(dMinor, i, n);  // 8 bits of fraction
    const int64_t whole = pos >> 8;
    const auto frac = static_cast<uint32_t>(pos & 0xFF);
    const auto major = static_cast<int>(major1 + i * step);
    for (int k = 0; k < 2; ++k) {
      const auto minor = static_cast<int>(whole + k);
      const uint32_t coverage = k == 0 ? 255 - frac : frac;
      if (xMajor) BlendCoverage(major, minor, c, coverage);
      else BlendCoverage(minor, major, c, coverage);
    }
  }
  Changed();
}

}  // namespace kv
