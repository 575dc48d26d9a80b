// The box's form: the skinned frame, caption bar, message label and bottom bar (the parts every
// box has), and Ctrl+C.
#include "notify/uKvSkinMessageBox.h"

#include "controls/uKvSkinPanel.h"
#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinNCButton.h"
#include "forms/uKvSkinNCLabel.h"
#include "notify/uKvSkinMessageBoxStyle.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvSkinRes.h"
#include "text/uKvSkinLabel.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinMessageForm)

namespace {
// The close button's fixed position in the caption bar. The constructor switches off the button's
// default placement so that these values are used.
constexpr int kCloseButtonX = 22, kCloseButtonY = 4;
// Height of the bottom bar. KvMessageBox centres the buttons and the check box vertically inside
// it.
constexpr int kBottomPanelHeight = 35;

// The skinned form starts from the application's form style.
void TakeGlobalFormStyle(TKvSkinForm& skin) {
  if (gKvFormStyle == nullptr) return;
  skin.SetColor(gKvFormStyle->Color());
  skin.SetCustomPicture(gKvFormStyle->CustomPicture());
  skin.SetFramWidth(gKvFormStyle->FramWidth());
  skin.SetHitTestWidth(gKvFormStyle->HitTestWidth());
  skin.SetStyle(gKvFormStyle->Style());
  skin.SetTitlerColor(gKvFormStyle->TitlerColor());
}
}  // namespace

TKvSkinMessageForm::TKvSkinMessageForm(TComponent* owner, int x, int y) : TForm(owner) {
  // KeyPreview lets the form's OnKeyDown see Ctrl+C before the focused control does.
  SetKeyPreview(true);
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { CopyOnCtrlC(key, shift); };
  SetBorderIcons(0);
  SetBorderStyle(bsDialog);
  Font().SetSize(9);
  // Any x below -9999 centres the box, and the overloads without coordinates pass -100000.
  // Otherwise the box keeps its size and moves to (x, y).
  if (x < -9999) {
    SetPosition(poScreenCenter);
  } else {
    SetPosition(poDesigned);
    SetBounds(x, y, Width(), Height());
  }
  FKvSkinForm = new TKvSkinForm(this);
  FKvSkinForm->SetTag(99999);
  FKvSkinForm->SetActiveGradient(false);
  FKvSkinForm->SetRoundWindow(false);
  FKvSkinForm->Options()->SetMinimizeToTaskbar(false);
  // This runs after the explicit settings above, so the application style decides colour, picture,
  // frame, hit-test width, style and title colour. ActiveGradient and RoundWindow stay false
  // unless a message box style sets them.
  TakeGlobalFormStyle(*FKvSkinForm);

  FCloseNCButton = new TKvSkinSystemButton(this);
  FCloseNCButton->SetKind(bkClose);
  FCloseNCButton->SetCloseImage(u"KvSkinTips_close");
  FCloseNCButton->Pos()->SetUseDefault(false);
  FCloseNCButton->Pos()->SetXValue(kCloseButtonX);
  FCloseNCButton->Pos()->SetYValue(kCloseButtonY);

  FCaption = new TKvSkinNCLabel(this);
  TFont captionFont;
  captionFont.Assign(FCaption->Font());
  captionFont.SetSize(9);
  captionFont.SetStyle(fsBold);
  FCaption->SetFont(captionFont);
  FCaption->SetEllipsisPosition(epEndEllipsis);

  FBottomPanel = new TKvSkinPanel(this);
  FBottomPanel->SetParent(this);
  FBottomPanel->SetAlign(alBottom);
  FBottomPanel->SetHeight(kBottomPanelHeight);
  FBottomPanel->SetBorderSides(sdTop);
  FBottomPanel->SetDoubleBorder(false);
  // With HideLine the bar loses its top separator: the panel becomes fully transparent and has no
  // border sides.
  if (lMB_HideLine) {
    FBottomPanel->SetAlpha(0);
    FBottomPanel->SetBorderSides(0);
  }

  FMsg = new TKvSkinLabel(this);
  FMsg->SetParent(this);
  FMsg->SetAlpha(0);  // the text lies on the form's own background
  // This runs last because it writes to the skin form, caption and message label, which must
  // already exist, and because a message box style should override the built-in looks.
  ApplySharedStyle();
}

// The style in force, if any, overrides the built-in looks.
void TKvSkinMessageForm::ApplySharedStyle() {
  if (lMB_MessageFont != nullptr) FMsg->SetFont(lMB_MessageFont);
  if (lMB_MessageLight != nullptr) FMsg->SetLight(*lMB_MessageLight);
  if (lMB_CaptionFont != nullptr) FCaption->SetFont(*lMB_CaptionFont);
  if (lMB_CaptionLight != nullptr) FCaption->SetLight(*lMB_CaptionLight);
  if (lMB_Form == nullptr) return;
  TKvSkinForm& s = *FKvSkinForm;
  const TKvFormSkinRes& f = *lMB_Form;
  s.SetActiveGradient(f.ActiveGradient());
  s.SetDoubleFrame(f.DoubleFrame());
  s.SetFillStyle(f.FillStyle());
  s.SetFlatFrame(f.FlatFrame());
  s.SetRoundWindow(f.RoundWindow());
  // The cast gives nullptr when the resource's image border is not a TKvFormLayerBorder, and that
  // nullptr is what gets set.
  s.SetImageBorder(dynamic_cast<TKvFormLayerBorder*>(f.ImageBorder()));
  s.SetTitleHeight(f.TitleHeight());
  s.SetTitlerColor(f.TitlerColor());
  s.SetColor(f.Color());
  s.SetFramWidth(f.FramWidth());
  s.SetHitTestWidth(f.HitTestWidth());
  s.SetGradientHeight(f.GradientHeight());
  s.SetStyle(f.Style());
  s.SetCustomPicture(f.CustomPicture());
}

String TKvSkinMessageForm::CopyText() const {
  // The caption and the message each end with CRLF, so "Error" and "Disk full" become Error, CRLF,
  // Disk full, CRLF.
  return FCaption->Caption() + u"\r\n" + FMsg->Caption() + u"\r\n";
}

void TKvSkinMessageForm::CopyOnCtrlC(uint16_t key, TShiftState shift) {
  // Only the Ctrl modifier is checked, so Ctrl+Shift+C copies too. If the clipboard cannot be
  // opened, nothing is copied and no error is raised.
  if (key != 'C' || (shift & ssCtrl) == 0 || !OpenClipboard(WindowHandle())) return;
  // Emptying after the open clears any earlier formats before the text goes in.
  EmptyClipboard();
  SetClipboardText(CopyText());
  CloseClipboard();
}

void TKvSkinMessageForm::DoShow() {
  // The base runs first so that OnShow handlers finish before the repaint. A wParam of 1 in
  // WM_NCPAINT asks for the whole frame, not one region.
  TForm::DoShow();
  // The frame is painted anew once the box is on screen.
  if (HandleAllocated()) SendMessage(WindowHandle(), WM_NCPAINT, 1, 0);
}

}  // namespace kv
