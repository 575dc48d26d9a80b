// Colour work on single colours and on framework bitmaps.
//
// The skin's hue / saturation / brightness adjustment of one colour (MakeHSBColor) and of a
// whole bitmap (GdipHSBAdjustment) with their two per-pixel steps. Hue is in degrees, saturation
// and brightness in percent (-100 .. 100 is the meaningful range; values further out act like
// the nearest end, except saturation below -100, which pushes channels past grey). All
// arithmetic is on integers with division truncating toward zero, so results are exact and
// the same on every machine. Background pictures are adjusted differently, by ApplyHSL
// (uKvGR32Lib.h).
#pragma once

#include <cstdint>

#include "platform/gfx/Color.h"

namespace kv {

class TBitmap;

// Source's low three bytes (no system-colour translation) adjusted by the three values.
// Brightness goes first when saturation is raised and last otherwise.
void MakeHSBColor(TColor source, int hValue, int sValue, int bValue, TColor& destColor);

// Every pixel of bmp, made 32 bits per pixel first, as MakeHSBColor treats one colour; alpha
// is kept. Nothing happens when all three values are 0.
void GdipHSBAdjustment(TBitmap& bmp, int hValue, int sValue, int bValue);

// Turns the hue by hValue degrees (any value; it wraps around the circle) and changes the
// saturation by sValue on a 0 .. 255 scale. Greys (R = G = B) are left as they are.
void SetHueAndSaturation(uint8_t& r, uint8_t& g, uint8_t& b, int hValue, int sValue);
// Moves each channel toward 255 (bValue > 0) or 0 (bValue < 0) by bValue / 255 of the way.
void SetBright(uint8_t& r, uint8_t& g, uint8_t& b, int bValue);

}  // namespace kv
