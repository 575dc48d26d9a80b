// The hue / saturation / brightness adjustment of colours and framework bitmaps.
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/vcl/Graphics.h"
#include "skin/uBitmapHelper.h"

namespace kv {

namespace {

// Products are taken in 64 bits and clamped afterwards, so values read from a configuration
// file, however large, give the result of the nearest meaningful value instead of overflowing.
uint8_t ClampByte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }
int ClampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

uint8_t Brighten(uint8_t c, int64_t b) {
  if (b > 0) return ClampByte(c + b * (255 - c) / 255);
  if (b < 0) return ClampByte(c + b * c / 255);
  return c;
}

// The hue of (r, g, b) in degrees, from -60 up to 300; the channel that is the maximum decides
// the sextant, red before green before blue when they tie.
int HueOf(int r, int g, int b, int max, int delta) {
  if (r == max) return (g - b) * 60 / delta;
  if (g == max) return (b - r) * 60 / delta + 120;
  return (r - g) * 60 / delta + 240;
}

// The channels of a colour of hue `hue` (0 .. 359) whose largest and smallest channels are
// max and min, for saturation s and lightness l of the original colour: the middle channel
// follows the position inside the sextant, pulled toward grey by a low saturation and toward
// black or white by the lightness.
std::array<int, 3> TurnedChannels(int hue, int max, int min, int s, int l) {
  const int sextant = hue / 60;
  int x = hue % 60;
  if (sextant % 2 == 1) x = 60 - x;
  x = (x * 255 + 30) / 60;
  int mid = x - (255 - s) * (x - 128) / 255;
  const int d = l - 128;
  if (d > 0) mid = (d * (255 - mid) + 64) / 128 + mid;
  if (d < 0) mid = mid * d / 128 + mid;
  mid = std::clamp(mid, 0, 255);
  switch (sextant) {
    case 1: return {mid, max, min};
    case 2: return {min, max, mid};
    case 3: return {min, mid, max};
    case 4: return {mid, min, max};
    case 5: return {max, min, mid};
    default: return {max, mid, min};
  }
}

}  // namespace

void SetBright(uint8_t& r, uint8_t& g, uint8_t& b, int bValue) {
  r = Brighten(r, bValue);
  g = Brighten(g, bValue);
  b = Brighten(b, bValue);
}

void SetHueAndSaturation(uint8_t& r, uint8_t& g, uint8_t& b, int hValue, int sValue) {
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  const int delta = max - min;
  if (delta == 0) return;  // grey: no hue to turn, no saturation to change
  const int sum = max + min;
  const int l = sum / 2;
  const int s = sum > 255 ? delta * 255 / (510 - sum) : delta * 255 / sum;

  std::array<int, 3> c = {r, g, b};
  if (hValue != 0) {
    // Any turn is taken modulo a full circle, so the sextant is always one of the six.
    int hue = HueOf(r, g, b, max, delta) + hValue % 360;
    hue = (hue % 360 + 360) % 360;
    c = TurnedChannels(hue, max, min, s, l);
  }
  if (sValue != 0) {
    int64_t f = sValue;
    if (sValue > 0) {
      const int k = int64_t{sValue} + s < 255 ? 255 - sValue : s;
      f = 65025 / k - 255;
    }
    for (int& ch : c) ch = ClampByte(ch + f * (ch - l) / 255);
  }
  r = static_cast<uint8_t>(c[0]);
  g = static_cast<uint8_t>(c[1]);
  b = static_cast<uint8_t>(c[2]);
}

void MakeHSBColor(TColor source, int hValue, int sValue, int bValue, TColor& destColor) {
  const int s = ClampInt(int64_t{sValue} * 255 / 100);
  const int b = ClampInt(int64_t{bValue} * 255 / 100);
  const uint32_t rgb = static_cast<uint32_t>(source);
  uint8_t red = static_cast<uint8_t>(rgb), green = static_cast<uint8_t>(rgb >> 8), blue = static_cast<uint8_t>(rgb >> 16);
  // A raised saturation works on the brightened colour, a lowered one is brightened after.
  if (s > 0 && b != 0) SetBright(red, green, blue, b);
  SetHueAndSaturation(red, green, blue, hValue, s);
  if (s <= 0 && b != 0) SetBright(red, green, blue, b);
  destColor = RGBColor(red, green, blue);
}

void GdipHSBAdjustment(TBitmap& bmp, int hValue, int sValue, int bValue) {
  if (hValue == 0 && sValue == 0 && bValue == 0) return;
  bmp.SetPixelFormat(pf32bit);
  // Pictures repeat colours in runs, so the last colour's answer is kept.
  uint32_t lastIn = 0;
  TColor lastOut = RGBColor(0, 0, 0);
  MakeHSBColor(static_cast<TColor>(lastIn), hValue, sValue, bValue, lastOut);
  for (int y = 0; y < bmp.Height(); ++y) {
    uint8_t* p = bmp.ScanLine(y);  // B, G, R, A
    for (int x = 0; x < bmp.Width(); ++x, p += 4) {
      const uint32_t in = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      if (in != lastIn) {
        MakeHSBColor(static_cast<TColor>(in), hValue, sValue, bValue, lastOut);
        lastIn = in;
      }
      const uint32_t out = static_cast<uint32_t>(lastOut);
      p[0] = static_cast<uint8_t>(out >> 16), p[1] = static_cast<uint8_t>(out >> 8), p[2] = static_cast<uint8_t>(out);
    }
  }
}

}  // namespace kv
