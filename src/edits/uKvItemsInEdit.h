// Small items placed inside a skinned edit's frame: pictures, picture buttons and texts. The
// edit keeps its text clear of the items that make space (see TKvSkinPngEdit::DrawItems), and
// one item can serve as the edit's check box.
#pragma once

#include <memory>

#include "controls/uKvLocateObj.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/Collection.h"
#include "platform/vcl/Cursors.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvSkinPngEdit;

enum TItemKind { ikButton, ikImage, ikText };

class TKvEditItem : public TCollectionItem {
  KV_CLASS(TKvEditItem, TCollectionItem)
 public:
  explicit TKvEditItem(TCollection* collection);
  ~TKvEditItem() override;
  static void Publish(TPublisher& p);
  // Curosor, Font, Kind, the three pictures, Text, Pos, Visible, MakeSpace and Tag.
  void Assign(const TPersistent* source) override;

  TItemKind Kind() const { return FKind; }
  void SetKind(TItemKind value);
  const TKvResID& Image() const { return FImage; }
  void SetImage(const TKvResID& value);
  const TKvResID& ImageHot() const { return FImageHot; }
  void SetImageHot(const TKvResID& value);
  const TKvResID& ImagePress() const { return FImagePress; }
  void SetImagePress(const TKvResID& value);
  // Drawn for ikText items.
  const String& Text() const { return FText; }
  void SetText(const String& value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* value) { FFont->Assign(value); }
  // In 96-DPI pixels; with agRight, X is the distance from the edit's right edge to the
  // item's left edge.
  TKvLocateObj* Pos() const { return FPos.get(); }
  void SetPos(const TKvLocateObj* value) { FPos->Assign(value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // The edit's text keeps clear of the item.
  bool MakeSpace() const { return FMakeSpace; }
  void SetMakeSpace(bool value);
  // Disabled items ignore the mouse.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // The mouse cursor over the item (the published name is the stream's).
  TCursor Curosor() const { return FCursor; }
  void SetCurosor(TCursor value) { FCursor = value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& value) { FHint = value; }
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }

  // The item's rectangle in edit coordinates (DPI-scaled); a picture item without its
  // picture is empty at its place (Right = Bottom = 0). Empty outside an edit.
  TRect Rect() const;
  // The edit that owns the collection; null outside one.
  TKvSkinPngEdit* Edit() const;
  // Fires OnClick.
  virtual void Click();

  TNotifyEvent OnChanged;
  TNotifyEvent OnClick;

 protected:
  // Repaints the edit and fires OnChanged.
  virtual void DoChanged();

 private:
  TItemKind FKind = ikButton;
  TKvResID FImage, FImageHot, FImagePress;
  String FText;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TKvLocateObj> FPos;
  bool FVisible = true;
  bool FMakeSpace = true;
  bool FEnabled = true;
  TCursor FCursor = crDefault;
  String FHint;
  int FTag = 0;
};

class TKvEditItems : public TOwnedCollection {
  KV_CLASS(TKvEditItems, TOwnedCollection)
 public:
  TKvEditItems(TKvSkinPngEdit* edit, const TClassInfo& itemClass);

  TKvSkinPngEdit* Edit() const { return FEdit; }
  TKvEditItem* Items(int index) const { return ItemAs<TKvEditItem>(index); }
  TKvEditItem* Add();
  // item null: a new one made by the edit's CreateNewItem; otherwise `item` moves into this
  // collection. A negative index leaves it last.
  TKvEditItem* AddItem(TKvEditItem* item, int index);
  TKvEditItem* Insert(int index);
  // The item under the mouse; -1 when none.
  int HotIndex() const { return FHotIndex; }
  void SetHotIndex(int value) { FHotIndex = value; }
  // The edit is going away: its items leave without telling it.
  void DetachEdit() { FEdit = nullptr; }

 protected:
  void Update(TCollectionItem* item) override;
  void Notify(TCollectionItem* item, TCollectionNotification action) override;

 private:
  TKvSkinPngEdit* FEdit;
  int FHotIndex = -1;
};

}  // namespace kv
