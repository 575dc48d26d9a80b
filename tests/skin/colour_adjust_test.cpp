// The skin's colour adjustment: one colour (degrees and percent, integer steps), framework
// bitmaps, and background pictures in byte HSL. A sheet of adjustments is written to
// KV_PICTURE_DIR/hsb_adjust.png.
#include <climits>
#include <filesystem>

#include "../gfx/GfxFixture.h"
#include "platform/gfx/Filters.h"
#include "platform/vcl/Graphics.h"
#include "skin/uBitmapHelper.h"
#include "skin/uKvFormSkinVar.h"
#include "skin/uKvGR32Lib.h"

namespace kv::test {
namespace {

// Wraps MakeHSBColor's out-parameter so cases can compare a return value; starting from clNone
// means a call that never writes out fails against any real colour.
TColor Adjusted(TColor source, int h, int s, int b) {
  TColor out = clNone;
  MakeHSBColor(source, h, s, b, out);
  return out;
}

// Hue is given in degrees, saturation and brightness in percent. Orange (200, 100, 50) fully
// desaturated gives (200 + 50) / 2 = 125 on every channel, the midpoint of its largest and
// smallest channel. The two mixed cases fix the order of steps: a raised saturation works on the
// already brightened colour, while a lowered one is applied before brightening.
TEST(MakeHSBColor, AdjustsOneColourInIntegerSteps) {
  struct TCase {
    const char* What;
    TColor Source;
    int H, S, B;
    TColor Expected;
  };
  const TColor orange = RGBColor(200, 100, 50);
  const TCase kCases[] = {
      {"red turned by 120 degrees is green", RGBColor(255, 0, 0), 120, 0, 0, RGBColor(0, 255, 0)},
      {"a turn inside the first sextant, dark colour", orange, 30, 0, 0, RGBColor(200, 175, 50)},
      {"a turn into the second sextant, light colour", RGBColor(100, 200, 250), -100, 0, 0, RGBColor(149, 250, 100)},
      {"saturation raised", orange, 0, 50, 0, RGBColor(250, 84, 0)},
      {"saturation -100 is grey", orange, 0, -100, 0, RGBColor(125, 125, 125)},
      {"raised saturation works on the brightened colour", orange, 0, 50, 20, RGBColor(255, 117, 47)},
      {"lowered saturation is brightened afterwards", orange, 0, -50, 20, RGBColor(181, 140, 120)},
      {"brightness 100 is white", orange, 0, 0, 100, clWhite},
      {"brightness -100 is black", RGBColor(10, 240, 99), 0, 0, -100, clBlack},
      {"only the low three bytes count", static_cast<TColor>(0x7F0000FF), 120, 0, 0, RGBColor(0, 255, 0)},
      // Values far outside -100 .. 100 act like the nearest end instead of overflowing, and any
      // turn lands on the circle.
      {"huge brightness", orange, 0, 0, INT_MAX, clWhite},
      {"huge darkness", orange, 0, 0, INT_MIN, clBlack},
      {"huge saturation", orange, 0, INT_MAX, 0, RGBColor(250, 84, 0)},
      {"a turn of two circles and 30 degrees", orange, 750, 0, 0, RGBColor(200, 175, 50)},
      {"a turn of -330 degrees", orange, -330, 0, 0, RGBColor(200, 175, 50)},
  };
  // SCOPED_TRACE adds the case text to any failure in this pass, so a failing row is named.
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Adjusted(c.Source, c.H, c.S, c.B), c.Expected);
  }
  // Saturation past 100 must give exactly the result of 100, not merely something close.
  EXPECT_EQ(Adjusted(orange, 0, INT_MAX, 0), Adjusted(orange, 0, 100, 0));
  // All three values at their extremes at once must return without a fatal failure; the colour
  // itself is not checked.
  EXPECT_NO_FATAL_FAILURE(Adjusted(orange, INT_MAX, INT_MIN, INT_MIN));
}

