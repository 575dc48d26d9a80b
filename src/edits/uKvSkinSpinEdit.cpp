// The spin edit: its value and bounds, the two buttons with their repeat, the arrow keys and
// the typing filter.
#include "edits/uKvSkinSpinEdit.h"

#include <algorithm>
#include <limits>

#include "platform/rtl/Numeric.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinSpinEdit)

namespace {

constexpr uint32_t kRepeatInterval = 150;
// The repeat timer's Tag: the direction of the held button.
constexpr int kTagUp = 0, kTagDown = 1;

void SetSpinButton(TKvEditItem& item, int y, const char16_t* normal, const char16_t* hot, const char16_t* pushed) {
  item.SetKind(ikButton);
  item.Pos()->SetAlign(agRight);
  item.Pos()->SetX(24);
  item.Pos()->SetY(y);
  item.SetImage(normal);
  item.SetImageHot(hot);
  item.SetImagePress(pushed);
}

int PictureHeight(const TKvEditItem* item) {
  const TKvSkinImage* picture = item != nullptr ? KvGetImageByName(item->Image(), true) : nullptr;
  return picture != nullptr ? picture->Height() : 0;
}

}  // namespace

void TKvSkinSpinEdit::Publish(TPublisher& p) {
  using E = TKvSkinSpinEdit;
  PublishEditProperties(p);
  p.Bool("AutoSelect", &E::AutoSelect, &E::SetAutoSelect).Default(0);
  // Bounds before the value, so a stream restores the value within the streamed bounds.
  p.Integer("MinValue", &E::MinValue, &E::SetMinValue).Default(0);
  p.Integer("MaxValue", &E::MaxValue, &E::SetMaxValue).Default(100);
  p.Integer("StepSize", &E::StepSize, &E::SetStepSize).Default(1);
  p.Integer("Value", &E::Value, &E::SetValue).Default(0);
  p.Event("OnUpButtonClick", &E::OnUpButtonClick);
  p.Event("OnDownButtonClick", &E::OnDownButtonClick);
}

TKvSkinSpinEdit::TKvSkinSpinEdit(TComponent* owner)
    : TKvSkinPngEdit(owner),
      FTimer(std::make_unique<TSimpleTimer>(kRepeatInterval, [this](TObject* sender) { DoTimer(sender); })) {
  SetSpinButton(*EdItems()->Add(), 1, u"KvSkinSpin_normal_up", u"KvSkinSpin_highlight_up", u"KvSkinSpin_pushed_up");
  SetSpinButton(*EdItems()->Add(), 13, u"KvSkinSpin_normal_down", u"KvSkinSpin_highlight_down",
              u"KvSkinSpin_pushed_down");
  SetAutoSelect(false);
  SetValue(0);
  SetMaxValue(100);
  SetMinValue(0);
  SetStepSize(1);
}

TKvSkinSpinEdit::~TKvSkinSpinEdit() = default;

void TKvSkinSpinEdit::BeforeDestruction() {
  FTimer->Stop(true);
  TKvSkinPngEdit::BeforeDestruction();
}

TKvEditItem* TKvSkinSpinEdit::UpButton() const { return EdItems()->Count() > 0 ? EdItems()->Items(0) : nullptr; }

TKvEditItem* TKvSkinSpinEdit::DownButton() const {
  return EdItems()->Count() > 1 ? EdItems()->Items(1) : nullptr;
}

// --- the value

int TKvSkinSpinEdit::CheckValue(int64_t value) const {
  if (FMinValue == FMaxValue)
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  // The minimum wins over a maximum below it, so raising MinValue first (as a stream does)
  // still leaves the value at the new minimum.
  if (value > FMaxValue) value = FMaxValue;
  if (value < FMinValue) value = FMinValue;
  return static_cast<int>(value);
}

int TKvSkinSpinEdit::TextValue() const { return StrToIntDef(Text(), 0); }

int TKvSkinSpinEdit::Value() const {
  if (FKeyInput) {
    FValue = CheckValue(TextValue());
    FKeyInput = false;
  }
  return FValue;
}

