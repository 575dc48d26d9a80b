// A skinned edit over a form's caption bar. The caption bar is no window that could hold a
// control, so the edit lives in a borderless pop-up host form that floats exactly over the
// control's place, follows the form as it moves, sizes, activates and hides, and shows a
// snapshot of the caption-bar pixels under it as its background.
//
// The edit follows the form through the library's window-procedure hook chain
// (TKvHookWindowProc): any number of caption-bar edits on one form hook and unhook in any
// order, and a freed one never stays in the chain.
#pragma once

#include <memory>

#include "edits/uKvSkinEdit.h"
#include "forms/uKvSkinNCCtrlBase.h"
#include "platform/vcl/Forms.h"

namespace kv {

class TBitmap;
class TKvSkinNCEdit;

// The borderless pop-up that carries the edit over the caption bar of FOwnerForm. Its window is
// shown in place and without activation, whatever shows it (the framework's showing would
// activate it and take the activation from the form).
class THostForm : public TForm {
  KV_CLASS(THostForm, TForm)
 public:
  explicit THostForm(TCustomForm* ownerForm);
  ~THostForm() override;
  static void Publish(TPublisher&) {}

  TCustomForm* FOwnerForm;
  // The snapshot of the caption bar under the edit (24-bit; empty until taken).
  std::unique_ptr<TBitmap> FBg;

  // Shows the window where it is without activating it / hides it.
  void ShowInPlace();
  void HideInPlace();
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
};

class TKvSkinNCEdit : public TKvSkinNCCtrlBase {
  KV_CLASS(TKvSkinNCEdit, TKvSkinNCCtrlBase)
 public:
  explicit TKvSkinNCEdit(TComponent* owner);
  ~TKvSkinNCEdit() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  // The inner edit and its host (nullptr until the form has a window at run time).
  TKvSkinEdit* Edit() const { return FEdit; }
  THostForm* Host() const { return FHost; }
  void SetFocus();
  void SelectAll() { FEdit->SelectAll(); }
  void Clear() { FEdit->Clear(); }

  // Properties of the inner edit.
  const String& Text() const { return FEdit->Text(); }
  void SetText(const String& value) { FEdit->SetText(value); }
  const String& TextHint() const { return FEdit->TextHint(); }
  void SetTextHint(const String& value) { FEdit->SetTextHint(value); }
  bool TextHintHideInKey() const { return FEdit->TextHintHideInKey(); }
  void SetTextHintHideInKey(bool value) { FEdit->SetTextHintHideInKey(value); }
  bool ReadOnly() const { return FEdit->ReadOnly(); }
  void SetReadOnly(bool value) { FEdit->SetReadOnly(value); }
  int MaxLength() const { return FEdit->MaxLength(); }
  void SetMaxLength(int value) { FEdit->SetMaxLength(value); }
  bool AutoSelect() const { return FEdit->AutoSelect(); }
  void SetAutoSelect(bool value) { FEdit->SetAutoSelect(value); }
  TEditCharCase CharCase() const { return FEdit->CharCase(); }
  void SetCharCase(TEditCharCase value) { FEdit->SetCharCase(value); }
  TKvTextKind TextKind() const { return FEdit->TextKind(); }
  void SetTextKind(TKvTextKind value) { FEdit->SetTextKind(value); }
  bool ShowCheckBox() const { return FEdit->ShowCheckBox(); }
  void SetShowCheckBox(bool value) { FEdit->SetShowCheckBox(value); }
  bool Checked() const { return FEdit->Checked(); }
  void SetChecked(bool value) { FEdit->SetChecked(value); }
  bool BorderVisible() const { return FEdit->BorderVisible(); }
  void SetBorderVisible(bool value) { FEdit->SetBorderVisible(value); }
  const TKvResID& BorderNormal() const { return FEdit->BorderNormal(); }
  void SetBorderNormal(const TKvResID& value) { FEdit->SetBorderNormal(value); }
  const TKvResID& BorderHot() const { return FEdit->BorderHot(); }
  void SetBorderHot(const TKvResID& value) { FEdit->SetBorderHot(value); }
  TColor Color() const { return FEdit->Color(); }
  void SetColor(TColor value) { FEdit->SetColor(value); }
  TFont* Font() const { return &FEdit->Font(); }
  TFont* FontHint() const { return FEdit->FontHint(); }
  TKvSpaceSize* Space() const { return FEdit->Space(); }
  TKvEditItems* EdItems() const { return FEdit->EdItems(); }
  TColor CursorColor() const { return FEdit->CursorColor(); }
  void SetCursorColor(TColor value) { FEdit->SetCursorColor(value); }
  bool CursorVisible() const { return FEdit->CursorVisible(); }
  void SetCursorVisible(bool value) { FEdit->SetCursorVisible(value); }
  uint8_t SelColorAlpha() const { return FEdit->SelColorAlpha(); }
  void SetSelColorAlpha(uint8_t value) { FEdit->SetSelColorAlpha(value); }
  bool DisableIME() const { return FEdit->DisableIME(); }
  void SetDisableIME(bool value) { FEdit->SetDisableIME(value); }

  // Own properties: the size (in Pos), the host's colour and the caption snapshot.
  int Width() const { return Pos()->Width(); }
  void SetWidth(int value);
  int Height() const { return Pos()->Height(); }
  void SetHeight(int value);
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);

  // Places the host over the control's place in the caption bar (hiding it with the form)
  // and takes a new snapshot when one is due.
  void UpdateBounds();

  void Paint(TBitmap32& canvas) override;
  void DoTimer(TObject* sender) override;
  void DPIChanged() override;

  TNotifyEvent OnChange;
  // The inner edit's events (its handlers call these, with the inner edit as sender), so that
  // form files can bind them on the caption-bar edit.
  TNotifyEvent OnClick, OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 private:
  void ForwardEditEvents();
  class TFormHook;
  // Unhooks the form and frees the host (the inner edit taken out first); once.
  void ReleaseHost();
  void EnsureHost();
  void CaptureTitleBar();
  // What the form's window procedure saw, after the form handled it.
  void FormMessage(UINT msg);

  TKvSkinEdit* FEdit;
  THostForm* FHost = nullptr;
  std::unique_ptr<TFormHook> FHook;
  TColor FBkColor = clBtnFace;
  bool FTransparent = true;
  int FCapW = -1, FCapH = -1;
  bool FForceCapture = true;
  TAliveFlag FAliveFlag;
};

}  // namespace kv