// For any grey, hue turns and saturation changes alone must return the grey unchanged, including
// the edges 0 and 255 and turns of both signs.
TEST(MakeHSBColor, LeavesGreysAloneWithoutBrightness) {
  for (int v : {0, 1, 128, 254, 255})
    for (int h : {-180, 0, 90, 180})
      for (int s : {-100, -30, 0, 50, 100}) {
        const TColor grey = RGBColor(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v));
        // The streamed grey level, turn and saturation name the failing combination.
        EXPECT_EQ(Adjusted(grey, h, s, 0), grey) << v << " " << h << " " << s;
      }
}

TEST(MakeHSBColor, FullBrightnessGivesWhiteAndFullDarknessBlack) {
  TPixelSource random;
  for (int i = 0; i < 200; ++i) {
    // The mask keeps a 24-bit colour, so the high byte never takes part.
    const TColor c = static_cast<TColor>(random.Next() & 0xFFFFFF);
    // At the ends of the brightness range the colour itself no longer matters.
    EXPECT_EQ(Adjusted(c, 0, 0, 100), clWhite);
    EXPECT_EQ(Adjusted(c, 0, 0, -100), clBlack);
  }
}

// --- framework bitmaps

TEST(GdipHSBAdjustment, TreatsEveryPixelAsOneColourAndKeepsAlpha) {
  // The three pixels are an opaque orange, a fully transparent grey and a partly transparent red,
  // so both colour and alpha handling show.
  TBitmap bmp(3, 1);
  bmp.SetPixelFormat(pf32bit);
  const uint8_t in[] = {50, 100, 200, 255, /**/ 128, 128, 128, 0, /**/ 0, 0, 255, 77};  // B, G, R, A
  std::copy(std::begin(in), std::end(in), bmp.ScanLine(0));
  GdipHSBAdjustment(bmp, 30, -20, 10);
  const uint8_t* p = bmp.ScanLine(0);
  const TColor kSources[] = {RGBColor(200, 100, 50), RGBColor(128, 128, 128), RGBColor(255, 0, 0)};
  for (int x = 0; x < 3; ++x) {
    // Each pixel must match MakeHSBColor on its own colour with the same settings, so the bitmap
    // path and the single-colour path cannot drift apart.
    const TColor expected = Adjusted(kSources[x], 30, -20, 10);
    // Bytes are stored blue, green, red, alpha, so the colour is rebuilt from offsets 2, 1 and 0
    // of each 4-byte pixel.
    EXPECT_EQ(RGBColor(p[4 * x + 2], p[4 * x + 1], p[4 * x]), expected) << x;
    // Alpha passes through unchanged, and the transparent grey is still expected to be adjusted
    // like the others.
    EXPECT_EQ(p[4 * x + 3], in[4 * x + 3]) << x;
  }
}

TEST(GdipHSBAdjustment, MakesBitmapsThirtyTwoBitUnlessThereIsNothingToDo) {
  TBitmap bmp(2, 2);
  bmp.SetPixelFormat(pf24bit);
  // All-zero settings leave the bitmap untouched, its 24-bit format included.
  GdipHSBAdjustment(bmp, 0, 0, 0);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  // A real adjustment leaves the bitmap at 32 bits per pixel.
  GdipHSBAdjustment(bmp, 0, 0, -100);
  EXPECT_EQ(bmp.PixelFormat(), pf32bit);
  // In the 32-bit layout byte 4 of a row is the blue byte of the second pixel.
  EXPECT_EQ(bmp.ScanLine(1)[4], 0);  // white became black
}

TEST(GdipHSBAdjustment, GreyingTwiceIsGreyingOnce) {
  TBitmap bmp(2, 1);
  const uint8_t in[] = {50, 100, 200, 255, /**/ 10, 250, 90, 255};
  std::copy(std::begin(in), std::end(in), bmp.ScanLine(0));
  // Full desaturation must give equal blue, green and red bytes; the first pixel is checked.
  GdipHSBAdjustment(bmp, 0, -100, 0);
  const std::vector<uint8_t> once(bmp.ScanLine(0), bmp.ScanLine(0) + 8);
  EXPECT_TRUE(once[0] == once[1] && once[1] == once[2]);
  // A second pass must leave every byte as the first pass left it.
  GdipHSBAdjustment(bmp, 0, -100, 0);
  EXPECT_EQ(std::vector<uint8_t>(bmp.ScanLine(0), bmp.ScanLine(0) + 8), once);
}

// --- background pictures

