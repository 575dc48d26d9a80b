// The page of scrolling: skinned scroll bars on their own (a page-sized thumb, a fixed thumb,
// a disabled bar) and a scroll box of cards that scrolls both ways with two of them.
#include "GalleryForm.h"
#include "controls/uKvSkinPanel.h"
#include "forms/uKvSkinScrollBar.h"
#include "forms/uKvSkinScrollBox.h"
#include "platform/gfx/TextConsts.h"

namespace kv::gallery {

namespace {

TKvSkinScrollBar* AddBar(TComponent* owner, TWinControl* parent, TScrollBarKind kind, const TRect& r) {
  auto* bar = new TKvSkinScrollBar(owner);
  bar->SetKind(kind);
  bar->SetBoundsRect(r);
  bar->SetParent(parent);
  return bar;
}

struct TCardSample {
  const char16_t* caption;
  TColor color;
  TRect bounds;
};

constexpr TCardSample kCards[] = {
    {u"Inbox", static_cast<TColor>(0xF7E6D6), {10, 10, 190, 110}},
    {u"Drafts", static_cast<TColor>(0xDFF0E0), {200, 40, 380, 140}},
    {u"Archive · 归档", static_cast<TColor>(0xE6E6F7), {30, 150, 230, 260}},
    {u"Trash", static_cast<TColor>(0xD8EEF9), {250, 190, 430, 300}},
    {u"Spam", static_cast<TColor>(0xE0E0E0), {60, 320, 240, 420}},
};

}  // namespace

void TGalleryForm::BuildScrollingPage(TWinControl* page) {
  TGalleryCard* card = AddCard(page, u"Scroll bars and scroll box · 滚动条", alLeft, 330);
  card->OnPaintContent = [](TCanvas& c, const TRect& r) {
    c.Brush()->SetStyle(bsClear);
    c.Font()->SetColor(kMuted);
    const struct {
      int y;
      const char16_t* text;
    } notes[] = {{34, u"Thumb as long as the page"},
                 {70, u"No page: a fixed thumb"},
                 {106, u"Disabled: no thumb"},
                 {142, u"A scroll box of cards"}};
    for (const auto& n : notes) {
      TRect line = Rect(r.Left + 12, r.Top + n.y - 30, r.Right - 40, r.Top + n.y - 14);
      c.TextRect(line, n.text, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  };
  auto* paged = AddBar(this, card, sbHorizontal, Bounds(12, 58, 280, 10));
  paged->SetRange(0, 99, 30, 20);
  auto* fixed = AddBar(this, card, sbHorizontal, Bounds(12, 94, 280, 10));
  fixed->SetRange(0, 100, 0, 70);
  auto* disabled = AddBar(this, card, sbHorizontal, Bounds(12, 130, 280, 10));
  disabled->SetRange(0, 100, 20, 40);
  disabled->SetEnabled(false);
  auto* side = AddBar(this, card, sbVertical, Bounds(306, 44, 10, 100));
  side->SetRange(0, 99, 40, 30);
  FHotDemo.back() = {paged, {140, 5}};

  auto* box = new TKvSkinScrollBox(this);
  box->SetBounds(12, 166, 280, 280);
  box->SetColor(clWhite);
  box->SetAlpha(255);
  box->SetBorderSides(sdLeft | sdTop | sdRight | sdBottom);
  box->SetParent(card);
  for (const TCardSample& sample : kCards) {
    auto* panel = new TKvSkinPanel(this);
    panel->SetBoundsRect(sample.bounds);
    panel->SetColor(sample.color);
    panel->SetAlpha(255);
    panel->SetCaption(sample.caption);
    panel->SetCaptionVisible(true);
    panel->SetParent(box);
  }
  box->SetVScrollBar(AddBar(this, card, sbVertical, Bounds(294, 166, 10, 280)));
  box->SetHScrollBar(AddBar(this, card, sbHorizontal, Bounds(12, 448, 280, 10)));
  box->VScrollBar()->SetPosition(40);

  AddPlaceholder(page, u"Memo, list view and trees");
}

}  // namespace kv::gallery
