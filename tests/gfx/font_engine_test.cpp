/*
 * Tests how a TFont becomes a TFontInstance, as seen through FontInstanceFor. Requested family
 * names resolve onto installed defaults, and each character draws from a face that holds it.
 * Height maps to pixel size by its sign and by points at 96 DPI. Bold and italic use real faces
 * where they exist and synthesise them elsewhere. Kerning feeds TextWidth, and UTF-16 text is
 * decoded into code points.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "TextFixture.h"
#include "platform/gfx/FontEngine.h"
#include "platform/gfx/TextConsts.h"
#include "platform/gfx/TextOut.h"

namespace kv {
namespace {

using test::MakeFont;

// Matching ignores case ("segoe ui"), and unknown names fall back to kLatinFamily. A name that is
// installed itself resolves to that same name.
TEST(FontEngineTest, FamiliesSkinsNameResolveToTheInstalledDefaults) {
  const struct {
    const char16_t* Name;
    const char* Family;
  } cases[] = {
      {u"Tahoma", kLatinFamily},          {u"segoe ui", kLatinFamily},     {u"MS Sans Serif", kLatinFamily},
      {u"Arial", kLatinFamily},           {u"Microsoft YaHei", kCjkFamily}, {u"\u5B8B\u4F53", kCjkFamily},
      {u"\u5FAE\u8F6F\u96C5\u9ED1", kCjkFamily}, {u"No Such Family 42", kLatinFamily},
      {u"DejaVu Sans Mono", "DejaVu Sans Mono"}, {u"WenQuanYi Micro Hei", kCjkFamily},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveFamily(c.Name), c.Family) << StringToUtf8(c.Name);
}

TEST(FontEngineTest, EachCharacterComesFromAFaceThatHasIt) {
  TFontInstance& instance = FontInstanceFor(*MakeFont());
  // Follows the glyph's FaceIndex back into the instance's face list, so the test sees which face
  // actually supplied the character.
  auto familyOf = [&](char32_t c) { return instance.Face(instance.Glyph(c).FaceIndex).Family; };
  EXPECT_EQ(familyOf(U'A'), kLatinFamily);
  EXPECT_EQ(familyOf(U'\u6309'), kCjkFamily);  // 按
  EXPECT_EQ(familyOf(U'\u4E16'), kCjkFamily);  // 世
  // A non-zero GlyphIndex shows the chosen face really holds the character rather than giving an
  // empty slot.
  EXPECT_NE(instance.Glyph(U'\u4E16').GlyphIndex, 0u);
  // A CJK font named first draws Latin letters itself.
  TFontInstance& cjk = FontInstanceFor(*MakeFont(u"\u5B8B\u4F53"));
  EXPECT_EQ(cjk.Face(cjk.Glyph(U'A').FaceIndex).Family, kCjkFamily);
}

// A negative height is the em size in pixels, so -13 gives PixelSize 13. Any extra cell height
// beyond it is counted as InternalLeading.
TEST(FontEngineTest, PixelSizeFollowsTheSignOfHeight) {
  TFontInstance& em = FontInstanceFor(*MakeFont(u"Tahoma", -13));
  EXPECT_EQ(em.PixelSize(), 13);
  const TTextMetrics& m = em.Metrics();
  EXPECT_GT(m.Ascent, 0);
  EXPECT_GT(m.Descent, 0);
  EXPECT_EQ(m.Height, m.Ascent + m.Descent);
  EXPECT_EQ(m.InternalLeading, m.Height - 13);
  EXPECT_GT(m.AveCharWidth, 0);
  EXPECT_GE(m.MaxCharWidth, m.AveCharWidth);
  // A positive height is the cell: ascent + descent come back to it (within rounding).
  for (int cell : {12, 16, 24, 40}) EXPECT_NEAR(FontInstanceFor(*MakeFont(u"Tahoma", cell)).Metrics().Height, cell, 1);
  // Size in points at 96 DPI.
  TOwned<TFont> points = MakeFont();
  points->SetSize(9);
  // Size 9 is in points: 9 * 96 / 72 = 12 pixels.
  EXPECT_EQ(FontInstanceFor(*points).PixelSize(), 12);
}

// The Latin face has a real bold and oblique, so its Synth flags stay false; the CJK face lacks
// them and is synthesised.
TEST(FontEngineTest, StylesUseRealFacesAndSynthesiseWhereNoneExists) {
  TFontInstance& bold = FontInstanceFor(*MakeFont(u"Tahoma", -13, fsBold));
  const TFontFace& latin = bold.Face(bold.Glyph(U'A').FaceIndex);
  const TFontFace& cjk = bold.Face(bold.Glyph(U'\u6309').FaceIndex);
  EXPECT_FALSE(latin.SynthBold);  // DejaVu Sans Bold
  EXPECT_TRUE(cjk.SynthBold);     // WenQuanYi Micro Hei has no bold face
  TFontInstance& italic = FontInstanceFor(*MakeFont(u"Tahoma", -13, fsItalic));
  EXPECT_FALSE(italic.Face(0).SynthItalic);  // DejaVu Sans Oblique
  EXPECT_TRUE(italic.Face(italic.Glyph(U'\u6309').FaceIndex).SynthItalic);

  // Emboldening puts more ink into the synthesised face's strokes.
  auto ink = [](const TGlyph& g) { return std::accumulate(g.Coverage.begin(), g.Coverage.end(), 0); };
  const TGlyph& plain = FontInstanceFor(*MakeFont()).Glyph(U'\u6309');
  const TGlyph& heavy = bold.Glyph(U'\u6309');
  // Ink is the summed glyph coverage, and emboldening must add more than a tenth: plain 1000 needs
  // heavy above 1100.
  EXPECT_GT(ink(heavy), ink(plain) * 11 / 10);
  EXPECT_GE(heavy.Advance, plain.Advance);
}

TEST(FontEngineTest, KerningComesFromTheKernTable) {
  TOwned<TFont> font = MakeFont(u"Tahoma", -40);
  TFontInstance& instance = FontInstanceFor(*font);
  const TGlyph& a = instance.Glyph(U'A');
  const TGlyph& v = instance.Glyph(U'V');
  EXPECT_LT(instance.Kerning(a, v), 0);  // DejaVu Sans kerns A-V
  EXPECT_LT(TextWidth(*font, u"AV"), TextWidth(*font, u"A") + TextWidth(*font, u"V"));
  // TextWidth of a pair is both advances plus the pair's kerning, so it applies the same Kerning
  // value.
  EXPECT_EQ(TextWidth(*font, u"AV"), a.Advance + instance.Kerning(a, v) + v.Advance);
  // Across faces there is nothing to kern.
  EXPECT_EQ(instance.Kerning(a, instance.Glyph(U'\u6309')), 0);
}

// A surrogate pair becomes one code point. A lone high surrogate becomes U+FFFD, and the character
// after it is kept.
TEST(FontEngineTest, SurrogatePairsAreOneCodePoint) {
  EXPECT_EQ(ToCodePoints(u"a\U0001F600b"), (std::u32string{U'a', U'\U0001F600', U'b'}));
  EXPECT_EQ(ToCodePoints(std::u16string(1, char16_t(0xD800)) + u"x"), (std::u32string{0xFFFD, U'x'}));
}

}  // namespace
}  // namespace kv
