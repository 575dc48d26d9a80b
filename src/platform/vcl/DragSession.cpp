// The running drag: the threshold, the capture window that follows the pointer, the CM_DRAG
// messages to targets, and the end (drop or cancel).
#include <algorithm>
#include <cstdlib>

#include "platform/vcl/ControlsImpl.h"
#include "platform/vcl/DragSession.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv::vcl {

namespace {

const char16_t kCaptureClass[] = u"TDragCaptureWindow";

struct TDragState {
  TControl* Source = nullptr;
  TDragObject* Object = nullptr;  // null while pending
  bool Starting = false;          // past the threshold, the drag object being made
  TPoint StartPos{0, 0};
  int Threshold = 0;
  HWND CaptureWnd = nullptr;
  HCURSOR SavedCursor = nullptr;
  // Moves on with every begin and end, so steps that called handlers can tell whether the
  // drag they belong to is still the one running.
  unsigned Generation = 0;
};

TDragState gDrag;
// The drag object the framework made for the running drag (freed at the end).
TDragObject* gOwnedObject = nullptr;
// The drag whose end is being told to the target and the source.
struct TFinishing {
  TDragObject* Object = nullptr;
  TControl* Source = nullptr;
  bool Owned = false;
};
TFinishing gFinishing;

TPoint CursorPos() {
  TPoint p;
  GetCursorPos(p);
  return p;
}

}  // namespace

LRESULT DragCaptureWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd != gDrag.CaptureWnd || gDrag.Object == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_MOUSEMOVE: {
      TPoint p = LParamToPoint(lParam);
      ClientToScreen(hwnd, p);
      TDragSession::DragTo(p);
      return 0;
    }
    case WM_LBUTTONUP: TDragSession::Done(true); return 0;
    case WM_CAPTURECHANGED: TDragSession::Done(false); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void TDragSession::Begin(TControl* source, bool immediate, int threshold) {
  if (gDrag.Source != nullptr) return;  // one drag at a time
  Reset();
  gDrag.Source = source;
  gDrag.StartPos = CursorPos();
  gDrag.Threshold = std::max(threshold, 0);
  if (immediate) Start();
  // Without the button held the pointer could never pass the threshold.
  else if (GetKeyState(VK_LBUTTON) >= 0) Reset();
}

TControl* TDragSession::Source() { return gDrag.Source; }

bool TDragSession::PendingMouse(TControl* control, TMessage& m) {
  if (gDrag.Source != control || gDrag.Starting || gDrag.Object != nullptr) return false;
  // A release before the threshold leaves an ordinary press and click.
  if (m.Msg == WM_LBUTTONUP || (m.Msg == WM_MOUSEMOVE && (m.WParam & MK_LBUTTON) == 0)) {
    Reset();
    return false;
  }
  if (m.Msg != WM_MOUSEMOVE) return false;
  const TPoint p = control->ClientToScreen(LParamToPoint(m.LParam));
  if (std::abs(p.X - gDrag.StartPos.X) <= gDrag.Threshold && std::abs(p.Y - gDrag.StartPos.Y) <= gDrag.Threshold)
    return false;
  Start();
  return true;
}

void TDragSession::Start() {
  TControl* source = gDrag.Source;
  const unsigned generation = gDrag.Generation;
  gDrag.Starting = true;
  // The press that began the drag ends here, without a click: the source lets go of the
  // mouse and drops its pressed look.
  if ((source->FControlState & csLButtonDown) != 0) {
    source->FControlState &= ~csClicked;
    source->Perform(WM_LBUTTONUP, 0, PointToLParam(source->ScreenToClient(CursorPos())));
    if (generation != gDrag.Generation) return;
  }
  TDragObject* object = nullptr;
  source->DoStartDrag(object);
  if (generation != gDrag.Generation) return;  // ended from OnStartDrag
  if (object == nullptr) gOwnedObject = object = new TDragControlObject(source);
  object->FDragTarget = nullptr;
  object->FCancelling = object->FDropped = false;
  gDrag.Object = object;
  gDrag.Starting = false;
  gDrag.SavedCursor = GetCursor();
  CaptureMouse();
  const TPoint pos = CursorPos();
  object->FDragPos = pos;
  if (TDragImageList* images = object->GetDragImages()) images->BeginDrag(nullptr, pos.X, pos.Y);
  DragTo(pos);
}

// The control under the pointer hears the pointer enter, move over and leave it; its answer
// to the move sets the cursor.
void TDragSession::DragTo(TPoint pos) {
  TDragObject* object = gDrag.Object;
  if (object == nullptr) return;
  const unsigned generation = gDrag.Generation;
  TControl* target = FindDragTarget(pos, false);
  if (target != object->FDragTarget) {
    if (TControl* old = object->FDragTarget) {
      Send(dmDragLeave, object, old, pos);
      if (generation != gDrag.Generation) return;
    }
    object->FDragTarget = target;
    object->FDragPos = pos;
    if (target != nullptr) {
      Send(dmDragEnter, object, target, pos);
      if (generation != gDrag.Generation) return;
    }
  }
  object->FDragPos = pos;
  target = object->FDragTarget;  // null if the enter handler freed it
  object->FDragTargetPos = target != nullptr ? target->ScreenToClient(pos) : pos;
  const bool accepted = target != nullptr && Send(dmDragMove, object, target, pos);
  if (generation != gDrag.Generation) return;
  ::kv::SetCursor(CursorHandle(object->GetDragCursor(accepted, pos.X, pos.Y)));
  if (TDragImageList* images = object->GetDragImages()) images->DragMove(pos.X, pos.Y);
}

