// The check the image fuzz targets share: a decoder may fail only with EInvalidGraphic, and a
// picture it decodes must come back pixel for pixel from the PNG encoder and decoder, and
// from the BMP ones (save that BMP reads all-zero alpha as opaque).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gfx/ImageCodecs.h"

namespace kv::fuzz {

// Bigger pictures only cost time; the size checks are the same at any cap.
inline constexpr int64_t kFuzzMaxPixels = int64_t{1} << 20;

inline void Check(bool ok) {
  if (!ok) std::abort();
}

inline bool SamePicture(const TRawImage& a, const TRawImage& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Pixels == b.Pixels;
}

using TDecoder = TRawImage (*)(const uint8_t* data, size_t size, int64_t maxPixels);

inline int DecodeAndRoundTrip(TDecoder decode, const uint8_t* data, size_t size) {
  TRawImage image;
  try {
    image = decode(data, size, kFuzzMaxPixels);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  Check(image.Width >= 1 && image.Height >= 1 &&
        image.Pixels.size() == static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height));
  const bool opaque = std::all_of(image.Pixels.begin(), image.Pixels.end(),
                                  [](uint32_t p) { return (p >> 24) == 0xFF; });
  Check(image.HasAlpha || opaque);

  const std::vector<uint8_t> png = EncodePng(image);
  const TRawImage fromPng = DecodePng(png.data(), png.size());
  Check(SamePicture(image, fromPng) && fromPng.HasAlpha == (image.HasAlpha || !opaque));

  const bool alphaAllZero = std::all_of(image.Pixels.begin(), image.Pixels.end(),
                                        [](uint32_t p) { return (p >> 24) == 0; });
  if (!(image.HasAlpha && alphaAllZero)) {
    const std::vector<uint8_t> bmp = EncodeBmp(image);
    Check(SamePicture(image, DecodeBmp(bmp.data(), bmp.size())));
  }
  return 0;
}

}  // namespace kv::fuzz
