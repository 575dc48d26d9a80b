/*
 * Implements the push and tool buttons and the publishing of the three button classes declared in
 * uKvSkinButton.h. The drop-down menu, the layers and the caption are published through small
 * shared helpers, so each class lists them in its own order and with its own caption default. Both
 * DrawBody methods paint the base background first. They then pick a frame kind from the hot and
 * pressed state, nine-slice that frame from the Pictures strip, and add the layers, the drop-down
 * segment, an icon or caption, and DrawFinish.
 */
#include "controls/uKvSkinButton.h"

#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinImageButton)
KV_IMPLEMENT_CLASS(TKvSkinButton)
KV_IMPLEMENT_CLASS(TKvSkinToolButton)

namespace {

using B = TKvSkinCustomButton;

void PublishDropdownMenu(TPublisher& p) { p.Component("DropdownMenu", &B::DropdownMenu, &B::SetDropdownMenu); }

void PublishLayers(TPublisher& p) {
  p.Object("Pictures", &B::Pictures);
  p.Bool("LayerMode", &B::LayerMode, &B::SetLayerMode).Default(0);
  p.Object("Layers", &B::Layers);
  p.Object("LayersOffset", &B::LayersOffset);
}

// The push button does not use this helper: it publishes CaptionVisible with a default of 1 and
// leaves CaptionOffset out.
void PublishCaption(TPublisher& p, bool visibleByDefault) {
  p.Bool("CaptionVisible", &B::CaptionVisible, &B::SetCaptionVisible).Default(visibleByDefault ? 1 : 0);
  p.Object("CaptionOffset", &B::CaptionOffset);
}

}  // namespace

// --- the picture button

void TKvSkinImageButton::Publish(TPublisher& p) {
  p.Bool("Streach", &B::Streach, &B::SetStreach).Default(0);
  PublishLayers(p);
  PublishCaption(p, false);
  p.Object("ImageOffset", &B::ImageOffset);
  PublishDropdownMenu(p);
}

TKvSkinImageButton::TKvSkinImageButton(TComponent* owner) : TKvSkinCustomButton(owner) {}

// --- the push button

void TKvSkinButton::Publish(TPublisher& p) {
  PublishDropdownMenu(p);
  PublishLayers(p);
  // The default of 1 matches the constructor's SetCaptionVisible(true).
  p.Bool("CaptionVisible", &B::CaptionVisible, &B::SetCaptionVisible).Default(1);
}

TKvSkinButton::TKvSkinButton(TComponent* owner) : TKvSkinCustomButton(owner) {
  // The push button's strip has 5 frames; the tool button's has 3, with no disabled frame.
  UseStateStrip(*Pictures(), u"KvSkinButton", 5);
  SetCaptionVisible(true);
  SetBounds(Left(), Top(), 75, 27);
}

// The frame nine-sliced over the whole buffer; the caption centred in the part left of the
// drop-down segment, shifted by PressedOffset while pressed.
void TKvSkinButton::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  TRect caption = ClientRect();
  const TFrameKind kind = StateFrame();
  // While pressed, the caption box moves right and down by PressedOffset on both axes.
  if (kind == fkPressed) OffsetRect(caption, PressedOffset(), PressedOffset());
  if (TKvSkinImage* frame = GetFrame(*Pictures(), kind)) DrawFrameSliced(buffer, *frame);
  if (LayerMode() && Layers()->Active()) DrawLayers(buffer);
  DrawDropdownMenu(buffer);
  // The drop-down segment is taken off the right of the caption box. For example, a 75-wide button
  // with a 16-wide segment centres its caption in the left 59 pixels.
  caption.Right -= DropdownMenuRect().Width();
  if (CaptionVisible()) DrawCaptionText(buffer, caption, WordWrap(), true);
  DrawFinish(buffer, true);
}

// --- the tool button

void TKvSkinToolButton::Publish(TPublisher& p) {
  PublishDropdownMenu(p);
  PublishLayers(p);
  PublishCaption(p, false);
  p.Object("ImageOffset", &B::ImageOffset);
  p.Str("Image", &TKvSkinToolButton::Image, &TKvSkinToolButton::SetImage);
  p.Object("Light", &TKvSkinToolButton::Light);
}

TKvSkinToolButton::TKvSkinToolButton(TComponent* owner) : TKvSkinCustomButton(owner) {
  UseStateStrip(*Pictures(), u"KvSkinFlatBtn", 3);
  SetBounds(Left(), Top(), 22, 22);
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
}

void TKvSkinToolButton::SetImage(const TKvResID& value) {
  if (Store(FImage, value)) Invalidate();
}

// No disabled frame: a disabled tool button keeps its normal look.
void TKvSkinToolButton::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  // Both offsets are read scaled for the current DPI.
  TPoint captionOrigin = CaptionOffset()->Scaled();
  TPoint picture = ImageOffset()->Scaled();
  TFrameKind kind = fkNormal;
  // Hot is tested first, so a pressed button under the pointer keeps the hot frame and the
  // unshifted icon and caption.
  if (IsHot()) {
    kind = fkHot;
  } else if (IsPressed()) {
    kind = fkPressed;
    // When pressed, the caption moves only 1 pixel, while the icon moves by the full
    // PressedOffset.
    if (PressedOffset() > 0) captionOrigin.X += 1;
    picture.X += PressedOffset();
  }
  if (TKvSkinImage* frame = GetFrame(*Pictures(), kind)) DrawFrameSliced(buffer, *frame);
  if (LayerMode() && Layers()->Active()) DrawLayers(buffer);
  DrawDropdownMenu(buffer);
  if (TKvSkinImage* icon = FImage.empty() ? nullptr : KvGetImageByName(FImage, true)) buffer.Draw(picture.X, picture.Y, *icon);
  if (CaptionVisible()) DrawToolCaption(buffer, captionOrigin, kind == fkPressed && PressedOffset() > 0);
  DrawFinish(buffer, false);
}

// Centred when nothing moves it; otherwise at the caption origin in a box of the text's size.
void TKvSkinToolButton::DrawToolCaption(TBitmap32& buffer, const TPoint& origin, bool pressed) {
  TFont scratch;
  const TFont& font = CaptionFont(scratch, false);
  const TColor32 color = Color32(font.Color());
  // The centred layout applies only without word wrap and with a zero caption offset.
  const bool centred = !WordWrap() && CaptionOffset()->X() == 0 && CaptionOffset()->Y() == 0;
  if (centred) {
    TRect rect = ClientRect();
    // When pressed, the centred box grows by 1 pixel on the left and the bottom, nudging the text
    // down and right.
    if (pressed) rect.Left += 1, rect.Bottom += 1;
    const uint32_t flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    DrawLightGlow(buffer, rect, Caption(), flags, font, *FLight);
    DrawText(buffer, Caption(), rect, flags, font, color);
    return;
  }
  TRect rect = Rect(origin.X, origin.Y, origin.X, origin.Y);
  // DT_CALCRECT only measures: it grows the empty box at the origin to the size of the text.
  DrawText(buffer, Caption(), rect, DT_CALCRECT, font, color);
  if (pressed) rect.Bottom += 1;
  // The glow is drawn before the text so it sits behind it.
  DrawLightGlow(buffer, rect, Caption(), 0, font, *FLight);
  // Wrapped text is drawn inside the measured box; a single line goes out at its top-left corner.
  if (WordWrap()) DrawText(buffer, Caption(), rect, 0, font, color);
  else TextOut(buffer, rect.Left, rect.Top, Caption(), font, color);
}

}  // namespace kv
