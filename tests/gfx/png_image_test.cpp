/*
 * Tests TPngImage against PNG bytes built by samples::MakePng from plain sample lists. Loaded
 * files expose BGR byte scanlines with alpha held in separate rows. Palette transparency becomes
 * either a single transparent colour or an alpha channel. FromRaw and ToRaw convert to and from
 * 32-bit pixels, and saving then loading keeps the pixels. Bad input raises EInvalidGraphic or a
 * range error, and a failed load leaves the image unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec_samples.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Stream.h"

namespace kv {
namespace {

using samples::MakePng;
using samples::TPngSample;

TPngSample Sample(int colorType, int depth, int width, std::vector<uint16_t> samples) {
  TPngSample sample;
  sample.ColorType = colorType;
  sample.BitDepth = depth;
  sample.Width = width;
  // Height is the sample count over width times channels: 16 RGBA samples at width 2 give 16 / (2
  // * 4) = 2 rows.
  sample.Height = int(samples.size()) / (width * samples::PngChannels(colorType));
  sample.Samples = std::move(samples);
  return sample;
}

// The same image can be loaded twice, and the second load replaces the first one's type and rows.
void Load(TPngImage& image, const TPngSample& sample) {
  TMemoryStream stream(MakePng(sample));
  image.LoadFromStream(stream);
}

std::vector<uint8_t> Row(const uint8_t* p, int n) { return std::vector<uint8_t>(p, p + n); }

// Channel order is reversed and alpha split off: the first pixel 10,20,30,40 reads 30,20,10 in
// Scanline and 40 in AlphaScanline.
TEST(PngImageTest, RgbaFileGivesBgrScanlinesAndAnAlphaRow) {
  TPngImage image;
  Load(image, Sample(PNG_COLOR_TYPE_RGBA, 8, 2, {10, 20, 30, 40, 50, 60, 70, 80, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.ColorType(), COLOR_RGBALPHA);
  EXPECT_EQ(image.BitDepth(), 8);
  EXPECT_EQ(image.TransparencyMode(), TPngTransparencyMode::ptmPartial);
  EXPECT_EQ(Row(image.Scanline(0), 6), (std::vector<uint8_t>{30, 20, 10, 70, 60, 50}));
  EXPECT_EQ(Row(image.Scanline(1), 6), (std::vector<uint8_t>{3, 2, 1, 7, 6, 5}));
  EXPECT_EQ(Row(image.AlphaScanline(0), 2), (std::vector<uint8_t>{40, 80}));
  EXPECT_EQ(Row(image.AlphaScanline(1), 2), (std::vector<uint8_t>{4, 8}));
}

// A 16-bit grey file still reports depth 16, but its scanline keeps one byte per pixel, the high
// byte, so 0x8080 reads 0x80.
TEST(PngImageTest, GreyFilesKeepTypeAndDepthWithGreyByteScanlines) {
  TPngImage image;
  Load(image, Sample(PNG_COLOR_TYPE_GRAY, 16, 3, {0, 0x8080, 0xFFFF}));
  EXPECT_EQ(image.ColorType(), COLOR_GRAYSCALE);
  EXPECT_EQ(image.BitDepth(), 16);
  EXPECT_EQ(image.RowBytes(), 3);
  EXPECT_EQ(Row(image.Scanline(0), 3), (std::vector<uint8_t>{0, 0x80, 0xFF}));
  EXPECT_EQ(image.AlphaScanline(0), nullptr);
  EXPECT_EQ(image.TransparencyMode(), TPngTransparencyMode::ptmNone);

  // Grey and alpha samples interleave: 5,6,7,8 is grey 5 with alpha 6, then grey 7 with alpha 8.
  Load(image, Sample(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, {5, 6, 7, 8}));
  EXPECT_EQ(image.ColorType(), COLOR_GRAYSCALEALPHA);
  EXPECT_EQ(Row(image.Scanline(0), 2), (std::vector<uint8_t>{5, 7}));
  EXPECT_EQ(Row(image.AlphaScanline(0), 2), (std::vector<uint8_t>{6, 8}));
}

// Only entry 1 has alpha 0, so the mode is bit transparency. TransparentColor is that entry as
// RGB: 200,100,50 gives 0xC86432. Entry 2 has no alpha value and comes out opaque.
TEST(PngImageTest, TransparentPaletteEntryBecomesTheTransparentColour) {
  TPngSample sample = Sample(PNG_COLOR_TYPE_PALETTE, 2, 3, {0, 1, 2});
  sample.Palette = {{1, 2, 3}, {200, 100, 50}, {7, 8, 9}};
  sample.PaletteAlpha = {255, 0};
  TPngImage image;
  Load(image, sample);
  EXPECT_EQ(image.ColorType(), COLOR_PALETTE);
  EXPECT_EQ(image.BitDepth(), 2);
  EXPECT_EQ(image.TransparencyMode(), TPngTransparencyMode::ptmBit);
  EXPECT_EQ(image.TransparentColor(), 0xC86432u);
  EXPECT_EQ(image.AlphaScanline(0), nullptr);
  const TRawImage raw = image.ToRaw();
  EXPECT_TRUE(raw.HasAlpha);
  EXPECT_EQ(raw.Pixels, (std::vector<uint32_t>{0xFF010203, 0x00C86432, 0xFF070809}));
}

// Alpha 128 cannot be one transparent colour, so the palette is expanded to 8-bit RGBA with an
// alpha row.
TEST(PngImageTest, PartialPaletteAlphaIsHeldAsAnAlphaChannel) {
  TPngSample sample = Sample(PNG_COLOR_TYPE_PALETTE, 8, 2, {0, 1});
  sample.Palette = {{1, 2, 3}, {4, 5, 6}};
  sample.PaletteAlpha = {128, 255};
  TPngImage image;
  Load(image, sample);
  EXPECT_EQ(image.ColorType(), COLOR_RGBALPHA);
  EXPECT_EQ(image.BitDepth(), 8);
  EXPECT_EQ(Row(image.AlphaScanline(0), 2), (std::vector<uint8_t>{128, 255}));
}

// FromRaw picks the form; ToRaw must give back the very same pixels whatever it picked.
TEST(PngImageTest, FromRawThenToRawKeepsEveryPixel) {
  struct Case {
    const char* what;
    int fileType;
    std::vector<uint32_t> pixels;
    int colorType;
    TPngTransparencyMode mode;
  };
  // A file type of -1 marks pixels with no PNG origin, and their bit depth is then 0.
  const Case cases[] = {
      {"opaque, no PNG", -1, {0xFF010203, 0xFF040506}, COLOR_RGB, TPngTransparencyMode::ptmNone},
      {"alpha, no PNG", -1, {0x80010203, 0xFF040506}, COLOR_RGBALPHA, TPngTransparencyMode::ptmPartial},
      {"RGB with one transparent colour", COLOR_RGB, {0x00010203, 0xFF040506, 0x00010203}, COLOR_RGB,
       TPngTransparencyMode::ptmBit},
      // The key colour also appears opaque: no single colour explains the alpha.
      {"RGB, key colour also opaque", COLOR_RGB, {0x00010203, 0xFF010203}, COLOR_RGBALPHA,
       TPngTransparencyMode::ptmPartial},
      {"grey whose pixels are not grey", COLOR_GRAYSCALE, {0xFF010203}, COLOR_RGB, TPngTransparencyMode::ptmNone},
      {"grey with a transparent grey", COLOR_GRAYSCALE, {0x00777777, 0xFF888888}, COLOR_GRAYSCALE,
       TPngTransparencyMode::ptmBit},
      {"opaque RGBA stays RGBA", COLOR_RGBALPHA, {0xFF010203}, COLOR_RGBALPHA, TPngTransparencyMode::ptmPartial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRawImage raw;
    raw.Width = int(c.pixels.size());
    raw.Height = 1;
    raw.Pixels = c.pixels;
    raw.PngColorType = c.fileType;
    raw.PngBitDepth = c.fileType < 0 ? 0 : 8;
    // HasAlpha is set just when the expected form carries transparency.
    raw.HasAlpha = c.mode != TPngTransparencyMode::ptmNone;
    TPngImage image;
    image.FromRaw(raw);
    EXPECT_EQ(image.ColorType(), c.colorType);
    EXPECT_EQ(image.TransparencyMode(), c.mode);
    EXPECT_EQ(image.ToRaw().Pixels, c.pixels);
  }
}

TEST(PngImageTest, SaveThenLoadKeepsThePicture) {
  TPngImage image;
  image.CreateBlank(COLOR_RGB, 8, 3, 2);
  // Byte 3 of row 1 is the second pixel's blue, because each RGB pixel takes three bytes in BGR
  // order.
  image.Scanline(1)[3] = 0x11;  // blue of the second pixel
  image.SetTransparentColor(0x000000);
  TMemoryStream stream;
  image.SaveToStream(stream);
  // Rewinding is needed because saving leaves the position at the end of the written data.
  stream.SetPosition(0);
  TPngImage loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.ToRaw().Pixels, image.ToRaw().Pixels);
  // Index 4 is row 1, column 1 of the 3-wide image. The untouched black pixels match the
  // transparent colour and so read back with alpha 0.
  EXPECT_EQ(loaded.ToRaw().Pixels[4], 0xFF000011u);
  EXPECT_EQ(loaded.ToRaw().Pixels[0], 0x00000000u);
}

TEST(PngImageTest, FailedLoadLeavesTheImageAsItWas) {
  TPngImage image;
  image.CreateBlank(COLOR_GRAYSCALE, 4, 5, 6);
  std::vector<uint8_t> file = MakePng(Sample(PNG_COLOR_TYPE_RGB, 8, 1, {1, 2, 3}));
  // Cutting the last 5 bytes truncates the file, so decoding must fail.
  file.resize(file.size() - 5);
  TMemoryStream stream(file);
  EXPECT_THROW(image.LoadFromStream(stream), EInvalidGraphic);
  EXPECT_EQ(image.Width(), 5);
  EXPECT_EQ(image.Height(), 6);
  EXPECT_EQ(image.ColorType(), COLOR_GRAYSCALE);
  EXPECT_EQ(image.BitDepth(), 4);
}

// The valid pairs follow the PNG rules. Grey takes 1, 2, 4, 8 or 16 bits; palette takes up to 8;
// RGB, grey-alpha and RGBA take 8 or 16. Colour types 1 and 7 do not exist.
TEST(PngImageTest, CreateBlankAcceptsOnlyValidTypeAndDepthPairs) {
  const struct {
    int colorType;
    int depth;
    bool valid;
  } cases[] = {
      {COLOR_GRAYSCALE, 1, true}, {COLOR_GRAYSCALE, 16, true},     {COLOR_GRAYSCALE, 3, false},
      {COLOR_RGB, 8, true},       {COLOR_RGB, 4, false},           {COLOR_PALETTE, 8, true},
      {COLOR_PALETTE, 16, false}, {COLOR_GRAYSCALEALPHA, 16, true}, {COLOR_RGBALPHA, 2, false},
      {1, 8, false},              {7, 8, false},
  };
  for (const auto& c : cases) {
    TPngImage image;
    if (c.valid) {
      image.CreateBlank(c.colorType, c.depth, 2, 3);
      EXPECT_EQ(image.ColorType(), c.colorType);
      EXPECT_EQ(image.BitDepth(), c.depth);
      EXPECT_EQ(image.ToRaw().Pixels.size(), 6u);
    } else {
      EXPECT_THROW(image.CreateBlank(c.colorType, c.depth, 2, 3), EInvalidGraphic)
          << c.colorType << "/" << c.depth;
    }
  }
  TPngImage image;
  // Both a zero width and a width above kMaxImageDimension are refused.
  EXPECT_THROW(image.CreateBlank(COLOR_RGB, 8, 0, 3), EInvalidGraphic);
  EXPECT_THROW(image.CreateBlank(COLOR_RGB, 8, kMaxImageDimension + 1, 1), EInvalidGraphic);
}

TEST(PngImageTest, ScanlinesAreBoundsChecked) {
  TPngImage image;
  image.CreateBlank(COLOR_RGBALPHA, 8, 2, 2);
  EXPECT_NE(image.Scanline(1), nullptr);
  // Row indices must lie in [0, Height). An RGBA image refuses SetTransparentColor as well.
  EXPECT_THROW(image.Scanline(2), EArgumentOutOfRangeException);
  EXPECT_THROW(image.Scanline(-1), EArgumentOutOfRangeException);
  EXPECT_THROW(image.AlphaScanline(2), EArgumentOutOfRangeException);
  EXPECT_THROW(image.SetTransparentColor(0), EInvalidGraphic);
}

TEST(PngImageTest, AssignCopiesAndRefusesOtherClasses) {
  TPngImage source;
  source.CreateBlank(COLOR_GRAYSCALEALPHA, 8, 2, 1);
  source.AlphaScanline(0)[1] = 99;
  TPngImage copy;
  copy.Assign(&source);
  // The copy is deep: changing the source afterwards leaves the copy's alpha at 99, and assigning
  // an image to itself keeps its data.
  source.AlphaScanline(0)[1] = 1;
  EXPECT_EQ(copy.ColorType(), COLOR_GRAYSCALEALPHA);
  EXPECT_EQ(copy.AlphaScanline(0)[1], 99);
  copy.Assign(&copy);
  EXPECT_EQ(copy.AlphaScanline(0)[1], 99);
  TPersistent other;
  EXPECT_THROW(copy.Assign(&other), EConvertError);
}

}  // namespace
}  // namespace kv
