// Stretching and fill helpers (uKvGR32Lib.h); the tiling routines are in uKvGR32LibTile.cpp.
#include "skin/uKvGR32Lib.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Resamplers.h"
#include "platform/gfx/Transform.h"
#include "platform/rtl/Numeric.h"
#include "skin/uGR32_PNG.h"
#include "skin/uKvComm.h"

namespace kv {

namespace {

// Cap insets at thirds of src. A side on which src already has dst's size is not sliced:
// its caps become 0 and the whole extent goes into one band, drawn 1:1.
TRect ThirdsCapInsets(const TBitmap32& src, const TBitmap32& dst) {
  const int w3 = std::max(src.Width() / 3, 1), h3 = std::max(src.Height() / 3, 1);
  if (src.Height() == dst.Height()) return Rect(w3, 0, 2 * w3, 0);
  if (src.Width() == dst.Width()) return Rect(0, h3, 0, 2 * h3);
  return Rect(w3, h3, 2 * w3, 2 * h3);
}

// Gives bitmap a new resampler of type R with transparent edges.
template <class R>
void UseResampler(TBitmap32& bitmap) {
  auto* resampler = new R;
  resampler->SetEdgeMode(emTransparent);
  bitmap.SetResampler(resampler);
}

// Transforms source, scaled by `scale`, into `into` sized to the result.
void ScaleInto(TBitmap32& source, TBitmap32& into, double scale) {
  TAffineTransformation t;
  t.Scale(scale);
  const TRect bounds = t.GetTransformedBounds(source.BoundsRect());
  // A negative scale mirrors the picture to the left of or above the origin: shift it back.
  t.Translate(-bounds.Left, -bounds.Top);
  into.SetSize(bounds.Width(), bounds.Height());
  // SetSize keeps the pixels when the size does not change; pixels the source does not
  // reach must not keep what was there.
  into.Clear(clTransparent32);
  TransformImage(&into, &source, t);
}

}  // namespace

void StretchBitmap(TBitmap32* src, TBitmap32* dst, bool blend) {
  if (!src || !dst || src->Empty() || dst->Empty()) return;
  DrawBitmapCapInsets(src, dst, ThirdsCapInsets(*src, *dst), blend);
}

void PngToBitmap32(const TPngImage& png, TBitmap32& bitmap) {
  bitmap.SetDrawMode(CopyPngToBitmap32(png, bitmap) ? dmBlend : dmOpaque);
}

void DrawImage(TBitmap32* src, TBitmap32* dst, TKvPngFillType fillType) {
  if (!src || !dst || src->Empty() || dst->Empty()) return;
  switch (fillType) {
    case ftNormal: dst->Draw(0, 0, *src); break;
    case ftTile: TileBitmap(src, dst); break;
    case ftAutoStretch: StretchBitmap(src, dst, false); break;
    case ftCenter: dst->Draw((dst->Width() - src->Width()) / 2, (dst->Height() - src->Height()) / 2, *src); break;
    case ftStretch: dst->Draw(dst->BoundsRect(), src->BoundsRect(), *src); break;
    case ftGradient: break;
  }
}

void DrawPng(const TPngImage* png, TBitmap32* dst, TKvPngFillType fillType) {
  if (!png || !dst || png->Empty() || dst->Empty()) return;
  TBitmap32 picture;
  switch (fillType) {
    case ftNormal:
    case ftCenter:
      // Drawn the way a canvas draws a PNG: its transparency blends over what is there.
      PngToBitmap32(*png, picture);
      DrawImage(&picture, dst, fillType);
      break;
    case ftTile: TileBitmap(png, dst); break;
    case ftAutoStretch: Png2Bitmap(png, dst, true); break;
    case ftStretch: {
      // Scaled in a bitmap of its own: dst keeps its size and what lies under the picture.
      PngToBitmap32(*png, picture);
      TBitmap32 scaled;
      ResizeBitmap32(&picture, &scaled, static_cast<double>(dst->Width()) / png->Width());
      picture.CopyPropertiesTo(scaled);
      dst->Draw(0, 0, scaled);
      break;
    }
    case ftGradient: break;
  }
}

void Png2Bitmap(const TPngImage* png, TBitmap32* dst, bool blend) {
  if (!png || !dst || png->Empty() || dst->Empty()) return;
  TBitmap32 picture;
  PngToBitmap32(*png, picture);
  if (png->Width() == dst->Width() && png->Height() == dst->Height()) {
    dst->Draw(0, 0, picture);
    return;
  }
  picture.SetDrawMode(blend ? dmBlend : dmOpaque);
  DrawBitmapCapInsets(&picture, dst, ThirdsCapInsets(picture, *dst), false);
}

void ResizeBitmap32(TBitmap32* source, TBitmap32* dest, double factor) {
  if (!source || !dest) return;
  UseResampler<TLinearResampler>(*source);
  ScaleInto(*source, *dest, factor);
}

void AutoStretchBitmap(TBitmap32* source, TBitmap32* dest, bool /*zoom*/, bool draft, double factor) {
  if (!source || !dest || source->Empty() || dest->Empty()) return;
  if (draft) UseResampler<TNearestResampler>(*source);
  else UseResampler<TLinearResampler>(*source);
  const double cover = std::max(static_cast<double>(dest->Width()) / source->Width(),
                                static_cast<double>(dest->Height()) / source->Height());
  TBitmap32 scaled;
  ScaleInto(*source, scaled, cover + factor);
  source->CopyPropertiesTo(scaled);
  dest->Draw((dest->Width() - scaled.Width()) / 2, (dest->Height() - scaled.Height()) / 2, scaled);
}

void ApplyAlpha(TBitmap32* bitmap, int alpha) {
  if (!bitmap || alpha < 0 || alpha > 255) return;
  bitmap->SetDrawMode(dmBlend);
  bitmap->SetMasterAlpha(static_cast<uint8_t>(alpha));
}

void ApplyColorMask32(TBitmap32* bitmap, TColor32 color) {
  if (!bitmap) return;
  const uint32_t cr = RedComponent(color), cg = GreenComponent(color), cb = BlueComponent(color);
  TColor32* p = bitmap->Bits();
  for (size_t i = 0, n = static_cast<size_t>(bitmap->Width()) * bitmap->Height(); i < n; ++i) {
    const TColor32 c = p[i];
    const uint32_t r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
    // Highlights stay white so that tinted pictures keep their shine.
    if (AlphaComponent(c) == 0 || (r > 240 && g > 240 && b > 240)) continue;
    const uint32_t grey = (77 * r + 150 * g + 29 * b) >> 8;
    p[i] = Color32(static_cast<uint8_t>(grey * cr >> 8), static_cast<uint8_t>(grey * cg >> 8),
                   static_cast<uint8_t>(grey * cb >> 8), AlphaComponent(c));
  }
  bitmap->Changed();
}

void PremultiplyBitmap(TBitmap32* bitmap) {
  if (!bitmap) return;
  TColor32* p = bitmap->Bits();
  for (size_t i = 0, n = static_cast<size_t>(bitmap->Width()) * bitmap->Height(); i < n; ++i) {
    const uint32_t a = AlphaComponent(p[i]);
    // channel * a / 255, rounded. Truncating channel * (a * 257) shr 16 instead would take 1
    // off every channel of an opaque pixel, which premultiplying must leave as it is.
    const auto mul = [a](uint32_t channel) {
      const uint32_t t = channel * a + 128;
      return static_cast<uint8_t>((t + (t >> 8)) >> 8);
    };
    p[i] = Color32(mul(RedComponent(p[i])), mul(GreenComponent(p[i])), mul(BlueComponent(p[i])), static_cast<uint8_t>(a));
  }
  bitmap->Changed();
}

}  // namespace kv
