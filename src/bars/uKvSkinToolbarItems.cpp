// The tool bar's items, their collection and their action link.
#include "bars/uKvSkinToolbar.h"

#include <algorithm>

#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TToolbarItemActionLink)
KV_IMPLEMENT_CLASS(TKvSkinToolbarItem)
KV_IMPLEMENT_CLASS(TKvSkinToolbarItemData)
KV_IMPLEMENT_CLASS(TKvSkinToolbarItems)

const TEnumNames& ToolbarItemKindNames() {
  static const TEnumNames names = {"tkButton", "tkSpacer"};
  return names;
}

const TEnumNames& ToolbarItemLayoutNames() {
  static const TEnumNames names = {"ilBottom", "ilTop", "ilLeft", "ilRight"};
  return names;
}

// --- the action link

void TToolbarItemActionLink::ActionChanged() {
  // Forwards the action's change with checkDefaults false, so the caption, Enabled, Visible and
  // OnClick are all overwritten from the action; nothing happens while no client or no action is
  // linked.
  if (FClient != nullptr && Action() != nullptr) FClient->ActionChange(Action(), false);
}

// --- the item

void TKvSkinToolbarItem::Publish(TPublisher& p) {
  using I = TKvSkinToolbarItem;
  // Image indexes default to -1, which draws no picture; Text is published as an object with no
  // setter, so its contents are read into the item's own FText rather than replacing it.
  p.Enum("Kind", &I::Kind, &I::SetKind, ToolbarItemKindNames()).Default(tkButton);
  p.Object("Text", &I::Text);
  p.Enum("TextLayout", &I::TextLayout, &I::SetTextLayout, ToolbarItemLayoutNames()).Default(ilBottom);
  p.Integer("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
  p.Integer("ImageHotIndex", &I::ImageHotIndex, &I::SetImageHotIndex).Default(-1);
  p.Integer("ImageDownIndex", &I::ImageDownIndex, &I::SetImageDownIndex).Default(-1);
  p.Integer("ImageDisableIndex", &I::ImageDisableIndex, &I::SetImageDisableIndex).Default(-1);
  p.Bool("Down", &I::Down, &I::SetDown).Default(0);
  p.Integer("GroupIndex", &I::GroupIndex, &I::SetGroupIndex).Default(0);
  p.Bool("AllowAllUp", &I::AllowAllUp, &I::SetAllowAllUp).Default(0);
  p.Bool("Enabled", &I::Enabled, &I::SetEnabled).Default(1);
  p.Bool("Visible", &I::Visible, &I::SetVisible).Default(1);
  p.Component("DropdownMenu", &I::DropdownMenu, &I::SetDropdownMenu);
  p.Integer("LineColor", &I::LineColor, &I::SetLineColor).Idents(ColorIdents()).Default(0x848484);
  p.Str("Hint", &I::Hint, &I::SetHint);
  p.Integer("Tag", &I::Tag, &I::SetTag).Default(0);
  p.Component("Action", &I::Action, &I::SetAction);
  p.Event("OnClick", &I::OnClick);
}

// The item owns its text object; a change to the text or to its light repaints the item, and a new
// item starts with the caption "Text".
TKvSkinToolbarItem::TKvSkinToolbarItem(TCollection* collection)
    : TCollectionItem(collection), FText(std::make_unique<TKvTextObj>()) {
  FText->SetText(u"Text");
  FText->SetOnChanged([this](TObject*) { Repaint(); });
  FText->Light()->SetOnChanged([this](TObject*) { Repaint(); });
}

TKvSkinToolbarItem::~TKvSkinToolbarItem() = default;

// The action link is dropped before the base teardown, so no action change can reach an item that
// is being destroyed.
void TKvSkinToolbarItem::BeforeDestruction() {
  FActionLink.reset();
  TCollectionItem::BeforeDestruction();
}

// Fields are copied straight across, so Down here skips the group handling in SetDown. The menu
// and the action go through their setters, so the bar gets its free notification and a link is
// made. OnClick is copied before SetAction, so ActionChange with checkDefaults keeps the copied
// handler and a non-empty copied caption. If the action equals this item's current one, SetAction
// returns early and nothing is refreshed from it.
void TKvSkinToolbarItem::Assign(const TPersistent* source) {
  const auto* other = As<TKvSkinToolbarItem>(source);
  if (other == nullptr) return TCollectionItem::Assign(source);
  FKind = other->FKind;
  FText->Assign(other->FText.get());
  FTextLayout = other->FTextLayout;
  FImageIndex = other->FImageIndex;
  FImageHotIndex = other->FImageHotIndex;
  FImageDownIndex = other->FImageDownIndex;
  FImageDisableIndex = other->FImageDisableIndex;
  FDown = other->FDown;
  FGroupIndex = other->FGroupIndex;
  FAllowAllUp = other->FAllowAllUp;
  FEnabled = other->FEnabled;
  FVisible = other->FVisible;
  SetDropdownMenu(other->FDropdownMenu);
  FLineColor = other->FLineColor;
  FHint = other->FHint;
  FTag = other->FTag;
  OnClick = other->OnClick;
  SetAction(other->Action());
  Repaint();
}

// An empty caption falls back to the collection item's default name.
String TKvSkinToolbarItem::DisplayName() const {
  return FText->Text().empty() ? TCollectionItem::DisplayName() : FText->Text();
}

// Null when the item is outside a toolbar item collection or that collection has no toolbar.
TKvSkinCustomToolbar* TKvSkinToolbarItem::Toolbar() const {
  const auto* items = As<TKvSkinToolbarItems>(Collection());
  return items != nullptr ? items->Toolbar() : nullptr;
}

// Like the setters below, this repaints only when Store returns true.
void TKvSkinToolbarItem::SetKind(TToolbarItemKind value) {
  if (Store(FKind, value)) Repaint();
}

void TKvSkinToolbarItem::SetTextLayout(TToolbarItemLayout value) {
  if (Store(FTextLayout, value)) Repaint();
}

void TKvSkinToolbarItem::SetImageIndex(int value) {
  if (Store(FImageIndex, value)) Repaint();
}

void TKvSkinToolbarItem::SetImageHotIndex(int value) {
  if (Store(FImageHotIndex, value)) Repaint();
}

void TKvSkinToolbarItem::SetImageDownIndex(int value) {
  if (Store(FImageDownIndex, value)) Repaint();
}

void TKvSkinToolbarItem::SetImageDisableIndex(int value) {
  if (Store(FImageDisableIndex, value)) Repaint();
}

void TKvSkinToolbarItem::SetEnabled(bool value) {
  if (Store(FEnabled, value)) Repaint();
}

void TKvSkinToolbarItem::SetVisible(bool value) {
  if (Store(FVisible, value)) Repaint();
}

void TKvSkinToolbarItem::SetLineColor(TColor value) {
  if (Store(FLineColor, value)) Repaint();
}

// Going down goes through the bar, which raises the rest of the group; while a stream is
// read only the value is kept.
void TKvSkinToolbarItem::SetDown(bool value) {
  TKvSkinCustomToolbar* bar = Toolbar();
  if (!value || bar == nullptr || bar->InState(csLoading)) {
    if (Store(FDown, value)) Repaint();
    return;
  }
  // DoSetItemDown takes no item, so the focus index set just before is what names this one; FDown
  // is not stored on this path.
  bar->FFocusItemIndex = Index();
  bar->DoSetItemDown();
}

// The bar hears when the menu is freed and clears it from every item.
void TKvSkinToolbarItem::SetDropdownMenu(TPopupMenu* value) {
  if (FDropdownMenu == value) return;
  FDropdownMenu = value;
  // An item outside a toolbar registers no free notification for its menu.
  if (TKvSkinCustomToolbar* bar = Toolbar(); bar != nullptr && value != nullptr) value->FreeNotification(bar);
  Repaint();
}

TBasicAction* TKvSkinToolbarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Null drops the whole link; the same action again does nothing; the first action creates the
// link. ActionChange with checkDefaults fills a caption only if it is empty and OnClick only if it
// has no handler. Enabled and Visible are copied only while they are true, so an item already
// disabled stays disabled under an enabled action.
void TKvSkinToolbarItem::SetAction(TBasicAction* value) {
  if (value == nullptr) {
    FActionLink.reset();
    return;
  }
  if (value == Action()) return;
  if (!FActionLink) FActionLink = std::make_unique<TToolbarItemActionLink>(this);
  FActionLink->SetAction(value);
  ActionChange(value, true);
  if (TKvSkinCustomToolbar* bar = Toolbar()) value->FreeNotification(bar);
}

void TKvSkinToolbarItem::ActionChange(TBasicAction* sender, bool checkDefaults) {
  // Actions that are not a TAction only supply OnClick.
  if (auto* action = As<TAction>(sender)) {
    if (!checkDefaults || FText->Text().empty()) FText->SetText(action->Caption());
    if (!checkDefaults || FEnabled) SetEnabled(action->Enabled());
    if (!checkDefaults || FVisible) SetVisible(action->Visible());
  }
  if (!checkDefaults || !OnClick) OnClick = sender->OnExecute;
}

// The index and the alive watch are taken before OnClick, which may free the item or the bar.
// DoItemClick runs only if the bar survived. The drop-down menu pops up only for items without
// OnClick, and *alive is read only when bar is non-null.
void TKvSkinToolbarItem::Click() {
  TKvSkinCustomToolbar* bar = Toolbar();
  const int index = Index();
  if (bar != nullptr) bar->FFocusItemIndex = index;
  const auto alive = bar != nullptr ? bar->FAlive.Watch() : nullptr;
  if (OnClick) {
    OnClick(this);
  } else if (FDropdownMenu != nullptr && bar != nullptr) {
    // The offset as it stands, in pixels of this display.
    bar->PopupItemMenu(this, Point(bar->DropdownMenuOffset()->X(), bar->DropdownMenuOffset()->Y()));
  }
  if (bar != nullptr && *alive) bar->DoItemClick(index);
}

// The bar hears of a move before it happens, with the target clamped to the last index: with 5
// items, SetIndex(9) from index 1 reports ItemMoving(1, 4). A negative index, an item not in a
// collection, or no actual move sends no notice.
void TKvSkinToolbarItem::SetIndex(int index) {
  const int from = Index();
  if (from >= 0 && index >= 0 && Collection() != nullptr) {
    const int to = std::min(index, Collection()->Count() - 1);
    if (TKvSkinCustomToolbar* bar = Toolbar(); bar != nullptr && to != from) bar->ItemMoving(from, to);
  }
  TCollectionItem::SetIndex(index);
}

// --- the collection

TKvSkinToolbarItems::TKvSkinToolbarItems(TKvSkinCustomToolbar* toolbar, const TClassInfo& itemClass)
    : TOwnedCollection(toolbar, itemClass), FToolbar(toolbar) {}

TKvSkinToolbarItem* TKvSkinToolbarItems::Add() { return static_cast<TKvSkinToolbarItem*>(TCollection::Add()); }

// A null item asks the toolbar to make a new one; a given item is moved into this collection. A
// negative index leaves the item where it was placed.
TKvSkinToolbarItem* TKvSkinToolbarItems::AddItem(TKvSkinToolbarItem* item, int index) {
  if (item == nullptr) item = FToolbar->CreateToolbarItem();
  else item->SetCollection(this);
  if (index >= 0) item->SetIndex(index);
  return item;
}

TKvSkinToolbarItem* TKvSkinToolbarItems::Insert(int index) {
  return static_cast<TKvSkinToolbarItem*>(TCollection::Insert(index));
}

// Emptying the list resets the scroll offset. Under an automatic width (ButtonWidth 0) the button
// images are remade, then the bar is invalidated and told the items changed.
void TKvSkinToolbarItems::Update(TCollectionItem*) {
  if (FToolbar == nullptr) return;
  if (Count() == 0) FToolbar->ResetDispOffset();
  // Shared widths change with the items.
  if (FToolbar->ButtonWidth() == 0) FToolbar->RezieButtonImage();
  FToolbar->Invalidate();
  FToolbar->DoItemsChanged();
}

// Runs while the leaving item is still in the list, so its index is known.
void TKvSkinToolbarItems::Notify(TCollectionItem* item, TCollectionNotification action) {
  TOwnedCollection::Notify(item, action);
  // The base notification runs first; only cnExtracting is passed on to the bar, with the index of
  // the leaving item.
  if (FToolbar != nullptr && action == TCollectionNotification::cnExtracting) FToolbar->ItemRemoving(item->Index());
}

}  // namespace kv
