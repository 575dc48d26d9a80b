/*
 * Implements the two-way link between a collection and its items. An item joins or leaves a
 * collection only through SetCollection, which calls the collection's private InsertItem and
 * RemoveItem, so the item's back pointer, its ID and the collection's vector change together. Add,
 * Delete, Clear and the destructor create or free items and let that item path do the bookkeeping.
 * Each change ends in Changed, which calls Update only while the update count is zero; BeginUpdate
 * and EndUpdate bracket bulk work so Update runs once at the end.
 */
#include "platform/rtl/Collection.h"

#include <algorithm>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCollectionItem)
KV_IMPLEMENT_CLASS(TCollection)
KV_IMPLEMENT_CLASS(TOwnedCollection)

TCollection* OwnerAsCollection(TObject* owner) { return As<TCollection>(owner); }

// --- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

// An item still in a collection is detached here, so the collection keeps no pointer to it. The
// qualified call runs this class's version, not an override, because the derived part is already
// destroyed.
TCollectionItem::~TCollectionItem() {
  if (FCollection) TCollectionItem::BeforeDestruction();
}

void TCollectionItem::BeforeDestruction() { SetCollection(nullptr); }

// The item leaves the old collection before joining the new one, so it is never listed twice.
// Setting the same collection again does nothing and keeps its ID. FCollection itself is set by
// InsertItem and RemoveItem.
void TCollectionItem::SetCollection(TCollection* collection) {
  if (FCollection == collection) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (collection) collection->InsertItem(this);
}

// Linear search, so the cost grows with Count.
int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  const int cur = Index();
  if (cur < 0 || index < 0 || cur == index) return;
  auto& items = FCollection->FItems;
  // Indices past the end are clamped to the last slot: in a collection of 3, SetIndex(7) moves the
  // item to index 2. Clamping before the erase is right, because the size after erase and reinsert
  // is unchanged.
  index = std::min(index, static_cast<int>(items.size()) - 1);
  items.erase(items.begin() + cur);
  items.insert(items.begin() + index, this);
  // All items are reported changed, since the indices of the items in between shifted.
  Changed(true);
}

String TCollectionItem::DisplayName() const { return ClassName(); }

String TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + u"[" + IntToStr(Index()) + u"]";
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

// While an update is pending the item change is dropped; the closing EndUpdate reports one change
// for everything.
void TCollectionItem::Changed(bool allItems) {
  if (FCollection && FCollection->FUpdateCount == 0)
    FCollection->ItemChanged(allItems ? nullptr : this);
}

// --- TCollection

TCollection::TCollection(const TClassInfo& itemClass) : FItemClass(&itemClass) {}

// Freeing the last item each time lets the item's detach path erase it from FItems, so the loop
// ends when the vector is empty.
TCollection::~TCollection() {
  FUpdateCount = 1;  // no Update calls into a collection that is going away
  while (!FItems.empty()) FItems.back()->Free();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format(consts::SListIndexError, {index}));
  return FItems[static_cast<size_t>(index)];
}

// The factory gets this collection, and an item constructor that calls SetCollection(this) is what
// lists the item and gives it an ID.
TCollectionItem* TCollection::Add() {
  TObject* o = FItemClass->Create(this);
  auto* item = As<TCollectionItem>(o);
  if (!item) {
    // Not a creatable item class: the factory made nothing or something else.
    if (o) o->Free();
    throw EInvalidOperation(Format(consts::SInvalidPropertyType, {FItemClass->Name()}));
  }
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  TCollectionItem* item = Add();
  // Add appended the item. SetIndex then moves it, clamping an index past the end; a negative
  // index leaves it last.
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) {
  TCollectionItem* item = Items(index);
  // cnDeleting comes before Free, and freeing then sends cnExtracting through RemoveItem, so one
  // Delete reaches Notify twice.
  Notify(item, TCollectionNotification::cnDeleting);
  item->Free();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  // The bracket folds the Changed call of each freed item into one Update at EndUpdate, also when
  // freeing throws.
  BeginUpdate();
  try {
    while (!FItems.empty()) FItems.back()->Free();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Exchange(int index1, int index2) {
  // Items is called only for its range check, so a bad index throws EListError before anything is
  // swapped.
  Items(index1), Items(index2);  // range checks
  std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
  Changed();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == id) return item;
  return nullptr;
}

void TCollection::EndUpdate() {
  // Extra EndUpdate calls never push the count below zero. Changed does nothing until the count is
  // back at zero.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::ItemChanged(TCollectionItem* item) { Update(item); }

void TCollection::Assign(const TPersistent* source) {
  const auto* other = As<TCollection>(source);
  if (!other) return TPersistent::Assign(source);
  BeginUpdate();
  try {
    Clear();
    // Each source item gets a newly added item, assigned from it, so the copies take new IDs from
    // this collection.
    for (TCollectionItem* item : other->FItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TCollection::PropName() const {
  const TPersistent* owner = GetOwner();
  if (!owner) return String();
  // Looks for a published property of the owner that owns this collection, not one that only
  // references it.
  for (const TPropInfo* p : owner->ClassInfo().Properties())
    if (p->Kind == TTypeKind::tkClass && !p->IsReference && p->GetObj(owner) == this)
      return Latin1ToString(p->Name);
  return String();
}

String TCollection::GetNamePath() const {
  const TPersistent* owner = GetOwner();
  const String prop = PropName();
  // With owner path Form1 and property Columns this gives Form1.Columns. An owner with an empty
  // path gives Columns, and no owner or no property gives the class name.
  if (!owner || prop.empty()) return ClassName();
  const String ownerPath = owner->GetNamePath();
  return ownerPath.empty() ? prop : ownerPath + u"." + prop;
}

void TCollection::InsertItem(TCollectionItem* item) {
  FItems.push_back(item);
  item->FCollection = this;
  // The counter only grows, so IDs stay unique in this collection after deletions, which
  // FindItemID relies on.
  item->FID = FNextID++;
  Notify(item, TCollectionNotification::cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  // Notify runs while the item is still listed, before it is erased.
  Notify(item, TCollectionNotification::cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it != FItems.end()) FItems.erase(it);
  item->FCollection = nullptr;
  Changed();
}

}  // namespace kv
