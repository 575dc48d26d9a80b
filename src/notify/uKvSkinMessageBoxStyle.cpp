/*
 * Holds the message boxes' looks and texts in a component that makes itself current when it is
 * built. While current, the fonts, lights, button pictures and form resource it owns are reachable
 * through the lMB_ globals that TKvSkinMessageForm and KvMessageBox read. Only one style is
 * current at once: a newer style clears and replaces the earlier one's pointers, and destroying
 * the current style clears them, so later boxes use the built-in looks. The text and HideLine
 * setters always keep the value in the style but copy it to the shared global only while that
 * style is current.
 */
#include "notify/uKvSkinMessageBoxStyle.h"

#include "controls/uKvSkinCtrls.h"
#include "notify/uKvSkinMessageBoxTexts.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinMessageBoxStyle)

TFont* lMB_MessageFont = nullptr;
// These globals are nullptr, false or empty while no style is current, and the box code then keeps
// its built-in look.
TKvLightClass* lMB_MessageLight = nullptr;
TFont* lMB_CaptionFont = nullptr;
TKvLightClass* lMB_CaptionLight = nullptr;
TFont* lMB_ButtonFont = nullptr;
TFont* lMB_ButtonHotFont = nullptr;
TPngPictures* lMB_ButtonPictures = nullptr;
TKvFormSkinRes* lMB_Form = nullptr;
bool lMB_HideLine = false;
// An empty text makes GetButtonCaption and GetAgainFlagCaption fall back to the built-in captions.
String lMB_DefineOKButtonText, lMB_DefineNoButtonText, lMB_DefineAbortButtonText, lMB_DefineRetryButtonText,
    lMB_DefineCancelButtonText, lMB_DefineDonotShowAgainText, lMB_DefineYesButtonText, lMB_DefineIgnoreButtonText;

namespace {
// The style the globals point into, or nullptr when there is none.
TKvSkinMessageBoxStyle* gCurrentStyle = nullptr;
}  // namespace

// The style's own texts start as the built-in captions.
TKvSkinMessageBoxStyle::TKvSkinMessageBoxStyle(TComponent* owner)
    : TComponent(owner),
      FButtonPictures(std::make_unique<TPngPictures>()),
      FForm(std::make_unique<TKvFormSkinRes>()),
      FMessageFont(std::make_unique<TFont>()),
      FCaptionFont(std::make_unique<TFont>()),
      FButtonFont(std::make_unique<TFont>()),
      FButtonHotFont(std::make_unique<TFont>()),
      FMessageLight(std::make_unique<TKvLightClass>()),
      FCaptionLight(std::make_unique<TKvLightClass>()),
      FYesText(kMsgBoxDefaultCaptions[mbYes]),
      FNoText(kMsgBoxDefaultCaptions[mbNo]),
      FOKText(kMsgBoxDefaultCaptions[mbOK]),
      FCancelText(kMsgBoxDefaultCaptions[mbCancel]),
      FAbortText(kMsgBoxDefaultCaptions[mbAbort]),
      FRetryText(kMsgBoxDefaultCaptions[mbRetry]),
      FIgnoreText(kMsgBoxDefaultCaptions[mbIgnore]),
      FAgainText(kMsgBoxDefaultAgainCaption) {
  UseStateStrip(*FButtonPictures, u"KvSkinButton", 5);
  FButtonPictures->SetActive(true);
  // A 9-point bold caption font, the same as the box's built-in caption font.
  FCaptionFont->SetSize(9);
  FCaptionFont->SetStyle(fsBold);
  FButtonFont->SetSize(9);
  FButtonHotFont->SetSize(9);
  // The style becomes current as soon as it is built, so the latest style built takes over from
  // any earlier one.
  PointSharedReferences();
}

TKvSkinMessageBoxStyle::~TKvSkinMessageBoxStyle() {
  // The boxes made after this must not reach the objects freed with this style.
  if (gCurrentStyle == this) ClearSharedStyle();
}

