/*
 * Holds a font's published values and raises OnChange whenever a setter or Assign really alters
 * one. Each setter writes through Store and calls Changed only when Store reports a new value.
 * Height is the stored size. Size is computed from Height and PixelsPerInch in both directions, so
 * the two always describe the same value.
 */
#include "platform/gfx/Font.h"

#include "platform/rtl/Numeric.h"
#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TFont)

namespace {

// The names follow bit order: fsBold is bit 0, and so on up to fsStrikeOut at bit 3.
const TEnumNames kFontStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const TEnumNames kFontPitchNames = {"fpDefault", "fpVariable", "fpFixed"};
const TEnumNames kFontQualityNames = {"fqDefault",     "fqDraft",     "fqProof",           "fqNonAntialiased",
                                      "fqAntialiased", "fqClearType", "fqClearTypeNatural"};

// Streams find fonts by class name.
const bool kRegistered = (RegisterClass<TFont>(), true);

}  // namespace

void TFont::Publish(TPublisher& p) {
  // Charset, Color, Height, Name and Style declare no default, so forms always carry them.
  p.Integer("Charset", &TFont::Charset, &TFont::SetCharset);
  p.Integer("Color", &TFont::Color, &TFont::SetColor).Idents(ColorIdents());
  p.Integer("Height", &TFont::Height, &TFont::SetHeight);
  p.Str("Name", &TFont::Name, &TFont::SetName);
  p.Integer("Orientation", &TFont::Orientation, &TFont::SetOrientation).Default(0);
  p.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, kFontPitchNames).Default(fpDefault);
  p.Integer("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  p.Set("Style", &TFont::Style, &TFont::SetStyle, kFontStyleNames);
  p.Enum("Quality", &TFont::Quality, &TFont::SetQuality, kFontQualityNames).Default(fqDefault);
}

// A source that is not a TFont goes to the inherited Assign. Every field is compared first, and
// Changed runs once at the end, so listeners see one notification for the whole copy.
void TFont::Assign(const TPersistent* source) {
  const TFont* font = As<TFont>(source);
  if (!font) {
    inherited::Assign(source);
    return;
  }
  bool changed = Store(FName, font->FName);
  // For a source whose PixelsPerInch differs, Height is rebuilt from the source's point Size. Size
  // 8 assigned to a font at 144 pixels per inch gives -MulDiv(8, 144, 72) = -16.
  changed |= Store(FHeight, FPixelsPerInch == font->FPixelsPerInch
                                ? font->FHeight
                                : -MulDiv(font->Size(), FPixelsPerInch, 72));
  changed |= Store(FStyle, font->FStyle);
  changed |= Store(FColor, font->FColor);
  changed |= Store(FCharset, font->FCharset);
  changed |= Store(FPitch, font->FPitch);
  changed |= Store(FQuality, font->FQuality);
  changed |= Store(FOrientation, font->FOrientation);
  if (changed) Changed();
}

void TFont::Changed() { FOnChange(this); }

void TFont::SetName(const String& value) {
  // The platform keeps the name it had for an empty one: a font must name some face.
  if (!value.empty() && Store(FName, value)) Changed();
}

// The sign flip makes the usual negative Height give a positive point size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int value) { SetHeight(-MulDiv(value, FPixelsPerInch, 72)); }

void TFont::SetHeight(int value) {
  if (Store(FHeight, value)) Changed();
}

void TFont::SetStyle(TFontStyles value) {
  // Bits outside the four styles are dropped before the comparison, so a value carrying only
  // unknown bits counts as the empty style.
  if (Store(FStyle, static_cast<TFontStyles>(value & (fsBold | fsItalic | fsUnderline | fsStrikeOut)))) Changed();
}

void TFont::SetColor(TColor value) {
  if (Store(FColor, value)) Changed();
}

void TFont::SetCharset(TFontCharset value) {
  if (Store(FCharset, value)) Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (Store(FPitch, value)) Changed();
}

void TFont::SetQuality(TFontQuality value) {
  if (Store(FQuality, value)) Changed();
}

void TFont::SetOrientation(int value) {
  if (Store(FOrientation, value)) Changed();
}

// Values of zero or below are ignored, which keeps the divisor in Size non-zero. This setter does
// not call Changed, and Height stays as it is.
void TFont::SetPixelsPerInch(int value) {
  if (value > 0) FPixelsPerInch = value;
}

}  // namespace kv
