// Test pictures shared by the graphics benchmarks, and their pixman twins.
#pragma once

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap32.h"

namespace kv::bench {

// Every pixel of random colour and alpha: no block is all transparent or all opaque, so no
// shortcut applies (the worst case).
inline void FillRandom(TBitmap32& b, uint32_t seed) {
  for (int i = 0; i < b.Width() * b.Height(); ++i) {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    b.Bits()[i] = seed;
  }
}

// What UI pictures look like: round opaque shapes with anti-aliased rims on a transparent
// ground (about half the pixels transparent, a third opaque, the rest in between).
inline void FillSprites(TBitmap32& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const double dx = x % 32 - 15.5, dy = y % 32 - 15.5;
      const double coverage = std::clamp(13.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
      const auto a = static_cast<uint32_t>(std::lround(coverage * 255));
      const auto r = static_cast<uint32_t>((x * 7) & 0xFF), g = static_cast<uint32_t>((y * 5) & 0xFF);
      b.SetPixel(x, y, a << 24 | r << 16 | g << 8 | 0x60);
    }
}

// Smooth gradients with a little texture, fully opaque: a photograph stand-in.
inline void FillPhoto(TBitmap32& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const auto r = static_cast<uint32_t>(128 + 120 * std::sin(x * 0.05));
      const auto g = static_cast<uint32_t>(128 + 120 * std::cos(y * 0.07));
      const auto bl = static_cast<uint32_t>((x * y) & 0xFF);
      b.SetPixel(x, y, 0xFF000000 | r << 16 | g << 8 | bl);
    }
}

// The same picture premultiplied, as pixman wants it; the image owns nothing, the vector
// holds the pixels.
struct TPixmanPicture {
  std::vector<uint32_t> Pixels;
  pixman_image_t* Image = nullptr;

  explicit TPixmanPicture(const TBitmap32& b) : Pixels(b.Bits(), b.Bits() + b.Width() * b.Height()) {
    for (uint32_t& p : Pixels) {
      const uint32_t a = p >> 24;
      auto ch = [&](int shift) { return Div255(((p >> shift) & 0xFF) * a) << shift; };
      p = a << 24 | ch(16) | ch(8) | ch(0);
    }
    Image = pixman_image_create_bits(PIXMAN_a8r8g8b8, b.Width(), b.Height(), Pixels.data(), b.Width() * 4);
  }
  ~TPixmanPicture() { pixman_image_unref(Image); }
  TPixmanPicture(const TPixmanPicture&) = delete;
  TPixmanPicture& operator=(const TPixmanPicture&) = delete;
};

}  // namespace kv::bench
