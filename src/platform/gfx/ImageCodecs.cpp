// Format detection and dispatch for the image codecs.
#include "platform/gfx/ImageCodecs.h"

#include <cstring>

#include "platform/rtl/Format.h"

namespace kv {

void CheckImageSize(int64_t width, int64_t height, int64_t maxPixels) {
  if (width < 1 || height < 1) throw EInvalidGraphic(Format(consts::SPictureEmpty, {width, height}));
  // The product is evaluated only when both sides are at most kMaxImageDimension, so it is at most
  // 2^28 and cannot overflow.
  if (width > kMaxImageDimension || height > kMaxImageDimension || width * height > maxPixels)
    throw EInvalidGraphic(Format(consts::SPictureTooLarge, {width, height}));
}

void CheckRawImage(const TRawImage& image) {
  CheckImageSize(image.Width, image.Height);
  // Both sides are positive after CheckImageSize, so the size_t product is exact.
  if (image.Pixels.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height))
    throw EInvalidGraphic(
        Format(consts::SPictureSizeMismatch, {image.Width, image.Height, image.Pixels.size()}));
}

TImageFormat DetectImageFormat(const uint8_t* data, size_t size) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  static const uint8_t kBmp[] = {'B', 'M'};
  // The size test comes first, so data shorter than a signature, or null with size 0, never
  // reaches memcmp.
  const auto startsWith = [&](const uint8_t* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
  };
  if (startsWith(kPng, sizeof kPng)) return TImageFormat::Png;
  if (startsWith(kJpeg, sizeof kJpeg)) return TImageFormat::Jpeg;
  if (startsWith(kBmp, sizeof kBmp)) return TImageFormat::Bmp;
  return TImageFormat::Unknown;
}

TImageFormat ImageFormatFromExtension(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  // A '/' after the last dot means the dot belongs to a directory name, as in "dir.v2/file", so
  // there is no extension.
  if (dot == std::string::npos || fileName.find('/', dot) != std::string::npos)
    return TImageFormat::Unknown;
  const std::string_view ext = std::string_view(fileName).substr(dot + 1);
  if (SameTextA(ext, "png")) return TImageFormat::Png;
  if (SameTextA(ext, "bmp")) return TImageFormat::Bmp;
  if (SameTextA(ext, "jpg") || SameTextA(ext, "jpeg")) return TImageFormat::Jpeg;
  return TImageFormat::Unknown;
}

TRawImage DecodeImage(const uint8_t* data, size_t size, int64_t maxPixels) {
  // The format comes from the leading bytes alone; the file name plays no part here.
  switch (DetectImageFormat(data, size)) {
    case TImageFormat::Png: return DecodePng(data, size, maxPixels);
    case TImageFormat::Jpeg: return DecodeJpeg(data, size, maxPixels);
    case TImageFormat::Bmp: return DecodeBmp(data, size, maxPixels);
    case TImageFormat::Unknown: break;
  }
  // Reached only when no signature matched.
  throw EInvalidGraphic(consts::SUnknownPictureFormat);
}

}  // namespace kv
