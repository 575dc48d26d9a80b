/*
 * Implements the pictures, picture buttons and texts placed inside a skinned edit, and the
 * collection that holds them for the edit. Each setter stores a changed value and then repaints;
 * most also fire OnChanged through DoChanged, while MakeSpace, Enabled and text-item font changes
 * only repaint. Rect places an item from its Pos, the edit's width and DPI, and the size of its
 * text or picture. The collection repaints its edit on updates and reports every item that leaves,
 * so the edit can drop its hover and check-item state.
 */
#include "edits/uKvItemsInEdit.h"

#include <algorithm>

#include "edits/uKvSkinEdit.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvEditItem)
KV_IMPLEMENT_CLASS(TKvEditItems)

namespace {
// Indexed by TItemKind, so the order must match the enum's: ikButton, ikImage, ikText.
const TEnumNames kItemKindNames = {"ikButton", "ikImage", "ikText"};
}  // namespace

// --- TKvEditItem

void TKvEditItem::Publish(TPublisher& p) {
  using I = TKvEditItem;
  p.Enum("Kind", &I::Kind, &I::SetKind, kItemKindNames).Default(ikButton);
  p.Str("Image", &I::Image, &I::SetImage);
  p.Str("ImageHot", &I::ImageHot, &I::SetImageHot);
  p.Str("ImagePress", &I::ImagePress, &I::SetImagePress);
  p.Str("Text", &I::Text, &I::SetText);
  p.Object("Font", &I::Font);
  p.Object("Pos", &I::Pos);
  p.Bool("Visible", &I::Visible, &I::SetVisible).Default(1);
  p.Bool("MakeSpace", &I::MakeSpace, &I::SetMakeSpace).Default(1);
  p.Bool("Enabled", &I::Enabled, &I::SetEnabled).Default(1);
  p.Integer("Curosor", &I::Curosor, &I::SetCurosor).Idents(CursorIdents()).Default(crDefault);
  p.Str("Hint", &I::Hint, &I::SetHint);
  p.Integer("Tag", &I::Tag, &I::SetTag).Default(0);
  p.Event("OnChanged", &I::OnChanged);
  p.Event("OnClick", &I::OnClick);
}

TKvEditItem::TKvEditItem(TCollection* collection)
    : TCollectionItem(collection), FFont(std::make_unique<TFont>()), FPos(std::make_unique<TKvLocateObj>()) {
  // Moving the item both repaints and fires OnChanged.
  FPos->SetOnChange([this](TObject*) { DoChanged(); });
  // A font change shows only on text items; it repaints without OnChanged.
  FFont->SetOnChange([this](TObject*) {
    if (FKind == ikText) Changed(false);
  });
}

TKvEditItem::~TKvEditItem() = default;

void TKvEditItem::Assign(const TPersistent* source) {
  const auto* other = As<TKvEditItem>(source);
  // Any other source goes to the base class's Assign.
  if (other == nullptr) return TCollectionItem::Assign(source);
  FCursor = other->FCursor;
  FFont->Assign(other->FFont.get());
  FKind = other->FKind;
  FImage = other->FImage;
  FImageHot = other->FImageHot;
  FImagePress = other->FImagePress;
  FText = other->FText;
  FPos->Assign(other->FPos.get());
  FVisible = other->FVisible;
  FMakeSpace = other->FMakeSpace;
  FTag = other->FTag;
  // The fields are written directly, bypassing the setters, so the copy repaints and fires
  // OnChanged once instead of once per field.
  DoChanged();
}

void TKvEditItem::SetKind(TItemKind value) {
  if (FKind == value) return;
  FKind = value;
  DoChanged();
}

void TKvEditItem::SetImage(const TKvResID& value) {
  if (FImage == value) return;
  FImage = value;
  DoChanged();
}

void TKvEditItem::SetImageHot(const TKvResID& value) {
  if (FImageHot == value) return;
  FImageHot = value;
  DoChanged();
}

void TKvEditItem::SetImagePress(const TKvResID& value) {
  if (FImagePress == value) return;
  FImagePress = value;
  DoChanged();
}

