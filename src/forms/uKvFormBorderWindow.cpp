// One window of the layered border: its styles, its picture and where its clicks go.
#include "controls/uKvMessages.h"
#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinNCCtrlBase.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

KV_IMPLEMENT_CLASS(TkvFormLayerWindow)

namespace {

// System commands the windows send the skinned form: move it (the low bits name the mouse
// press), and the move the platform's own caption drag asks for.
constexpr WPARAM kMoveByDrag = 61457;     // $F011
constexpr WPARAM kMoveByCaption = 61458;  // $F012

}  // namespace

TkvFormLayerWindow::TkvFormLayerWindow(TKvFormLayerBorder* owner, TkvFormLayerBorderType type)
    : TForm(owner), FLayerBorder(owner), FBorderType(type), FTransparent(owner->Transparent()) {
  SetBorderStyle(bsNone);
  SetScaled(false);
  SetPosition(poScreenCenter);
  if (TCustomForm* form = owner->Form(); form != nullptr && form->FormStyle() == fsStayOnTop)
    SetFormStyle(fsStayOnTop);
}

void TkvFormLayerWindow::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  params.Style = WS_POPUP;
  params.ExStyle = (params.ExStyle & WS_EX_TOPMOST) | WS_EX_TOOLWINDOW | WS_EX_LAYERED |
                   (FTransparent ? WS_EX_TRANSPARENT : WS_EX_NOACTIVATE);
  TCustomForm* form = FLayerBorder->Form();
  if (form != nullptr && form == Application().MainForm()) params.WndParent = nullptr;
}

void TkvFormLayerWindow::DoShow() {
  FHided = false;
  DrawSelf(0);
}

void TkvFormLayerWindow::DoHide() {
  FHided = true;
  DrawSelf(1);
}

void TkvFormLayerWindow::DrawSelf(int flag) {
  const HWND h = Handle();
  TRect r;
  GetWindowRect(h, r);
  TBitmap32 picture;
  picture.Assign(&FLayerBorder->SideImage(FBorderType));
  if (picture.Empty()) {  // no skin picture: the controls still get a transparent window
    picture.SetSize(r.Width(), r.Height());
    picture.Clear(0);
  }
  const bool shown = flag == 0 && !FHided;
  if (shown && !FTransparent)
    for (TKvSkinNCCtrlBase* c : FLayerBorder->ControlsOn(this))
      if (TKvSkinNCCtrlBase::IsAlive(c) && c->Visible()) c->Paint(picture);
  PremultiplyBitmap(&picture);
  UpdateLayeredPicture(h, {r.Left, r.Top}, picture, shown ? 255 : 0);
}

void TkvFormLayerWindow::ForwardCommand(WPARAM command) {
  TCustomForm* form = FLayerBorder->Form();
  if (form != nullptr && form->HandleAllocated()) SendMessage(form->WindowHandle(), WM_SYSCOMMAND, command, 0);
}

// The first control on this window under the mouse takes the button; with none, a press
// drags the skinned form.
void TkvFormLayerWindow::RouteButton(bool down) {
  const auto alive = FAlive.Watch();
  for (TKvSkinNCCtrlBase* c : FLayerBorder->ListSnapshot()) {
    if (!TKvSkinNCCtrlBase::IsAlive(c) || c->FForm != this || !c->Visible() || !c->CursorEnter() ||
        !c->TakesCaptionClick())
      continue;
    if (down) c->LMouseDown();
    else c->LMouseUp();
    if (*alive) DrawSelf(0);
    return;
  }
  if (down && FDrag) {
    ReleaseCapture();
    ForwardCommand(kMoveByDrag);
  }
}

void TkvFormLayerWindow::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_NCHITTEST:
      m.Result = HTOBJECT;
      return;
    case WM_MOUSEACTIVATE:
      m.Result = MA_NOACTIVATE;
      return;
    case WM_NCMOUSEMOVE: {
      TForm::WndProc(m);
      const TPoint p = LParamToPoint(m.LParam);
      for (TKvSkinNCCtrlBase* c : FLayerBorder->ListSnapshot())
        if (TKvSkinNCCtrlBase::IsAlive(c)) c->NCMouseMove(p);
      return;
    }
    case WM_NCLBUTTONDOWN:
      m.WParam = static_cast<WPARAM>(-1);
      RouteButton(true);
      return;
    case WM_NCLBUTTONUP:
      RouteButton(false);
      return;
    case MM_NCINVALIDATE:
      DrawSelf(0);
      return;
    case WM_SYSCOMMAND:
      if (m.WParam == kMoveByCaption) ForwardCommand(m.WParam);
      return;
    default:
      TForm::WndProc(m);
  }
}

}  // namespace kv
