// The two colour types of the graphics layer.
//
// TColor32 is a bitmap pixel: $AARRGGBB with straight (not premultiplied) alpha.
// TColor is the control-level colour: $00BBGGRR without alpha, or a system colour
// ($FF0000nn, resolved through a table that themes and tests can change), or one of the
// markers clNone / clDefault. TColor is a distinct enumeration so that it cannot be handed to
// code that wants a pixel; the pixel functions below delete their TColor overloads so the
// mistake is caught in the other direction too (an unscoped enumeration would otherwise
// convert to uint32_t silently).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/TypeInfo.h"

namespace kv {

using TColor32 = uint32_t;

constexpr TColor32 Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0xFF) {
  return TColor32{a} << 24 | TColor32{r} << 16 | TColor32{g} << 8 | b;
}
constexpr uint8_t AlphaComponent(TColor32 c) { return static_cast<uint8_t>(c >> 24); }
constexpr uint8_t RedComponent(TColor32 c) { return static_cast<uint8_t>(c >> 16); }
constexpr uint8_t GreenComponent(TColor32 c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueComponent(TColor32 c) { return static_cast<uint8_t>(c); }
constexpr TColor32 SetAlpha(TColor32 c, uint8_t a) { return (c & 0x00FFFFFF) | TColor32{a} << 24; }
constexpr TColor32 Gray32(uint8_t intensity, uint8_t a = 0xFF) {
  return Color32(intensity, intensity, intensity, a);
}

// The named pixel colours equal Color32() of the TColor of the same name.
inline constexpr TColor32 clBlack32 = 0xFF000000;
inline constexpr TColor32 clMaroon32 = 0xFF800000;
inline constexpr TColor32 clGreen32 = 0xFF008000;
inline constexpr TColor32 clOlive32 = 0xFF808000;
inline constexpr TColor32 clNavy32 = 0xFF000080;
inline constexpr TColor32 clPurple32 = 0xFF800080;
inline constexpr TColor32 clTeal32 = 0xFF008080;
inline constexpr TColor32 clGray32 = 0xFF808080;
inline constexpr TColor32 clSilver32 = 0xFFC0C0C0;
inline constexpr TColor32 clRed32 = 0xFFFF0000;
inline constexpr TColor32 clLime32 = 0xFF00FF00;
inline constexpr TColor32 clYellow32 = 0xFFFFFF00;
inline constexpr TColor32 clBlue32 = 0xFF0000FF;
inline constexpr TColor32 clFuchsia32 = 0xFFFF00FF;
inline constexpr TColor32 clAqua32 = 0xFF00FFFF;
inline constexpr TColor32 clWhite32 = 0xFFFFFFFF;
inline constexpr TColor32 clTransparent32 = 0x00000000;

// System colours are $FF000000 plus the index of the colour in the system table; as a signed
// 32-bit value they are negative, which is how they are told apart from RGB values.
constexpr int32_t SystemColor(int32_t index) {
  return static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(index));
}
inline constexpr int kSystemColorCount = 31;

enum TColor : int32_t {
  clBlack = 0x000000,
  clMaroon = 0x000080,
  clGreen = 0x008000,
  clOlive = 0x008080,
  clNavy = 0x800000,
  clPurple = 0x800080,
  clTeal = 0x808000,
  clGray = 0x808080,
  clSilver = 0xC0C0C0,
  clRed = 0x0000FF,
  clLime = 0x00FF00,
  clYellow = 0x00FFFF,
  clBlue = 0xFF0000,
  clFuchsia = 0xFF00FF,
  clAqua = 0xFFFF00,
  clWhite = 0xFFFFFF,
  clLtGray = 0xC0C0C0,
  clDkGray = 0x808080,
  clMoneyGreen = 0xC0DCC0,
  clSkyBlue = 0xF0CAA6,
  clCream = 0xF0FBFF,
  clMedGray = 0xA4A0A0,
  clNone = 0x1FFFFFFF,
  clDefault = 0x20000000,

  clScrollBar = SystemColor(0),
  clBackground = SystemColor(1),
  clActiveCaption = SystemColor(2),
  clInactiveCaption = SystemColor(3),
  clMenu = SystemColor(4),
  clWindow = SystemColor(5),
  clWindowFrame = SystemColor(6),
  clMenuText = SystemColor(7),
  clWindowText = SystemColor(8),
  clCaptionText = SystemColor(9),
  clActiveBorder = SystemColor(10),
  clInactiveBorder = SystemColor(11),
  clAppWorkSpace = SystemColor(12),
  clHighlight = SystemColor(13),
  clHighlightText = SystemColor(14),
  clBtnFace = SystemColor(15),
  clBtnShadow = SystemColor(16),
  clGrayText = SystemColor(17),
  clBtnText = SystemColor(18),
  clInactiveCaptionText = SystemColor(19),
  clBtnHighlight = SystemColor(20),
  cl3DDkShadow = SystemColor(21),
  cl3DLight = SystemColor(22),
  clInfoText = SystemColor(23),
  clInfoBk = SystemColor(24),
  clHotLight = SystemColor(26),
  clGradientActiveCaption = SystemColor(27),
  clGradientInactiveCaption = SystemColor(28),
  clMenuHighlight = SystemColor(29),
  clMenuBar = SystemColor(30),
};

constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(int32_t{b} << 16 | int32_t{g} << 8 | r);
}

// A system colour becomes its current RGB value (clBlack for an index the table does not
// have); any other value is returned unchanged (clNone and clDefault included).
TColor ColorToRGB(TColor color);
// Changes one entry of the system colour table (index 0 .. kSystemColorCount - 1, else
// EArgumentOutOfRangeException); `rgb` must be an RGB value. ResetSystemColors restores the
// built-in scheme.
void SetSystemColor(int index, TColor rgb);
void ResetSystemColors();

// TColor -> opaque pixel (system colours resolved; the marker bits of clNone and clDefault
// are dropped). Pixel -> TColor drops alpha.
TColor32 Color32(TColor color);
TColor WinColor(TColor32 color);

// The names of the named and system colours, as forms write them (Font.Color = clWindowText).
// A value with two names (clSilver / clLtGray, clGray / clDkGray) is written with the first.
const TIdentMap& ColorIdents();
bool ColorToIdent(TColor color, std::string& ident);
bool IdentToColor(std::string_view ident, TColor& color);

// A TColor handed to a pixel function is a bug: these make it a compile error.
TColor WinColor(TColor) = delete;
void SetAlpha(TColor, uint8_t) = delete;
void AlphaComponent(TColor) = delete;
void RedComponent(TColor) = delete;
void GreenComponent(TColor) = delete;
void BlueComponent(TColor) = delete;

}  // namespace kv
