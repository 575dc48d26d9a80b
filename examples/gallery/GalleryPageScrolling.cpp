// The page of scrolling: skinned scroll bars on their own (a page-sized thumb, a fixed thumb,
// a disabled bar), a scroll box of cards that scrolls both ways with two of them, a framed memo
// whose bar shows once its lines overflow, a list view in report view and a virtual tree of a
// few thousand nodes, each with skinned bars in place of the native ones.
#include "GalleryForm.h"
#include "controls/uKvSkinPanel.h"
#include "forms/uKvSkinScrollBar.h"
#include "forms/uKvSkinListView.h"
#include "forms/uKvSkinMemo.h"
#include "forms/uKvSkinScrollBox.h"
#include "forms/uKvSkinVirtualTree.h"
#include "platform/rtl/Numeric.h"
#include "platform/vcl/ListView.h"
#include "platform/gfx/TextConsts.h"

namespace kv::gallery {

namespace {

// Sizes the bar and only then gives it its parent; owner and parent are passed separately, so the
// form can own a bar that sits on a card or a frame.
TKvSkinScrollBar* AddBar(TComponent* owner, TWinControl* parent, TScrollBarKind kind, const TRect& r) {
  auto* bar = new TKvSkinScrollBar(owner);
  bar->SetKind(kind);
  bar->SetBoundsRect(r);
  bar->SetParent(parent);
  return bar;
}

// One card of the scroll box sample: its caption, its fill colour and its rectangle in the box's
// coordinates.
struct TCardSample {
  const char16_t* caption;
  TColor color;
  TRect bounds;
};

// The cards reach x 430 and y 420, well past the 280 by 280 box they are put in, so the box's
// content is larger than the box both across and down.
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
      // Each note gets a 16 pixel row that ends 14 above its y: the first, at y 34, runs from
      // r.Top + 4 to r.Top + 20, inset 12 on the left and 40 on the right. The notes step by 36,
      // as the bars below do.
      TRect line = Rect(r.Left + 12, r.Top + n.y - 30, r.Right - 40, r.Top + n.y - 14);
      c.TextRect(line, n.text, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  };
  auto* paged = AddBar(this, card, sbHorizontal, Bounds(12, 58, 280, 10));
  // The three horizontal bars differ only in their range arguments and in the third being
  // disabled; the second alone passes 0 as its third argument, the case its note calls having no
  // page.
  paged->SetRange(0, 99, 30, 20);
  auto* fixed = AddBar(this, card, sbHorizontal, Bounds(12, 94, 280, 10));
  fixed->SetRange(0, 100, 0, 70);
  auto* disabled = AddBar(this, card, sbHorizontal, Bounds(12, 130, 280, 10));
  disabled->SetRange(0, 100, 20, 40);
  disabled->SetEnabled(false);
  auto* side = AddBar(this, card, sbVertical, Bounds(306, 44, 10, 100));
  side->SetRange(0, 99, 40, 30);
  // Overwrites the last FHotDemo entry, so the vector must already hold one here; {140, 5} is the
  // middle of this 280 by 10 bar.
  FHotDemo.back() = {paged, {140, 5}};

  auto* box = new TKvSkinScrollBox(this);
  // The box spans x 12 to 292 and y 166 to 446 on the card.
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
  // Both bars are parented to the card, not the box, and placed 2 pixels past its right and bottom
  // edges (294 = 12 + 280 + 2, 448 = 166 + 280 + 2); the box is only handed them.
  box->SetVScrollBar(AddBar(this, card, sbVertical, Bounds(294, 166, 10, 280)));
  box->SetHScrollBar(AddBar(this, card, sbHorizontal, Bounds(12, 448, 280, 10)));
  // Both of the box's bars move 20 per small change and 200 per large change.
  for (TKvSkinScrollBar* bar : {box->VScrollBar(), box->HScrollBar()}) {
    bar->SetSmallChange(20);
    bar->SetLargeChange(200);
  }
  // The position is set only once the bar has been handed to the box.
  box->VScrollBar()->SetPosition(40);

