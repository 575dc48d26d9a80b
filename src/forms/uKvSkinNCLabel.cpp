// The caption-bar label: measuring, the glow, ellipsis and dragging the form.
#include "forms/uKvSkinNCLabel.h"

#include <algorithm>

#include "controls/uKvSkinCtrls.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinNCLabel)

namespace {

// Listed in the order of the TEllipsisPosition values, so an index read from a form file is the
// same value Paint uses to index KvEllipsis.
const TEnumNames kEllipsisNames = {"epNone", "epPathEllipsis", "epEndEllipsis", "epWordEllipsis"};

// The rectangle DrawText's measuring gives the text: what CalcTextWidthW and CalcTextHeightW
// measure on a canvas with this font.
TSize MeasureText(const String& text, const TFont& font) {
  // DT_CALCRECT only computes the rectangle and draws nothing, so an empty bitmap is enough to
  // measure on.
  TBitmap32 none;
  TRect r;
  DrawText(none, text, r, DT_CALCRECT, font, 0);
  return TSize{r.Width(), r.Height()};
}

}  // namespace

void TKvSkinNCLabel::Publish(TPublisher& p) {
  using L = TKvSkinNCLabel;
  p.Object("Light", &L::Light);
  p.Enum("EllipsisPosition", &L::EllipsisPosition, &L::SetEllipsisPosition, kEllipsisNames).Default(epNone);
  p.Str("Caption", &L::Caption, &L::SetCaption);
  p.Object("Font", &L::Font);
  p.Bool("CaptureMouse", &L::CaptureMouse, &L::SetCaptureMouse).Default(1);
  p.Bool("RenderText", &L::RenderText, &L::SetRenderText).Default(0);
  p.Integer("MaxWidth", &L::MaxWidth, &L::SetMaxWidth).Default(0);
}

TKvSkinNCLabel::TKvSkinNCLabel(TComponent* owner)
    : TKvSkinNCCtrlBase(owner), FLight(std::make_unique<TKvLightClass>()), FFont(std::make_unique<TFont>()) {
  // Without a form to copy from, the caption falls back to a fixed text.
  FCaption = FForm != nullptr ? FForm->Caption() : String(u"NCLabel");
  Pos()->SetXValue(5);
  Pos()->SetYValue(5);
  // A change to the glow only repaints; a font change also remeasures, because the size comes from
  // the font.
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
  FFont->SetOnChange([this](TObject*) { SizeChanged(); });
}

TKvSkinNCLabel::~TKvSkinNCLabel() = default;

void TKvSkinNCLabel::SizeChanged() {
  // Measuring is lazy: the flag makes the next GetWidth, GetHeight or Paint measure again through
  // DoResetSize.
  FResetSize = true;
  Invalidate();
}

void TKvSkinNCLabel::SetCaption(const String& value) {
  if (FCaption == value) return;
  FCaption = value;
  SizeChanged();
}

void TKvSkinNCLabel::SetEllipsisPosition(TEllipsisPosition value) {
  if (FEllipsisPosition == value) return;
  FEllipsisPosition = value;
  Invalidate();
}

// A width from a form file stays within the coordinate range.
void TKvSkinNCLabel::SetMaxWidth(int value) {
  // For example, -5 becomes 0, which means no maximum width and the text's own width is used.
  value = std::clamp(value, 0, kMaxCoord);
  if (FMaxWidth == value) return;
  FMaxWidth = value;
  SizeChanged();
}

void TKvSkinNCLabel::DPIChanged() {
  // The size is marked stale before the base handling runs, so nothing it reads gets the size
  // measured at the old DPI.
  SizeChanged();
  TKvSkinNCCtrlBase::DPIChanged();
}

void TKvSkinNCLabel::ScaledFont(TFont& font) const {
  font.Assign(FFont.get());
  // The font is scaled only when the owner is a TWinControl; otherwise it stays at its design
  // size.
  if (const auto* owner = dynamic_cast<const TWinControl*>(Owner())) SetDPIScaledFont(owner, font);
}

void TKvSkinNCLabel::DoResetSize() const {
  if (!FResetSize) return;
  TFont font;
  ScaledFont(font);
  const TSize text = MeasureText(FCaption, font);
  // For example, with MaxWidth 120 and text 80 pixels wide the width is 120, and with MaxWidth 0
  // it is 80. The height always comes from the text.
  FWidth = FMaxWidth != 0 ? FMaxWidth : text.cx;
  FHeight = text.cy;
  FResetSize = false;
}

int TKvSkinNCLabel::GetWidth() const {
  DoResetSize();
  return FWidth;
}

int TKvSkinNCLabel::GetHeight() const {
  DoResetSize();
  return FHeight;
}

// Without MaxWidth the text is one run at the label's place; with it, the text is laid out in
// MaxWidth with the ellipsis flags (and cut there).
void TKvSkinNCLabel::Paint(TBitmap32& canvas) {
  TKvSkinNCCtrlBase::Paint(canvas);
  if (!PaintAllowed()) return;
  TFont font;
  ScaledFont(font);
  DoResetSize();
  const int x = Pos()->X(), y = Pos()->Y();
  TRect r = Rect(x, y, x + FWidth, y + FHeight);
  const TColor32 color = Color32(font.Color());
  if (FMaxWidth == 0) {
    DrawLightGlow(canvas, r, FCaption, DT_VCENTER, font, *FLight);
    TextOut(canvas, x, y, FCaption, font, color);
    return;
  }
  // The flags come from the table entry for the ellipsis mode, and the rectangle is MaxWidth wide,
  // so DrawText cuts or shortens the text there.
  const uint32_t flags = KvEllipsis[FEllipsisPosition];
  r.Right = r.Left + FMaxWidth;
  DrawLightGlow(canvas, r, FCaption, flags, font, *FLight);
  DrawText(canvas, FCaption, r, flags, font, color);
}

void TKvSkinNCLabel::LMouseDown() {
  // The form drag starts before the base class sees the press.
  if (FCaptureMouse) StartFormDrag();
  TKvSkinNCCtrlBase::LMouseDown();
}

}  // namespace kv
