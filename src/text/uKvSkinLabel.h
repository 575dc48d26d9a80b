// The skinned label: a caption drawn into the control's 32-bit buffer with text-drawing flags
// (alignment in both directions, word wrap, ellipsis), over an optional rounded background and
// with an optional glow behind the text. TKvSkinCustomLabel holds the behaviour, TKvSkinLabel
// publishes it; the markup label (uKvSkinHtmlLabel.h) derives from the same base.
#pragma once

#include <memory>

#include "controls/uKvSkinPanel.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };

// The published names of TVerticalAlignment, TAlignment and TEllipsisPosition.
extern const TEnumNames kVerticalAlignmentNames;
extern const TEnumNames kLabelAlignmentNames;
extern const TEnumNames kLabelEllipsisNames;

class TKvSkinCustomLabel : public TKvSkinCustomPanel {
  KV_CLASS(TKvSkinCustomLabel, TKvSkinCustomPanel)
 public:
  explicit TKvSkinCustomLabel(TComponent* owner);
  ~TKvSkinCustomLabel() override;
  static void Publish(TPublisher&) {}

  TKvLightClass* Light() const { return FLight.get(); }
  void SetLight(const TKvLightClass& value) { FLight->Assign(&value); }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool value);
  TAlignment AlignmentHorizontal() const { return FAlignmentHorizontal; }
  void SetAlignmentHorizontal(TAlignment value);
  TVerticalAlignment AlignmentVertical() const { return FAlignmentVertical; }
  void SetAlignmentVertical(TVerticalAlignment value);
  // Word wrap (the published name keeps its historic spelling).
  bool WordWap() const { return FWordWap; }
  void SetWordWap(bool value) { FWordWap = value; }
  // Any ellipsis but epNone switches AutoSize off: the caption is then cut to the control.
  TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
  void SetEllipsisPosition(TEllipsisPosition value);
  int RoundSize() const { return FRoundSize; }
  void SetRoundSize(int value) { FRoundSize = value; }
  // A rounded rectangle in Color at opacity Alpha replaces the panel body; switching it on
  // raises a zero Alpha to 255 and stops auto sizing, switching it off resumes it.
  bool RoundBackground() const { return FRoundBackground; }
  void SetRoundBackground(bool value);

  // The caption's size in the control's font, when AutoSize is on, RoundBackground off and
  // the control is not being read.
  virtual void AdjustBounds();
  void Dispatch(TMessage& m) override;
  void Loaded() override;

 protected:
  void DrawBody(TBitmap32& buffer) override;
  virtual void PaintText(TBitmap32& buffer);
  void CreateParams(TCreateParams& params) override;
  // Extra room the caption needs beside (below) its measured extent; none for plain labels.
  virtual int CalcWidthOffset() const { return 0; }
  virtual int CalcHeightOffset() const { return 0; }
  // The DT_* flags and the rectangle PaintText lays the caption out with.
  uint32_t TextFlags(const TBitmap32& buffer, const TFont& font, TRect& rect) const;
  // The properties every published label shares: Alpha, Color, the alignments, AutoSize and
  // the rounded background.
  static void PublishCommon(TPublisher& p);

 private:
  std::unique_ptr<TKvLightClass> FLight = std::make_unique<TKvLightClass>();
  bool FAutoSize = true;
  TAlignment FAlignmentHorizontal = taLeftJustify;
  TVerticalAlignment FAlignmentVertical = taAlignTop;
  bool FWordWap = false;
  TEllipsisPosition FEllipsisPosition = epNone;
  int FRoundSize = 5;
  bool FRoundBackground = false;
};

class TKvSkinLabel : public TKvSkinCustomLabel {
  KV_CLASS(TKvSkinLabel, TKvSkinCustomLabel)
 public:
  explicit TKvSkinLabel(TComponent* owner) : TKvSkinCustomLabel(owner) {}
  static void Publish(TPublisher& p);
};

}  // namespace kv
