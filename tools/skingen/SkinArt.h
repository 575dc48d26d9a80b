// The built-in skin's drawing kit: the palette every picture takes its colours from, the
// shapes they are made of, and the list the families of pictures add themselves to.
//
// Pictures are drawn on transparent canvases with cmMerge, so anti-aliased edges keep their
// own colour instead of darkening towards the transparent black underneath.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Geometry2D.h"

namespace kv::skingen {

// --- palette: a light, neutral surface with one blue accent

namespace pal {
inline constexpr TColor32 Surface = Color32(0xFF, 0xFF, 0xFF);
inline constexpr TColor32 SurfaceLow = Color32(0xF1, 0xF3, 0xF6);
inline constexpr TColor32 HotTop = Color32(0xF5, 0xF9, 0xFF);
inline constexpr TColor32 HotBottom = Color32(0xE3, 0xEE, 0xFD);
inline constexpr TColor32 PressedTop = Color32(0xD5, 0xE3, 0xF8);
inline constexpr TColor32 PressedBottom = Color32(0xE1, 0xEA, 0xF7);
inline constexpr TColor32 DisabledFill = Color32(0xF3, 0xF4, 0xF6);
inline constexpr TColor32 Border = Color32(0xC3, 0xC9, 0xD2);
inline constexpr TColor32 BorderHot = Color32(0x5B, 0x9B, 0xF8);
inline constexpr TColor32 BorderPressed = Color32(0x2F, 0x74, 0xE0);
inline constexpr TColor32 BorderDisabled = Color32(0xDD, 0xE0, 0xE5);
inline constexpr TColor32 Accent = Color32(0x2F, 0x7C, 0xF6);
inline constexpr TColor32 AccentHot = Color32(0x4A, 0x90, 0xFA);
inline constexpr TColor32 AccentDark = Color32(0x1F, 0x62, 0xD0);
inline constexpr TColor32 AccentSoft = Color32(0xDC, 0xE9, 0xFD);
inline constexpr TColor32 Glyph = Color32(0x3C, 0x44, 0x52);
inline constexpr TColor32 GlyphHot = Color32(0x1F, 0x62, 0xD0);
inline constexpr TColor32 GlyphDisabled = Color32(0xB4, 0xBA, 0xC4);
inline constexpr TColor32 White = Color32(0xFF, 0xFF, 0xFF);
inline constexpr TColor32 Track = Color32(0xE6, 0xE9, 0xEE);
inline constexpr TColor32 Thumb = Color32(0xBF, 0xC5, 0xCE);
inline constexpr TColor32 ThumbHot = Color32(0x9A, 0xA3, 0xB0);
inline constexpr TColor32 ThumbDown = Color32(0x7B, 0x85, 0x94);
inline constexpr TColor32 CloseRed = Color32(0xE5, 0x3E, 0x3E);
inline constexpr TColor32 CloseRedDown = Color32(0xC0, 0x2B, 0x2B);
inline constexpr TColor32 CaptionHot = Color32(0x00, 0x00, 0x00, 0x1A);
inline constexpr TColor32 CaptionDown = Color32(0x00, 0x00, 0x00, 0x30);
inline constexpr TColor32 Error = Color32(0xE5, 0x48, 0x4D);
inline constexpr TColor32 Warning = Color32(0xF5, 0xA5, 0x24);
inline constexpr TColor32 Info = Color32(0x2F, 0x7C, 0xF6);
inline constexpr TColor32 Ok = Color32(0x22, 0xA0, 0x6B);
inline constexpr TColor32 Question = Color32(0x7C, 0x5C, 0xDB);
}  // namespace pal

// The look of a box: a vertical gradient inside a one-pixel border.
struct TBoxStyle {
  TColor32 Top, Bottom, Border;
};
inline constexpr TBoxStyle kNormalBox{pal::Surface, pal::SurfaceLow, pal::Border};
inline constexpr TBoxStyle kHotBox{pal::HotTop, pal::HotBottom, pal::BorderHot};
inline constexpr TBoxStyle kPressedBox{pal::PressedTop, pal::PressedBottom, pal::BorderPressed};
inline constexpr TBoxStyle kDisabledBox{pal::DisabledFill, pal::DisabledFill, pal::BorderDisabled};

enum TDirection { dirLeft, dirUp, dirRight, dirDown };

// --- canvases

TOwned<TBitmap32> NewCanvas(int width, int height);
// Frames side by side (or stacked), in order.
TOwned<TBitmap32> Strip(const std::vector<TOwned<TBitmap32>>& frames, bool vertical = false);
TColor32 Mix(TColor32 a, TColor32 b, double t);
TColor32 WithAlpha(TColor32 c, uint8_t alpha);

// --- shapes (coordinates in pixels; a pixel's centre is at +0.5)

void FillRound(TBitmap32& b, const TFloatRect& r, double radius, TColor32 top, TColor32 bottom);
void FillRound(TBitmap32& b, const TFloatRect& r, double radius, TColor32 color);
// A border of `width` pixels lying inside r.
void StrokeRound(TBitmap32& b, const TFloatRect& r, double radius, TColor32 color, double width = 1);
// Border and gradient fill together.
void Box(TBitmap32& b, const TFloatRect& r, double radius, const TBoxStyle& style);
void Disc(TBitmap32& b, double cx, double cy, double radius, TColor32 color);
void Ring(TBitmap32& b, double cx, double cy, double radius, TColor32 color, double width = 1);
void Lines(TBitmap32& b, const TArrayOfFloatPoint& points, TColor32 color, double width, bool closed = false);
void Shape(TBitmap32& b, const TArrayOfFloatPoint& points, TColor32 color);
// An open arrow head (a chevron) pointing in `dir`, centred on (cx, cy).
void Chevron(TBitmap32& b, double cx, double cy, double size, TDirection dir, TColor32 color, double width = 1.5);
// A filled triangle pointing in `dir`.
void Triangle(TBitmap32& b, double cx, double cy, double size, TDirection dir, TColor32 color);
// A check mark fitted into the square of side `size` centred on (cx, cy).
void CheckMark(TBitmap32& b, double cx, double cy, double size, TColor32 color, double width);
// Two crossing strokes: the close glyph.
void Cross(TBitmap32& b, double cx, double cy, double size, TColor32 color, double width);

// --- the skin

struct TSkinPicture {
  std::string ResID;
  TOwned<TBitmap32> Bitmap;  // its DrawMode is the one streamed
  std::string Description;
};
using TSkinPictures = std::vector<TSkinPicture>;

void Add(TSkinPictures& out, const std::string& resID, TOwned<TBitmap32> bitmap, TDrawMode mode,
         const std::string& description);

// The families, each in its own file.
void AddButtons(TSkinPictures& out);
void AddMarks(TSkinPictures& out);
void AddCaptionButtons(TSkinPictures& out);
void AddIcons(TSkinPictures& out);
void AddScrollBars(TSkinPictures& out);
void AddPanels(TSkinPictures& out);

// The whole skin in the order of the built-in list.
TSkinPictures DrawSkin();

}  // namespace kv::skingen
