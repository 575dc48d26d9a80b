// Font resolution (fontconfig) and face loading (FreeType) for TFontInstance.
#include "platform/gfx/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/gfx/TextConsts.h"
#include "platform/rtl/Exceptions.h"

namespace kv {

namespace {

// Families skins name that Linux machines lack, with what draws them.
struct TSubstitute {
  // The family name as a skin writes it, compared without regard to case.
  const char16_t* Name;
  // The fontconfig family that draws it.
  const char* Family;
};
// ResolveFamily checks this table before asking fontconfig, and the first entry whose name matches
// wins.
const TSubstitute kSubstitutes[] = {
    {u"Tahoma", kLatinFamily},          {u"Segoe UI", kLatinFamily},       {u"MS Sans Serif", kLatinFamily},
    {u"MS Shell Dlg", kLatinFamily},    {u"MS Shell Dlg 2", kLatinFamily}, {u"Microsoft Sans Serif", kLatinFamily},
    {u"Arial", kLatinFamily},           {u"Verdana", kLatinFamily},        {u"Calibri", kLatinFamily},
    {u"Courier New", "DejaVu Sans Mono"}, {u"Consolas", "DejaVu Sans Mono"}, {u"Times New Roman", "DejaVu Serif"},
    {u"Microsoft YaHei", kCjkFamily},   {u"Microsoft YaHei UI", kCjkFamily}, {u"SimSun", kCjkFamily},
    {u"NSimSun", kCjkFamily},           {u"SimHei", kCjkFamily},           {u"\u5B8B\u4F53", kCjkFamily},
    {u"\u5FAE\u8F6F\u96C5\u9ED1", kCjkFamily}, {u"\u9ED1\u4F53", kCjkFamily}, {u"\u65B0\u5B8B\u4F53", kCjkFamily},
};

// One FreeType library for the process, made on first use. If initialisation throws, the static is
// not set, so the next call tries again.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) throw Exception("Cannot initialise the font engine");
    return l;
  }();
  return library;
}

// fontconfig is initialised once. FcFini is registered to run at exit.
FcConfig* Config() {
  static FcConfig* config = [] {
    FcInit();
    // fontconfig keeps caches that only FcFini releases; instances hold no fontconfig data.
    std::atexit(FcFini);
    return FcConfigGetCurrent();
  }();
  return config;
}

// Reads the object's first value. The string is copied into a std::string before the caller
// destroys the pattern. A missing object gives an empty string.
std::string PatternString(FcPattern* p, const char* object) {
  FcChar8* value = nullptr;
  return FcPatternGetString(p, object, 0, &value) == FcResultMatch ? reinterpret_cast<const char*>(value) : "";
}

int PatternInt(FcPattern* p, const char* object, int fallback) {
  int value = 0;
  return FcPatternGetInteger(p, object, 0, &value) == FcResultMatch ? value : fallback;
}

// Whether fontconfig's best match for the pattern belongs to `family` itself.
bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (SameTextA(reinterpret_cast<const char*>(value), family)) return true;
  return false;
}

// File is the font file's path, Index the face within that file, and Family the first family name
// of the match.
struct TMatch {
  std::string File;
  int Index = 0;
  std::string Family;
};

// fontconfig's best face for the pattern; an empty File when it has none.
TMatch Match(FcPattern* pattern) {
  // fontconfig expects the config substitutions and then the default substitutions before
  // FcFontMatch.
  FcConfigSubstitute(Config(), pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The match pattern belongs to this function. File, Index and Family are copied out before it is
  // destroyed.
  FcPattern* match = FcFontMatch(Config(), pattern, &result);
  TMatch m;
  if (match) {
    m.File = PatternString(match, FC_FILE);
    m.Index = PatternInt(match, FC_INDEX, 0);
    m.Family = PatternString(match, FC_FAMILY);
    FcPatternDestroy(match);
  }
  return m;
}

// Asks for the family in the wanted weight and slant, scalable faces only. fontconfig may still
// answer with another family, so callers check Family.
TMatch MatchFamily(const std::string& family, bool bold, bool italic) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  TMatch m = Match(p);
  FcPatternDestroy(p);
  return m;
}

