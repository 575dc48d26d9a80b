/*
 * Reads PNG files and streams into 32-bit bitmaps and writes bitmaps back out as PNG, with
 * TPngImage doing all the encoding and decoding. Each loader decodes into a local TPngImage and
 * passes it to CopyPngToBitmap32, which resizes dest and copies the raw pixels in one update. The
 * overloads without alphaChannelUsed call the others and drop the flag.
 */
#include "skin/uGR32_PNG.h"

#include <algorithm>

namespace kv {

// The PNG is decoded completely before dest is touched, so a failed load changes nothing.
bool CopyPngToBitmap32(const TPngImage& png, TBitmap32& dest) {
  const TRawImage raw = png.ToRaw();
  dest.BeginUpdate();
  dest.SetSize(raw.Width, raw.Height);
  std::copy(raw.Pixels.begin(), raw.Pixels.end(), dest.Bits());
  dest.Changed();
  dest.EndUpdate();
  // Any mode other than ptmNone counts as transparency, so a key colour and an alpha channel both
  // give true.
  return png.TransparencyMode() != TPngTransparencyMode::ptmNone;
}

void LoadPNGintoBitmap32(TBitmap32& dest, TStream& stream, bool& alphaChannelUsed) {
  TPngImage png;
  png.LoadFromStream(stream);
  alphaChannelUsed = CopyPngToBitmap32(png, dest);
}

void LoadPNGintoBitmap32(TBitmap32& dest, const String& fileName, bool& alphaChannelUsed) {
  TPngImage png;
  png.LoadFromFile(fileName);
  alphaChannelUsed = CopyPngToBitmap32(png, dest);
}

void LoadPNGintoBitmap32(TBitmap32& dest, TStream& stream) {
  bool alphaChannelUsed = false;
  LoadPNGintoBitmap32(dest, stream, alphaChannelUsed);
}

void LoadPNGintoBitmap32(TBitmap32& dest, const String& fileName) {
  bool alphaChannelUsed = false;
  LoadPNGintoBitmap32(dest, fileName, alphaChannelUsed);
}

TOwned<TPngImage> Bitmap32ToPNG(const TBitmap32& bitmap) {
  TRawImage raw;
  raw.Width = bitmap.Width();
  raw.Height = bitmap.Height();
  raw.Pixels.assign(bitmap.Bits(), bitmap.Bits() + static_cast<size_t>(raw.Width) * static_cast<size_t>(raw.Height));
  // Alpha is the top byte of each pixel, so a single pixel whose alpha is not 0xFF is enough to
  // make the PNG carry an alpha channel.
  raw.HasAlpha = std::any_of(raw.Pixels.begin(), raw.Pixels.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
  TOwned<TPngImage> png(new TPngImage);
  png->FromRaw(raw);
  return png;
}

void SaveBitmap32ToPNG(const TBitmap32& bitmap, const String& fileName) {
  Bitmap32ToPNG(bitmap)->SaveToFile(fileName);
}

}  // namespace kv
