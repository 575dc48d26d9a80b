// The skinned label's painting, sizing and published properties.
#include "text/uKvSkinLabel.h"

#include <algorithm>

#include "platform/gfx/DrawText.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"
#include "platform/gfx/TextOut.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinCustomLabel)
KV_IMPLEMENT_CLASS(TKvSkinLabel)

const TEnumNames kVerticalAlignmentNames = {"taAlignTop", "taAlignBottom", "taVerticalCenter"};
// The order follows TAlignment, because TextFlags indexes its horizontal table by the same value.
const TEnumNames kLabelAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const TEnumNames kLabelEllipsisNames = {"epNone", "epPathEllipsis", "epEndEllipsis", "epWordEllipsis"};

namespace {

// Shown behind the text at design time when the text would vanish in the background colour.
constexpr TColor kDesignContrastGrey = static_cast<TColor>(0xC9C6C3);

// Indexed by TEllipsisPosition in TextFlags, in the order of kLabelEllipsisNames. epNone adds no
// flag.
constexpr uint32_t kEllipsisFlags[] = {0, DT_PATH_ELLIPSIS, DT_END_ELLIPSIS, DT_WORD_ELLIPSIS};

}  // namespace

// The label starts borderless, white and 60 x 17, and any change to the glow settings repaints it.
TKvSkinCustomLabel::TKvSkinCustomLabel(TComponent* owner) : TKvSkinCustomPanel(owner) {
  // Alpha keeps the panel's declared default (192), so a value streamed as default reloads.
  SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csReplicatable);
  SetBorderSides(0);
  SetColor(clWhite);
  SetBounds(Left(), Top(), 60, 17);
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
}

TKvSkinCustomLabel::~TKvSkinCustomLabel() = default;

void TKvSkinCustomLabel::CreateParams(TCreateParams& params) {
  TKvSkinCustomPanel::CreateParams(params);
  // Without CS_VREDRAW the window is not fully repainted just because its height changes.
  params.WindowClass.style &= ~CS_VREDRAW;
}

void TKvSkinCustomLabel::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  // Switching AutoSize on sizes the label at once; switching it off leaves the current bounds.
  if (value) AdjustBounds();
}

void TKvSkinCustomLabel::SetAlignmentHorizontal(TAlignment value) {
  if (FAlignmentHorizontal == value) return;
  FAlignmentHorizontal = value;
  RecreateWnd();
}

void TKvSkinCustomLabel::SetAlignmentVertical(TVerticalAlignment value) {
  if (FAlignmentVertical == value) return;
  FAlignmentVertical = value;
  RecreateWnd();
}

void TKvSkinCustomLabel::SetEllipsisPosition(TEllipsisPosition value) {
  if (FEllipsisPosition == value) return;
  FEllipsisPosition = value;
  // An ellipsis needs a caption longer than the control, so auto sizing is turned off first;
  // otherwise the control would grow to fit the text.
  if (value != epNone) SetAutoSize(false);
  Invalidate();
}

void TKvSkinCustomLabel::SetRoundBackground(bool value) {
  if (FRoundBackground == value) return;
  FRoundBackground = value;
  // A zero Alpha would make the rounded shape invisible. Switching the background off resumes the
  // sizing it suspended.
  if (value && Alpha() == 0) SetAlpha(255);
  if (!value) AdjustBounds();
  Invalidate();
}

void TKvSkinCustomLabel::AdjustBounds() {
  if (InState(csReading) || InState(csLoading) || !FAutoSize || FRoundBackground) return;
  TFont font;
  font.Assign(&Font());
  SetDPIScaledFont(this, font);
  // With DT_CALCRECT and no DT_WORDBREAK the caption is measured unwrapped into r, and DT_NOPREFIX
  // counts '&' as a character.
  TRect r = Rect(0, 0, 0, 0);
  DrawText(Buffer(), Caption(), r, DT_CALCRECT | DT_NOPREFIX, font, 0);
  SetBounds(Left(), Top(), r.Width() + CalcWidthOffset(), r.Height() + CalcHeightOffset());
}

void TKvSkinCustomLabel::Loaded() {
  TKvSkinCustomPanel::Loaded();
  // Runs once every streamed property is in place, since AdjustBounds does nothing while loading.
  AdjustBounds();
}

void TKvSkinCustomLabel::Dispatch(TMessage& m) {
  TKvSkinCustomPanel::Dispatch(m);
  switch (m.Msg) {
    case CM_TEXTCHANGED:
      AdjustBounds();
      Invalidate();
      break;
    case CM_FONTCHANGED:
      // A font change resizes the label only at design time or in high-DPI mode.
      if (Designing(*this) || AppIsHighDPIMode()) AdjustBounds();
      break;
    default: break;
  }
}

