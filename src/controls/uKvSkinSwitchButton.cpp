/*
 * Draws and drives an on/off switch whose look comes from two picture sets, one for each state,
 * each made from a named skin image cut into three frames. Mouse presses and the Space key toggle
 * Checked through SetChecked, which repaints and raises OnChanged only when the value really
 * changes. Dispatch keeps FMouseIn and FMouseDown up to date, and DrawBody uses them to choose the
 * pressed, hot or normal frame of the current state's set.
 */
#include "controls/uKvSkinSwitchButton.h"

#include "platform/gfx/TextOut.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinSwitchButton)

namespace {

const TEnumNames kAlignNames = {"sbcaLeft", "sbcaRigth"};

// Fills a new picture set from the named image with a frame count of three; the switch then owns
// it through the returned pointer.
std::unique_ptr<TPngPictures> SwitchStrip(const char16_t* image) {
  auto p = std::make_unique<TPngPictures>();
  UseStateStrip(*p, image, 3);
  return p;
}

}  // namespace

void TKvSkinSwitchButton::Publish(TPublisher& p) {
  p.Bool("CanFocused", &TKvSkinSwitchButton::CanFocused, &TKvSkinSwitchButton::SetCanFocused).Default(1);
  p.Object("ImageOFF", &TKvSkinSwitchButton::ImageOFF);
  p.Object("ImageON", &TKvSkinSwitchButton::ImageON);
  p.Bool("Checked", &TKvSkinSwitchButton::Checked, &TKvSkinSwitchButton::SetChecked).Default(0);
  p.Bool("CaptionVisible", &TKvSkinSwitchButton::CaptionVisible, &TKvSkinSwitchButton::SetCaptionVisible)
      .NoDefault();
  p.Str("CaptionOFF", &TKvSkinSwitchButton::CaptionOFF, &TKvSkinSwitchButton::SetCaptionOFF);
  p.Str("CaptionON", &TKvSkinSwitchButton::CaptionON, &TKvSkinSwitchButton::SetCaptionON);
  p.Enum("CaptionAlign", &TKvSkinSwitchButton::CaptionAlign, &TKvSkinSwitchButton::SetCaptionAlign, kAlignNames)
      .Default(sbcaLeft);
  p.Event("OnChanged", &TKvSkinSwitchButton::OnChanged);
  p.Event("CustomDraw", &TKvSkinSwitchButton::CustomDraw);
}

TKvSkinSwitchButton::TKvSkinSwitchButton(TComponent* owner)
    : TKvSkinCustomControl(owner),
      FImageOFF(SwitchStrip(u"KvSkinSwitch_off")),
      FImageON(SwitchStrip(u"KvSkinSwitch_on")) {
  SetControlStyle(csCaptureMouse | csClickEvents | csDoubleClicks);
  // Starts the switch at 34 by 18 pixels and puts it in the tab order.
  SetBounds(Left(), Top(), 34, 18);
  SetTabStop(true);
}

// Setting the same value again repaints nothing and raises no OnChanged.
void TKvSkinSwitchButton::SetChecked(bool value) {
  if (FChecked == value) return;
  FChecked = value;
  DoChange();
}

void TKvSkinSwitchButton::DoChange() {
  Invalidate();
  if (OnChanged) OnChanged(this);
}

void TKvSkinSwitchButton::SetCaptionVisible(bool value) {
  if (FCaptionVisible == value) return;
  FCaptionVisible = value;
  Invalidate();
}

void TKvSkinSwitchButton::SetCaptionOFF(const String& value) {
  if (FCaptionOFF == value) return;
  FCaptionOFF = value;
  Invalidate();
}

void TKvSkinSwitchButton::SetCaptionON(const String& value) {
  if (FCaptionON == value) return;
  FCaptionON = value;
  Invalidate();
}

void TKvSkinSwitchButton::SetCaptionAlign(TKvSwitchButtonCaptionAlign value) {
  if (FCaptionAlign == value) return;
  FCaptionAlign = value;
  Invalidate();
}

// The strip of the state cut into its set's Count frames; the caption left or right of the
// frame; CustomDraw last. Nothing is drawn when the strip gives no frames.
void TKvSkinSwitchButton::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  const TPngPictures& set = FChecked ? *FImageON : *FImageOFF;
  const TDynKvSkinImage frames = SpliteImg(KvGetImageByName(set.Image(), true), set.Count());
  if (frames.empty()) return;
  // The pressed frame wins over the hot one, and the hot one over the normal one. An index outside
  // the cut frames leaves frame null, so only the caption and CustomDraw are drawn.
  const int index = FMouseDown ? set.Pressed() : FMouseIn ? set.Hot() : set.Normal();
  const TKvSkinImage* frame =
      index >= 0 && index < static_cast<int>(frames.size()) ? frames[static_cast<size_t>(index)].get() : nullptr;
  const int frameWidth = frame != nullptr ? frame->Width() : 0;
  int x = 0;
  if (FCaptionVisible) {
    const String& text = FChecked ? FCaptionON : FCaptionOFF;
    const int y = (Height() - TextHeight(Font(), text)) / 2;
    const TColor32 color = Color32(Font().Color());
    // With left alignment the frame moves right of the text. With scaled gaps of 4 and 6 and a
    // caption 30 pixels wide, the frame starts at x = 4 + 30 + 6 = 40.
    if (FCaptionAlign == sbcaLeft) {
      const int tx = GetDPIScaledPixels(this, 4);
      TextOut(buffer, tx, y, text, Font(), color);
      x = tx + TextWidth(Font(), text) + GetDPIScaledPixels(this, 6);
    } else {
      // With right alignment the frame stays at x = 0, and the caption starts 6 scaled pixels past
      // the frame's width.
      TextOut(buffer, GetDPIScaledPixels(this, 6) + frameWidth, y, text, Font(), color);
    }
  }
  // Centred vertically: an 18-pixel-high control with a 14-pixel frame draws it at y = 2.
  if (frame != nullptr) buffer.Draw(x, (Height() - frame->Height()) / 2, *frame);
  if (CustomDraw) CustomDraw(this, &buffer);
}

// Focus and the Space key come before the inherited processing, and only when CanFocused.
void TKvSkinSwitchButton::WndProc(TMessage& m) {
  if (FCanFocused) {
    // Each Space WM_KEYDOWN toggles the switch before the inherited handler sees the message.
    if (m.Msg == WM_KEYDOWN && m.WParam == VK_SPACE) SetChecked(!FChecked);
    // Focus is taken on a press or double-click only at run time, and only when the control is not
    // already focused.
    if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && !InState(csDesigning) && !Focused() &&
        CanFocus())
      SetFocus();
  }
  TKvSkinCustomControl::WndProc(m);
}

void TKvSkinSwitchButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TKvSkinCustomControl::Dispatch(m);
      FMouseIn = m.Msg == CM_MOUSEENTER;
      Invalidate();
      return;
    case WM_LBUTTONDOWN:
      TKvSkinCustomControl::Dispatch(m);
      // FMouseDown is set before the toggle, so the repaint shows the pressed frame of the new
      // state. The toggle happens on the press, not on release.
      FMouseDown = true;
      SetChecked(!FChecked);
      Invalidate();
      return;
    case WM_LBUTTONUP:
      // Cleared before the inherited handler runs, so anything it triggers already sees the button
      // as released.
      FMouseDown = false;
      TKvSkinCustomControl::Dispatch(m);
      Invalidate();
      return;
    default: TKvSkinCustomControl::Dispatch(m);
  }
}

}  // namespace kv
