// The list view's columns and items. Both are collections, so form files hold them as lists
// of item property sets (Columns = <item Caption = ... end>, Items = <item Caption = ...
// SubItems.Strings = (...) end>); the window's copies follow every change.
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/ListView.h"
#include "platform/win/MessageLoop.h"

namespace kv {

KV_IMPLEMENT_CLASS(TListColumn)
KV_IMPLEMENT_CLASS(TListColumns)
KV_IMPLEMENT_CLASS(TListItem)
KV_IMPLEMENT_CLASS(TListItems)

namespace {
const TEnumNames kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
}  // namespace

// --- TListColumn

void TListColumn::Publish(TPublisher& p) {
  using C = TListColumn;
  p.Str("Caption", &C::Caption, &C::SetCaption);
  // Each default equals the field's initial value in the header: 50, taLeftJustify and -1.
  p.Integer("Width", &C::Width, &C::SetWidth).Default(50);
  p.Enum("Alignment", &C::Alignment, &C::SetAlignment, kAlignmentNames).Default(taLeftJustify);
  p.Integer("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
}

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

void TListColumn::Assign(const TPersistent* source) {
  const auto* other = As<TListColumn>(source);
  // A source that is not a TListColumn goes to the base class's Assign.
  if (other == nullptr) return TCollectionItem::Assign(source);
  FCaption = other->FCaption;
  FWidth = other->FWidth;
  FAlignment = other->FAlignment;
  FImageIndex = other->FImageIndex;
  // One Changed for all four fields, so the columns collection's Update runs once, which calls
  // UpdateColumns.
  Changed(false);
}

// A column without a caption shows the base class's display name.
String TListColumn::DisplayName() const { return FCaption.empty() ? TCollectionItem::DisplayName() : FCaption; }

void TListColumn::SetCaption(const String& value) {
  // An unchanged value returns early, so no update reaches the list view's window; each setter
  // below does the same.
  if (FCaption == value) return;
  FCaption = value;
  Changed(false);
}

void TListColumn::SetWidth(int value) {
  // The clamp runs before the comparison, so -5 becomes 0; if the width is already 0, nothing
  // changes.
  value = std::clamp(value, 0, kMaxCoord);
  if (FWidth == value) return;
  FWidth = value;
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Changed(false);
}

void TListColumn::SetImageIndex(int value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  Changed(false);
}

TListColumns::TListColumns(TCustomListView* owner)
    : TOwnedCollection(owner, TListColumn::StaticClassInfo()), FListView(owner) {}

void TListColumns::Update(TCollectionItem*) {
  // Whatever column changed, UpdateColumns brings all the window's columns in line with the
  // collection.
  if (FListView != nullptr) FListView->UpdateColumns();
}

// --- TListItem

void TListItem::Publish(TPublisher& p) {
  using I = TListItem;
  p.Str("Caption", &I::Caption, &I::SetCaption);
  p.Integer("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
  p.Object("SubItems", &I::SubItems);
}

// The base class gets nullptr, so the item is not yet in any collection when FSubItems is made.
TListItem::TListItem(TCollection* collection) : TCollectionItem(nullptr), FSubItems(std::make_unique<TStringList>()) {
  // An edit to the sub-item list counts as a change of the item, so TListItems::Update sends it to
  // the window.
  FSubItems->SetOnChange([this](TObject*) { Changed(false); });
  // Joins the collection once the sub-item list exists: the list view reads it at once.
  SetCollection(collection);
}

TListItem::~TListItem() {
  if (Collection() != nullptr) TCollectionItem::BeforeDestruction();
}

void TListItem::Assign(const TPersistent* source) {
  const auto* other = As<TListItem>(source);
  if (other == nullptr) return TCollectionItem::Assign(source);
  FCaption = other->FCaption;
  FImageIndex = other->FImageIndex;
  // Only the pointer is copied; both items then refer to the same data.
  FData = other->FData;
  FSubItems->Assign(other->FSubItems.get());  // raises the change
  Changed(false);
}

void TListItem::SetIndex(int index) {
  // The flag is set before the move, so the collection's next Update(nullptr) sends all items
  // again in their new order.
  if (auto* items = As<TListItems>(Collection())) items->FOrderChanged = true;
  TCollectionItem::SetIndex(index);
}

TCustomListView* TListItem::ListView() const {
  const auto* items = As<TListItems>(Collection());
  return items != nullptr ? items->Owner() : nullptr;
}

void TListItem::SetCaption(const String& value) {
  if (FCaption == value) return;
  FCaption = value;
  Changed(false);
}

void TListItem::SetImageIndex(int value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  Changed(false);
}

void TListItem::SetSubItems(const TStrings* value) { FSubItems->Assign(value); }

bool TListItem::State(UINT mask) const {
  TCustomListView* lv = ListView();
  // Without a window, the bits are kept in FState: SetSelected(true) sets LVIS_SELECTED (0x2)
  // there.
  if (lv == nullptr || !lv->HandleAllocated()) return (FState & mask) != 0;
  return SendMessage(lv->WindowHandle(), LVM_GETITEMSTATE, static_cast<WPARAM>(Index()), mask) != 0;
}

void TListItem::SetState(UINT mask, bool value) {
  TCustomListView* lv = ListView();
  if (lv == nullptr || !lv->HandleAllocated()) {
    FState = value ? FState | mask : FState & ~mask;
    return;
  }
  LVITEM item;
  item.stateMask = mask;
  // stateMask limits the change to the bits in mask; state holds those bits to set them, or 0 to
  // clear them.
  item.state = value ? mask : 0;
  SendMessage(lv->WindowHandle(), LVM_SETITEMSTATE, static_cast<WPARAM>(Index()), PtrToLParam(&item));
}

bool TListItem::Selected() const { return State(LVIS_SELECTED); }
void TListItem::SetSelected(bool value) { SetState(LVIS_SELECTED, value); }
bool TListItem::Focused() const { return State(LVIS_FOCUSED); }
void TListItem::SetFocused(bool value) { SetState(LVIS_FOCUSED, value); }

TRect TListItem::DisplayRect(TDisplayCode code) const {
  TCustomListView* lv = ListView();
  if (lv == nullptr || !lv->HandleAllocated()) return TRect();
  TRect r;
  // Left carries the part into LVM_GETITEMRECT: the TDisplayCode order drBounds..drSelectBounds
  // equals LVIR_BOUNDS..LVIR_SELECTBOUNDS, 0 to 3.
  r.Left = static_cast<int>(code);
  // If the window answers 0, the result is an empty rectangle, the same as with no window.
  if (SendMessage(lv->WindowHandle(), LVM_GETITEMRECT, static_cast<WPARAM>(Index()), PtrToLParam(&r)) == 0)
    return TRect();
  return r;
}

void TListItem::MakeVisible(bool partialOK) {
  TCustomListView* lv = ListView();
  if (lv != nullptr && lv->HandleAllocated())
    SendMessage(lv->WindowHandle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index()), partialOK ? 1 : 0);
}

// --- TListItems

TListItems::TListItems(TCustomListView* owner)
    : TOwnedCollection(owner, TListItem::StaticClassInfo()), FListView(owner) {}

void TListItems::Notify(TCollectionItem* item, TCollectionNotification action) {
  // The base notification runs first; the window's copy follows.
  TOwnedCollection::Notify(item, action);
  if (FListView == nullptr) return;
  // After cnAdded the item already has its place, so Index() is where it goes in the window; at
  // cnExtracting the item is still in the collection, so its index names the row to delete.
  if (action == TCollectionNotification::cnAdded)
    FListView->InsertWindowItem(static_cast<TListItem*>(item), item->Index());
  else if (action == TCollectionNotification::cnExtracting)
    FListView->DeleteWindowItem(item->Index());
}

// Additions and removals reach the window one by one (Notify); a change of one item updates
// that item, a change of order sends all items again.
void TListItems::Update(TCollectionItem* item) {
  if (FListView == nullptr) return;
  if (item != nullptr) {
    FListView->UpdateItem(static_cast<TListItem*>(item));
    // Every change of a single item is reported as ctText, whether it was the caption, the image
    // or the sub-items.
    FListView->Change(static_cast<TListItem*>(item), ctText);
  } else if (FOrderChanged) {
    FOrderChanged = false;
    FListView->SendItems();
  }
}

}  // namespace kv
