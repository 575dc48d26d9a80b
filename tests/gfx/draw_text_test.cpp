/*
 * Checks DrawText's layout flags against measurements taken with the same font: alignment,
 * DT_CALCRECT sizes, prefix characters, ellipses, tabs and clipping. The fixture's Calc asks for
 * the rectangle only and confirms nothing was drawn, while Ink draws black text on a white bitmap
 * and returns the bounds of the non-white pixels. Expected widths come from TextWidth and heights
 * from the font's line height, so the tests do not depend on the exact glyph metrics.
 */
#include <gtest/gtest.h>

#include "TextFixture.h"
#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextOut.h"

namespace kv {
namespace {

using test::InkBounds;
using test::MakeFont;

constexpr TColor32 kWhite = 0xFFFFFFFF;
constexpr TColor32 kBlack = 0xFF000000;

class DrawTextTest : public ::testing::Test {
 protected:
  // Each test gets its own font; PrefixCharacters replaces it with a larger one partway through.
  TOwned<TFont> FFont = MakeFont();
  int LineHeight() const { return GetTextMetrics(*FFont).Height; }
  int Width(std::u16string_view s) const { return TextWidth(*FFont, s); }

  // The rectangle DT_CALCRECT gives from (0, 0, width, 0).
  TRect Calc(std::u16string_view text, uint32_t flags, int width = 1000) {
    TBitmap32 b(1, 1);
    TRect r{0, 0, width, 0};
    // With DT_CALCRECT the rectangle is resized in place and the return value is the text height,
    // which must equal the new rectangle's height.
    const int height = DrawText(b, text, r, flags | DT_CALCRECT, *FFont, kBlack);
    EXPECT_EQ(height, r.Height());
    // A fresh 1 x 1 bitmap is checked for a zero pixel, so any drawing during measurement would
    // show.
    EXPECT_EQ(b.Pixel(0, 0), 0u) << "DT_CALCRECT draws nothing";
    return r;
  }

  // The ink of drawing into `rect` on a white 300 x 100 bitmap.
  TRect Ink(std::u16string_view text, TRect rect, uint32_t flags, int* result = nullptr) {
    TBitmap32 b(300, 100);
    b.Clear(kWhite);
    const int height = DrawText(b, text, rect, flags, *FFont, kBlack);
    if (result) *result = height;
    // The ink bounds cover only the painted glyph pixels, not the layout box, so side bearings and
    // blank space above the glyphs are excluded.
    return InkBounds(b, kWhite);
  }
};

TEST_F(DrawTextTest, AlignmentOffsets) {
  const std::u16string_view text = u"Hello \u6309\u94AE";
  const TRect rect{10, 10, 210, 70};
  // free is the horizontal room left over and spare the vertical room; for example, a 200-wide
  // rectangle and 150-wide text leave free = 50, so centring moves the ink by 25.
  const int free = rect.Width() - Width(text), spare = rect.Height() - LineHeight();
  // Offsets are measured from the ink of the unaligned drawing, so the glyphs' own bearings cancel
  // out of every case.
  const TRect base = Ink(text, rect, DT_SINGLELINE);
  const struct {
    uint32_t Flags;
    int Dx, Dy;
  } cases[] = {
      {DT_SINGLELINE | DT_CENTER, free / 2, 0},
      {DT_SINGLELINE | DT_RIGHT, free, 0},
      {DT_SINGLELINE | DT_VCENTER, 0, spare / 2},
      {DT_SINGLELINE | DT_BOTTOM, 0, spare},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, free / 2, spare / 2},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, free, spare},
      {DT_VCENTER | DT_BOTTOM, 0, 0},  // vertical placement needs DT_SINGLELINE
  };
  for (const auto& c : cases) {
    const TRect ink = Ink(text, rect, c.Flags);
    EXPECT_EQ(ink.Left - base.Left, c.Dx) << std::hex << c.Flags;
    EXPECT_EQ(ink.Top - base.Top, c.Dy) << std::hex << c.Flags;
  }
  int result = 0;
  Ink(text, rect, DT_SINGLELINE | DT_VCENTER, &result);
  // The return value is measured from the rectangle's top to the bottom of the text, so vertical
  // centring adds spare / 2 to one line height.
  EXPECT_EQ(result, spare / 2 + LineHeight()) << "offset from the top to the bottom of the text";
  Ink(text, rect, DT_SINGLELINE, &result);
  EXPECT_EQ(result, LineHeight());
}

