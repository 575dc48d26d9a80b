// The skin image, the state-image set that cuts frames out of a strip, the small value
// classes that many controls share, and the enumerations and records declared with them.
//
// Controls never own skin pictures: they name them (TKvResID) and ask the registry at paint
// time through KvGetImageByName. Whatever the registry hands out stays the registry's; what a
// helper cuts or resizes belongs to whoever asked for it (TOwned / the array types below).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/PngImage.h"
#include "platform/gfx/TextConsts.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/Persistent.h"

namespace kv {

// --- the skin image

// A resource identifier ("KvSkinButton"), an image file path, or the identifier of an SVG item.
using TKvResID = String;

class TKvSkinImage : public TBitmap32 {
  KV_CLASS(TKvSkinImage, TBitmap32)
 public:
  TKvSkinImage() = default;
  TKvSkinImage(int width, int height) : TBitmap32(width, height) {}

  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }
  // The pixels were rasterised from an SVG source: a new DPI re-rasterises instead of
  // resampling them.
  bool IsFromSVG() const { return FIsFromSVG; }
  void SetIsFromSVG(bool value) { FIsFromSVG = value; }

  // Exactly the bitmap's properties: Tag and IsFromSVG describe where these pixels came
  // from and do not travel with them.
  void CopyPropertiesTo(TBitmap32& dst) const override;

 private:
  int FTag = 0;
  bool FIsFromSVG = false;
};

// --- arrays of pictures. Each slot owns its picture (nullptr = none); the Free helpers
// release every picture and, for the dynamic arrays, empty the array as well.

using TDynKvSkinImage = std::vector<TOwned<TKvSkinImage>>;
using TImgArray9Block = std::array<std::array<TOwned<TKvSkinImage>, 3>, 3>;
using TPngArray = std::vector<TOwned<TPngImage>>;
using TPngArray9Block = std::array<std::array<TOwned<TPngImage>, 3>, 3>;
using TPngArray3Block = std::array<TOwned<TPngImage>, 3>;

void FreeDynImg(TDynKvSkinImage& images);
void FreeArray9BlockImg(TImgArray9Block& images);
void FreeDynPng(TPngArray& images);
void FreeArray9BlockPng(TPngArray9Block& images);
void FreeArray3BlockPng(TPngArray3Block& images);

// --- globals

// Moves on every change of the registry's contents; state-image sets re-resolve their strip
// when it differs from the value they saw.
extern int gResVersion;
// Switches the whole library into high-DPI behaviour (sizes scaled to the monitor's DPI).
extern bool gActiveHighDPI;

// --- the registry seam. The registry installs its lookup here; without one every
// identifier resolves to nothing, which callers treat as "no picture".

using TKvImageLookup = std::function<TKvSkinImage*(const TKvResID& resID, bool useDPIImage)>;
void SetKvImageLookup(TKvImageLookup lookup);
TKvSkinImage* KvGetImageByName(const TKvResID& resID, bool useDPIImage);

// --- messages and timers of skinned controls (the form messages are in controls/uKvMessages.h)

inline constexpr uint32_t CWM_CaptureFocus = 1024 + 2000;   // WM_USER + 2000, reserved
inline constexpr uint32_t CWM_CheckParentBg = 1024 + 2001;  // the parent's background changed
// The window timer of a skinned control's delayed repaint after sizing.
inline constexpr uintptr_t TMID_CtrlsSIZE = 10000;

// --- shared enumerations and records