// A face that covers the character, whatever its family.
TMatch MatchCharacter(char32_t c) {
  FcPattern* p = FcPatternCreate();
  FcCharSet* set = FcCharSetCreate();
  FcCharSetAddChar(set, c);
  FcPatternAddCharSet(p, FC_CHARSET, set);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  TMatch m = Match(p);
  FcCharSetDestroy(set);
  FcPatternDestroy(p);
  return m;
}

constexpr size_t kMaxFaces = 8;  // primary, the two defaults and a few per-character finds

}  // namespace

// The substitution table comes first. Otherwise the name is kept only when fontconfig's match
// really lists that family. A name no installed font has, such as a misspelt one, matches some
// other family and resolves to kLatinFamily.
std::string ResolveFamily(const String& name) {
  for (const TSubstitute& s : kSubstitutes)
    if (SameText(name, s.Name)) return s.Family;
  const std::string family = StringToUtf8(name);
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(Config(), p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(Config(), p, &result);
  const bool found = match && HasFamily(match, family);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return found ? family : kLatinFamily;
}

// The output never has more code points than the input has units, so one reserve is enough.
std::u32string ToCodePoints(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // A high surrogate followed by a low one forms one code point. D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      out.push_back(0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(u);
    }
  }
  return out;
}

// The requested family becomes face 0, and kLatinFamily is used when that family cannot be loaded;
// if neither loads, the constructor throws. The CJK and Latin faces are added after it. AddFace
// returns the existing index for a family already in the chain, so a Latin primary is not loaded
// twice.
TFontInstance::TFontInstance(const std::string& family, TFontStyles style, int height) : FStyle(style) {
  const bool bold = (style & fsBold) != 0, italic = (style & fsItalic) != 0;
  if (AddFace(family, bold, italic) < 0 && AddFace(kLatinFamily, bold, italic) < 0)
    throw Exception("No font face could be loaded");
  AddFace(kCjkFamily, bold, italic);
  AddFace(kLatinFamily, bold, italic);
  const FT_Face primary = FChain[0].Face;
  const int cell = primary->ascender - primary->descender;
  // A positive Height is a cell height, rescaled to an em size. Example: units_per_EM 2048 with a
  // cell of 2384 units and Height 16 gives lround(16 * 2048 / 2384) = 14.
  FPixelSize = height < 0 ? -height
                          : std::max(1, static_cast<int>(std::lround(double(height) * primary->units_per_EM / cell)));
  if (height == 0) FPixelSize = 13;  // the platform's default font for a zero height
  // FPixelSize was still 0 while the faces above were added, so AddFace skipped sizing them. Every
  // face is sized here. Faces added later by FaceFor are sized inside AddFace.
  for (TFontFace& f : FChain) {
    FT_Set_Pixel_Sizes(f.Face, 0, static_cast<FT_UInt>(FPixelSize));
    if (f.SynthItalic) {
      FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
      FT_Set_Transform(f.Face, &shear, nullptr);
    }
  }
  // Must follow the sizing, because it reads the primary face's scaled size metrics.
  ComputeMetrics();
}

// Each face in the chain was opened by AddFace and belongs to this instance. Copying is deleted,
// so no face is freed twice.
TFontInstance::~TFontInstance() {
  for (TFontFace& f : FChain) FT_Done_Face(f.Face);
}

// Returns -1 when fontconfig has no file, when its match belongs to a different family, or when
// FreeType cannot open the face. A family already in the chain returns its index without loading
// anything.
int TFontInstance::AddFace(const std::string& family, bool bold, bool italic) {
  const TMatch m = MatchFamily(family, bold, italic);
  if (m.File.empty() || !SameTextA(m.Family, family)) return -1;
  for (size_t i = 0; i < FChain.size(); ++i)
    if (FChain[i].Family == m.Family) return static_cast<int>(i);
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), m.File.c_str(), m.Index, &face) != 0) return -1;
  // fontconfig reports a synthetic style as if the face had it, so ask the face itself.
  const bool realBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  const bool realItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  // Synthesis is flagged only for a style that was asked for and that the loaded face lacks.
  FChain.push_back({face, m.Family, bold && !realBold, italic && !realItalic});
  if (FPixelSize > 0) FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(FPixelSize));
  return static_cast<int>(FChain.size()) - 1;
}

