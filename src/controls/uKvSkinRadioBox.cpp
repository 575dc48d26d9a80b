/*
 * Keeps each radio box exclusive within its group and decides when OnClick fires. FChecked and
 * FOldChecked work as a pair. A mouse press sets only FChecked, so the Click that follows sees the
 * two differ, brings them back in step and raises the inherited click once. SetChecked moves both
 * together, so its own Click call returns at once. Turning a box on unchecks, through SetChecked,
 * every other radio box on the same parent that has the same GroupIndex.
 */
#include "controls/uKvSkinRadioBox.h"

#include "platform/rtl/TypeInfo.h"
#include "platform/win/WinConsts.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinRadioBox)

void TKvSkinRadioBox::Publish(TPublisher& p) {
  p.Integer("GroupIndex", &TKvSkinRadioBox::GroupIndex, &TKvSkinRadioBox::SetGroupIndex).Default(0);
}

TKvSkinRadioBox::TKvSkinRadioBox(TComponent* owner) : TKvSkinCustomCheckControl(owner, u"KvSkinRadiobtn") {}

// Set from code: OnChanged, but no OnClick (OldChecked follows at once).
void TKvSkinRadioBox::SetChecked(bool value) {
  if (FChecked != value) {
    FChecked = value;
    FOldChecked = value;
    if (value) {
      TurnSiblingsOff();
      Click();
    }
    DoChanged();
  }
  Invalidate();
}

void TKvSkinRadioBox::TurnSiblingsOff() {
  TWinControl* parent = Parent();
  if (parent == nullptr) return;
  // A sibling's SetChecked(false) never comes back here, because only turning a box on calls
  // TurnSiblingsOff.
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* r = dynamic_cast<TKvSkinRadioBox*>(parent->Controls(i)); r != nullptr && r != this && r->FGroupIndex == FGroupIndex)
      r->SetChecked(false);
}

void TKvSkinRadioBox::Click() {
  if (FChecked == FOldChecked) return;
  FOldChecked = FChecked;
  TKvSkinCustomCheckControl::Click();
}

void TKvSkinRadioBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
      TKvSkinCustomCheckControl::Dispatch(m);
      if (CanFocus()) SetFocus();
      // Checked directly, so the click on release reports the change once.
      if (!FChecked) {
        FChecked = true;
        TurnSiblingsOff();
        DoChanged();
        Invalidate();
      }
      return;
    case WM_KEYDOWN:
      // Space checks through SetChecked, so no OnClick is raised, and the message still reaches
      // the inherited handler below.
      if (m.WParam == VK_SPACE) SetChecked(true);
      break;
    case WM_KEYUP:
      if (m.WParam == VK_SPACE) Invalidate();
      break;
    case WM_LBUTTONUP:
      TKvSkinCustomCheckControl::Dispatch(m);
      Invalidate();
      return;
    case CN_COMMAND:
      if (HIWORD(m.WParam) == BN_CLICKED) SetChecked(true);
      else if (HIWORD(m.WParam) == BN_DOUBLECLICKED) DblClick();
      return;
    default: break;
  }
  TKvSkinCustomCheckControl::Dispatch(m);
}

}  // namespace kv
