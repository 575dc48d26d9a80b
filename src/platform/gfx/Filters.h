// Colour filters on pixels and bitmaps: greyscale and byte HSL.
#pragma once

#include <cstdint>

#include "platform/gfx/Color.h"

namespace kv {

class TBitmap32;

// Perceived brightness with integer Rec. 601 weights that sum to 256, so white stays 255:
// (77 R + 150 G + 29 B) shr 8.
constexpr uint8_t Intensity(TColor32 c) {
  return static_cast<uint8_t>((77 * RedComponent(c) + 150 * GreenComponent(c) + 29 * BlueComponent(c)) >> 8);
}
// The grey of the same intensity; alpha is kept.
constexpr TColor32 ColorToGrayscale(TColor32 c) { return Gray32(Intensity(c), AlphaComponent(c)); }
void ApplyGrayscale(TBitmap32& bitmap);

// HSL with every component in 0..255. H covers the hue circle (0 = red, 85 = green,
// 170 = blue, 255 = red again). L = (max + min + 1) div 2, so greys keep their value
// and red, green and blue have L = 128. S = chroma relative to the largest chroma that L
// allows. Alpha is ignored.
//
// Going back, L cannot tell which of the two sums max + min it came from; the odd one
// (2 L - 1) is taken, which gives greys, red, green and blue back exactly and other colours
// within a few units.
void RGBtoHSL(TColor32 color, uint8_t& h, uint8_t& s, uint8_t& l);
TColor32 HSLtoRGB(uint8_t h, uint8_t s, uint8_t l, uint8_t alpha = 0xFF);

}  // namespace kv
