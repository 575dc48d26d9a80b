#include "forms/uKvSkinAlphaForm.h"

#include <algorithm>

#include "controls/uKvMessages.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinAlphaForm)

namespace {

constexpr WPARAM kMoveByDrag = 61457;  // $F011: SC_MOVE, the form follows the mouse

}  // namespace

void TKvSkinAlphaForm::Publish(TPublisher& p) {
  using A = TKvSkinAlphaForm;
  p.Str("Background", &A::Background, &A::SetBackground);
  p.Bool("EnabledMove", &A::EnabledMove, &A::SetEnabledMove).Default(1);
  p.Integer("HitTestWidth", &A::HitTestWidth, &A::SetHitTestWidth).Default(10);
}

TKvSkinAlphaForm::TKvSkinAlphaForm(TComponent* owner) : TKvHookWindowProc(owner) {
  if (FDestForm == nullptr) return;
  FDestForm->SetScaled(false);
  FDestForm->SetBorderStyle(bsNone);
  MakeLayered();
}

// Also before every frame: a window the form made anew (a style change) starts without it.
void TKvSkinAlphaForm::MakeLayered() {
  const HWND h = FDestForm->Handle();
  const LONG_PTR ex = GetWindowLongPtr(h, GWL_EXSTYLE);
  if ((ex & WS_EX_LAYERED) == 0) SetWindowLongPtr(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  const LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
  if ((style & WS_SYSMENU) != 0) SetWindowLongPtr(h, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_SYSMENU));
}

TKvSkinAlphaForm::~TKvSkinAlphaForm() {
  if (FDestForm != nullptr && FDestForm->HandleAllocated()) KillTimer(FDestForm->WindowHandle(), kDrawTimer);
}

void TKvSkinAlphaForm::SetBackground(const TKvResID& v) {
  FBackground = v;
  DrawSelf();
}

std::vector<TKvSkinNCCtrlBase*> TKvSkinAlphaForm::ListSnapshot() const { return FNCCtrlList; }

void TKvSkinAlphaForm::UnlistNCCtrl(TKvSkinNCCtrlBase* ctrl) { std::erase(FNCCtrlList, ctrl); }

// The background stretched over the form, then every visible caption-bar control of the form.
// Pending messages run before each control and may free controls (or this component), so the
// controls are taken from a snapshot and each is checked before it paints.
void TKvSkinAlphaForm::DrawSelf() {
  if (FDestForm == nullptr || InState(csDesigning)) return;
  TKvSkinImage* background = KvGetImageByName(FBackground, true);
  const int w = FDestForm->Width(), h = FDestForm->Height();
  if (background == nullptr || background->Empty() || w <= 0 || h <= 0) return;
  if (w > kMaxImageDimension || h > kMaxImageDimension) return;
  const auto alive = FAlive.Watch();
  TBitmap32 frame(w, h);
  frame.Clear(0);
  StretchBitmap(background, &frame, false);
  std::vector<TKvSkinNCCtrlBase*> controls;
  for (int i = 0; i < FDestForm->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TKvSkinNCCtrlBase*>(FDestForm->Components(i))) controls.push_back(c);
  for (TKvSkinNCCtrlBase* c : controls) {
    ProcessMessages();
    if (!*alive || FDestForm == nullptr) return;
    if (TKvSkinNCCtrlBase::IsAlive(c) && c->Visible()) c->Paint(frame);
  }
  // Resized meanwhile: its WM_SIZE drew (or will draw) the new size; this frame is stale.
  if (FDestForm->Width() != w || FDestForm->Height() != h) return;
  if (SaveBitmap != nullptr) SaveBitmap->Assign(&frame);
  PremultiplyBitmap(&frame);
  MakeLayered();
  UpdateLayeredPicture(FDestForm->Handle(), {FDestForm->Left(), FDestForm->Top()}, frame);
}

void TKvSkinAlphaForm::InsertNCCtrl(TKvSkinNCCtrlBase* ctrl) {
  // The pointer was posted: the control may have died since.
  if (!TKvSkinNCCtrlBase::IsAlive(ctrl)) return;
  if (std::find(FNCCtrlList.begin(), FNCCtrlList.end(), ctrl) == FNCCtrlList.end()) FNCCtrlList.push_back(ctrl);
  ctrl->SetParentObject(this);
  ctrl->SetHooked(true);
  const HWND h = FDestForm->Handle();
  KillTimer(h, kDrawTimer);
  SetTimer(h, kDrawTimer, 50);
}

