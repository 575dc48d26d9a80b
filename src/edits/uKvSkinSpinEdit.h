// The spin edit: an integer between MinValue and MaxValue, typed or stepped by StepSize with
// two stacked buttons (which repeat every 150 ms while held) or the Up and Down keys. Only
// digits, "+" and "-" can be typed; text that is not an integer reads as 0.
//
// Steps are worked out in 64 bits and then clamped, so a step never wraps around the integer
// range. A read-only spin edit keeps its value against the user: buttons, their repeat, the
// arrow keys and typing change nothing (code still sets Value).
#pragma once

#include <cstdint>
#include <memory>

#include "controls/uSimpleTimer.h"
#include "edits/uKvSkinEdit.h"

namespace kv {

class TKvSkinSpinEdit : public TKvSkinPngEdit {
  KV_CLASS(TKvSkinSpinEdit, TKvSkinPngEdit)
 public:
  explicit TKvSkinSpinEdit(TComponent* owner);
  ~TKvSkinSpinEdit() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  // Reading first adopts text typed since the last read (clamped like every value).
  int Value() const;
  // Clamped (CheckValue); the text becomes its decimal form.
  void SetValue(int value);
  int MinValue() const { return FMinValue; }
  // A value below the new minimum is raised to it.
  void SetMinValue(int value);
  int MaxValue() const { return FMaxValue; }
  // A value above the new maximum is lowered to it.
  void SetMaxValue(int value);
  int StepSize() const { return FStepSize; }
  void SetStepSize(int value) { FStepSize = value; }
  // value itself when MinValue = MaxValue (no bounds at all, but within the integer range);
  // otherwise value clamped to MinValue..MaxValue.
  int CheckValue(int64_t value) const;

  // The two buttons: the first and second items (null when they were removed).
  TKvEditItem* UpButton() const;
  TKvEditItem* DownButton() const;
  // The button repeat runs while a button is held.
  bool Repeating() const { return FTimer->Enabled(); }

  void Dispatch(TMessage& m) override;

  // After a click on a button changed the value (not for the repeat or the keys).
  TNotifyEvent OnUpButtonClick;
  TNotifyEvent OnDownButtonClick;

 protected:
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) override;

 private:
  // The up (direction +1) or down (-1) button's click: nothing when the step would leave
  // the bounds; else the value steps and the button's event fires.
  void ButtonClick(int direction);
  // One step of the repeat or of an arrow key, clamped, without a button event.
  void Step(int direction);
  void DoTimer(TObject* sender);
  // The text read as an integer, 0 when it is not one.
  int TextValue() const;
  // Centres the buttons vertically (only while Space is off and not in high-DPI mode).
  void CentreButtons();

  mutable int FValue = 0;
  mutable bool FKeyInput = false;
  int FMinValue = 0;
  int FMaxValue = 100;
  int FStepSize = 1;
  int FOldValue = 0;
  std::unique_ptr<TSimpleTimer> FTimer;
};

}  // namespace kv
