// Tiling (uKvGR32Lib.h).
#include <algorithm>
#include <cstdint>

#include "skin/uKvGR32Lib.h"

namespace kv {

namespace {

// Copies of srcRect along one axis from `start` to `end`, `step` apart; the last copy keeps
// only the leading part of srcRect that still fits.
void TileAlong(const TBitmap32& src, TBitmap32& dst, const TRect& srcRect, const TRect& dstRect, bool alongX) {
  const int64_t step = alongX ? srcRect.Width() : srcRect.Height();
  const int64_t end = alongX ? dstRect.Right : dstRect.Bottom;
  int64_t pos = alongX ? dstRect.Left : dstRect.Top;
  // Copies wholly before the bitmap or after it draw nothing: skip them.
  const int extent = alongX ? dst.Width() : dst.Height();
  if (pos < 0) pos += (-pos / step) * step;
  for (; pos < end && pos < extent; pos += step) {
    TRect part = srcRect;
    if (alongX) {
      part.Right = part.Left + static_cast<int>(std::min(step, end - pos));
      dst.Draw(static_cast<int>(pos), dstRect.Top, part, src);
    } else {
      part.Bottom = part.Top + static_cast<int>(std::min(step, end - pos));
      dst.Draw(dstRect.Left, static_cast<int>(pos), part, src);
    }
  }
}

}  // namespace

void TileBitmap(const TBitmap32* src, TBitmap32* dst) { TileBitmap(src, dst, 0, 0); }

void TileBitmap(const TBitmap32* src, TBitmap32* dst, int offsetX, int offsetY) {
  // An empty source would count as 1 x 1 but draws nothing either way.
  if (!src || !dst || src->Empty() || dst->Empty()) return;
  const int columns = dst->Width() / src->Width() + 1, rows = dst->Height() / src->Height() + 1;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      dst->Draw(offsetX + column * src->Width(), offsetY + row * src->Height(), *src);
}

void TileBitmap(const TBitmap32* src, TBitmap32* dst, const TRect& dstRect) {
  if (!src || !dst) return;
  dst->Draw(dstRect, src->BoundsRect(), *src);
}

void TileBitmap(const TBitmap32* src, TBitmap32* dst, const TRect& srcRect, const TRect& dstRect) {
  // An empty part has nothing to repeat (counting its size as 1 would repeat a pixel that
  // is not part of it).
  if (!src || !dst || srcRect.IsEmpty() || dstRect.IsEmpty()) return;
  if (srcRect.Width() == dstRect.Width()) TileAlong(*src, *dst, srcRect, dstRect, false);
  else if (srcRect.Height() == dstRect.Height()) TileAlong(*src, *dst, srcRect, dstRect, true);
}

void TileBitmap(const TPngImage* png, TBitmap32* dst) {
  if (!png || !dst || png->Empty()) return;
  TBitmap32 picture;
  PngToBitmap32(*png, picture);
  TileBitmap(&picture, dst);
}

}  // namespace kv
