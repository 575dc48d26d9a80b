#include "forms/uKvSkinSizeGrip.h"

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinSizeGrip)

void TKvSkinSizeGrip::Publish(TPublisher& p) {
  p.Str("Image", &TKvSkinSizeGrip::Image, &TKvSkinSizeGrip::SetImage);
}

TKvSkinSizeGrip::TKvSkinSizeGrip(TComponent* owner) : TKvSkinCustomControl(owner) {
  SetBounds(Left(), Top(), 20, 20);
  SetAnchors(akRight | akBottom);
  SetCursor(crSizeNWSE);
  SetAutoInvalidate(true);
}

void TKvSkinSizeGrip::SetImage(const TKvResID& v) {
  FImage = v;
  Invalidate();
}

// The grip works while it sits on a form that is not maximised. The form is looked up each
// time, so a grip moved to another form never keeps the old one.
bool TKvSkinSizeGrip::Active() {
  FDestForm = GetParentForm(this);
  if (FDestForm == nullptr) return false;
  if (FDestForm->HandleAllocated()) return !IsZoomed(FDestForm->WindowHandle());
  return FDestForm->WindowState() != wsMaximized;
}

void TKvSkinSizeGrip::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  FDragged = Active();
  if (!FDragged) return;
  SetCursor(crSizeNWSE);
  if (const TKvSkinImage* image = KvGetImageByName(FImage, true))
    buffer.Draw(Width() - image->Width() - 1, Height() - image->Height() - 1, *image);
}

void TKvSkinSizeGrip::WndProc(TMessage& m) {
  if (m.Msg == WM_LBUTTONDOWN && !InState(csDesigning) && Active()) {
    ReleaseCapture();
    SendMessage(FDestForm->Handle(), WM_SYSCOMMAND, SC_DragSize, 0);
    return;
  }
  TKvSkinCustomControl::WndProc(m);
}

}  // namespace kv
