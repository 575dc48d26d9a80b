// The button's painting steps: the picture for the state, the overlay strip, the drop-down
// segment, the caption and the closing steps every button shares.
#include "controls/uKvCustomButton.h"

#include "platform/gfx/DrawText.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

namespace {

// The outline that shows a button's bounds while designing.
constexpr TColor32 kDesignFrameColor = 0xB017B4BBu;  // alpha 176, red 23, green 180, blue 187

}  // namespace

TKvSkinImage* TKvSkinCustomButton::GetFrame(TPngPictures& set, TFrameKind kind) {
  if (!set.Active()) return nullptr;
  switch (kind) {
    case fkHot: return set.Frame(set.Hot());
    case fkPressed: return set.Frame(set.Pressed());
    case fkDisable: return set.Frame(set.Disable());
    default: return set.Frame(set.Normal());
  }
}

// The picture button: the frame unscaled at ImageOffset (or stretched over the client with
// Streach), shifted by PressedOffset while pressed.
void TKvSkinCustomButton::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  buffer.BeginUpdate();
  TPoint picture = FImageOffset->Scaled();
  const TPoint captionOffset = FCaptionOffset->Scaled();
  TRect caption = ClientRect();
  caption.Left += captionOffset.X;
  caption.Top += captionOffset.Y;
  TFrameKind kind = fkDisable;
  if (IsHot()) {
    kind = fkHot;
  } else if (Enabled() && IsPressed()) {
    kind = fkPressed;
    picture.X += FPressedOffset;
    caption.Left += FPressedOffset + 1;
    caption.Bottom += FPressedOffset;
  } else if (Enabled()) {
    kind = fkNormal;
  }
  if (const TKvSkinImage* frame = GetFrame(*FPictures, kind)) {
    if (FStreach) frame->DrawTo(buffer, ClientRect());
    else buffer.Draw(picture.X, picture.Y, *frame);
  }
  if (FLayerMode && FLayers->Active()) DrawLayers(buffer);
  DrawDropdownMenu(buffer);
  if (FCaptionVisible) DrawCaptionText(buffer, caption, FWordWrap, true);
  buffer.EndUpdate();
  DrawFinish(buffer, true);
}

void TKvSkinCustomButton::DrawFrameSliced(TBitmap32& buffer, TKvSkinImage& frame) {
  const bool stale = FPicturesChanged || FSlicedFrom != &frame || FSlicedVersion != gResVersion ||
                     FSliced.Width() != buffer.Width() || FSliced.Height() != buffer.Height();
  if (stale) {
    // The pieces are copied raw onto a transparent picture, which is then drawn with the
    // frame's own mode: the same pixels as slicing straight onto the buffer.
    FSliced.SetSize(buffer.Width(), buffer.Height());
    FSliced.Clear(0);
    const TDrawMode mode = frame.DrawMode();
    frame.SetDrawMode(dmOpaque);
    StretchBitmap(&frame, &FSliced, false);
    frame.SetDrawMode(mode);
    frame.CopyPropertiesTo(FSliced);
    FSlicedFrom = &frame;
    FSlicedVersion = gResVersion;
    FPicturesChanged = false;
  }
  buffer.Draw(0, 0, FSliced);
}

// hot > disabled > pressed > normal, at LayersOffset, and PressedOffset further while pressed.
TKvSkinCustomButton::TFrameKind TKvSkinCustomButton::StateFrame() const {
  if (IsHot()) return fkHot;
  if (!Enabled()) return fkDisable;
  return IsPressed() ? fkPressed : fkNormal;
}

void TKvSkinCustomButton::DrawLayers(TBitmap32& dst) {
  TPoint at = FLayersOffset->Scaled();
  const TFrameKind kind = StateFrame();
  if (kind == fkPressed) {
    at.X += FPressedOffset;
    at.Y += FPressedOffset;
  }
  if (const TKvSkinImage* frame = GetFrame(*FLayers, kind)) dst.Draw(at.X, at.Y, *frame);
}

// The arrow segment: the middle of its frame, as high as the button less a margin, centred.
void TKvSkinCustomButton::DrawDropdownMenu(TBitmap32& dst) {
  if (FDropdownMenu == nullptr) return;
  const TFrameKind kind = FPressedInDropdownMenuRect ? fkPressed : FMouseInDropdownMenuRect ? fkHot : fkNormal;
  const TKvSkinImage* frame = GetFrame(*FDropdownMenuPictures, kind);
  if (frame == nullptr) return;
  const TOwned<TKvSkinImage> part =
      SpliteImgCenterPart(frame, Height() - GetDPIScaledPixels(this, 4), frame->Width());
  if (part) dst.Draw(FDropdownMenuRect.Left, (Height() - part->Height()) / 2, *part);
}

// Centred on one line, or wrapped and centred as a block with WordWrap. HotFont takes the
// caption font's face and size at high DPI (a copy: the published font stays as set).
const TFont& TKvSkinCustomButton::CaptionFont(TFont& scratch, bool disabledColor) const {
  if (IsHot()) {
    scratch.Assign(FHotFont.get());
    SetDPIScaledFont(Font(), scratch);
    return scratch;
  }
  if (!disabledColor || Enabled()) return Font();
  scratch.Assign(&Font());
  scratch.SetColor(kDisabledCaptionColor);
  return scratch;
}

void TKvSkinCustomButton::DrawCaptionText(TBitmap32& dst, TRect rect, bool wordWrap, bool disabledColor) {
  TFont scratch;
  const TFont& font = CaptionFont(scratch, disabledColor);
  uint32_t flags = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE;
  if (wordWrap) {
    flags &= ~static_cast<uint32_t>(DT_SINGLELINE);
    // Measured at the width it is drawn in, so the block's height is the drawn one.
    TRect measure = Rect(0, 0, rect.Width(), 0);
    const int textHeight = DrawText(dst, Caption(), measure, flags | DT_CALCRECT, font, Color32(font.Color()));
    rect.Top = (rect.Height() - textHeight) / 2;
  }
  DrawText(dst, Caption(), rect, flags, font, Color32(font.Color()));
}

void TKvSkinCustomButton::DrawFinish(TBitmap32& dst, bool focusFrame) {
  if (Designing(*this)) dst.FrameRectS(0, 0, Width(), Height(), kDesignFrameColor);
  if (focusFrame) DrawFocusFrame(dst);
  if (OnCustomPaint) OnCustomPaint(this, &dst);
}

}  // namespace kv
