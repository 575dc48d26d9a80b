/*
 * Registers the published properties of the offset and button classes and builds the button with
 * its hot font, three picture sets, four offsets and two repeat timers. Property setters store the
 * new value and repaint. SetDown latches a button and releases every other button of the same
 * parent with the same GroupIndex. The drop-down rect follows the menu, the size and the DPI, and
 * is emptied when the menu goes away. The delay timer hands over to the repeat timer, which raises
 * OnCycleDownClick while CycleDownClick is set.
 */
#include "controls/uKvCustomButton.h"

#include <algorithm>

#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvBtnItemOffset)
KV_IMPLEMENT_CLASS(TKvSkinCustomButton)

namespace {

// The change handler is wired before the set is stored, so any later change to Pictures or Layers
// marks the sliced frame stale and repaints.
std::unique_ptr<TPngPictures> EmptySet(TNotifyEvent::Handler changed) {
  auto set = std::make_unique<TPngPictures>();
  set->SetPicturesChanged(std::move(changed));
  return set;
}

}  // namespace

// --- offsets

void TKvBtnItemOffset::Publish(TPublisher& p) {
  p.Integer("X", &TKvBtnItemOffset::X, &TKvBtnItemOffset::SetX).Default(0);
  p.Integer("Y", &TKvBtnItemOffset::Y, &TKvBtnItemOffset::SetY).Default(0);
}

void TKvBtnItemOffset::Assign(const TPersistent* source) {
  // Copies through the setters, so the clamp and the owner's repaint apply; any other source type
  // goes to the base class.
  if (const auto* other = dynamic_cast<const TKvBtnItemOffset*>(source)) {
    SetX(other->FX);
    SetY(other->FY);
    return;
  }
  TPersistent::Assign(source);
}

// Offsets stay in the control coordinate range, so adding them to a position cannot overflow.
void TKvBtnItemOffset::SetX(int value) {
  // A default-constructed offset has no owner and only stores the value.
  if (Store(FX, std::clamp(value, -kMaxCoord, kMaxCoord)) && FOwner != nullptr) FOwner->Invalidate();
}

void TKvBtnItemOffset::SetY(int value) {
  if (Store(FY, std::clamp(value, -kMaxCoord, kMaxCoord)) && FOwner != nullptr) FOwner->Invalidate();
}

TPoint TKvBtnItemOffset::Scaled() const { return GetDPIScaledPixels(FOwner, Point(FX, FY)); }

// --- the button

