// PNG files and streams into 32-bit bitmaps with their transparency, and back.
//
// Decoding goes through TPngImage, so there is one PNG decoder. A picture that cannot be read
// raises the decoder's exception (EInvalidGraphic, or the stream's error) and leaves the
// destination as it was.
#pragma once

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/String.h"

namespace kv {

// Sizes dest to the picture and fills it from the stream's position to its end (or from the
// file). Pixels without transparency are opaque; a transparent key colour (grey, RGB or
// palette) gives alpha 0 exactly on its pixels; an alpha channel is taken as it is.
// alphaChannelUsed tells whether the picture had any transparency. Dest's draw mode and other
// properties are left to the caller, which knows how the picture will be drawn.
// Copies a decoded PNG's pixels into dest (draw mode untouched); returns whether the PNG
// carries transparency (an alpha channel or a transparent colour).
bool CopyPngToBitmap32(const TPngImage& png, TBitmap32& dest);
void LoadPNGintoBitmap32(TBitmap32& dest, TStream& stream, bool& alphaChannelUsed);
void LoadPNGintoBitmap32(TBitmap32& dest, const String& fileName, bool& alphaChannelUsed);
void LoadPNGintoBitmap32(TBitmap32& dest, TStream& stream);
void LoadPNGintoBitmap32(TBitmap32& dest, const String& fileName);

// The bitmap's pixels as a PNG: 8-bit RGB when every pixel is opaque, else RGB + alpha, so
// the transparency of a skin picture survives whatever its draw mode.
// An empty bitmap raises EInvalidGraphic (a PNG has at least one pixel).
TOwned<TPngImage> Bitmap32ToPNG(const TBitmap32& bitmap);
void SaveBitmap32ToPNG(const TBitmap32& bitmap, const String& fileName);

}  // namespace kv
