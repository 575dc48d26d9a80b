#include <gtest/gtest.h>

#include <cstdlib>

#include "GfxFixture.h"
#include "platform/gfx/Filters.h"

namespace kv {
namespace {

TEST(FiltersTest, GrayscaleUsesIntegerWeightsAndKeepsAlpha) {
  struct Case {
    TColor32 In, Out;
  };
  const Case cases[] = {
      {clWhite32, clWhite32},  // weights sum to 256: white stays white
      {clBlack32, clBlack32},
      {clRed32, 0xFF4C4C4C},   // 77 * 255 shr 8 = 76
      {clLime32, 0xFF959595},  // 150 * 255 shr 8 = 149
      {clBlue32, 0xFF1C1C1C},  // 29 * 255 shr 8 = 28
      {0x80FF0000, 0x804C4C4C},
      {0x00123456, 0x002D2D2D},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToGrayscale(c.In), c.Out) << std::hex << c.In;
  auto b = test::MakeBitmap(2, 1, {clRed32, 0x80FF0000});
  int changes = 0;
  b->SetOnChange([&](TObject*) { ++changes; });
  ApplyGrayscale(*b);
  EXPECT_EQ(test::PixelsOf(*b), test::TPixels({0xFF4C4C4C, 0x804C4C4C}));
  EXPECT_EQ(changes, 1);
}

TEST(FiltersTest, HslOfGreysAndPrimaries) {
  struct Case {
    TColor32 Color;
    uint8_t H, S, L;
  };
  const Case cases[] = {
      {clRed32, 0, 255, 128},
      {clLime32, 85, 255, 128},
      {clBlue32, 170, 255, 128},
      {clBlack32, 0, 0, 0},
      {clWhite32, 0, 0, 255},
      {Gray32(77), 0, 0, 77},
  };
  for (const Case& c : cases) {
    uint8_t h, s, l;
    RGBtoHSL(c.Color, h, s, l);
    EXPECT_EQ(h, c.H) << std::hex << c.Color;
    EXPECT_EQ(s, c.S) << std::hex << c.Color;
    EXPECT_EQ(l, c.L) << std::hex << c.Color;
    EXPECT_EQ(HSLtoRGB(c.H, c.S, c.L), c.Color) << std::hex << c.Color;
  }
  for (int g = 0; g < 256; ++g) {
    uint8_t h, s, l;
    RGBtoHSL(Gray32(static_cast<uint8_t>(g), 0x40), h, s, l);  // alpha plays no part
    ASSERT_EQ(s, 0);
    ASSERT_EQ(HSLtoRGB(h, s, l), Gray32(static_cast<uint8_t>(g))) << g;
  }
  EXPECT_EQ(HSLtoRGB(0, 0, 9, 0x20), Gray32(9, 0x20));
}

// Byte HSL has 255 hue steps around the circle, so other colours come back within a few
// units; what must not happen is a wrong sector or a lost channel.
TEST(FiltersTest, HslRoundTripsStayClose) {
  test::TPixelSource rnd(21);
  for (int i = 0; i < 100000; ++i) {
    const TColor32 c = rnd.Next() | 0xFF000000;
    uint8_t h, s, l;
    RGBtoHSL(c, h, s, l);
    const TColor32 back = HSLtoRGB(h, s, l);
    for (int shift : {0, 8, 16})
      ASSERT_LE(std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((back >> shift) & 0xFF)), 4)
          << std::hex << c << " -> " << back;
  }
}

}  // namespace
}  // namespace kv
