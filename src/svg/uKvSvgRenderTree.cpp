// Drawing a tree: the viewport fit and the walk over the elements.
#include <algorithm>
#include <cmath>

#include "svg/uKvSkinSvgAnimate.h"
#include "svg/uKvSvgRenderShapes.h"
#include "svg/uKvSvgText.h"

namespace kv {

using namespace svg;

namespace {

// An override, such as a value set by the animations, wins over the attribute.
const std::string& Get(const TSvgNode& node, const TSvgAttrs& overrides, std::string_view name) {
  return overrides.Has(name) ? overrides.Value(name) : node.Attr(name);
}

double Num(const TSvgNode& node, const TSvgAttrs& overrides, std::string_view name) {
  return SvgStrToFloat(Get(node, overrides, name));
}

// Only these tags recurse; children of any other element are not drawn.
bool IsContainer(const std::string& tag) { return tag == "g" || tag == "svg" || tag == "a"; }

// The element's geometry in user units; false for elements that draw nothing.
bool BuildShape(const TSvgNode& node, const TSvgAttrs& ov, TSvgPathBuilder& path, bool& closed) {
  const std::string& tag = node.Tag;
  closed = true;
  if (tag == "path") {
    const std::string& d = Get(node, ov, "d");
    // One z anywhere in d makes the whole outline stroke as closed.
    closed = d.find_first_of("zZ") != std::string::npos;
    BuildPathData(path, d);
  } else if (tag == "rect") {
    const double w = Num(node, ov, "width"), h = Num(node, ov, "height");
    // Written as !(w > 0) so NaN is rejected as well.
    if (!(w > 0 && h > 0)) return false;
    // An absent radius is 0, which BuildRect replaces with the other radius.
    const double rx = Get(node, ov, "rx").empty() ? 0 : Num(node, ov, "rx");
    const double ry = Get(node, ov, "ry").empty() ? 0 : Num(node, ov, "ry");
    BuildRect(path, Num(node, ov, "x"), Num(node, ov, "y"), w, h, rx, ry);
  } else if (tag == "circle") {
    const double r = Num(node, ov, "r");
    if (!(r > 0)) return false;
    BuildEllipse(path, Num(node, ov, "cx"), Num(node, ov, "cy"), r, r);
  } else if (tag == "ellipse") {
    const double rx = Num(node, ov, "rx"), ry = Num(node, ov, "ry");
    if (!(rx > 0 && ry > 0)) return false;
    BuildEllipse(path, Num(node, ov, "cx"), Num(node, ov, "cy"), rx, ry);
  } else if (tag == "polygon" || tag == "polyline") {
    closed = tag == "polygon";
    BuildPoints(path, Get(node, ov, "points"), closed);
  } else if (tag == "line") {
    closed = false;
    path.MoveTo({Num(node, ov, "x1"), Num(node, ov, "y1")});
    path.LineTo({Num(node, ov, "x2"), Num(node, ov, "y2")});
  } else {
    return false;
  }
  return true;
}

bool MatrixIsFinite(const TSvgMatrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

}  // namespace

void RenderNode(TBitmap32& bmp, const TSvgNode& node, const TSvgContext& parent, TColor32 overrideColor,
                bool useOverride) {
  TSvgContext ctx = parent;
  TSvgAttrs overrides;
  TSvgMatrix xmat;
  bool hasX = false;
  // Only nodes with children are checked for animations.
  if (!node.Children.empty()) ApplyNodeAnimations(node, ctx.Time, overrides, xmat, hasX);
  const std::string& transform = node.Attr("transform");
  if (!transform.empty()) ctx.Matrix = MatMul(ctx.Matrix, ParseTransform(transform));
  // The matrix is the parent's, then the transform attribute, then the animated transform.
  if (hasX) ctx.Matrix = MatMul(ctx.Matrix, xmat);
  ApplyPaintAttrs(node, overrides, ctx);
  // A non-finite matrix skips the node and all its children.
  if (!MatrixIsFinite(ctx.Matrix)) return;
  if (IsContainer(node.Tag)) {
    for (const auto& child : node.Children) RenderNode(bmp, *child, ctx, overrideColor, useOverride);
    return;
  }
  // Checked after the container branch, so a group without paint still draws its children.
  if (!ctx.HasFill && !ctx.HasStroke) return;
  // Curves are flattened in user units to a quarter pixel on the bitmap.
  const double scale = MatrixScale(ctx.Matrix);
  // A scale of 4 gives 0.0625 user units; the clamp keeps a zero or huge scale finite.
  TSvgPathBuilder path(std::clamp(0.25 / scale, 1e-6, 1e6));
  bool closed;
  if (!BuildShape(node, overrides, path, closed)) return;
  TArrayOfArrayOfFloatPoint polys = path.Finish();
  TransformPolysInPlace(polys, ctx.Matrix);
  FillPolys(bmp, polys, ctx, overrideColor, useOverride);
  // Fill goes first, so the stroke is painted over it.
  StrokePolys(bmp, polys, ctx, closed, overrideColor, useOverride);
}

bool SvgTargetSizeOk(int targetW, int targetH) {
  return targetW >= 1 && targetH >= 1 && targetW <= kMaxSvgSide && targetH <= kMaxSvgSide;
}

void RenderSvgTree(const TSvgNode* root, TBitmap32& bmp, int targetW, int targetH, double timeSec,
                   TColor32 overrideColor, bool useOverride, float opacity) {
  // A bad size leaves the bitmap untouched.
  if (!SvgTargetSizeOk(targetW, targetH)) return;
  bmp.SetSize(targetW, targetH);
  bmp.SetDrawMode(dmBlend);
  // Shapes are merged onto the transparent start, so their edges keep their own colour.
  bmp.SetCombineMode(cmMerge);
  bmp.Clear(0);
  // No root leaves a transparent bitmap of the target size.
  if (!root) return;
  bool hasVB;
  double x, y, w, h;
  GetViewBox(root, hasVB, x, y, w, h);
  // Without a usable viewBox the width and height attributes serve, then the target size.
  if (!hasVB || !(w > 0) || !(h > 0)) {
    x = y = 0;
    w = ParseLen(root->Attr("width"));
    h = ParseLen(root->Attr("height"));
    if (!(w > 0)) w = targetW;
    if (!(h > 0)) h = targetH;
  }
  // Uniform fit, centred: a 100x50 target and a 20x20 box give s=2.5 and an offset of (25,0).
  const double s = std::min(targetH / h, targetW / w);
  TSvgContext ctx;
  // Read right to left: the box origin moves to 0, is scaled, then centred.
  ctx.Matrix = MatMul(MatMul(MatTranslate((targetW - s * w) / 2, (targetH - s * h) / 2), MatScale(s, s)),
                      MatTranslate(-x, -y));
  ctx.Opacity = std::isfinite(opacity) ? opacity : 0;
  ctx.Time = std::isfinite(timeSec) ? timeSec : 0;
  RenderNode(bmp, *root, ctx, overrideColor, useOverride);
}

}  // namespace kv
