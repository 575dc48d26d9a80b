// TPngImage: the PNG object skin helpers load pictures into, with the colour type and bit
// depth of its file, raw scanlines and its transparency. It decodes through DecodePng and
// saves through EncodePng, so there is one PNG decoder in the library.
//
// Samples are held at 8 bits whatever BitDepth says: Scanline(y) gives B, G, R bytes a pixel
// for the colour types (RGB, palette, RGB + alpha) and one grey byte a pixel for the grey ones;
// AlphaScanline(y) gives the alpha row of the types with an alpha channel. A palette file is
// held expanded to B, G, R. Transparency is either an alpha channel (ptmPartial) or one
// transparent colour (ptmBit): every pixel of that colour is transparent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Persistent.h"

namespace kv {

class TStream;

enum : int {
  COLOR_GRAYSCALE = 0,
  COLOR_RGB = 2,
  COLOR_PALETTE = 3,
  COLOR_GRAYSCALEALPHA = 4,
  COLOR_RGBALPHA = 6,
};

enum class TPngTransparencyMode { ptmNone, ptmBit, ptmPartial };

class TPngImage : public TPersistent {
  KV_CLASS(TPngImage, TPersistent)
 public:
  TPngImage() = default;

  void Assign(const TPersistent* source) override;

  // Loading replaces the picture only when the whole file decoded; on EInvalidGraphic (or a
  // stream or file error) the image is left as it was.
  void LoadFromFile(const String& fileName);
  void LoadFromStream(TStream& stream);  // from the stream's position to its end
  void SaveToFile(const String& fileName) const;
  void SaveToStream(TStream& stream) const;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0; }
  int ColorType() const { return FColorType; }
  int BitDepth() const { return FBitDepth; }

  // A black picture (alpha 0 for the alpha types) of a valid PNG colour type / bit depth pair.
  void CreateBlank(int colorType, int bitDepth, int width, int height);

  int RowBytes() const { return FWidth * (IsGrey() ? 1 : 3); }
  uint8_t* Scanline(int y);
  const uint8_t* Scanline(int y) const;
  uint8_t* AlphaScanline(int y);  // nullptr unless the colour type has an alpha channel
  const uint8_t* AlphaScanline(int y) const;

  TPngTransparencyMode TransparencyMode() const;
  // $00RRGGBB; meaningful when TransparencyMode() is ptmBit.
  uint32_t TransparentColor() const { return FTransparentColor; }
  // For the colour types without an alpha channel; makes the mode ptmBit.
  void SetTransparentColor(uint32_t rgb);
  // Drops a transparent colour; the alpha channel of types 4 and 6 stays.
  void RemoveTransparentColor() { FHasTransparentColor = false; }

  // Pixels $AARRGGBB with PngColorType / PngBitDepth of this image; HasAlpha when it has any
  // transparency.
  TRawImage ToRaw() const;
  // Takes the raw picture: a PNG's colour type and depth are kept when the pixels fit them
  // (grey types need R = G = B; a key colour needs alpha 0 on exactly the pixels of one colour
  // and 255 elsewhere), else the picture becomes 8-bit RGB or RGB + alpha. ToRaw gives the
  // same pixels back.
  void FromRaw(const TRawImage& raw);

 private:
  bool IsGrey() const { return FColorType == COLOR_GRAYSCALE || FColorType == COLOR_GRAYSCALEALPHA; }
  bool HasAlphaChannel() const {
    return FColorType == COLOR_GRAYSCALEALPHA || FColorType == COLOR_RGBALPHA;
  }
  void CheckRow(int y) const;
  void MoveFrom(TPngImage& other);

  int FWidth = 0;
  int FHeight = 0;
  int FColorType = COLOR_RGB;
  int FBitDepth = 8;
  std::vector<uint8_t> FPixels;  // RowBytes() a row
  std::vector<uint8_t> FAlpha;   // FWidth a row, for the alpha types
  bool FHasTransparentColor = false;
  uint32_t FTransparentColor = 0;
};

namespace consts {
inline constexpr const char* SPngInvalidColorType = "Invalid PNG colour type %d with bit depth %d";
inline constexpr const char* SPngScanlineIndex = "Scanline index out of range (%d)";
inline constexpr const char* SPngNoTransparentColor =
    "A PNG with an alpha channel cannot have a transparent colour";
}  // namespace consts

}  // namespace kv
