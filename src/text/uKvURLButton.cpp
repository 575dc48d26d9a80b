#include "text/uKvURLButton.h"

#include "platform/gfx/DrawText.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Cursors.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvURLButton)

namespace {

// The label's alignment as DT_* flags, on one line unless aligned to the top.
uint32_t AlignmentFlags(TAlignment horizontal, TVerticalAlignment vertical) {
  uint32_t flags = horizontal == taRightJustify ? DT_RIGHT : horizontal == taCenter ? DT_CENTER : DT_LEFT;
  if (vertical == taAlignBottom) flags |= DT_BOTTOM | DT_SINGLELINE;
  else if (vertical == taVerticalCenter) flags |= DT_VCENTER | DT_SINGLELINE;
  return flags;
}

}  // namespace

void TKvURLButton::Publish(TPublisher& p) { p.Object("FontHot", &TKvURLButton::FontHot); }

TKvURLButton::TKvURLButton(TComponent* owner) : TKvSkinLabel(owner), FFontHot(std::make_unique<TFont>()) {
  FFontHot->SetColor(clBlue);
  FFontHot->SetOnChange([this](TObject*) { Invalidate(); });
  SetCursor(crHandPoint);
}

void TKvURLButton::SetHot(bool value) {
  if (FHot == value) return;
  FHot = value;
  Invalidate();
}

void TKvURLButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
      TKvSkinLabel::Dispatch(m);
      SetHot(true);
      return;
    case CM_MOUSELEAVE:
      TKvSkinLabel::Dispatch(m);
      SetHot(false);
      return;
    default: TKvSkinLabel::Dispatch(m);
  }
}

void TKvURLButton::Click() {
  const auto alive = FAlive.Watch();
  TKvSkinLabel::Click();
  if (*alive && CanFocus()) SetFocus();
}

void TKvURLButton::DrawBody(TBitmap32& buffer) {
  if (AutoSize() && Align() == alNone) AdjustBounds();
  TRect rect = Rect(0, 0, Width(), Height());
  const uint32_t flags = AlignmentFlags(AlignmentHorizontal(), AlignmentVertical());
  // A copy: at high DPI the hot font takes the caption font's face and size, and the
  // published FontHot stays as the application set it.
  TFont hot;
  hot.Assign(FFontHot.get());
  SetDPIScaledFont(Font(), hot);
  const TFont& font = FHot ? hot : Font();
  DrawLightGlow(buffer, rect, Caption(), flags, font, *Light());
  DrawText(buffer, Caption(), rect, flags, font, Color32(font.Color()));
}

}  // namespace kv
