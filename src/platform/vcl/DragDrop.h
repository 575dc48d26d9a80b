// Drag and drop between controls: the drag objects that travel with a drag, the image list
// whose picture follows the pointer, and the CM_DRAG messages targets receive.
//
// A drag starts with TControl::BeginDrag (or a left press on a dmAutomatic control). While it
// runs a hidden window holds the mouse capture; every move finds the control under the
// pointer (FindDragTarget) and sends it CM_DRAG, which TControl turns into DragOver (enter,
// move, leave) and DragDrop. The release drops on a target that accepts, anything else
// cancels; then the source hears DoEndDrag, the drag object Finished, and an object the
// framework made is freed. Esc cancels.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

namespace kv {

// CM_DRAG: WParam is a TDragMessage, LParam a TDragRec*. The answer to the three drag-over
// messages is 1 when the target accepts a drop there.
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel };

struct TDragRec {
  TPoint Pos;  // screen
  TDragObject* Source = nullptr;
  TControl* Target = nullptr;
};

// The picture that follows the pointer: one image of the list (SetDragImage) in a small
// layered top-level window that the mouse passes through. Coordinates are in the client area
// of the window given to BeginDrag (the screen when it is null or the desktop window).
class TDragImageList : public TCustomImageList {
  KV_CLASS(TDragImageList, TCustomImageList)
 public:
  explicit TDragImageList(TComponent* owner) : TCustomImageList(owner) {}
  ~TDragImageList() override;

  // The image shown and its point that sits under the pointer; false (nothing changes) for
  // an index outside the list.
  bool SetDragImage(int index, int hotSpotX, int hotSpotY);
  TPoint DragHotspot() const { return FHotSpot; }
  int DragIndex() const { return FDragIndex; }
  // Shows the picture with its hot spot at (x, y); false when there is no picture to show.
  bool BeginDrag(HWND window, int x, int y);
  bool DragMove(int x, int y);
  // Takes the picture away; false when none was shown.
  bool EndDrag();
  void ShowDragImage();
  void HideDragImage();
  bool Dragging() const { return FDragWnd != nullptr; }
  // The window that shows the picture while dragging (null otherwise).
  HWND DragWindow() const { return FDragWnd; }

 private:
  TPoint ToScreen(int x, int y) const;

  int FDragIndex = 0;
  TPoint FHotSpot{0, 0};
  HWND FDragWnd = nullptr;
  HWND FCoordWnd = nullptr;
};

// What a drag carries. The framework sets the positions and target as the pointer moves.
class TDragObject : public TObject {
  KV_CLASS(TDragObject, TObject)
 public:
  TDragObject() = default;

  // The drag is over: Target is the control that took the drop (null when cancelled), X / Y
  // the drop point in its client area (0, 0 when cancelled).
  virtual void Finished(TObject* target, int x, int y, bool accepted);
  // The pictures to show under the pointer; none by default.
  virtual TDragImageList* GetDragImages() { return nullptr; }
  // The cursor over a target that accepts (crDrag) or refuses (crNoDrop).
  virtual TCursor GetDragCursor(bool accepted, int x, int y);
  virtual void HideDragImage();
  virtual void ShowDragImage();

  TPoint DragPos() const { return FDragPos; }  // screen
  void SetDragPos(TPoint value) { FDragPos = value; }
  TControl* DragTarget() const { return FDragTarget; }
  void SetDragTarget(TControl* value) { FDragTarget = value; }
  TPoint DragTargetPos() const { return FDragTargetPos; }  // the target's client area
  void SetDragTargetPos(TPoint value) { FDragTargetPos = value; }
  // True while the drag is being ended.
  bool Cancelling() const { return FCancelling; }
  void SetCancelling(bool value) { FCancelling = value; }
  // Whether the drag ended with a release (a drop attempt) rather than a cancel.
  bool Dropped() const { return FDropped; }

 private:
  friend class vcl::TDragSession;
  TPoint FDragPos{0, 0};
  TControl* FDragTarget = nullptr;
  TPoint FDragTargetPos{0, 0};
  bool FCancelling = false;
  bool FDropped = false;
};

// A drag of a control: its end reaches the control's DoEndDrag from Finished.
class TBaseDragControlObject : public TDragObject {
  KV_CLASS(TBaseDragControlObject, TDragObject)
 public:
  explicit TBaseDragControlObject(TControl* control) : FControl(control) {}
  // Null once the control has been freed during the drag.
  TControl* Control() const { return FControl; }
  void Finished(TObject* target, int x, int y, bool accepted) override;

 protected:
  virtual void EndDrag(TObject* target, int x, int y);

 private:
  friend class vcl::TDragSession;
  TControl* FControl;
};

// The drag object a drag uses when the control supplies none: the control's DragCursor and
// drag images.
class TDragControlObject : public TBaseDragControlObject {
  KV_CLASS(TDragControlObject, TBaseDragControlObject)
 public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TCursor GetDragCursor(bool accepted, int x, int y) override;
  TDragImageList* GetDragImages() override;
};

// Ends the running drag (if any) as cancelled.
void CancelDrag();

}  // namespace kv
