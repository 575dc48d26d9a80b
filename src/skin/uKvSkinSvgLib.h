// The SVG brush (SVG text with its drawing options) and the conversions of SVG into skin
// images that the resource registry needs. The conversions go through a settable rasteriser,
// so the registry works the same whether an SVG renderer is linked or not: without one, an
// SVG source gives no picture.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/Persistent.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvSvgBrush : public TPersistent {
  KV_CLASS(TKvSvgBrush, TPersistent)
 public:
  TKvSvgBrush() = default;
  // From another brush: the five properties, then one Changed.
  void Assign(const TPersistent* source) override;

  const String& Source() const { return FSource; }
  void SetSource(const String& value);
  uint32_t OverrideColor() const { return FOverrideColor; }
  void SetOverrideColor(uint32_t value);
  bool GrayScale() const { return FGrayScale; }
  void SetGrayScale(bool value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  int Height() const { return FHeight; }
  void SetHeight(int value);

  TNotifyEvent OnChange;
  static void Publish(TPublisher& p);

 protected:
  virtual void Changed() { OnChange(this); }

 private:
  String FSource;
  uint32_t FOverrideColor = 0;
  bool FGrayScale = false;
  int FWidth = 0;
  int FHeight = 0;
};

// Draws a brush into `image` at `scale` (sizing it) and returns whether it produced a picture.
using TKvSvgRasterizer = std::function<bool(const TKvSvgBrush& brush, TKvSkinImage& image, double opacity, double scale)>;
// Installs the rasteriser (nullptr: none). The SVG renderer installs itself here.
void SetSvgRasterizer(TKvSvgRasterizer rasterizer);
bool HasSvgRasterizer();

// The brush drawn into `image`, which is marked as made from SVG. False, and `image`
// untouched, when there is no rasteriser, no source, or the rasteriser gives nothing.
bool SvgBrushToKvSkinImage(const TKvSvgBrush& brush, TKvSkinImage& image, double opacity, double scale);
// The same for SVG text (no override colour, no grey).
bool SvgDataToKvSkinImage(const String& svgData, TKvSkinImage& image, double opacity, double scale);
// The file read as UTF-8 text, at opacity 1. A missing file raises EFOpenError.
bool SvgFileToKvSkinImage(const String& fileName, TKvSkinImage& image, double scale);

}  // namespace kv
