/*
 * Implements the shared base of the skinned check controls and the check box built on it. The base
 * publishes Pictures, Checked, Light and OnChanged. It draws one of four frames cut from the skin
 * picture beside a glowing caption, and repaints on hover, focus and check messages. The check box
 * supplies the frame order, the caption gap and how Checked changes. It toggles Checked on a left
 * press or the space key, and each real change repaints and then raises OnChanged through
 * DoChanged.
 */
#include "controls/uKvSkinCheckBox.h"

#include "platform/gfx/DrawText.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinCustomCheckControl)
KV_IMPLEMENT_CLASS(TKvSkinCheckBox)

// --- the shared base

void TKvSkinCustomCheckControl::Publish(TPublisher& p) {
  p.Str("Pictures", &TKvSkinCustomCheckControl::Pictures, &TKvSkinCustomCheckControl::SetPictures);
  p.Bool("Checked", &TKvSkinCustomCheckControl::Checked, &TKvSkinCustomCheckControl::SetChecked).Default(0);
  p.Object("Light", &TKvSkinCustomCheckControl::Light);
  p.Event("OnChanged", &TKvSkinCustomCheckControl::OnChanged);
}

TKvSkinCustomCheckControl::TKvSkinCustomCheckControl(TComponent* owner, const TKvResID& pictures)
    : TKvSkinCustomControl(owner), FPictures(pictures) {
  SetTabStop(true);
  // Only the size changes here, to 113 by 17 pixels; the current position is kept.
  SetBounds(Left(), Top(), 113, 17);
  // The glow is drawn in DrawBody, so any change to the light's settings must repaint.
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
}

void TKvSkinCustomCheckControl::SetPictures(const TKvResID& value) {
  if (FPictures == value) return;
  FPictures = value;
  Invalidate();
}

void TKvSkinCustomCheckControl::DoChanged() {
  if (OnChanged) OnChanged(this);
}

void TKvSkinCustomCheckControl::CreateWnd() {
  TKvSkinCustomControl::CreateWnd();
  // Gives a newly created window the stored state; the BM_SETCHECK branch of Dispatch answers it
  // from FChecked.
  SendMessage(WindowHandle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The frame at the left (right, right to left), vertically centred and unscaled; the caption
// beside it. Without a skin picture nothing is drawn, not even the caption.
void TKvSkinCustomCheckControl::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  const TDynKvSkinImage frames = SpliteImg(KvGetImageByName(FPictures, true), 4);
  // With fewer than four frames the control shows only its background.
  if (frames.size() < 4) return;
  // For the check box, a checked control under the pointer takes frame 2 + 1 = 3, and an unchecked
  // one not under it takes frame 0.
  const TKvSkinImage& frame = *frames[static_cast<size_t>(FrameIndex(FChecked, FMouseInControl))];
  const bool rtl = BiDiMode() == bdRightToLeft;
  const int fx = rtl ? Width() - frame.Width() : 0;
  buffer.Draw(fx, Height() / 2 - frame.Height() / 2, frame);

  const int gap = CaptionGap();
  // Right to left, a control 100 wide with a frame 13 wide and a gap of 3 lays the caption in
  // 0..84.
  TRect text = rtl ? Rect(0, 0, Width() - frame.Width() - gap, Height()) : Rect(frame.Width() + gap, 0, Width(), Height());
  const uint32_t flags = DT_SINGLELINE | DT_VCENTER | (rtl ? DT_RIGHT : 0);
  DrawLightGlow(buffer, text, Caption(), flags, Font(), *FLight);
  // A disabled control draws its caption in a fixed light grey instead of the font colour.
  const TColor color = Enabled() ? Font().Color() : static_cast<TColor>(0xD1D1D1);
  DrawText(buffer, Caption(), text, flags, Font(), Color32(color));
}

void TKvSkinCustomCheckControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TKvSkinCustomControl::Dispatch(m);
      FMouseInControl = m.Msg == CM_MOUSEENTER;
      Invalidate();
      return;
    case BM_SETCHECK:
      // Answers the state; the state itself only changes through Checked.
      TKvSkinCustomControl::Dispatch(m);
      m.Result = FChecked ? 1 : 0;
      Invalidate();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TKvSkinCustomControl::Dispatch(m);
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      // The caption's accelerator only focuses the control and does not toggle it; Result 1 marks
      // the key as taken.
      if (IsAccel(static_cast<uint32_t>(m.WParam), Caption()) && CanFocus()) {
        SetFocus();
        m.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TKvSkinCustomControl::Dispatch(m);
}

// --- the check box

TKvSkinCheckBox::TKvSkinCheckBox(TComponent* owner) : TKvSkinCustomCheckControl(owner, u"KvSkinCheckBox") {}

int TKvSkinCheckBox::CaptionGap() const { return GetDPIScaledPixels(this, 3); }

void TKvSkinCheckBox::SetChecked(bool value) {
  // Setting the same value returns early, so OnChanged fires only on a real change.
  if (FChecked == value) return;
  FChecked = value;
  Invalidate();
  DoChanged();
}

// The state toggles on the press, not on the release.
void TKvSkinCheckBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
      TKvSkinCustomCheckControl::Dispatch(m);
      if (CanFocus()) SetFocus();
      // Going through SetChecked brings the repaint and OnChanged; the base has already seen the
      // press.
      SetChecked(!FChecked);
      return;
    case WM_KEYDOWN:
      if (m.WParam == VK_SPACE) {
        SetChecked(!FChecked);
        Invalidate();
      }
      // After the toggle, the key still goes on to the base handler.
      break;
    default: break;
  }
  TKvSkinCustomCheckControl::Dispatch(m);
}

}  // namespace kv
