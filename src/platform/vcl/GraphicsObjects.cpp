/*
 * Implements the brush and pen setters, their copying through Assign, and the property tables that
 * Publish registers for persistence. Every setter and Assign writes through Store and calls
 * Changed (firing OnChange) only when Store reports a difference, so owners redraw on real changes
 * only. Assign compares every field first and fires at most one Changed for the whole copy.
 */
#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

namespace kv {

KV_IMPLEMENT_CLASS(TGraphicsObject)
KV_IMPLEMENT_CLASS(TBrush)
KV_IMPLEMENT_CLASS(TPen)

namespace {

// Names are listed in enum order, so each name's position is the enum value it stands for.
const TEnumNames kBrushStyleNames = {"bsSolid", "bsClear"};
const TEnumNames kPenStyleNames = {"psSolid", "psDash", "psDot", "psClear"};
const TEnumNames kPenModeNames = {"pmCopy"};

}  // namespace

void TBrush::Publish(TPublisher& p) {
  // These defaults match the field initialisers in the header (clWhite, bsSolid).
  p.Integer("Color", &TBrush::Color, &TBrush::SetColor).Idents(ColorIdents()).Default(clWhite);
  p.Enum("Style", &TBrush::Style, &TBrush::SetStyle, kBrushStyleNames).Default(bsSolid);
}

void TBrush::Assign(const TPersistent* source) {
  const TBrush* b = As<TBrush>(source);
  // A source that is not a TBrush is left to the inherited Assign.
  if (!b) return inherited::Assign(source);
  // `|=` rather than `||` makes every field get stored even after the first difference is found.
  bool changed = Store(FColor, b->FColor);
  changed |= Store(FStyle, b->FStyle);
  if (changed) Changed();
}

void TBrush::SetColor(TColor value) {
  if (Store(FColor, value)) Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (Store(FStyle, value)) Changed();
}

void TPen::Publish(TPublisher& p) {
  p.Integer("Color", &TPen::Color, &TPen::SetColor).Idents(ColorIdents()).Default(clBlack);
  p.Enum("Mode", &TPen::Mode, &TPen::SetMode, kPenModeNames).Default(pmCopy);
  p.Enum("Style", &TPen::Style, &TPen::SetStyle, kPenStyleNames).Default(psSolid);
  p.Integer("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TPen::Assign(const TPersistent* source) {
  const TPen* pen = As<TPen>(source);
  if (!pen) return inherited::Assign(source);
  bool changed = Store(FColor, pen->FColor);
  changed |= Store(FWidth, pen->FWidth);
  changed |= Store(FStyle, pen->FStyle);
  changed |= Store(FMode, pen->FMode);
  if (changed) Changed();
}

void TPen::SetColor(TColor value) {
  if (Store(FColor, value)) Changed();
}

void TPen::SetWidth(int value) {
  // Widths below 1 are stored as 1. For example, SetWidth(0) on a pen already 1 wide changes
  // nothing and fires no Changed.
  if (Store(FWidth, value < 1 ? 1 : value)) Changed();
}

void TPen::SetStyle(TPenStyle value) {
  if (Store(FStyle, value)) Changed();
}

void TPen::SetMode(TPenMode value) {
  if (Store(FMode, value)) Changed();
}

}  // namespace kv
