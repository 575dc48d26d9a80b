// The form style, the global style and the skin configuration component.
#include "skin/uKvSkinRes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "skin/uKvFormSkinVar.h"
#include "skin/uKvSkinResManager.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvFormSkinRes)
KV_IMPLEMENT_CLASS(TKvSkinRes)

namespace fs = std::filesystem;

const TEnumNames kFillStyleNames = {"mfsBlur", "mfsTile", "mfsStretch", "mfs9Block"};
const TEnumNames kSkinStyleNames = {"ssColor", "ssPicture"};

namespace {

// Forms that hold a skin configuration find its classes by name. (After the names above, which
// registering reads.)
const bool kRegistered = (RegisterClass<TKvSkinRes>(), RegisterClass<TKvFormSkinRes>(), true);

// A function-local static, so the broadcast exists on first use whatever order static objects
// start in; it stays empty until SetKvSkinResBroadcast installs one.
TKvSkinResBroadcast& Broadcast() {
  static TKvSkinResBroadcast broadcast;
  return broadcast;
}

// Built on first use like Broadcast; empty until SetKvDesignWarning installs a handler, and Save
// checks for that.
TKvDesignWarning& DesignWarning() {
  static TKvDesignWarning warning;
  return warning;
}
// The write warning is shown once per run of the designer.
bool gWriteWarningShown = false;

fs::path FsPath(const String& name) { return fs::path(StringToUtf8(name)); }

// An empty name is never a file; a filesystem error reported through ec also counts as no file.
bool IsFile(const String& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(FsPath(name), ec);
}

// The file's bytes; nullopt when it is missing, unreadable or too large to be a configuration.
std::optional<std::string> ReadSmallFile(const String& name) {
  std::error_code ec;
  const fs::path path = FsPath(name);
  // The regular-file test comes first, and the size limit rejects a configuration larger than 1 <<
  // 20 bytes, so a 2 MiB file is not read.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxSkinConfigSize || ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Writes through a temporary file in the same folder, so a failed write leaves the old file.
bool WriteFileReplacing(const String& name, const std::string& bytes) {
  std::error_code ec;
  const fs::path path = FsPath(name);
  fs::create_directories(path.parent_path(), ec);
  if (ec) return false;
  fs::path temp = path;
  // The temporary is the target name plus ".tmp" (Config.xml.tmp), in the same folder, so the
  // rename below stays on one file system.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a write error that shows only on flush is
    // caught and the temporary removed.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  // The rename puts the new bytes in place of the old file in one step; before it, the old file is
  // untouched.
  fs::rename(temp, path, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

// Restores the lock state a style had before, whatever way the scope is left.
class TLockScope {
 public:
  // The earlier lock state is recorded before locking, so a scope opened on an already locked
  // style leaves it locked on exit; the lock is a flag, not a count.
  explicit TLockScope(TKvFormSkinRes& style) : FStyle(style), FWasLocked(style.Locked()) { FStyle.Lock(); }
  ~TLockScope() {
    if (!FWasLocked) FStyle.UnLock();
  }
  TLockScope(const TLockScope&) = delete;
  TLockScope& operator=(const TLockScope&) = delete;

 private:
  TKvFormSkinRes& FStyle;
  bool FWasLocked;
};

// Makes the global style when the library starts, unless the application was first, and frees
// the one it made when the library ends.
struct TFormStyleLifetime {
  // Runs during static initialisation; when gKvFormStyle is already set, it is left alone and Made
  // stays null, so nothing is freed at exit.
  TFormStyleLifetime() {
    if (!gKvFormStyle) gKvFormStyle = Made = new TKvFormSkinRes(nullptr);
  }
  ~TFormStyleLifetime() {
    // The global is cleared only if it still points at the style made here; that style is freed in
    // any case.
    if (gKvFormStyle == Made) gKvFormStyle = nullptr;
    if (Made) Made->Free();
  }
  TKvFormSkinRes* Made = nullptr;
};

}  // namespace

TKvFormSkinRes* gKvFormStyle = nullptr;
String gKvSkinBasePath;

namespace {
// Defined after gKvFormStyle and gKvSkinBasePath, so within this file both are initialised before
// this constructor reads them.
TFormStyleLifetime gFormStyleLifetime;
}  // namespace

void SetKvSkinResBroadcast(TKvSkinResBroadcast broadcast) { Broadcast() = std::move(broadcast); }

void SetKvDesignWarning(TKvDesignWarning warning) {
  DesignWarning() = std::move(warning);
  // A new handler has shown nothing, so the once-per-run write warning can appear again.
  gWriteWarningShown = false;
}

// --- TKvFormSkinRes

// Clears the style's ImageBorder when the border component is freed.
class TKvFormSkinRes::TBorderWatch : public TComponent {
 public:
  // A separate unowned component receives the free notifications on the style's behalf and is
  // freed with it through FBorderWatch.
  explicit TBorderWatch(TKvFormSkinRes& style) : TComponent(nullptr), FStyle(style) {}

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // The field is cleared directly, so DoChanged does not run when the border goes away.
    if (operation == TOperation::opRemove && component == FStyle.FImageBorder) FStyle.FImageBorder = nullptr;
  }

 private:
  TKvFormSkinRes& FStyle;
};

TKvFormSkinRes::TKvFormSkinRes(TKvSkinRes* owner) : FOwner(owner), FBorderWatch(new TBorderWatch(*this)) {}

TKvFormSkinRes::~TKvFormSkinRes() = default;

// These names are what form streams hold, so renaming one stops existing forms from loading that
// property; Idents lets colours be streamed as identifiers.
void TKvFormSkinRes::Publish(TPublisher& p) {
  p.Bool("ActiveGradient", &TKvFormSkinRes::ActiveGradient, &TKvFormSkinRes::SetActiveGradient);
  p.Bool("DoubleFrame", &TKvFormSkinRes::DoubleFrame, &TKvFormSkinRes::SetDoubleFrame);
  p.Enum("FillStyle", &TKvFormSkinRes::FillStyle, &TKvFormSkinRes::SetFillStyle, kFillStyleNames);
  p.Bool("FlatFrame", &TKvFormSkinRes::FlatFrame, &TKvFormSkinRes::SetFlatFrame);
  p.Bool("RoundWindow", &TKvFormSkinRes::RoundWindow, &TKvFormSkinRes::SetRoundWindow);
  p.Component("ImageBorder", &TKvFormSkinRes::ImageBorder, &TKvFormSkinRes::SetImageBorder);
  p.Integer("TitleHeight", &TKvFormSkinRes::TitleHeight, &TKvFormSkinRes::SetTitleHeight);
  p.Integer("TitlerColor", &TKvFormSkinRes::TitlerColor, &TKvFormSkinRes::SetTitlerColor).Idents(ColorIdents());
  p.Integer("Color", &TKvFormSkinRes::Color, &TKvFormSkinRes::SetColor).Idents(ColorIdents());
  p.Integer("FramWidth", &TKvFormSkinRes::FramWidth, &TKvFormSkinRes::SetFramWidth);
  p.Integer("HitTestWidth", &TKvFormSkinRes::HitTestWidth, &TKvFormSkinRes::SetHitTestWidth);
  p.Integer("GradientHeight", &TKvFormSkinRes::GradientHeight, &TKvFormSkinRes::SetGradientHeight);
  p.Str("CustomPicture", &TKvFormSkinRes::CustomPicture, &TKvFormSkinRes::SetCustomPicture);
  p.Enum("Style", &TKvFormSkinRes::Style, &TKvFormSkinRes::SetStyle, kSkinStyleNames);
  p.Integer("DefaultSkinOrder", &TKvFormSkinRes::DefaultSkinOrder, &TKvFormSkinRes::SetDefaultSkinOrder);
}

// The owning configuration component; null for a free-standing style such as the global one.
TPersistent* TKvFormSkinRes::GetOwner() const { return FOwner; }

void TKvFormSkinRes::Assign(const TPersistent* source) {
  // A source that is not a style goes to the base Assign.
  const TKvFormSkinRes* style = As<TKvFormSkinRes>(source);
  if (!style) {
    inherited::Assign(source);
    return;
  }
  // The setters below each run DoChanged on a change; inside the bracket they do nothing until
  // EndUpdate, which runs DoChanged once even when no value differed.
  BeginUpdate();
  FActiveGradient = style->FActiveGradient;
  FDoubleFrame = style->FDoubleFrame;
  FFillStyle = style->FFillStyle;
  FFlatFrame = style->FFlatFrame;
  FRoundWindow = style->FRoundWindow;
  SetImageBorder(style->FImageBorder);
  SetTitleHeight(style->FTitleHeight);
  SetTitlerColor(style->FTitlerColor);
  SetColor(style->FColor);
  SetFramWidth(style->FFramWidth);
  SetHitTestWidth(style->FHitTestWidth);
  SetGradientHeight(style->FGradientHeight);
  SetCustomPicture(style->FCustomPicture);
  SetStyle(style->FStyle);
  SetDefaultSkinOrder(style->FDefaultSkinOrder);
  FCustomPictureName = style->FCustomPictureName;
  EndUpdate();
}

void TKvFormSkinRes::BeginUpdate() { ++FUpdateCount; }

void TKvFormSkinRes::EndUpdate() {
  // An extra EndUpdate leaves the count at 0 rather than wrapping it, and changes nothing.
  if (FUpdateCount == 0) return;  // unbalanced: nothing to close
  if (--FUpdateCount == 0) DoChanged();
}

void TKvFormSkinRes::DoChanged() {
  // A change made while updating or locked is dropped, not queued; only EndUpdate reaching 0 runs
  // DoChanged again.
  if (FUpdateCount > 0 || FLocked) return;
  // A configuration being read from a form stream applies nothing until it is loaded: in the
  // designer applying writes the file, so the stream's values would overwrite the user's file
  // just before Loaded reads it.
  if (FOwner && !FOwner->InState(csLoading)) FOwner->Apply();
  // OnChanged fires even when there is no owner or the owner is still loading.
  FOnChanged(this);
}

void TKvFormSkinRes::SetImageBorder(TComponent* value) {
  // Returning on an equal value keeps free notifications from being registered twice; the old
  // component is released before the new one is watched.
  if (value == FImageBorder) return;
  if (FImageBorder) FBorderWatch->RemoveFreeNotification(FImageBorder);
  FImageBorder = value;
  if (value) FBorderWatch->FreeNotification(value);
}

template <class T>
void TKvFormSkinRes::Change(T& field, T value) {
  if (value == field) return;
  field = value;
  DoChanged();
}

void TKvFormSkinRes::SetTitleHeight(int value) { Change(FTitleHeight, value); }
void TKvFormSkinRes::SetTitlerColor(TColor value) { Change(FTitlerColor, value); }
void TKvFormSkinRes::SetColor(TColor value) { Change(FColor, value); }
void TKvFormSkinRes::SetHitTestWidth(int value) { Change(FHitTestWidth, value); }
void TKvFormSkinRes::SetGradientHeight(int value) { Change(FGradientHeight, value); }
void TKvFormSkinRes::SetStyle(TKvSkinStyle value) { Change(FStyle, value); }
void TKvFormSkinRes::SetDefaultSkinOrder(int value) { Change(FDefaultSkinOrder, value); }

void TKvFormSkinRes::SetFramWidth(int value) {
  // Negative widths are dropped silently; 0 is accepted.
  if (value >= 0) Change(FFramWidth, value);
}

void TKvFormSkinRes::SetCustomPicture(const TKvResID& value) {
  if (value == FCustomPicture) return;
  FCustomPicture = value;
  // Overridable, so a derived style can react to the new picture; the base step is DoChanged.
  PictureChanged();
}

// --- TKvSkinRes

TKvSkinRes::TKvSkinRes(TComponent* owner)
    : TComponent(owner),
      FForm(new TKvFormSkinRes(this)),
      FBasePath(gKvSkinBasePath.empty() ? ExecutableDir() : gKvSkinBasePath),
      FFileName(PathOf(kKvSkinConfigFile)) {
  // FForm, FBasePath and FFileName are set up first in declaration order (FFileName comes from
  // PathOf, which reads FBasePath), so the file's values are in the style before any form stream
  // is read.
  Load();
}

TKvSkinRes::~TKvSkinRes() = default;

void TKvSkinRes::Publish(TPublisher& p) {
  // Published without a setter: a stream writes into the existing owned style.
  p.Object("Form", &TKvSkinRes::Form);
  p.Bool("UseSkinFile", &TKvSkinRes::UseSkinFile, &TKvSkinRes::SetUseSkinFile);
}

String TKvSkinRes::PathOf(const char16_t* relative) const {
  String path = FBasePath;
  // A '/' is added only when missing: base "/opt/app" and "Skin/Config.xml" give
  // "/opt/app/Skin/Config.xml"; an empty base leaves the path relative.
  if (!path.empty() && path.back() != u'/') path += u'/';
  return path + relative;
}

void TKvSkinRes::Loaded() {
  inherited::Loaded();
  // After the stream: with UseSkinFile the file's values replace the streamed ones, otherwise the
  // streamed values are written to the file.
  if (FUseSkinFile) Load();
  else Save();
}

void TKvSkinRes::Load() {
  const std::optional<std::string> bytes = ReadSmallFile(FFileName);
  // A missing, oversized or malformed file yields no config, and the fallback path below is taken.
  const std::optional<TKvSkinConfig> config = bytes ? ReadKvSkinConfig(*bytes) : std::nullopt;
  if (!config) {
    // A file that cannot be read counts as no file: the designed style and the fallback picture.
    FForm->BeginUpdate();
    UseFallbackPicture();
    FForm->EndUpdate();
    return;
  }
  // Locked, TakeConfig's setters store values without DoChanged; the scope restores the earlier
  // lock state when Load returns.
  TLockScope lock(*FForm);
  TakeConfig(*config);
}

void TKvSkinRes::UseFallbackPicture() {
  const String fallback = PathOf(kKvSkinDefaultFolder) + kKvSkinFallbackPicture;
  // Without the fallback file the current picture is kept.
  if (!IsFile(fallback)) return;
  FForm->SetCustomPicture(fallback);
  FForm->SetCustomPictureName(kKvSkinFallbackPicture);
}

void TKvSkinRes::TakeConfig(const TKvSkinConfig& config) {
  TKvFormSkinRes& form = *FForm;
  // ReadKvSkinConfig keeps only 0 or 1 for Style, so the cast stays within the enumeration.
  if (config.Style) form.SetStyle(static_cast<TKvSkinStyle>(*config.Style));
  if (config.DefaultSkinOrder) form.SetDefaultSkinOrder(*config.DefaultSkinOrder);
  // FormBg is a bare name, so it is looked up in the custom folder; no FormBg gives an empty path,
  // IsFile fails and the fallback picture is tried.
  const String custom = config.FormBg ? PathOf(kKvSkinCustomFolder) + *config.FormBg : String();
  if (IsFile(custom)) {
    form.SetCustomPicture(custom);
    form.SetCustomPictureName(*config.FormBg);
  } else {
    UseFallbackPicture();
  }
  if (config.GradientHeight) form.SetGradientHeight(*config.GradientHeight);
  if (config.HitTestWidth) form.SetHitTestWidth(*config.HitTestWidth);
  if (config.TitleHeight) form.SetTitleHeight(*config.TitleHeight);
  if (config.TitlerColor) form.SetTitlerColor(static_cast<TColor>(*config.TitlerColor));
  if (config.Color) form.SetColor(static_cast<TColor>(*config.Color));
  if (config.FramWidth) form.SetFramWidth(*config.FramWidth);
  // The colour adjustment is written straight into gHSB, which tells nobody.
  if (config.HSB_H) gHSB.H = *config.HSB_H;
  if (config.HSB_S) gHSB.S = *config.HSB_S;
  if (config.HSB_B) gHSB.B = *config.HSB_B;
}

void TKvSkinRes::Save() {
  const TKvFormSkinRes& form = *FForm;
  TKvSkinConfig config;
  config.Style = form.Style();
  // The bare name is written, not the full path; an empty name becomes an empty element, which
  // reading turns back into no FormBg.
  config.FormBg = form.CustomPictureName();
  config.DefaultSkinOrder = form.DefaultSkinOrder();
  config.HitTestWidth = form.HitTestWidth();
  config.GradientHeight = form.GradientHeight();
  config.TitleHeight = form.TitleHeight();
  config.TitlerColor = form.TitlerColor();
  config.Color = form.Color();
  config.FramWidth = form.FramWidth();
  config.HSB_H = gHSB.H, config.HSB_S = gHSB.S, config.HSB_B = gHSB.B;
  if (WriteFileReplacing(FFileName, WriteKvSkinConfig(config))) return;
  // The warning appears only in the designer, once per run and only when a handler is installed;
  // at run time a failed write is silent.
  if (!InState(csDesigning) || gWriteWarningShown || !DesignWarning()) return;
  gWriteWarningShown = true;
  DesignWarning()(u"Information", u"The skin configuration could not be written to " + FFileName +
                                      u". Keep the project in a folder you may write to, or run the "
                                      u"development environment with the rights to write there.");
}

void TKvSkinRes::Apply() {
  // In the designer applying means saving, so the designed look reaches the file the running
  // program reads.
  if (InState(csDesigning)) {
    Save();
    return;
  }
  if (Broadcast()) Broadcast()(this);
}

void TKvSkinRes::ApplyDefault() {
  if (InState(csDesigning)) return;
  // A fresh unowned style supplies the field defaults (TitleHeight 27, FramWidth 2, Style ssColor)
  // without applying anything, and is freed on return.
  const TOwned<TKvFormSkinRes> initial(new TKvFormSkinRes(nullptr));
  TKvFormSkinRes& form = *FForm;
  // The bracket makes all the resets below one DoChanged, so the skinned forms are told once.
  form.BeginUpdate();
  form.SetStyle(initial->Style());
  form.SetDefaultSkinOrder(initial->DefaultSkinOrder());
  form.SetCustomPicture(initial->CustomPicture());
  form.SetHitTestWidth(initial->HitTestWidth());
  form.SetTitleHeight(initial->TitleHeight());
  form.SetGradientHeight(initial->GradientHeight());
  form.SetTitlerColor(initial->TitlerColor());
  form.SetColor(initial->Color());
  form.SetFramWidth(initial->FramWidth());
  // Reset before EndUpdate so the broadcast that EndUpdate triggers sees the cleared adjustment.
  gHSB = THSBRec();
  form.EndUpdate();
}

}  // namespace kv
