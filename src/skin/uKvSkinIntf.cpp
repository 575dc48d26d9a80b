/*
 * Implements the skin's shared value classes, the release helpers for image arrays, the seam
 * through which a registry hands out pictures by identifier, and the state-image set TPngPictures.
 * The registry's lookup is stored once via SetKvImageLookup and consulted by KvGetImageByName.
 * TPngPictures resolves its strip through it and re-resolves whenever gResVersion moves or, in
 * high-DPI mode, the DPI scale changes. Frames cut from the strip are cached in FFrames under a
 * key of strip address, size, Count and MultiLineMode. Callers get either a copy (the Get...Image
 * functions) or the cached frame itself (Frame). The Assign methods copy through the setters, so
 * copying raises the same change events as setting by hand.
 */
#include "skin/uKvSkinIntf.h"

#include <utility>

#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinImage)
KV_IMPLEMENT_CLASS(TKvOffset)
KV_IMPLEMENT_CLASS(TKvLightClass)
KV_IMPLEMENT_CLASS(TKvTextObj)
KV_IMPLEMENT_CLASS(TKvCaption)

int gResVersion = 0;
bool gActiveHighDPI = false;

namespace {

// Forms hold these as sub-objects; streams find them by class name.
const bool kRegistered = (RegisterClass<TKvSkinImage>(), RegisterClass<TKvOffset>(),
                          RegisterClass<TKvLightClass>(), RegisterClass<TKvTextObj>(),
                          RegisterClass<TKvCaption>(), true);

// A function-local static is built on first use, so the lookup exists even when SetKvImageLookup
// or KvGetImageByName runs during another file's static initialisation.
TKvImageLookup& ImageLookup() {
  static TKvImageLookup lookup;
  return lookup;
}

template <class TArray>
void FreeSlots(TArray& slots) {
  // Resetting releases the picture but keeps the slot, so fixed-size arrays keep their shape; the
  // dynamic-array helpers clear the vector afterwards.
  for (auto& slot : slots) slot.reset();
}

}  // namespace

// --- the skin image

void TKvSkinImage::CopyPropertiesTo(TBitmap32& dst) const { inherited::CopyPropertiesTo(dst); }

// --- arrays

void FreeDynImg(TDynKvSkinImage& images) {
  FreeSlots(images);
  images.clear();
}

void FreeArray9BlockImg(TImgArray9Block& images) {
  for (auto& column : images) FreeSlots(column);
}

void FreeDynPng(TPngArray& images) {
  FreeSlots(images);
  images.clear();
}

void FreeArray9BlockPng(TPngArray9Block& images) {
  for (auto& row : images) FreeSlots(row);
}

void FreeArray3BlockPng(TPngArray3Block& images) { FreeSlots(images); }

// --- the registry seam

void SetKvImageLookup(TKvImageLookup lookup) { ImageLookup() = std::move(lookup); }

TKvSkinImage* KvGetImageByName(const TKvResID& resID, bool useDPIImage) {
  const TKvImageLookup& lookup = ImageLookup();
  // An empty lookup, when none was installed, gives null, which callers read as no picture.
  return lookup ? lookup(resID, useDPIImage) : nullptr;
}

// --- TKvOffset

void TKvOffset::Publish(TPublisher& p) {
  p.Integer("X", &TKvOffset::X, &TKvOffset::SetX).Default(0);
  p.Integer("Y", &TKvOffset::Y, &TKvOffset::SetY).Default(0);
  p.Event("OnChanged", &TKvOffset::FOnChanged);
}

void TKvOffset::Assign(const TPersistent* source) {
  const TKvOffset* offset = As<TKvOffset>(source);
  if (!offset) {
    inherited::Assign(source);
    return;
  }
  // Each coordinate goes through its setter, so copying an offset that differs in both X and Y
  // raises OnChanged twice.
  SetX(offset->FX);
  SetY(offset->FY);
}

void TKvOffset::SetX(int value) {
  if (Store(FX, value)) DoChanged();
}

void TKvOffset::SetY(int value) {
  if (Store(FY, value)) DoChanged();
}

// --- TKvLightClass

void TKvLightClass::Publish(TPublisher& p) {
  p.Integer("BlurRadius", &TKvLightClass::BlurRadius, &TKvLightClass::SetBlurRadius).Default(1);
  p.Bool("Active", &TKvLightClass::Active, &TKvLightClass::SetActive).Default(false);
  p.Integer("Color", &TKvLightClass::Color, &TKvLightClass::SetColor).Default(0xFFFFFE);
  p.Event("OnChanged", &TKvLightClass::FOnChanged);
}

