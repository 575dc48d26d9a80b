// The SVG image list of the resource module: SVG brushes identified by ResID. Only the data
// and the lookups live here; drawing the entries belongs to the SVG renderer's side.
#pragma once

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "skin/uKvSkinSvgLib.h"

namespace kv {

class TKvSkinSvgImageItem : public TCollectionItem {
  KV_CLASS(TKvSkinSvgImageItem, TCollectionItem)
 public:
  explicit TKvSkinSvgImageItem(TCollection* collection);

  const String& ResID() const { return FResID; }
  void SetResID(const String& value);
  // Owned; setting assigns.
  TKvSvgBrush* SVGData() const { return FSVGData.get(); }
  void SetSVGData(const TKvSvgBrush* value) { FSVGData->Assign(value); }
  const String& Description() const { return FDescription; }
  void SetDescription(const String& value);

  void Assign(const TPersistent* source) override;
  static void Publish(TPublisher& p);

 private:
  String FResID;
  TOwned<TKvSvgBrush> FSVGData;
  String FDescription;
};

class TKvSkinSvgImageCollection : public TOwnedCollection {
  KV_CLASS(TKvSkinSvgImageCollection, TOwnedCollection)
 public:
  TKvSkinSvgImageCollection(TPersistent* owner, const TClassInfo& itemClass) : TOwnedCollection(owner, itemClass) {}
  TKvSkinSvgImageItem* Add() { return static_cast<TKvSkinSvgImageItem*>(inherited::Add()); }
  TKvSkinSvgImageItem* Items(int index) const { return static_cast<TKvSkinSvgImageItem*>(inherited::Items(index)); }
};

class TKvSkinSvgImageList : public TComponent {
  KV_CLASS(TKvSkinSvgImageList, TComponent)
 public:
  explicit TKvSkinSvgImageList(TComponent* owner);

  TKvSkinSvgImageCollection* Images() const { return FImages.get(); }
  int Width() const { return FWidth; }
  void SetWidth(int value) { FWidth = value; }
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }
  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool value) { FAutoRefresh = value; }
  int Count() const { return FImages->Count(); }

  // Appends an item (copying the brush when given); returns its index.
  int AddSvg(const String& resID, const TKvSvgBrush* svgData, const String& description);
  // The first item whose ResID equals resID ignoring case; -1 when none.
  int FindByResID(const String& resID) const;

  static void Publish(TPublisher& p);

 private:
  TOwned<TKvSkinSvgImageCollection> FImages;
  int FWidth = 16;
  int FHeight = 16;
  bool FAutoRefresh = false;
};

}  // namespace kv
