// Loading PNG files and streams into bitmaps with their transparency, and saving bitmaps as PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../gfx/codec_samples.h"
#include "platform/rtl/Stream.h"
#include "skin/uGR32_PNG.h"

namespace kv {
namespace {

using samples::TPngSample;
using TPixels = std::vector<TColor32>;

// Copies Width * Height pixels from the bits, widening both sizes to size_t before multiplying.
TPixels PixelsOf(const TBitmap32& b) {
  return TPixels(b.Bits(), b.Bits() + static_cast<size_t>(b.Width()) * static_cast<size_t>(b.Height()));
}

// Describes a one-row PNG whose samples are listed channel by channel, pixel after pixel.
TPngSample Sample(int colorType, int width, std::vector<uint16_t> samples) {
  TPngSample s;
  s.ColorType = colorType;
  s.Width = width;
  s.Height = 1;
  s.Samples = std::move(samples);
  return s;
}

TEST(GR32PngTest, TransparencyBecomesAlphaExactlyWhereTheFileSaysSo) {
  struct TCase {
    const char* Name;
    TPngSample Sample;
    TPixels Pixels;
    bool AlphaUsed;
  };
  TPngSample palette = Sample(PNG_COLOR_TYPE_PALETTE, 4, {0, 1, 2, 1});
  palette.Palette = {{1, 2, 3}, {200, 100, 50}, {7, 8, 9}};
  // Only the first two palette entries get an alpha value, so entry 2 stays opaque while entry 1
  // is fully transparent.
  palette.PaletteAlpha = {255, 0};
  TPngSample rgbKey = Sample(PNG_COLOR_TYPE_RGB, 3, {10, 20, 30, 40, 50, 60, 10, 20, 30});
  // png_color_16 holds index, red, green, blue and gray, so the RGB key is 10,20,30 and the grey
  // key below is 6.
  rgbKey.Key = png_color_16{0, 10, 20, 30, 0};
  TPngSample greyKey = Sample(PNG_COLOR_TYPE_GRAY, 3, {5, 6, 5});
  greyKey.Key = png_color_16{0, 0, 0, 0, 6};
  TPngSample partial = Sample(PNG_COLOR_TYPE_PALETTE, 2, {0, 1});
  partial.Palette = {{1, 2, 3}, {4, 5, 6}};
  partial.PaletteAlpha = {128, 255};

  // Pixels come out as 0xAARRGGBB. Entry 1 (200,100,50) becomes 0x00C86432, and a key-coloured
  // pixel gets alpha 0 while keeping its colour. AlphaUsed is false only for the file without any
  // transparency.
  const TCase cases[] = {
      {"palette entry", palette, {0xFF010203, 0x00C86432, 0xFF070809, 0x00C86432}, true},
      {"RGB key colour", rgbKey, {0x000A141E, 0xFF28323C, 0x000A141E}, true},
      {"grey key", greyKey, {0xFF050505, 0x00060606, 0xFF050505}, true},
      {"partial palette alpha", partial, {0x80010203, 0xFF040506}, true},
      {"RGB + alpha", Sample(PNG_COLOR_TYPE_RGBA, 2, {1, 2, 3, 4, 5, 6, 7, 255}), {0x04010203, 0xFF050607}, true},
      {"no transparency", Sample(PNG_COLOR_TYPE_RGB, 2, {1, 2, 3, 4, 5, 6}), {0xFF010203, 0xFF040506}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> bytes = samples::MakePng(c.Sample);
    TMemoryStream stream(bytes);
    TBitmap32 bitmap;
    // Starting from the opposite of the expected value shows the loader sets alphaUsed in every
    // case.
    bool alphaUsed = !c.AlphaUsed;
    LoadPNGintoBitmap32(bitmap, stream, alphaUsed);
    EXPECT_EQ(PixelsOf(bitmap), c.Pixels);
    EXPECT_EQ(alphaUsed, c.AlphaUsed);
  }
}

TEST(GR32PngTest, AFailedLoadLeavesTheBitmapAsItWas) {
  std::vector<uint8_t> bytes = samples::MakePng(Sample(PNG_COLOR_TYPE_RGB, 2, {1, 2, 3, 4, 5, 6}));
  // Cutting 20 bytes off the end damages the PNG. Together with empty input and three bytes that
  // are no PNG, each load must throw EInvalidGraphic.
  bytes.resize(bytes.size() - 20);
  const std::vector<uint8_t> inputs[] = {bytes, {}, {'n', 'o', 't'}};
  for (const std::vector<uint8_t>& input : inputs) {
    TMemoryStream stream(input);
    TBitmap32 bitmap(1, 1);
    bitmap.SetPixel(0, 0, 0x11223344);
    bool alphaUsed = true;
    EXPECT_THROW(LoadPNGintoBitmap32(bitmap, stream, alphaUsed), EInvalidGraphic);
    // A failed load leaves both the bitmap's pixel and alphaUsed untouched.
    EXPECT_EQ(PixelsOf(bitmap), TPixels{0x11223344});
    EXPECT_TRUE(alphaUsed);
  }
}

TEST(GR32PngTest, LoadsFromTheStreamPositionOn) {
  const std::vector<uint8_t> png = samples::MakePng(Sample(PNG_COLOR_TYPE_RGB, 1, {9, 8, 7}));
  std::vector<uint8_t> bytes = {1, 2, 3};
  bytes.insert(bytes.end(), png.begin(), png.end());
  TMemoryStream stream(bytes);
  // Three unrelated bytes precede the PNG; the loader must start at the current position, not at
  // zero.
  stream.SetPosition(3);
  TBitmap32 bitmap;
  // The overload without alphaUsed.
  LoadPNGintoBitmap32(bitmap, stream);
  EXPECT_EQ(PixelsOf(bitmap), TPixels{0xFF090807});
}

class GR32PngFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: CTest runs the tests of this fixture side by side, and each one's
    // TearDown empties its folder.
    FDir = std::filesystem::temp_directory_path() /
           ("kv_skin_gr32_png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(FDir);
  }
  // Removing the folder also removes every file the test saved.
  void TearDown() override { std::filesystem::remove_all(FDir); }
  String PathOf(const char* name) const { return Utf8ToString((FDir / name).string()); }
  std::filesystem::path FDir;
};

TEST_F(GR32PngFileTest, SavedBitmapsLoadBackWithTheirTransparency) {
  TBitmap32 bitmap(3, 1);
  bitmap.SetPixel(0, 0, 0xFF102030);
  bitmap.SetPixel(1, 0, 0x80405060);
  bitmap.SetPixel(2, 0, 0x00000000);
  SaveBitmap32ToPNG(bitmap, PathOf("alpha.png"));
  TBitmap32 loaded;
  bool alphaUsed = false;
  // A pixel with alpha 0x80 and a fully transparent one come back exactly, so saving keeps partial
  // alpha.
  LoadPNGintoBitmap32(loaded, PathOf("alpha.png"), alphaUsed);
  EXPECT_EQ(PixelsOf(loaded), PixelsOf(bitmap));
  EXPECT_TRUE(alphaUsed);

  TBitmap32 opaque(2, 1);
  opaque.Clear(0xFF336699);
  SaveBitmap32ToPNG(opaque, PathOf("opaque.png"));
  // loaded and alphaUsed are reused; the second load replaces both, and an all-opaque bitmap
  // reports no alpha.
  LoadPNGintoBitmap32(loaded, PathOf("opaque.png"), alphaUsed);
  EXPECT_EQ(PixelsOf(loaded), PixelsOf(opaque));
  EXPECT_FALSE(alphaUsed);
}

TEST_F(GR32PngFileTest, AMissingFileRaisesAndChangesNothing) {
  TBitmap32 bitmap(1, 1);
  bitmap.SetPixel(0, 0, 0x11223344);
  // Any exception passes here, unlike the stream cases, which expect EInvalidGraphic.
  EXPECT_ANY_THROW(LoadPNGintoBitmap32(bitmap, PathOf("missing.png")));
  EXPECT_EQ(PixelsOf(bitmap), TPixels{0x11223344});
}

TEST(GR32PngTest, BitmapToPngKeepsAlphaOnlyWhenThereIsSome) {
  TBitmap32 bitmap(2, 1);
  bitmap.Clear(0xFF010203);
  // With every alpha at 0xFF the PNG is plain RGB with no transparency mode.
  TOwned<TPngImage> png = Bitmap32ToPNG(bitmap);
  EXPECT_EQ(png->ColorType(), COLOR_RGB);
  EXPECT_EQ(png->TransparencyMode(), TPngTransparencyMode::ptmNone);

  bitmap.SetPixel(1, 0, 0x7F040506);
  // One pixel below full alpha switches the whole image to RGBA, with every pixel kept as it was.
  png = Bitmap32ToPNG(bitmap);
  EXPECT_EQ(png->ColorType(), COLOR_RGBALPHA);
  EXPECT_EQ(png->ToRaw().Pixels, (std::vector<uint32_t>{0xFF010203, 0x7F040506}));

  // An empty TBitmap32 has nothing to encode and throws.
  EXPECT_THROW(Bitmap32ToPNG(TBitmap32()), EInvalidGraphic);
}

}  // namespace
}  // namespace kv