TColor32 Hsl(uint8_t h, uint8_t s, uint8_t l, uint8_t a = 255) { return HSLtoRGB(h, s, l, a); }

// Byte HSL uses 256 steps for a full turn, so 85 and 170 are a third and two thirds. Hue wraps
// modulo 256: 200 + 100 = 300 becomes 44, and 10 - 20 becomes 246. A lowered saturation scales by
// percent (200 less 30% is 140), a raised one adds steps (200 + 30 = 230, 200 + 80 clamps to 255).
// Lightness adds steps and clamps: 130 - 150 gives 0, black. Together: 40 + 300 wraps to 84, 200
// halved is 100, 130 - 30 = 100.
TEST(ApplyHSL, AdjustsVisiblePixelsInByteHsl) {
  struct TCase {
    const char* What;
    TColor32 Source;
    int DH, DS, DL;
    TColor32 Expected;
  };
  // Byte HSL is exact for pure colours and for this one (h 40, s 200, l 130).
  const TColor32 tan = Hsl(40, 200, 130);
  const TCase kCases[] = {
      {"a third of a turn: red to green", clRed32, 85, 0, 0, clLime32},
      {"two thirds: red to blue", clRed32, 170, 0, 0, clBlue32},
      {"the hue wraps past 255", Hsl(200, 255, 128), 100, 0, 0, Hsl(44, 255, 128)},
      {"negative turns wrap too", Hsl(10, 255, 128), -20, 0, 0, Hsl(246, 255, 128)},
      {"saturation lowered by a percentage of itself", tan, 0, -30, 0, Hsl(40, 140, 130)},
      {"saturation raised in absolute steps", tan, 0, 30, 0, Hsl(40, 230, 130)},
      {"saturation clamps at 255", tan, 0, 80, 0, Hsl(40, 255, 130)},
      {"lightness in absolute steps", tan, 0, 0, 30, Hsl(40, 200, 160)},
      {"lightness clamps at 0", tan, 0, 0, -150, clBlack32},
      {"all three at once", tan, 300, -50, -30, Hsl(84, 100, 100)},
      {"alpha is kept", SetAlpha(clRed32, 90), 85, 0, 0, SetAlpha(clLime32, 90)},
      {"huge values do not overflow", tan, INT_MIN, INT_MIN, INT_MAX, clWhite32},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    // Two pixels of one colour check that the whole bitmap is walked, not only the first pixel.
    TOwned<TBitmap32> b = FilledBitmap(2, 1, c.Source);
    ApplyHSL(b.get(), c.DH, c.DS, c.DL);
    EXPECT_EQ(b->Pixel(0, 0), c.Expected);
    EXPECT_EQ(b->Pixel(1, 0), c.Expected);
  }
}

TEST(ApplyHSL, LeavesTransparentPixelsAlone) {
  // Both pixels have alpha 0 but non-zero colour bytes, so any adjustment would show.
  TOwned<TBitmap32> b = MakeBitmap(2, 1, {0x00FF0000u, 0x00123456u});
  ApplyHSL(b.get(), 40, -100, 30);
  EXPECT_EQ(PixelsOf(*b), (TPixels{0x00FF0000u, 0x00123456u}));
}

TEST(ApplyHSL, FullDesaturationMakesEveryVisiblePixelGrey) {
  TPixelSource random;
  TOwned<TBitmap32> b = random.Bitmap(32, 32);
  const TPixels before = PixelsOf(*b);
  // Fully transparent pixels must keep every byte; every other pixel must come out grey with its
  // alpha kept.
  ApplyHSL(b.get(), 0, -100, 0);
  for (size_t i = 0; i < before.size(); ++i) {
    const TColor32 c = b->Bits()[i];
    if (AlphaComponent(before[i]) == 0) {
      EXPECT_EQ(c, before[i]);
      continue;
    }
    EXPECT_TRUE(RedComponent(c) == GreenComponent(c) && GreenComponent(c) == BlueComponent(c)) << i;
    EXPECT_EQ(AlphaComponent(c), AlphaComponent(before[i]));
  }
  // Greying a grey picture changes nothing: twice is once.
  const TPixels once = PixelsOf(*b);
  ApplyHSL(b.get(), 0, -100, 0);
  EXPECT_EQ(PixelsOf(*b), once);
}

