// The running drag, shared by the control classes (not a public header).
#pragma once

#include "platform/vcl/DragDrop.h"

namespace kv::vcl {

// One drag at a time. It is pending from a BeginDrag that waits for the threshold, running
// once the drag object exists (the capture window then takes the mouse), and finishing while
// the target and the source hear how it ended (a new drag may begin meanwhile).
class TDragSession {
 public:
  static void Begin(TControl* source, bool immediate, int threshold);
  static TControl* Source();
  // The end of the drag: a drop when `drop` and the target accepts, a cancel otherwise.
  static void Done(bool drop);
  // A mouse message reaching a control: the pending drag of that control watches the moves
  // and starts past the threshold (then the message is taken: true).
  static bool PendingMouse(TControl* control, TMessage& message);
  // A key down reaching the focused control: Esc cancels a running drag (true: taken).
  static bool KeyDown(WPARAM key);
  // A control going away is dropped from the drag (as source: the drag is cancelled).
  static void ControlDestroying(TControl* control);
  // What targets are told the source is: the control for the drag object the framework
  // made, the drag object itself otherwise.
  static TObject* SourceOf(TDragObject* dragObject);

 private:
  static void Start();
  static void DragTo(TPoint pos);
  static bool Send(TDragMessage message, TDragObject* dragObject, TControl* target, TPoint pos);
  static void CaptureMouse();
  static void ReleaseMouse();
  static void Reset();
  friend LRESULT DragCaptureWndProc(HWND, UINT, WPARAM, LPARAM);
};

}  // namespace kv::vcl
