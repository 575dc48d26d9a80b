// Stretching, tiling and fill helpers on TBitmap32: the way skin frames reach control size.
#pragma once

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Geometry.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

// The standard way to draw a frame at control size: DrawBitmapCapInsets with cap insets at
// thirds of src. A side that already has the destination's size is not sliced, so a frame
// only as wide as dst becomes a vertical three-slice and one only as high a horizontal one.
void StretchBitmap(TBitmap32* src, TBitmap32* dst, bool blend);

// Repeats src over dst in rows and columns from (0, 0), each copy in src's draw mode.
void TileBitmap(const TBitmap32* src, TBitmap32* dst);
// The same with the grid shifted by the offsets.
void TileBitmap(const TBitmap32* src, TBitmap32* dst, int offsetX, int offsetY);
// Draws src once, stretched into dstRect.
void TileBitmap(const TBitmap32* src, TBitmap32* dst, const TRect& dstRect);
// Repeats the srcRect part of src along the one axis on which srcRect and dstRect differ;
// the last copy is cut at dstRect's end. Nothing when both sides differ.
void TileBitmap(const TBitmap32* src, TBitmap32* dst, const TRect& srcRect, const TRect& dstRect);
// Tiles a PNG, blending when it has transparency.
void TileBitmap(const TPngImage* png, TBitmap32* dst);

// Fills dst with src by fillType: ftNormal at (0, 0), ftCenter centred, ftTile tiled,
// ftAutoStretch StretchBitmap without blend, ftStretch over the whole of dst; ftGradient draws
// nothing (gradients are painted elsewhere).
void DrawImage(TBitmap32* src, TBitmap32* dst, TKvPngFillType fillType);
// The same for a PNG, whose transparency blends; ftAutoStretch is Png2Bitmap with blend and
// ftStretch scales the PNG by dst's width over its own (ResizeBitmap32) and draws it at
// (0, 0), leaving dst its size.
void DrawPng(const TPngImage* png, TBitmap32* dst, TKvPngFillType fillType);
// Draws png over the whole of dst: once when the sizes agree, else nine-sliced at thirds
// (blending the PNG's transparency when blend is set).
void Png2Bitmap(const TPngImage* png, TBitmap32* dst, bool blend);

// The PNG's pixels in a bitmap of its size; dmBlend when it has transparency, else dmOpaque.
void PngToBitmap32(const TPngImage& png, TBitmap32& bitmap);

// Resamples source by factor into dest (sized to fit). Gives source a linear resampler with
// transparent edges, which it keeps.
void ResizeBitmap32(TBitmap32* source, TBitmap32* dest, double factor);
// Scales source to cover dest (plus factor), centred, cutting what overflows. Gives source a
// nearest (draft) or linear resampler with transparent edges, which it keeps. zoom is unused.
void AutoStretchBitmap(TBitmap32* source, TBitmap32* dest, bool zoom, bool draft, double factor);

// For alpha 0 .. 255: blend mode with that master alpha; any other value does nothing.
void ApplyAlpha(TBitmap32* bitmap, int alpha);
// Tints every visible pixel that is not near white (R, G and B all above 240) with color,
// through its grey level; alpha is kept.
void ApplyColorMask32(TBitmap32* bitmap, TColor32 color);
// Multiplies each colour channel by its pixel's alpha.
void PremultiplyBitmap(TBitmap32* bitmap);

// Recolours a background picture in byte HSL (Filters.h): hue turned by dH 256ths of a turn
// (wrapping), saturation lowered by dS percent of itself when dS <= 0 and raised by dS steps
// otherwise, lightness moved by dL steps, each clamped to 0 .. 255. Pixels with alpha 0 and
// every alpha are kept. Adjustments that change nothing (dH a whole number of turns, dS and dL
// 0) leave the pixels exactly as they are.
void ApplyHSL(TBitmap32* bmp, int dH, int dS, int dL);

}  // namespace kv
