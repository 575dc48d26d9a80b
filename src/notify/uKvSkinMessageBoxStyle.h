// TKvSkinMessageBoxStyle: the looks of every message box of the application, set once. The
// component owns its fonts, lights, button pictures and form style; while it lives, the shared
// references below point at them and every box reads them. Only the last style made is in
// force; when it is freed the references are cleared and boxes fall back to the built-in
// defaults (its texts and HideLine go with it).
#pragma once

#include <memory>

#include "platform/gfx/Font.h"
#include "platform/rtl/Component.h"
#include "skin/uKvSkinIntf.h"
#include "skin/uKvSkinRes.h"

namespace kv {

// The shared style every box reads; the objects belong to the style in force (none without one).
extern TFont* lMB_MessageFont;
extern TKvLightClass* lMB_MessageLight;
extern TFont* lMB_CaptionFont;
extern TKvLightClass* lMB_CaptionLight;
extern TFont* lMB_ButtonFont;
extern TFont* lMB_ButtonHotFont;
extern TPngPictures* lMB_ButtonPictures;
extern TKvFormSkinRes* lMB_Form;
extern bool lMB_HideLine;
// Empty texts mean the built-in default captions.
extern String lMB_DefineOKButtonText, lMB_DefineNoButtonText, lMB_DefineAbortButtonText,
    lMB_DefineRetryButtonText, lMB_DefineCancelButtonText, lMB_DefineDonotShowAgainText,
    lMB_DefineYesButtonText, lMB_DefineIgnoreButtonText;

class TKvSkinMessageBoxStyle : public TComponent {
  KV_CLASS(TKvSkinMessageBoxStyle, TComponent)
 public:
  explicit TKvSkinMessageBoxStyle(TComponent* owner);
  ~TKvSkinMessageBoxStyle() override;
  static void Publish(TPublisher& p);

  // The style whose objects the shared references point at, or nullptr.
  static TKvSkinMessageBoxStyle* Current();

  TPngPictures* ButtonPictures() const { return FButtonPictures.get(); }
  void SetButtonPictures(const TPngPictures& v) { FButtonPictures->Assign(&v); }
  TKvFormSkinRes* Form() const { return FForm.get(); }
  void SetForm(const TKvFormSkinRes& v) { FForm->Assign(&v); }
  TFont* MessageFont() const { return FMessageFont.get(); }
  void SetMessageFont(const TFont& v) { FMessageFont->Assign(&v); }
  TKvLightClass* MessageLight() const { return FMessageLight.get(); }
  void SetMessageLight(const TKvLightClass& v) { FMessageLight->Assign(&v); }
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(const TFont& v) { FCaptionFont->Assign(&v); }
  TFont* ButtonFont() const { return FButtonFont.get(); }
  void SetButtonFont(const TFont& v) { FButtonFont->Assign(&v); }
  TFont* ButtonHotFont() const { return FButtonHotFont.get(); }
  void SetButtonHotFont(const TFont& v) { FButtonHotFont->Assign(&v); }
  TKvLightClass* CaptionLight() const { return FCaptionLight.get(); }
  void SetCaptionLight(const TKvLightClass& v) { FCaptionLight->Assign(&v); }
  bool HideLine() const { return FHideLine; }
  void SetHideLine(bool v);

  const String& DefineYesButtonText() const { return FYesText; }
  void SetDefineYesButtonText(const String& v) { SetText(FYesText, lMB_DefineYesButtonText, v); }
  const String& DefineNoButtonText() const { return FNoText; }
  void SetDefineNoButtonText(const String& v) { SetText(FNoText, lMB_DefineNoButtonText, v); }
  const String& DefineOKButtonText() const { return FOKText; }
  void SetDefineOKButtonText(const String& v) { SetText(FOKText, lMB_DefineOKButtonText, v); }
  const String& DefineCancelButtonText() const { return FCancelText; }
  void SetDefineCancelButtonText(const String& v) { SetText(FCancelText, lMB_DefineCancelButtonText, v); }
  const String& DefineAbortButtonText() const { return FAbortText; }
  void SetDefineAbortButtonText(const String& v) { SetText(FAbortText, lMB_DefineAbortButtonText, v); }
  const String& DefineRetryButtonText() const { return FRetryText; }
  void SetDefineRetryButtonText(const String& v) { SetText(FRetryText, lMB_DefineRetryButtonText, v); }
  const String& DefineIgnoreButtonText() const { return FIgnoreText; }
  void SetDefineIgnoreButtonText(const String& v) { SetText(FIgnoreText, lMB_DefineIgnoreButtonText, v); }
  const String& DefineDonotShowAgainText() const { return FAgainText; }
  void SetDefineDonotShowAgainText(const String& v) { SetText(FAgainText, lMB_DefineDonotShowAgainText, v); }

 private:
  // Stores the text here and, while this style is in force, in the shared text.
  void SetText(String& own, String& shared, const String& value);
  void PointSharedReferences();
  static void ClearSharedStyle();

  std::unique_ptr<TPngPictures> FButtonPictures;
  std::unique_ptr<TKvFormSkinRes> FForm;
  std::unique_ptr<TFont> FMessageFont, FCaptionFont, FButtonFont, FButtonHotFont;
  std::unique_ptr<TKvLightClass> FMessageLight, FCaptionLight;
  bool FHideLine = false;
  String FYesText, FNoText, FOKText, FCancelText, FAbortText, FRetryText, FIgnoreText, FAgainText;
};

}  // namespace kv
