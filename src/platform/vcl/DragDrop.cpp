// The drag and drop side of TControl (starting, ending, the CM_DRAG messages a target
// receives) and the drag objects.
#include "platform/vcl/DragDrop.h"

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/DragSession.h"
#include "platform/vcl/Forms.h"

namespace kv {

KV_IMPLEMENT_CLASS(TDragObject)
KV_IMPLEMENT_CLASS(TBaseDragControlObject)
KV_IMPLEMENT_CLASS(TDragControlObject)

// --- TControl

void TControl::BeginDrag(bool immediate, int threshold) {
  // A negative threshold is replaced by the mouse's drag threshold. Zero and above go to the
  // session unchanged.
  vcl::TDragSession::Begin(this, immediate, threshold < 0 ? Mouse().DragThreshold() : threshold);
}

// Only the session's single current source counts as dragging.
bool TControl::Dragging() const { return vcl::TDragSession::Source() == this; }

void TControl::EndDrag(bool drop) {
  // Ends the session only when this control is its source; on any other control the call does
  // nothing.
  if (Dragging()) vcl::TDragSession::Done(drop);
}

void TControl::DoStartDrag(TDragObject*& dragObject) {
  if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  // With no OnDragOver handler the drop is refused. With one, accept starts true and the handler
  // may clear it.
  accept = static_cast<bool>(OnDragOver);
  if (accept) OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::CMDrag(TMessage& m) {
  // LParam points to a drag record holding the source key and a screen position, which becomes
  // this control's client coordinates.
  const auto* rec = LParamToPtr<const TDragRec>(m.LParam);
  TObject* source = vcl::TDragSession::SourceOf(rec->Source);
  const TPoint p = ScreenToClient(rec->Pos);
  switch (static_cast<TDragMessage>(m.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      bool accept = true;
      // The cast needs dmDragEnter, dmDragLeave and dmDragMove to have the values of dsDragEnter,
      // dsDragLeave and dsDragMove.
      DragOver(source, p.X, p.Y, static_cast<TDragState>(m.WParam), accept);
      // Result 1 tells the drag session that this target accepts.
      m.Result = accept ? 1 : 0;
      return;
    }
    case dmDragDrop: DragDrop(source, p.X, p.Y); return;
    // A cancel asks nothing of the target, and Result is left unchanged.
    case dmDragCancel: return;
  }
}

void CancelDrag() {
  // Cancels any active drag, whichever control started it.
  if (vcl::TDragSession::Source() != nullptr) vcl::TDragSession::Done(false);
}

// --- drag objects

void TDragObject::Finished(TObject*, int, int, bool) {}

TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

void TDragObject::HideDragImage() {
  if (TDragImageList* images = GetDragImages()) images->HideDragImage();
}

void TDragObject::ShowDragImage() {
  if (TDragImageList* images = GetDragImages()) images->ShowDragImage();
}

void TBaseDragControlObject::Finished(TObject* target, int x, int y, bool accepted) {
  // A refused drop reaches DoEndDrag with a null target, the same as a cancel.
  EndDrag(accepted ? target : nullptr, x, y);
}

void TBaseDragControlObject::EndDrag(TObject* target, int x, int y) {
  if (FControl != nullptr) FControl->DoEndDrag(target, x, y);
}

TCursor TDragControlObject::GetDragCursor(bool accepted, int, int) {
  if (!accepted) return crNoDrop;
  // An accepted drag shows the source control's DragCursor, or crDrag when the object has no
  // control.
  return Control() != nullptr ? Control()->DragCursor() : crDrag;
}

TDragImageList* TDragControlObject::GetDragImages() {
  return Control() != nullptr ? Control()->GetDragImages() : nullptr;
}

}  // namespace kv
