// The page of bars and tabs: a tool bar with icons, captions, a spacer, a latched group, a
// disabled button and a drop-down part; a bar too narrow for its buttons, which scrolls; a
// column of buttons with side captions; a tab set with close buttons whose tabs can be dragged
// into a new order; and a page control with its tabs at the bottom.
#include "GalleryForm.h"
#include "GalleryIcons.h"
#include "bars/uKvSkinTabs.h"
#include "bars/uKvSkinTabset.h"
#include "bars/uKvSkinToolbar.h"
#include "controls/uKvSkinCheckBox.h"
#include "platform/vcl/Menus.h"

namespace kv::gallery {

namespace {

constexpr int kIconSize = 20;

struct TToolSample {
  const char16_t* caption;
  TIcon icon;
};

constexpr TToolSample kTools[] = {{u"New", TIcon::New},     {u"Open", TIcon::Open},     {u"Save", TIcon::Save},
                                  {u"Bold", TIcon::Bold},   {u"Italic", TIcon::Italic}, {u"Print", TIcon::Print},
                                  {u"Share", TIcon::Share}, {u"Search", TIcon::Search}, {u"Settings", TIcon::Settings}};

TImageList* ToolIcons(TComponent* owner) {
  return MakeIconList(owner,
                      {TIcon::New, TIcon::Open, TIcon::Save, TIcon::Bold, TIcon::Italic, TIcon::Print, TIcon::Share,
                       TIcon::Search, TIcon::Settings},
                      kIconSize);
}

TKvSkinToolbarItem* AddTool(TKvSkinCustomToolbar* bar, int index) {
  auto* item = static_cast<TKvSkinToolbarItem*>(bar->Items()->Add());
  item->Text()->SetText(kTools[index].caption);
  item->SetImageIndex(index);
  return item;
}

void AddSpacer(TKvSkinCustomToolbar* bar) { static_cast<TKvSkinToolbarItem*>(bar->Items()->Add())->SetKind(tkSpacer); }

void StyleBar(TKvSkinToolbar* bar, TImageList* icons) {
  bar->SetImages(icons);
  bar->SetAlign(alNone);
  bar->SetColor(clWhite);
  bar->SetAlpha(255);
  bar->SetBorderSides(sdLeft | sdTop | sdRight | sdBottom);
  bar->Font().SetName(u"DejaVu Sans");
  bar->Font().SetSize(8);
  bar->FontHot()->Assign(&bar->Font());
  bar->FontDown()->Assign(&bar->Font());
}

// A tab set of four tabs in one latched group, the first selected, dragged into a new order at
// will.
TKvSkinTabset* AddTabset(TComponent* owner, TWinControl* parent, const char16_t* const (&captions)[4], int y) {
  auto* tabset = new TKvSkinTabset(owner);
  tabset->SetAlign(alNone);
  tabset->SetBounds(12, y, 560, 38);
  tabset->SetAllowDragTab(true);
  for (const char16_t* caption : captions) {
    auto* item = static_cast<TKvSkinToolbarItem*>(tabset->Items()->Add());
    item->Text()->SetText(caption);
    item->SetGroupIndex(1);
  }
  static_cast<TKvSkinToolbarItem*>(tabset->Items()->Items(0))->SetDown(true);
  tabset->SetParent(parent);
  return tabset;
}

}  // namespace

void TGalleryForm::BuildBarsPage(TWinControl* page) {
  TImageList* icons = ToolIcons(this);
  TGalleryCard* tools = AddCard(page, u"Tool bars · 工具栏", alTop, 196);

  // The full bar: New Open Save | Bold Italic (a latched group) | Print (disabled) Share (menu).
  auto* bar = new TKvSkinToolbar(this);
  StyleBar(bar, icons);
  bar->SetBounds(12, 42, 560, 58);
  bar->SetButtonWidth(58);
  bar->SetButtonHeight(50);
  for (int i = 0; i < 3; ++i) AddTool(bar, i);
  AddSpacer(bar);
  for (int i = 3; i < 5; ++i) {
    TKvSkinToolbarItem* item = AddTool(bar, i);
    item->SetGroupIndex(1);
    item->SetAllowAllUp(true);
    item->SetDown(i == 3);
  }
  AddSpacer(bar);
  AddTool(bar, 5)->SetEnabled(false);
  auto* share = new TPopupMenu(this);
  for (const char16_t* caption : {u"Mail", u"Link", u"Chat"}) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    share->Items()->Add(item);
  }
  AddTool(bar, 6)->SetDropdownMenu(share);
  bar->SetParent(tools);
  FHotDemo.back() = {bar, {6 + 58 + 4 + 29, 29}};  // the second button

  // Too narrow for its nine buttons: the arrows at the right scroll it.
  auto* narrow = new TKvSkinToolbar(this);
  StyleBar(narrow, icons);
  narrow->SetBounds(12, 116, 300, 58);
  narrow->SetButtonWidth(58);
  narrow->SetButtonHeight(50);
  for (int i = 0; i < 9; ++i) AddTool(narrow, i);
  narrow->SetParent(tools);

  // A column with captions beside the icons.
  auto* column = new TKvSkinToolbar(this);
  StyleBar(column, icons);
  column->SetMultiLine(true);
  column->SetBounds(600, 42, 150, 140);
  column->SetButtonWidth(130);
  column->SetButtonHeight(30);
  for (int i : {0, 1, 2, 7}) AddTool(column, i)->SetTextLayout(ilRight);
  column->SetParent(tools);

  TGalleryCard* tabs = AddCard(page, u"Tab sets and page control · 标签", alClient, 0);
  const char16_t* captions[] = {u"Overview", u"Details", u"History", u"标签页"};
  auto* tabset = AddTabset(this, tabs, captions, 42);
  tabset->SetCloseButtonVisible(true);
  tabset->OnCloseButtonClick = [tabset](TObject*, int index) {
    if (tabset->Items()->Count() > 1) tabset->Items()->Delete(index);
  };
  // Tabs as wide as their captions, with icons beside them.
  const char16_t* files[] = {u"New file", u"Open…", u"Saved", u"Search"};
  auto* sized = AddTabset(this, tabs, files, 100);
  sized->SetAutoButtonWidth(true);
  sized->SetImages(icons);
  for (int i = 0; i < sized->Items()->Count(); ++i) {
    auto* item = static_cast<TKvSkinToolbarItem*>(sized->Items()->Items(i));
    item->SetImageIndex(i == 3 ? 7 : i);
    item->SetTextLayout(ilRight);
  }

  auto* book = new TKvSkinPageControl(this);
  book->SetTabPosition(tpBottom);
  book->SetBounds(600, 42, 356, 200);
  book->SetParent(tabs);
  for (const char16_t* caption : {u"General", u"Layout", u"Colours"}) {
    auto* sheet = new TKvSkinTabSheet(this);
    sheet->SetCaption(caption);
    sheet->SetPageControl(book);
    auto* option = new TKvSkinCheckBox(this);
    option->SetCaption(String(caption) + u" options");
    option->SetChecked(caption[0] == u'G');
    option->SetBounds(12, 14, 200, 20);
    option->SetParent(sheet);
  }
  book->SetActivePageIndex(0);
}

}  // namespace kv::gallery
