/*
 * Implements the frame animation control. Start sets the timer's interval and the first frame.
 * Each tick runs Tick, which moves FCurrentFrame according to Loop and Reverse and repaints.
 * DrawBody centres the picture of the nearest existing frame. The image list is held by pointer; a
 * change link repaints on its changes, and Notification drops it on removal. OnProcess and
 * OnFinish may free the control, so Tick checks the alive flag after calling them.
 */
#include "controls/uKvSkinAnimation.h"

#include <algorithm>

#include "controls/uKvSkinHelper.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinCustomAnimation)
KV_IMPLEMENT_CLASS(TKvSkinAnimation)

void TKvSkinAnimation::Publish(TPublisher& p) {
  using A = TKvSkinAnimation;
  p.Integer("CurrentFrame", &A::CurrentFrame, &A::SetCurrentFrame).NoDefault();
  p.Bool("AutoSize", &A::AutoSize, &A::SetAutoSize).Default(1);
  p.Component("Images", &A::Images, &A::SetImages);
  p.Integer("Delay", &A::Delay, &A::SetDelay).Default(68);
  p.Bool("Loop", &A::Loop, &A::SetLoop).Default(1);
  p.Bool("Reverse", &A::Reverse, &A::SetReverse).Default(0);
  p.Event("OnProcess", &A::OnProcess);
  p.Event("OnFinish", &A::OnFinish);
}

TKvSkinCustomAnimation::TKvSkinCustomAnimation(TComponent* owner)
    : TKvSkinCustomControl(owner),
      FTimer(std::make_unique<uKvSimpleTimer::TSimpleTimer>()),
      FImageChangeLink(std::make_unique<TChangeLink>()) {
  // The control starts at 105 by 105. The timer's default 1000 ms interval is replaced by Delay at
  // each Start.
  SetBounds(Left(), Top(), 105, 105);
  FTimer->SetOnTimer([this](TObject*) { Tick(); });
  FImageChangeLink->OnChange = [this](TObject*) { Invalidate(); };
}

TKvSkinCustomAnimation::~TKvSkinCustomAnimation() = default;

void TKvSkinCustomAnimation::BeforeDestruction() {
  // The timer is stopped and the list detached before the base teardown, so no tick or list change
  // reaches a control being destroyed.
  FTimer->SetEnabled(false);
  SetImages(nullptr);
  TKvSkinCustomControl::BeforeDestruction();
}

void TKvSkinCustomAnimation::SetCurrentFrame(int value) {
  if (FCurrentFrame == value) return;
  FCurrentFrame = value;
  Invalidate();
}

void TKvSkinCustomAnimation::SetImages(TCustomImageList* value) {
  if (!ChangeImageList(this, FImageChangeLink.get(), FImages, value)) return;
  // Only a list that is there gives the control its size.
  if (value != nullptr && FAutoSize) SetBounds(Left(), Top(), value->Width(), value->Height());
  if (!InState(csDestroying)) Invalidate();
}

void TKvSkinCustomAnimation::Notification(TComponent* component, TOperation operation) {
  TKvSkinCustomControl::Notification(component, operation);
  // Dropping the removed list makes FrameCount 0, so DrawBody draws nothing and Tick returns at
  // once.
  if (operation == TOperation::opRemove && component == FImages) {
    FImages = nullptr;
    if (!InState(csDestroying)) Invalidate();
  }
}

void TKvSkinCustomAnimation::Start() {
  // A delay of 0 would make a timer that never fires: the animation would freeze.
  FTimer->SetInterval(static_cast<uint32_t>(std::max(1, FDelay)));
  FTimer->SetEnabled(true);
  // A one-way backward run starts one past the last frame. With 5 frames it starts at 5, shows 4,
  // 3, 2, 1, 0, steps to -1 (no OnProcess there), and the next tick finishes. A back-and-forth run
  // starts at 0, and Reverse without a list leaves the frame alone.
  if (FReverse && !FLoop && FImages != nullptr) SetCurrentFrame(FrameCount());
  else if (!(FReverse && FImages == nullptr)) SetCurrentFrame(0);
}

void TKvSkinCustomAnimation::Pause() { FTimer->SetEnabled(false); }

void TKvSkinCustomAnimation::Stop() {
  FTimer->SetEnabled(false);
  SetCurrentFrame(0);
}

void TKvSkinCustomAnimation::Tick() {
  if (Designing(*this) || FImages == nullptr) return;
  const int n = FrameCount();
  if (FReverse && FLoop) {
    // A frame set from outside the list (a form file, a handler) steps back into it first.
    FCurrentFrame = std::clamp(FCurrentFrame, 0, std::max(0, n - 1)) + (FForth ? 1 : -1);
    if (FCurrentFrame > 0 && FCurrentFrame >= n - 1) FForth = false;
    if (FCurrentFrame <= 0) FForth = true;
  } else if (FCurrentFrame >= 0 && FCurrentFrame < (FReverse ? n + 1 : n - 1)) {
    FCurrentFrame += FReverse ? -1 : 1;
    if (FCurrentFrame >= 0 && FCurrentFrame <= n - 1 && OnProcess) {
      // If OnProcess freed the control, the flag reads false and nothing more of this object is
      // touched.
      const auto alive = FAlive.Watch();
      OnProcess(this);
      if (!*alive) return;
    }
  } else if (FLoop) {
    FCurrentFrame = 0;
  } else {
    FTimer->SetEnabled(false);
    const auto alive = FAlive.Watch();
    if (OnFinish) OnFinish(this);
    if (!*alive) return;
  }
  Invalidate();
}

void TKvSkinCustomAnimation::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  const int n = FrameCount();
  if (n == 0) return;  // an empty list has no frame to show
  TBitmap32 frame;
  // Clamping maps the one-past-the-end and -1 frames of backward runs to the last and first
  // pictures.
  frame.Assign(&FImages->Image(std::clamp(FCurrentFrame, 0, n - 1)));
  frame.SetDrawMode(dmBlend);
  // The frame is centred: with a 105-wide control and a 32-wide frame, it is drawn at x=36.
  buffer.Draw((Width() - frame.Width()) / 2, (Height() - frame.Height()) / 2, frame);
}

}  // namespace kv