bool TDragSession::Send(TDragMessage message, TDragObject* object, TControl* target, TPoint pos) {
  TDragRec rec;
  rec.Pos = pos;
  rec.Source = object;
  rec.Target = target;
  return target->Perform(CM_DRAG, static_cast<WPARAM>(message), PtrToLParam(&rec)) != 0;
}

// The target's answer as the pointer leaves it decides the drop: DragDrop (or dmDragCancel)
// on the target, then the source's end, then the drag object's Finished.
void TDragSession::Done(bool drop) {
  TDragObject* object = gDrag.Object;
  if (object == nullptr || object->FCancelling) {
    if (gDrag.Source != nullptr && object == nullptr) Reset();  // pending: nothing started
    return;
  }
  object->FCancelling = true;
  object->FDropped = drop;
  // Handlers below may begin and end another drag; this one's end is kept here.
  const TFinishing outer = gFinishing;
  gFinishing = {object, gDrag.Source, object == gOwnedObject};
  if (gFinishing.Owned) gOwnedObject = nullptr;
  if (TDragImageList* images = object->GetDragImages()) images->EndDrag();
  ReleaseMouse();
  ::kv::SetCursor(gDrag.SavedCursor);
  Reset();

  TControl* target = object->FDragTarget;
  TPoint targetPos = target != nullptr ? object->FDragTargetPos : object->FDragPos;
  bool accepted = false;
  if (target != nullptr) {
    accepted = Send(dmDragLeave, object, target, object->FDragPos) && drop;
    if (!accepted) object->FDragPos = TPoint{0, 0};
    target = object->FDragTarget;  // null if the leave handler freed it
    if (target != nullptr) Send(accepted ? dmDragDrop : dmDragCancel, object, target, object->FDragPos);
    target = object->FDragTarget;
  }
  if (!accepted) targetPos = TPoint{0, 0};
  object->FCancelling = false;
  // A control drag object tells its control from Finished; for other drag objects the
  // framework tells the source first.
  if (dynamic_cast<TBaseDragControlObject*>(object) == nullptr && gFinishing.Source != nullptr)
    gFinishing.Source->DoEndDrag(accepted ? target : nullptr, targetPos.X, targetPos.Y);
  object->Finished(target, targetPos.X, targetPos.Y, accepted);
  const bool owned = gFinishing.Owned;
  gFinishing = outer;
  if (owned) object->Free();
}

bool TDragSession::KeyDown(WPARAM key) {
  if (key != VK_ESCAPE || gDrag.Object == nullptr) return false;
  Done(false);
  return true;
}

void TDragSession::ControlDestroying(TControl* control) {
  for (TDragObject* object : {gDrag.Object, gFinishing.Object}) {
    if (object == nullptr) continue;
    if (object->FDragTarget == control) object->FDragTarget = nullptr;
    if (auto* c = dynamic_cast<TBaseDragControlObject*>(object); c != nullptr && c->FControl == control)
      c->FControl = nullptr;
  }
  if (gFinishing.Source == control) gFinishing.Source = nullptr;
  if (gDrag.Source == control) {
    gDrag.Source = nullptr;
    if (gDrag.Object != nullptr) Done(false);
    else Reset();
  }
}

TObject* TDragSession::SourceOf(TDragObject* object) {
  const bool owned = object == gOwnedObject || (object == gFinishing.Object && gFinishing.Owned);
  if (object != nullptr && owned) {
    TControl* control = static_cast<TBaseDragControlObject*>(object)->Control();
    if (control != nullptr) return control;
  }
  return object;
}

void TDragSession::CaptureMouse() {
  EnsureWindowClass(kCaptureClass, &DragCaptureWndProc);
  // A hidden child of the source's top-level window, so desktops that grab the pointer for
  // a top-level window can do it for this one; a source without a window gets a hidden
  // top-level window.
  HWND root = nullptr;
  for (TControl* c = gDrag.Source; c != nullptr && root == nullptr; c = c->Parent())
    if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && w->HandleAllocated())
      root = GetAncestor(w->WindowHandle(), GA_ROOT);
  gDrag.CaptureWnd = CreateWindowEx(0, kCaptureClass, u"", root != nullptr ? WS_CHILD : WS_POPUP, 0, 0, 0, 0, root, 0);
  if (gDrag.CaptureWnd != nullptr) SetCapture(gDrag.CaptureWnd);
}

void TDragSession::ReleaseMouse() {
  HWND wnd = gDrag.CaptureWnd;
  gDrag.CaptureWnd = nullptr;  // the capture-changed message that follows is not a cancel
  if (wnd == nullptr) return;
  if (GetCapture() == wnd) ReleaseCapture();
  DestroyWindow(wnd);
}

void TDragSession::Reset() {
  const unsigned generation = gDrag.Generation + 1;
  gDrag = TDragState{};
  gDrag.Generation = generation;
}

}  // namespace kv::vcl
