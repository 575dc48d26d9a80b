// The caption-bar control base: position, registration with the form, mouse enter and leave,
// the hint, and the shared 100 ms timer hub.
#include "forms/uKvSkinNCCtrlBase.h"

#include <algorithm>

#include "controls/uKvMessages.h"
#include "controls/uKvSkinCtrls.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TNCCtrlPos)
KV_IMPLEMENT_CLASS(TKvSkinNCCtrlBase)

bool gHookedCursor = false;

namespace {

const TEnumNames kAlignNames = {"caLeft", "caRight"};
const TEnumNames kSideNames = {"skdTop", "skdBottom", "skdLeft", "skdRight"};

constexpr uint32_t kHubInterval = 100;
// Window-system move command with the caption hit code: the window follows the mouse.
constexpr WPARAM kDragCaption = SC_MOVE + static_cast<WPARAM>(HTCAPTION);

TNCTimerHub* gHub = nullptr;

}  // namespace

// --- position

void TNCCtrlPos::Publish(TPublisher& p) {
  // Always stored: a form file keeps every place as designed.
  p.Enum("Align", &TNCCtrlPos::Align, &TNCCtrlPos::SetAlign, kAlignNames).NoDefault();
  p.Integer("XValue", &TNCCtrlPos::XValue, &TNCCtrlPos::SetXValue).NoDefault();
  p.Integer("YValue", &TNCCtrlPos::YValue, &TNCCtrlPos::SetYValue).NoDefault();
  p.Bool("UseDefault", &TNCCtrlPos::UseDefault, &TNCCtrlPos::SetUseDefault).NoDefault();
}

void TNCCtrlPos::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TNCCtrlPos*>(source)) {
    SetAlign(other->FAlign);
    SetXValue(other->FXValue);
    SetYValue(other->FYValue);
    FUseDefault = other->FUseDefault;
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    return;
  }
  TPersistent::Assign(source);
}

// Values from form files stay in the control coordinate range, so a scaled position plus a
// size cannot overflow.
void TNCCtrlPos::SetAlign(TNCCtrlAlign value) {
  if (FAlign == value) return;
  FAlign = value;
  DoChanged();
}

void TNCCtrlPos::SetXValue(int value) {
  value = std::clamp(value, -kMaxCoord, kMaxCoord);
  if (FXValue == value) return;
  FXValue = value;
  DoChanged();
}

void TNCCtrlPos::SetYValue(int value) {
  value = std::clamp(value, -kMaxCoord, kMaxCoord);
  if (FYValue == value) return;
  FYValue = value;
  DoChanged();
}

int TNCCtrlPos::GetX() const {
  const int x = GetDPIScaledPixels(FForm, FXValue);
  if (FAlign == caLeft) return x;
  return (FForm != nullptr ? FForm->Width() : 0) - x;
}

int TNCCtrlPos::GetY() const { return GetDPIScaledPixels(FForm, FYValue); }

int TNCCtrlPos::DisplayWidth() const { return GetDPIScaledPixels(FForm, GetWidth()); }

int TNCCtrlPos::DisplayHeight() const { return GetDPIScaledPixels(FForm, GetHeight()); }

void TNCCtrlPos::DoChanged() {
  if (!FLocked) OnChanged(this);
}

// --- hosts

TKvNCCtrlHost::~TKvNCCtrlHost() {
  if (gHub == nullptr) return;
  for (TKvSkinNCCtrlBase* c : gHub->Items()) {
    if (c->ParentObject() != this) continue;
    c->SetParentObject(nullptr);
    c->SetHooked(false);
  }
}

void PostInsertNCCtrl(TCustomForm* form, TKvSkinNCCtrlBase* ctrl) {
  if (form == nullptr || !form->HandleAllocated()) return;
  PostMessage(form->Handle(), MM_INSERTNCCTRL, reinterpret_cast<WPARAM>(ctrl), 0);
}

// --- the control

void TKvSkinNCCtrlBase::Publish(TPublisher& p) {
  using C = TKvSkinNCCtrlBase;
  p.Enum("PutSide", &C::PutSide, &C::SetPutSide, kSideNames).Default(skdTop);
  p.Object("Pos", &C::Pos);
  p.Event("OnLMouseDown", &C::OnLMouseDown);
  p.Event("OnLMouseUp", &C::OnLMouseUp);
  p.Event("OnMouseEnter", &C::OnMouseEnter);
  p.Event("OnMouseLeave", &C::OnMouseLeave);
  p.Event("OnDPIChanged", &C::OnDPIChanged);
  p.Str("Hint", &C::Hint, &C::SetHint);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(1);
}

TKvSkinNCCtrlBase::TKvSkinNCCtrlBase(TComponent* owner)
    : TComponent(owner), FPos(std::make_unique<TNCCtrlPos>()) {
  FForm = dynamic_cast<TCustomForm*>(owner);
  FPos->SetForm(FForm);
  FPos->OnChanged = [this](TObject*) { PosChanged(); };
  if (gHub == nullptr) gHub = new TNCTimerHub();
  gHub->Add(this);
  if (!Designing()) PostInsertNCCtrl(FForm, this);
}