enum TEllipsisPosition { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
// The text-drawing flag of each ellipsis position.
inline constexpr std::array<uint32_t, 4> KvEllipsis = {0, DT_PATH_ELLIPSIS, DT_END_ELLIPSIS, DT_WORD_ELLIPSIS};

enum TGradientDirection { gdHorizontal, gdVertical };
enum TGradientAlign { gaCenter, gaLeft, gaRight };

// (Sender, NewPPI)
using TKvDPIChangedEvent = TEvent<TObject*, int>;
// (Sender, Bitmap32)
using TCustomPaintEvent = TEvent<TObject*, TBitmap32*>;

enum TKvTextKind { tkAll, tkEN, tkNumInt, tkNumReal, tkENandNum };
enum TKvSwitchButtonCaptionAlign { sbcaLeft, sbcaRigth };

// Sets are bit masks whose bit i is element i (as streams write them), so the elements carry
// their bit values, as the component-state flags do.
enum TKvCorner : uint8_t { TopLeft = 1u << 0, TopRight = 1u << 1, BottomLeft = 1u << 2, BottomRight = 1u << 3 };
using TKvCorners = uint8_t;

enum TNCBoderSideKind { skTitle, skLeft, skRight, skBottom };
enum TKvSkinStyle { ssColor, ssPicture };
enum TKvFillStyle { mfsBlur, mfsTile, mfsStretch, mfs9Block };
enum TKvPngFillType { ftNormal, ftTile, ftAutoStretch, ftCenter, ftStretch, ftGradient };
enum TKvSkinCustomComboBoxStyle { csDropDown, csDropDownList };

enum TSide : uint8_t { sdLeft = 1u << 0, sdTop = 1u << 1, sdRight = 1u << 2, sdBottom = 1u << 3 };
using TSides = uint8_t;

// The owner-drawn list item record (TKvCBItem) and the item-drawing event
// (TKvDrawSkinItemEvent) take the control layer's canvas and owner-draw state; they are
// declared here once that layer exists.

// The state of a combo box's drop-down button.
struct TKvCBButtonX {
  TRect R;
  bool MouseIn = false;
  bool Down = false;
};

enum TKvColorBoxStylesRec : uint8_t {
  kvcbStandardColors = 1u << 0,
  kvcbExtendedColors = 1u << 1,
  kvcbSystemColors = 1u << 2,
  kvcbIncludeNone = 1u << 3,
  kvcbIncludeDefault = 1u << 4,
  kvcbCustomColor = 1u << 5,
  kvcbPrettyNames = 1u << 6,
};
using TKvColorBoxStyles = uint8_t;

// A 32-bit colour and its byte views: TkvColorRec from the lowest byte up (B, G, R, A, the
// layout of a pixel), TkvColorRecBor with R and B swapped (the layout of a TColor).
using TkvColor = uint32_t;
struct TkvColorRec {
  uint8_t B = 0, G = 0, R = 0, A = 0;
  static constexpr TkvColorRec From(TkvColor c) {
    return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
            static_cast<uint8_t>(c >> 24)};
  }
  constexpr TkvColor Value() const {
    return TkvColor{B} | TkvColor{G} << 8 | TkvColor{R} << 16 | TkvColor{A} << 24;
  }
  constexpr uint16_t LoWord() const { return static_cast<uint16_t>(Value()); }
  constexpr uint16_t HiWord() const { return static_cast<uint16_t>(Value() >> 16); }
};
struct TkvColorRecBor {
  uint8_t R = 0, G = 0, B = 0, A = 0;
  static constexpr TkvColorRecBor From(TkvColor c) {
    return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
            static_cast<uint8_t>(c >> 24)};
  }
  constexpr TkvColor Value() const {
    return TkvColor{R} | TkvColor{G} << 8 | TkvColor{B} << 16 | TkvColor{A} << 24;
  }
  constexpr uint16_t LoWord() const { return static_cast<uint16_t>(Value()); }
  constexpr uint16_t HiWord() const { return static_cast<uint16_t>(Value() >> 16); }
};

// --- value classes. Each raises OnChanged only when a value really changes.

class TKvOffset : public TPersistent {
  KV_CLASS(TKvOffset, TPersistent)
 public:
  TKvOffset() = default;
  void Assign(const TPersistent* source) override;

  int X() const { return FX; }
  void SetX(int value);
  int Y() const { return FY; }
  void SetY(int value);

  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent::Handler handler) { FOnChanged = std::move(handler); }
  static void Publish(TPublisher& p);

 protected:
  void DoChanged() { FOnChanged(this); }

 private:
  int FX = 0;
  int FY = 0;
  TNotifyEvent FOnChanged;
};

// The glow drawn behind text.
class TKvLightClass : public TPersistent {
  KV_CLASS(TKvLightClass, TPersistent)
 public:
  TKvLightClass() = default;
  // Copies Active and Color; the blur radius stays this light's own.
  void Assign(const TPersistent* source) override;

  int BlurRadius() const { return FBlurRadius; }
  void SetBlurRadius(int value);
  bool Active() const { return FActive; }
  void SetActive(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);

  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent::Handler handler) { FOnChanged = std::move(handler); }
  static void Publish(TPublisher& p);

 protected:
  void DoChanged() { FOnChanged(this); }

 private:
  int FBlurRadius = 1;
  bool FActive = false;
  TColor FColor = static_cast<TColor>(0xFFFFFE);
  TNotifyEvent FOnChanged;
};

class TKvTextObj : public TPersistent {
  KV_CLASS(TKvTextObj, TPersistent)
 public:
  TKvTextObj();
  // Copies Light, Text and Visible.
  void Assign(const TPersistent* source) override;

  // Owned. Its OnChanged is not wired to this object's: a change of the light raises nothing
  // here.
  TKvLightClass* Light() const { return FLight.get(); }
  void SetLight(const TKvLightClass* value);
  const String& Text() const { return FText; }
  void SetText(const String& value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent::Handler handler) { FOnChanged = std::move(handler); }
  static void Publish(TPublisher& p);

 protected:
  void DoChanged() { FOnChanged(this); }

 private:
  TOwned<TKvLightClass> FLight;
  String FText;
  bool FVisible = true;
  TNotifyEvent FOnChanged;
};

class TKvCaption : public TKvTextObj {
  KV_CLASS(TKvCaption, TKvTextObj)
 public:
  TKvCaption();
  // From another caption also the offsets and the font; otherwise as a text object.
  void Assign(const TPersistent* source) override;

