/*
 * Tests text measuring and drawing onto 32-bit bitmaps: widths of Latin and CJK strings, where the
 * ink of a drawn string falls against its measured extent, how glyph coverage combines with the
 * colour's alpha, the bitmap's master alpha and translucent backgrounds, clipping, and underline
 * and strike-out lines. Each test makes a font with MakeFont, draws with TextOut and then reads
 * pixels back, either one by one or through InkBounds with the background colour it was cleared
 * to.
 */
#include <gtest/gtest.h>

#include "TextFixture.h"
#include "platform/gfx/TextOut.h"

namespace kv {
namespace {

using test::InkBounds;
using test::MakeFont;

// Opaque background for the ink checks; the loops below treat any pixel other than this colour as
// ink.
constexpr TColor32 kWhite = 0xFFFFFFFF;

TEST(TextOutTest, LatinAndChineseCaptionsMeasure) {
  TOwned<TFont> font = MakeFont();
  const int latin = TextWidth(*font, u"Hello");
  const int chinese = TextWidth(*font, u"\u6309\u94AE");  // 按钮
  EXPECT_GT(latin, 0);
  EXPECT_GT(chinese, 0);
  // CJK glyphs are square: one em each.
  EXPECT_NEAR(chinese, 2 * 13, 2);
  // Widths add across scripts, so mixing Latin and CJK in one run adds no gap or overlap where
  // they meet.
  EXPECT_EQ(TextWidth(*font, u"Hello\u6309\u94AE"), latin + chinese);
  EXPECT_EQ(TextWidth(*font, u""), 0);
  // The extent's height comes from the font metrics, not from the glyphs of the string measured.
  EXPECT_EQ(TextExtent(*font, u"Hi"), (TSize{TextWidth(*font, u"Hi"), GetTextMetrics(*font).Height}));
  // A font made with a larger size must measure the same word wider.
  EXPECT_GT(TextWidth(*MakeFont(u"Tahoma", -26), u"Hello"), latin);
}

TEST(TextOutTest, InkLiesInsideTheMeasuredCell) {
  TOwned<TFont> font = MakeFont();
  const std::u16string_view text = u"Hello, \u4E16\u754C";
  TBitmap32 b(200, 40);
  b.Clear(kWhite);
  TextOut(b, 10, 5, text, *font, 0xFF000000);
  const TRect ink = InkBounds(b, kWhite);
  const TSize extent = TextExtent(*font, text);
  ASSERT_GT(ink.Width(), 0);
  EXPECT_GE(ink.Left, 10);
  EXPECT_GE(ink.Top, 5);
  EXPECT_LE(ink.Right, 10 + extent.cx);
  EXPECT_LE(ink.Bottom, 5 + extent.cy);
  // Ink covers over three quarters of the measured width, so the extent cannot be much wider than
  // what is drawn.
  EXPECT_GT(ink.Width(), extent.cx * 3 / 4);
  // Black on white stays grey: anti-aliasing never tints.
  for (int y = ink.Top; y < ink.Bottom; ++y)
    for (int x = ink.Left; x < ink.Right; ++x) {
      const TColor32 p = b.Pixel(x, y);
      // Drawing over opaque white keeps every pixel fully opaque; only the colour channels change.
      ASSERT_EQ(p >> 24, 0xFFu);
      // Red, green and blue stay equal, which is the "grey" promised above: no subpixel colour
      // fringes.
      ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
      ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    }
}

TEST(TextOutTest, OnTransparentPixelsAlphaIsCoverageTimesColourAlpha) {
  TOwned<TFont> font = MakeFont(u"Tahoma", -20);
  for (const TColor32 color : {0xFFC03010u, 0x80C03010u}) {
    TBitmap32 b(120, 30);  // starts transparent
    TextOut(b, 2, 2, u"W\u6309", *font, color);
    uint32_t maxAlpha = 0;
    for (int i = 0; i < b.Width() * b.Height(); ++i) {
      const TColor32 p = b.Bits()[i];
      if (p >> 24 == 0) continue;
      // Where coverage is partial, only alpha drops; the colour bits equal the text colour
      // exactly.
      ASSERT_EQ(p & 0x00FFFFFF, color & 0x00FFFFFF) << "the colour is not darkened by the background";
      maxAlpha = std::max(maxAlpha, p >> 24);
    }
    // Coverage 255 times colour alpha: for 0x80 text the highest alpha found is 0x80, not 0xFF.
    EXPECT_EQ(maxAlpha, color >> 24);  // full coverage somewhere in the strokes
  }
}

TEST(TextOutTest, MasterAlphaAndTranslucentBackgrounds) {
  // Where a stroke covers a pixel fully: what the pixel becomes.
  const struct {
    TColor32 Background;
    uint8_t Master;
    TColor32 Color, Expected;
  } cases[] = {
      {0x80FFFFFF, 255, 0xFF000000, 0xFF000000},  // opaque text replaces the pixel
      {0x00000000, 128, 0xFF204060, 0x80204060},  // master alpha scales, colour kept
      {0x80FFFFFF, 255, 0x80000000, 0xC0555555},  // merge: alpha and colour weighted by visibility
  };
  TOwned<TFont> font = MakeFont(u"Tahoma", -30);
  // For the third case, both alphas are half: the result alpha is 1 - 0.5 * 0.5 = 0.75 (0xC0), and
  // the colour is (0 * 0.5 + 255 * 0.5 * 0.5) / 0.75 = 85 (0x55).
  for (const auto& c : cases) {
    TBitmap32 b(40, 40);
    b.Clear(c.Background);
    b.SetMasterAlpha(c.Master);
    TextOut(b, 2, 2, u"\u2588", *font, c.Color);  // a full block: fully covered pixels
    EXPECT_EQ(b.Pixel(12, 20), c.Expected) << std::hex << c.Background << " " << c.Color;
  }
}

TEST(TextOutTest, DrawingStaysInsideTheClipRect) {
  TOwned<TFont> font = MakeFont();
  TBitmap32 b(100, 30);
  b.Clear(kWhite);
  b.SetClipRect(TRect{20, 0, 40, 30});
  TextOut(b, 0, 5, u"Hello world \u4E16\u754C", *font, 0xFF000000);
  const TRect ink = InkBounds(b, kWhite);
  // Text starts at x 0, left of the clip rectangle, yet ink appears only between 20 and 40.
  EXPECT_GE(ink.Left, 20);
  EXPECT_LE(ink.Right, 40);
  EXPECT_GT(ink.Width(), 0);
  // Off the bitmap altogether: nothing, and no fault.
  TextOut(b, -500, -500, u"x", *font, 0xFF000000);
  TextOut(b, 500, 500, u"x", *font, 0xFF000000);
}

TEST(TextOutTest, UnderlineAndStrikeOutDrawFullLines) {
  const struct {
    TFontStyles Style;
    bool BelowBaseline;
  } cases[] = {{fsUnderline, true}, {fsStrikeOut, false}};
  for (const auto& c : cases) {
    TOwned<TFont> font = MakeFont(u"Tahoma", -20, c.Style);
    const TTextMetrics m = GetTextMetrics(*font);
    TBitmap32 b(100, 40);
    b.Clear(kWhite);
    TextOut(b, 0, 0, u"i i", *font, 0xFF000000);
    // Some row has ink across the whole run, spaces included.
    const int w = TextWidth(*font, u"i i");
    int fullRow = -1;
    // Stops at the first row that is inked from x 1 to w - 2.
    for (int y = 0; y < m.Height && fullRow < 0; ++y) {
      bool full = true;
      for (int x = 1; x < w - 1 && full; ++x) full = b.Pixel(x, y) != kWhite;
      if (full) fullRow = y;
    }
    ASSERT_GE(fullRow, 0) << int(c.Style);
    // Underline rows lie at or below the ascent line, strike-out rows above it.
    EXPECT_EQ(fullRow >= m.Ascent, c.BelowBaseline) << int(c.Style);
  }
}

}  // namespace
}  // namespace kv