void TKvSkinCustomButton::Publish(TPublisher& p) {
  using B = TKvSkinCustomButton;
  p.Bool("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).Default(0);
  p.Bool("IgnoreMouse", &B::IgnoreMouse, &B::SetIgnoreMouse).Default(0);
  p.Bool("CycleDownClick", &B::CycleDownClick, &B::SetCycleDownClick).Default(0);
  p.Bool("WordWrap", &B::WordWrap, &B::SetWordWrap).Default(0);
  p.Bool("Down", &B::Down, &B::SetDown).NoDefault();
  p.Object("HotFont", &B::HotFont);
  p.Integer("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Default(0);
  p.Object("DropdownMenuOffset", &B::DropdownMenuOffset);
  // These defaults match the field initialisers: PressedOffset 1 and CanFocused true.
  p.Integer("PressedOffset", &B::PressedOffset, &B::SetPressedOffset).Default(1);
  p.Bool("CanFocused", &B::CanFocused, &B::SetCanFocused).Default(1);
  p.Bool("Default", &B::Default, &B::SetDefault).Default(0);
  p.Bool("Cancel", &B::Cancel, &B::SetCancel).Default(0);
  p.Integer("ModalResult", &B::ModalResult, &B::SetModalResult).Default(0);
  p.Bool("ShowFocusFrame", &B::ShowFocusFrame, &B::SetShowFocusFrame).Default(0);
  p.Event("OnCustomPaint", &B::OnCustomPaint);
  p.Event("OnCycleDownClick", &B::OnCycleDownClick);
}

TKvSkinCustomButton::TKvSkinCustomButton(TComponent* owner)
    : TKvSkinCustomControl(owner),
      FHotFont(std::make_unique<TFont>()),
      FPictures(EmptySet([this](TObject*) { PicturesChanged(); })),
      FLayers(EmptySet([this](TObject*) { PicturesChanged(); })),
      FDropdownMenuPictures(std::make_unique<TPngPictures>()),
      FLayersOffset(std::make_unique<TKvBtnItemOffset>(this, 0, 0)),
      FImageOffset(std::make_unique<TKvBtnItemOffset>(this, 0, 0)),
      FCaptionOffset(std::make_unique<TKvBtnItemOffset>(this, 0, 0)),
      FDropdownMenuOffset(std::make_unique<TKvBtnItemOffset>(this, -4, -4)),
      FRepeatTimer(std::make_unique<TSimpleTimer>(kRepeatInterval, nullptr)),
      FRepeatDelayTimer(std::make_unique<TSimpleTimer>(kRepeatDelay, nullptr)) {
  SetControlStyle(csCaptureMouse | csSetCaption | csDoubleClicks | csReplicatable | csReflector);
  FDropdownMenuPictures->SetImage(u"KvSkinDropdownMenu");
  FDropdownMenuPictures->SetCount(4);
  FDropdownMenuPictures->SetActive(true);
  FHotFont->SetOnChange([this](TObject*) { Invalidate(); });
  SetTabStop(true);
  SetAutoInvalidate(true);
  SetBounds(Left(), Top(), 75, 25);
  // The delay timer fires once: it stops itself and starts the repeat timer. A press at t = 0 that
  // is still held gets its first repeat near t = 310 ms and then one every 10 ms.
  FRepeatDelayTimer->SetOnTimer([this](TObject*) {
    FRepeatDelayTimer->SetEnabled(false);
    FRepeatTimer->SetEnabled(true);
  });
  FRepeatTimer->SetOnTimer([this](TObject*) {
    // The repeat timer keeps running without a handler or with CycleDownClick off, until
    // StopTimers.
    if (FCycleDownClick && OnCycleDownClick) OnCycleDownClick(this);
  });
  if (!Designing(*this)) SetStyleElements(0);
}

TKvSkinCustomButton::~TKvSkinCustomButton() {
  // The timers go first: no tick may reach a half-destroyed button.
  FRepeatTimer.reset();
  FRepeatDelayTimer.reset();
}

void TKvSkinCustomButton::PicturesChanged() {
  // Forces DrawFrameSliced to slice again on the next paint.
  FPicturesChanged = true;
  Invalidate();
}

void TKvSkinCustomButton::SetWordWrap(bool value) {
  if (Store(FWordWrap, value)) Invalidate();
}

void TKvSkinCustomButton::SetDown(bool value) {
  // Only a change to true releases siblings, so their SetDown(false) calls end without looping
  // back.
  if (FDown == value) return;
  FDown = value;
  if (value) TurnSiblingsOff();
  Invalidate();
}

void TKvSkinCustomButton::SetHotFont(const TFont& value) { FHotFont->Assign(&value); }

void TKvSkinCustomButton::SetGroupIndex(int value) {
  if (Store(FGroupIndex, value)) Invalidate();
}

void TKvSkinCustomButton::SetPressedOffset(int value) {
  if (Store(FPressedOffset, std::clamp(value, -kMaxCoord, kMaxCoord))) Invalidate();
}

void TKvSkinCustomButton::SetStreach(bool value) {
  if (Store(FStreach, value)) Invalidate();
}

void TKvSkinCustomButton::SetLayerMode(bool value) {
  if (Store(FLayerMode, value)) Invalidate();
}

void TKvSkinCustomButton::SetCaptionVisible(bool value) {
  if (Store(FCaptionVisible, value)) Invalidate();
}

// Every button of the form recomputes whether Enter is its key.
void TKvSkinCustomButton::SetDefault(bool value) {
  // The value is stored even without a window; CreateWnd later copies it into FActive.
  FDefault = value;
  if (!HandleAllocated() || !FCanFocused) return;
  // The form's active control is sent as the sender: each button becomes active if it is that
  // control, else falls back to its own Default.
  if (TCustomForm* form = GetParentForm(this))
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
}

void TKvSkinCustomButton::SetDropdownMenu(TPopupMenu* value) {
  if (FDropdownMenu == value) return;
  // Registered so that Notification clears the pointer when the menu is freed.
  if (FDropdownMenu != nullptr) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = value;
  if (value != nullptr) value->FreeNotification(this);
  UpdateDropdownMenuRect();
  Invalidate();
}

void TKvSkinCustomButton::Notification(TComponent* component, TOperation operation) {
  TKvSkinCustomControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FDropdownMenu) {
    FDropdownMenu = nullptr;
    UpdateDropdownMenuRect();
    Invalidate();
  }
}

void TKvSkinCustomButton::UpdateDropdownMenuRect() {
  // An empty rect makes every PtInRect test in the mouse handlers false.
  if (FDropdownMenu == nullptr) {
    FDropdownMenuRect = TRect{};
    return;
  }
  FDropdownMenuPictures->AutoSetImageForDPI();  // the strip of the DPI in force now
  FDropdownMenuRect = ClientRect();
  // A 75 px wide client with a 12 px frame gives Left = 75 - 12 - 2 = 61 at 96 DPI.
  FDropdownMenuRect.Left =
      FDropdownMenuRect.Right - FDropdownMenuPictures->GetSingleWidth() - GetDPIScaledPixels(this, 2);
}

// Every size change passes here, with or without a window.
void TKvSkinCustomButton::Resize() {
  TKvSkinCustomControl::Resize();
  UpdateDropdownMenuRect();
}

void TKvSkinCustomButton::ScaleControlsForDpi(int newPPI) {
  TKvSkinCustomControl::ScaleControlsForDpi(newPPI);
  UpdateDropdownMenuRect();
}

void TKvSkinCustomButton::TurnSiblingsOff() {
  TWinControl* parent = Parent();
  if (parent == nullptr) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    // The comparison is plain equality, so buttons with GroupIndex 0 also release each other.
    auto* other = dynamic_cast<TKvSkinCustomButton*>(parent->Controls(i));
    if (other != nullptr && other != this && other->FGroupIndex == FGroupIndex) other->SetDown(false);
  }
}

void TKvSkinCustomButton::Click() {
  // The time CMDialogChar compares against to merge accelerator presses.
  FLastClick = GetTickCount64();
  // Only a focusable button on a modal form sets the form's result, and this happens before the
  // OnClick handlers run.
  if (FCanFocused)
    if (TCustomForm* form = GetParentForm(this); form != nullptr && form->Modal()) form->SetModalResult(FModalResult);
  TKvSkinCustomControl::Click();
}

void TKvSkinCustomButton::CreateWnd() {
  TKvSkinCustomControl::CreateWnd();
  // A new window starts active exactly when the button is the default.
  FActive = FDefault;
}

void TKvSkinCustomButton::StopTimers() {
  // Stopping both ends a held repeat whether or not the delay has passed.
  FRepeatTimer->SetEnabled(false);
  FRepeatDelayTimer->SetEnabled(false);
}

bool TKvSkinCustomButton::CursorOverSelf() const {
  TPoint p;
  // True only when the top window under the cursor is this button's own; an overlapping or child
  // window gives false.
  return HandleAllocated() && GetCursorPos(p) && WindowFromPoint(p) == WindowHandle();
}

}  // namespace kv
