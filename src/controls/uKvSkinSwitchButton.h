// The on/off switch: a frame of the "off" or "on" strip (normal, hot, held), with an optional
// caption naming the state to its left or right.
#pragma once

#include <memory>

#include "controls/uKvSkinCtrls.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

// (sender, the buffer) last in every paint.
using TSWBCustomDraw = TEvent<TObject*, TBitmap32*>;

class TKvSkinSwitchButton : public TKvSkinCustomControl {
  KV_CLASS(TKvSkinSwitchButton, TKvSkinCustomControl)
 public:
  explicit TKvSkinSwitchButton(TComponent* owner);
  static void Publish(TPublisher& p);

  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool value) { FCanFocused = value; }
  TPngPictures* ImageOFF() const { return FImageOFF.get(); }
  TPngPictures* ImageON() const { return FImageON.get(); }
  void SetImageOFF(const TPngPictures& value) { FImageOFF->Assign(&value); }
  void SetImageON(const TPngPictures& value) { FImageON->Assign(&value); }
  bool CaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool value);
  const String& CaptionOFF() const { return FCaptionOFF; }
  void SetCaptionOFF(const String& value);
  const String& CaptionON() const { return FCaptionON; }
  void SetCaptionON(const String& value);
  TKvSwitchButtonCaptionAlign CaptionAlign() const { return FCaptionAlign; }
  void SetCaptionAlign(TKvSwitchButtonCaptionAlign value);
  bool MouseIn() const { return FMouseIn; }
  // The left button went down on the switch and is still held (the run-time MouseDown state).
  bool MouseIsDown() const { return FMouseDown; }

  void WndProc(TMessage& m) override;
  void Dispatch(TMessage& m) override;

  TNotifyEvent OnChanged;
  TSWBCustomDraw CustomDraw;

 protected:
  void DoChange();
  void DrawBody(TBitmap32& buffer) override;

 private:
  std::unique_ptr<TPngPictures> FImageOFF;
  std::unique_ptr<TPngPictures> FImageON;
  bool FChecked = false;
  bool FCanFocused = true;
  bool FCaptionVisible = false;
  String FCaptionOFF = u"\u5173\u95ed";  // "关闭"
  String FCaptionON = u"\u5f00\u542f";   // "开启"
  TKvSwitchButtonCaptionAlign FCaptionAlign = sbcaLeft;
  bool FMouseIn = false;
  bool FMouseDown = false;
};

}  // namespace kv