void TKvLightClass::Assign(const TPersistent* source) {
  const TKvLightClass* light = As<TKvLightClass>(source);
  if (!light) {
    inherited::Assign(source);
    return;
  }
  SetActive(light->FActive);
  SetColor(light->FColor);
}

void TKvLightClass::SetBlurRadius(int value) {
  if (Store(FBlurRadius, value)) DoChanged();
}

void TKvLightClass::SetActive(bool value) {
  if (Store(FActive, value)) DoChanged();
}

void TKvLightClass::SetColor(TColor value) {
  if (Store(FColor, value)) DoChanged();
}

// --- TKvTextObj

TKvTextObj::TKvTextObj() : FLight(new TKvLightClass) {}

void TKvTextObj::Publish(TPublisher& p) {
  p.Object("Light", &TKvTextObj::Light);
  p.Str("Text", &TKvTextObj::Text, &TKvTextObj::SetText);
  p.Bool("Visible", &TKvTextObj::Visible, &TKvTextObj::SetVisible).Default(true);
  p.Event("OnChanged", &TKvTextObj::FOnChanged);
}

void TKvTextObj::Assign(const TPersistent* source) {
  const TKvTextObj* text = As<TKvTextObj>(source);
  if (!text) {
    inherited::Assign(source);
    return;
  }
  SetLight(text->Light());
  SetText(text->FText);
  SetVisible(text->FVisible);
}

// Copies into this object's own light instead of taking the pointer, so a Light() pointer held
// elsewhere stays valid.
void TKvTextObj::SetLight(const TKvLightClass* value) { FLight->Assign(value); }

void TKvTextObj::SetText(const String& value) {
  if (Store(FText, value)) DoChanged();
}

void TKvTextObj::SetVisible(bool value) {
  if (Store(FVisible, value)) DoChanged();
}

// --- TKvCaption

TKvCaption::TKvCaption() : FFont(new TFont) {
  // The font is owned by this caption, so the handler capturing this cannot outlive it.
  FFont->SetOnChange([this](TObject*) { DoChanged(); });
}

void TKvCaption::Publish(TPublisher& p) {
  p.Integer("OffsetX", &TKvCaption::OffsetX, &TKvCaption::SetOffsetX).Default(0);
  p.Integer("OffsetY", &TKvCaption::OffsetY, &TKvCaption::SetOffsetY).Default(0);
  p.Object("Font", &TKvCaption::Font);
}

void TKvCaption::Assign(const TPersistent* source) {
  // The text-object part (Light, Text, Visible) is copied here, or the base fallback runs for a
  // source that is no text object.
  inherited::Assign(source);
  if (const TKvCaption* caption = As<TKvCaption>(source)) {
    // A copy of a caption sits where the original does, so the offsets travel too.
    SetOffsetX(caption->FOffsetX);
    SetOffsetY(caption->FOffsetY);
    SetFont(caption->Font());
  }
}

void TKvCaption::SetOffsetX(int value) {
  if (Store(FOffsetX, value)) DoChanged();
}

void TKvCaption::SetOffsetY(int value) {
  if (Store(FOffsetY, value)) DoChanged();
}

// The font's own change event raises OnChanged, and only when the copy changed something.
void TKvCaption::SetFont(const TFont* value) { FFont->Assign(value); }

// --- TPngPictures

KV_IMPLEMENT_CLASS(TPngPictures)
KV_IMPLEMENT_CLASS(TPngPicturesEx)

namespace {
const bool kPicturesRegistered = (RegisterClass<TPngPictures>(), RegisterClass<TPngPicturesEx>(), true);
}  // namespace

TPngPictures::~TPngPictures() = default;

void TPngPictures::Publish(TPublisher& p) {
  // Active is written even when False: a set that is switched off must stay off.
  p.Bool("Active", &TPngPictures::Active, &TPngPictures::SetActive).NoDefault().Stored(true);
  p.Bool("MultiLineMode", &TPngPictures::MultiLineMode, &TPngPictures::SetMultiLineMode).Default(false);
  p.Str("Image", &TPngPictures::Image, &TPngPictures::SetImage);
  // These defaults match the field initialisers: Normal and Disable frame 0, Hot 1, Pressed 2,
  // Count 3.
  p.Integer("Normal", &TPngPictures::Normal, &TPngPictures::SetNormal).Default(0);
  p.Integer("Hot", &TPngPictures::Hot, &TPngPictures::SetHot).Default(1);
  p.Integer("Disable", &TPngPictures::Disable, &TPngPictures::SetDisable).Default(0);
  p.Integer("Count", &TPngPictures::Count, &TPngPictures::SetCount).Default(3);
  p.Integer("Pressed", &TPngPictures::Pressed, &TPngPictures::SetPressed).Default(2);
}

