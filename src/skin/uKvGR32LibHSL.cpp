// The hue / saturation / lightness adjustment of background pictures.
#include <algorithm>
#include <cstdint>

#include "platform/gfx/Filters.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

namespace {

uint8_t ClampByte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

TColor32 AdjustHSL(TColor32 c, int dH, int64_t dS, int64_t dL) {
  uint8_t h = 0, s = 0, l = 0;
  RGBtoHSL(c, h, s, l);
  h = static_cast<uint8_t>(h + dH);
  s = dS <= 0 ? ClampByte(s + dS * s / 100) : ClampByte(s + dS);
  l = ClampByte(l + dL);
  return HSLtoRGB(h, s, l, AlphaComponent(c));
}

}  // namespace

void ApplyHSL(TBitmap32* bmp, int dH, int dS, int dL) {
  if (!bmp) return;
  // Only the hue's position on the byte circle matters; a whole turn with nothing else to do
  // must not round-trip every pixel through HSL, which is not exact.
  const int turn = (dH % 256 + 256) % 256;
  if (turn == 0 && dS == 0 && dL == 0) return;
  TColor32* p = bmp->Bits();
  const size_t n = static_cast<size_t>(bmp->Width()) * static_cast<size_t>(bmp->Height());
  // Pictures repeat colours in runs, so the last pixel's answer is kept (0 is transparent and
  // never looked up, so it stands for "none yet").
  TColor32 lastIn = 0, lastOut = 0;
  for (size_t i = 0; i < n; ++i) {
    const TColor32 c = p[i];
    if (AlphaComponent(c) == 0) continue;
    if (c != lastIn) {
      lastIn = c;
      lastOut = AdjustHSL(c, turn, dS, dL);
    }
    p[i] = lastOut;
  }
  bmp->Changed();
}

}  // namespace kv