TEST_F(DrawTextTest, CalcRect) {
  const int lh = LineHeight();
  const int twoWords = Width(u"alpha beta");
  const struct {
    const char16_t* Text;
    uint32_t Flags;
    int Width;  // of the rectangle given
    int ExpectedWidth, Lines;
  } cases[] = {
      {u"Hello", DT_SINGLELINE, 1000, Width(u"Hello"), 1},
      {u"Hello", DT_SINGLELINE, 10, Width(u"Hello"), 1},
      {u"ab\ncdef", 0, 1000, Width(u"cdef"), 2},
      {u"ab\r\ncdef\rx", 0, 1000, Width(u"cdef"), 3},
      {u"ab\n\ncd", 0, 1000, Width(u"ab"), 3},
      {u"ab\ncdef", DT_SINGLELINE, 1000, Width(u"abcdef"), 1},
      {u"alpha beta gamma", DT_WORDBREAK, twoWords + 2, twoWords, 2},
      {u"alpha beta gamma", DT_WORDBREAK, 1000, Width(u"alpha beta gamma"), 1},
      {u"alpha   beta", DT_WORDBREAK, Width(u"alpha") + 2, Width(u"alpha"), 2},
      {u"abcdefghij", DT_WORDBREAK, Width(u"abcd"), Width(u"abcdefghij"), 1},  // overflows
      {u"abcdefghij", DT_WORDBREAK | DT_EDITCONTROL, Width(u"abcd"), Width(u"abcd"), 3},
      {u"\u6309\u94AE \u6309\u94AE", DT_WORDBREAK, Width(u"\u6309\u94AE") + 1, Width(u"\u6309\u94AE"), 2},
      // Chinese breaks between characters, never before closing punctuation.
      {u"\u6309\u94AE\u6309\u94AE\u6309\u94AE", DT_WORDBREAK, Width(u"\u6309\u94AE") + 1, Width(u"\u6309\u94AE"), 3},
      {u"\u4F60\u597D\uFF0C\u4E16\u754C", DT_WORDBREAK, Width(u"\u4F60\u597D") + 1, Width(u"\u597D\uFF0C"), 3},
      {u"OK\u6309\u94AE", DT_WORDBREAK, Width(u"OK\u6309") + 1, Width(u"OK\u6309"), 2},
  };
  // The calculated width is that of the widest line and the height is the line count times the
  // line height; "\r\n" and a lone "\r" each end one line, and an empty line still counts.
  for (const auto& c : cases) {
    const TRect r = Calc(c.Text, c.Flags, c.Width);
    EXPECT_EQ(r.Width(), c.ExpectedWidth) << StringToUtf8(c.Text);
    EXPECT_EQ(r.Height(), c.Lines * lh) << StringToUtf8(c.Text);
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 0);
  }
  // DT_CALCRECT keeps Left and Top and moves only Right and Bottom, here to 5 plus the width and 7
  // plus one line height.
  TRect moved{5, 7, 100, 7};
  TBitmap32 b(1, 1);
  DrawText(b, u"x", moved, DT_CALCRECT | DT_SINGLELINE, *FFont, kBlack);
  EXPECT_EQ(moved, (TRect{5, 7, 5 + Width(u"x"), 7 + lh}));
}

TEST_F(DrawTextTest, PrefixCharacters) {
  const struct {
    const char16_t* Text;
    uint32_t Flags;
    const char16_t* Shown;
  } cases[] = {
      {u"&File", 0, u"File"},          {u"A&&B", 0, u"A&B"},   {u"Save &As", 0, u"Save As"},
      {u"end&", 0, u"end"},            {u"&File", DT_NOPREFIX, u"&File"},
      {u"A&&B", DT_NOPREFIX, u"A&&B"},
  };
  // An ampersand hides itself and marks the next character, "&&" shows one ampersand, and a
  // trailing one vanishes; DT_NOPREFIX shows the text unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(Calc(c.Text, c.Flags | DT_SINGLELINE).Width(), Width(c.Shown)) << StringToUtf8(c.Text);

  // '&F' underlines the F only: the row under the baseline has ink below F and none below "ile".
  TOwned<TFont> big = MakeFont(u"Tahoma", -30);
  // A 30-pixel font gives an underline thick enough to find on the bottom row of the ink.
  FFont = std::move(big);
  const TRect withPrefix = Ink(u"&File", TRect{0, 0, 300, 100}, DT_SINGLELINE);
  const TRect without = Ink(u"File", TRect{0, 0, 300, 100}, DT_SINGLELINE);
  EXPECT_GT(withPrefix.Bottom, without.Bottom);
  TBitmap32 b(300, 100);
  b.Clear(kWhite);
  TRect r{0, 0, 300, 100};
  DrawText(b, u"&File", r, DT_SINGLELINE, *FFont, kBlack);
  // The last ink row lies under the baseline, where only the underline is drawn, and it must stop
  // before the glyphs of "ile".
  const int y = withPrefix.Bottom - 1, fWidth = Width(u"F");
  EXPECT_NE(b.Pixel(fWidth / 2, y), kWhite);
  for (int x = fWidth + 2; x < Width(u"File"); ++x) EXPECT_EQ(b.Pixel(x, y), kWhite) << x;
}