// Faces are tried in chain order, so the primary face wins whenever it has the glyph.
int TFontInstance::FaceFor(char32_t c) {
  for (size_t i = 0; i < FChain.size(); ++i)
    if (FT_Get_Char_Index(FChain[i].Face, c) != 0) return static_cast<int>(i);
  // Control characters below 0x20 never trigger a search. Once the chain holds kMaxFaces faces, no
  // more faces are added.
  if (FChain.size() < kMaxFaces && c >= 0x20) {
    const TMatch m = MatchCharacter(c);
    if (!m.File.empty()) {
      const int index = AddFace(m.Family, (FStyle & fsBold) != 0, (FStyle & fsItalic) != 0);
      // The found face is used only if it really maps c. AddFace may return an existing face or
      // one from a different style match that lacks it.
      if (index >= 0 && FT_Get_Char_Index(FChain[static_cast<size_t>(index)].Face, c) != 0) return index;
    }
  }
  // With no covering face, the primary face draws its missing glyph.
  return 0;
}

void TFontInstance::ComputeMetrics() {
  const FT_Face f = FChain[0].Face;
  const FT_Size_Metrics& m = f->size->metrics;
  // FreeType size metrics are 26.6 fixed point, and + 63 >> 6 rounds up to whole pixels. An
  // ascender of 1000 (15.625 px) gives 16.
  FMetrics.Ascent = static_cast<int>((m.ascender + 63) >> 6);
  FMetrics.Descent = static_cast<int>((-m.descender + 63) >> 6);
  FMetrics.Height = FMetrics.Ascent + FMetrics.Descent;
  // The part of the line height above the em size, never negative.
  FMetrics.InternalLeading = std::max(0, FMetrics.Height - FPixelSize);
  FMetrics.ExternalLeading = 0;
  FMetrics.MaxCharWidth = static_cast<int>((m.max_advance + 63) >> 6);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  // xAvgCharWidth is in font units and is scaled to pixels. Without an OS/2 table, the advance of
  // 'x' is used; the chain and pixel size are already set at this point.
  if (os2 && os2->xAvgCharWidth > 0)
    FMetrics.AveCharWidth = static_cast<int>(std::lround(double(os2->xAvgCharWidth) * FPixelSize / f->units_per_EM));
  else
    FMetrics.AveCharWidth = Glyph(U'x').Advance;
  const double scale = double(FPixelSize) / f->units_per_EM;
  // FreeType gives underline_position as a negative offset below the baseline, so negating it
  // gives pixels downwards. Both values are at least 1, so an underline is always visible.
  FUnderlinePosition = std::max(1, static_cast<int>(std::lround(-f->underline_position * scale)));
  FLineThickness = std::max(1, static_cast<int>(std::lround(f->underline_thickness * scale)));
}

namespace {

// Keyed by the resolved family, not by the font name, so names that resolve to the same family
// share one instance.
struct TInstanceKey {
  std::string Family;
  int Height;
  TFontStyles Style;
  // A strict lexicographic order over the three fields, as std::map needs.
  bool operator<(const TInstanceKey& o) const {
    return std::tie(Family, Height, Style) < std::tie(o.Family, o.Height, o.Style);
  }
};

}  // namespace

// Two caches that are never emptied. One maps names to families, so fontconfig is asked once per
// name. The other maps keys to instances, so each family, Height and style is built once. Map
// nodes do not move, so the returned reference stays valid.
TFontInstance& FontInstanceFor(const TFont& font) {
  static std::map<String, std::string> families;
  static std::map<TInstanceKey, std::unique_ptr<TFontInstance>> instances;
  auto f = families.find(font.Name());
  if (f == families.end()) f = families.emplace(font.Name(), ResolveFamily(font.Name())).first;
  // Only bold and italic change the faces, so fonts that differ only in underline or strike-out
  // share an instance.
  const TFontStyles style = font.Style() & (fsBold | fsItalic);
  TInstanceKey key{f->second, font.Height(), style};
  auto i = instances.find(key);
  // If the constructor throws, nothing is inserted, and the next call tries again.
  if (i == instances.end())
    i = instances.emplace(key, std::make_unique<TFontInstance>(f->second, style, font.Height())).first;
  return *i->second;
}

}  // namespace kv
