// A caption-bar picture (usually the form icon), as large as its skin picture. Clicking it
// drags the form.
#pragma once

#include "forms/uKvSkinNCCtrlBase.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvSkinNCImage : public TKvSkinNCCtrlBase {
  KV_CLASS(TKvSkinNCImage, TKvSkinNCCtrlBase)
 public:
  explicit TKvSkinNCImage(TComponent* owner);
  static void Publish(TPublisher& p);

  const TKvResID& Picture() const { return FPicture; }
  void SetPicture(const TKvResID& value);
  bool CaptureMouse() const { return FCaptureMouse; }
  void SetCaptureMouse(bool value) { FCaptureMouse = value; }

  bool TakesCaptionClick() const override { return FCaptureMouse; }
  bool BlocksCaptionDoubleClick() const override { return false; }
  void Paint(TBitmap32& canvas) override;
  void LMouseDown() override;

 protected:
  int GetWidth() const override;
  int GetHeight() const override;

 private:
  TKvResID FPicture;
  bool FCaptureMouse = true;
};

}  // namespace kv
