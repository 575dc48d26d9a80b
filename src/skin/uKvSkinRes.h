// The skin configuration: the look that users choose for all skinned forms at run time (a
// colour or a background picture, caption colour and height, frame width) and the colour
// adjustment gHSB, kept in "Skin/Config.xml" beside the program.
//
// TKvFormSkinRes holds one form style; gKvFormStyle is the process-wide one that skinned forms
// share. TKvSkinRes owns a style, reads and writes the file, and tells the skinned forms when
// the style changes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/Color.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvSkinRes;

// A form's style. Setting Color, TitlerColor, TitleHeight, HitTestWidth, GradientHeight, Style,
// DefaultSkinOrder, FramWidth or CustomPicture to a new value runs DoChanged; the other
// properties only store.
class TKvFormSkinRes : public TPersistent {
  KV_CLASS(TKvFormSkinRes, TPersistent)
 public:
  explicit TKvFormSkinRes(TKvSkinRes* owner = nullptr);
  ~TKvFormSkinRes() override;
  // From another style: every property, CustomPictureName included, in one update bracket.
  void Assign(const TPersistent* source) override;
  TPersistent* GetOwner() const override;
  static void Publish(TPublisher& p);

  // Counted; when the count returns to 0, DoChanged runs.
  void BeginUpdate();
  void EndUpdate();
  // While locked, DoChanged does nothing.
  void Lock() { FLocked = true; }
  void UnLock() { FLocked = false; }
  bool Locked() const { return FLocked; }

  bool ActiveGradient() const { return FActiveGradient; }
  void SetActiveGradient(bool value) { FActiveGradient = value; }
  bool DoubleFrame() const { return FDoubleFrame; }
  void SetDoubleFrame(bool value) { FDoubleFrame = value; }
  // How a background picture fills the form.
  TKvFillStyle FillStyle() const { return FFillStyle; }
  void SetFillStyle(TKvFillStyle value) { FFillStyle = value; }
  bool FlatFrame() const { return FFlatFrame; }
  void SetFlatFrame(bool value) { FFlatFrame = value; }
  bool RoundWindow() const { return FRoundWindow; }
  void SetRoundWindow(bool value) { FRoundWindow = value; }
  // The layered border component around the form (not owned); cleared when it is freed.
  TComponent* ImageBorder() const { return FImageBorder; }
  void SetImageBorder(TComponent* value);
  // Caption bar height in pixels.
  int TitleHeight() const { return FTitleHeight; }
  void SetTitleHeight(int value);
  // Caption colour.
  TColor TitlerColor() const { return FTitlerColor; }
  void SetTitlerColor(TColor value);
  // Client colour.
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // Frame width; negative values are ignored.
  int FramWidth() const { return FFramWidth; }
  void SetFramWidth(int value);
  // Width of the resize hit zone.
  int HitTestWidth() const { return FHitTestWidth; }
  void SetHitTestWidth(int value);
  // Height of the caption gradient.
  int GradientHeight() const { return FGradientHeight; }
  void SetGradientHeight(int value);
  // Background picture: a resource identifier or a full file path.
  const TKvResID& CustomPicture() const { return FCustomPicture; }
  void SetCustomPicture(const TKvResID& value);
  // Colour or picture background.
  TKvSkinStyle Style() const { return FStyle; }
  void SetStyle(TKvSkinStyle value);
  // Index of a built-in skin choice.
  int DefaultSkinOrder() const { return FDefaultSkinOrder; }
  void SetDefaultSkinOrder(int value);
  // The bare file name of the background picture (not published).
  const String& CustomPictureName() const { return FCustomPictureName; }
  void SetCustomPictureName(const String& value) { FCustomPictureName = value; }

  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent::Handler handler) { FOnChanged = std::move(handler); }

 protected:
  // Nothing while updating or locked; otherwise the owner's Apply (not while the owner is being
  // read from a form stream), then OnChanged.
  virtual void DoChanged();
  // The step a new CustomPicture goes through.
  virtual void PictureChanged() { DoChanged(); }

 private:
  class TBorderWatch;
  // Stores a new value and runs DoChanged; an equal value changes nothing.
  template <class T>
  void Change(T& field, T value);

  TKvSkinRes* FOwner = nullptr;
  int FUpdateCount = 0;
  bool FLocked = false;

  bool FActiveGradient = true;
  bool FDoubleFrame = true;
  TKvFillStyle FFillStyle = mfsBlur;
  bool FFlatFrame = false;
  bool FRoundWindow = true;
  TComponent* FImageBorder = nullptr;
  TOwned<TBorderWatch> FBorderWatch;
  int FTitleHeight = 27;
  TColor FTitlerColor = static_cast<TColor>(16761926);  // $00FFC446
  TColor FColor = static_cast<TColor>(15920353);        // $00F2ECE1
  int FFramWidth = 2;
  int FHitTestWidth = 5;
  int FGradientHeight = 168;
  TKvResID FCustomPicture;
  TKvSkinStyle FStyle = ssColor;
  int FDefaultSkinOrder = 0;
  String FCustomPictureName;
  TNotifyEvent FOnChanged;
};

