// The animate button of uKvSkinButton.h: a frame strip played on hover.
#include "controls/uKvSkinButton.h"

#include "platform/gfx/TextOut.h"
#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvAnimatePicture)
KV_IMPLEMENT_CLASS(TKvSkinAnimateButton)

namespace {

// The quickest frame step, whatever the speed and the number of frames.
constexpr uint32_t kMinFrameInterval = 5;

}  // namespace

// --- the strip

void TKvAnimatePicture::Publish(TPublisher& p) {
  p.Str("Picture", &TKvAnimatePicture::Picture, &TKvAnimatePicture::SetPicture);
  p.Integer("Count", &TKvAnimatePicture::Count, &TKvAnimatePicture::SetCount).Default(0);
}

void TKvAnimatePicture::Assign(const TPersistent* source) {
  // Copying through the setters raises OnChanged once per differing field, and each notice makes
  // the owning button cut its frames again.
  if (const auto* other = dynamic_cast<const TKvAnimatePicture*>(source)) {
    SetPicture(other->FPicture);
    SetCount(other->FCount);
    return;
  }
  TPersistent::Assign(source);
}

void TKvAnimatePicture::SetPicture(const TKvResID& value) {
  if (Store(FPicture, value)) DoChanged();
}

void TKvAnimatePicture::SetCount(int value) {
  if (Store(FCount, value)) DoChanged();
}

void TKvAnimatePicture::DoChanged() {
  // OnChanged may be empty; the animate button fills it in its constructor.
  if (OnChanged) OnChanged(this);
}

// --- the button

void TKvSkinAnimateButton::Publish(TPublisher& p) {
  p.Object("CaptionOffset", &TKvSkinCustomButton::CaptionOffset);
  p.Bool("CaptionVisible", &TKvSkinCustomButton::CaptionVisible, &TKvSkinCustomButton::SetCaptionVisible).Default(0);
  p.Object("Animate", &TKvSkinAnimateButton::Animate);
  p.Integer("AnimateSpeed", &TKvSkinAnimateButton::AnimateSpeed, &TKvSkinAnimateButton::SetAnimateSpeed).Default(80);
}

TKvSkinAnimateButton::TKvSkinAnimateButton(TComponent* owner)
    : TKvSkinCustomButton(owner), FTimer(std::make_unique<TTimer>(nullptr)) {
  // The button starts at 48 by 48. The timer starts off and is switched on only by pointer enter
  // or leave.
  SetBounds(Left(), Top(), 48, 48);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject*) { TimerTick(); });
  FAnimate->OnChanged = [this](TObject*) { AnimateChanged(); };
}

TKvSkinAnimateButton::~TKvSkinAnimateButton() {
  // The timer is freed before the other members, and FCurrent is dropped because it points into
  // FFrames.
  FTimer.reset();
  FCurrent = nullptr;
}

void TKvSkinAnimateButton::SetAnimateSpeed(uint32_t value) {
  if (Store(FAnimateSpeed, value)) AnimateChanged();
}

void TKvSkinAnimateButton::AnimateChanged() {
  // FCurrent points into FFrames, which CutFrames may replace, so it is cleared first and the run
  // restarts at frame 0.
  FCurrent = nullptr;
  FIndex = 0;
  CutFrames();
  Invalidate();
}

// A count that would make frames narrower than a pixel gives no frames (SpliteImg).
void TKvSkinAnimateButton::CutFrames() {
  // A count of zero or less empties the strip. A name that finds no image returns before FFrames
  // or the interval change.
  const int count = FAnimate->Count();
  if (count <= 0) {
    FFrames.clear();
    return;
  }
  TKvSkinImage* picture = FAnimate->Picture().empty() ? nullptr : KvGetImageByName(FAnimate->Picture(), true);
  if (picture == nullptr) return;
  FFrames = SpliteImg(picture, count);
  // The interval is one frame's share of AnimateSpeed, floored at kMinFrameInterval. For example,
  // 80 ms over 8 frames gives 10 ms, and 80 over 32 gives 2 by integer division, raised to 5.
  FTimer->SetInterval(std::max(kMinFrameInterval, FAnimateSpeed / static_cast<uint32_t>(count)));
}

void TKvSkinAnimateButton::ScaleControlsForDpi(int newPPI) {
  TKvSkinCustomButton::ScaleControlsForDpi(newPPI);
  // After a DPI change the frames are cut again and the run restarts from the first frame.
  AnimateChanged();
}

void TKvSkinAnimateButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
      TKvSkinCustomButton::Dispatch(m);
      // On entry the forward run restarts at frame 0. On leave FIndex is kept, so the backward run
      // starts where the forward one stopped. Neither starts the timer at design time.
      FIndex = 0;
      if (!Designing(*this)) FTimer->SetEnabled(true);
      return;
    case CM_MOUSELEAVE:
      TKvSkinCustomButton::Dispatch(m);
      if (!Designing(*this)) FTimer->SetEnabled(true);
      return;
    default: TKvSkinCustomButton::Dispatch(m);
  }
}

// Forward while the pointer is in, backward once it left; the timer stops at either end.
void TKvSkinAnimateButton::TimerTick() {
  // With 4 frames and the pointer in, the ticks show 0, 1, 2, 3; then next=4 exceeds last and the
  // timer stops with FIndex at 3. After leaving, it shows 3, 2, 1, 0 and stops at next=-1. With no
  // frames, last is -1, so nothing is shown and the first tick stops the timer.
  const int last = static_cast<int>(FFrames.size()) - 1;
  if (FIndex >= 0 && FIndex <= last) {
    FCurrent = FFrames[static_cast<size_t>(FIndex)].get();
    Invalidate();
  }
  const int next = MouseIn() ? FIndex + 1 : FIndex - 1;
  if (next < 0 || next > last) FTimer->SetEnabled(false);
  else FIndex = next;
}

void TKvSkinAnimateButton::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  // At design time the timer never runs, so an empty strip is cut here to let the first frame
  // appear.
  if (Designing(*this) && FFrames.empty()) CutFrames();
  const TKvSkinImage* frame = FFrames.empty() ? nullptr : FFrames.front().get();
  // FCurrent is used only while hot or animating; otherwise the first frame rests on the button.
  if ((IsHot() || FTimer->Enabled()) && FCurrent != nullptr) frame = FCurrent;
  if (frame != nullptr) {
    // A pressed button draws its frame shifted down and right by 1 pixel.
    const int at = IsPressed() ? 1 : 0;
    buffer.Draw(at, at, *frame);
  }
  if (CaptionVisible()) {
    TFont font;
    font.Assign(&Font());
    // A copy of the font is scaled, so the control's own Font stays unscaled.
    SetDPIScaledFont(this, font);
    TextOut(buffer, CaptionOffset()->X(), CaptionOffset()->Y(), Caption(), font, Color32(font.Color()));
  }
  DrawFinish(buffer, false);
}

}  // namespace kv