TKvSkinMessageBoxStyle* TKvSkinMessageBoxStyle::Current() { return gCurrentStyle; }

void TKvSkinMessageBoxStyle::PointSharedReferences() {
  // Clearing first also empties the shared texts, and they are not refilled from this style's own
  // texts. Until a text setter runs on this style, boxes show the built-in captions. HideLine
  // likewise starts false whatever FHideLine holds.
  ClearSharedStyle();
  gCurrentStyle = this;
  lMB_MessageFont = FMessageFont.get();
  lMB_MessageLight = FMessageLight.get();
  lMB_CaptionFont = FCaptionFont.get();
  lMB_CaptionLight = FCaptionLight.get();
  lMB_ButtonFont = FButtonFont.get();
  lMB_ButtonHotFont = FButtonHotFont.get();
  lMB_ButtonPictures = FButtonPictures.get();
  lMB_Form = FForm.get();
  lMB_HideLine = false;
}

// Resets every global, texts included, to the state with no style.
void TKvSkinMessageBoxStyle::ClearSharedStyle() {
  gCurrentStyle = nullptr;
  lMB_MessageFont = lMB_CaptionFont = lMB_ButtonFont = lMB_ButtonHotFont = nullptr;
  lMB_MessageLight = lMB_CaptionLight = nullptr;
  lMB_ButtonPictures = nullptr;
  lMB_Form = nullptr;
  lMB_HideLine = false;
  for (String* text : {&lMB_DefineOKButtonText, &lMB_DefineNoButtonText, &lMB_DefineAbortButtonText,
                       &lMB_DefineRetryButtonText, &lMB_DefineCancelButtonText, &lMB_DefineDonotShowAgainText,
                       &lMB_DefineYesButtonText, &lMB_DefineIgnoreButtonText})
    text->clear();
}

void TKvSkinMessageBoxStyle::SetText(String& own, String& shared, const String& value) {
  own = value;
  // A style that is no longer current keeps the new text for itself only. For example, once a
  // second style is built, setting the first style's OK text changes no box.
  if (gCurrentStyle == this) shared = value;
}

void TKvSkinMessageBoxStyle::SetHideLine(bool v) {
  FHideLine = v;
  if (gCurrentStyle == this) lMB_HideLine = v;
}

void TKvSkinMessageBoxStyle::Publish(TPublisher& p) {
  using S = TKvSkinMessageBoxStyle;
  p.Object("ButtonPictures", &S::ButtonPictures);
  p.Object("Form", &S::Form);
  p.Object("MessageFont", &S::MessageFont);
  p.Object("MessageLight", &S::MessageLight);
  // HideLine is the only property given a declared default, false.
  p.Bool("HideLine", &S::HideLine, &S::SetHideLine).Default(0);
  p.Object("CaptionFont", &S::CaptionFont);
  p.Object("ButtonFont", &S::ButtonFont);
  p.Object("ButtonHotFont", &S::ButtonHotFont);
  p.Object("CaptionLight", &S::CaptionLight);
  p.Str("DefineYesButtonText", &S::DefineYesButtonText, &S::SetDefineYesButtonText);
  p.Str("DefineNoButtonText", &S::DefineNoButtonText, &S::SetDefineNoButtonText);
  p.Str("DefineOKButtonText", &S::DefineOKButtonText, &S::SetDefineOKButtonText);
  p.Str("DefineCancelButtonText", &S::DefineCancelButtonText, &S::SetDefineCancelButtonText);
  p.Str("DefineAbortButtonText", &S::DefineAbortButtonText, &S::SetDefineAbortButtonText);
  p.Str("DefineRetryButtonText", &S::DefineRetryButtonText, &S::SetDefineRetryButtonText);
  p.Str("DefineIgnoreButtonText", &S::DefineIgnoreButtonText, &S::SetDefineIgnoreButtonText);
  p.Str("DefineDonotShowAgainText", &S::DefineDonotShowAgainText, &S::SetDefineDonotShowAgainText);
}

}  // namespace kv
