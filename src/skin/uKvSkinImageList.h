// The persistent image list of the skin: identified bitmaps in a collection, streamed in the
// module's form stream, with a cache mode that keeps pictures nobody has used yet as plain
// pixel blocks.
#pragma once

#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvSkinImageList;

class TKvSkinBitmapItem : public TCollectionItem {
  KV_CLASS(TKvSkinBitmapItem, TCollectionItem)
 public:
  explicit TKvSkinBitmapItem(TCollection* collection);
  ~TKvSkinBitmapItem() override;

  const String& ResID() const { return FResID; }
  void SetResID(const String& value);
  const String& Description() const { return FDescription; }
  void SetDescription(const String& value);
  // Never null: in cache mode a missing bitmap is made again from the block (the item stays
  // in cache mode and keeps the block).
  TKvSkinImage* Bitmap() const;
  // Leaves cache mode, copies the value, and caches again when the owning list says so.
  void SetBitmap(const TBitmap32* value);
  bool CacheMode() const { return FCacheMode; }

  // Only at run time (not for a list in design state) and only once.
  void EnableCacheMode();
  void DisableCacheMode();

  // From another item: ResID, Description and the bitmap.
  void Assign(const TPersistent* source) override;
  String DisplayName() const override;
  static void Publish(TPublisher& p);

 private:
  // The pixels and drawing settings of a cached picture.
  struct TRawCache {
    int Width = 0;
    int Height = 0;
    int DataSize = 0;
    std::vector<TColor32> Data;
    bool HasAlpha = true;
    TDrawMode DrawMode = dmOpaque;
    TCombineMode CombineMode = cmBlend;
    uint8_t MasterAlpha = 255;
    TColor32 OuterColor = 0;
    String ResamplerClassName;
  };

  TKvSkinImageList* OwnerList() const;
  bool MayCache() const;
  void FillFromCache(TKvSkinImage& image) const;

  String FResID;
  String FDescription;
  mutable TOwned<TKvSkinImage> FBitmap;
  TRawCache FCache;
  bool FCacheMode = false;
};

class TKvSkinBitmapCollection : public TOwnedCollection {
  KV_CLASS(TKvSkinBitmapCollection, TOwnedCollection)
 public:
  TKvSkinBitmapCollection(TPersistent* owner, const TClassInfo& itemClass) : TOwnedCollection(owner, itemClass) {}
  TKvSkinBitmapItem* Add() { return static_cast<TKvSkinBitmapItem*>(inherited::Add()); }
  TKvSkinBitmapItem* Items(int index) const { return static_cast<TKvSkinBitmapItem*>(inherited::Items(index)); }
  void EnableAllCacheMode();
  void DisableAllCacheMode();
  // Moves on every addition, removal and item change, so indices over the collection know
  // when they are stale.
  int ChangeStamp() const { return FChangeStamp; }

 protected:
  void Update(TCollectionItem*) override { ++FChangeStamp; }
  void Notify(TCollectionItem*, TCollectionNotification) override { ++FChangeStamp; }

 private:
  int FChangeStamp = 0;
};

class TKvSkinImageList : public TComponent {
  KV_CLASS(TKvSkinImageList, TComponent)
 public:
  explicit TKvSkinImageList(TComponent* owner);
  ~TKvSkinImageList() override;

  TKvSkinBitmapCollection* Bitmaps() const { return FBitmaps.get(); }
  bool AutoCacheMode() const { return FAutoCacheMode; }
  // At run time also switches cache mode of every item.
  void SetAutoCacheMode(bool value);

  void EnableCacheMode() { FBitmaps->EnableAllCacheMode(); }
  void DisableCacheMode() { FBitmaps->DisableAllCacheMode(); }
  void EnableItemCacheMode(int index) { FBitmaps->Items(index)->EnableCacheMode(); }
  void DisableItemCacheMode(int index) { FBitmaps->Items(index)->DisableCacheMode(); }

  TKvSkinImage* Bitmap(int index) const { return FBitmaps->Items(index)->Bitmap(); }
  void SetBitmap(int index, const TBitmap32* value) { FBitmaps->Items(index)->SetBitmap(value); }
  int Count() const { return FBitmaps->Count(); }

  static void Publish(TPublisher& p);

 private:
  TOwned<TKvSkinBitmapCollection> FBitmaps;
  bool FAutoCacheMode = true;
};

}  // namespace kv