TKvSkinNCCtrlBase::~TKvSkinNCCtrlBase() { ReleaseResources(); }

// Remembers a value set from outside. Only the value that changed counts: the other one may
// hold the maximised shift that Paint put there, which is not the place to return to.
void TKvSkinNCCtrlBase::PosChanged() {
  if (FPos->XValue() != FOldPos.X - FMaximizedShift) FOldPos.X = FPos->XValue();
  if (FPos->YValue() != FOldPos.Y - FMaximizedShift) FOldPos.Y = FPos->YValue();
}

void TKvSkinNCCtrlBase::EndHandler(TKvSkinNCCtrlBase* self) {
  if (IsAlive(self)) --self->FInHandler;
}

void TKvSkinNCCtrlBase::BeforeDestruction() {
  Destroying();
  ReleaseResources();
  TComponent::BeforeDestruction();
}

// Runs once, from whichever of BeforeDestruction and the destructor comes first.
void TKvSkinNCCtrlBase::ReleaseResources() {
  if (TKvNCCtrlHost* host = FParentObject) {
    FParentObject = nullptr;
    FHooked = false;
    host->UnlistNCCtrl(this);
  }
  if (gHub != nullptr && gHub->Contains(this)) {
    gHub->Remove(this);
    ReleaseNCTimerHubIfEmpty();
  }
  if (FHintWindow != nullptr) {
    FHintWindow->Free();
    FHintWindow = nullptr;
  }
}

bool TKvSkinNCCtrlBase::IsAlive(const TKvSkinNCCtrlBase* ctrl) {
  return ctrl != nullptr && gHub != nullptr && gHub->Contains(ctrl);
}

void TKvSkinNCCtrlBase::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  Invalidate();
}

bool TKvSkinNCCtrlBase::Designing() const { return kv::Designing(*this); }

TCustomForm* TKvSkinNCCtrlBase::CommandForm() const { return FSourceForm != nullptr ? FSourceForm : FForm; }

bool TKvSkinNCCtrlBase::PaintAllowed() const {
  return FVisible && !InState(csDestroying) && !FRemoveRequested && FForm != nullptr;
}

void TKvSkinNCCtrlBase::SendSysCommand(WPARAM command) const {
  TCustomForm* form = CommandForm();
  if (form != nullptr && form->HandleAllocated()) SendMessage(form->Handle(), WM_SYSCOMMAND, command, 0);
}

void TKvSkinNCCtrlBase::StartFormDrag() const {
  ReleaseCapture();
  SendSysCommand(kDragCaption);
}

void TKvSkinNCCtrlBase::RemoveSelf() {
  if (InState(csDestroying) || FRemoveRequested) return;
  FRemoveRequested = true;
  FMouseEnter = false;
  HideHint();
  Invalidate();
}

void TKvSkinNCCtrlBase::Invalidate() {
  if (Designing() || InState(csDestroying)) return;
  if (FForm != nullptr && FForm->HandleAllocated()) FForm->Perform(MM_NCINVALIDATE, 0, 0);
}

TRect TKvSkinNCCtrlBase::GetRect() const {
  const int x = FPos->X(), y = FPos->Y();
  TRect r = Rect(x, y, x + GetWidth(), y + GetHeight());
  OffsetRect(r, ClientRectOffset.X, ClientRectOffset.Y);
  return r;
}

// While the form is maximised its frame is gone, so every control moves one unit towards the
// edges (its values less one); the values set from outside stay remembered in FOldPos.
void TKvSkinNCCtrlBase::Paint(TBitmap32&) {
  if (!PaintAllowed()) return;
  FMaximizedShift = FForm->WindowState() == wsMaximized ? 1 : 0;
  FPos->Lock();
  FPos->SetXValue(FOldPos.X - FMaximizedShift);
  FPos->SetYValue(FOldPos.Y - FMaximizedShift);
  FPos->UnLock();
}

// The mouse position in the form's window coordinates.
TPoint TKvSkinNCCtrlBase::CursorInForm() const {
  TPoint p = Mouse().CursorPos();
  if (TWinControl* parent = FForm->Parent(); parent != nullptr && parent->HandleAllocated())
    ScreenToClient(parent->Handle(), p);
  p.X -= FForm->Left();
  p.Y -= FForm->Top();
  return p;
}

void TKvSkinNCCtrlBase::NCMouseMove(TPoint) {
  if (Designing() || FRemoveRequested || FForm == nullptr) return;
  try {
    const bool inside = PtInRect(GetRect(), CursorInForm());
    if (inside) MouseMove();
    if (inside == FMouseEnter) return;
    FMouseEnter = inside;
    if (inside) MouseEnter();
    else MouseLeave();
  } catch (...) {
    // One failing control must not stop the others.
  }
}

