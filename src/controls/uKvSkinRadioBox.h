// The skinned radio box: exclusive among the sibling radio boxes of its GroupIndex (on one
// parent only). OnClick reports a change the user made, once; OnChanged every change.
#pragma once

#include "controls/uKvSkinCheckBox.h"

namespace kv {

class TKvSkinRadioBox : public TKvSkinCustomCheckControl {
  KV_CLASS(TKvSkinRadioBox, TKvSkinCustomCheckControl)
 public:
  explicit TKvSkinRadioBox(TComponent* owner);
  static void Publish(TPublisher& p);
  void SetChecked(bool value) override;
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }
  bool OldChecked() const { return FOldChecked; }
  void Click() override;
  void Dispatch(TMessage& m) override;

 protected:
  void TurnSiblingsOff();
  int FrameIndex(bool checked, bool hot) const override { return checked ? (hot ? 2 : 1) : (hot ? 3 : 0); }
  int CaptionGap() const override { return 3; }

 private:
  int FGroupIndex = 0;
  bool FOldChecked = false;
};

}  // namespace kv
