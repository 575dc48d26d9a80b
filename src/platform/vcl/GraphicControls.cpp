// TGraphicControl and TCustomControl, the capture control, and finding the control under a
// screen point.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TGraphicControl)
KV_IMPLEMENT_CLASS(TCustomControl)

namespace {
// The control that asked for the mouse capture. It may be a windowless control, in which case its
// parent's window handle holds the actual capture.
TControl* gCaptureControl = nullptr;
}

TControl* GetCaptureControl() {
  // The capture went elsewhere (another window took it): nobody here holds it.
  if (gCaptureControl != nullptr) {
    // A windowless control holds capture through its parent's handle. The record goes stale if
    // that parent is missing, has no handle, or no longer owns the capture.
    const TWinControl* holder = dynamic_cast<TWinControl*>(gCaptureControl);
    if (holder == nullptr) holder = gCaptureControl->Parent();
    if (holder == nullptr || !holder->HandleAllocated() || GetCapture() != holder->WindowHandle())
      gCaptureControl = nullptr;
  }
  // With no recorded control, the answer falls back to the control that owns the capturing window,
  // or null when there is none.
  if (gCaptureControl == nullptr) {
    if (TWinControl* w = FindControl(GetCapture())) return w;
  }
  return gCaptureControl;
}

void SetCaptureControl(TControl* control) {
  // The record and any capture are cleared first, so SetCaptureControl(nullptr) simply releases
  // capture.
  gCaptureControl = nullptr;
  ReleaseCapture();
  if (control == nullptr) return;
  auto* w = dynamic_cast<TWinControl*>(control);
  if (w == nullptr) {
    // A windowless control with no parent has no window to capture through, so it returns with
    // nothing recorded.
    if (control->Parent() == nullptr) return;
    w = control->Parent();
  }
  // The capture sits on the window, but the record keeps the requested control, so
  // GetCaptureControl can hand back a windowless one.
  SetCapture(w->Handle());
  gCaptureControl = control;
}

TControl* FindDragTarget(TPoint screen, bool allowDisabled) {
  TWinControl* w = FindControl(WindowFromPoint(screen));
  if (w == nullptr) return nullptr;
  // A child control under the point wins over the window itself. The point is converted to the
  // window's client coordinates before the lookup.
  TControl* c = w->ControlAtPos(w->ScreenToClient(screen), allowDisabled);
  return c != nullptr ? c : w;
}

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), FCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& m) {
  // Only a WM_PAINT carrying a DC in WParam is painted here. The canvas borrows that DC just for
  // Paint and is detached afterwards, so it never keeps a DC past the message.
  if (m.Msg == WM_PAINT && m.WParam != 0) {
    FCanvas->Lock();
    FCanvas->SetHandle(reinterpret_cast<HDC>(m.WParam));
    FCanvas->SetFont(&Font());
    Paint();
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    return;
  }
  TControl::Dispatch(m);
}

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC dc) {
  FCanvas->Lock();
  FCanvas->SetHandle(dc);
  FCanvas->SetFont(&Font());
  // The brush takes the control's Color, so fills in Paint default to the control's background.
  FCanvas->Brush()->SetColor(Color());
  Paint();
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

}  // namespace kv
