// The frame animation control: plays the pictures of an image list as the frames of an
// animation, forward, backward or back and forth, on a light timer.
#pragma once

#include <memory>

#include "controls/uKvSimpleTimer.h"
#include "controls/uKvSkinCtrls.h"
#include "platform/vcl/ImgList.h"

namespace kv {

class TKvSkinCustomAnimation : public TKvSkinCustomControl {
  KV_CLASS(TKvSkinCustomAnimation, TKvSkinCustomControl)
 public:
  explicit TKvSkinCustomAnimation(TComponent* owner);
  ~TKvSkinCustomAnimation() override;
  void BeforeDestruction() override;

  // The frame shown. Backward runs start one past the last frame and may end one before the
  // first; the picture drawn is always the nearest frame that exists.
  int CurrentFrame() const { return FCurrentFrame; }
  void SetCurrentFrame(int value);
  // Assigning a list sizes the control to its pictures.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value) { FAutoSize = value; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  // Milliseconds per frame, taken at Start (at least 1).
  int Delay() const { return FDelay; }
  void SetDelay(int value) { FDelay = value; }
  bool Loop() const { return FLoop; }
  void SetLoop(bool value) { FLoop = value; }
  // Play backward; with Loop, back and forth.
  bool Reverse() const { return FReverse; }
  void SetReverse(bool value) { FReverse = value; }
  bool Playing() const { return FTimer->Enabled(); }

  void Start();
  void Pause();
  void Stop();

  // After a step onto a frame, and when a run that does not loop ends.
  TNotifyEvent OnProcess, OnFinish;

 protected:
  void DrawBody(TBitmap32& buffer) override;
  void Notification(TComponent* component, TOperation operation) override;
  // One step of the animation (the timer's tick).
  void Tick();

 private:
  int FrameCount() const { return FImages != nullptr ? FImages->Count() : 0; }

  std::unique_ptr<uKvSimpleTimer::TSimpleTimer> FTimer;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  TCustomImageList* FImages = nullptr;
  int FCurrentFrame = 0;
  bool FAutoSize = true;
  int FDelay = 68;
  bool FLoop = true;
  bool FReverse = false;
  bool FForth = true;  // the direction of a back-and-forth run
  TAliveFlag FAlive;   // handlers may free the control
};

class TKvSkinAnimation : public TKvSkinCustomAnimation {
  KV_CLASS(TKvSkinAnimation, TKvSkinCustomAnimation)
 public:
  explicit TKvSkinAnimation(TComponent* owner) : TKvSkinCustomAnimation(owner) {}
  static void Publish(TPublisher& p);
};

}  // namespace kv