TEST_F(DrawTextTest, EllipsesShortenToTheRectangle) {
  // The longest head of `text` (cut where `cutHere` allows) that fits with `tail`.
  auto expected = [&](std::u16string_view text, std::u16string tail, int width, auto cutHere) {
    // Tries ever shorter heads, from one short of the whole text down to empty, and returns the
    // first allowed cut whose text plus tail fits; if none fits, only the tail is shown.
    for (size_t n = text.size(); n-- > 0;)
      if (cutHere(n) && Width(std::u16string(text.substr(0, n)) + tail) <= width)
        return std::u16string(text.substr(0, n)) + tail;
    return tail;
  };
  const std::u16string words = u"alpha beta gamma delta";
  const std::u16string path = u"C:\\Program Files\\Skins\\button.png";
  const int width = Width(u"alpha beta ga");
  auto anywhere = [](size_t) { return true; };
  // A cut is allowed just after the last letter of a word, where the next character is a space, so
  // "alpha beta gamma" can become "alpha beta...".
  auto atWordEnd = [&](size_t n) { return n > 0 && words[n] == u' ' && words[n - 1] != u' '; };
  const size_t slash = path.rfind(u'\\');
  // Only the part before the last backslash may be shortened; the final path component is always
  // part of the tail.
  auto beforeSlash = [&](size_t n) { return n < slash; };
  const struct {
    std::u16string Text;
    uint32_t Flags;
    std::u16string Shown;
  } cases[] = {
      {words, DT_END_ELLIPSIS, expected(words, u"...", width, anywhere)},
      {words, DT_WORD_ELLIPSIS, expected(words, u"...", width, atWordEnd)},
      {path, DT_PATH_ELLIPSIS, expected(path, u"..." + path.substr(slash), width, beforeSlash)},
      {u"ab", DT_END_ELLIPSIS, u"ab"},  // fits: untouched
  };
  EXPECT_EQ(cases[1].Shown, u"alpha beta...");
  for (const auto& c : cases) {
    const TRect r = Calc(c.Text, c.Flags | DT_SINGLELINE, width);
    EXPECT_EQ(r.Width(), Width(c.Shown)) << StringToUtf8(c.Shown);
    EXPECT_LE(r.Width(), width);
    // DT_NOCLIP makes sure the ink stays inside the width because the text was shortened, not
    // because drawing was clipped.
    const TRect ink = Ink(c.Text, TRect{0, 0, width, 30}, c.Flags | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_LE(ink.Right, width);
  }
  // The path's last component is kept even when nothing before it fits.
  EXPECT_EQ(Calc(path, DT_PATH_ELLIPSIS | DT_SINGLELINE, 20).Width(), Width(u"..." + path.substr(slash)));
}

TEST_F(DrawTextTest, ExpandTabs) {
  // A tab stop is 8 average character widths, and "a" is narrower than that, so "a\tb" puts b at
  // the first stop.
  const int tab = 8 * GetTextMetrics(*FFont).AveCharWidth;
  EXPECT_EQ(Calc(u"a\tb", DT_SINGLELINE | DT_EXPANDTABS).Width(), tab + Width(u"b"));
  EXPECT_EQ(Calc(u"\t\tb", DT_SINGLELINE | DT_EXPANDTABS).Width(), 2 * tab + Width(u"b"));
  EXPECT_EQ(Calc(u"a\tb", DT_SINGLELINE).Width(), Width(u"ab"));  // tabs take no room unexpanded
}

TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  const std::u16string_view text = u"A caption far wider than its rectangle";
  const TRect rect{20, 10, 60, 40};
  const TRect clipped = Ink(text, rect, DT_SINGLELINE);
  EXPECT_GE(clipped.Left, rect.Left);
  EXPECT_LE(clipped.Right, rect.Right);
  // With DT_NOCLIP the same text runs past the rectangle's right edge, which shows the clipping
  // above came from DrawText.
  EXPECT_GT(Ink(text, rect, DT_SINGLELINE | DT_NOCLIP).Right, rect.Right);
  // The bitmap's own clip rectangle is restored.
  TBitmap32 b(100, 50);
  TRect r = rect;
  DrawText(b, text, r, DT_SINGLELINE, *FFont, kBlack);
  // DrawText narrows the bitmap's clip to the rectangle while drawing; afterwards the clip must
  // again cover the whole bitmap.
  EXPECT_EQ(b.ClipRect(), b.BoundsRect());
}

}  // namespace
}  // namespace kv
