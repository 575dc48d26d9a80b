/*
 * Measures and draws one line of text from a font instance's glyphs. WalkRun is the loop that
 * measuring and drawing share: it decodes UTF-16, advances the pen by advances, kerning and tab
 * stops, and passes each glyph to a visitor, so RunWidth and DrawRun agree on every pen position.
 * DrawRun's visitor paints coverage scaled by TAlphaScale through TextPixel and draws per-unit
 * underlines. Whole-run underline and strike-out bars follow, and the bitmap is notified once. The
 * TFont functions look up the instance with FontInstanceFor and go through these.
 */
#include "platform/gfx/TextOut.h"

#include <algorithm>

#include "platform/gfx/Blend.h"

namespace kv {

namespace {

// Walks a run glyph by glyph: calls visit(glyph, penX, firstCodeUnit, codeUnits) for each
// code point and returns the pen's end.
template <class Visit>
int WalkRun(TFontInstance& instance, const TTextRun& run, int x, Visit visit) {
  const std::u16string_view text = run.Text;
  const TGlyph* previous = nullptr;
  int pen = x;
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i];
    size_t units = 1;
    // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600, and the visitor gets the high unit's index with units 2.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
      units = 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c == u'\t' && run.TabWidth > 0) {
      const int offset = pen - run.TabOrigin;
      // The pen jumps to the next stop strictly past it. With origin 10 and width 40, pen 50
      // (exactly on a stop) goes to 90. A tab draws nothing and breaks kerning; with TabWidth 0 it
      // goes through Glyph like any other character.
      pen = run.TabOrigin + (offset / run.TabWidth + 1) * run.TabWidth;
      previous = nullptr;
    } else {
      const TGlyph& g = instance.Glyph(c);
      // Kerning applies only between glyphs that are adjacent in the walk.
      if (previous) pen += instance.Kerning(*previous, g);
      visit(g, pen, i, units);
      pen += g.Advance;
      previous = &g;
    }
    i += units;
  }
  return pen;
}

// One pixel of text: the colour with alpha `alpha` (coverage, colour and master alpha
// already applied), composed as full source-over. On an opaque pixel that is cmBlend, which
// needs no division.
inline TColor32 TextPixel(TColor32 color, uint32_t alpha, TColor32 back) {
  // On an opaque pixel, full coverage simply replaces the colour (forced opaque) and partial
  // coverage lerps. Otherwise the alpha goes into the top byte for a source-over merge.
  if ((back >> 24) == 255) return alpha == 255 ? (color | 0xFF000000u) : LerpPixel(color, back, alpha);
  return MergePixel((color & 0x00FFFFFFu) | (alpha << 24), back);
}

// Coverage 0..255 -> the alpha a text pixel gets.
class TAlphaScale {
 public:
  // FScale is colour alpha times master alpha over 255. With colour alpha 255 and master alpha
  // 128, coverage 200 becomes Div255(200 * 128), about 100; at 255, coverage passes through
  // without a division.
  TAlphaScale(TColor32 color, uint32_t master) : FScale(Div255((color >> 24) * master)) {}
  uint32_t operator()(uint32_t coverage) const { return FScale == 255 ? coverage : Div255(coverage * FScale); }

 private:
  uint32_t FScale;
};

void DrawGlyph(TBitmap32& bitmap, const TGlyph& g, int penX, int baseline, TColor32 color) {
  const TRect& clip = bitmap.ClipRect();
  // The glyph box starts g.Left right of the pen and g.Top above the baseline; clipping can leave
  // an empty range, in which case the loops do nothing.
  const int left = penX + g.Left, top = baseline - g.Top;
  const int x0 = std::max(left, clip.Left), x1 = std::min(left + g.Width, clip.Right);
  const int y0 = std::max(top, clip.Top), y1 = std::min(top + g.Height, clip.Bottom);
  const TAlphaScale scale(color, bitmap.MasterAlpha());
  for (int y = y0; y < y1; ++y) {
    // Coverage rows are g.Width bytes from the glyph's top-left, so both indices are offset by the
    // unclipped origin.
    const uint8_t* cov = g.Coverage.data() + static_cast<size_t>(y - top) * static_cast<size_t>(g.Width);
    TColor32* row = bitmap.ScanLine(y);
    // Pixels that come out with zero alpha are left untouched.
    for (int x = x0; x < x1; ++x)
      if (const uint32_t a = scale(cov[x - left])) row[x] = TextPixel(color, a, row[x]);
  }
}