  BuildMemoCard(page);
  BuildListCard(page);
}

void TGalleryForm::BuildMemoCard(TWinControl* page) {
  TGalleryCard* card = AddCard(page, u"Memo · 备忘录", alLeft, 270);
  auto* notes = new TKvSkinMemoEx(this);
  notes->SetBounds(12, 44, 244, 414);
  notes->SetParent(card);
  String text = u"Release notes\r\n\r\nThe memo keeps its native\r\nscroll state and hands it to\r\n"
                u"the skinned bars, which show\r\nonly while the text overflows.\r\n\r\n"
                u"多行文本：滚动条只在需要时出现。\r\n";
  for (int i = 1; i <= 60; ++i) text += u"\r\nLine " + IntToStr(i) + u": wheel, keys or thumb";
  notes->Memo()->Lines().SetText(text);
}

void TGalleryForm::BuildListCard(TWinControl* page) {
  TGalleryCard* card = AddCard(page, u"List view and tree · 列表与树", alClient, 0);
  auto* list = new TKvSkinListView(this);
  list->SetBounds(12, 44, 320, 196);
  list->SetViewStyle(vsReport);
  list->SetRowSelect(true);
  list->SetParent(card);
  const struct {
    const char16_t* caption;
    int width;
  } columns[] = {{u"Name", 140}, {u"Type", 84}, {u"Size", 70}};
  for (const auto& c : columns) {
    TListColumn* column = list->Columns()->Add();
    column->SetCaption(c.caption);
    column->SetWidth(c.width);
  }
  // Index 2 is the Size column, right-aligned so the sizes line up on their units.
  list->Columns()->Items(2)->SetAlignment(taRightJustify);
  const char16_t* kinds[] = {u"Document", u"Picture", u"Archive", u"表格"};
  const char16_t* extensions[] = {u".txt", u".png", u".zip", u".csv"};
  // BeginUpdate and EndUpdate bracket all 60 additions to the items.
  list->Items()->BeginUpdate();
  for (int i = 0; i < 60; ++i) {
    TListItem* item = list->Items()->Add();
    // Kind and extension share the index i % 4, so each file's type matches its extension: i = 5
    // gives file_6.png, Picture and (5 * 37) % 900 + 3 = 188 KB. Sizes stay between 3 and 902 KB.
    item->SetCaption(u"file_" + IntToStr(i + 1) + extensions[i % 4]);
    item->SubItems()->Add(kinds[i % 4]);
    item->SubItems()->Add(IntToStr((i * 37) % 900 + 3) + u" KB");
  }
  list->Items()->EndUpdate();
  // Item 2 is file_3.zip, which starts selected.
  list->Items()->Items(2)->SetSelected(true);
  // The bar sits 2 pixels right of the list (334 = 12 + 320 + 2), parented to the card.
  list->SetVScrollBar(AddBar(this, card, sbVertical, Bounds(334, 44, 10, 196)));
  AddTree(card, Bounds(12, 252, 332, 206));
}

// 5,000 rows, every 50th a group of five details, with check boxes; texts come on demand,
// so only the rows that show are ever asked for theirs.
void TGalleryForm::AddTree(TWinControl* card, const TRect& bounds) {
  // The frame holds both the bar, aligned to its right, and the tree, which fills the rest; the
  // tree is also told which frame and which bar are its own.
  auto* frame = new TKvSkinBorderPanel(this);
  frame->SetBoundsRect(bounds);
  frame->SetParent(card);
  auto* vbar = new TKvSkinScrollBar(this);
  vbar->SetKind(sbVertical);
  vbar->SetAlign(alRight);
  vbar->SetParent(frame);
  auto* tree = new TKvSkinVirtualStringTree(this);
  tree->SetAlign(alClient);
  tree->SetParent(frame);
  tree->SetKvSkinBorderPanel(frame);
  tree->SetVScrollBar(vbar);
  tree->SetHintMode(hmTooltip);
  tree->SetShowHint(true);
  // Check support is added to the misc options already set, while the selection options are
  // replaced by full row select alone.
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() | toCheckSupport);
  tree->TreeOptions()->SetSelectionOptions(toFullRowSelect);
  tree->OnInitNode = [](TBaseVirtualTree* t, PVirtualNode parent, PVirtualNode node, TVirtualNodeInitStates& states) {
    // Only roots whose Index is a multiple of 50 get children: 0, 50 up to 4950, a hundred groups.
    // A detail never does, even the one whose Index is 0, because its parent is not null.
    if (parent == nullptr && node->Index % 50 == 0) states |= ivsHasChildren;
    t->SetCheckType(node, ctCheckBox);
  };
  // Every node marked as having children gets five.
  tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& count) { count = 5; };
  tree->OnGetText = [](TBaseVirtualTree* t, PVirtualNode node, TColumnIndex, TVSTTextType, String& text) {
    const String n = IntToStr(static_cast<int>(node->Index) + 1);
    // The level picks the text and numbers are Index + 1, counted within the parent: root 0 gives
    // Group 1, root 7 gives Row 8 · 行, a child with Index 2 gives Detail 3.
    text = t->GetNodeLevel(node) == 0 ? (node->Index % 50 == 0 ? u"Group " + n : u"Row " + n + u" · 行")
                                      : u"Detail " + n;
  };
  // The roots exist only once their count is set, so GetFirst comes after; it returns the first
  // root, Group 1, which opens on its five details.
  tree->SetRootNodeCount(5000);
  tree->SetExpanded(tree->GetFirst(), true);
}

}  // namespace kv::gallery
