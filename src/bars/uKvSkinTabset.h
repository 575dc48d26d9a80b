// The skinned tab set: a tool bar whose buttons are tabs, each with an optional close button
// at its top-right corner, reordered by dragging when allowed. A drag hides the dragged tab
// and shows an empty placeholder tab where it would land; the drop moves the tab there.
#pragma once

#include "bars/uKvSkinToolbar.h"
#include "platform/vcl/DragDrop.h"

namespace kv {

class TKvSkinCustomTabset;

// (sender, the tab, set Allow to false to hide and disable its close button)
using TPaintCloseButtonEvent = TEvent<TObject*, TKvSkinToolbarItem*, bool&>;

// The drag of a tab: its picture follows the pointer. The tab set hears the end through its
// DoEndDrag; OnFinished follows.
class TKvTabsetItemDragObject : public TBaseDragControlObject {
  KV_CLASS(TKvTabsetItemDragObject, TBaseDragControlObject)
 public:
  explicit TKvTabsetItemDragObject(TKvSkinCustomTabset* tabset);
  ~TKvTabsetItemDragObject() override;

  TKvSkinCustomTabset* Tabset() const { return FTabset; }
  TDragImageList* GetDragImages() override { return FImages.get(); }
  void Finished(TObject* target, int x, int y, bool accepted) override;
  TNotifyEvent OnFinished;

 private:
  TKvSkinCustomTabset* FTabset;
  TOwned<TDragImageList> FImages;
};

class TKvSkinCustomTabset : public TKvSkinCustomToolbar {
  KV_CLASS(TKvSkinCustomTabset, TKvSkinCustomToolbar)
 public:
  explicit TKvSkinCustomTabset(TComponent* owner);
  ~TKvSkinCustomTabset() override;

  bool CloseButtonVisible() const { return FCloseButtonVisible; }
  void SetCloseButtonVisible(bool value);
  TPngPictures* CloseButton() const { return FCloseButton.get(); }
  // From the tab's top-right corner, in 96-DPI pixels.
  TKvOffset* CloseButtonOffset() const { return FCloseButtonOffset.get(); }
  bool AllowDragTab() const { return FAllowDragTab; }
  void SetAllowDragTab(bool value) { FAllowDragTab = value; }
  TToolbarClickEvent OnCloseButtonClick;
  TPaintCloseButtonEvent OnPaintCloseButton;

  // The tab whose close button is under the pointer, or -1.
  int CloseButtonHotIndex() const { return FCBHotIndex; }
  // The tab being dragged, or -1; the placeholder showing where it would land, or null.
  int DragItemIndex() const;
  TKvSkinToolbarItem* DragPlaceholder() const { return FDestDragToolbarItem; }
  // The close button's rectangle on a tab (empty without close buttons or for a tab whose
  // button OnPaintCloseButton forbids).
  TRect CloseButtonRect(int index);

  // The pointer travels this far (either way) with the button held before a drag starts.
  static constexpr int kDragThreshold = 10;

 protected:
  int GetExWidth() override;
  void DoButtonWidthChanged(int& width) override;
  void DoDrawItem(TBitmap32& buffer, TKvSkinToolbarItem* item) override;
  void ItemRemoving(int index) override;
  void ItemMoving(int from, int to) override;
  void MouseLeft() override;
  void MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
  void DoStartDrag(TDragObject*& dragObject) override;
  void DoEndDrag(TObject* target, int x, int y) override;

 private:
  bool CloseButtonAllowed(TKvSkinToolbarItem* item);
  TPoint CloseButtonOffsetScaled() const;
  void UpdateCloseButtonHot(TPoint p);
  void StartTabDrag();
  void MovePlaceholder(int hot, bool accepted);
  void FreePlaceholder();

  bool FCloseButtonVisible = false;
  std::unique_ptr<TPngPictures> FCloseButton;
  std::unique_ptr<TKvOffset> FCloseButtonOffset;
  bool FAllowDragTab = false;
  int FCBHotIndex = -1;
  bool FMousePressed = false;
  // The press was taken by a close button's handler: no drag starts from it.
  bool FPressConsumed = false;
  TPoint FOldMouseDownPt{0, 0};
  TKvSkinToolbarItem* FSourceDragToolbarItem = nullptr;
  TKvSkinToolbarItem* FDestDragToolbarItem = nullptr;
  TOwned<TKvTabsetItemDragObject> FDragObject;
};

class TKvSkinTabset : public TKvSkinCustomTabset {
  KV_CLASS(TKvSkinTabset, TKvSkinCustomTabset)
 public:
  explicit TKvSkinTabset(TComponent* owner) : TKvSkinCustomTabset(owner) {}
  static void Publish(TPublisher& p);
};

}  // namespace kv
