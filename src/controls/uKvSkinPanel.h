// The library's containers. TKvSkinCustomPanel paints a colour wash of adjustable opacity over
// what lies behind it, an optional skin picture or two-colour gradient, a centred caption and
// one- or two-line borders; TKvSkinPanel publishes it. TKvSkinBorderPanel frames its children
// with a two-pixel ring cut from a nine-slice skin picture that turns hot while the pointer is
// over it or a child has the focus; list and memo hosts embed one as their frame.
#pragma once

#include "controls/uKvSkinCtrls.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

// The published names of TSide, for the BorderSides property of panels and their descendants.
extern const TEnumNames kPanelSideNames;

class TKvSkinCustomPanel : public TKvSkinCustomControl {
  KV_CLASS(TKvSkinCustomPanel, TKvSkinCustomControl)
 public:
  explicit TKvSkinCustomPanel(TComponent* owner);

  // Opacity of the colour wash; 0 paints no wash.
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t value) { Change(FAlpha, value); }
  uint8_t BorderAlpha() const { return FBorderAlpha; }
  void SetBorderAlpha(uint8_t value) { Change(FBorderAlpha, value); }
  // Sides that get a border; they also narrow the rectangle children are aligned in.
  TSides BorderSides() const { return FBorderSides; }
  void SetBorderSides(TSides value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value) { Change(FBorderColor, value); }
  // A white line inside each border line.
  bool DoubleBorder() const { return FDoubleBorder; }
  void SetDoubleBorder(bool value);
  bool CaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool value) { Change(FCaptionVisible, value); }

  // ftGradient paints the gradient instead of the wash and the picture.
  TKvPngFillType BackgroundFillType() const { return FBackgroundFillType; }
  void SetBackgroundFillType(TKvPngFillType value) { Change(FBackgroundFillType, value); }
  const TKvResID& BackgroundImage() const { return FBackgroundImage; }
  void SetBackgroundImage(const TKvResID& value) { Change(FBackgroundImage, value); }
  // Where an ftNormal picture lies, in 96-DPI pixels; the next paint uses them.
  int BackgroundOffsetX() const { return FBackgroundOffsetX; }
  void SetBackgroundOffsetX(int value) { FBackgroundOffsetX = value; }
  int BackgroundOffsetY() const { return FBackgroundOffsetY; }
  void SetBackgroundOffsetY(int value) { FBackgroundOffsetY = value; }

  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection value) { Change(FGradientDirection, value); }
  TGradientAlign GradientAlign() const { return FGradientAlign; }
  void SetGradientAlign(TGradientAlign value) { Change(FGradientAlign, value); }
  // Length of a band in percent of the panel's extent along the gradient's axis.
  int GradientSize() const { return FGradientSize; }
  void SetGradientSize(int value) { Change(FGradientSize, value); }
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor value) { Change(FGradientStartColor, value); }
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor value) { Change(FGradientEndColor, value); }

  // Raised after the caption at run time while the wash lets something through (Alpha < 255).
  TKvCustomDrawEvent OnCustomDraw;

 protected:
  void AdjustClientRect(TRect& rect) override;
  void DrawBody(TBitmap32& buffer) override;
  virtual void DrawBorder(TBitmap32& buffer);
  // The caption centred in the control, in Font scaled for the control's DPI.
  void DrawCaption(TBitmap32& buffer);
  void DrawGradient(TBitmap32& buffer);
  void DrawPictureAtOffset(TBitmap32& buffer, const TBitmap32& picture);

  template <class T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }

 private:
  uint8_t FAlpha = 192;
  uint8_t FBorderAlpha = 255;
  TSides FBorderSides = sdLeft | sdTop | sdRight | sdBottom;
  TColor FBorderColor = static_cast<TColor>(0xD9CBBA);
  bool FDoubleBorder = true;
  bool FCaptionVisible = false;
  TKvPngFillType FBackgroundFillType = ftNormal;
  TKvResID FBackgroundImage;
  int FBackgroundOffsetX = 0;
  int FBackgroundOffsetY = 0;
  TGradientDirection FGradientDirection = gdVertical;
  TGradientAlign FGradientAlign = gaCenter;
  int FGradientSize = 60;
  TColor FGradientStartColor = static_cast<TColor>(0xFFC446);
  TColor FGradientEndColor = static_cast<TColor>(0xFDF8F3);
};

class TKvSkinPanel : public TKvSkinCustomPanel {
  KV_CLASS(TKvSkinPanel, TKvSkinCustomPanel)
 public:
  explicit TKvSkinPanel(TComponent* owner) : TKvSkinCustomPanel(owner) {}
  static void Publish(TPublisher& p);
};

class TKvSkinBorderPanel : public TKvSkinPanel {
  KV_CLASS(TKvSkinBorderPanel, TKvSkinPanel)
 public:
  explicit TKvSkinBorderPanel(TComponent* owner);
  static void Publish(TPublisher& p);

  // Use the hot picture while hot.
  bool ActiveHotFrame() const { return FActiveHotFrame; }
  void SetActiveHotFrame(bool value) { Change(FActiveHotFrame, value); }
  const TKvResID& BorderEffectNormal() const { return FBorderEffectNormal; }
  void SetBorderEffectNormal(const TKvResID& value) { Change(FBorderEffectNormal, value); }
  const TKvResID& BorderEffectHot() const { return FBorderEffectHot; }
  void SetBorderEffectHot(const TKvResID& value) { Change(FBorderEffectHot, value); }
  // Inset of the rectangle children are aligned in, on every side; takes effect at the next
  // alignment.
  int NCSize() const { return FNCSize; }
  void SetNCSize(int value) { FNCSize = value; }
  // Hover changes the frame.
  bool CMMouse() const { return FCMMouse; }
  void SetCMMouse(bool value) { FCMMouse = value; }
  // A child has the focus (set by the host).
  bool InControl() const { return FInControl; }
  void SetInControl(bool value) { Change(FInControl, value); }
  // The pointer is over the panel.
  bool OverControl() const { return FOverControl; }
  void SetOverControl(bool value) { Change(FOverControl, value); }
  // What hosts call: viaMouse sets OverControl, otherwise InControl. Ignored while designing.
  virtual void UpdateFrame(bool viaMouse, bool inFocus);
  // True while the hot picture is shown.
  bool IsHot() const;

  void Dispatch(TMessage& m) override;

 protected:
  void AdjustClientRect(TRect& rect) override;
  void DrawBody(TBitmap32& buffer) override;

 private:
  bool FActiveHotFrame = true;
  TKvResID FBorderEffectNormal = u"KvSkinBorderNormal";
  TKvResID FBorderEffectHot = u"KvSkinBorderHot";
  int FNCSize = 2;
  bool FCMMouse = true;
  bool FInControl = false;
  bool FOverControl = false;
};

}  // namespace kv
