// The caption-bar edit: its host pop-up, the snapshot of the caption bar, and the hook that
// keeps the host over the form.
#include "forms/uKvSkinNCEdit.h"

#include <algorithm>

#include "controls/uKvMessages.h"
#include "controls/uKvSkinHelper.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(THostForm)
KV_IMPLEMENT_CLASS(TKvSkinNCEdit)

// --- the host

THostForm::THostForm(TCustomForm* ownerForm) : TForm(nullptr), FOwnerForm(ownerForm) {
  SetBorderStyle(bsNone);
  SetPosition(poDesigned);
  SetScaled(false);
}

THostForm::~THostForm() = default;

void THostForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  params.Style = WS_POPUP | WS_CLIPCHILDREN;
  params.ExStyle |= WS_EX_TOOLWINDOW;
  params.WndParent = FOwnerForm != nullptr && FOwnerForm->HandleAllocated() ? FOwnerForm->Handle() : nullptr;
}

void THostForm::ShowInPlace() { SetVisible(true); }

void THostForm::HideInPlace() { SetVisible(false); }

void THostForm::WndProc(TMessage& message) {
  // Shown where it is and without activation: the form keeps the focus until the edit is
  // clicked.
  if (message.Msg == CM_SHOWINGCHANGED) {
    if (FShowing) {
      DoShow();
      SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    } else {
      DoHide();
      ShowWindow(FHandle, SW_HIDE);
    }
    return;
  }
  if (message.Msg == WM_ERASEBKGND && FBg != nullptr && !FBg->Empty()) {
    const HDC dc = reinterpret_cast<HDC>(message.WParam);
    BitBlt(dc, 0, 0, FBg->Width(), FBg->Height(), FBg->Canvas()->Handle(), 0, 0, SRCCOPY);
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

// --- the hook on the form

// A link of the form's hook chain that belongs to one caption-bar edit (not to the form: it is
// taken out of the form's components and freed with the edit, which unhooks it wherever it
// sits in the chain).
class TKvSkinNCEdit::TFormHook : public TKvHookWindowProc {
 public:
  TFormHook(TCustomForm* form, TKvSkinNCEdit* edit) : TKvHookWindowProc(form), FEdit(edit) {
    form->RemoveComponent(this);
  }

 protected:
  void NewWndProc(TMessage& message) override {
    // Handling the message may free the edit and so this hook: ask the edit's flag afterwards.
    const auto alive = FEdit->FAliveFlag.Watch();
    TKvHookWindowProc::NewWndProc(message);
    if (*alive) FEdit->FormMessage(message.Msg);
  }

 private:
  TKvSkinNCEdit* FEdit;
};

// --- the caption-bar edit

void TKvSkinNCEdit::Publish(TPublisher& p) {
  using E = TKvSkinNCEdit;
  p.Str("Text", &E::Text, &E::SetText);
  p.Str("TextHint", &E::TextHint, &E::SetTextHint);
  p.Bool("TextHintHideInKey", &E::TextHintHideInKey, &E::SetTextHintHideInKey).Default(0);
  p.Bool("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(0);
  p.Integer("MaxLength", &E::MaxLength, &E::SetMaxLength).Default(0);
  p.Bool("AutoSelect", &E::AutoSelect, &E::SetAutoSelect).Default(1);
  p.Enum("CharCase", &E::CharCase, &E::SetCharCase, kEditCharCaseNames).Default(ecNormal);
  p.Enum("TextKind", &E::TextKind, &E::SetTextKind, kTextKindNames).Default(tkAll);
  p.Bool("ShowCheckBox", &E::ShowCheckBox, &E::SetShowCheckBox).Default(0);
  p.Bool("Checked", &E::Checked, &E::SetChecked).Default(0);
  p.Bool("BorderVisible", &E::BorderVisible, &E::SetBorderVisible).Default(1);
  p.Str("BorderNormal", &E::BorderNormal, &E::SetBorderNormal);
  p.Str("BorderHot", &E::BorderHot, &E::SetBorderHot);
  p.Integer("Color", &E::Color, &E::SetColor).Default(clWhite);
  p.Object("Font", &E::Font);
  p.Object("FontHint", &E::FontHint);
  p.Object("Space", &E::Space);
  p.Object("EdItems", &E::EdItems);
  p.Integer("CursorColor", &E::CursorColor, &E::SetCursorColor).Default(0);
  p.Bool("CursorVisible", &E::CursorVisible, &E::SetCursorVisible).Default(1);
  p.Integer("SelColorAlpha", &E::SelColorAlpha, &E::SetSelColorAlpha).Default(255);
  p.Bool("DisableIME", &E::DisableIME, &E::SetDisableIME).Default(0);
  p.Integer("Width", &E::Width, &E::SetWidth).Default(160);
  p.Integer("Height", &E::Height, &E::SetHeight).Default(22);
  p.Integer("BkColor", &E::BkColor, &E::SetBkColor).Default(clBtnFace);
  p.Bool("Transparent", &E::Transparent, &E::SetTransparent).Default(1);
  p.Event("OnChange", &E::OnChange);
  p.Event("OnClick", &E::OnClick);
  p.Event("OnEnter", &E::OnEnter);
  p.Event("OnExit", &E::OnExit);
  p.Event("OnKeyDown", &E::OnKeyDown);
  p.Event("OnKeyPress", &E::OnKeyPress);
  p.Event("OnKeyUp", &E::OnKeyUp);
  p.Event("OnMouseDown", &E::OnMouseDown);
  p.Event("OnMouseMove", &E::OnMouseMove);
  p.Event("OnMouseUp", &E::OnMouseUp);
}

TKvSkinNCEdit::TKvSkinNCEdit(TComponent* owner) : TKvSkinNCCtrlBase(owner), FEdit(new TKvSkinEdit(this)) {
  Pos()->SetXValue(6);
  Pos()->SetYValue(3);
  Pos()->SetWidth(160);
  Pos()->SetHeight(22);
  FEdit->SetVisible(false);
  FEdit->OnChange = [this](TObject*) {
    if (OnChange) Fire(OnChange, static_cast<TObject*>(this));
  };
  ForwardEditEvents();
  if (!Designing() && FForm != nullptr) FEdit->SetParent(FForm);
}

TKvSkinNCEdit::~TKvSkinNCEdit() { ReleaseHost(); }

// Before the owned inner edit goes with the components.
void TKvSkinNCEdit::BeforeDestruction() {
  ReleaseHost();
  TKvSkinNCCtrlBase::BeforeDestruction();
}

void TKvSkinNCEdit::ReleaseHost() {
  // Out of the form's chain first: no message reaches this edit from here on.
  FHook.reset();
  if (FHost == nullptr) return;
  // A form frees its child controls; the edit belongs to this control.
  FEdit->SetParent(nullptr);
  FHost->Free();
  FHost = nullptr;
}

void TKvSkinNCEdit::ForwardEditEvents() {
  FEdit->OnClick = [this](TObject* s) { Fire(OnClick, s); };
  FEdit->OnEnter = [this](TObject* s) { Fire(OnEnter, s); };
  FEdit->OnExit = [this](TObject* s) { Fire(OnExit, s); };
  FEdit->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(s, key, shift);
  };
  FEdit->OnKeyUp = [this](TObject* s, uint16_t& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(s, key, shift);
  };
  FEdit->OnKeyPress = [this](TObject* s, char16_t& key) {
    if (OnKeyPress) OnKeyPress(s, key);
  };
  FEdit->OnMouseDown = [this](TObject* s, TMouseButtonKind b, TShiftState shift, int x, int y) {
    Fire(OnMouseDown, s, b, shift, x, y);
  };
  FEdit->OnMouseUp = [this](TObject* s, TMouseButtonKind b, TShiftState shift, int x, int y) {
    Fire(OnMouseUp, s, b, shift, x, y);
  };
  FEdit->OnMouseMove = [this](TObject* s, TShiftState shift, int x, int y) { Fire(OnMouseMove, s, shift, x, y); };
}

void TKvSkinNCEdit::EnsureHost() {
  if (FHost != nullptr || Designing() || FForm == nullptr || !FForm->HandleAllocated()) return;
  FHost = new THostForm(FForm);
  FHost->SetColor(FBkColor);
  FEdit->SetParent(FHost);
  FEdit->SetAlign(alClient);
  FEdit->SetVisible(true);
  FHook = std::make_unique<TFormHook>(FForm, this);
}

void TKvSkinNCEdit::UpdateBounds() {
  if (Designing()) return;
  EnsureHost();
  if (FHost == nullptr) return;
  const HWND form = FForm->Handle();
  if (!Visible() || !IsWindowVisible(form) || IsIconic(form)) {
    FHost->HideInPlace();
    return;
  }
  TRect r;
  GetWindowRect(form, r);
  const int w = Pos()->DisplayWidth(), h = Pos()->DisplayHeight();
  FHost->HandleNeeded();
  SetWindowPos(FHost->Handle(), nullptr, r.Left + Pos()->X(), r.Top + Pos()->Y(), w, h,
               SWP_NOACTIVATE | SWP_NOZORDER);
  if (FTransparent && (FForceCapture || w != FCapW || h != FCapH)) {
    CaptureTitleBar();
    FCapW = w;
    FCapH = h;
    FForceCapture = false;
    if (FEdit->HandleAllocated()) RedrawWindow(FEdit->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    FEdit->Invalidate();
  }
  FHost->ShowInPlace();
}

// The caption-bar pixels under the edit become the host's background.
void TKvSkinNCEdit::CaptureTitleBar() {
  if (FHost == nullptr || !FTransparent || !FForm->HandleAllocated()) return;
  const int w = Pos()->DisplayWidth(), h = Pos()->DisplayHeight();
  if (w < 1 || h < 1) return;
  if (FHost->FBg == nullptr) {
    FHost->FBg = std::make_unique<TBitmap>();
    FHost->FBg->SetPixelFormat(pf24bit);
  }
  FHost->FBg->SetSize(w, h);
  const HWND form = FForm->Handle();
  const HDC dc = GetWindowDC(form);
  BitBlt(FHost->FBg->Canvas()->Handle(), 0, 0, w, h, dc, Pos()->X(), Pos()->Y(), SRCCOPY);
  ReleaseDC(form, dc);
}

void TKvSkinNCEdit::FormMessage(UINT msg) {
  switch (msg) {
    case WM_ACTIVATE: case MM_NCEDIT_RECAPTURE:
      FForceCapture = true;
      UpdateBounds();
      break;
    case WM_MOVE: case WM_SIZE: case WM_WINDOWPOSCHANGED: case WM_MOVING:
      UpdateBounds();
      break;
    default: break;
  }
}

// Painted with the caption bar: the host is placed, and once the caption is on the screen a
// new snapshot is taken (the posted message arrives after this paint).
void TKvSkinNCEdit::Paint(TBitmap32& canvas) {
  TKvSkinNCCtrlBase::Paint(canvas);
  UpdateBounds();
  if (!Designing() && FForm != nullptr && FForm->HandleAllocated())
    PostMessage(FForm->Handle(), MM_NCEDIT_RECAPTURE, 0, 0);
}

void TKvSkinNCEdit::DoTimer(TObject* sender) {
  TKvSkinNCCtrlBase::DoTimer(sender);
  try {
    UpdateBounds();
  } catch (...) {
    // One failing control does not stop the hub's other controls.
  }
}

void TKvSkinNCEdit::DPIChanged() {
  TKvSkinNCCtrlBase::DPIChanged();
  UpdateBounds();
}

void TKvSkinNCEdit::SetFocus() {
  EnsureHost();
  if (FEdit->CanFocus()) FEdit->SetFocus();
}

// Sizes from a form file stay within what a picture may be: the snapshot is that large.
void TKvSkinNCEdit::SetWidth(int value) {
  Pos()->SetWidth(std::clamp(value, 0, kMaxImageDimension));
  UpdateBounds();
}

void TKvSkinNCEdit::SetHeight(int value) {
  Pos()->SetHeight(std::clamp(value, 0, kMaxImageDimension));
  UpdateBounds();
}

void TKvSkinNCEdit::SetBkColor(TColor value) {
  FBkColor = value;
  if (FHost != nullptr) FHost->SetColor(value);
}

void TKvSkinNCEdit::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  FCapW = -1;
  FForceCapture = true;
  if (FHost != nullptr && !value) FHost->FBg.reset();
  UpdateBounds();
}

}  // namespace kv
