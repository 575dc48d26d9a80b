// TCollection: an ordered list of items of one class, owned by the collection and streamed as
// a list of item property sets. Changes call Update once the update count is back at zero.
#pragma once

#include <vector>

#include "platform/rtl/Persistent.h"

namespace kv {

class TCollection;

enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
  KV_CLASS(TCollectionItem, TPersistent)
 public:
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  void BeforeDestruction() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (nullptr: takes it out of any).
  virtual void SetCollection(TCollection* collection);
  int ID() const { return FID; }
  int Index() const;
  // Moves the item within its collection.
  virtual void SetIndex(int index);
  virtual String DisplayName() const;
  virtual void SetDisplayName(const String&) { Changed(false); }
  String GetNamePath() const override;
  TPersistent* GetOwner() const override;

 protected:
  // Tells the collection this item changed (allItems: the change affects every item).
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

class TCollection : public TPersistent {
  KV_CLASS(TCollection, TPersistent)
 public:
  explicit TCollection(const TClassInfo& itemClass);
  ~TCollection() override;

  const TClassInfo& ItemClass() const { return *FItemClass; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // EListError "List index out of bounds (%d)" outside [0, Count).
  TCollectionItem* Items(int index) const;
  template <class T>
  T* ItemAs(int index) const { return static_cast<T*>(Items(index)); }
  void SetItem(int index, const TCollectionItem* value) { Items(index)->Assign(value); }

  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  void Exchange(int index1, int index2);
  TCollectionItem* FindItemID(int id) const;

  virtual void BeginUpdate() { ++FUpdateCount; }
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  void Assign(const TPersistent* source) override;
  String GetNamePath() const override;
  // The property name under which the owner publishes this collection (for name paths).
  String PropName() const;

 protected:
  // Called after changes once no update is pending; item is nullptr when all items changed.
  virtual void Update(TCollectionItem*) {}
  virtual void Notify(TCollectionItem*, TCollectionNotification) {}
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void ItemChanged(TCollectionItem* item);

  const TClassInfo* FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
};

// A collection that knows its owner, for name paths and for designers.
class TOwnedCollection : public TCollection {
  KV_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* owner, const TClassInfo& itemClass)
      : TCollection(itemClass), FOwner(owner) {}
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

}  // namespace kv