void TKvSkinAlphaForm::DestroyNCCtrl(TKvSkinNCCtrlBase* ctrl) {
  const auto it = std::find(FNCCtrlList.begin(), FNCCtrlList.end(), ctrl);
  if (it == FNCCtrlList.end()) return;
  FNCCtrlList.erase(it);
  if (TKvSkinNCCtrlBase::IsAlive(ctrl)) ctrl->Free();
}

// Sizing edges HitTestWidth wide; elsewhere, and while maximised, the previous answer.
LRESULT TKvSkinAlphaForm::HitTest(TPoint screen, LRESULT previous) const {
  if (FDestForm->HandleAllocated() && IsZoomed(FDestForm->WindowHandle())) return previous;
  const int e = std::clamp(FHitTestWidth, 0, 4096);  // a form file may hold any number
  const int w = FDestForm->Width(), h = FDestForm->Height();
  const TPoint p{screen.X - FDestForm->Left(), screen.Y - FDestForm->Top()};
  const struct {
    TRect r;
    LRESULT code;
  } edges[] = {
      {Rect(0, 0, e, e), HTTOPLEFT},           {Rect(e, 0, w - e, e), HTTOP},
      {Rect(w - e, 0, w, e), HTTOPRIGHT},      {Rect(w - e, e, w, h - e), HTRIGHT},
      {Rect(w - e, h - e, w, h), HTBOTTOMRIGHT}, {Rect(e, h - e, w - e, h), HTBOTTOM},
      {Rect(0, h - e, e, h), HTBOTTOMLEFT},    {Rect(0, e, e, h - e), HTLEFT},
  };
  for (const auto& edge : edges)
    if (PtInRect(edge.r, p)) return edge.code;
  return previous;
}

// The first visible control under the mouse that takes clicks gets the button; with none, a
// press drags the form.
void TKvSkinAlphaForm::RouteButton(bool down) {
  const auto alive = FAlive.Watch();
  for (TKvSkinNCCtrlBase* c : ListSnapshot()) {
    if (!TKvSkinNCCtrlBase::IsAlive(c) || !c->Visible() || !c->CursorEnter() || !c->TakesCaptionClick()) continue;
    if (down) c->LMouseDown();
    else c->LMouseUp();
    if (*alive) DrawSelf();
    return;
  }
  if (down && FEnabledMove && FDestForm != nullptr) {
    ReleaseCapture();
    SendMessage(FDestForm->Handle(), WM_SYSCOMMAND, kMoveByDrag, 0);
  }
}

void TKvSkinAlphaForm::NewWndProc(TMessage& m) {
  const auto alive = FAlive.Watch();
  TKvHookWindowProc::NewWndProc(m);
  if (!*alive || FDestForm == nullptr || InState(csDesigning)) return;
  switch (m.Msg) {
    case WM_SIZE:
    case MM_NCINVALIDATE:
      DrawSelf();
      break;
    case MM_INSERTNCCTRL:
      InsertNCCtrl(reinterpret_cast<TKvSkinNCCtrlBase*>(m.WParam));
      break;
    case MM_DESTORYNCCTRL:
      DestroyNCCtrl(reinterpret_cast<TKvSkinNCCtrlBase*>(m.WParam));
      break;
    case WM_TIMER:
      if (m.WParam == kDrawTimer) {
        KillTimer(FDestForm->Handle(), kDrawTimer);
        DrawSelf();
      }
      break;
    case WM_NCHITTEST:
      m.Result = HitTest(LParamToPoint(m.LParam), m.Result);
      break;
    case WM_MOUSEMOVE: {
      TPoint p = LParamToPoint(m.LParam);
      ClientToScreen(FDestForm->Handle(), p);
      for (TKvSkinNCCtrlBase* c : ListSnapshot())
        if (TKvSkinNCCtrlBase::IsAlive(c)) c->NCMouseMove(p);
      break;
    }
    case WM_LBUTTONDOWN:
      RouteButton(true);
      break;
    case WM_LBUTTONUP:
      RouteButton(false);
      break;
    default:
      break;
  }
}

}  // namespace kv
