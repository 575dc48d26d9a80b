/*
 * Fills spans for the polygon renderer. A solid filler writes one colour across the span. A
 * pattern filler copies rows of a tiled bitmap, wrapping both coordinates by the pattern's size so
 * that any x and y map into it.
 */
#include "platform/gfx/Fillers.h"

#include <algorithm>

namespace kv {

namespace {
// In C++, v % size keeps the sign of v, so a negative remainder is moved up by size: v = -3 with
// size 8 gives 5.
int WrapIndex(int64_t v, int size) {
  const int r = static_cast<int>(v % size);
  return r < 0 ? r + size : r;
}
}  // namespace

void TSolidFiller::FillLine(TColor32* dst, int, int, int count) { std::fill(dst, dst + count, FColor); }

void TBitmapPatternFiller::FillLine(TColor32* dst, int x, int y, int count) {
  if (FPattern == nullptr || FPattern->Empty()) {
    std::fill(dst, dst + count, clTransparent32);
    return;
  }
  const int w = FPattern->Width();
  const TColor32* row = FPattern->ScanLine(WrapIndex(int64_t{y} - FOffsetY, FPattern->Height()));
  int sx = WrapIndex(int64_t{x} - FOffsetX, w);
  while (count > 0) {
    // Copies run to the pattern's right edge, then restart at column 0. With width 4 and sx = 3,
    // the first piece is 1 pixel and each later piece up to 4.
    const int n = std::min(count, w - sx);
    std::copy(row + sx, row + sx + n, dst);
    dst += n;
    count -= n;
    sx = 0;
  }
}

}  // namespace kv
