#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GfxFixture.h"
#include "platform/gfx/Blend.h"

namespace kv {
namespace {

using test::TPixelSource;

// The formulas of Blend.h in double precision, for the 8-bit Fa' the kernels use.
struct TReference {
  double A, R, G, B;
};

TReference ReferenceBlend(TColor32 f, TColor32 b, uint32_t fa) {
  const double a = fa / 255.0;
  auto ch = [&](int shift) { return ((f >> shift) & 0xFF) * a + ((b >> shift) & 0xFF) * (1 - a); };
  return {fa + (b >> 24) * (1 - a), ch(16), ch(8), ch(0)};
}

// When nothing is visible (Ra = 0) the colour is free: NaN skips it.
TReference ReferenceMerge(TColor32 f, TColor32 b, uint32_t fa) {
  const double a = fa / 255.0, ba = (b >> 24) / 255.0, ra = a + ba * (1 - a);
  auto ch = [&](int shift) {
    return ra == 0 ? NAN : (((f >> shift) & 0xFF) * a + ((b >> shift) & 0xFF) * ba * (1 - a)) / ra;
  };
  return {ra * 255, ch(16), ch(8), ch(0)};
}

// Every channel within one unit of the reference (the rounding of the kernels allows half).
void ExpectNear(TColor32 got, const TReference& want, TColor32 f, TColor32 b, uint32_t master) {
  const double channels[4] = {want.A, want.R, want.G, want.B};
  for (int i = 0; i < 4; ++i) {
    const double g = (got >> (24 - 8 * i)) & 0xFF;
    if (std::isnan(channels[i])) continue;
    ASSERT_LE(std::fabs(g - channels[i]), 1.0)
        << std::hex << "f=" << f << " b=" << b << " master=" << std::dec << master << " channel " << i
        << " got " << g << " want " << channels[i];
  }
}

TEST(BlendTest, Div255RoundsToNearestEverywhere) {
  for (uint32_t x = 0; x <= 65535; ++x) ASSERT_EQ(Div255(x), static_cast<uint32_t>(std::lround(x / 255.0))) << x;
}

TEST(BlendTest, BlendAndMergeMatchTheDoubleFormulas) {
  TPixelSource rnd;
  for (int i = 0; i < 2000000; ++i) {
    const TColor32 f = rnd.Next(), b = rnd.Next();
    const uint32_t master = (i & 1) ? 255 : rnd.Next() & 0xFF;
    const uint32_t fa = ScaledAlpha(f, master);
    ExpectNear(BlendPixel(f, b, master), ReferenceBlend(f, b, fa), f, b, master);
    ExpectNear(MergePixel(f, b, master), ReferenceMerge(f, b, fa), f, b, master);
    if (HasFatalFailure()) return;
  }
}

TEST(BlendTest, EveryAlphaPairMatchesTheFormulas) {
  // All Fa x Ba with colours that differ in every channel, both modes.
  for (uint32_t fa = 0; fa < 256; ++fa)
    for (uint32_t ba = 0; ba < 256; ++ba) {
      const TColor32 f = fa << 24 | 0xF01080, b = ba << 24 | 0x20E0FF;
      ExpectNear(BlendPixel(f, b), ReferenceBlend(f, b, fa), f, b, 255);
      ExpectNear(MergePixel(f, b), ReferenceMerge(f, b, fa), f, b, 255);
      if (HasFatalFailure()) return;
    }
}

TEST(BlendTest, TransparentAndOpaqueForegroundsAreExact) {
  TPixelSource rnd;
  for (int i = 0; i < 10000; ++i) {
    const TColor32 b = rnd.Next(), c = rnd.Next() & 0x00FFFFFF;
    for (auto combine : {BlendPixel, MergePixel}) {
      EXPECT_EQ(combine(c, b, 255), b);                // Fa = 0
      EXPECT_EQ(combine(c | 0xFF000000, b, 0), b);     // master alpha 0
      EXPECT_EQ(combine(c | 0xFF000000, b, 255), c | 0xFF000000);  // Fa' = 255: a copy
    }
  }
}

TEST(BlendTest, ModesDifferOnATransparentBackground) {
  struct Case {
    TColor32 F, B;
    uint32_t Master;
    TColor32 Blend, Merge;
  };
  const Case cases[] = {
      // Half-transparent red on fully transparent black: blend lets the invisible black
      // darken the colour, merge keeps it.
      {0x80FF0000, 0x00000000, 255, 0x80800000, 0x80FF0000},
      // On an opaque background both give the same.
      {0x80FF0000, 0xFF0000FF, 255, 0xFF80007F, 0xFF80007F},
      // Half-transparent on half-transparent: Ra = 0.5 + 0.5 * 0.5.
      {0x80FF0000, 0x800000FF, 255, 0xC080007F, 0xC0AA0055},
      // Master alpha scales Fa first: 255 * 128 / 255 = 128.
      {0xFFFF0000, 0xFF0000FF, 128, 0xFF80007F, 0xFF80007F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendPixel(c.F, c.B, c.Master), c.Blend) << std::hex << c.F << " over " << c.B;
    EXPECT_EQ(MergePixel(c.F, c.B, c.Master), c.Merge) << std::hex << c.F << " over " << c.B;
  }
}

TEST(BlendTest, SimdRowsMatchScalar) {
  TPixelSource rnd(7);
  std::vector<TColor32> src(67), dst(67), want(67);
  for (TSimdLevel level : test::AvailableSimdLevels()) {
    const TBlendKernels& k = BlendKernels(level);
    for (int trial = 0; trial < 400; ++trial) {
      const int n = trial % 67;
      for (int i = 0; i < n; ++i) {
        src[i] = rnd.Next(), dst[i] = rnd.Next();
        // Runs of fully transparent and fully opaque pixels take the shortcuts.
        if (trial % 3 == 1 && i < 24) src[i] &= 0x00FFFFFF;
        if (trial % 3 == 2 && i < 24) src[i] |= 0xFF000000;
      }
      const uint32_t master = trial % 4 == 0 ? rnd.Next() & 0xFF : 255;
      want = dst;
      BlendRowScalar(src.data(), want.data(), n, master);
      std::vector<TColor32> got = dst;
      k.BlendRow(src.data(), got.data(), n, master);
      ASSERT_EQ(got, want) << k.Name << " row of " << n << ", master " << master;
      const TColor32 color = src[0];
      want = dst, got = dst;
      BlendFillScalar(color, want.data(), n, master);
      k.BlendFill(color, got.data(), n, master);
      ASSERT_EQ(got, want) << k.Name << " fill of " << n << ", master " << master;
    }
  }
}

TEST(BlendTest, CombineRowFollowsTheMode) {
  std::vector<TColor32> dst{0x00000000, 0xFF0000FF};
  const std::vector<TColor32> src{0x80FF0000, 0x80FF0000};
  std::vector<TColor32> merged = dst;
  CombineRow(src.data(), merged.data(), 2, cmMerge, 255);
  CombineRow(src.data(), dst.data(), 2, cmBlend, 255);
  EXPECT_EQ(merged, (std::vector<TColor32>{0x80FF0000, 0xFF80007F}));
  EXPECT_EQ(dst, (std::vector<TColor32>{0x80800000, 0xFF80007F}));
}

}  // namespace
}  // namespace kv
