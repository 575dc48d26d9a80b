// Nine-slice drawing, cutting and resizing of skin images (uKvComm.h).
#include "skin/uKvComm.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/rtl/Numeric.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

namespace {

// Switches a bitmap to another draw mode for one scope; the old mode comes back also when
// drawing raises.
class TDrawModeSwitch {
 public:
  TDrawModeSwitch(TBitmap32& bitmap, TDrawMode mode) : FBitmap(bitmap), FOld(bitmap.DrawMode()) {
    FBitmap.SetDrawMode(mode);
  }
  TDrawModeSwitch(const TDrawModeSwitch&) = delete;
  TDrawModeSwitch& operator=(const TDrawModeSwitch&) = delete;
  ~TDrawModeSwitch() { FBitmap.SetDrawMode(FOld); }

 private:
  TBitmap32& FBitmap;
  TDrawMode FOld;
};

// A new, transparent image of the given size with the properties of `like`.
TOwned<TKvSkinImage> NewImageLike(const TBitmap32& like, int width, int height) {
  TOwned<TKvSkinImage> image(new TKvSkinImage);
  like.CopyPropertiesTo(*image);
  image->SetSize(width, height);
  return image;
}

TOwned<TKvSkinImage> CutImage(const TBitmap32& src, int x, int y, int width, int height) {
  TOwned<TKvSkinImage> part = NewImageLike(src, width, height);
  CropBitmap32(&src, part.get(), x, y);
  return part;
}

// Draws part raw (its pixels replace the destination's, alpha included) into dstRect.
void DrawRaw(TKvSkinImage& part, TBitmap32& dst, const TRect& dstRect) {
  part.SetDrawMode(dmOpaque);
  dst.Draw(dstRect, part.BoundsRect(), part);
}

}  // namespace

// --- nine-slice

void DrawBitmapCapInsets(TBitmap32* src, TBitmap32* dst, const TRect& capInsets, bool blend) {
  if (!src || !dst || src->Empty() || dst->Empty()) return;
  const int l = capInsets.Left, t = capInsets.Top, r = capInsets.Right, b = capInsets.Bottom;
  const int sw = src->Width(), sh = src->Height(), dw = dst->Width(), dh = dst->Height();
  // Where the right column and the bottom row begin in the destination.
  const int r2 = dw - (sw - r), b2 = dh - (sh - b);
  struct TPiece {
    TRect Src, Dst;
    bool TileAlongX;  // the top and bottom edges, when not blending
  };
  // Centre and edges first, corners last, so that corners stay whole when the destination
  // is smaller than the two caps together.
  const std::array<TPiece, 9> pieces = {{
      {Rect(l, t, r, b), Rect(l, t, r2, b2), false},
      {Rect(0, t, l, b), Rect(0, t, l, b2), false},
      {Rect(l, 0, r, t), Rect(l, 0, r2, t), true},
      {Rect(r, t, sw, b), Rect(r2, t, dw, b2), false},
      {Rect(l, b, r, sh), Rect(l, b2, r2, dh), true},
      {Rect(0, 0, l, t), Rect(0, 0, l, t), false},
      {Rect(r, 0, sw, t), Rect(r2, 0, dw, t), false},
      {Rect(0, b, l, sh), Rect(0, b2, l, dh), false},
      {Rect(r, b, sw, sh), Rect(r2, b2, dw, dh), false},
  }};
  // Blending callers want the source's pixels, alpha included, in the destination.
  std::optional<TDrawModeSwitch> opaque;
  if (blend) opaque.emplace(*src, dmOpaque);
  for (const TPiece& p : pieces) {
    if (p.TileAlongX && !blend) TileBitmap(src, dst, p.Src, p.Dst);
    else dst->Draw(p.Dst, p.Src, *src);
  }
}

void TransformImage(TBitmap32* dst, TBitmap32* src, const TAffineTransformation& transformation) {
  if (!dst || !src) return;
  const TDrawModeSwitch opaque(*src, dmOpaque);
  Transform(*dst, *src, transformation);
}

// --- cutting

void CropBitmap32(const TBitmap32* src, TBitmap32* dst, int srcX, int srcY) {
  if (!src || !dst || src->Empty() || dst->Empty()) return;
  const int x = std::max(srcX, 0), y = std::max(srcY, 0);
  const int w = std::min(dst->Width(), src->Width() - std::min(x, src->Width()));
  const int h = std::min(dst->Height(), src->Height() - std::min(y, src->Height()));
  if (w < dst->Width() || h < dst->Height()) dst->Clear(clTransparent32);
  for (int row = 0; row < h; ++row)
    std::memcpy(dst->ScanLine(row), src->ScanLine(y + row) + x, static_cast<size_t>(w) * sizeof(TColor32));
  dst->Changed();
}