void TPngPictures::Assign(const TPersistent* source) {
  const TPngPictures* other = As<TPngPictures>(source);
  if (!other) {
    inherited::Assign(source);
    return;
  }
  // Each notifying setter raises PicturesChanged here too, so an unlocked set can notify up to six
  // times during one Assign; Lock suppresses these.
  SetActive(other->FActive);
  SetImage(other->FImage);
  SetCount(other->FCount);
  SetNormal(other->FNormal);
  SetHot(other->FHot);
  SetPressed(other->FPressed);
  SetDisable(other->FDisable);
  SetMultiLineMode(other->FMultiLineMode);
}

void TPngPictures::DoPicturesChanged() {
  // While locked the notification is dropped, not queued; UnLock raises nothing by itself.
  if (!FLocked) PicturesChanged(this);
}

void TPngPictures::SetPicturesChanged(TNotifyEvent::Handler handler) {
  PicturesChanged = std::move(handler);
  DoPicturesChanged();
}

// The state setters raise PicturesChanged on every assignment, as a repaint request; Pressed
// and MultiLineMode only store their value (the pressed state is drawn on the next repaint,
// and the frame cache notices a new layout by itself).
void TPngPictures::SetActive(bool value) {
  FActive = value;
  DoPicturesChanged();
}

void TPngPictures::SetCount(int value) {
  FCount = value;
  DoPicturesChanged();
}

void TPngPictures::SetNormal(int value) {
  FNormal = value;
  DoPicturesChanged();
}

void TPngPictures::SetHot(int value) {
  FHot = value;
  DoPicturesChanged();
}

void TPngPictures::SetDisable(int value) {
  FDisable = value;
  DoPicturesChanged();
}

void TPngPictures::SetPressed(int value) { FPressed = value; }

void TPngPictures::SetMultiLineMode(bool value) { FMultiLineMode = value; }

void TPngPictures::SetImage(const TKvResID& value) {
  if (value == FImage) return;
  FImage = value;
  // Records the scale and registry version the strip was resolved for, so the next
  // AutoSetImageForDPI does not resolve it again at once.
  FDPIScale = GetDPIScaleValue(nullptr);
  FSourceImage = Resolve();
  FResVersion = gResVersion;
  DoPicturesChanged();
}

TKvSkinImage* TPngPictures::Resolve() const {
  // An identifier that is empty or only whitespace never reaches the registry.
  return Trim(FImage).empty() ? nullptr : KvGetImageByName(FImage, true);
}

void TPngPictures::ResolveIfStale() {
  // A set with no strip is left alone here; only AutoSetImageForDPI retries a missing strip.
  if (!FSourceImage || FResVersion == gResVersion) return;
  FSourceImage = Resolve();
  FResVersion = gResVersion;
  // The frame cache goes with the old strip, since its key compares the strip by address and a new
  // strip could have the same address.
  FreeDynImg(FFrames);
}

void TPngPictures::AutoSetImageForDPI() {
  // A missing strip is looked up again on every call, so a name the registry cannot resolve asks
  // it each time.
  if (FResVersion != gResVersion || !FSourceImage) {
    FSourceImage = Resolve();
    FResVersion = gResVersion;
    FreeDynImg(FFrames);
  }
  if (!AppIsHighDPIMode()) return;
  const double scale = GetDPIScaleValue(nullptr);
  // Exact comparison: only a scale different from the one last recorded causes a new lookup and a
  // PicturesChanged.
  if (scale == FDPIScale) return;
  FDPIScale = scale;
  // The registry answers with the variant for the new scale.
  FSourceImage = Resolve();
  DoPicturesChanged();
}

TSize TPngPictures::SourceSize() {
  ResolveIfStale();
  return FSourceImage ? TSize{FSourceImage->Width(), FSourceImage->Height()} : TSize{};
}

TKvSkinImage* TPngPictures::SourceImage() {
  ResolveIfStale();
  return FSourceImage;
}

