// KvMessageBox: a modal message box built from the library's skinned parts: a skinned frame
// with the caption and a close button in the caption bar, an optional icon, the message, a
// bottom bar with the buttons and, on request, a "do not show again" check box. Its looks come
// from the TKvSkinMessageBoxStyle in force, else from the built-in defaults.
#pragma once

#include <vector>

#include "notify/uKvSkinMessageBoxTexts.h"
#include "platform/vcl/Forms.h"

namespace kv {

class TKvSkinButton;
class TKvSkinCheckBox;
class TKvSkinForm;
class TKvSkinLabel;
class TKvSkinNCLabel;
class TKvSkinPanel;
class TKvSkinSystemButton;

// The box's form; KvMessageBox fills it. Ctrl+C copies the caption and the message.
class TKvSkinMessageForm : public TForm {
  KV_CLASS(TKvSkinMessageForm, TForm)
 public:
  // The empty box: centred on the screen when x < -9999, else at (x, y).
  TKvSkinMessageForm(TComponent* owner, int x, int y);
  static TKvSkinMessageForm* CreateEx(TComponent* owner, int x, int y) { return new TKvSkinMessageForm(owner, x, y); }
  static void Publish(TPublisher&) {}

  TKvSkinForm* SkinForm() const { return FKvSkinForm; }
  TKvSkinSystemButton* CloseNCButton() const { return FCloseNCButton; }
  TKvSkinNCLabel* CaptionLabel() const { return FCaption; }
  TKvSkinLabel* MessageLabel() const { return FMsg; }
  TKvSkinPanel* BottomPanel() const { return FBottomPanel; }
  // Filled by KvMessageBox: the icon (nullptr without one), the check box (nullptr without one)
  // and the buttons in enumeration order.
  TKvSkinPanel* IconPanel() const { return FIconPanel; }
  TKvSkinCheckBox* CheckBox() const { return FCheckBox; }
  const std::vector<TKvSkinButton*>& Buttons() const { return FButtons; }

  // The text Ctrl+C puts on the clipboard.
  String CopyText() const;

 protected:
  void DoShow() override;

 private:
  friend int KvMessageBox(const String&, const String&, TKvMsgBoxIcon, TKvMsgBoxButtons, bool, bool&, int, int);
  void ApplySharedStyle();
  // Ctrl+C puts CopyText on the clipboard; the form sees keys first (KeyPreview).
  void CopyOnCtrlC(uint16_t key, TShiftState shift);

  TKvSkinSystemButton* FCloseNCButton = nullptr;
  TKvSkinForm* FKvSkinForm = nullptr;
  TKvSkinNCLabel* FCaption = nullptr;
  TKvSkinLabel* FMsg = nullptr;
  TKvSkinPanel* FBottomPanel = nullptr;
  TKvSkinPanel* FIconPanel = nullptr;
  TKvSkinCheckBox* FCheckBox = nullptr;
  std::vector<TKvSkinButton*> FButtons;
};

// Shows the box modally and returns the modal result. With showAgainFlag a check box starts
// as showAgainFlagValue and its final state is written back. x < -9999 centres the box.
int KvMessageBox(const String& caption, const String& msg, TKvMsgBoxIcon icon, TKvMsgBoxButtons buttons,
                 bool showAgainFlag, bool& showAgainFlagValue, int x, int y);
int KvMessageBox(const String& caption, const String& msg, TKvMsgBoxIcon icon, TKvMsgBoxButtons buttons,
                 bool showAgainFlag, bool& showAgainFlagValue);
int KvMessageBox(const String& caption, const String& msg, TKvMsgBoxIcon icon, TKvMsgBoxButtons buttons);

// Called with each box once it is built, before it is shown (for pictures and tests).
using TKvMessageBoxHook = std::function<void(TKvSkinMessageForm*)>;
void SetKvMessageBoxShowHook(TKvMessageBoxHook hook);

}  // namespace kv
