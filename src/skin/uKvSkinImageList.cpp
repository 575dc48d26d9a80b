/*
 * Keeps a component that owns a collection of bitmap items, each with a ResID, a description and a
 * picture. An item in cache mode drops its live bitmap and holds the pixels and drawing settings
 * as a raw block, and rebuilds a bitmap from that block the next time Bitmap() is asked for. The
 * list's AutoCacheMode decides whether SetBitmap caches an item again after replacing its picture,
 * and switching it at run time enables or disables caching for all items. Items of a list in
 * design state never enter cache mode.
 */
#include "skin/uKvSkinImageList.h"

#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinBitmapItem)
KV_IMPLEMENT_CLASS(TKvSkinBitmapCollection)
KV_IMPLEMENT_CLASS(TKvSkinImageList)

namespace {
const bool kRegistered = (RegisterClass<TKvSkinImageList>(), true);
}  // namespace

// --- items

TKvSkinBitmapItem::TKvSkinBitmapItem(TCollection* collection)
    : TCollectionItem(collection), FBitmap(new TKvSkinImage) {}

TKvSkinBitmapItem::~TKvSkinBitmapItem() = default;

void TKvSkinBitmapItem::Publish(TPublisher& p) {
  p.Str("ResID", &TKvSkinBitmapItem::ResID, &TKvSkinBitmapItem::SetResID);
  p.Str("Description", &TKvSkinBitmapItem::Description, &TKvSkinBitmapItem::SetDescription);
  p.Object("Bitmap", &TKvSkinBitmapItem::Bitmap);
}

void TKvSkinBitmapItem::SetResID(const String& value) {
  if (FResID == value) return;
  FResID = value;
  Changed(false);
}

void TKvSkinBitmapItem::SetDescription(const String& value) {
  if (FDescription == value) return;
  FDescription = value;
  Changed(false);
}

// An empty ResID falls back to the base class's display name.
String TKvSkinBitmapItem::DisplayName() const { return FResID.empty() ? inherited::DisplayName() : FResID; }

TKvSkinImageList* TKvSkinBitmapItem::OwnerList() const {
  return Collection() ? As<TKvSkinImageList>(Collection()->GetOwner()) : nullptr;
}

// Cached pictures are a run-time saving: a designer edits the bitmaps themselves.
bool TKvSkinBitmapItem::MayCache() const {
  const TKvSkinImageList* list = OwnerList();
  // An item outside any collection, or in one whose owner is not an image list, may cache.
  return !list || !list->InState(csDesigning);
}

TKvSkinImage* TKvSkinBitmapItem::Bitmap() const {
  if (!FBitmap) {
    FBitmap.reset(new TKvSkinImage);
    if (FCacheMode) FillFromCache(*FBitmap);
  }
  return FBitmap.get();
}

void TKvSkinBitmapItem::FillFromCache(TKvSkinImage& image) const {
  image.BeginUpdate();
  image.SetSize(FCache.Width, FCache.Height);
  // Skipped for an empty image, such as one rebuilt from a 0x0 block whose Data is empty as well.
  if (!image.Empty()) std::copy(FCache.Data.begin(), FCache.Data.end(), image.Bits());
  image.SetDrawMode(FCache.DrawMode);
  image.SetCombineMode(FCache.CombineMode);
  image.SetMasterAlpha(FCache.MasterAlpha);
  image.SetOuterColor(FCache.OuterColor);
  image.SetResamplerClassName(FCache.ResamplerClassName);
  image.Changed();
  image.EndUpdate();
}

void TKvSkinBitmapItem::EnableCacheMode() {
  if (FCacheMode || !MayCache()) return;
  const TKvSkinImage& b = *Bitmap();
  FCache.Width = b.Width();
  FCache.Height = b.Height();
  // DataSize counts four bytes per pixel, while Data holds one TColor32 per pixel: a 10x20 bitmap
  // gives DataSize 800 and 200 elements.
  FCache.DataSize = b.Width() * b.Height() * 4;
  FCache.Data.assign(b.Bits(), b.Bits() + static_cast<size_t>(b.Width()) * static_cast<size_t>(b.Height()));
  FCache.HasAlpha = true;
  FCache.DrawMode = b.DrawMode();
  FCache.CombineMode = b.CombineMode();
  FCache.MasterAlpha = b.MasterAlpha();
  FCache.OuterColor = b.OuterColor();
  FCache.ResamplerClassName = b.ResamplerClassName();
  FBitmap.reset();
  FCacheMode = true;
}

void TKvSkinBitmapItem::DisableCacheMode() {
  if (!FCacheMode) return;
  Bitmap();  // made from the block when it is missing
  // Must follow the Bitmap() call above; clearing the block first would rebuild a missing bitmap
  // from an empty block.
  FCache = TRawCache{};
  FCacheMode = false;
}

void TKvSkinBitmapItem::SetBitmap(const TBitmap32* value) {
  // Leaving cache mode first makes the assignment land on the live bitmap and clears FCacheMode;
  // otherwise EnableCacheMode below would return at once and keep the old block.
  DisableCacheMode();
  Bitmap()->Assign(value);
  const TKvSkinImageList* list = OwnerList();
  if (list && list->AutoCacheMode()) EnableCacheMode();
  Changed(false);
}

void TKvSkinBitmapItem::Assign(const TPersistent* source) {
  if (const auto* item = As<TKvSkinBitmapItem>(source)) {
    FResID = item->FResID;
    FDescription = item->FDescription;
    // ResID and Description are stored directly; SetBitmap then raises the single Changed for the
    // whole copy.
    SetBitmap(item->Bitmap());
    return;
  }
  inherited::Assign(source);
}

// --- the collection

void TKvSkinBitmapCollection::EnableAllCacheMode() {
  for (int i = 0; i < Count(); ++i) Items(i)->EnableCacheMode();
}

void TKvSkinBitmapCollection::DisableAllCacheMode() {
  for (int i = 0; i < Count(); ++i) Items(i)->DisableCacheMode();
}

// --- the list

TKvSkinImageList::TKvSkinImageList(TComponent* owner)
    : TComponent(owner), FBitmaps(new TKvSkinBitmapCollection(this, TKvSkinBitmapItem::StaticClassInfo())) {}

TKvSkinImageList::~TKvSkinImageList() = default;

// AutoCacheMode comes first so that a list cut out of a text stream at the end of Bitmaps
// keeps it.
void TKvSkinImageList::Publish(TPublisher& p) {
  p.Bool("AutoCacheMode", &TKvSkinImageList::AutoCacheMode, &TKvSkinImageList::SetAutoCacheMode).Default(1);
  p.Object("Bitmaps", &TKvSkinImageList::Bitmaps);
}

void TKvSkinImageList::SetAutoCacheMode(bool value) {
  if (FAutoCacheMode == value) return;
  FAutoCacheMode = value;
  // While designing or loading only the flag is stored; the items keep their current mode.
  if (InState(csDesigning) || InState(csLoading)) return;
  if (value) EnableCacheMode();
  else DisableCacheMode();
}

}  // namespace kv
