// The page of text: fonts in several families, sizes and styles, Latin and Chinese, and a
// paragraph wrapped to its card; skinned labels (alignments, word wrap, ellipsis, glow, a
// rounded background), a markup label whose link lights up and answers clicks, and link
// buttons.
#include <algorithm>

#include "GalleryForm.h"
#include "platform/gfx/TextConsts.h"
#include "text/uKvSkinHtmlLabel.h"
#include "text/uKvSkinLabel.h"
#include "text/uKvURLButton.h"

namespace kv::gallery {

namespace {

// One line of the fonts card: the family, size and style and the text drawn with them.
struct TFontSample {
  const char16_t* font;
  int size;
  TFontStyles style;
  const char16_t* text;
};

// Drawn top to bottom in this order; PaintFonts gives the only underlined sample the accent colour
// instead of the ink colour.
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
  // The fonts card takes 470 pixels on the left; the labels card fills what remains.
  AddCard(page, u"Fonts · 字体", alLeft, 470)->OnPaintContent = [this](TCanvas& c, const TRect& r) {
    PaintFonts(c, r);
  };
  BuildLabelsCard(page);
}

namespace {

// AutoSize goes off before the bounds are set, so each label keeps the rectangle it is given,
// which the wrap and ellipsis samples rely on.
TKvSkinLabel* AddLabel(TComponent* owner, TWinControl* parent, const String& caption, const TRect& bounds) {
  auto* label = new TKvSkinLabel(owner);
  label->SetAutoSize(false);
  label->SetBoundsRect(bounds);
  label->SetCaption(caption);
  label->SetParent(parent);
  return label;
}

}  // namespace

void TGalleryForm::BuildLabelsCard(TWinControl* page) {
  TGalleryCard* card = AddCard(page, u"Labels and markup · 标签", alClient, 0);
  const struct {
    const char16_t* caption;
    TAlignment align;
  } aligned[] = {{u"Left", taLeftJustify}, {u"Centred · 居中", taCenter}, {u"Right", taRightJustify}};
  for (int i = 0; i < 3; ++i) {
    // Three labels 140 wide at x 12, 162 and 312, 10 apart, ending at 452, the same right edge as
    // the markup label below (12 + 440).
    TKvSkinLabel* label = AddLabel(this, card, aligned[i].caption, Bounds(12 + i * 150, 44, 140, 26));
    label->SetAlignmentHorizontal(aligned[i].align);
    label->SetAlignmentVertical(taVerticalCenter);
    label->SetAlpha(255);
    label->SetColor(static_cast<TColor>(0xF7EFE6));
  }
  TKvSkinLabel* wrapped = AddLabel(this, card,
                                   u"Word wrap: a long caption breaks between words, and in Chinese "
                                   u"between characters: 标签会自动换行。",
                                   Bounds(12, 80, 300, 50));
  // A 300 by 50 label, room for the caption to run onto more than one line.
  wrapped->SetWordWap(true);
  TKvSkinLabel* cut = AddLabel(this, card, u"An ellipsis ends a caption that does not fit its label",
                               Bounds(12, 134, 230, 20));
  // The caption is longer than this 230 pixel label, so its end gives way to the ellipsis.
  cut->SetEllipsisPosition(epEndEllipsis);
  TKvSkinLabel* glow = AddLabel(this, card, u"Glowing caption · 发光", Bounds(260, 130, 190, 28));
  // Alpha 0 here, unlike the filled labels that use 255, with white text and the light switched on
  // below.
  glow->SetAlpha(0);
  glow->Font().SetSize(12);
  glow->Font().SetColor(clWhite);
  glow->Light()->SetActive(true);
  glow->Light()->SetColor(static_cast<TColor>(0x9C6B3A));
  glow->Light()->SetBlurRadius(4);
  TKvSkinLabel* pill = AddLabel(this, card, u"Rounded background", Bounds(12, 166, 170, 26));
  pill->SetAlignmentHorizontal(taCenter);
  pill->SetAlignmentVertical(taVerticalCenter);
  // The rounded background uses a round size of 12 on a label 26 high, filled at alpha 255 like
  // the aligned labels.
  pill->SetRoundBackground(true);
  pill->SetRoundSize(12);
  pill->SetAlpha(255);
  pill->SetColor(static_cast<TColor>(0xF2D9B3));

  auto* markup = new TKvSkinHtmlLabel(this);
  markup->SetAutoSize(false);
  markup->SetBounds(12, 204, 440, 60);
  markup->SetAlpha(0);
  markup->SetCaption(u"<B>Bold</B>, <I>italic</I>, <U>underlined</U>, <FONT COLOR=#D03030>red</FONT> and "
                     u"<FONT COLOR=#2060C0>blue</FONT> text; x<SUP>2</SUP> and H<SUB>2</SUB>O."
                     u"<BR>A second line with a <A HREF=\"gallery\">link that lights up</A> · 标记文本");
  // The handler ignores which link was clicked and its address, and always shows the buttons page.
  markup->OnHyperLinkClick = [this](TObject*, const String&) { ShowPage("buttons"); };
  markup->SetParent(card);
  // As on the scrolling page, this needs FHotDemo to hold an entry already.
  FHotDemo.back() = {markup, {170, 22}};  // over the link

  int x = 12;
  // x advances by each button's Width() after its bounds are set, plus 24: with 140 wide buttons
  // they start at 12, 176 and 340.
  for (const char16_t* caption : {u"Home page", u"文档 Documentation", u"Download"}) {
    auto* link = new TKvURLButton(this);
    link->SetCaption(caption);
    link->FontHot()->SetStyle(fsUnderline);
    link->SetBounds(x, 276, 140, 18);
    link->SetParent(card);
    x += link->Width() + 24;
  }
}

void TGalleryForm::PaintFonts(TCanvas& c, const TRect& r) {
  int y = r.Top + 2;
  c.Brush()->SetStyle(bsClear);
  // Each sample is clipped to one line from y down to the card's bottom, ending in an ellipsis
  // when too wide; y then moves down by that text's height plus 6.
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
  // Style 0 clears the underline the last sample left on the canvas font.
  c.Font()->SetStyle(0);
  c.Font()->SetColor(kMuted);
  // Only whole lines: the rectangle ends where the last line that fits ends.
  const int lineHeight = c.TextHeight(u"Ag");
  const int top = y + 6;
  // Half the card's width but never under 200: a card 446 wide gives right = r.Left + 223.
  const int right = r.Left + std::max(200, (r.Right - r.Left) / 2);
  // With 100 pixels below top and 15 pixel lines, 6 lines fit and the rectangle is 90 high; when
  // top lies below r.Bottom, max turns the negative count into an empty rectangle.
  TRect para = Rect(r.Left, top, right, top + std::max(0, (r.Bottom - top) / lineHeight) * lineHeight);
  c.TextRect(para, kParagraph, DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace kv::gallery
