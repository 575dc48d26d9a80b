// A caption-bar text label (usually the form title), with an optional glow and an ellipsis
// when a maximum width is set. Clicking it drags the form.
#pragma once

#include <memory>

#include "forms/uKvSkinNCCtrlBase.h"
#include "platform/gfx/Font.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvSkinNCLabel : public TKvSkinNCCtrlBase {
  KV_CLASS(TKvSkinNCLabel, TKvSkinNCCtrlBase)
 public:
  explicit TKvSkinNCLabel(TComponent* owner);
  ~TKvSkinNCLabel() override;
  static void Publish(TPublisher& p);

  TKvLightClass* Light() const { return FLight.get(); }
  void SetLight(const TKvLightClass& value) { FLight->Assign(&value); }
  TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
  void SetEllipsisPosition(TEllipsisPosition value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& value) { FFont->Assign(&value); }
  bool CaptureMouse() const { return FCaptureMouse; }
  void SetCaptureMouse(bool value) { FCaptureMouse = value; }
  bool RenderText() const { return FRenderText; }
  void SetRenderText(bool value) { FRenderText = value; }
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int value);
  // The measured size: MaxWidth (when set) or the text's width, and the text's height.
  int Width() const { return GetWidth(); }
  int Height() const { return GetHeight(); }

  bool TakesCaptionClick() const override { return FCaptureMouse; }
  bool BlocksCaptionDoubleClick() const override { return false; }
  void Paint(TBitmap32& canvas) override;
  void LMouseDown() override;
  void DPIChanged() override;

 protected:
  int GetWidth() const override;
  int GetHeight() const override;

 private:
  // The label's font at the DPI of the owner.
  void ScaledFont(TFont& font) const;
  void DoResetSize() const;
  void SizeChanged();

  std::unique_ptr<TKvLightClass> FLight;
  TEllipsisPosition FEllipsisPosition = epNone;
  String FCaption;
  std::unique_ptr<TFont> FFont;
  bool FCaptureMouse = true;
  bool FRenderText = false;
  int FMaxWidth = 0;
  mutable bool FResetSize = true;
  mutable int FWidth = 0, FHeight = 0;
};

}  // namespace kv
