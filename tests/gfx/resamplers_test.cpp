#include <gtest/gtest.h>

#include <string>

#include "GfxFixture.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Resamplers.h"

namespace kv {
namespace {

using test::FilledBitmap;
using test::MakeBitmap;
using test::PixelsOf;
using test::TPixels;
using test::TPixelSource;

// Stretches the whole of src over a new w x h bitmap (transparent to begin with).
TOwned<TBitmap32> Stretched(const TBitmap32& src, int w, int h) {
  TOwned<TBitmap32> dst(new TBitmap32(w, h));
  dst->Draw(dst->BoundsRect(), src.BoundsRect(), src);
  return dst;
}

TEST(ResamplersTest, AllAreRegisteredByClassName) {
  for (const char* name : {"TNearestResampler", "TLinearResampler", "TDraftResampler", "TKernelResampler"}) {
    const TClassInfo* c = GetClass(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_TRUE(c->InheritsFrom(TCustomResampler::StaticClassInfo())) << name;
  }
}

TEST(ResamplersTest, NearestMapsPixelCentresExactly) {
  TPixelSource rnd;
  auto src = rnd.Bitmap(5, 4);
  struct Case {
    int W, H;
    int (*Map)(int, int);  // destination index, size -> source index
  };
  const Case cases[] = {
      {10, 8, [](int d, int) { return d / 2; }},          // 2x: every pixel twice
      {15, 12, [](int d, int) { return d / 3; }},         // 3x
      {5, 4, [](int d, int) { return d; }},               // 1x: a copy
  };
  for (const Case& c : cases) {
    auto dst = Stretched(*src, c.W, c.H);
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x)
        ASSERT_EQ(dst->Pixel(x, y), src->Pixel(c.Map(x, c.W), c.Map(y, c.H)))
            << c.W << "x" << c.H << " at " << x << "," << y;
  }
  // Halving takes the pixel under each centre: (2k + 1) * 0.5 * 2 / 2 -> 2k + 1.
  auto big = rnd.Bitmap(8, 6);
  auto half = Stretched(*big, 4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(half->Pixel(x, y), big->Pixel(2 * x + 1, 2 * y + 1));
}

TEST(ResamplersTest, SameSizeDrawIsACopyWhateverTheResampler) {
  TPixelSource rnd;
  auto src = rnd.Bitmap(6, 5);
  for (const char16_t* name : {u"TNearestResampler", u"TLinearResampler", u"TDraftResampler", u"TKernelResampler"}) {
    src->SetResamplerClassName(name);
    TBitmap32 dst(4, 4);
    dst.Draw(Rect(0, 0, 4, 4), Rect(1, 1, 5, 5), *src);
    EXPECT_EQ(PixelsOf(dst), test::PixelsIn(*src, Rect(1, 1, 5, 5))) << StringToUtf8(name);
  }
}

TEST(ResamplersTest, LinearWeightsAndEdgeModes) {
  auto src = MakeBitmap(2, 1, {0xFF000000, 0xFFFFFFFF});
  src->SetResampler(new TLinearResampler);
  // Centres of 4 pixels over 2 fall at -0.25, 0.25, 0.75 and 1.25 source pixels.
  src->Resampler().SetEdgeMode(emClamp);
  EXPECT_EQ(PixelsOf(*Stretched(*src, 4, 1)), TPixels({0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF}));
  // Transparent edges: a quarter of the outer samples is outside, so they fade, keeping colour.
  src->Resampler().SetEdgeMode(emTransparent);
  EXPECT_EQ(PixelsOf(*Stretched(*src, 4, 1)), TPixels({0xBF000000, 0xFF404040, 0xFFBFBFBF, 0xBFFFFFFF}));
}

// One opaque red pixel on transparent black, enlarged: every visible pixel must stay pure red
// (averaging straight colours would pull the black of the invisible pixels in).
TEST(ResamplersTest, EnlargingOnePixelOnTransparentHasNoDarkFringe) {
  TPixels pixels(25, 0x00000000);
  pixels[12] = clRed32;
  auto src = MakeBitmap(5, 5, pixels);
  for (const char16_t* name : {u"TLinearResampler", u"TDraftResampler", u"TKernelResampler"}) {
    src->SetResamplerClassName(name);
    auto dst = Stretched(*src, 35, 35);
    int visible = 0;
    for (TColor32 p : PixelsOf(*dst)) {
      if (p >> 24 == 0) continue;
      ++visible;
      ASSERT_EQ(p & 0xFFFFFF, 0xFF0000u) << StringToUtf8(name) << " " << std::hex << p;
    }
    EXPECT_GT(visible, 49) << StringToUtf8(name);  // a soft spot, not a hard 7 x 7 square
    EXPECT_EQ(dst->Pixel(17, 17), clRed32) << StringToUtf8(name);
    // Symmetric about the centre.
    for (int i = 0; i < 35; ++i) ASSERT_EQ(dst->Pixel(i, 17), dst->Pixel(34 - i, 17)) << StringToUtf8(name) << " " << i;
  }
}

TEST(ResamplersTest, DraftAveragesTheFootprintWeightedByAlpha) {
  // Left 2 x 2 block: opaque greys 0, 100, 200, 40. Right block: two opaque reds and two
  // transparent greens, which must not tint the result.
  auto src = MakeBitmap(4, 2, {0xFF000000, 0xFF646464, 0xFFFF0000, 0x0000FF00,  //
                               0xFFC8C8C8, 0xFF282828, 0x0000FF00, 0xFFFF0000});
  src->SetResampler(new TDraftResampler);
  EXPECT_EQ(PixelsOf(*Stretched(*src, 2, 1)), TPixels({0xFF555555, 0x80FF0000}));
}

TEST(ResamplersTest, FiltersKeepFlatAreasFlat) {
  auto src = FilledBitmap(7, 5, 0xFF336699);
  for (const char16_t* name : {u"TLinearResampler", u"TDraftResampler", u"TKernelResampler"}) {
    src->SetResamplerClassName(name);
    src->Resampler().SetEdgeMode(emClamp);
    for (auto [w, h] : {std::pair{17, 11}, std::pair{3, 2}, std::pair{20, 3}}) {
      auto dst = Stretched(*src, w, h);
      EXPECT_EQ(PixelsOf(*dst), TPixels(static_cast<size_t>(w * h), 0xFF336699))
          << StringToUtf8(name) << " " << w << "x" << h;
    }
  }
}

TEST(ResamplersTest, DraftEnlargesLikeLinear) {
  TPixelSource rnd(3);
  auto src = rnd.Bitmap(6, 4);
  src->SetResampler(new TLinearResampler);
  const TPixels linear = PixelsOf(*Stretched(*src, 13, 9));
  src->SetResampler(new TDraftResampler);
  EXPECT_EQ(PixelsOf(*Stretched(*src, 13, 9)), linear);
}

// The SIMD path of linear stretching must agree with the scalar one on every pixel, on
// pictures that mix areas of one alpha with areas of varying alpha.
TEST(ResamplersTest, LinearSimdMatchesScalar) {
  TPixelSource rnd(11);
  auto src = rnd.Bitmap(23, 17);
  for (int i = 0; i < 23 * 9; ++i) src->Bits()[i] |= 0xFF000000;       // opaque rows
  for (int i = 23 * 9; i < 23 * 13; ++i) src->Bits()[i] &= 0x00FFFFFF;  // invisible rows
  src->SetResampler(new TLinearResampler);
  // Enlarging, shrinking, both, and 3x where sample points fall on pixel centres.
  const TRect sizes[] = {Rect(0, 0, 35, 26), Rect(0, 0, 11, 8), Rect(0, 0, 46, 34), Rect(-3, 2, 13, 40),
                         Rect(0, -5, 63, 46)};
  for (TEdgeMode edge : {emTransparent, emClamp})
    for (TDrawMode mode : {dmOpaque, dmBlend})
      for (const TRect& r : sizes) {
        src->Resampler().SetEdgeMode(edge);
        src->SetDrawMode(mode);
        TPixels want;
        for (TSimdLevel level : test::AvailableSimdLevels()) {
          test::TSimdScope scope(level);
          auto dst = FilledBitmap(40, 40, 0xFF808080);
          dst->Draw(r, Rect(1, 0, 22, 17), *src);
          if (level == TSimdLevel::Scalar) want = PixelsOf(*dst);
          else EXPECT_EQ(PixelsOf(*dst), want) << "edge " << edge << " mode " << mode << " width " << r.Width();
        }
      }
}

}  // namespace
}  // namespace kv
