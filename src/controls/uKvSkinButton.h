// The concrete skinned buttons: a picture button, the standard nine-sliced push button, a flat
// tool button with an icon, and a button that plays a frame strip on hover.
#pragma once

#include <memory>

#include "controls/uKvCustomButton.h"
#include "platform/vcl/Timer.h"

namespace kv {

// A button drawn from its Pictures strip, unscaled at ImageOffset or stretched (Streach).
class TKvSkinImageButton : public TKvSkinCustomButton {
  KV_CLASS(TKvSkinImageButton, TKvSkinCustomButton)
 public:
  explicit TKvSkinImageButton(TComponent* owner);
  static void Publish(TPublisher& p);
};

// The standard push button: "KvSkinButton" nine-sliced over the whole control.
class TKvSkinButton : public TKvSkinCustomButton {
  KV_CLASS(TKvSkinButton, TKvSkinCustomButton)
 public:
  explicit TKvSkinButton(TComponent* owner);
  static void Publish(TPublisher& p);

 protected:
  void DrawBody(TBitmap32& buffer) override;
};

// A flat tool button: "KvSkinFlatBtn" behind an icon (Image) and an optional glowing caption.
class TKvSkinToolButton : public TKvSkinCustomButton {
  KV_CLASS(TKvSkinToolButton, TKvSkinCustomButton)
 public:
  explicit TKvSkinToolButton(TComponent* owner);
  static void Publish(TPublisher& p);

  const TKvResID& Image() const { return FImage; }
  void SetImage(const TKvResID& value);
  TKvLightClass* Light() const { return FLight.get(); }

 protected:
  void DrawBody(TBitmap32& buffer) override;

 private:
  void DrawToolCaption(TBitmap32& buffer, const TPoint& origin, bool pressed);
  TKvResID FImage;
  std::unique_ptr<TKvLightClass> FLight = std::make_unique<TKvLightClass>();
};

// The frame strip of an animate button: a skin image and the number of frames in it.
class TKvAnimatePicture : public TPersistent {
  KV_CLASS(TKvAnimatePicture, TPersistent)
 public:
  TKvAnimatePicture() = default;
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;

  const TKvResID& Picture() const { return FPicture; }
  void SetPicture(const TKvResID& value);
  int Count() const { return FCount; }
  void SetCount(int value);
  TNotifyEvent OnChanged;

 protected:
  virtual void DoChanged();

 private:
  TKvResID FPicture;
  int FCount = 0;
};

// Plays its strip forward once while the pointer enters and backward from where it stands
// when the pointer leaves.
class TKvSkinAnimateButton : public TKvSkinCustomButton {
  KV_CLASS(TKvSkinAnimateButton, TKvSkinCustomButton)
 public:
  explicit TKvSkinAnimateButton(TComponent* owner);
  ~TKvSkinAnimateButton() override;
  static void Publish(TPublisher& p);

  TKvAnimatePicture* Animate() const { return FAnimate.get(); }
  uint32_t AnimateSpeed() const { return FAnimateSpeed; }
  void SetAnimateSpeed(uint32_t value);
  int FrameIndex() const { return FIndex; }
  int FrameCount() const { return static_cast<int>(FFrames.size()); }
  const TTimer& FrameTimer() const { return *FTimer; }
  void ScaleControlsForDpi(int newPPI) override;
  void Dispatch(TMessage& m) override;

 protected:
  void DrawBody(TBitmap32& buffer) override;

 private:
  void AnimateChanged();
  void CutFrames();
  void TimerTick();
  std::unique_ptr<TKvAnimatePicture> FAnimate = std::make_unique<TKvAnimatePicture>();
  uint32_t FAnimateSpeed = 80;
  TDynKvSkinImage FFrames;
  int FIndex = 0;
  TKvSkinImage* FCurrent = nullptr;
  std::unique_ptr<TTimer> FTimer;
};

}  // namespace kv