// The process-wide form style: made when the library starts (unless the application assigned
// one first) and freed when it ends. Skinned forms copy their style into it and read it back.
extern TKvFormSkinRes* gKvFormStyle;

// The names of TKvFillStyle and TKvSkinStyle in form streams.
extern const TEnumNames kFillStyleNames;
extern const TEnumNames kSkinStyleNames;

// --- the configuration file

// The folder that holds the "Skin" folder (Config.xml, Custom/ and Default/ pictures); empty
// means the program's folder. A TKvSkinRes takes it when it is made.
extern String gKvSkinBasePath;

inline constexpr const char16_t* kKvSkinConfigFile = u"Skin/Config.xml";
inline constexpr const char16_t* kKvSkinCustomFolder = u"Skin/Custom/";
inline constexpr const char16_t* kKvSkinDefaultFolder = u"Skin/Default/";
// The background picture in the default folder that stands in for a missing one.
inline constexpr const char16_t* kKvSkinFallbackPicture = u"skin_bk_leaf.jpg";
// Larger files are not read: a configuration is a few hundred bytes.
inline constexpr size_t kMaxSkinConfigSize = 1 << 20;

// What a configuration document holds: each value the file has in a usable form. Numbers are
// decimal (or "$" hexadecimal) 32-bit integers; Style is 0 or 1; FormBg is a bare file name:
// no folder, never blank, "." or "..", no control characters.
struct TKvSkinConfig {
  std::optional<int32_t> Style{}, DefaultSkinOrder{}, HitTestWidth{}, GradientHeight{}, TitleHeight{}, TitlerColor{},
      Color{}, FramWidth{}, HSB_H{}, HSB_S{}, HSB_B{};
  std::optional<String> FormBg{};
  friend bool operator==(const TKvSkinConfig&, const TKvSkinConfig&) = default;
};

// Reads a configuration document (see the .cpp for its layout). A value that is missing or
// unusable is left empty; FormBg keeps only the part after the last '/' or '\'. nullopt when
// the text is larger than kMaxSkinConfigSize, is not well-formed XML or has no root element.
// Document type declarations are skipped: no DTD is read and no entity other than XML's own
// and character references is expanded.
std::optional<TKvSkinConfig> ReadKvSkinConfig(std::string_view xml);
// The document of the values present, in the file's order, as UTF-8 text.
std::string WriteKvSkinConfig(const TKvSkinConfig& config);

// Tells the skinned forms that a TKvSkinRes changed (MM_SKINRESCHANGED): from the last
// registered form to the first, pending messages are processed and then the message is sent,
// so each form has taken the new style before the next is told. The control layer installs
// it; without one Apply tells nobody.
using TKvSkinResBroadcast = std::function<void(TKvSkinRes* sender)>;
void SetKvSkinResBroadcast(TKvSkinResBroadcast broadcast);

// Shows a warning to the developer in the designer (caption, text). The design layer installs
// it; a newly installed one has shown nothing yet, for the once-per-run warnings.
using TKvDesignWarning = std::function<void(const String& caption, const String& text)>;
void SetKvDesignWarning(TKvDesignWarning warning);

// The skin configuration component.
class TKvSkinRes : public TComponent {
  KV_CLASS(TKvSkinRes, TComponent)
 public:
  // Loads the configuration file.
  explicit TKvSkinRes(TComponent* owner);
  ~TKvSkinRes() override;
  static void Publish(TPublisher& p);

  // The style (owned); setting copies the value.
  TKvFormSkinRes* Form() const { return FForm.get(); }
  void SetForm(const TKvFormSkinRes* value) { FForm->Assign(value); }
  // True: the file is read after the form stream; false: the designed values are written to it.
  bool UseSkinFile() const { return FUseSkinFile; }
  void SetUseSkinFile(bool value) { FUseSkinFile = value; }
  // The configuration file: the base folder's "Skin/Config.xml".
  const String& FileName() const { return FFileName; }

  // Takes the file's values into Form and gHSB without telling anyone. Without a readable
  // file the fallback picture (when it exists) becomes the background, which is applied.
  void Load();
  // Writes Form and gHSB to the file, making the "Skin" folder when needed. A failure is
  // ignored (the designer warns once).
  void Save();
  // In the designer: Save. At run time: tells the skinned forms (SetKvSkinResBroadcast).
  void Apply();
  // At run time: the initial style and no colour adjustment, applied once.
  void ApplyDefault();

 protected:
  void Loaded() override;

 private:
  String PathOf(const char16_t* relative) const;
  void UseFallbackPicture();
  void TakeConfig(const TKvSkinConfig& config);

  TOwned<TKvFormSkinRes> FForm;
  bool FUseSkinFile = true;
  String FBasePath;
  String FFileName;
};

}  // namespace kv
