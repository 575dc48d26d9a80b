// The brush and pen of shape controls.
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvSkinGraphics.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvBrush)
KV_IMPLEMENT_CLASS(TKvPen)

namespace {

// Indexed by the Style value, so the Default(0) published for Style names psSolid.
const TEnumNames kPenStyleNames = {"psSolid", "psDot", "psDash"};
// Shape controls hold these as sub-objects; streams find them by class name.
const bool kRegistered = (RegisterClass<TKvBrush>(), RegisterClass<TKvPen>(), true);

}  // namespace

void TKvBrush::Publish(TPublisher& p) {
  p.Integer("Color", &TKvBrush::Color, &TKvBrush::SetColor).Idents(ColorIdents()).Default(clBlack);
  p.Bool("Visible", &TKvBrush::Visible, &TKvBrush::SetVisible).Default(true);
  p.Event("OnChanged", &TKvBrush::FOnChanged);
}

// A non-brush source goes to the base class's Assign; a brush is copied through the setters, so
// each copied value passes through Change just like a value set by hand.
void TKvBrush::Assign(const TPersistent* source) {
  const TKvBrush* other = As<TKvBrush>(source);
  if (other == nullptr) {
    inherited::Assign(source);
    return;
  }
  SetColor(other->FColor);
  SetVisible(other->FVisible);
}

void TKvBrush::SetColor(TColor value) { Change(FColor, value); }
void TKvBrush::SetVisible(bool value) { Change(FVisible, value); }

void TKvPen::Publish(TPublisher& p) {
  p.Enum("Style", &TKvPen::Style, &TKvPen::SetStyle, kPenStyleNames).Default(0);
  p.Integer("Width", &TKvPen::Width, &TKvPen::SetWidth).Default(1);
}

// The base class's Assign runs for every source first; Style and Width are then copied only when
// the source is a pen.
void TKvPen::Assign(const TPersistent* source) {
  inherited::Assign(source);
  if (const TKvPen* other = As<TKvPen>(source)) {
    SetStyle(other->FStyle);
    SetWidth(other->FWidth);
  }
}

}  // namespace kv
