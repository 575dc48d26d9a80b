/*
 * Converts colours in place or between RGB and byte HSL. ApplyGrayscale rewrites each pixel
 * through ColorToGrayscale and then calls Changed once. RGBtoHSL and HSLtoRGB share ChromaRoom, so
 * a colour's chroma is scaled against the same limit in both directions, and ToByte rounds and
 * clamps every result to 0..255.
 */
#include "platform/gfx/Filters.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Bitmap32.h"

namespace kv {

void ApplyGrayscale(TBitmap32& bitmap) {
  TColor32* p = bitmap.Bits();
  const size_t n = static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height());
  for (size_t i = 0; i < n; ++i) p[i] = ColorToGrayscale(p[i]);
  bitmap.Changed();
}

namespace {

// Hue in degrees [0, 360) of a colour with chroma c > 0.
double HueDegrees(int r, int g, int b, int mx, int c) {
  double h;
  if (mx == r) h = static_cast<double>(g - b) / c;
  else if (mx == g) h = static_cast<double>(b - r) / c + 2;
  else h = static_cast<double>(r - g) / c + 4;
  h *= 60;
  return h < 0 ? h + 360 : h;
}

// The largest chroma a colour with this max + min can have.
double ChromaRoom(double sum) { return sum <= 255 ? sum : 510 - sum; }

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

void RGBtoHSL(TColor32 color, uint8_t& h, uint8_t& s, uint8_t& l) {
  const int r = RedComponent(color), g = GreenComponent(color), b = BlueComponent(color);
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b}), c = mx - mn, sum = mx + mn;
  // sum runs from 0 to 510, so (sum + 1) / 2 rounds half up; pure red has sum 255 and gets L =
  // 128.
  l = static_cast<uint8_t>((sum + 1) / 2);
  // Greys have no hue, and a zero chroma would divide by zero below.
  if (c == 0) {
    h = s = 0;
    return;
  }
  s = ToByte(255.0 * c / ChromaRoom(sum));
  // Red (255, 0, 0) takes the mx == r branch: (0 - 0) / 255 = 0, so H = 0. S = 255 * 255 /
  // ChromaRoom(255) = 255.
  h = ToByte(HueDegrees(r, g, b, mx, c) * 255 / 360);
}

TColor32 HSLtoRGB(uint8_t h, uint8_t s, uint8_t l, uint8_t alpha) {
  if (s == 0) return Gray32(l, alpha);
  // The odd sum 2 L - 1 is chosen. For L = 0 it would be -1, so it is floored at 0.
  const double sum = std::max(2.0 * l - 1, 0.0);
  const double c = s / 255.0 * ChromaRoom(sum);
  const double mx = (sum + c) / 2, mn = (sum - c) / 2;
  // H = 85 gives sector 2.0, and fmod(2, 2) = 0 makes mid = mn, which yields pure green. H = 255
  // gives sector 6.0.
  const double sector = h * 360.0 / 255 / 60;  // 0 .. 6
  const double mid = mn + c * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
  double r, g, b;
  // Sector 6.0 wraps to case 0 through % 6, so H = 255 returns to red, the same as H = 0.
  switch (static_cast<int>(sector) % 6) {
    case 0: r = mx, g = mid, b = mn; break;
    case 1: r = mid, g = mx, b = mn; break;
    case 2: r = mn, g = mx, b = mid; break;
    case 3: r = mn, g = mid, b = mx; break;
    case 4: r = mid, g = mn, b = mx; break;
    default: r = mx, g = mn, b = mid; break;
  }
  return Color32(ToByte(r), ToByte(g), ToByte(b), alpha);
}

}  // namespace kv
