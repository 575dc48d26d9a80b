/*
 * Tests TAffineTransformation, which maps points and rectangles, and Transform, which draws a
 * source bitmap into a destination through such a transformation. Steps compose in call order,
 * each applying after those already set, and ReverseTransform undoes the whole composition.
 * Transform samples through the source's resampler and draw mode and writes only inside the
 * destination's clip rectangle and the transformed source footprint. Many tests fill the
 * destination with kMarker first, so any pixel left alone can be told apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GfxFixture.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Resamplers.h"
#include "platform/gfx/Transform.h"
#include "platform/rtl/Exceptions.h"

namespace kv {
namespace {

using test::FilledBitmap;
using test::MakeBitmap;
using test::PixelsOf;
using test::TPixels;
using test::TPixelSource;

// Destination fill; a pixel still equal to it was not written by Transform.
constexpr TColor32 kMarker = 0x5A5A5A5A;

TEST(TransformTest, BoundsRoundEachEdgeTiesToEven) {
  struct Case {
    const char* What;
    TAffineTransformation T;
    TRect Src, Want;
  };
  TAffineTransformation scale15, half, shift, turn;
  scale15.Scale(1.5);
  half.Scale(0.5);
  shift.Translate(0.5, 1.5);
  turn.Rotate(0, 0, 90);
  const Case cases[] = {
      {"340 x 27 by 1.5: 40.5 rounds to 40", scale15, Rect(0, 0, 340, 27), Rect(0, 0, 510, 40)},
      {"5 x 7 by 0.5: 2.5 -> 2, 3.5 -> 4", half, Rect(0, 0, 5, 7), Rect(0, 0, 2, 4)},
      {"half-pixel shift", shift, Rect(0, 0, 2, 2), Rect(0, 2, 2, 4)},
      {"quarter turn about the origin", turn, Rect(0, 0, 10, 20), Rect(0, -10, 20, 0)},
  };
  // Each edge is rounded on its own, ties to even: the half-pixel shift moves 0..2 by 0.5 and 1.5,
  // giving 0.5..2.5 and 1.5..3.5, which round to 0..2 and 2..4.
  for (const Case& c : cases) EXPECT_EQ(c.T.GetTransformedBounds(c.Src), c.Want) << c.What;
}

TEST(TransformTest, PointsGoThereAndBack) {
  TAffineTransformation t;
  t.Rotate(0, 0, 90);
  double x, y;
  t.Transform(1, 0, x, y);  // right of the centre turns to above it
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, -1, 1e-12);
  // Clear brings back the identity, so the steps below start fresh.
  t.Clear();
  t.Translate(10, 20);
  t.Scale(2, 3);  // applies after the translation
  // Translation first, then scale: (1, 1) -> (11, 21) -> (22, 63).
  EXPECT_EQ(t.Transform(Point(1, 1)), Point(22, 63));
  // Added after the translation and the scale, so the reverse below must undo all three.
  t.Rotate(5, 5, 30);
  t.Transform(3.25, -7.5, x, y);
  double bx, by;
  t.ReverseTransform(x, y, bx, by);
  EXPECT_NEAR(bx, 3.25, 1e-9);
  EXPECT_NEAR(by, -7.5, 1e-9);
  // The integer Point overloads round back to the exact starting point here.
  EXPECT_EQ(t.ReverseTransform(t.Transform(Point(40, -9))), Point(40, -9));
}

TEST(TransformTest, WholePixelTranslationCopiesExactly) {
  TPixelSource rnd(5);
  auto src = rnd.Bitmap(6, 4);  // random alpha, invisible colour bits included
  TAffineTransformation t;
  t.Translate(3, -2);
  for (const char16_t* name : {u"TNearestResampler", u"TLinearResampler", u"TDraftResampler", u"TKernelResampler"}) {
    src->SetResamplerClassName(name);
    auto dst = FilledBitmap(8, 8, kMarker);
    Transform(*dst, *src, t);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // The 6 x 4 source moved by (3, -2) covers x 3..8 and y -2..1; the destination keeps x
        // 3..7 and y 0..1, and each pixel comes from (x - 3, y + 2).
        const bool covered = x >= 3 && x < 9 && y < 2;
        ASSERT_EQ(dst->Pixel(x, y), covered ? src->Pixel(x - 3, y + 2) : kMarker)
            << StringToUtf8(name) << " " << x << "," << y;
      }
  }
}

// With the resampler the source has by default, a two-times scale must give the same pixels as
// stretching the source over a bitmap twice its size.
TEST(TransformTest, ScalingByTwoWithNearestMatchesStretching) {
  TPixelSource rnd(9);
  auto src = rnd.Bitmap(5, 3);
  TAffineTransformation t;
  t.Scale(2);
  TBitmap32 transformed(10, 6), stretched(10, 6);
  Transform(transformed, *src, t);
  stretched.Draw(stretched.BoundsRect(), src->BoundsRect(), *src);
  EXPECT_EQ(PixelsOf(transformed), PixelsOf(stretched));
}

TEST(TransformTest, HalfTurnFlipsBothWays) {
  TPixelSource rnd(1);
  auto src = rnd.Bitmap(5, 4);
  TAffineTransformation t;
  // Turning about (2.5, 2), the centre of the 5 x 4 source, sends the pixel centre (x + 0.5, y +
  // 0.5) to (4 - x + 0.5, 3 - y + 0.5), which is the check below.
  t.Rotate(2.5, 2, 180);
  TBitmap32 dst(5, 4);
  Transform(dst, *src, t);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(dst.Pixel(x, y), src->Pixel(4 - x, 3 - y)) << x << "," << y;
}

TEST(TransformTest, DrawModeDecidesHowSamplesLand) {
  auto src = MakeBitmap(2, 1, {0x80FF0000, 0x00000000});
  TAffineTransformation t;
  auto dst = FilledBitmap(2, 1, 0xFF0000FF);
  // Identity transformation, so each destination pixel gets exactly one source pixel.
  Transform(*dst, *src, t);  // opaque: the samples replace the pixels, alpha included
  EXPECT_EQ(PixelsOf(*dst), TPixels({0x80FF0000, 0x00000000}));
  src->SetDrawMode(dmBlend);
  dst->Clear(0xFF0000FF);
  Transform(*dst, *src, t);
  // Blending 0x80FF0000 over opaque blue: red 255 * 128 / 255 = 0x80 and blue 255 * 127 / 255 =
  // 0x7F; the transparent sample leaves its pixel blue.
  EXPECT_EQ(PixelsOf(*dst), TPixels({0xFF80007F, 0xFF0000FF}));
}

TEST(TransformTest, OnlyTheClipRectangleAndTheSourceFootprintAreTouched) {
  auto src = FilledBitmap(4, 4, clRed32);
  TAffineTransformation t;
  t.Rotate(2, 2, 45);  // corners of the bounding box lie outside the turned square
  auto dst = FilledBitmap(4, 4, kMarker);
  Transform(*dst, *src, t);
  // The turned square is a diamond whose corners lie about 2.83 from (2, 2); the centre of pixel
  // (0, 0) is 3 away along the axes, so it stays unmarked.
  EXPECT_EQ(dst->Pixel(0, 0), kMarker);
  EXPECT_EQ(dst->Pixel(2, 2), clRed32);
  dst->Clear(kMarker);
  // With a one-pixel clip rectangle, only (2, 2) may change.
  dst->SetClipRect(Rect(2, 2, 3, 3));
  Transform(*dst, *src, t);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst->Pixel(x, y), x == 2 && y == 2 ? clRed32 : kMarker);
}

TEST(TransformTest, EnlargedPictureKeepsItsColourAtSoftEdges) {
  auto src = FilledBitmap(340, 27, clRed32);
  src->SetResampler(new TLinearResampler);
  TAffineTransformation t;
  t.Scale(1.5);
  // As in the bounds test, 340 x 27 scaled by 1.5 gives 510 x 40.
  const TRect bounds = t.GetTransformedBounds(src->BoundsRect());
  TBitmap32 dst(bounds.Width(), bounds.Height());
  Transform(dst, *src, t);
  for (TColor32 p : PixelsOf(dst)) {
    ASSERT_GT(p >> 24, 0u);  // every pixel of the bounds is drawn
    ASSERT_EQ(p & 0xFFFFFF, 0xFF0000u);
  }
  EXPECT_LT(dst.Pixel(0, 20) >> 24, 255u);  // transparent edges fade
  // Far from the edges, the linear samples are all opaque red.
  EXPECT_EQ(dst.Pixel(255, 20), clRed32);
}

TEST(TransformTest, CollapsingTransformationDrawsNothing) {
  TAffineTransformation t;
  t.Scale(0, 1);
  EXPECT_FALSE(t.Invertible());
  double x, y;
  // A collapsed x axis has no inverse, so reversing a point throws rather than returning a value.
  EXPECT_THROW(t.ReverseTransform(1, 1, x, y), EInvalidOperation);
  auto src = FilledBitmap(2, 2, clRed32);
  auto dst = FilledBitmap(2, 2, kMarker);
  Transform(*dst, *src, t);
  // Transform draws nothing for such a transformation and raises no error.
  EXPECT_EQ(PixelsOf(*dst), TPixels(4, kMarker));
}

}  // namespace
}  // namespace kv
