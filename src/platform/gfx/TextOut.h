// Measuring and drawing one line of text with a TFont.
//
// Widths are whole pixels: each glyph advances by its hinted advance, adjusted by the kerning
// of the face's kern table between neighbours from the same face. Text is drawn by glyph
// coverage: a pixel covered c/255 receives the colour with alpha c * Ca / 255, composed as
// full source-over (cmMerge), so text on a transparent buffer keeps its colour and gets
// alpha = coverage x colour alpha; on opaque pixels that is the same as cmBlend. The bitmap's
// master alpha scales the result and nothing is drawn outside its ClipRect.
#pragma once

#include <string_view>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/FontEngine.h"
#include "platform/rtl/Geometry.h"

namespace kv {

TTextMetrics GetTextMetrics(const TFont& font);
int TextWidth(const TFont& font, std::u16string_view text);
int TextHeight(const TFont& font, std::u16string_view text);
TSize TextExtent(const TFont& font, std::u16string_view text);

// Draws the text with the top of its cell at y; fsUnderline and fsStrikeOut draw their lines.
void TextOut(TBitmap32& bitmap, int x, int y, std::u16string_view text, const TFont& font, TColor32 color);

// The drawing primitive DrawText shares: the text with its pen at (x, baseline), tab stops
// every `tabWidth` pixels from `tabOrigin` (0: tabs take no room), and an underline under
// each code unit whose `underline` flag is set (empty: none). Returns the pen's end.
struct TTextRun {
  std::u16string_view Text;
  const std::vector<bool>* Underline = nullptr;
  int TabWidth = 0;
  int TabOrigin = 0;
};
int RunWidth(TFontInstance& instance, const TTextRun& run);
int DrawRun(TBitmap32& bitmap, int x, int baseline, const TTextRun& run, TFontInstance& instance,
            TFontStyles style, TColor32 color);

}  // namespace kv
