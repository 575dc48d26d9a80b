// Paint: the inherited paint state of an element, and filling and stroking its geometry.
#include <algorithm>
#include <cmath>

#include "platform/gfx/Dash.h"
#include "platform/gfx/Outline.h"
#include "platform/gfx/Polygon.h"
#include "platform/rtl/Numeric.h"
#include "svg/uKvSvgRenderShapes.h"
#include "svg/uKvSvgText.h"

namespace kv {

using namespace svg;

namespace {

// Dash pieces one element may make in all its sub-paths; finer patterns stroke solid.
constexpr double kMaxSvgDashPieces = 20000;
// Opacities compound down the tree; the product stays finite.
constexpr double kMaxOpacityProduct = 1e18;

// "none" clears the flag. An unparseable color leaves both the flag and the color unchanged, and
// the function returns true either way.
bool ApplyPaintColor(std::string_view value, bool& has, TColor32& color) {
  const std::string v = LowerTrim(value);
  if (v == "none") {
    has = false;
    return true;
  }
  TColor32 c;
  if (ParseSvgColor(v, c)) has = true, color = c;
  return true;
}

// Names compare exactly, so callers pass lower-case names; unknown names do nothing.
void ApplyPaintProp(std::string_view name, std::string_view value, TSvgContext& ctx) {
  if (name == "fill") ApplyPaintColor(value, ctx.HasFill, ctx.FillColor);
  else if (name == "fill-opacity") ctx.FillOpacity = SvgStrToFloat(TrimView(value));
  else if (name == "fill-rule") ctx.EvenOdd = LowerTrim(value) == "evenodd";
  else if (name == "stroke") ApplyPaintColor(value, ctx.HasStroke, ctx.StrokeColor);
  else if (name == "stroke-opacity") ctx.StrokeOpacity = SvgStrToFloat(TrimView(value));
  else if (name == "stroke-width") ctx.StrokeWidth = SvgStrToFloat(TrimView(RemoveAll(value, "px", true)));
  else if (name == "stroke-dasharray") ctx.DashArray = LowerTrim(value) == "none" ? std::string() : std::string(value);
  else if (name == "stroke-dashoffset") ctx.DashOffset = SvgStrToFloat(TrimView(RemoveAll(value, "px", true)));
  else if (name == "stroke-linecap") {
    const std::string v = LowerTrim(value);
    // 0 is butt, 1 round and 2 square; EndOf maps the code back. Unknown values give 0, and
    // LineJoin uses the same scheme through JoinOf.
    ctx.LineCap = v == "round" ? 1 : v == "square" ? 2 : 0;
  } else if (name == "stroke-linejoin") {
    const std::string v = LowerTrim(value);
    ctx.LineJoin = v == "round" ? 1 : v == "bevel" ? 2 : 0;
  } else if (name == "opacity") {
    // Opacity multiplies into the value already in ctx, whereas fill-opacity and stroke-opacity
    // replace theirs. The clamp keeps the running product finite.
    ctx.Opacity = std::clamp(ctx.Opacity * SvgStrToFloat(TrimView(value)), -kMaxOpacityProduct, kMaxOpacityProduct);
  }
}

// The order in which attributes are applied; a later property cannot affect an earlier one because
// each sets its own field.
constexpr std::string_view kPaintProps[] = {"fill",         "fill-opacity",      "fill-rule",
                                            "stroke",       "stroke-opacity",    "stroke-width",
                                            "stroke-dasharray", "stroke-dashoffset", "stroke-linecap",
                                            "stroke-linejoin", "opacity"};

TJoinStyle JoinOf(int join) { return join == 1 ? jsRound : join == 2 ? jsBevel : jsMiter; }
TEndStyle EndOf(int cap) { return cap == 1 ? esRound : cap == 2 ? esSquare : esButt; }

// closed adds the segment from the last point back to the first.
double PolyLength(const TArrayOfFloatPoint& p, bool closed) {
  double len = 0;
  for (size_t i = 1; i < p.size(); ++i) len += Distance(p[i - 1], p[i]);
  if (closed && p.size() > 1) len += Distance(p.back(), p.front());
  return len;
}

}  // namespace

// Attributes are read first and then style declarations, so a declaration in style replaces the
// same attribute. An override of the same name is used in place of the node's value in both
// passes.
void ApplyPaintAttrs(const TSvgNode& node, const TSvgAttrs& overrides, TSvgContext& ctx) {
  for (std::string_view name : kPaintProps) {
    const std::string& value = overrides.Has(name) ? overrides.Value(name) : node.Attr(name);
    if (!value.empty()) ApplyPaintProp(name, value, ctx);
  }
  const std::string& style = node.Attr("style");
  if (style.empty()) return;
  size_t start = 0;
  // When no ';' remains, end becomes size and start moves past it, ending the loop. A trailing
  // empty declaration has no colon and is skipped.
  while (start <= style.size()) {
    size_t end = style.find(';', start);
    if (end == std::string::npos) end = style.size();
    const std::string_view decl = std::string_view(style).substr(start, end - start);
    const size_t colon = decl.find(':');
    if (colon != std::string_view::npos) {
      const std::string name = LowerTrim(decl.substr(0, colon));
      const std::string_view value = overrides.Has(name) ? std::string_view(overrides.Value(name)) : TrimView(decl.substr(colon + 1));
      ApplyPaintProp(name, value, ctx);
    }
    start = end + 1;
  }
}

// mul scales the alpha channel, so alpha 200 with mul 0.5 gives 100. NaN gives 0, and clamping
// before Round keeps huge products within range.
TColor32 ApplyAlpha(TColor32 col, double mul) {
  const double a = AlphaComponent(col) / 255.0 * mul * 255;
  const int64_t alpha = std::isnan(a) ? 0 : Round(std::clamp(a, -1.0, 256.0));
  return SetAlpha(col, static_cast<uint8_t>(std::clamp<int64_t>(alpha, 0, 255)));
}

// The square root of the absolute determinant, which is the geometric mean of the axis scales:
// scale(2,8) gives 4. A degenerate or non-finite matrix gives 1.
double MatrixScale(const TSvgMatrix& m) {
  const double det = std::fabs(m.a * m.d - m.b * m.c);
  return det > 0 && std::isfinite(det) ? std::sqrt(det) : 1;
}

// The override replaces only the color; the opacities still multiply in, and a fully transparent
// result is not drawn.
void FillPolys(TBitmap32& bmp, const TArrayOfArrayOfFloatPoint& polys, const TSvgContext& ctx, TColor32 overrideColor,
               bool useOverride) {
  if (!ctx.HasFill || polys.empty()) return;
  const TColor32 color = ApplyAlpha(useOverride ? overrideColor : ctx.FillColor, ctx.FillOpacity * ctx.Opacity);
  if (AlphaComponent(color) == 0) return;
  PolyPolygonFS(bmp, polys, color, ctx.EvenOdd ? pfAlternate : pfWinding);
}

// Reads at most 32 numbers. An odd count is repeated to make it even, so "1 2 3" becomes 1 2 3 1 2
// 3. The values are scaled to device units, and a pattern judged solid returns empty.
std::vector<double> SvgDashPattern(std::string_view dashArray, double scale) {
  std::vector<double> dashes;
  if (TrimView(dashArray).empty()) return dashes;
  const std::string list = ReplaceChar(dashArray, ',', ' ');
  TNumScanner sc;
  NumInit(sc, list);
  double v;
  while (dashes.size() < 32 && NumNext(sc, v)) dashes.push_back(v);
  if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
  for (double& d : dashes) d *= scale;
  if (DashPatternIsSolid(dashes)) dashes.clear();
  return dashes;
}

void StrokePolys(TBitmap32& bmp, const TArrayOfArrayOfFloatPoint& polys, const TSvgContext& ctx, bool closed,
                 TColor32 overrideColor, bool useOverride) {
  if (!ctx.HasStroke || polys.empty()) return;
  const TColor32 color = ApplyAlpha(useOverride ? overrideColor : ctx.StrokeColor, ctx.StrokeOpacity * ctx.Opacity);
  if (AlphaComponent(color) == 0) return;
  const double s = MatrixScale(ctx.Matrix);
  double w = ctx.StrokeWidth * s;
  // The negated test also catches NaN; every stroke is at least 0.2 wide.
  if (!(w >= 0.2)) w = 0.2;
  if (!std::isfinite(w)) return;
  const TJoinStyle join = JoinOf(ctx.LineJoin);
  const TEndStyle end = EndOf(ctx.LineCap);
  const std::vector<double> dashes = SvgDashPattern(ctx.DashArray, s);
  double pieces = 0;
  if (!dashes.empty()) {
    double period = 0, length = 0;
    for (double d : dashes) period += d;
    for (const auto& p : polys) length += PolyLength(p, closed);
    // Periods along the total length times dashes per period. For example, length 100 with pattern
    // 5 5 gives 10 pieces. A zero period gives infinity or NaN, which fails the test below and
    // strokes solid.
    pieces = length / period * static_cast<double>(dashes.size()) / 2;
  }
  if (dashes.empty() || !(pieces <= kMaxSvgDashPieces)) {
    PolyPolygonFS(bmp, BuildPolyPolyline(polys, w, join, end, closed, kDefaultMiterLimit), color, pfWinding);
    return;
  }
  TArrayOfArrayOfFloatPoint pieceLines;
  for (const auto& p : polys) {
    TArrayOfArrayOfFloatPoint cut = BuildDashedLine(p, dashes, ctx.DashOffset * s, closed);
    for (auto& c : cut) pieceLines.push_back(std::move(c));
  }
  // Dash pieces are open lines, so each one gets its own end caps.
  PolyPolygonFS(bmp, BuildPolyPolyline(pieceLines, w, join, end, false, kDefaultMiterLimit), color, pfWinding);
}

}  // namespace kv
