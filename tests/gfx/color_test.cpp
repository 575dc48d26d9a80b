/*
 * Checks the two colour types: TColor, which can name system colours and markers, and TColor32,
 * packed as 0xAARRGGBB for bitmaps. Compile-time concepts show that each API accepts only its own
 * type. The runtime tests cover packing, conversion between the two types, and the system colour
 * table, which SetSystemColor changes globally until ResetSystemColors restores it.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Color.h"
#include "platform/rtl/Exceptions.h"

namespace kv {
namespace {

// A TColor and a TColor32 are not interchangeable, in either direction (checked through
// concepts, so that a call that does not compile reads as false).
template <class C> concept ResolvesAsTColor = requires(C c) { ColorToRGB(c); };
template <class C> concept ConvertsToTColor = requires(C c) { WinColor(c); };
template <class C> concept TakesAlpha = requires(C c) { SetAlpha(c, 0); };
template <class C> concept HasRedComponent = requires(C c) { RedComponent(c); };
template <class C> concept ClearsBitmap = requires(TBitmap32& b, C c) { b.Clear(c); };
template <class C> concept SetsPixel = requires(TBitmap32& b, C c) { b.SetPixelS(0, 0, c); };
template <class C> concept FillsBitmap = requires(TBitmap32& b, C c) { b.FillRectTS(0, 0, 1, 1, c); };
template <class C> concept DrawsLine = requires(TBitmap32& b, C c) { b.LineAS(0, 0, 1, 1, c); };
static_assert(ResolvesAsTColor<TColor> && !ResolvesAsTColor<TColor32>);
static_assert(ConvertsToTColor<TColor32> && !ConvertsToTColor<TColor>);
static_assert(TakesAlpha<TColor32> && !TakesAlpha<TColor>);
static_assert(HasRedComponent<TColor32> && !HasRedComponent<TColor>);
static_assert(ClearsBitmap<TColor32> && !ClearsBitmap<TColor>);
static_assert(SetsPixel<TColor32> && !SetsPixel<TColor>);
static_assert(FillsBitmap<TColor32> && !FillsBitmap<TColor>);
static_assert(DrawsLine<TColor32> && !DrawsLine<TColor>);

TEST(ColorTest, Color32Components) {
  constexpr TColor32 c = Color32(0x12, 0x34, 0x56, 0x78);
  // Color32 packs its arguments as red, green, blue, then alpha into 0xAARRGGBB, so 0x12, 0x34,
  // 0x56, 0x78 gives 0x78123456, even in a constant expression.
  static_assert(c == 0x78123456);
  EXPECT_EQ(RedComponent(c), 0x12);
  EXPECT_EQ(GreenComponent(c), 0x34);
  EXPECT_EQ(BlueComponent(c), 0x56);
  EXPECT_EQ(AlphaComponent(c), 0x78);
  EXPECT_EQ(SetAlpha(c, 0xFF), 0xFF123456u);
  // With alpha left out, it defaults to 0xFF, and Gray32 puts one value into all three colour
  // bytes.
  EXPECT_EQ(Color32(1, 2, 3), 0xFF010203u);
  EXPECT_EQ(Gray32(0x80), clGray32);
  EXPECT_EQ(Gray32(0x10, 0x20), 0x20101010u);
}

TEST(ColorTest, TColorConvertsWithSwappedBytesAndOpaqueAlpha) {
  EXPECT_EQ(Color32(clRed), clRed32);
  EXPECT_EQ(Color32(clBlue), clBlue32);
  EXPECT_EQ(Color32(clTeal), clTeal32);
  // RGBColor stores its channels in the opposite byte order from TColor32, so conversion swaps red
  // and blue and adds an opaque alpha.
  EXPECT_EQ(Color32(RGBColor(1, 2, 3)), 0xFF010203u);
  EXPECT_EQ(WinColor(0x80A1B2C3), RGBColor(0xA1, 0xB2, 0xC3));  // alpha dropped
  EXPECT_EQ(WinColor(clNavy32), clNavy);
  // The marker bits of clNone / clDefault are not colour.
  EXPECT_EQ(Color32(clNone), clWhite32);
  EXPECT_EQ(Color32(clDefault), clBlack32);
}

TEST(ColorTest, SystemColorsResolveThroughTheTable) {
  struct Case {
    TColor Color;
    TColor Rgb;
  };
  const Case cases[] = {
      {clBtnFace, RGBColor(240, 240, 240)}, {clWindow, clWhite},
      {clWindowText, clBlack},              {clHighlight, RGBColor(0, 120, 215)},
      {clHighlightText, clWhite},           {clGrayText, RGBColor(109, 109, 109)},
      {clInfoBk, RGBColor(255, 255, 225)},  {clMenuBar, RGBColor(240, 240, 240)},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.Color), c.Rgb) << std::hex << c.Color;
  // A system colour is its table index, 15 here, with a marker in the top byte; converting it to
  // TColor32 goes through the table.
  EXPECT_EQ(static_cast<uint32_t>(clBtnFace), 0xFF00000Fu);
  EXPECT_EQ(Color32(clBtnFace), Color32(240, 240, 240));
  // Not system colours: unchanged. A system index past the table: black.
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(clDefault), clDefault);
  EXPECT_EQ(ColorToRGB(RGBColor(1, 2, 3)), RGBColor(1, 2, 3));
  // An index beyond the table resolves to black rather than reading past it.
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(SystemColor(200))), clBlack);
}

TEST(ColorTest, SystemColorTableCanBeChangedAndReset) {
  // The table is shared state, so this test must reset it before returning, or later tests would
  // see the changed button face.
  SetSystemColor(15, RGBColor(10, 20, 30));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(10, 20, 30));
  EXPECT_EQ(Color32(clBtnFace), Color32(10, 20, 30));
  ResetSystemColors();
  EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(240, 240, 240));
  // Valid indices run from 0 to kSystemColorCount - 1; both ends just outside that range throw.
  EXPECT_THROW(SetSystemColor(-1, clRed), EArgumentOutOfRangeException);
  EXPECT_THROW(SetSystemColor(kSystemColorCount, clRed), EArgumentOutOfRangeException);
}

}  // namespace
}  // namespace kv
