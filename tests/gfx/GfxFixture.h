// Helpers for the graphics tests: bitmaps from pixel lists and back, so a case can show its
// input and expected output as small tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Resamplers.h"

namespace kv::test {

using TPixels = std::vector<TColor32>;

// A width x height bitmap filled row by row from `pixels` (which must hold exactly that many).
inline TOwned<TBitmap32> MakeBitmap(int width, int height, const TPixels& pixels, TDrawMode mode = dmOpaque) {
  TOwned<TBitmap32> b(new TBitmap32(width, height));
  EXPECT_EQ(pixels.size(), static_cast<size_t>(width * height));
  for (size_t i = 0; i < pixels.size() && i < static_cast<size_t>(width * height); ++i) b->Bits()[i] = pixels[i];
  b->SetDrawMode(mode);
  return b;
}

inline TOwned<TBitmap32> FilledBitmap(int width, int height, TColor32 color, TDrawMode mode = dmOpaque) {
  TOwned<TBitmap32> b(new TBitmap32(width, height));
  b->Clear(color);
  b->SetDrawMode(mode);
  return b;
}

inline TPixels PixelsOf(const TBitmap32& b) {
  return TPixels(b.Bits(), b.Bits() + static_cast<size_t>(b.Width()) * static_cast<size_t>(b.Height()));
}

// The pixels of one rectangle, row by row.
inline TPixels PixelsIn(const TBitmap32& b, const TRect& r) {
  TPixels out;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) out.push_back(b.Pixel(x, y));
  return out;
}

// Deterministic pseudo-random pixels (xorshift), so failures reproduce.
class TPixelSource {
 public:
  explicit TPixelSource(uint32_t seed = 0x9E3779B9u) : FState(seed ? seed : 1) {}
  uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  TOwned<TBitmap32> Bitmap(int width, int height, TDrawMode mode = dmOpaque) {
    TOwned<TBitmap32> b(new TBitmap32(width, height));
    for (int i = 0; i < width * height; ++i) b->Bits()[i] = Next();
    b->SetDrawMode(mode);
    return b;
  }

 private:
  uint32_t FState;
};

// Runs a block with one SIMD level chosen and restores the previous one.
class TSimdScope {
 public:
  explicit TSimdScope(TSimdLevel level) : FPrevious(SetSimdLevel(level)) {}
  ~TSimdScope() { SetSimdLevel(FPrevious); }
  TSimdScope(const TSimdScope&) = delete;
  TSimdScope& operator=(const TSimdScope&) = delete;

 private:
  TSimdLevel FPrevious;
};

inline std::vector<TSimdLevel> AvailableSimdLevels() {
  std::vector<TSimdLevel> levels{TSimdLevel::Scalar};
  if (DetectedSimdLevel() >= TSimdLevel::Sse2) levels.push_back(TSimdLevel::Sse2);
  if (DetectedSimdLevel() >= TSimdLevel::Avx2) levels.push_back(TSimdLevel::Avx2);
  return levels;
}

}  // namespace kv::test