TDynKvSkinImage SpliteImg(const TBitmap32* image, int count) {
  TDynKvSkinImage parts;
  // No parts for a count that cannot divide the image (the width would divide by zero), nor
  // for one so large that every part would be empty: a bad count must not make millions.
  if (!image || count <= 0) return parts;
  const int w = static_cast<int>(Round(static_cast<double>(image->Width()) / count));
  if (w < 1) return parts;
  for (int i = 0; i < count; ++i) parts.push_back(CutImage(*image, i * w, 0, w, image->Height()));
  return parts;
}

TDynKvSkinImage SpliteVertImg(const TBitmap32* image, int count) {
  TDynKvSkinImage parts;
  if (!image || count <= 0) return parts;
  const int h = image->Height() / count;
  if (h < 1) return parts;
  for (int i = 0; i < count; ++i) parts.push_back(CutImage(*image, 0, i * h, image->Width(), h));
  return parts;
}

TDynKvSkinImage SpliteHorz3Img(const TBitmap32* image, int leftRightSize) {
  if (!image) return {};
  const int width = image->Width(), height = image->Height();
  if (leftRightSize <= 0 || leftRightSize >= width / 3) return SpliteImg(image, 3);
  TDynKvSkinImage parts;
  parts.push_back(CutImage(*image, 0, 0, leftRightSize, height));
  parts.push_back(CutImage(*image, leftRightSize, 0, width - 2 * leftRightSize, height));
  parts.push_back(CutImage(*image, width - leftRightSize, 0, leftRightSize, height));
  return parts;
}

TImgArray9Block SpliteImgTo9Block(const TBitmap32* image) {
  TImgArray9Block parts;
  if (!image) return parts;
  const int w = image->Width() / 3, h = image->Height() / 3;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) parts[column][row] = CutImage(*image, column * w, row * h, w, h);
  return parts;
}

TOwned<TKvSkinImage> SpliteImgCenterPart(const TBitmap32* src, int h, int w) {
  if (!src) return nullptr;
  const int c = (src->Height() - h) / 2;
  if (h <= 0 || c + h > src->Height() || w <= 0 || w > src->Width()) {
    TOwned<TKvSkinImage> copy(new TKvSkinImage);
    copy->Assign(src);
    return copy;
  }
  return CutImage(*src, 0, c, w, h);
}

// --- resizing

TOwned<TKvSkinImage> ResizeImg(TBitmap32* image, int width, int height) {
  if (!image) return nullptr;
  TOwned<TKvSkinImage> result = NewImageLike(*image, width, height);
  StretchBitmap(image, result.get(), true);
  return result;
}

TOwned<TKvSkinImage> ResizeHorzImg(const TBitmap32* image, int width, int leftRightSize) {
  if (!image) return nullptr;
  TOwned<TKvSkinImage> result = NewImageLike(*image, width, image->Height());
  if (width <= 0 || result->Empty()) return result;
  TDynKvSkinImage parts = leftRightSize != 0 ? SpliteHorz3Img(image, leftRightSize) : SpliteImg(image, 3);
  TKvSkinImage &left = *parts[0], &middle = *parts[1], &right = *parts[2];
  const int h = image->Height();
  if (left.Width() >= width) {
    DrawRaw(left, *result, Rect(0, 0, left.Width(), h));
    return result;
  }
  DrawRaw(middle, *result, Rect(left.Width(), 0, width - right.Width(), h));
  const TRect rightRect = Rect(width - right.Width(), 0, width, h);
  if (leftRightSize != 0) {
    // Below that width there is no room for a right cap next to the left one.
    if (leftRightSize + 3 < width) DrawRaw(right, *result, rightRect);
    DrawRaw(left, *result, Rect(0, 0, left.Width(), h));
  } else {
    DrawRaw(left, *result, Rect(0, 0, left.Width(), h));
    DrawRaw(right, *result, rightRect);
  }
  return result;
}

TOwned<TKvSkinImage> ResizeVertImg(const TBitmap32* image, int height) {
  if (!image) return nullptr;
  TOwned<TKvSkinImage> result = NewImageLike(*image, image->Width(), height);
  if (height <= 0 || result->Empty()) return result;
  TDynKvSkinImage parts = SpliteVertImg(image, 3);
  TKvSkinImage &top = *parts[0], &middle = *parts[1], &bottom = *parts[2];
  const int w = image->Width();
  if (middle.Height() < height) {
    DrawRaw(middle, *result, Rect(0, top.Height(), w, height - bottom.Height()));
    DrawRaw(top, *result, Rect(0, 0, w, top.Height()));
    DrawRaw(bottom, *result, Rect(0, height - bottom.Height(), w, height));
  } else {
    DrawRaw(height > 3 ? middle : top, *result, result->BoundsRect());
  }
  return result;
}

}  // namespace kv
