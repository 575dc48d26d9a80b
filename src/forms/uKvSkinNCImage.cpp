// The caption-bar picture.
#include "forms/uKvSkinNCImage.h"

#include "forms/uKvSkinForm.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinNCImage)

namespace {

// The frame width the skinned form that registered the control restores after maximising; 0
// for any other host. The host is asked rather than the registry of skinned forms: a host
// that goes away makes its controls forget it, so this never reaches a freed form.
int RestoredFrameWidth(const TKvNCCtrlHost* host) {
  const auto* skinForm = dynamic_cast<const TKvSkinForm*>(host);
  return skinForm != nullptr ? skinForm->OldFramWidth() : 0;
}

}  // namespace

void TKvSkinNCImage::Publish(TPublisher& p) {
  p.Str("Picture", &TKvSkinNCImage::Picture, &TKvSkinNCImage::SetPicture);
  p.Bool("CaptureMouse", &TKvSkinNCImage::CaptureMouse, &TKvSkinNCImage::SetCaptureMouse).Default(1);
}

TKvSkinNCImage::TKvSkinNCImage(TComponent* owner) : TKvSkinNCCtrlBase(owner) {
  Pos()->SetXValue(2);
  Pos()->SetYValue(2);
}

void TKvSkinNCImage::SetPicture(const TKvResID& value) {
  if (FPicture == value) return;
  FPicture = value;
  Invalidate();
}

int TKvSkinNCImage::GetWidth() const {
  const TKvSkinImage* image = KvGetImageByName(FPicture, true);
  return image != nullptr ? image->Width() : 0;
}

int TKvSkinNCImage::GetHeight() const {
  const TKvSkinImage* image = KvGetImageByName(FPicture, true);
  return image != nullptr ? image->Height() : 0;
}

// While the form is maximised its frame is gone; the picture moves left by that width too.
void TKvSkinNCImage::Paint(TBitmap32& canvas) {
  TKvSkinNCCtrlBase::Paint(canvas);
  if (!PaintAllowed()) return;
  const TKvSkinImage* image = KvGetImageByName(FPicture, true);
  if (image == nullptr) return;
  int x = Pos()->X();
  if (FForm->HandleAllocated() && IsZoomed(FForm->Handle())) x -= RestoredFrameWidth(ParentObject());
  canvas.Draw(x, Pos()->Y(), *image);
}

void TKvSkinNCImage::LMouseDown() {
  if (FCaptureMouse) StartFormDrag();
  TKvSkinNCCtrlBase::LMouseDown();
}

}  // namespace kv