void TKvEditItem::SetText(const String& value) {
  if (FText == value) return;
  FText = value;
  // Only text items draw the text; a later SetKind to ikText repaints anyway.
  if (FKind == ikText) DoChanged();
}

void TKvEditItem::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  DoChanged();
}

void TKvEditItem::SetMakeSpace(bool value) {
  if (FMakeSpace == value) return;
  FMakeSpace = value;
  // Only the layout changes here, so this repaints without firing OnChanged.
  Changed(false);
}

void TKvEditItem::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  Changed(false);
}

TKvSkinPngEdit* TKvEditItem::Edit() const {
  const auto* items = dynamic_cast<const TKvEditItems*>(Collection());
  return items != nullptr ? items->Edit() : nullptr;
}

TRect TKvEditItem::Rect() const {
  const TKvSkinPngEdit* edit = Edit();
  if (edit == nullptr) return {};
  // Positions come from form files: kept within the platform's coordinate range so the
  // rectangle's sums cannot overflow.
  const int x = GetDPIScaledPixels(edit, std::clamp(FPos->X(), -kMaxCoord, kMaxCoord));
  // Example: agRight with X = 30 at 96 DPI in an edit 200 pixels wide gives left = 200 - 30 = 170.
  const int left = FPos->Align() == agRight ? edit->Width() - x : x;
  const int top = GetDPIScaledPixels(edit, std::clamp(FPos->Y(), -kMaxCoord, kMaxCoord));
  TSize size{0, 0};
  if (FKind == ikText) {
    // A scaled copy leaves the item's own font untouched, so its OnChange does not fire.
    TFont font;
    font.Assign(FFont.get());
    SetDPIScaledFont(edit, font);
    size = TextExtent(font, FText);
  } else if (const TKvSkinImage* image = KvGetImageByName(FImage, true)) {
    size = {image->Width(), image->Height()};
  } else {
    return {left, top, 0, 0};
  }
  // Example: left 170, top 6 and a 40 x 15 extent give {170, 6, 210, 21}.
  return {left, top, left + size.cx, top + size.cy};
}

void TKvEditItem::Click() {
  if (OnClick) OnClick(this);
}

void TKvEditItem::DoChanged() {
  Changed(false);
  if (OnChanged) OnChanged(this);
}

// --- TKvEditItems

TKvEditItems::TKvEditItems(TKvSkinPngEdit* edit, const TClassInfo& itemClass)
    : TOwnedCollection(edit, itemClass), FEdit(edit) {}

TKvEditItem* TKvEditItems::Add() { return static_cast<TKvEditItem*>(TCollection::Add()); }

TKvEditItem* TKvEditItems::AddItem(TKvEditItem* item, int index) {
  if (item == nullptr) {
    // Without an edit, the collection's own item class is used through Add.
    item = FEdit != nullptr ? FEdit->CreateNewItem() : Add();
    // CreateNewItem creates the item inside the edit's EdItems; when that is not this collection,
    // the item is moved here.
    if (item->Collection() != this) item->SetCollection(this);
  } else {
    item->SetCollection(this);
  }
  // The index is set only after the item belongs here, so it is counted among this collection's
  // items.
  if (index >= 0) item->SetIndex(index);
  return item;
}

TKvEditItem* TKvEditItems::Insert(int index) { return static_cast<TKvEditItem*>(TCollection::Insert(index)); }

void TKvEditItems::Update(TCollectionItem*) {
  if (FEdit != nullptr && Count() > 0) FEdit->Invalidate();
}

// A leaving item loses the hover and is no longer drawn; the edit forgets it when it was the
// check item.
void TKvEditItems::Notify(TCollectionItem* item, TCollectionNotification action) {
  TOwnedCollection::Notify(item, action);
  if (action == TCollectionNotification::cnAdded) return;
  // Removing an item shifts the indices of the ones after it, so the hover index is cleared on
  // every action except cnAdded.
  FHotIndex = -1;
  if (FEdit != nullptr) FEdit->ItemRemoving(static_cast<TKvEditItem*>(item));
}

}  // namespace kv