int TPngPictures::GetSingleWidth() {
  if (!FSourceImage) return 0;
  // The strip is looked at only after re-resolving: the registry may have freed the old one.
  AutoSetImageForDPI();
  if (!FSourceImage || FSourceImage->Empty() || FCount <= 0) return 0;
  // A 90x30 strip with Count 3 gives frames 30 wide, while multi-line mode returns the full width
  // 90; a width of 100 with Count 3 gives 33, leaving one column unused.
  return FMultiLineMode ? FSourceImage->Width() : FSourceImage->Width() / FCount;
}

int TPngPictures::GetSingleHeight() {
  if (!FSourceImage) return 0;
  AutoSetImageForDPI();
  if (!FSourceImage || FSourceImage->Empty() || FCount <= 0) return 0;
  // Mirrors GetSingleWidth with the axes swapped: a 30x90 strip in multi-line mode with Count 3
  // gives 30.
  return FMultiLineMode ? FSourceImage->Height() / FCount : FSourceImage->Height();
}

bool TPngPictures::GetNormalImage(TKvSkinImage* image) {
  AutoSetImageForDPI();
  return GetImageByIndex(FNormal, image);
}

bool TPngPictures::GetHotImage(TKvSkinImage* image) {
  AutoSetImageForDPI();
  return GetImageByIndex(FHot, image);
}

bool TPngPictures::GetPressedImage(TKvSkinImage* image) {
  AutoSetImageForDPI();
  return GetImageByIndex(FPressed, image);
}

bool TPngPictures::GetDisableImage(TKvSkinImage* image) {
  AutoSetImageForDPI();
  return GetImageByIndex(FDisable, image);
}

TPngPictures::TFrameKey TPngPictures::CurrentKey() const {
  // Dereferences the strip, so it is called only after CachedFrame has checked that the strip is
  // non-null.
  return {FSourceImage, FSourceImage->Width(), FSourceImage->Height(), FCount, FMultiLineMode};
}

TKvSkinImage* TPngPictures::Frame(int index) {
  AutoSetImageForDPI();
  return CachedFrame(index);
}

bool TPngPictures::GetImageByIndex(int index, TKvSkinImage* image) {
  // A null target returns false without cutting or caching a frame.
  const TKvSkinImage* frame = image ? CachedFrame(index) : nullptr;
  if (!frame) return false;
  image->Assign(frame);
  return true;
}

TKvSkinImage* TPngPictures::CachedFrame(int index) {
  const TKvSkinImage* strip = FSourceImage;
  // The index must lie in 0..Count-1, so a Count of 0 or less gives no frames at all.
  if (!strip || index < 0 || index >= FCount) return nullptr;
  if (strip->Width() <= 0 || strip->Height() <= 0 || strip->Width() > kMaxStripExtent ||
      strip->Height() > kMaxStripExtent)
    return nullptr;
  const TFrameKey key = CurrentKey();
  // A change of strip address, size, Count or MultiLineMode, or a cache of the wrong length,
  // empties every slot before the new key is stored.
  if (!(key == FFrameKey) || FFrames.size() != static_cast<size_t>(FCount)) {
    FreeDynImg(FFrames);
    FFrames.resize(static_cast<size_t>(FCount));
    FFrameKey = key;
  }
  TOwned<TKvSkinImage>& slot = FFrames[static_cast<size_t>(index)];
  // A frame that cannot be cut leaves the slot null, so it is tried again on the next request.
  if (!slot) slot = CutFrame(index);
  return slot.get();
}

// Frames are whole-pixel translations of the strip, copied raw: no resampling, no blur.
TOwned<TKvSkinImage> TPngPictures::CutFrame(int index) const {
  // Integer division: width 100 and Count 3 give extent 33, so frame 2 starts at x = 66.
  const int extent = (FMultiLineMode ? FSourceImage->Height() : FSourceImage->Width()) / FCount;
  // A strip narrower than Count, such as width 2 with Count 3, gives extent 0 and no frame.
  if (extent < 1) return nullptr;
  TOwned<TKvSkinImage> frame(new TKvSkinImage);
  // Properties are copied before sizing and cropping, so the frame carries the strip's drawing
  // settings.
  FSourceImage->CopyPropertiesTo(*frame);
  if (FMultiLineMode) {
    frame->SetSize(FSourceImage->Width(), extent);
    CropBitmap32(FSourceImage, frame.get(), 0, index * extent);
  } else {
    frame->SetSize(extent, FSourceImage->Height());
    CropBitmap32(FSourceImage, frame.get(), index * extent, 0);
  }
  return frame;
}

}  // namespace kv