void TKvSkinSpinEdit::SetValue(int value) {
  FValue = CheckValue(value);
  FKeyInput = false;
  SetText(IntToStr(FValue));
}

void TKvSkinSpinEdit::SetMinValue(int value) {
  FMinValue = value;
  if (Value() < value) SetValue(value);
}

void TKvSkinSpinEdit::SetMaxValue(int value) {
  FMaxValue = value;
  if (Value() > value) SetValue(value);
}

// --- buttons, repeat and keys

void TKvSkinSpinEdit::ButtonClick(int direction) {
  if (ReadOnly()) return;
  const int64_t next = static_cast<int64_t>(Value()) + static_cast<int64_t>(direction) * FStepSize;
  if (direction > 0 ? next > FMaxValue : next < FMinValue) return;
  SetValue(CheckValue(next));
  TNotifyEvent& event = direction > 0 ? OnUpButtonClick : OnDownButtonClick;
  if (event) event(this);
}

void TKvSkinSpinEdit::Step(int direction) {
  if (ReadOnly()) return;
  SetValue(CheckValue(static_cast<int64_t>(Value()) + static_cast<int64_t>(direction) * FStepSize));
}

void TKvSkinSpinEdit::DoTimer(TObject*) { Step(FTimer->Tag() == kTagUp ? 1 : -1); }

void TKvSkinSpinEdit::MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) {
  TKvSkinPngEdit::MouseDown(button, shift, x, y);
  if (button != mbLeft || ReadOnly()) return;
  const TPoint p{x, y};
  for (const int tag : {kTagUp, kTagDown}) {
    const TKvEditItem* item = tag == kTagUp ? UpButton() : DownButton();
    if (item == nullptr || !item->Visible() || !PtInRect(item->Rect(), p)) continue;
    ButtonClick(tag == kTagUp ? 1 : -1);
    FTimer->SetTag(tag);
    FTimer->SetEnabled(true);
    return;
  }
}

void TKvSkinSpinEdit::MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) {
  TKvSkinPngEdit::MouseUp(button, shift, x, y);
  FTimer->SetEnabled(false);
}

// Enter adopts the text; the arrows step and are not the edit's; every other key may change
// the text, which the next read of Value adopts.
void TKvSkinSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
  switch (key) {
    case VK_RETURN: SetValue(TextValue()); break;
    case VK_UP:
    case VK_DOWN: Step(key == VK_UP ? 1 : -1); return;
    default: FKeyInput = true; break;
  }
  TKvSkinPngEdit::KeyDown(key, shift);
}

void TKvSkinSpinEdit::KeyPress(char16_t& key) {
  const bool accepted = key < 32 || key == u'+' || key == u'-' || (key >= u'0' && key <= u'9');
  if (!accepted) {
    key = 0;
    return;
  }
  TKvSkinPngEdit::KeyPress(key);
}

void TKvSkinSpinEdit::DoEnter() {
  TKvSkinPngEdit::DoEnter();
  FOldValue = Value();
}

void TKvSkinSpinEdit::DoExit() {
  TKvSkinPngEdit::DoExit();
  FTimer->SetEnabled(false);
  SetValue(TextValue());
  if (Value() != FOldValue) Change();
}

// --- the window

void TKvSkinSpinEdit::CentreButtons() {
  if (Space()->Active() || AppIsHighDPIMode()) return;
  TKvEditItem* up = UpButton();
  TKvEditItem* down = DownButton();
  if (up == nullptr || down == nullptr) return;
  const int h1 = PictureHeight(up), h2 = PictureHeight(down);
  const int y = (Height() - h1 - h2) / 2;
  up->Pos()->SetY(y);
  down->Pos()->SetY(h1 + y);
}

void TKvSkinSpinEdit::Dispatch(TMessage& m) {
  TKvSkinPngEdit::Dispatch(m);
  switch (m.Msg) {
    case WM_SIZE: CentreButtons(); break;
    // The release of a held button may never come once another window took the mouse.
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(m.LParam) != WindowHandle()) FTimer->SetEnabled(false);
      break;
    default: break;
  }
}

}  // namespace kv
