/*
 * Wraps a parsed tree together with its animation timing. The constructor parses the text,
 * prepares the animations, and then records the latest animation end as the duration. RenderAt
 * draws the stored tree at any requested time. The free RenderSvgToBitmap32 overloads build a
 * temporary document and render it at time 0; the String overload converts to UTF-8 first.
 */
#include "svg/uKvSkinSvgAnimate.h"
#include "svg/uKvSvgRender.h"

namespace kv {

TKvSvgDocument::TKvSvgDocument(std::string_view svgSource) : FRoot(ParseSvg(svgSource)) {
  // Text that does not parse leaves FRoot null, FDuration 0 and FHasAnim false, so RenderAt then
  // returns false.
  if (!FRoot) return;
  PrepareAnimations(*FRoot);
  FDuration = ScanAnimEnd(*FRoot, FHasAnim);
}

TKvSvgDocument::TKvSvgDocument(const String& svgSource) : TKvSvgDocument(StringToUtf8(svgSource)) {}

void TKvSvgDocument::GetOriginalSize(float& w, float& h) const { SvgRootSize(FRoot.get(), w, h); }

bool TKvSvgDocument::RenderAt(TBitmap32* bmp, int targetW, int targetH, double timeSec, TColor32 overrideColor,
                              bool useOverride, float opacity) const {
  if (!FRoot || !bmp || !SvgTargetSizeOk(targetW, targetH)) return false;
  RenderSvgTree(FRoot.get(), *bmp, targetW, targetH, timeSec, overrideColor, useOverride, opacity);
  return true;
}

bool RenderSvgToBitmap32(std::string_view svgSource, TBitmap32* bmp, int targetW, int targetH, TColor32 overrideColor,
                         bool useOverride, float opacity) {
  if (!bmp || !SvgTargetSizeOk(targetW, targetH)) return false;
  const TKvSvgDocument doc(svgSource);
  return doc.RenderAt(bmp, targetW, targetH, 0, overrideColor, useOverride, opacity);
}

bool RenderSvgToBitmap32(const String& svgSource, TBitmap32* bmp, int targetW, int targetH, TColor32 overrideColor,
                         bool useOverride, float opacity) {
  return RenderSvgToBitmap32(std::string_view(StringToUtf8(svgSource)), bmp, targetW, targetH, overrideColor,
                             useOverride, opacity);
}

}  // namespace kv
