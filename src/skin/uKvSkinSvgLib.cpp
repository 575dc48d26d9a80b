/*
 * Implements the SVG brush's properties and change notification, and sends every SVG-to-image
 * conversion through one process-wide rasteriser slot. The conversions build on one another: file
 * bytes become a string, the string becomes a brush source, and the brush goes to the installed
 * rasteriser, which decides the picture.
 */
#include "skin/uKvSkinSvgLib.h"

#include "platform/rtl/Store.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSvgBrush)

namespace {

// A function-local static, so the slot exists before any caller during static initialisation
// installs or queries a rasteriser; an empty std::function means no renderer.
TKvSvgRasterizer& Rasterizer() {
  static TKvSvgRasterizer rasterizer;
  return rasterizer;
}

}  // namespace

void TKvSvgBrush::Publish(TPublisher& p) {
  p.Str("Source", &TKvSvgBrush::Source, &TKvSvgBrush::SetSource);
  p.Integer("OverrideColor", &TKvSvgBrush::OverrideColor, &TKvSvgBrush::SetOverrideColor).Default(0);
  p.Bool("GrayScale", &TKvSvgBrush::GrayScale, &TKvSvgBrush::SetGrayScale).Default(0);
  p.Integer("Width", &TKvSvgBrush::Width, &TKvSvgBrush::SetWidth).Default(0);
  p.Integer("Height", &TKvSvgBrush::Height, &TKvSvgBrush::SetHeight).Default(0);
}

void TKvSvgBrush::Assign(const TPersistent* source) {
  if (const auto* b = As<TKvSvgBrush>(source)) {
    FSource = b->FSource;
    FOverrideColor = b->FOverrideColor;
    FGrayScale = b->FGrayScale;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    Changed();
    return;
  }
  inherited::Assign(source);
}

// Each setter fires Changed, and so OnChange, only when Store returns true.
void TKvSvgBrush::SetSource(const String& value) {
  if (Store(FSource, value)) Changed();
}
void TKvSvgBrush::SetOverrideColor(uint32_t value) {
  if (Store(FOverrideColor, value)) Changed();
}
void TKvSvgBrush::SetGrayScale(bool value) {
  if (Store(FGrayScale, value)) Changed();
}
void TKvSvgBrush::SetWidth(int value) {
  if (Store(FWidth, value)) Changed();
}
void TKvSvgBrush::SetHeight(int value) {
  if (Store(FHeight, value)) Changed();
}

void SetSvgRasterizer(TKvSvgRasterizer rasterizer) { Rasterizer() = std::move(rasterizer); }
// An empty std::function converts to false, which includes the state after
// SetSvgRasterizer(nullptr).
bool HasSvgRasterizer() { return static_cast<bool>(Rasterizer()); }

bool SvgBrushToKvSkinImage(const TKvSvgBrush& brush, TKvSkinImage& image, double opacity, double scale) {
  if (!Rasterizer() || brush.Source().empty()) return false;
  // Drawing goes into a temporary so that a failed or empty result never reaches image; only a
  // non-empty picture is copied and flagged.
  TKvSkinImage drawn;
  if (!Rasterizer()(brush, drawn, opacity, scale) || drawn.Empty()) return false;
  image.Assign(&drawn);
  image.SetIsFromSVG(true);
  return true;
}

bool SvgDataToKvSkinImage(const String& svgData, TKvSkinImage& image, double opacity, double scale) {
  TKvSvgBrush brush;
  brush.SetSource(svgData);
  return SvgBrushToKvSkinImage(brush, image, opacity, scale);
}

bool SvgFileToKvSkinImage(const String& fileName, TKvSkinImage& image, double scale) {
  // The whole file is read and its bytes are decoded as UTF-8.
  const std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  return SvgDataToKvSkinImage(Utf8ToString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
                              image, 1.0, scale);
}

}  // namespace kv