TEST(ApplyHSL, WholeTurnsChangeNothing) {
  TPixelSource random;
  TOwned<TBitmap32> b = random.Bitmap(16, 16);
  const TPixels before = PixelsOf(*b);
  // Each turn is a whole multiple of 256, the byte hue circle, and the bitmap is reused, so each
  // turn also starts from the previous result and must still match the original.
  for (int turn : {0, 256, -256, 512}) {
    ApplyHSL(b.get(), turn, 0, 0);
    EXPECT_EQ(PixelsOf(*b), before) << turn;
  }
  // With other changes, a whole turn is the same as none.
  TOwned<TBitmap32> once = random.Bitmap(16, 16);
  TOwned<TBitmap32> turned(new TBitmap32());
  turned->Assign(once.get());
  ApplyHSL(once.get(), 0, 20, -10);
  // Identical pictures adjusted with and without a full turn must agree bit for bit.
  ApplyHSL(turned.get(), 256, 20, -10);
  EXPECT_EQ(PixelsOf(*turned), PixelsOf(*once));
  // A null bitmap must be accepted without a crash.
  ApplyHSL(nullptr, 10, 10, 10);
}

// One row per setting: a background picture (hues across, lightness down, a transparent
// corner) through ApplyHSL, then the default caption and client colours through MakeHSBColor.
TEST(ColourAdjustSheet, DrawsEachSettingOnPictureAndColours) {
  // Sheet width is 128 + 2 * (48 + 8) + 2 * 8 = 256, holding the picture and two 48-pixel swatches
  // with gaps; each of the eight rows takes 48 + 8 pixels below a top gap.
  constexpr int kW = 128, kH = 48, kGap = 8;
  TOwned<TBitmap32> picture(new TBitmap32(kW, kH));
  // Hue runs 0 to 254 in steps of 2 across the 128 columns and lightness 40 to 228 down the 48
  // rows, at saturation 200.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      picture->SetPixel(x, y, Hsl(static_cast<uint8_t>(x * 2), 200, static_cast<uint8_t>(40 + y * 4)));
  // A 16 x 16 square in the top-right corner is set to 0, fully transparent.
  picture->FillRect(kW - 16, 0, kW, 16, 0);
  const THSBRec kSettings[] = {{0, 0, 0}, {60, 0, 0}, {-120, 0, 0}, {0, 50, 0}, {0, -100, 0}, {0, 0, 40}, {0, 0, -40}, {30, -30, 20}};
  const int rows = static_cast<int>(std::size(kSettings));
  TOwned<TBitmap32> sheet(new TBitmap32(kW + 2 * (kH + kGap) + 2 * kGap, rows * (kH + kGap) + kGap));
  sheet->Clear(clWhite32);
  const TColor kCaption = static_cast<TColor>(16761926), kClient = static_cast<TColor>(15920353);
  for (int i = 0; i < rows; ++i) {
    const THSBRec& a = kSettings[i];
    const int top = kGap + i * (kH + kGap);
    TOwned<TBitmap32> adjusted(new TBitmap32());
    adjusted->Assign(picture.get());
    // The B field of each setting is passed to ApplyHSL as the lightness change.
    ApplyHSL(adjusted.get(), a.H, a.S, a.B);
    // Transparent pixels are skipped, so the sheet's white shows through the cleared corner.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (AlphaComponent(adjusted->Pixel(x, y)) != 0) sheet->SetPixel(kGap + x, top + y, adjusted->Pixel(x, y));
    int left = 2 * kGap + kW;
    for (TColor c : {kCaption, kClient}) {
      sheet->FillRect(left, top, left + kH, top + kH, Color32(Adjusted(c, a.H, a.S, a.B)));
      left += kH + kGap;
    }
  }
  // The directory is created first so the save does not fail on a fresh tree.
  std::filesystem::create_directories(KV_PICTURE_DIR);
  sheet->SaveToFile(Utf8ToString(KV_PICTURE_DIR "/hsb_adjust.png"));
  // Nothing is compared; the test only writes the sheet for viewing.
  SUCCEED();
}

}  // namespace
}  // namespace kv::test
