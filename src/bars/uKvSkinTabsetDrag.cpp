// Reordering tabs by dragging: the drag object with the tab's picture, the placeholder that
// follows the pointer and the move at the drop.
#include "bars/uKvSkinTabset.h"
#include "skin/uKvComm.h"

namespace kv {

namespace {

// Pixels of this colour in the tab's picture are left out of the drag image.
constexpr TColor32 kDragMaskColor = 0xFFFF00FFu;

}  // namespace

TKvTabsetItemDragObject::TKvTabsetItemDragObject(TKvSkinCustomTabset* tabset)
    : TBaseDragControlObject(tabset), FTabset(tabset), FImages(new TDragImageList(nullptr)) {
  FImages->SetColorDepth(cd32Bit);
}

TKvTabsetItemDragObject::~TKvTabsetItemDragObject() = default;

void TKvTabsetItemDragObject::Finished(TObject* target, int x, int y, bool accepted) {
  TBaseDragControlObject::Finished(target, x, y, accepted);
  if (OnFinished) OnFinished(this);
}

int TKvSkinCustomTabset::DragItemIndex() const {
  return FSourceDragToolbarItem != nullptr ? FSourceDragToolbarItem->Index() : -1;
}

// The pressed tab is dragged, wherever the pointer is now. The framework ends the press (its
// release reaches MouseUp, which clicks nothing while a tab is being dragged), asks
// DoStartDrag for the drag object and sends the first drag-over.
void TKvSkinCustomTabset::StartTabDrag() {
  FSourceDragToolbarItem = ItemAt(GetItemAt(FOldMouseDownPt));
  BeginDrag(true);
  if (!Dragging() && FSourceDragToolbarItem != nullptr) {
    // Nothing started (a handler refused or ended it): the tab stays where it was.
    FSourceDragToolbarItem->SetVisible(true);
    FSourceDragToolbarItem = nullptr;
  }
}

// The tab's picture, cut from the last rendering, follows the pointer; the tab itself hides.
void TKvSkinCustomTabset::DoStartDrag(TDragObject*& dragObject) {
  TKvSkinCustomToolbar::DoStartDrag(dragObject);
  if (dragObject != nullptr || FSourceDragToolbarItem == nullptr) return;
  FDragObject.reset(new TKvTabsetItemDragObject(this));
  TRect r = FSourceDragToolbarItem->Rect();
  IntersectRect(r, r, BodyBuffer().BoundsRect());
  if (!r.IsEmpty()) {
    TBitmap32 picture(r.Width(), r.Height());
    CropBitmap32(&BodyBuffer(), &picture, r.Left, r.Top);
    const size_t n = static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height());
    for (size_t i = 0; i < n; ++i)
      if (picture.Bits()[i] == kDragMaskColor) picture.Bits()[i] = 0;
    TDragImageList& images = *FDragObject->GetDragImages();
    images.SetSize(r.Width(), r.Height());
    images.AddImage(picture);
    images.SetDragImage(0, FOldMouseDownPt.X - r.Left, FOldMouseDownPt.Y - r.Top);
  }
  FSourceDragToolbarItem->SetVisible(false);
  dragObject = FDragObject.get();
}

// A drag of this tab set's own tab may drop anywhere inside it; the tab under the pointer
// turns hot and the placeholder moves there.
void TKvSkinCustomTabset::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  TKvSkinCustomToolbar::DragOver(source, x, y, state, accept);
  const auto* drag = As<TKvTabsetItemDragObject>(source);
  if (source != nullptr && (drag == nullptr || drag->Tabset() != this)) return;
  accept = FSourceDragToolbarItem != nullptr && PtInRect(ClientRect(), Point(x, y));
  LayoutItems();
  const int hot = accept ? GetItemAt(Point(x, y)) : -1;
  MovePlaceholder(hot, accept);
  FHotItemIndex = FDestDragToolbarItem != nullptr ? FDestDragToolbarItem->Index() : hot;
  Invalidate();
}

// The placeholder takes the hot tab's index as it was before the old placeholder went, so it
// lands after a tab to its right and before a tab to its left; with no tab under the pointer
// it goes last.
void TKvSkinCustomTabset::MovePlaceholder(int hot, bool accepted) {
  if (TKvSkinToolbarItem* placeholder = FDestDragToolbarItem) {
    const bool last = placeholder->Index() == Items()->Count() - 1;
    if (hot == placeholder->Index() || (accepted && hot < 0 && last)) return;
  }
  FreePlaceholder();
  if (!accepted || FSourceDragToolbarItem == nullptr) return;
  TKvSkinToolbarItem* item = hot >= 0 ? Items()->Insert(hot) : Items()->Add();
  item->Text()->SetText(FSourceDragToolbarItem->Text()->Text());
  item->Text()->SetVisible(false);
  FDestDragToolbarItem = item;
  LayoutItems();
}

void TKvSkinCustomTabset::FreePlaceholder() {
  TKvSkinToolbarItem* placeholder = FDestDragToolbarItem;
  FDestDragToolbarItem = nullptr;
  if (placeholder != nullptr) placeholder->Free();
}

// A drop puts the tab where the placeholder stands; a cancelled drag leaves it where it was.
void TKvSkinCustomTabset::DoEndDrag(TObject* target, int x, int y) {
  if (TKvSkinToolbarItem* item = FSourceDragToolbarItem) {
    FSourceDragToolbarItem = nullptr;
    Items()->BeginUpdate();
    item->SetVisible(true);
    if (FDestDragToolbarItem != nullptr && target != nullptr) item->SetIndex(FDestDragToolbarItem->Index());
    FreePlaceholder();
    Items()->EndUpdate();
    FHotItemIndex = -1;
    FCBHotIndex = -1;
  }
  FMousePressed = FPressConsumed = false;
  TKvSkinCustomToolbar::DoEndDrag(target, x, y);
}

}  // namespace kv
