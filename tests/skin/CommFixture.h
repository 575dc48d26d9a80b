// Pictures for the tests of the image helpers: every pixel tells where it came from, so a
// test can say which source pixel must land where.
#pragma once

#include <gtest/gtest.h>

#include "../gfx/GfxFixture.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/PngImage.h"

namespace kv::test {

// The pixel at (x, y) of a coded picture: red x, green y (both below 256), blue 0x5A.
constexpr TColor32 Code(int x, int y, uint8_t alpha = 0xFF) {
  return Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x5A, alpha);
}

inline TOwned<TBitmap32> Coded(int width, int height, TDrawMode mode = dmOpaque, uint8_t alpha = 0xFF) {
  TOwned<TBitmap32> b(new TBitmap32(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b->SetPixel(x, y, Code(x, y, alpha));
  b->SetDrawMode(mode);
  return b;
}

// Where a nearest stretch of `srcSize` pixels over `dstSize` takes destination pixel d from:
// the source pixel under the destination pixel's centre.
constexpr int NearestSource(int d, int dstSize, int srcSize) { return (2 * d + 1) * srcSize / (2 * dstSize); }

// An RGB + alpha PNG whose pixel (x, y) is Code(x, y, alpha(x, y)).
inline TOwned<TPngImage> CodedPng(int width, int height, int colorType = COLOR_RGBALPHA) {
  TOwned<TPngImage> result(new TPngImage);
  TPngImage& png = *result;
  png.CreateBlank(colorType, 8, width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = png.Scanline(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = 0x5A;
      row[3 * x + 1] = static_cast<uint8_t>(y);
      row[3 * x + 2] = static_cast<uint8_t>(x);
    }
    if (uint8_t* alpha = png.AlphaScanline(y))
      for (int x = 0; x < width; ++x) alpha[x] = static_cast<uint8_t>(255 - x - y);
  }
  return result;
}
constexpr TColor32 PngCode(int x, int y) { return Code(x, y, static_cast<uint8_t>(255 - x - y)); }

inline TColor32 PngPixel(const TPngImage& png, int x, int y) {
  const uint8_t* p = png.Scanline(y) + 3 * x;
  const uint8_t* alpha = png.AlphaScanline(y);
  return Color32(p[2], p[1], p[0], alpha ? alpha[x] : 0xFF);
}

}  // namespace kv::test
