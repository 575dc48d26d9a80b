// A fast blur close to a Gaussian: three passes of a running-sum box blur in each direction.
#pragma once

namespace kv {

class TBitmap32;

// Blurs the bitmap as a Gaussian whose three-sigma extent is `radius` would (standard
// deviation about radius / 3), in O(pixels) whatever the radius: no pixel spreads farther than
// `radius` (rounded) pixels, so a margin of that size holds the whole blur. Colours are
// blurred premultiplied by their alpha, so fully transparent pixels do not darken the colour
// of the edges they border; alpha is blurred too. Near the bitmap's edges each box averages
// only the pixels inside it, so a uniform bitmap stays as it is. A radius below 0.5 (or not a
// number) changes nothing.
void FastBlur(TBitmap32& bitmap, float radius);

}  // namespace kv
