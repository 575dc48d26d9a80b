// The skin layer's SVG pictures drawn by this renderer: InstallSvgRasterizer fills the seam
// of uKvSkinSvgLib, so SVG items of the registry and ".svg" files named by identifiers
// become skin images.
#include <algorithm>
#include <cmath>

#include "platform/gfx/Color.h"
#include "skin/uKvSkinSvgLib.h"
#include "svg/uKvSvgRender.h"

namespace kv {

void GrayscaleBitmap32(TBitmap32& bmp) {
  TColor32* p = bmp.Bits();
  const size_t n = static_cast<size_t>(bmp.Width()) * static_cast<size_t>(bmp.Height());
  for (size_t i = 0; i < n; ++i) {
    const uint32_t g = (77 * RedComponent(p[i]) + 151 * GreenComponent(p[i]) + 28 * BlueComponent(p[i])) >> 8;
    p[i] = Gray32(static_cast<uint8_t>(std::min<uint32_t>(g, 255)), AlphaComponent(p[i]));
  }
  bmp.Changed();
}

namespace {

// The document's size (24 x 24 when it names none), replaced by the brush's own width and
// height where they are positive, times the scale; each side at least 1.
bool RasterizeBrush(const TKvSvgBrush& brush, TKvSkinImage& image, double opacity, double scale) {
  float w = 0, h = 0;
  if (!GetSvgOriginalSize(brush.Source(), w, h) || !(w > 0) || !(h > 0)) w = h = 24;
  if (brush.Width() > 0) w = static_cast<float>(brush.Width());
  if (brush.Height() > 0) h = static_cast<float>(brush.Height());
  const double sw = std::max(1.0, std::round(w * scale)), sh = std::max(1.0, std::round(h * scale));
  if (!(sw <= kMaxSvgSide && sh <= kMaxSvgSide)) return false;
  const TColor32 color = brush.OverrideColor();
  if (!RenderSvgToBitmap32(brush.Source(), &image, static_cast<int>(sw), static_cast<int>(sh), color,
                           AlphaComponent(color) != 0, static_cast<float>(opacity)))
    return false;
  if (brush.GrayScale()) GrayscaleBitmap32(image);
  return true;
}

}  // namespace

void InstallSvgRasterizer() { SetSvgRasterizer(&RasterizeBrush); }

}  // namespace kv
