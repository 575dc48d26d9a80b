// Gradients, blends, rounded rectangles and the circular picture.
#include <algorithm>
#include <cmath>

#include "platform/gfx/Fillers.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"
#include "platform/gfx/Resamplers.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"
#include "skin/uKvSkinGraphics.h"
#include "skin/uKvSkinGraphicsImpl.h"

namespace kv {

namespace {

// Channel value at position i of a gradient: c1 + (delta * i * (c2 - c1)) shr 24, the shift
// flooring, in 64 bits (the product passes 2^31 for wide gradients) and kept to 8 bits.
uint8_t GradientChannel(int c1, int c2, int64_t delta, int i) {
  // Worked example: a gradient 256 wide gives delta = 65536, and at i = 128 from 0 to 255 the
  // product is 65536 * 128 * 255 = 2139095040, which shifts down to 127. When c2 < c1 the product
  // is negative, and the shift rounds it towards minus infinity.
  return static_cast<uint8_t>(c1 + ((delta * i * (c2 - c1)) >> 24));
}

}  // namespace

void FillGradient(TCanvas* canvas, TColor color1, TColor color2, const TRect& aRect, bool horizontal) {
  if (canvas == nullptr) return;
  // Both sizes are at least 1, so the division below never gets zero, and an empty or inverted
  // rectangle still gets a one-pixel patch.
  const int w = std::max(aRect.Width(), 1);
  const int h = std::max(aRect.Height(), 1);
  const TRect full = Bounds(aRect.Left, aRect.Top, w, h);
  // Only the visible part is built, so a huge rectangle costs no more than the clip.
  TRect visible;
  if (!IntersectRect(visible, full, canvas->ClipRect())) return;
  const TColor32 from = Color32(color1);
  const TColor32 to = Color32(color2);
  // delta is 2^24 divided by the gradient's length, so delta * i climbs towards 2^24 along the
  // run. The last pixel, at i = length - 1, stops one step short of color2.
  const int64_t delta = std::llround(16777216.0 / (horizontal ? w : h));
  TBitmap32 picture(visible.Width(), visible.Height());
  for (int y = 0; y < picture.Height(); ++y) {
    TColor32* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      // i counts from the full rectangle's start, not the visible part, so a clipped gradient
      // keeps the colours it would have unclipped. For example, with aRect.Left = 10 and
      // visible.Left = 50, x = 0 gives i = 40.
      const int i = horizontal ? visible.Left - aRect.Left + x : visible.Top - aRect.Top + y;
      row[x] = Color32(GradientChannel(RedComponent(from), RedComponent(to), delta, i),
                       GradientChannel(GreenComponent(from), GreenComponent(to), delta, i),
                       GradientChannel(BlueComponent(from), BlueComponent(to), delta, i));
    }
  }
  canvas->DrawBitmap32(visible, picture, picture.BoundsRect());
}

// The single pixel of blendColor is stretched over all of aRect, with blendValue as the constant
// source alpha.
void ColorBlend(HDC dc, const TRect& aRect, TColor blendColor, uint8_t blendValue) {
  TBitmap32 dot(1, 1);
  dot.Clear(Color32(blendColor));
  HDC src = CreateBitmapDC(&dot);
  BLENDFUNCTION blend;
  blend.SourceConstantAlpha = blendValue;
  AlphaBlend(dc, aRect.Left, aRect.Top, aRect.Width(), aRect.Height(), src, 0, 0, 1, 1, blend);
  DeleteDC(src);
}

void DrawRoundRectangle(TCanvas* canvas, const TRect& aRect, TColor color, int radius) {
  if (canvas == nullptr || aRect.Width() <= 0 || aRect.Height() <= 0) return;
  // The canvas's current pixels are copied out so that the shape is blended over them. Pixels
  // outside the rounded shape go back unchanged.
  TBitmap32 area = CanvasArea(*canvas, aRect);
  area.SetDrawMode(dmBlend);
  const TFloatRect shape{0, 0, static_cast<double>(area.Width()), static_cast<double>(area.Height())};
  // A negative radius is treated as 0. Blend mode is on only while the polygon is filled; opaque
  // mode then lets the copy replace the canvas area.
  PolygonFS(area, RoundRect(shape, std::max(radius, 0)), Color32(color), pfAlternate);
  area.SetDrawMode(dmOpaque);
  canvas->DrawBitmap32(aRect, area, area.BoundsRect());
}

TArrayOfFloatPoint CreateRoundRectangle(const TRect& rect, int radius) {
  // Right and Bottom are added to Left and Top, so (10, 20, 30, 40) becomes the shape (10, 20, 40,
  // 60).
  const TFloatRect shape{static_cast<double>(rect.Left), static_cast<double>(rect.Top),
                         static_cast<double>(rect.Left) + rect.Right, static_cast<double>(rect.Top) + rect.Bottom};
  // The radius is halved in integers and then halved again, so 7 gives 3 and then 1.5.
  return RoundRect(shape, std::max(radius / 2, 0) / 2.0);
}

// The box is filled with bgColor. The image's centre square is stretched over the box and used as
// a pattern for an ellipse inscribed in it, so the corners keep bgColor.
void DrawImageInCircle(HDC dc, const TRect& aCircleRect, const TBitmap32* image, TColor bgColor) {
  const int w = aCircleRect.Width();
  const int h = aCircleRect.Height();
  if (w <= 0 || h <= 0) return;
  TBitmap32 picture(w, h);
  picture.Clear(Color32(bgColor));
  if (image != nullptr && !image->Empty()) {
    // The image's centred square, stretched over the circle's box.
    const int side = std::min(image->Width(), image->Height());
    TBitmap32 scaled(w, h);
    scaled.Clear(Color32(bgColor));
    TBitmap32 square(side, side);
    // For a 120 x 80 image, side is 80 and the crop starts at (20, 0).
    CropBitmap32(image, &square, (image->Width() - side) / 2, (image->Height() - side) / 2);
    square.SetResampler(new TLinearResampler);
    square.SetDrawMode(dmBlend);
    scaled.Draw(scaled.BoundsRect(), square.BoundsRect(), square);
    TBitmapPatternFiller filler(&scaled);
    picture.SetDrawMode(dmBlend);
    PolygonFS(picture, Ellipse(TFloatRect{0, 0, static_cast<double>(w), static_cast<double>(h)}), filler);
  }
  HDC src = CreateBitmapDC(&picture);
  // SRCCOPY writes the whole box, so the bgColor corners overwrite what dc held there.
  BitBlt(dc, aCircleRect.Left, aCircleRect.Top, w, h, src, 0, 0, SRCCOPY);
  DeleteDC(src);
}

}  // namespace kv