void TKvSkinCustomLabel::DrawBody(TBitmap32& buffer) {
  // With RoundSize 0 the plain panel body is drawn. Otherwise the shape is filled on a cleared
  // bitmap and blended in, so the corners keep what was beneath. Text is painted in both cases.
  if (FRoundBackground && FRoundSize > 0) {
    TBitmap32 work(buffer.Width(), buffer.Height());
    work.Clear(0);
    const TFloatRect shape{0, 0, static_cast<double>(buffer.Width()), static_cast<double>(buffer.Height())};
    PolygonFS(work, RoundRect(shape, FRoundSize), kv::SetAlpha(Color32(Color()), Alpha()), pfAlternate);
    work.SetDrawMode(dmBlend);
    buffer.Draw(0, 0, work);
  } else {
    TKvSkinCustomPanel::DrawBody(buffer);
  }
  PaintText(buffer);
}

uint32_t TKvSkinCustomLabel::TextFlags(const TBitmap32& buffer, const TFont& font, TRect& rect) const {
  static constexpr uint32_t kHorizontal[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  static constexpr uint32_t kVertical[] = {0, DT_BOTTOM | DT_SINGLELINE, DT_VCENTER | DT_SINGLELINE};
  // Both tables are indexed by the enum values. For example, taCenter with taVerticalCenter gives
  // DT_CENTER | DT_VCENTER | DT_SINGLELINE, and top alignment adds nothing.
  uint32_t flags = kHorizontal[FAlignmentHorizontal] | kVertical[FAlignmentVertical];
  rect = Rect(0, 0, buffer.Width(), buffer.Height());
  // Vertical centring and bottom alignment need a single line, so with word wrap the rectangle is
  // placed by hand and those flags are dropped. For a buffer 100 high and text 30 high, centring
  // gives Top 35 and Bottom 65; bottom alignment gives Top 70.
  if (FWordWap) {
    TRect measure = rect;
    TBitmap32 scratch;
    const int h = DrawText(scratch, Caption(), measure, DT_CALCRECT | DT_WORDBREAK, font, 0);
    if (FAlignmentVertical == taVerticalCenter) {
      rect.Top = (rect.Height() - h) / 2;
      rect.Bottom = rect.Top + h;
    } else if (FAlignmentVertical == taAlignBottom) {
      rect.Top = rect.Bottom - h;
    }
    flags = (flags & ~(DT_SINGLELINE | DT_VCENTER | DT_BOTTOM)) | DT_WORDBREAK;
  }
  // The ellipsis flag is added whether or not word wrap is on.
  return flags | kEllipsisFlags[FEllipsisPosition];
}

void TKvSkinCustomLabel::PaintText(TBitmap32& buffer) {
  TFont font;
  font.Assign(&Font());
  SetDPIScaledFont(this, font);
  if (Designing(*this) && font.Color() == Color()) buffer.Clear(Color32(kDesignContrastGrey));
  TRect rect;
  const uint32_t flags = TextFlags(buffer, font, rect);
  // The glow is drawn first, so the caption lies on top of it.
  if (FLight->Active()) DrawLightGlow(buffer, rect, Caption(), flags, font, *FLight);
  DrawText(buffer, Caption(), rect, flags, font, Color32(font.Color()));
}

// The defaults match the constructor and field initializers: Alpha 192, white, AutoSize on and
// RoundSize 5.
void TKvSkinCustomLabel::PublishCommon(TPublisher& p) {
  using L = TKvSkinCustomLabel;
  p.Integer("Alpha", &L::Alpha, &L::SetAlpha).Default(192);
  p.Integer("Color", &L::Color, &L::SetColor).Idents(ColorIdents()).Default(0xFFFFFF);
  p.Enum("AlignmentHorizontal", &L::AlignmentHorizontal, &L::SetAlignmentHorizontal, kLabelAlignmentNames)
      .Default(taLeftJustify);
  p.Enum("AlignmentVertical", &L::AlignmentVertical, &L::SetAlignmentVertical, kVerticalAlignmentNames)
      .Default(taAlignTop);
  p.Bool("AutoSize", &L::AutoSize, &L::SetAutoSize).Default(1);
  p.Bool("RoundBackground", &L::RoundBackground, &L::SetRoundBackground).Default(0);
  p.Integer("RoundSize", &L::RoundSize, &L::SetRoundSize).Default(5);
}

// Ellipsis, glow and word wrap are published only here, not on the markup label.
void TKvSkinLabel::Publish(TPublisher& p) {
  using L = TKvSkinLabel;
  PublishCommon(p);
  p.Enum("EllipsisPosition", &L::EllipsisPosition, &L::SetEllipsisPosition, kLabelEllipsisNames).Default(epNone);
  p.Object("Light", &L::Light);
  p.Bool("WordWap", &L::WordWap, &L::SetWordWap).Default(0);
}

}  // namespace kv
