/*
 * Checks the PNG, JPEG and BMP decoders, the PNG and BMP encoders, and format detection against
 * the pixels each test knows to expect. Every test builds its input in memory, either with the
 * sample writers from codec_samples.h or with EncodePng/EncodeBmp, decodes it, and compares the
 * result as 0xAARRGGBB words. SamePixels reports the first differing pixel in hex. The bad-input
 * tests edit single header fields of valid files at fixed byte offsets, then require an
 * EInvalidGraphic whose message starts with a known text.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "codec_samples.h"
#include "platform/gfx/ImageCodecs.h"

namespace kv {
namespace {

using samples::MakeBmp;
using samples::MakeJpeg;
using samples::MakePng;
using samples::TBmpSample;
using samples::TJpegSample;
using samples::TPngSample;

using Pixels = std::vector<uint32_t>;

// Gathers the four fields into one TRawImage so a test case fits on one line; the pixels are moved
// in, not copied.
TRawImage Raw(int width, int height, Pixels pixels, bool hasAlpha) {
  TRawImage image;
  image.Width = width;
  image.Height = height;
  image.Pixels = std::move(pixels);
  image.HasAlpha = hasAlpha;
  return image;
}

// Different colours and alphas in every pixel, including alpha 0 over a colour.
Pixels Pattern(int width, int height, bool alpha) {
  Pixels pixels;
  for (uint32_t i = 0; i < uint32_t(width * height); ++i) {
    // Each channel steps by a different odd number modulo 256, so neighbouring pixels differ in
    // every channel; for example, i = 1 with alpha gives a = 100, red 60, green 32, blue 11, which
    // is 0x643C200B.
    const uint32_t a = alpha ? (i * 97 + 3) % 256 : 0xFF;
    pixels.push_back(a << 24 | ((i * 53 + 7) % 256) << 16 | ((i * 31 + 1) % 256) << 8 | (i * 11) % 256);
  }
  // Pixel 0 gets alpha 0 with a non-zero colour, so a round trip fails if a codec zeroes or
  // premultiplies the colour of fully transparent pixels.
  if (alpha) pixels[0] = 0x00FF8040;
  return pixels;
}

std::string Hex(uint32_t v) {
  char text[16];
  // Eight upper-case hex digits show every channel of an ARGB word, so 0x0000FF00 prints as
  // 0000FF00 and not as FF00.
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

// First differing pixel, for readable failures.
::testing::AssertionResult SamePixels(const Pixels& want, const Pixels& got) {
  // A size mismatch is reported before any pixel comparison, so the pixel loop below never indexes
  // past the shorter vector.
  if (want.size() != got.size())
    return ::testing::AssertionFailure() << "size " << got.size() << ", expected " << want.size();
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i])
      return ::testing::AssertionFailure()
             << "pixel " << i << " is " << Hex(got[i]) << ", expected " << Hex(want[i]);
  return ::testing::AssertionSuccess();
}

// --- PNG colour types and depths

uint32_t Scale(uint32_t v, int depth) {
  // Rounds to the nearest 8-bit value over the depth's full range; for example, depth 2 maps 1 to
  // 255/3 = 85 (0x55), and depth 16 maps 0x1234 = 4660 to about 18.13, which rounds to 18 (0x12).
  const double max = double((1u << depth) - 1);
  return uint32_t(std::lround(v * 255.0 / max));
}

// Samples that hit 0 and the top value of the depth and spread over the range in between.
TPngSample PngPattern(int colorType, int depth, bool interlaced) {
  TPngSample sample;
  sample.ColorType = colorType;
  sample.BitDepth = depth;
  sample.Width = 9;  // not a multiple of any packing, and every Adam7 pass has pixels
  sample.Height = 7;
  sample.Interlaced = interlaced;
  // One stored sample per channel, so count is the pixel count times the channel count of the
  // colour type (for example, 9 x 7 x 4 = 252 for RGBA).
  const uint32_t count = uint32_t(sample.Width * sample.Height * samples::PngChannels(colorType));
  const uint32_t max = (1u << depth) - 1;
  for (uint32_t i = 0; i < count; ++i)
    sample.Samples.push_back(uint16_t(i == 0 ? 0 : i == 1 ? max : (i * 40503u + 17) % (max + 1)));
  // A palette image stores indices, so it needs one entry for every index the depth can hold:
  // 2^depth entries, the highest being max. The uint8_t casts wrap for large i at depth 8, which
  // only changes the colours.
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    for (uint32_t i = 0; i <= max; ++i)
      sample.Palette.push_back({uint8_t(i * 7 + 1), uint8_t(255 - i), uint8_t(i * 3)});
  return sample;
}

// Builds the pixels the decoder should return: samples are scaled to 8 bits, grey is copied into
// all three colour bytes by multiplying with 0x010101, and palette indices are looked up without
// scaling.
Pixels ExpectedArgb(const TPngSample& sample) {
  const int channels = samples::PngChannels(sample.ColorType);
  Pixels pixels;
  for (size_t i = 0; i < sample.Samples.size(); i += size_t(channels)) {
    const uint16_t* s = sample.Samples.data() + i;
    const auto v = [&](int c) { return Scale(s[c], sample.BitDepth); };
    switch (sample.ColorType) {
      case PNG_COLOR_TYPE_GRAY: pixels.push_back(0xFF000000u | v(0) * 0x010101u); break;
      case PNG_COLOR_TYPE_GRAY_ALPHA: pixels.push_back(v(1) << 24 | v(0) * 0x010101u); break;
      case PNG_COLOR_TYPE_RGB: pixels.push_back(0xFF000000u | v(0) << 16 | v(1) << 8 | v(2)); break;
      case PNG_COLOR_TYPE_RGBA: pixels.push_back(v(3) << 24 | v(0) << 16 | v(1) << 8 | v(2)); break;
      case PNG_COLOR_TYPE_PALETTE: {
        const png_color& c = sample.Palette[s[0]];
        pixels.push_back(0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue);
      }
    }
  }
  return pixels;
}

// Covers every colour type and bit depth pair that PNG allows, each one plain and
// Adam7-interlaced, so the unpacking and de-interlacing are checked for all 30 layouts.
TEST(PngDecodeTest, EveryColourTypeAndDepthGivesTheStoredSamples) {
  const struct {
    int colorType;
    int depth;
  } cases[] = {
      {PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2},      {PNG_COLOR_TYPE_GRAY, 4},
      {PNG_COLOR_TYPE_GRAY, 8},       {PNG_COLOR_TYPE_GRAY, 16},     {PNG_COLOR_TYPE_RGB, 8},
      {PNG_COLOR_TYPE_RGB, 16},       {PNG_COLOR_TYPE_PALETTE, 1},   {PNG_COLOR_TYPE_PALETTE, 2},
      {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},   {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGBA, 8},     {PNG_COLOR_TYPE_RGBA, 16},
  };
  for (const auto& c : cases) {
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE("colour type " + std::to_string(c.colorType) + ", depth " +
                   std::to_string(c.depth) + (interlaced ? ", interlaced" : ""));
      const TPngSample sample = PngPattern(c.colorType, c.depth, interlaced);
      const std::vector<uint8_t> file = MakePng(sample);
      const TRawImage image = DecodePng(file.data(), file.size());
      EXPECT_EQ(image.Width, sample.Width);
      EXPECT_EQ(image.Height, sample.Height);
      EXPECT_EQ(image.PngColorType, c.colorType);
      EXPECT_EQ(image.PngBitDepth, c.depth);
      // Only the grey-alpha and RGBA colour types carry the alpha mask bit; palette images without
      // tRNS must report no alpha.
      EXPECT_EQ(image.HasAlpha, (c.colorType & PNG_COLOR_MASK_ALPHA) != 0);
      EXPECT_TRUE(SamePixels(ExpectedArgb(sample), image.Pixels));
    }
  }
}

// --- tRNS

TEST(PngDecodeTest, PaletteAlphaTableGivesEachEntryItsAlpha) {
  TPngSample sample;
  sample.ColorType = PNG_COLOR_TYPE_PALETTE;
  sample.Width = 4;
  sample.Palette = {{10, 20, 30}, {10, 20, 30}, {1, 2, 3}, {4, 5, 6}};
  sample.PaletteAlpha = {255, 0, 128};  // the fourth entry has none: opaque
  // Entries 0 and 1 share a colour and differ only in alpha, so a decoder that takes the colour
  // from the wrong table slot, or drops the colour under alpha 0, shows up here.
  sample.Samples = {0, 1, 2, 3};
  const std::vector<uint8_t> file = MakePng(sample);
  const TRawImage image = DecodePng(file.data(), file.size());
  EXPECT_TRUE(image.HasAlpha);
  // Entry 0 stays opaque because its alpha is 255, entry 1 keeps its colour 0x0A141E under alpha
  // 0, and 128 becomes 0x80.
  EXPECT_TRUE(SamePixels({0xFF0A141E, 0x000A141E, 0x80010203, 0xFF040506}, image.Pixels));
}

TEST(PngDecodeTest, KeyColourIsTransparentOnExactlyItsPixels) {
  struct Case {
    const char* what;
    TPngSample sample;
    Pixels expected;
  };
  // Width follows from the number of samples divided by the channels of the colour type, giving a
  // one-row image; the png_color_16 key is listed as {index, red, green, blue, gray}.
  const auto keyed = [](int colorType, int depth, png_color_16 key, std::vector<uint16_t> s) {
    TPngSample sample;
    sample.ColorType = colorType;
    sample.BitDepth = depth;
    sample.Width = int(s.size()) / samples::PngChannels(colorType);
    sample.Samples = std::move(s);
    sample.Key = key;
    return sample;
  };
  // Keyed pixels become alpha 0 and keep their scaled colour. In "grey 2", the value 1 scales to
  // 0x55, so 0x00555555 appears where the key matches and 0xFF555555 would mean the key was
  // missed. In "rgb 16", 0x1E01 scales to 30 (0x1E), the same 8-bit colour as the key, yet it
  // stays opaque because the match is on the 16-bit samples.
  const Case cases[] = {
      {"grey 8", keyed(PNG_COLOR_TYPE_GRAY, 8, {0, 0, 0, 0, 77}, {77, 78, 77, 0}),
       {0x004D4D4D, 0xFF4E4E4E, 0x004D4D4D, 0xFF000000}},
      {"grey 2", keyed(PNG_COLOR_TYPE_GRAY, 2, {0, 0, 0, 0, 1}, {1, 2, 3, 1}),
       {0x00555555, 0xFFAAAAAA, 0xFFFFFFFF, 0x00555555}},
      // 0x1234 and 0x1235 are the same colour at 8 bits; only the key's own pixels go.
      {"grey 16", keyed(PNG_COLOR_TYPE_GRAY, 16, {0, 0, 0, 0, 0x1234}, {0x1234, 0x1235}),
       {0x00121212, 0xFF121212}},
      {"rgb 8", keyed(PNG_COLOR_TYPE_RGB, 8, {0, 10, 20, 30, 0}, {10, 20, 30, 10, 20, 31, 30, 20, 10}),
       {0x000A141E, 0xFF0A141F, 0xFF1E140A}},
      {"rgb 16", keyed(PNG_COLOR_TYPE_RGB, 16, {0, 0x0A00, 0x1400, 0x1E00, 0},
                       {0x0A00, 0x1400, 0x1E00, 0x0A00, 0x1400, 0x1E01}),
       {0x000A141E, 0xFF0A141E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = MakePng(c.sample);
    const TRawImage image = DecodePng(file.data(), file.size());
    // A keyed image reports alpha even though its colour type has no alpha channel.
    EXPECT_TRUE(image.HasAlpha);
    EXPECT_TRUE(SamePixels(c.expected, image.Pixels));
  }
}

// --- Round trips

TEST(CodecRoundTripTest, PngKeepsEveryPixel) {
  for (const bool alpha : {true, false}) {
    SCOPED_TRACE(alpha ? "RGBA" : "RGB");
    // Odd width 13 and height 5 keep the pixel count off any power of two; the alpha pattern
    // includes the transparent pixel 0 with a colour, which must come back unchanged.
    const TRawImage source = Raw(13, 5, Pattern(13, 5, alpha), alpha);
    const std::vector<uint8_t> file = EncodePng(source);
    const TRawImage back = DecodePng(file.data(), file.size());
    EXPECT_EQ(back.PngColorType, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(back.PngBitDepth, 8);
    EXPECT_EQ(back.HasAlpha, alpha);
    EXPECT_TRUE(SamePixels(source.Pixels, back.Pixels));
  }
}

TEST(CodecRoundTripTest, PngWritesAlphaWhenAPixelIsNotOpaqueEvenWithoutHasAlpha) {
  // HasAlpha is false, yet the second pixel has alpha 0x7F, so the encoder must choose RGBA from
  // the pixels themselves or that alpha would be lost.
  const TRawImage source = Raw(2, 1, {0xFF102030, 0x7F102030}, false);
  const std::vector<uint8_t> file = EncodePng(source);
  const TRawImage back = DecodePng(file.data(), file.size());
  EXPECT_EQ(back.PngColorType, PNG_COLOR_TYPE_RGBA);
  EXPECT_TRUE(SamePixels(source.Pixels, back.Pixels));
}

TEST(CodecRoundTripTest, BmpKeepsEveryPixel) {
  // Widths 1, 2, 3 and 5 give every row padding of the 24-bit form.
  for (const int width : {1, 2, 3, 5, 8}) {
    for (const bool alpha : {true, false}) {
      SCOPED_TRACE(std::to_string(width) + (alpha ? " wide, 32 bits" : " wide, 24 bits"));
      const TRawImage source = Raw(width, 3, Pattern(width, 3, alpha), alpha);
      const std::vector<uint8_t> file = EncodeBmp(source);
      // Byte 28 is the bit-count field of the BITMAPINFOHEADER (14-byte file header plus 14); it
      // shows whether the encoder chose 32 bits for alpha or 24 bits without it.
      EXPECT_EQ(file[28], alpha ? 32 : 24);
      const TRawImage back = DecodeBmp(file.data(), file.size());
      EXPECT_EQ(back.HasAlpha, alpha);
      EXPECT_TRUE(SamePixels(source.Pixels, back.Pixels));
    }
  }
}

TEST(CodecRoundTripTest, EncodersRefuseAPictureWhosePixelsDoNotMatchItsSize) {
  // The cases are 3 pixels for a 2 x 2 picture, a 0 x 0 picture, and a width one past
  // kMaxImageDimension with a matching pixel count; both encoders must refuse all three.
  const TRawImage cases[] = {Raw(2, 2, {1, 2, 3}, false), Raw(0, 0, {}, false),
                             Raw(kMaxImageDimension + 1, 1, Pixels(kMaxImageDimension + 1), false)};
  for (const TRawImage& image : cases) {
    EXPECT_THROW(EncodePng(image), EInvalidGraphic);
    EXPECT_THROW(EncodeBmp(image), EInvalidGraphic);
  }
}

// --- JPEG

// A smooth picture, so compression errors stay small.
TJpegSample JpegGradient(J_COLOR_SPACE space, bool progressive) {
  TJpegSample sample;
  sample.Width = 24;
  sample.Height = 16;
  sample.ColorSpace = space;
  sample.Progressive = progressive;
  for (int y = 0; y < sample.Height; ++y)
    for (int x = 0; x < sample.Width; ++x) {
      // Each channel changes by at most 8 between neighbours and stays under 256 (the largest
      // values are 178, 180 and 158), so lossy compression barely moves it.
      const uint8_t r = uint8_t(40 + x * 6), g = uint8_t(60 + y * 8), b = uint8_t(120 + x + y);
      if (space == JCS_GRAYSCALE) sample.Samples.push_back(r);
      else if (space == JCS_RGB) sample.Samples.insert(sample.Samples.end(), {r, g, b});
      else sample.Samples.insert(sample.Samples.end(), {r, g, b, 255});  // Adobe CMYK: inverted, K none
    }
  return sample;
}

TEST(JpegDecodeTest, DecodesOpaqueWithinTolerance) {
  const struct {
    const char* what;
    J_COLOR_SPACE space;
    bool progressive;
  } cases[] = {{"baseline", JCS_RGB, false},
               {"progressive", JCS_RGB, true},
               {"grey", JCS_GRAYSCALE, false},
               {"cmyk", JCS_CMYK, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TJpegSample sample = JpegGradient(c.space, c.progressive);
    const std::vector<uint8_t> file = MakeJpeg(sample);
    const TRawImage image = DecodeJpeg(file.data(), file.size());
    ASSERT_EQ(image.Width, sample.Width);
    ASSERT_EQ(image.Height, sample.Height);
    EXPECT_FALSE(image.HasAlpha);
    EXPECT_EQ(image.PngColorType, -1);
    // Grey samples hold one byte per pixel, RGB three, and the CMYK form four. Only the first
    // three bytes of each sample are compared, and grey is compared against all three colour bytes
    // of the decoded pixel.
    const size_t channels = c.space == JCS_GRAYSCALE ? 1 : c.space == JCS_RGB ? 3 : 4;
    int worst = 0;
    for (size_t i = 0; i < image.Pixels.size(); ++i) {
      const uint32_t p = image.Pixels[i];
      ASSERT_EQ(p >> 24, 0xFFu);
      const uint8_t* s = sample.Samples.data() + i * channels;
      const int want[3] = {s[0], channels == 1 ? s[0] : s[1], channels == 1 ? s[0] : s[2]};
      const int got[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(want[k] - got[k]));
    }
    // Eight levels per channel is the accepted JPEG error for this smooth gradient, and worst is
    // the largest error over all pixels and channels.
    EXPECT_LE(worst, 8);
  }
}

// --- BMP variants

// Rows of `bytes` each padded to 4 bytes.
std::vector<uint8_t> PaddedRows(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    // Rounds the length up to the next multiple of 4 after each row; for example, a 6-byte row is
    // followed by 2 zero bytes.
    out.resize((out.size() + 3) / 4 * 4);
  }
  return out;
}

TEST(BmpDecodeTest, ReadsEveryHeaderDepthAndRowOrder) {
  struct Case {
    const char* what;
    TBmpSample sample;
    Pixels expected;  // top row first
    bool hasAlpha;
  };
  // Rows holds the raw pixel bytes as stored in the file, in file order; a negative h makes the
  // file top-down, so the first stored row is the top row.
  const auto sample = [](uint32_t header, int32_t w, int32_t h, uint16_t bits, uint32_t compression,
                       std::vector<uint8_t> rows) {
    TBmpSample s;
    s.HeaderSize = header;
    s.Width = w;
    s.Height = h;
    s.BitCount = bits;
    s.Compression = compression;
    s.Rows = std::move(rows);
    return s;
  };
  // Adds bit-field masks (red, green, blue, then optional alpha) and a palette of 0xRRGGBB words
  // to a sample; either list may be empty.
  const auto with = [](TBmpSample s, std::vector<uint32_t> masks, std::vector<uint32_t> palette = {}) {
    s.Masks = std::move(masks);
    s.Palette = std::move(palette);
    return s;
  };
  // Two rows of two 24-bit pixels; each 6-byte row is padded to 8, so the second row starts at
  // byte 8.
  const std::vector<uint8_t> rgb24 = PaddedRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  const std::vector<uint8_t> bgra = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  // The fourth byte of each pixel takes the alpha values 0, 128, 255 and 9, so both transparent
  // and partial alpha appear.
  const std::vector<uint8_t> bgraAlpha = {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 10, 11, 12, 9};
  const std::vector<uint32_t> argbMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  // Bytes are stored blue, green, red, so 1, 2, 3 reads as 0x030201. Bottom-up files list the last
  // stored row first. 32-bit pixels whose alpha bytes are all 0 count as opaque. Without an alpha
  // mask, alpha bytes are ignored. With 5-5-5 fields, 0x4210 holds 16 in every channel, which
  // reads as 0x84. Packed palette indices take the high bits first, so 0x10 gives indices 1 then
  // 0.
  const Case cases[] = {
      {"24 bits bottom-up", sample(40, 2, 2, 24, 0, rgb24),
       {0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}, false},
      {"24 bits top-down", sample(40, 2, -2, 24, 0, rgb24),
       {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}, false},
      {"32 bits, alpha bytes all 0: opaque", sample(40, 2, -2, 32, 0, bgra),
       {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}, false},
      {"32 bits with alpha bytes", sample(40, 2, -2, 32, 0, bgraAlpha),
       {0x00030201, 0x80060504, 0xFF090807, 0x090C0B0A}, true},
      {"32 bits, bit fields after a 40-byte header, no alpha mask",
       with(sample(40, 2, -2, 32, 3, bgraAlpha), {0x00FF0000, 0x0000FF00, 0x000000FF}),
       {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}, false},
      {"32 bits, V4 header with alpha mask", with(sample(108, 2, -2, 32, 3, bgraAlpha), argbMasks),
       {0x00030201, 0x80060504, 0xFF090807, 0x090C0B0A}, true},
      {"32 bits, V5 header, channels in other bytes",
       with(sample(124, 2, -2, 32, 3, bgraAlpha), {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}),
       {0x00010203, 0x80040506, 0xFF070809, 0x090A0B0C}, true},
      {"16 bits 5-6-5", with(sample(40, 2, 1, 16, 3, {0x00, 0xF8, 0xE0, 0x07}), {0xF800, 0x07E0, 0x001F}),
       {0xFFFF0000, 0xFF00FF00}, false},
      {"16 bits 5-5-5 by default", sample(40, 2, 1, 16, 0, {0x1F, 0x00, 0x10, 0x42}),
       {0xFF0000FF, 0xFF848484}, false},
      {"8-bit palette", with(sample(40, 3, 1, 8, 0, {2, 0, 1, 0}), {}, {0x112233, 0x445566, 0x778899}),
       {0xFF778899, 0xFF112233, 0xFF445566}, false},
      {"4-bit palette", with(sample(40, 3, 1, 4, 0, {0x10, 0x20, 0, 0}), {}, {0x112233, 0x445566, 0x778899}),
       {0xFF445566, 0xFF112233, 0xFF778899}, false},
      {"1-bit palette", with(sample(40, 10, 1, 1, 0, {0xA0, 0x40, 0, 0}), {}, {0x000000, 0xFFFFFF}),
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
        0xFF000000, 0xFF000000, 0xFFFFFFFF},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = MakeBmp(c.sample);
    const TRawImage image = DecodeBmp(file.data(), file.size());
    EXPECT_EQ(image.Width, c.sample.Width);
    // The decoder reports a positive height for top-down files too; the row order shows only in
    // the pixels.
    EXPECT_EQ(image.Height, std::abs(c.sample.Height));
    EXPECT_EQ(image.HasAlpha, c.hasAlpha);
    EXPECT_TRUE(SamePixels(c.expected, image.Pixels));
  }
}

TEST(BmpDecodeTest, LastRowMayLackItsPadding) {
  TBmpSample sample;
  sample.Width = 1;
  sample.Height = 2;
  sample.Rows = {1, 2, 3, 0, 4, 5, 6};  // the top row ends without its padding byte
  const std::vector<uint8_t> file = MakeBmp(sample);
  const TRawImage image = DecodeBmp(file.data(), file.size());
  // The file is bottom-up, so the row stored last, at 4, 5, 6, is the top pixel and comes first.
  EXPECT_TRUE(SamePixels({0xFF060504, 0xFF030201}, image.Pixels));
}

// --- Detection

TEST(ImageFormatTest, DetectsByMagicAndByExtension) {
  const std::vector<uint8_t> png = EncodePng(Raw(1, 1, {0xFF000000}, false));
  const std::vector<uint8_t> bmp = EncodeBmp(Raw(1, 1, {0xFF000000}, false));
  const std::vector<uint8_t> jpeg = MakeJpeg(JpegGradient(JCS_RGB, false));
  EXPECT_EQ(DetectImageFormat(png.data(), png.size()), TImageFormat::Png);
  EXPECT_EQ(DetectImageFormat(bmp.data(), bmp.size()), TImageFormat::Bmp);
  EXPECT_EQ(DetectImageFormat(jpeg.data(), jpeg.size()), TImageFormat::Jpeg);
  // The PNG signature is 8 bytes, so 7 bytes of a real PNG are not enough to recognise it.
  EXPECT_EQ(DetectImageFormat(png.data(), 7), TImageFormat::Unknown);
  EXPECT_EQ(DetectImageFormat(nullptr, 0), TImageFormat::Unknown);
  // DecodeImage picks the decoder from the detected format, so a BMP goes through DecodeBmp
  // without the caller naming the format.
  EXPECT_EQ(DecodeImage(bmp.data(), bmp.size()).Pixels, Pixels{0xFF000000});

  const struct {
    const char* name;
    TImageFormat format;
  } names[] = {{"a.png", TImageFormat::Png},       {"dir/A.PNG", TImageFormat::Png},
               {"x.Bmp", TImageFormat::Bmp},       {"p.jpg", TImageFormat::Jpeg},
               {"p.JPEG", TImageFormat::Jpeg},     {"p.gif", TImageFormat::Unknown},
               {"png", TImageFormat::Unknown},     {"dir.png/file", TImageFormat::Unknown},
               {"a.png.txt", TImageFormat::Unknown}};
  // Only the final extension of the last path component counts, compared without regard to case; a
  // name with no dot, a dot in a directory name, or an extra extension after .png all give
  // Unknown.
  for (const auto& n : names) EXPECT_EQ(ImageFormatFromExtension(n.name), n.format) << n.name;
}

// --- Bad input

// Rewrites the IHDR width and height of a PNG and fixes the chunk's CRC.
std::vector<uint8_t> WithPngSize(std::vector<uint8_t> file, uint32_t width, uint32_t height) {
  // IHDR's width and height sit at bytes 16 and 20 (8-byte signature, 4-byte length, 4-byte type)
  // and are big-endian, so the value is byte-swapped before the little-endian write.
  samples::PutLE(file, 16, __builtin_bswap32(width), 4);
  samples::PutLE(file, 20, __builtin_bswap32(height), 4);
  // The CRC covers the 4-byte chunk type and the 13 data bytes, 17 bytes starting at offset 12,
  // and is stored just after them at 29; without it the decoder would report a bad CRC instead of
  // the size error under test.
  const uLong crc = crc32(crc32(0, nullptr, 0), file.data() + 12, 17);
  samples::PutLE(file, 29, __builtin_bswap32(uint32_t(crc)), 4);
  return file;
}

// Rewrites the frame size of a JPEG's first SOFn marker.
std::vector<uint8_t> WithJpegSize(std::vector<uint8_t> file, uint16_t width, uint16_t height) {
  // Starts after the 2-byte SOI marker and matches only SOF0 (baseline) and SOF2 (progressive); i
  // + 9 < size keeps the width bytes at i + 8 inside the file.
  for (size_t i = 2; i + 9 < file.size(); ++i)
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
      // After the marker come a 2-byte length and a 1-byte precision, so height is at i + 5 and
      // width at i + 7, both big-endian.
      file[i + 5] = uint8_t(height >> 8);
      file[i + 6] = uint8_t(height);
      file[i + 7] = uint8_t(width >> 8);
      file[i + 8] = uint8_t(width);
      break;
    }
  return file;
}

std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t at, uint32_t v, int bytes) {
  samples::PutLE(file, at, v, bytes);
  return file;
}

TEST(CodecBadInputTest, EveryPrefixOfAFileIsRefused) {
  const std::vector<uint8_t> png = MakePng(PngPattern(PNG_COLOR_TYPE_RGB, 8, true));
  const std::vector<uint8_t> jpeg = MakeJpeg(JpegGradient(JCS_RGB, true));
  const std::vector<uint8_t> bmp = EncodeBmp(Raw(3, 3, Pattern(3, 3, true), true));
  const struct {
    const char* what;
    const std::vector<uint8_t>& file;
    std::function<TRawImage(const uint8_t*, size_t)> decode;
    const char* message;  // for every cut past the magic bytes
  } cases[] = {
      {"png", png, [](const uint8_t* d, size_t n) { return DecodePng(d, n); }, consts::SPngTruncated},
      {"jpeg", jpeg, [](const uint8_t* d, size_t n) { return DecodeJpeg(d, n); }, consts::SJpegTruncated},
      {"bmp", bmp, [](const uint8_t* d, size_t n) { return DecodeBmp(d, n); }, consts::SBmpTruncated},
  };
  for (const auto& c : cases) {
    // Every length from 0 up to one byte short of the whole file is tried, so each field, chunk or
    // marker is cut at every byte.
    for (size_t size = 0; size < c.file.size(); ++size) {
      SCOPED_TRACE(std::string(c.what) + " cut to " + std::to_string(size) + " bytes");
      // A copy of exactly `size` bytes, so reading past it is caught by the sanitizers.
      const std::vector<uint8_t> cut(c.file.begin(), c.file.begin() + long(size));
      try {
        c.decode(cut.data(), cut.size());
        ADD_FAILURE() << "decoded";
      } catch (const EInvalidGraphic& e) {
        // Below 8 bytes the magic itself may be incomplete, so the error can be an unknown format
        // instead of the truncation message; only longer cuts must give the format's own
        // truncation text.
        if (size >= 8) {
          EXPECT_STREQ(e.what(), c.message);
        }
      }
      // The format-detecting entry point must refuse the same prefix, including prefixes too short
      // to be recognised at all.
      EXPECT_THROW(DecodeImage(cut.data(), cut.size()), EInvalidGraphic);
    }
  }
}

TEST(CodecBadInputTest, BadHeadersAreRefusedWithAClearMessage) {
  const std::vector<uint8_t> png = MakePng(PngPattern(PNG_COLOR_TYPE_RGBA, 8, false));
  const std::vector<uint8_t> jpeg = MakeJpeg(JpegGradient(JCS_RGB, false));
  TBmpSample palette;
  palette.BitCount = 8;
  palette.Width = 4;
  palette.Palette = {0x000000, 0xFFFFFF};
  palette.Rows = {0, 1, 1, 0};
  const std::vector<uint8_t> bmp8 = MakeBmp(palette);
  const std::vector<uint8_t> bmp = EncodeBmp(Raw(2, 2, Pattern(2, 2, false), false));
  const std::vector<uint8_t> bmp32 = EncodeBmp(Raw(2, 2, Pattern(2, 2, true), true));
  // The messages below show kMaxImageDimension + 1 as 16385. In BMP files, offset 10 is the
  // pixel-data offset, 14 the header size, 18 and 22 the width and height, 28 the bit count, 30
  // the compression and 46 the palette count; 54 is the first colour mask of the 32-bit file.
  const uint32_t big = kMaxImageDimension + 1;
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;  // the start of it
  } cases[] = {
      {"empty", {}, consts::SUnknownPictureFormat},
      {"wrong magic", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, consts::SUnknownPictureFormat},
      {"png zero width", WithPngSize(png, 0, 7), "Invalid PNG file"},
      {"png width too large", WithPngSize(png, big, 1), "Picture of 16385 x 1 pixels is too large"},
      {"png both sides too large", WithPngSize(png, 100000, 100000), "Picture of 100000 x 100000"},
      {"png bad CRC", Patched(png, 29, 0, 4), "Invalid PNG file"},
      {"jpeg zero height", WithJpegSize(jpeg, 24, 0), "Invalid JPEG file"},
      {"jpeg width too large", WithJpegSize(jpeg, uint16_t(big), 16), "Picture of 16385 x 16"},
      {"bmp width too large", Patched(bmp, 18, big, 4), "Picture of 16385 x 2"},
      {"bmp zero width", Patched(bmp, 18, 0, 4), "Picture of 0 x 2 pixels has no pixels"},
      {"bmp negative width", Patched(bmp, 18, uint32_t(-2), 4), "Picture of -2 x 2"},
      {"bmp height INT32_MIN", Patched(bmp, 22, 0x80000000u, 4), "Invalid BMP file: height"},
      {"bmp huge height", Patched(bmp, 22, 0x7FFFFFFF, 4), "Picture of 2 x 2147483647"},
      {"bmp pixels past the end", Patched(bmp, 10, 0xFFFFFFF0u, 4), consts::SBmpTruncated},
      {"bmp pixels over the headers", Patched(bmp, 10, 20, 4), "Invalid BMP file: pixel data"},
      {"bmp core header", Patched(bmp, 14, 12, 4), "Invalid BMP file: unsupported header"},
      {"bmp header past the end", Patched(bmp, 14, 124, 4), consts::SBmpTruncated},
      {"bmp bit count 7", Patched(bmp, 28, 7, 2), "Invalid BMP file: unsupported bit count"},
      {"bmp run-length compression", Patched(bmp, 30, 1, 4), "Invalid BMP file: unsupported compression"},
      {"bmp gappy mask", Patched(bmp32, 54, 0x00FF00FF, 4), "Invalid BMP file: colour mask"},
      {"bmp palette larger than the depth", Patched(bmp8, 46, 257, 4), "Invalid BMP file: more palette"},
      {"bmp palette past the end", Patched(bmp8, 46, 200, 4), consts::SBmpTruncated},
      {"bmp palette index out of range", Patched(bmp8, bmp8.size() - 1, 2, 1), "Invalid BMP file: palette index"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DecodeImage(c.file.data(), c.file.size());
      ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& e) {
      // rfind with a start position of 0 only matches at the beginning, so this checks that the
      // message starts with the expected text and allows any details after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(CodecBadInputTest, PixelCapRefusesLargerPictures) {
  const TRawImage image = Raw(40, 30, Pattern(40, 30, false), false);
  const std::vector<uint8_t> png = EncodePng(image);
  const std::vector<uint8_t> bmp = EncodeBmp(image);
  const std::vector<uint8_t> jpeg = MakeJpeg(JpegGradient(JCS_RGB, false));
  for (const auto* file : {&png, &bmp, &jpeg}) {
    // Width and height come from an unrestricted decode, so the cap below is exactly the picture's
    // pixel count: 1200 for the 40 x 30 PNG and BMP, and 384 for the 24 x 16 JPEG.
    const int64_t pixels = int64_t{DecodeImage(file->data(), file->size()).Width} *
                           DecodeImage(file->data(), file->size()).Height;
    EXPECT_NO_THROW(DecodeImage(file->data(), file->size(), pixels));
    // A cap one below the pixel count must refuse the picture, which shows that the limit allows
    // equality.
    EXPECT_THROW(DecodeImage(file->data(), file->size(), pixels - 1), EInvalidGraphic);
  }
}

}  // namespace
}  // namespace kv
