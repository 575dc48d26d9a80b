/*
 * Implements the four test controls and the fixture that registers them. Messages a control does
 * not handle go on to TCustomControl::Dispatch. The button acts on CM_DIALOGKEY, and the box acts
 * on WM_GETDLGCODE and WM_CHAR. The fixture's constructor registers every test class so form
 * streams can name them, and its destructor ends the application after each test.
 */
#include "ControlFixture.h"

#include "platform/rtl/TypeInfo.h"

namespace kv::test {

KV_IMPLEMENT_CLASS(TTestPanel)
KV_IMPLEMENT_CLASS(TTestButton)
KV_IMPLEMENT_CLASS(TTestBox)
KV_IMPLEMENT_CLASS(TTestShape)

TTestPanel::TTestPanel(TComponent* owner) : TCustomControl(owner) {
  // csAcceptsControls lets other controls take the panel as their parent.
  SetControlStyle(ControlStyle() | csAcceptsControls);
  SetBounds(0, 0, 100, 60);
}

void TTestPanel::Paint() {
  Canvas().Brush()->SetColor(Color());
  Canvas().FillRect(ClientRect());
}

void TTestButton::Publish(TPublisher& p) {
  p.Bool("Default", &TTestButton::Default, &TTestButton::SetDefault).Default(0);
  p.Bool("Cancel", &TTestButton::Cancel, &TTestButton::SetCancel).Default(0);
  p.Integer("ModalResult", &TTestButton::ModalResult, &TTestButton::SetModalResult).Default(0);
}

TTestButton::TTestButton(TComponent* owner) : TCustomControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TTestButton::Dispatch(TMessage& m) {
  if (m.Msg == CM_DIALOGKEY) {
    // Return matches only a Default button and Escape only a Cancel one; a button that cannot take
    // focus lets the key go on to the inherited dispatch.
    const bool match = (m.WParam == VK_RETURN && FDefault) || (m.WParam == VK_ESCAPE && FCancel);
    if (match && CanFocus()) {
      Click();
      m.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(m);
}

void TTestButton::Click() {
  // A result other than mrNone is set on the parent form before the inherited Click runs; a button
  // without a parent form only clicks.
  if (FModalResult != mrNone)
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TTestButton::Paint() {
  Canvas().Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
  Canvas().FillRect(ClientRect());
}

TTestBox::TTestBox(TComponent* owner) : TCustomControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 120, 22);
}

void TTestBox::Dispatch(TMessage& m) {
  if (m.Msg == WM_GETDLGCODE) {
    // Returning without calling the inherited handler asks for arrows and characters, so dialog
    // navigation leaves those keys to the box.
    m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return;
  }
  // Each character is recorded before the inherited dispatch, so typed holds every WM_CHAR the box
  // was sent.
  if (m.Msg == WM_CHAR) typed.push_back(static_cast<char16_t>(m.WParam));
  TCustomControl::Dispatch(m);
}

TTestShape::TTestShape(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 40, 40); }

void TTestShape::Paint() {
  Canvas().Brush()->SetColor(Color());
  Canvas().FillRect(ClientRect());
}

ControlTest::ControlTest() {
  RegisterClass<TTestPanel>();
  RegisterClass<TTestButton>();
  RegisterClass<TTestBox>();
  RegisterClass<TTestShape>();
}

ControlTest::~ControlTest() { DoneApplication(); }

}  // namespace kv::test
