// Glyph rendering and kerning for TFontInstance: grey anti-aliased coverage from FreeType,
// kept for the life of the instance.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cstring>

#include "platform/gfx/FontEngine.h"

namespace kv {

const TGlyph& TFontInstance::Glyph(char32_t c) {
  auto it = FGlyphs.find(c);
  if (it != FGlyphs.end()) return it->second;
  TGlyph& glyph = FGlyphs[c];
  RenderGlyph(glyph, c);
  return glyph;
}

void TFontInstance::RenderGlyph(TGlyph& glyph, char32_t c) {
  // Control characters take no room; line breaks and tabs are the layout's business.
  if (c < 0x20) return;
  glyph.FaceIndex = FaceFor(c);
  const TFontFace& face = FChain[static_cast<size_t>(glyph.FaceIndex)];
  glyph.GlyphIndex = FT_Get_Char_Index(face.Face, c);
  // Light hinting: vertical only, so shapes keep their proportions and advances stay whole
  // pixels.
  if (FT_Load_Glyph(face.Face, glyph.GlyphIndex, FT_LOAD_TARGET_LIGHT) != 0) return;
  FT_GlyphSlot slot = face.Face->glyph;
  if (face.SynthBold) FT_GlyphSlot_Embolden(slot);
  glyph.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& b = slot->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  glyph.Width = static_cast<int>(b.width);
  glyph.Height = static_cast<int>(b.rows);
  glyph.Coverage.resize(static_cast<size_t>(glyph.Width) * static_cast<size_t>(glyph.Height));
  for (int y = 0; y < glyph.Height; ++y)
    std::memcpy(glyph.Coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph.Width),
                b.buffer + static_cast<ptrdiff_t>(y) * b.pitch, static_cast<size_t>(glyph.Width));
}

int TFontInstance::Kerning(const TGlyph& left, const TGlyph& right) {
  if (left.FaceIndex != right.FaceIndex || left.GlyphIndex == 0 || right.GlyphIndex == 0) return 0;
  const FT_Face face = FChain[static_cast<size_t>(left.FaceIndex)].Face;
  if (!FT_HAS_KERNING(face)) return 0;
  // The kern table is searched per pair; captions repeat their pairs, so remember them.
  const uint64_t key = uint64_t(left.FaceIndex) << 48 | uint64_t(left.GlyphIndex) << 24 | right.GlyphIndex;
  auto it = FKerning.find(key);
  if (it != FKerning.end()) return it->second;
  FT_Vector delta{0, 0};
  const int kern = FT_Get_Kerning(face, left.GlyphIndex, right.GlyphIndex, FT_KERNING_DEFAULT, &delta) == 0
                       ? static_cast<int>((delta.x + 32) >> 6)
                       : 0;
  FKerning.emplace(key, kern);
  return kern;
}

}  // namespace kv
