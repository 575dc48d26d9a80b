// The library's own SVG renderer: a string-based document model, the tolerant tokenizer and
// value parsers that build it, and the entry points that draw it into a TBitmap32.
//
// Every attribute is kept as text and re-read on each render, so an animation can replace any
// attribute by name (uKvSkinSvgAnimate.h). Texts are UTF-8 inside; the String overloads convert
// once at the door.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Geometry2D.h"
#include "platform/rtl/String.h"

namespace kv {

// Elements nested deeper than this are dropped with everything inside them, so recursion over
// the tree is bounded whatever the text holds.
inline constexpr int kMaxSvgDepth = 256;
// The largest side of a target bitmap and of an intrinsic size; checked before any allocation.
inline constexpr int kMaxSvgSide = 16384;
// Numbers are limited to this magnitude when read, so overflowing exponents never become
// infinities in geometry.
inline constexpr double kMaxSvgNumber = 1e9;

// name=value pairs looked up by name without regard to ASCII case. Storing an empty value
// removes the entry, so an empty attribute and an absent one are the same.
class TSvgAttrs {
 public:
  using TItems = std::vector<std::pair<std::string, std::string>>;
  const std::string& Value(std::string_view name) const;  // "" when absent
  bool Has(std::string_view name) const;
  void Set(std::string_view name, std::string_view value);
  // Set for each pair in order, in time linear in the number of pairs.
  void SetAll(std::vector<std::pair<std::string_view, std::string>>& pairs);
  const TItems& Items() const { return FItems; }
  bool Empty() const { return FItems.empty(); }

 private:
  TItems FItems;
};

class TSvgNode {
 public:
  std::string Tag;  // without namespace prefix, lower case
  TSvgAttrs Attrs;
  std::string Text;  // raw content of style elements only
  std::vector<std::unique_ptr<TSvgNode>> Children;
  // Animation elements: the resolved begin and the restart period of chained loops.
  double BeginTime = 0;
  bool BeginResolved = false;
  bool BeginInProgress = false;
  double LoopPeriod = 0;

  const std::string& Attr(std::string_view name) const { return Attrs.Value(name); }
  bool HasAttr(std::string_view name) const { return Attrs.Has(name); }
};

// Rows (a c e), (b d f), (0 0 1): (x, y) maps to (a x + c y + e, b x + d y + f).
struct TSvgMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

TSvgMatrix MatIdentity();
TSvgMatrix MatMul(const TSvgMatrix& m1, const TSvgMatrix& m2);  // m2 acts first
TSvgMatrix MatTranslate(double tx, double ty);
TSvgMatrix MatScale(double sx, double sy);
TSvgMatrix MatRotate(double deg);
TFloatPoint MatApply(const TSvgMatrix& m, double x, double y);

// Reads the numbers of a list one by one (separators: whitespace and commas).
struct TNumScanner {
  std::string_view S;
  size_t Pos = 0;  // next character, 0-based
  size_t Len = 0;
};
void NumInit(TNumScanner& sc, std::string_view s);
bool NumNext(TNumScanner& sc, double& value);
// Reads one flag of arc data: a lone "0" or "1", which may run straight into the next number.
bool NumNextFlag(TNumScanner& sc, double& value);

// The tree of a text; nullptr when it holds no start tag.
std::unique_ptr<TSvgNode> ParseSvg(std::string_view src);
void ParseAttrs(std::string_view body, TSvgNode& node);
std::string DecodeEntities(std::string_view s);
std::string_view StripNS(std::string_view s);

double SvgStrToFloat(std::string_view s);
double ParseLen(std::string_view s);
int HexVal(char c);
TColor32 HslToColor32(double h, double s, double l);
bool ParseSvgColor(std::string_view s, TColor32& color);
TSvgMatrix ParseTransform(std::string_view s);
void GetViewBox(const TSvgNode* root, bool& hasVB, double& vbx, double& vby, double& vbw, double& vbh);
bool GetSvgOriginalSize(std::string_view svgSource, float& w, float& h);
bool GetSvgOriginalSize(const String& svgSource, float& w, float& h);
// The size rule on a parsed root; false (0 x 0) when unknown.
bool SvgRootSize(const TSvgNode* root, float& w, float& h);

// One parsed document; read-only after construction, so it renders at any time in any order.
class TKvSvgDocument {
 public:
  explicit TKvSvgDocument(std::string_view svgSource);
  explicit TKvSvgDocument(const String& svgSource);
  TKvSvgDocument(const TKvSvgDocument&) = delete;
  TKvSvgDocument& operator=(const TKvSvgDocument&) = delete;

  bool IsValid() const { return FRoot != nullptr; }
  bool HasAnimation() const { return FHasAnim; }
  double Duration() const { return FDuration; }
  void GetOriginalSize(float& w, float& h) const;
  bool RenderAt(TBitmap32* bmp, int targetW, int targetH, double timeSec, TColor32 overrideColor,
                bool useOverride, float opacity = 1) const;
  const TSvgNode* Root() const { return FRoot.get(); }

 private:
  std::unique_ptr<TSvgNode> FRoot;
  double FDuration = 0;
  bool FHasAnim = false;
};

// True when a target of this size may be drawn (both sides 1..kMaxSvgSide).
bool SvgTargetSizeOk(int targetW, int targetH);
void RenderSvgTree(const TSvgNode* root, TBitmap32& bmp, int targetW, int targetH, double timeSec,
                   TColor32 overrideColor, bool useOverride, float opacity);
bool RenderSvgToBitmap32(std::string_view svgSource, TBitmap32* bmp, int targetW, int targetH,
                         TColor32 overrideColor = 0, bool useOverride = false, float opacity = 1);
bool RenderSvgToBitmap32(const String& svgSource, TBitmap32* bmp, int targetW, int targetH,
                         TColor32 overrideColor = 0, bool useOverride = false, float opacity = 1);
// Sub-paths of path data in path units, untransformed; no sub-path repeats its start point.
TArrayOfArrayOfFloatPoint FlattenSvgPathData(std::string_view d);

// Makes this renderer draw the skin layer's SVG pictures (SvgBrushToKvSkinImage and friends).
void InstallSvgRasterizer();
// Every pixel's red, green and blue become (77 R + 151 G + 28 B) shr 8; alpha is kept.
void GrayscaleBitmap32(TBitmap32& bmp);

}  // namespace kv
