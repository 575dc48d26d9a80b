// TFont: the description of a typeface that controls, captions and text routines share. It
// holds values only; the text engine turns them into glyphs.
//
// Height is the font's size in pixels (negative: the character height without internal
// leading, as forms store it) and Size its size in points; the two are one value seen at
// PixelsPerInch: Height = -MulDiv(Size, PixelsPerInch, 72), Size = -MulDiv(Height, 72,
// PixelsPerInch). Size is therefore not streamed; Height is.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/gfx/Color.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"

namespace kv {

// Bit values so that a TFontStyles is a plain mask (bit i = element i, as streams write it).
enum TFontStyle : uint8_t {
  fsBold = 1u << 0,
  fsItalic = 1u << 1,
  fsUnderline = 1u << 2,
  fsStrikeOut = 1u << 3,
};
using TFontStyles = uint8_t;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };

using TFontCharset = uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset GB2312_CHARSET = 134;

class TFont : public TPersistent {
  KV_CLASS(TFont, TPersistent)
 public:
  static constexpr int kDefaultPixelsPerInch = 96;

  TFont() = default;

  // From another TFont: every value; when the two fonts see different PixelsPerInch, the point
  // Size is what is kept (the pixel Height follows this font's PixelsPerInch). One OnChange
  // at most.
  void Assign(const TPersistent* source) override;

  const String& Name() const { return FName; }
  void SetName(const String& value);
  int Size() const;
  void SetSize(int value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality value);
  // Tenths of a degree, counter-clockwise.
  int Orientation() const { return FOrientation; }
  void SetOrientation(int value);
  // The resolution Size is measured against; changing it keeps Height (the pixels), as a
  // font moved to another monitor does until someone rescales it.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent::Handler handler) { FOnChange = std::move(handler); }

  static void Publish(TPublisher& p);

 protected:
  virtual void Changed();

 private:
  String FName = u"Tahoma";
  int FHeight = -11;  // Size 8 at 96 pixels per inch
  TFontStyles FStyle = 0;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
  int FOrientation = 0;
  int FPixelsPerInch = kDefaultPixelsPerInch;
  TNotifyEvent FOnChange;
};

}  // namespace kv
