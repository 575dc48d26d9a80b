#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GfxFixture.h"
#include "platform/gfx/Blur.h"

namespace kv {
namespace {

// A w x h bitmap, transparent green, with an opaque red rectangle.
TOwned<TBitmap32> Spot(int w, int h, const TRect& spot) {
  auto b = test::MakeBitmap(w, h, test::TPixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0x0000FF00));
  for (int y = spot.Top; y < spot.Bottom; ++y)
    for (int x = spot.Left; x < spot.Right; ++x) b->SetPixel(x, y, clRed32);
  return b;
}

int64_t TotalAlpha(const TBitmap32& b) {
  int64_t sum = 0;
  for (TColor32 c : test::PixelsOf(b)) sum += AlphaComponent(c);
  return sum;
}

TEST(BlurTest, NothingToDoLeavesThePixelsAlone) {
  struct TCase {
    const char* what;
    int w, h;
    float radius;
  };
  const TCase cases[] = {
      {"radius 0", 5, 4, 0.0f},
      {"negative radius", 5, 4, -3.0f},
      {"not a number", 5, 4, std::numeric_limits<float>::quiet_NaN()},
      {"radius below half a pixel", 5, 4, 0.4f},
      {"1 x 1", 1, 1, 5.0f},  // one pixel averages only itself
  };
  for (const TCase& c : cases) {
    auto b = test::MakeBitmap(c.w, c.h, test::TPixels(static_cast<size_t>(c.w * c.h), 0x80402010));
    b->SetPixel(0, 0, clRed32);
    const test::TPixels before = test::PixelsOf(*b);
    FastBlur(*b, c.radius);
    EXPECT_EQ(test::PixelsOf(*b), before) << c.what;
  }
  TBitmap32 empty;
  FastBlur(empty, 5.0f);
  EXPECT_TRUE(empty.Empty());
}

TEST(BlurTest, ThinAndTinyBitmapsAreSafeAndKeepUniformColour) {
  struct TCase {
    int w, h;
    float radius;
  };
  const TCase cases[] = {{1, 7, 3.0f}, {7, 1, 3.0f}, {2, 2, 1.0f}, {3, 5, 1e9f}, {16, 9, 0.3f}};
  for (const TCase& c : cases) {
    auto b = test::MakeBitmap(c.w, c.h, test::TPixels(static_cast<size_t>(c.w * c.h), 0xC0336699));
    FastBlur(*b, c.radius);
    // Near the edges each box averages the pixels inside only: a uniform picture stays put.
    for (TColor32 px : test::PixelsOf(*b)) EXPECT_EQ(px, 0xC0336699u) << c.w << "x" << c.h;
  }
}

// One opaque pixel spreads the same way in every direction, fading from the centre out.
TEST(BlurTest, SpreadIsSymmetricAndFallsOffFromTheCentre) {
  auto b = Spot(41, 41, Bounds(20, 20, 1, 1));
  FastBlur(*b, 3.0f);
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x) {
      const uint8_t a = AlphaComponent(b->Pixel(x, y));
      EXPECT_EQ(a, AlphaComponent(b->Pixel(40 - x, y)));
      EXPECT_EQ(a, AlphaComponent(b->Pixel(x, 40 - y)));
      EXPECT_EQ(a, AlphaComponent(b->Pixel(y, x)));
      if (x > 20) {
        EXPECT_LE(a, AlphaComponent(b->Pixel(x - 1, y)));
      }
    }
  EXPECT_GT(AlphaComponent(b->Pixel(20, 20)), AlphaComponent(b->Pixel(23, 20)));
  EXPECT_EQ(AlphaComponent(b->Pixel(0, 0)), 0);
}

TEST(BlurTest, TotalAlphaIsKeptWithinRounding) {
  struct TCase {
    TRect spot;
    float radius;
  };
  const TCase cases[] = {{Bounds(25, 25, 11, 11), 5.0f}, {Bounds(30, 20, 1, 20), 2.5f}, {Bounds(20, 20, 21, 21), 8.0f}};
  for (const TCase& c : cases) {
    auto b = Spot(61, 61, c.spot);
    const int64_t before = TotalAlpha(*b);
    FastBlur(*b, c.radius);
    // Each pixel's alpha is rounded once at the end.
    EXPECT_LE(std::llabs(TotalAlpha(*b) - before), 61 * 61 / 2) << c.radius;
  }
}

// Colours are blurred premultiplied: the transparent green around a red spot adds no green.
TEST(BlurTest, TransparentPixelsDoNotBleedIntoTheEdges) {
  auto b = Spot(30, 30, Bounds(10, 10, 10, 10));
  FastBlur(*b, 4.0f);
  int seen = 0;
  for (TColor32 px : test::PixelsOf(*b)) {
    if (AlphaComponent(px) < 8) continue;  // too faint for its colour to be exact
    ++seen;
    EXPECT_GE(RedComponent(px), 250) << std::hex << px;
    EXPECT_LE(GreenComponent(px), 5) << std::hex << px;
  }
  EXPECT_GT(seen, 100);
}

// The radius is the Gaussian's three-sigma extent: a step edge rises from 16 % to 84 % over
// about two sigmas, and nothing reaches farther than the radius.
TEST(BlurTest, EdgeWidthAndReachFollowTheRadius) {
  for (float radius : {3.0f, 8.0f, 20.0f, 44.4f}) {
    auto b = Spot(300, 1, Bounds(0, 0, 150, 1));
    FastBlur(*b, radius);
    auto firstBelow = [&](double level) {
      for (int x = 0; x < 300; ++x)
        if (AlphaComponent(b->Pixel(x, 0)) < level * 255) return x;
      return 300;
    };
    const double sigma = radius / 3;
    const int width = firstBelow(0.1587) - firstBelow(0.8413);
    EXPECT_NEAR(width, 2 * sigma, 0.15 * 2 * sigma + 1.5) << radius;
    const int reach = static_cast<int>(std::lround(radius));
    EXPECT_GT(AlphaComponent(b->Pixel(150 + reach / 2, 0)), 0) << radius;
    EXPECT_EQ(AlphaComponent(b->Pixel(150 + reach, 0)), 0) << radius;
    EXPECT_EQ(AlphaComponent(b->Pixel(149 - reach, 0)), 255) << radius;
  }
}

TEST(BlurTest, NotifiesOnce) {
  auto b = Spot(10, 10, Bounds(4, 4, 2, 2));
  int changes = 0;
  b->SetOnChange([&](TObject*) { ++changes; });
  FastBlur(*b, 2.0f);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace kv