// A horizontal bar of solid text colour, clipped.
void DrawBar(TBitmap32& bitmap, int x0, int x1, int top, int thickness, TColor32 color) {
  const TRect& clip = bitmap.ClipRect();
  x0 = std::max(x0, clip.Left);
  x1 = std::min(x1, clip.Right);
  // A bar has full coverage, so its alpha is just colour alpha scaled by master alpha; zero means
  // nothing would show.
  const uint32_t alpha = TAlphaScale(color, bitmap.MasterAlpha())(255);
  if (alpha == 0) return;
  // A thickness of zero or less draws no rows.
  for (int y = std::max(top, clip.Top); y < std::min(top + thickness, clip.Bottom); ++y) {
    TColor32* row = bitmap.ScanLine(y);
    for (int x = x0; x < x1; ++x) row[x] = TextPixel(color, alpha, row[x]);
  }
}

}  // namespace

int RunWidth(TFontInstance& instance, const TTextRun& run) {
  // Measuring runs the same walk from 0 with a visitor that does nothing, so widths match what
  // DrawRun advances.
  return WalkRun(instance, run, 0, [](const TGlyph&, int, size_t, size_t) {});
}

int DrawRun(TBitmap32& bitmap, int x, int baseline, const TTextRun& run, TFontInstance& instance,
            TFontStyles style, TColor32 color) {
  // The line is centred on the font's underline position: baseline 20, position 2 and thickness 3
  // give rows 21 to 23.
  const int underlineTop = baseline + instance.UnderlinePosition() - instance.LineThickness() / 2;
  const int thickness = instance.LineThickness();
  const int end = WalkRun(instance, run, x, [&](const TGlyph& g, int pen, size_t i, size_t) {
    DrawGlyph(bitmap, g, pen, baseline, color);
    // Flags are indexed by a glyph's first code unit, so a surrogate pair uses its high unit's
    // flag; indices past the vector draw no line.
    if (run.Underline && i < run.Underline->size() && (*run.Underline)[i])
      DrawBar(bitmap, pen, pen + g.Advance, underlineTop, thickness, color);
  });
  // The style underline and strike-out span the whole run, tab gaps included.
  if (style & fsUnderline) DrawBar(bitmap, x, end, underlineTop, thickness, color);
  if (style & fsStrikeOut) {
    // Strike-out is centred 3/10 of the ascent above the baseline: ascent 20 and thickness 2 give
    // a top of baseline - 7.
    const int strikeTop = baseline - instance.Metrics().Ascent * 3 / 10 - thickness / 2;
    DrawBar(bitmap, x, end, strikeTop, thickness, color);
  }
  bitmap.Changed();
  return end;
}

TTextMetrics GetTextMetrics(const TFont& font) { return FontInstanceFor(font).Metrics(); }

int TextWidth(const TFont& font, std::u16string_view text) {
  return RunWidth(FontInstanceFor(font), TTextRun{text});
}

// The height comes from the font metrics alone; the text is not used.
int TextHeight(const TFont& font, std::u16string_view) { return FontInstanceFor(font).Metrics().Height; }

TSize TextExtent(const TFont& font, std::u16string_view text) {
  return TSize{TextWidth(font, text), TextHeight(font, text)};
}

void TextOut(TBitmap32& bitmap, int x, int y, std::u16string_view text, const TFont& font, TColor32 color) {
  TFontInstance& instance = FontInstanceFor(font);
  // y is the top of the text cell, so the baseline sits one ascent below it.
  DrawRun(bitmap, x, y + instance.Metrics().Ascent, TTextRun{text}, instance, font.Style(), color);
}

}  // namespace kv
