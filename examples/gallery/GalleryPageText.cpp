// The page of text: fonts in several families, sizes and styles, Latin and Chinese, and a
// paragraph wrapped to its card.
#include <algorithm>

#include "GalleryForm.h"
#include "platform/gfx/TextConsts.h"

namespace kv::gallery {

namespace {

struct TFontSample {
  const char16_t* font;
  int size;
  TFontStyles style;
  const char16_t* text;
};

constexpr TFontSample kFontSamples[] = {
    {u"DejaVu Sans", 9, 0, u"DejaVu Sans 9 — the quick brown fox jumps"},
    {u"DejaVu Sans", 12, fsBold, u"Bold 12: Skins for every form"},
    {u"DejaVu Serif", 13, fsItalic, u"Serif italic: wizards brew"},
    {u"DejaVu Sans Mono", 10, 0, u"Mono 10: 0123456789 {}[]()<>=+"},
    {u"Microsoft YaHei", 14, 0, u"皮肤组件库：界面换肤，简单美观"},
    {u"宋体", 11, 0, u"中文与 Latin 混排的 mixed text 示例"},
    {u"DejaVu Sans", 9, fsUnderline, u"Underlined link text, 下划线"},
};

constexpr const char16_t* kParagraph =
    u"Every caption here is drawn by the library's own text engine, which wraps long lines "
    u"at spaces and, in Chinese, between any two characters: 皮肤组件库用自己的文字引擎绘制每一行"
    u"文字，中文可以在任意两个字之间换行。";

}  // namespace

void TGalleryForm::BuildTextPage(TWinControl* page) {
  AddCard(page, u"Fonts · 字体", alClient, 0)->OnPaintContent = [this](TCanvas& c, const TRect& r) {
    PaintFonts(c, r);
  };
}

void TGalleryForm::PaintFonts(TCanvas& c, const TRect& r) {
  int y = r.Top + 2;
  c.Brush()->SetStyle(bsClear);
  for (const TFontSample& s : kFontSamples) {
    c.Font()->SetName(s.font);
    c.Font()->SetSize(s.size);
    c.Font()->SetStyle(s.style);
    c.Font()->SetColor(s.style & fsUnderline ? kAccentDark : kInk);
    TRect line = Rect(r.Left, y, r.Right, r.Bottom);
    c.TextRect(line, s.text, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    y += c.TextHeight(s.text) + 6;
  }
  // A paragraph wrapped to half the card, breaking between words and between Chinese
  // characters.
  c.Font()->SetName(u"DejaVu Sans");
  c.Font()->SetSize(9);
  c.Font()->SetStyle(0);
  c.Font()->SetColor(kMuted);
  // Only whole lines: the rectangle ends where the last line that fits ends.
  const int lineHeight = c.TextHeight(u"Ag");
  const int top = y + 6;
  const int right = r.Left + std::max(200, (r.Right - r.Left) / 2);
  TRect para = Rect(r.Left, top, right, top + std::max(0, (r.Bottom - top) / lineHeight) * lineHeight);
  c.TextRect(para, kParagraph, DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace kv::gallery