void TKvSkinNCCtrlBase::ShowOwnCursor(TCursor cursor) {
  SetCursor(Screen().Cursors(cursor));
  gHookedCursor = true;
}

void TKvSkinNCCtrlBase::ReleaseOwnCursor() {
  if (!gHookedCursor) return;
  gHookedCursor = false;
  SetCursor(Screen().Cursors(crDefault));
}

THintWindow* TKvSkinNCCtrlBase::HintWindow() {
  if (FHintWindow == nullptr) FHintWindow = new THintWindow(nullptr);
  return FHintWindow;
}

void TKvSkinNCCtrlBase::HideHint() {
  if (FHintWindow != nullptr) FHintWindow->ReleaseHandle();
}

void TKvSkinNCCtrlBase::MouseEnter() {
  if (!FVisible) return;
  Invalidate();
  if (!FHint.empty()) {
    THintWindow* hint = HintWindow();
    const TPoint cursor = Mouse().CursorPos();
    const TSize text = hint->Canvas().TextExtent(FHint);
    const int left = cursor.X + 16, top = cursor.Y + 16;
    hint->ActivateHint(Rect(left, top, left + text.cx + 8, cursor.Y + text.cy + 18), FHint);
  }
  Fire(OnMouseEnter, static_cast<TObject*>(this));
}

void TKvSkinNCCtrlBase::MouseLeave() {
  if (!FVisible) return;
  Invalidate();
  HideHint();
  Fire(OnMouseLeave, static_cast<TObject*>(this));
}

void TKvSkinNCCtrlBase::MouseMove() {}

void TKvSkinNCCtrlBase::LMouseDown() {
  Invalidate();
  Fire(OnLMouseDown, static_cast<TObject*>(this));
}

void TKvSkinNCCtrlBase::LMouseUp() {
  Invalidate();
  Fire(OnLMouseUp, static_cast<TObject*>(this));
}

void TKvSkinNCCtrlBase::DPIChanged() {
  const int ppi = FForm != nullptr ? FForm->CurrentPPI() : 96;
  Fire(OnDPIChanged, static_cast<TObject*>(this), ppi);
}

// Registration is asked for again until the form has taken the control. A mouse that left
// without a last non-client move ends the hover here: off the form, and also into the form's
// client area, where the form hears no non-client moves.
void TKvSkinNCCtrlBase::DoTimer(TObject*) {
  if (Designing() || FRemoveRequested || FForm == nullptr) return;
  try {
    TPoint cursor;
    if (!GetCursorPos(cursor)) return;
    if (!FHooked) PostInsertNCCtrl(FForm, this);
    if (!FMouseEnter) return;
    const bool onForm = FForm->HandleAllocated() && WindowFromPoint(cursor) == FForm->Handle();
    if (!onForm || !PtInRect(GetRect(), CursorInForm())) {
      FMouseEnter = false;
      MouseLeave();
    }
  } catch (...) {
    // One failing control must not stop the others.
  }
}

// --- the timer hub

TNCTimerHub::TNCTimerHub() : FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetInterval(kHubInterval);
  FTimer->SetOnTimer([this](TObject*) { Tick(); });
}

TNCTimerHub::~TNCTimerHub() = default;

void TNCTimerHub::Add(TKvSkinNCCtrlBase* ctrl) {
  if (!Contains(ctrl)) FList.push_back(ctrl);
}

void TNCTimerHub::Remove(TKvSkinNCCtrlBase* ctrl) { std::erase(FList, ctrl); }

bool TNCTimerHub::Contains(const TKvSkinNCCtrlBase* ctrl) const {
  return std::find(FList.begin(), FList.end(), ctrl) != FList.end();
}

// Handlers may free or make controls during the walk, so it goes backwards and checks each
// index against the current count; the hub itself is freed only after the walk.
void TNCTimerHub::Tick() {
  FTicking = true;
  for (size_t i = FList.size(); i-- > 0;) {
    if (i >= FList.size()) continue;
    try {
      FList[i]->DoTimer(nullptr);
    } catch (...) {
      // One failing control must not stop the others.
    }
  }
  for (size_t i = FList.size(); i-- > 0;) {
    if (i >= FList.size()) continue;
    TKvSkinNCCtrlBase* c = FList[i];
    if (!c->FRemoveRequested || c->FInHandler > 0) continue;
    try {
      c->Free();
    } catch (...) {
      // A failing destructor of one control must not keep the others.
    }
  }
  FTicking = false;
  if (FList.empty() && gHub == this) {
    gHub = nullptr;
    delete this;
  }
}

TNCTimerHub* gNCTimerHub() { return gHub; }

void ReleaseNCTimerHubIfEmpty() {
  if (gHub == nullptr || !gHub->FList.empty() || gHub->FTicking) return;
  delete std::exchange(gHub, nullptr);
}

}  // namespace kv
