// A scrolling message in the caption bar: the text moves leftwards through an area that ends
// at the control's place, drawn straight onto the window between caption-bar repaints.
#pragma once

#include <memory>

#include "forms/uKvSkinNCCtrlBase.h"
#include "platform/gfx/Font.h"
#include "platform/vcl/Cursors.h"

namespace kv {

class TSimpleTimer;

class TCustomKvSkinNCMessage : public TKvSkinNCCtrlBase {
  KV_CLASS(TCustomKvSkinNCMessage, TKvSkinNCCtrlBase)
 public:
  explicit TCustomKvSkinNCMessage(TComponent* owner);
  ~TCustomKvSkinNCMessage() override;
  void BeforeDestruction() override;

  bool ActiveScroll() const { return FActiveScroll; }
  void SetActiveScroll(bool value);
  bool AllowClick() const { return FAllowClick; }
  void SetAllowClick(bool value) { FAllowClick = value; }
  const String& Text() const { return FText; }
  void SetText(const String& value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& value) { FFont->Assign(&value); }
  TFont* HotFont() const { return FHotFont.get(); }
  void SetHotFont(const TFont& value) { FHotFont->Assign(&value); }
  bool LoopMode() const { return FLoopMode; }
  void SetLoopMode(bool value) { FLoopMode = value; }
  uint32_t Speed() const { return FSpeed; }
  void SetSpeed(uint32_t value);
  uint8_t Step() const { return FStep; }
  // 0 is taken as 1: the text always moves.
  void SetStep(uint8_t value) { FStep = value == 0 ? 1 : value; }
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value) { FCursor = value; }
  TNotifyEvent OnClick;

  void StartScroll();
  void StopScroll();
  bool Scrolling() const;
  // Where the text is now (its left edge, window coordinates) and the marquee area.
  int DispX() const { return FDispX; }
  TRect MessageRect() const { return FMessageRect; }

  void Paint(TBitmap32& canvas) override;
  void LMouseDown() override;
  void LMouseUp() override;

 protected:
  void Loaded() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove() override;
  TRect GetRect() const override { return FMessageRect; }
  virtual void Click();
  // One step of the text, drawn onto the window.
  void DoScroll();
  bool TextStored() const { return FText != kDefaultText; }

 private:
  void DoResetSize();
  void DrawOnWindow();
  static constexpr const char16_t* kDefaultText = u"TKvSkinNCMessage";

  std::unique_ptr<TSimpleTimer> FTimer;
  TBitmap32 FBgCanvas, FTextCanvas;
  std::unique_ptr<TFont> FFont, FHotFont;
  String FText = kDefaultText;
  bool FActiveScroll = true;
  bool FAllowClick = false;
  bool FLoopMode = true;
  uint32_t FSpeed = 100;
  uint8_t FStep = 2;
  int FWidth = 400;
  TCursor FCursor = crHandPoint;
  int FTextWidth = 0, FTextHeight = 0;
  int FDispX = 0, FNewX = 0;
  bool FPlaced = false;  // FDispX was put at the area's right end since scrolling started
  TRect FMessageRect;
  TNCButtonState FState = bsNormal;
};

class TKvSkinNCMessage : public TCustomKvSkinNCMessage {
  KV_CLASS(TKvSkinNCMessage, TCustomKvSkinNCMessage)
 public:
  explicit TKvSkinNCMessage(TComponent* owner) : TCustomKvSkinNCMessage(owner) {}
  static void Publish(TPublisher& p);
};

}  // namespace kv
