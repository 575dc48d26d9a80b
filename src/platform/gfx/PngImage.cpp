/*
 * Implements TPngImage over DecodePng and EncodePng. Loading decodes a file to $AARRGGBB pixels,
 * and FromRaw turns them into 8-bit grey or B, G, R sample rows plus either an alpha row or one
 * key colour; saving encodes the result of ToRaw. Assign, CreateBlank and FromRaw each build a
 * complete local TPngImage and hand its fields over with MoveFrom only at the end, so a throw
 * partway leaves this image as it was. The sizes of FPixels and FAlpha follow FColorType through
 * RowBytes and HasAlphaChannel, so the type and the buffers are replaced together.
 */
#include "platform/gfx/PngImage.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TPngImage)

namespace {

// The bit depths the PNG format allows for each colour type; any other type value is rejected, as
// are pairs like (COLOR_RGB, 4).
bool ValidColorTypeAndDepth(int colorType, int bitDepth) {
  switch (colorType) {
    case COLOR_GRAYSCALE: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case COLOR_PALETTE: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case COLOR_RGB:
    case COLOR_GRAYSCALEALPHA:
    case COLOR_RGBALPHA: return bitDepth == 8 || bitDepth == 16;
    default: return false;
  }
}

constexpr uint32_t Rgb(uint32_t argb) { return argb & 0x00FFFFFF; }
// True when R and G both equal B; alpha is ignored, so $FF808080 is grey and $FF808081 is not.
constexpr bool IsGreyPixel(uint32_t p) {
  return ((p >> 16) & 0xFF) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF);
}

// The one colour whose pixels, and only they, are fully transparent, all others opaque.
std::optional<uint32_t> FindKeyColor(const std::vector<uint32_t>& pixels) {
  std::optional<uint32_t> key;
  // The first fully transparent pixel names the candidate; with no such pixel, or no pixels at
  // all, there is no key.
  for (const uint32_t p : pixels)
    if ((p >> 24) == 0) {
      key = Rgb(p);
      break;
    }
  if (!key) return std::nullopt;
  // Every pixel must have alpha 0 exactly when its RGB is the candidate, and 255 otherwise:
  // {$00FF0000, $FFFF0000} fails because the second red pixel is opaque, and a half-transparent
  // pixel fails too.
  for (const uint32_t p : pixels) {
    const uint32_t alpha = p >> 24;
    if (alpha != (Rgb(p) == *key ? 0u : 0xFFu)) return std::nullopt;
  }
  return key;
}

}  // namespace

void TPngImage::Assign(const TPersistent* source) {
  const auto* png = As<TPngImage>(source);
  // Any other kind of source goes to the inherited Assign.
  if (!png) return inherited::Assign(source);
  if (png == this) return;
  // Copying the vectors can throw; copying into a local first keeps this image unchanged on
  // failure.
  TPngImage copy;
  copy.FWidth = png->FWidth;
  copy.FHeight = png->FHeight;
  copy.FColorType = png->FColorType;
  copy.FBitDepth = png->FBitDepth;
  copy.FPixels = png->FPixels;
  copy.FAlpha = png->FAlpha;
  copy.FHasTransparentColor = png->FHasTransparentColor;
  copy.FTransparentColor = png->FTransparentColor;
  MoveFrom(copy);
}

// Scalars are copied and buffers moved, so other is left with moved-from vectors; each caller
// passes a local that is discarded afterwards.
void TPngImage::MoveFrom(TPngImage& other) {
  FWidth = other.FWidth;
  FHeight = other.FHeight;
  FColorType = other.FColorType;
  FBitDepth = other.FBitDepth;
  FPixels = std::move(other.FPixels);
  FAlpha = std::move(other.FAlpha);
  FHasTransparentColor = other.FHasTransparentColor;
  FTransparentColor = other.FTransparentColor;
}

void TPngImage::LoadFromFile(const String& fileName) {
  // Decoding finishes before FromRaw touches this object, so a read or decode error leaves the old
  // picture.
  const std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  FromRaw(DecodePng(bytes.data(), bytes.size()));
}

void TPngImage::LoadFromStream(TStream& stream) {
  const std::vector<uint8_t> bytes = stream.ReadBytes(stream.Remaining());
  FromRaw(DecodePng(bytes.data(), bytes.size()));
}

void TPngImage::SaveToFile(const String& fileName) const { WriteFileBytes(fileName, EncodePng(ToRaw())); }

void TPngImage::SaveToStream(TStream& stream) const { stream.WriteBytes(EncodePng(ToRaw())); }

void TPngImage::CreateBlank(int colorType, int bitDepth, int width, int height) {
  if (!ValidColorTypeAndDepth(colorType, bitDepth))
    throw EInvalidGraphic(Format(consts::SPngInvalidColorType, {colorType, bitDepth}));
  CheckImageSize(width, height);
  TPngImage blank;
  blank.FWidth = width;
  blank.FHeight = height;
  blank.FColorType = colorType;
  blank.FBitDepth = bitDepth;
  // FColorType is set before this line because RowBytes depends on it: COLOR_RGB at 10 x 2 gives
  // 30 bytes a row, 60 zero bytes in all.
  blank.FPixels.assign(static_cast<size_t>(blank.RowBytes()) * static_cast<size_t>(height), 0);
  if (blank.HasAlphaChannel()) blank.FAlpha.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  MoveFrom(blank);
}

