// The skinned check box, and the base it shares with the radio box: a four-frame skin strip
// drawn beside the caption, a hover state, and OnChanged on every change of Checked.
#pragma once

#include <memory>

#include "controls/uKvSkinCtrls.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvSkinCustomCheckControl : public TKvSkinCustomControl {
  KV_CLASS(TKvSkinCustomCheckControl, TKvSkinCustomControl)
 public:
  TKvSkinCustomCheckControl(TComponent* owner, const TKvResID& pictures);
  static void Publish(TPublisher& p);

  bool Checked() const { return FChecked; }
  virtual void SetChecked(bool value) = 0;
  const TKvResID& Pictures() const { return FPictures; }
  void SetPictures(const TKvResID& value);
  TKvLightClass* Light() const { return FLight.get(); }
  void SetLight(const TKvLightClass& value) { FLight->Assign(&value); }
  bool MouseInControl() const { return FMouseInControl; }
  void Dispatch(TMessage& m) override;

  TNotifyEvent OnChanged;

 protected:
  // The strip's frame for the state (hot = the pointer is over the control).
  virtual int FrameIndex(bool checked, bool hot) const = 0;
  // Pixels between the frame and the caption.
  virtual int CaptionGap() const = 0;
  virtual void DoChanged();
  void DrawBody(TBitmap32& buffer) override;
  void CreateWnd() override;

  bool FChecked = false;

 private:
  TKvResID FPictures;
  std::unique_ptr<TKvLightClass> FLight = std::make_unique<TKvLightClass>();
  bool FMouseInControl = false;
};

class TKvSkinCheckBox : public TKvSkinCustomCheckControl {
  KV_CLASS(TKvSkinCheckBox, TKvSkinCustomCheckControl)
 public:
  explicit TKvSkinCheckBox(TComponent* owner);
  static void Publish(TPublisher&) {}
  void SetChecked(bool value) override;
  void Dispatch(TMessage& m) override;

 protected:
  int FrameIndex(bool checked, bool hot) const override { return (checked ? 2 : 0) + (hot ? 1 : 0); }
  int CaptionGap() const override;
};

}  // namespace kv
