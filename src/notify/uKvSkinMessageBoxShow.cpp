// KvMessageBox: lays the box out for its caption, message, icon, buttons and check box, shows
// it modally and frees it.
#include <algorithm>
#include <memory>

#include "controls/uKvSkinButton.h"
#include "controls/uKvSkinCheckBox.h"
#include "controls/uKvSkinPanel.h"
#include "forms/uKvSkinNCButton.h"
#include "forms/uKvSkinNCLabel.h"
#include "notify/uKvSkinMessageBox.h"
#include "notify/uKvSkinMessageBoxStyle.h"
#include "platform/gfx/TextOut.h"
#include "skin/uKvComm.h"
#include "text/uKvSkinLabel.h"

namespace kv {

namespace {
// Button size and gap in unscaled pixels; every use of them goes through S for the form's DPI.
constexpr int kButtonWidth = 70, kButtonHeight = 27, kButtonSpacing = 10;
// This is below -9999, so TKvSkinMessageForm centres the box.
constexpr int kCentred = -100000;

TKvMessageBoxHook& ShowHook() {
  static TKvMessageBoxHook hook;
  return hook;
}

const String* SharedButtonText(TKvMsgBoxButton button) {
  // texts[button] indexes this table, so its entries must follow the order of TKvMsgBoxButton.
  static const std::array<const String*, kMsgBoxButtonCount> texts = {
      &lMB_DefineOKButtonText,    &lMB_DefineYesButtonText,   &lMB_DefineNoButtonText,   &lMB_DefineCancelButtonText,
      &lMB_DefineAbortButtonText, &lMB_DefineRetryButtonText, &lMB_DefineIgnoreButtonText};
  return texts[button];
}

// Picks OK, else Yes, else Retry. For a set such as Abort and Ignore, the chosen kind matches no
// button, so no button becomes the default.
TKvMsgBoxButton DefaultButton(TKvMsgBoxButtons set) {
  if (HasButton(set, mbOK)) return mbOK;
  return HasButton(set, mbYes) ? mbYes : mbRetry;
}

// Picks Cancel, else No, else OK. Yes and No gives No. Abort, Retry and Ignore gives OK, which is
// not shown, so no button cancels.
TKvMsgBoxButton CancelButton(TKvMsgBoxButtons set) {
  if (HasButton(set, mbCancel)) return mbCancel;
  return HasButton(set, mbNo) ? mbNo : mbOK;
}

int ButtonCount(TKvMsgBoxButtons set) {
  int n = 0;
  for (int b = 0; b < kMsgBoxButtonCount; ++b) n += HasButton(set, static_cast<TKvMsgBoxButton>(b)) ? 1 : 0;
  return n;
}
}  // namespace

String GetButtonCaption(TKvMsgBoxButton button) {
  const String& shared = *SharedButtonText(button);
  return shared.empty() ? String(kMsgBoxDefaultCaptions[button]) : shared;
}

String GetAgainFlagCaption() {
  return lMB_DefineDonotShowAgainText.empty() ? String(kMsgBoxDefaultAgainCaption) : lMB_DefineDonotShowAgainText;
}

void SetKvMessageBoxShowHook(TKvMessageBoxHook hook) { ShowHook() = std::move(hook); }

int KvMessageBox(const String& caption, const String& msg, TKvMsgBoxIcon icon, TKvMsgBoxButtons buttons,
                 bool showAgainFlag, bool& showAgainFlagValue, int x, int y) {
  // The form is freed however the call ends.
  TOwned<TKvSkinMessageForm> form(TKvSkinMessageForm::CreateEx(nullptr, x, y));
  TKvSkinMessageForm& f = *form;
  f.SetScaled(true);
  const auto S = [&f](int pixels) { return GetDPIScaledPixels(&f, pixels); };

  // An empty set shows a single OK button.
  if (buttons == 0) buttons = MsgButtons({mbOK});
  const int count = ButtonCount(buttons);
  // With two buttons at scale 1, the group is 2 * 70 + 1 * 10 = 150 pixels wide.
  const int groupWidth = count * S(kButtonWidth) + (count - 1) * S(kButtonSpacing);
  f.FCaption->SetCaption(caption);

  const String iconImage = kMsgBoxIconImages[static_cast<size_t>(icon)];
  f.FMsg->SetCaption(msg);
  if (!iconImage.empty()) {
    f.FIconPanel = new TKvSkinPanel(&f);
    f.FIconPanel->SetParent(&f);
    f.FIconPanel->SetTransparent(true);
    f.FIconPanel->SetAlpha(0);
    f.FIconPanel->SetBorderSides(0);
    f.FIconPanel->SetBackgroundImage(iconImage);
    f.FIconPanel->SetBounds(S(10), S(15), S(40), S(40));
    // A message that contains CR starts at y 15, level with the top of the 40-pixel icon, instead
    // of at 25.
    const bool multiLine = msg.find(u'\r') != String::npos;
    f.FMsg->SetBounds(S(65), S(multiLine ? 15 : 25), f.FMsg->Width(), f.FMsg->Height());
  } else {
    f.FMsg->SetBounds(S(10), S(25), f.FMsg->Width(), f.FMsg->Height());
  }
  const int msgRight = f.FMsg->Left() + f.FMsg->Width();
  // The height is the message plus a button row plus 60 pixels of margins. A 15-pixel message at
  // scale 1 gives 60 + 27 + 15 = 102.
  f.SetFormClientHeight(S(60) + S(kButtonHeight) + f.FMsg->Height());
  int clientWidth = S(60) + std::max(msgRight, groupWidth);

  TKvSkinPanel& bar = *f.FBottomPanel;
  int buttonX = 0;
  if (showAgainFlag) {
    f.FCheckBox = new TKvSkinCheckBox(&f);
    f.FCheckBox->SetParent(&bar);
    f.FCheckBox->SetChecked(showAgainFlagValue);
    f.FCheckBox->SetCaption(GetAgainFlagCaption());
    // The check box is as wide as its caption text plus 30, and it is centred vertically in the
    // bar.
    const int boxWidth = TextWidth(f.Font(), GetAgainFlagCaption()) + S(30);
    f.FCheckBox->SetBounds(S(5), (bar.Height() - f.FCheckBox->Height()) / 2, boxWidth, f.FCheckBox->Height());
    if (clientWidth < boxWidth) clientWidth = boxWidth + S(30);
    // The buttons stay right of the check box.
    if (clientWidth - groupWidth - S(40) < f.FCheckBox->Left() + boxWidth)
      clientWidth = S(40) + boxWidth + groupWidth;
    // The buttons are right-aligned 8 pixels from the edge. For example, with width 260, group 150
    // and a 120-wide box at left 5, 260 - 150 - 40 = 70 is less than 125. The width then becomes
    // 40 + 120 + 150 = 310, and the buttons start at 310 - 150 - 8 = 152.
    buttonX = clientWidth - groupWidth - S(8);
  } else {
    // Without a check box the group is centred: a width of 260 and a group of 150 give (260 - 150)
    // / 2 = 55.
    buttonX = (clientWidth - groupWidth) / 2;
  }
  f.SetFormClientWidth(clientWidth);
  // Captions longer than the client width, minus the caption's X and 22 + 5 scaled pixels, are cut
  // with an ellipsis.
  f.FCaption->SetMaxWidth(clientWidth - f.FCaption->Pos()->XValue() - S(22) - S(5));

  // Centres the buttons in the bar, one pixel lower: at scale 1, (35 - 27) / 2 + 1 = 5.
  const int buttonY = (bar.Height() - S(kButtonHeight)) / 2 + 1;
  const TKvMsgBoxButton defaultButton = DefaultButton(buttons), cancelButton = CancelButton(buttons);
  for (int i = 0; i < kMsgBoxButtonCount; ++i) {
    const auto kind = static_cast<TKvMsgBoxButton>(i);
    if (!HasButton(buttons, kind)) continue;
    auto* b = new TKvSkinButton(&f);
    b->SetParent(&bar);
    if (lMB_ButtonPictures != nullptr) b->Pictures()->Assign(lMB_ButtonPictures);
    if (lMB_ButtonFont != nullptr) b->SetFont(lMB_ButtonFont);
    if (lMB_ButtonHotFont != nullptr) b->SetHotFont(*lMB_ButtonHotFont);
    b->SetCaption(GetButtonCaption(kind));
    // The modal result comes from the table at the same index, and clicking the button ends
    // ShowModal with it.
    b->SetModalResult(kMsgBoxModalResults[static_cast<size_t>(i)]);
    b->SetDefault(kind == defaultButton);
    b->SetCancel(kind == cancelButton);
    b->SetBounds(buttonX, buttonY, S(kButtonWidth), S(kButtonHeight));
    buttonX += S(kButtonWidth) + S(kButtonSpacing);
    f.FButtons.push_back(b);
  }

  f.SetFormStyle(fsStayOnTop);
  // The hook sees the finished box before it is shown; an empty hook is skipped.
  if (ShowHook()) ShowHook()(&f);
  const int result = f.ShowModal();
  // The state is written back only when a check box was made, so without showAgainFlag the
  // caller's value stays untouched.
  if (f.FCheckBox != nullptr) showAgainFlagValue = f.FCheckBox->Checked();
  return result;
}

int KvMessageBox(const String& caption, const String& msg, TKvMsgBoxIcon icon, TKvMsgBoxButtons buttons,
                 bool showAgainFlag, bool& showAgainFlagValue) {
  return KvMessageBox(caption, msg, icon, buttons, showAgainFlag, showAgainFlagValue, kCentred, kCentred);
}

int KvMessageBox(const String& caption, const String& msg, TKvMsgBoxIcon icon, TKvMsgBoxButtons buttons) {
  bool unused = false;
  return KvMessageBox(caption, msg, icon, buttons, false, unused, kCentred, kCentred);
}

}  // namespace kv