  int OffsetX() const { return FOffsetX; }
  void SetOffsetX(int value);
  int OffsetY() const { return FOffsetY; }
  void SetOffsetY(int value);
  // Owned; every change of it raises OnChanged.
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* value);

  static void Publish(TPublisher& p);

 private:
  int FOffsetX = 0;
  int FOffsetY = 0;
  TOwned<TFont> FFont;
};

// --- the state-image set

// Names a strip of equally sized state frames and hands out copies of single frames. Frames
// lie side by side (or, in multi-line mode, one above the other); frame i starts at
// i * (extent div Count) and what is left over at the end belongs to no frame. Cut frames are
// cached until the strip object, its size, Count or MultiLineMode change.
class TPngPictures : public TPersistent {
  KV_CLASS(TPngPictures, TPersistent)
 public:
  // Strips wider or higher than this give no frames.
  static constexpr int kMaxStripExtent = 10000;

  TPngPictures() = default;
  ~TPngPictures() override;

  // From another set: Active, Image, Count, Normal, Hot, Pressed, Disable, MultiLineMode,
  // in that order, each through its setter.
  void Assign(const TPersistent* source) override;

  // A copy (pixels and properties) of the frame for the state into `image`, which the caller
  // owns; false, and `image` untouched, when no frame can be produced.
  bool GetNormalImage(TKvSkinImage* image);
  bool GetHotImage(TKvSkinImage* image);
  bool GetPressedImage(TKvSkinImage* image);
  bool GetDisableImage(TKvSkinImage* image);

  // The set's own cached frame at `index` (re-resolved for the registry and DPI first), or
  // null. It stays the set's and is valid until the set, its strip or the registry changes:
  // painting code draws from it without the copy the Get...Image functions make.
  TKvSkinImage* Frame(int index);

  // The size of one frame; 0 when there is no strip (the registry is not asked then).
  int GetSingleWidth();
  int GetSingleHeight();

  // While locked, PicturesChanged is not raised.
  void Lock() { FLocked = true; }
  void UnLock() { FLocked = false; }
  bool Locked() const { return FLocked; }

  // Re-resolves the strip when the registry changed (gResVersion moved) or it is missing,
  // and, in high-DPI mode, when the DPI scale changed (then also raising PicturesChanged).
  virtual void AutoSetImageForDPI();

  bool Active() const { return FActive; }
  void SetActive(bool value);
  bool MultiLineMode() const { return FMultiLineMode; }
  void SetMultiLineMode(bool value);
  const TKvResID& Image() const { return FImage; }
  void SetImage(const TKvResID& value);
  int Normal() const { return FNormal; }
  void SetNormal(int value);
  int Hot() const { return FHot; }
  void SetHot(int value);
  int Disable() const { return FDisable; }
  void SetDisable(int value);
  int Count() const { return FCount; }
  void SetCount(int value);
  int Pressed() const { return FPressed; }
  void SetPressed(int value);

  // The size of the whole strip; (0, 0) when there is none.
  TSize SourceSize();
  // The resolved strip, re-resolved first when the registry changed; owned by the registry.
  TKvSkinImage* SourceImage();

  // Assigning through SetPicturesChanged also raises the new handler (unless locked), so a
  // control that hooks itself up repaints with the current set.
  TNotifyEvent PicturesChanged;
  void SetPicturesChanged(TNotifyEvent::Handler handler);

  static void Publish(TPublisher& p);

 protected:
  void DoPicturesChanged();
  bool GetImageByIndex(int index, TKvSkinImage* image);

 private:
  // What the frame cache was filled from.
  struct TFrameKey {
    const TKvSkinImage* Source = nullptr;
    int Width = 0;
    int Height = 0;
    int Count = 0;
    bool MultiLineMode = false;
    friend bool operator==(const TFrameKey&, const TFrameKey&) = default;
  };

  TKvSkinImage* Resolve() const;
  // Re-resolves only when the registry moved, so a stale strip is never read.
  void ResolveIfStale();
  TFrameKey CurrentKey() const;
  // The frame from the cache, cut on first use; null when the strip cannot give it.
  TKvSkinImage* CachedFrame(int index);
  TOwned<TKvSkinImage> CutFrame(int index) const;

  bool FActive = false;
  bool FMultiLineMode = false;
  TKvResID FImage;
  int FNormal = 0;
  int FHot = 1;
  int FDisable = 0;
  int FCount = 3;
  int FPressed = 2;

  TKvSkinImage* FSourceImage = nullptr;
  double FDPIScale = 1.0;
  bool FLocked = false;
  int FResVersion = 0;
  TDynKvSkinImage FFrames;
  TFrameKey FFrameKey;
};

class TPngPicturesEx : public TPngPictures {
  KV_CLASS(TPngPicturesEx, TPngPictures)
 public:
  TPngPicturesEx() = default;
};

}  // namespace kv