void TPngImage::CheckRow(int y) const {
  if (y < 0 || y >= FHeight) throw EArgumentOutOfRangeException(Format(consts::SPngScanlineIndex, {y}));
}

uint8_t* TPngImage::Scanline(int y) {
  // Delegates to the const overload so the bounds check lives in one place.
  return const_cast<uint8_t*>(std::as_const(*this).Scanline(y));
}

const uint8_t* TPngImage::Scanline(int y) const {
  CheckRow(y);
  return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(RowBytes());
}

uint8_t* TPngImage::AlphaScanline(int y) {
  return const_cast<uint8_t*>(std::as_const(*this).AlphaScanline(y));
}

const uint8_t* TPngImage::AlphaScanline(int y) const {
  // The row is checked even without an alpha channel, so a bad y throws instead of returning
  // nullptr.
  CheckRow(y);
  if (!HasAlphaChannel()) return nullptr;
  return FAlpha.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
}

TPngTransparencyMode TPngImage::TransparencyMode() const {
  if (HasAlphaChannel()) return TPngTransparencyMode::ptmPartial;
  return FHasTransparentColor ? TPngTransparencyMode::ptmBit : TPngTransparencyMode::ptmNone;
}

void TPngImage::SetTransparentColor(uint32_t rgb) {
  if (HasAlphaChannel()) throw EInvalidGraphic(consts::SPngNoTransparentColor);
  FHasTransparentColor = true;
  // Only the low 24 bits are kept; an alpha byte in rgb is ignored.
  FTransparentColor = Rgb(rgb);
}

TRawImage TPngImage::ToRaw() const {
  TRawImage raw;
  raw.Width = FWidth;
  raw.Height = FHeight;
  raw.PngColorType = FColorType;
  raw.PngBitDepth = FBitDepth;
  raw.HasAlpha = HasAlphaChannel() || FHasTransparentColor;
  const size_t count = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
  raw.Pixels.resize(count);
  const bool grey = IsGrey();
  for (size_t i = 0; i < count; ++i) {
    uint32_t rgb;
    if (grey) {
      // One grey byte fills R, G and B: 0x80 * 0x010101 = $808080.
      rgb = FPixels[i] * 0x010101u;
    } else {
      const uint8_t* bgr = FPixels.data() + i * 3;
      rgb = uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
    }
    uint32_t alpha = HasAlphaChannel() ? FAlpha[i] : 0xFFu;
    // Pixels of the key colour come out fully transparent.
    if (FHasTransparentColor && rgb == FTransparentColor) alpha = 0;
    raw.Pixels[i] = alpha << 24 | rgb;
  }
  return raw;
}

void TPngImage::FromRaw(const TRawImage& raw) {
  CheckRawImage(raw);
  const std::vector<uint32_t>& pixels = raw.Pixels;
  const int fileType = raw.PngColorType;
  // An empty picture counts as opaque.
  const bool opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
  const bool keyType = fileType == COLOR_GRAYSCALE || fileType == COLOR_RGB || fileType == COLOR_PALETTE;
  const std::optional<uint32_t> key = keyType && !opaque ? FindKeyColor(pixels) : std::nullopt;
  // An alpha channel is needed when the file had one, when the transparency is not a single key
  // colour, or when the file type is negative and the raw image reports alpha.
  const bool alphaChannel = fileType == COLOR_GRAYSCALEALPHA || fileType == COLOR_RGBALPHA ||
                            (!opaque && !key) || (fileType < 0 && raw.HasAlpha);
  // A grey file with even one pixel whose R, G and B differ becomes a colour type.
  const bool grey = (fileType == COLOR_GRAYSCALE || fileType == COLOR_GRAYSCALEALPHA) &&
                    std::all_of(pixels.begin(), pixels.end(), IsGreyPixel);

  TPngImage image;
  image.FWidth = raw.Width;
  image.FHeight = raw.Height;
  if (grey) image.FColorType = alphaChannel ? COLOR_GRAYSCALEALPHA : COLOR_GRAYSCALE;
  else if (alphaChannel) image.FColorType = COLOR_RGBALPHA;
  else image.FColorType = fileType == COLOR_PALETTE ? COLOR_PALETTE : COLOR_RGB;
  // The file's depth survives only with its colour type: a 16-bit grey file stays 16, but one that
  // became RGB is recorded as 8.
  image.FBitDepth = image.FColorType == fileType && raw.PngBitDepth > 0 ? raw.PngBitDepth : 8;
  image.FHasTransparentColor = key.has_value();
  image.FTransparentColor = key.value_or(0);
  image.FPixels.reserve(pixels.size() * (grey ? 1 : 3));
  if (alphaChannel) image.FAlpha.reserve(pixels.size());
  for (const uint32_t p : pixels) {
    // Blue, the low byte, goes first for the B, G, R order; for grey pixels it equals the grey
    // value.
    image.FPixels.push_back(static_cast<uint8_t>(p));
    if (!grey) {
      image.FPixels.push_back(static_cast<uint8_t>(p >> 8));
      image.FPixels.push_back(static_cast<uint8_t>(p >> 16));
    }
    if (alphaChannel) image.FAlpha.push_back(static_cast<uint8_t>(p >> 24));
  }
  MoveFrom(image);
}

}  // namespace kv
