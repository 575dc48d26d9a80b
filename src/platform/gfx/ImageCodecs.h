// Image file codecs: PNG (libpng), JPEG (libjpeg-turbo) and BMP (our own code). They decode
// into and encode from a plain 32-bit ARGB raster, so bitmaps and PNG objects share one
// decoder. Files are outside input: sizes are checked against kMaxImageDimension before any
// allocation, and truncated or corrupt data raises EInvalidGraphic with a clear message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace kv {

// A decoded or to-be-encoded picture: rows top to bottom, pixels $AARRGGBB, straight alpha.
struct TRawImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  bool HasAlpha = false;        // the file carried transparency (alpha channel or key colour)
  // What the file said about itself (PNG: colour type 0, 2, 3, 4, 6 and bit depth).
  int PngColorType = -1;
  int PngBitDepth = 0;
};

enum class TImageFormat { Unknown, Png, Jpeg, Bmp };

// Width and height above this (each) are refused before anything is allocated.
inline constexpr int kMaxImageDimension = 16384;
// The decoders also take a cap on width x height; callers that decode many untrusted files
// in a row (the fuzz targets) pass a smaller one.
inline constexpr int64_t kMaxImagePixels = int64_t{kMaxImageDimension} * kMaxImageDimension;

class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// Raises EInvalidGraphic unless both sides are 1 to kMaxImageDimension and width x height is
// at most maxPixels. Decoders call it on the header's numbers, before allocating pixels.
void CheckImageSize(int64_t width, int64_t height, int64_t maxPixels = kMaxImagePixels);
// CheckImageSize, and Pixels must hold exactly Width x Height values. The encoders call it.
void CheckRawImage(const TRawImage& image);

TImageFormat DetectImageFormat(const uint8_t* data, size_t size);
TImageFormat ImageFormatFromExtension(const std::string& fileName);  // ".png", ".bmp", ".jpg"/".jpeg"

// Any supported format, chosen by the magic bytes.
TRawImage DecodeImage(const uint8_t* data, size_t size, int64_t maxPixels = kMaxImagePixels);
// Every colour type and bit depth, interlaced or not. Samples come out as stored (gamma and
// other colour chunks are ignored); 16-bit samples are scaled to 8 bits with rounding. A tRNS
// chunk gives alpha 0 exactly on the pixels of the key colour (grey, RGB) or the palette
// entries' alpha (palette), and HasAlpha.
TRawImage DecodePng(const uint8_t* data, size_t size, int64_t maxPixels = kMaxImagePixels);
// Opaque; grey, YCbCr, RGB, CMYK and YCCK files. A file that ends early or whose entropy
// data is cut short is an error, not a grey tail.
TRawImage DecodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels = kMaxImagePixels);
// 1, 4, 8 (palette), 16, 24 and 32 bits, uncompressed or with bit-field masks, bottom-up or
// top-down. 32-bit pixels whose alpha bytes are all 0 are opaque.
TRawImage DecodeBmp(const uint8_t* data, size_t size, int64_t maxPixels = kMaxImagePixels);

// PNG: 8-bit RGBA (colour type 6) when any pixel is not opaque or `image.HasAlpha`, else RGB.
std::vector<uint8_t> EncodePng(const TRawImage& image);
// BMP: 32 bits with alpha (BI_BITFIELDS, top-down) when `image.HasAlpha`, else 24 bits
// bottom-up.
std::vector<uint8_t> EncodeBmp(const TRawImage& image);

namespace consts {
inline constexpr const char* SUnknownPictureFormat = "Unknown picture file format";
inline constexpr const char* SPictureTooLarge = "Picture of %d x %d pixels is too large";
inline constexpr const char* SPictureEmpty = "Picture of %d x %d pixels has no pixels";
inline constexpr const char* SPictureSizeMismatch = "Picture of %d x %d pixels holds %d pixels";
inline constexpr const char* SPngTruncated = "PNG file is truncated";
inline constexpr const char* SPngInvalid = "Invalid PNG file: %s";
inline constexpr const char* SPngWriteFailed = "Cannot write PNG: %s";
inline constexpr const char* SJpegTruncated = "JPEG file is truncated";
inline constexpr const char* SJpegInvalid = "Invalid JPEG file: %s";
inline constexpr const char* SBmpTruncated = "BMP file is truncated";
inline constexpr const char* SBmpInvalid = "Invalid BMP file: %s";
}  // namespace consts

}  // namespace kv
