// The text engine's fonts: a TFont resolved through fontconfig to a chain of FreeType faces
// at one pixel size, with the glyphs it has rendered so far.
//
// Resolution: family names that skins carry but Linux lacks are substituted (Latin UI faces
// by DejaVu Sans, CJK faces by WenQuanYi Micro Hei); a family fontconfig does not really have
// also falls back to DejaVu Sans, so layouts never depend on what else is installed. Each
// character is looked up along the chain primary -> WenQuanYi Micro Hei -> DejaVu Sans, and
// for a character none of them has, fontconfig is asked for a face that covers it.
// Bold and italic use the family's own style face when fontconfig has one; otherwise they are
// synthesised (emboldened outlines, a slanting transform).
//
// The pixel size follows the font's Height at its PixelsPerInch: Height < 0 is the em size in
// pixels, Height > 0 the cell height (ascent + descent of the primary face).
//
// Instances live for the whole process and are shared by every TFont with the same name,
// height and style; the engine is meant for the GUI thread and is not locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/Font.h"

struct FT_FaceRec_;

namespace kv {

struct TTextMetrics {
  int Ascent = 0;
  int Descent = 0;
  int Height = 0;  // Ascent + Descent: the line height
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
};

// One rendered glyph: 8-bit coverage rows, placed relative to the pen on the baseline.
struct TGlyph {
  int FaceIndex = 0;  // in the instance's chain
  uint32_t GlyphIndex = 0;
  int Advance = 0;
  int Left = 0;  // from the pen to the first column
  int Top = 0;   // from the baseline up to the first row
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Coverage;
};

struct TFontFace {
  FT_FaceRec_* Face = nullptr;
  std::string Family;
  bool SynthBold = false;
  bool SynthItalic = false;
};

class TFontInstance {
 public:
  TFontInstance(const std::string& family, TFontStyles style, int height);
  ~TFontInstance();
  TFontInstance(const TFontInstance&) = delete;
  TFontInstance& operator=(const TFontInstance&) = delete;

  int PixelSize() const { return FPixelSize; }
  const TTextMetrics& Metrics() const { return FMetrics; }
  // Below the baseline, in pixels.
  int UnderlinePosition() const { return FUnderlinePosition; }
  int LineThickness() const { return FLineThickness; }
  const TFontFace& Face(int index) const { return FChain[static_cast<size_t>(index)]; }
  int FaceCount() const { return static_cast<int>(FChain.size()); }

  const TGlyph& Glyph(char32_t c);
  // The kerning adjustment between two neighbours (0 across faces or without a kern table).
  int Kerning(const TGlyph& left, const TGlyph& right);

 private:
  int AddFace(const std::string& family, bool bold, bool italic);
  int FaceFor(char32_t c);
  void RenderGlyph(TGlyph& glyph, char32_t c);
  void ComputeMetrics();

  TFontStyles FStyle;
  int FPixelSize = 0;
  std::vector<TFontFace> FChain;
  std::unordered_map<char32_t, TGlyph> FGlyphs;
  std::unordered_map<uint64_t, int> FKerning;  // face, left and right glyph -> adjustment
  TTextMetrics FMetrics;
  int FUnderlinePosition = 1;
  int FLineThickness = 1;
};

// The family a font name is drawn with (after substitution and fallback).
std::string ResolveFamily(const String& name);
// The shared instance of a font's name, height and bold/italic style.
TFontInstance& FontInstanceFor(const TFont& font);

// Decodes UTF-16 (lone surrogates become U+FFFD).
std::u32string ToCodePoints(std::u16string_view text);

}  // namespace kv
