// Stretching, tiling and fill helpers (uKvGR32Lib).
#include <gtest/gtest.h>

#include <functional>

#include "CommFixture.h"
#include "platform/gfx/Resamplers.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"

namespace kv {
namespace {

using test::Code;
using test::Coded;
using test::CodedPng;
using test::FilledBitmap;
using test::MakeBitmap;
using test::NearestSource;
using test::PixelsOf;
using test::TPixels;

// Every destination is prefilled with this colour, so a pixel that still holds it was not drawn.
constexpr TColor32 kMarker = 0xFF123456;

// Nine-slice source of destination coordinate d (see DrawBitmapCapInsets): caps 1:1, later
// caps over earlier ones, the middle stretched or, when `tiled`, repeated.
int Slice(int d, int dst, int src, int lo, int hi, bool tiled = false) {
  // The far cap keeps its source length src - hi, so it starts that far before the destination's
  // end; for dst 40, src 27 and hi 18 it covers rows 31..39, which map to 18..26.
  const int hi2 = dst - (src - hi);
  // Tested before the near cap, so when the destination is shorter than both caps the far cap
  // wins. For dst 15, src 30 and caps 10/20, hi2 is 5: d 5..14 maps to 20..29 and only d 0..4 maps
  // to itself.
  if (d >= hi2) return hi + d - hi2;
  if (d < lo) return d;
  // The middle spans hi2 - lo destination pixels. Tiled, it repeats the source middle; otherwise
  // NearestSource spreads it, e.g. 22 rows (9..30) over the 9 source rows 9..17.
  return lo + (tiled ? (d - lo) % (hi - lo) : NearestSource(d - lo, hi2 - lo, hi - lo));
}

// --- StretchBitmap

TEST(StretchBitmapTest, CapInsetsAtThirds) {
  struct TCase {
    const char* What;
    int SW, SH, DW, DH;
    bool Blend;
    std::function<TPoint(int, int)> Source;
  };
  // The caps sit at a third and two thirds of each source side: 9/18 of 27, 10/20 of 30, and 1/2
  // of 2. In "edges tiled" the middle columns repeat only in the top and bottom bands (y < 10 or y
  // >= 40), and only when not blending.
  const TCase cases[] = {
      {"same width: vertical three-slice", 68, 27, 68, 40, false,
       [](int x, int y) { return Point(x, Slice(y, 40, 27, 9, 18)); }},
      {"same width, blending", 68, 27, 68, 40, true, [](int x, int y) { return Point(x, Slice(y, 40, 27, 9, 18)); }},
      {"nine-slice, edges tiled", 30, 30, 100, 50, false,
       [](int x, int y) { return Point(Slice(x, 100, 30, 10, 20, y < 10 || y >= 40), Slice(y, 50, 30, 10, 20)); }},
      {"nine-slice, blending", 30, 30, 100, 50, true,
       [](int x, int y) { return Point(Slice(x, 100, 30, 10, 20), Slice(y, 50, 30, 10, 20)); }},
      // The whole height is the bottom band, whose middle is tiled when not blending.
      {"same height: horizontal three-slice", 30, 20, 70, 20, false,
       [](int x, int y) { return Point(Slice(x, 70, 30, 10, 20, true), y); }},
      {"same height, blending", 30, 20, 70, 20, true, [](int x, int y) { return Point(Slice(x, 70, 30, 10, 20), y); }},
      {"same size: a copy", 30, 20, 30, 20, false, [](int x, int y) { return Point(x, y); }},
      {"narrower than both caps", 30, 30, 15, 40, true,
       [](int x, int y) { return Point(Slice(x, 15, 30, 10, 20), Slice(y, 40, 30, 10, 20)); }},
      {"tiny source: caps of at least 1", 2, 2, 5, 4, true,
       [](int x, int y) { return Point(Slice(x, 5, 2, 1, 2), Slice(y, 4, 2, 1, 2)); }},
  };
  for (const TCase& c : cases) {
    // Each source pixel has its own colour Code(x, y), so a destination pixel tells which source
    // pixel it came from.
    auto src = Coded(c.SW, c.SH);
    TBitmap32 dst(c.DW, c.DH);
    StretchBitmap(src.get(), &dst, c.Blend);
    for (int y = 0; y < c.DH; ++y)
      for (int x = 0; x < c.DW; ++x) {
        // Source maps the destination pixel to the source coordinate the slicing should have
        // chosen.
        const TPoint s = c.Source(x, y);
        ASSERT_EQ(dst.Pixel(x, y), Code(s.X, s.Y)) << c.What << " at " << x << "," << y;
      }
  }
}

TEST(StretchBitmapTest, FrameOnlyAsWideAsTheControlStretchesItsMiddleRows) {
  // Rows of distinct colours: rows 0..8 and 18..26 keep their height, 9..17 fill 22 rows.
  auto src = Coded(68, 27);
  TBitmap32 dst(68, 40);
  StretchBitmap(src.get(), &dst, false);
  int counts[27] = {};
  // The green channel of Code is read as the source row; this counts how many of the 40
  // destination rows came from each row of column 40.
  for (int y = 0; y < 40; ++y) ++counts[GreenComponent(dst.Pixel(40, y))];
  for (int row = 0; row < 27; ++row) {
    if (row < 9 || row >= 18) EXPECT_EQ(counts[row], 1) << row;
    else EXPECT_TRUE(counts[row] == 2 || counts[row] == 3) << row;
  }
  for (int y = 0; y < 9; ++y) EXPECT_EQ(dst.Pixel(40, y), Code(40, y));
  // The bottom cap is shifted down by 40 - 27 = 13 rows.
  for (int y = 31; y < 40; ++y) EXPECT_EQ(dst.Pixel(40, y), Code(40, y - 13));
}

TEST(StretchBitmapTest, MissingBitmapsDrawNothing) {
  auto src = Coded(9, 9);
  auto dst = FilledBitmap(4, 4, kMarker);
  TBitmap32 empty;
  // A null source, an empty source and a null destination are each ignored, so all 16 marker
  // pixels survive.
  StretchBitmap(nullptr, dst.get(), true);
  StretchBitmap(&empty, dst.get(), true);
  StretchBitmap(src.get(), nullptr, true);
  EXPECT_EQ(PixelsOf(*dst), TPixels(16, kMarker));
}

// --- TileBitmap

TEST(TileBitmapTest, ColumnsAndRowsAreTheQuotientPlusOne) {
  auto src = Coded(10, 10);
  struct TCase {
    int Size, Offset;
  };
  // With the grid shifted back by one tile, a 20-pixel destination is covered only by a third
  // copy; a 25-pixel one shows that there is no fourth.
  const TCase cases[] = {{20, 0}, {20, -10}, {25, -10}, {25, 3}, {9, 0}};
  for (const TCase& c : cases) {
    auto dst = FilledBitmap(c.Size, c.Size, kMarker);
    if (c.Offset) TileBitmap(src.get(), dst.get(), c.Offset, c.Offset);
    else TileBitmap(src.get(), dst.get());
    // Each axis gets Size / 10 + 1 copies from the shifted origin. For 25/-10 that is 3 copies
    // reaching u = 30, so x >= 20 (u >= 30) stays marker. For 25/3, x < 3 has u < 0 and stays
    // marker too.
    const int reach = (c.Size / 10 + 1) * 10;
    for (int y = 0; y < c.Size; ++y)
      for (int x = 0; x < c.Size; ++x) {
        const int u = x - c.Offset, v = y - c.Offset;
        const bool covered = u >= 0 && v >= 0 && u < reach && v < reach;
        // Inside the coverage, the pixel repeats the source every 10 pixels from the offset.
        ASSERT_EQ(dst->Pixel(x, y), covered ? Code(u % 10, v % 10) : kMarker) << c.Size << "/" << c.Offset << " at " << x << "," << y;
      }
  }
}

TEST(TileBitmapTest, CopiesUseTheSourcesDrawMode) {
  // The source is half-transparent red in dmBlend over blue. The result mixes the two, which shows
  // the copies are blended rather than overwritten.
  auto src = FilledBitmap(3, 3, 0x80FF0000, dmBlend);
  auto dst = FilledBitmap(7, 7, clBlue32);
  TileBitmap(src.get(), dst.get());
  EXPECT_EQ(PixelsOf(*dst), TPixels(49, 0xFF80007F));
}

TEST(TileBitmapTest, OneAxisRepeatsThePartAndCutsTheLastCopy) {
  auto src = Coded(10, 10);
  const TRect part = Rect(2, 3, 6, 5);  // 4 x 2
  struct TCase {
    const char* What;
    TRect SrcRect, DstRect;
    std::function<TPoint(int, int)> Source;  // inside DstRect; nullptr: nothing drawn
  };
  // "along x": the 10-wide rect holds 2.5 copies of the 4-wide part, so the third is cut.
  // "starting left" begins at -3, so x = 0 shows part column 3. A rect that matches the part on
  // neither side, or a zero-width part, draws nothing.
  const TCase cases[] = {
      {"along x", part, Rect(1, 1, 11, 3), [](int x, int y) { return Point(2 + (x - 1) % 4, 3 + y - 1); }},
      {"along y", part, Rect(0, 0, 4, 7), [](int x, int y) { return Point(2 + x, 3 + y % 2); }},
      {"starting left of the bitmap", part, Rect(-3, 0, 9, 2), [](int x, int y) { return Point(2 + (x + 3) % 4, 3 + y); }},
      {"both sides differ", part, Rect(0, 0, 5, 5), nullptr},
      {"empty part", Rect(2, 3, 2, 5), Rect(0, 0, 7, 2), nullptr},
  };
  for (const TCase& c : cases) {
    auto dst = FilledBitmap(12, 8, kMarker);
    TileBitmap(src.get(), dst.get(), c.SrcRect, c.DstRect);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) {
        // Pixels outside DstRect, and every pixel of the draw-nothing cases, must keep the marker.
        const bool inside = c.Source && PtInRect(c.DstRect, Point(x, y));
        const TPoint s = inside ? c.Source(x, y) : Point(0, 0);
        ASSERT_EQ(dst->Pixel(x, y), inside ? Code(s.X, s.Y) : kMarker) << c.What << " at " << x << "," << y;
      }
  }
}

TEST(TileBitmapTest, DstRectStretchesOnceAndPngsTileWithTheirAlpha) {
  auto src = Coded(4, 2);
  auto dst = FilledBitmap(10, 6, kMarker);
  // With only a destination rect, the 4 x 2 source fills the 8 x 4 rect as one stretched copy:
  // corner maps to corner and (0, 0) stays marker.
  TileBitmap(src.get(), dst.get(), Rect(1, 1, 9, 5));
  EXPECT_EQ(dst->Pixel(0, 0), kMarker);
  EXPECT_EQ(dst->Pixel(1, 1), Code(0, 0));
  EXPECT_EQ(dst->Pixel(8, 4), Code(3, 1));

  const auto png = CodedPng(3, 2);
  TBitmap32 picture;
  PngToBitmap32(*png, picture);
  // PngToBitmap32 marks the converted picture dmBlend; tiling the PNG itself must match tiling
  // that picture pixel for pixel.
  EXPECT_EQ(picture.DrawMode(), dmBlend);
  auto viaPng = FilledBitmap(7, 5, kMarker), viaBitmap = FilledBitmap(7, 5, kMarker);
  TileBitmap(png.get(), viaPng.get());
  TileBitmap(&picture, viaBitmap.get());
  EXPECT_EQ(PixelsOf(*viaPng), PixelsOf(*viaBitmap));
  EXPECT_NE(viaPng->Pixel(2, 1), test::PngCode(2, 1));  // blended, not copied
}

// --- DrawImage, DrawPng, Png2Bitmap

TEST(DrawImageTest, FillTypes) {
  struct TCase {
    TKvPngFillType FillType;
    std::function<TColor32(int, int)> Expected;
  };
  const auto at = [](int ox, int oy) {
    return [=](int x, int y) { return x >= ox && x < ox + 4 && y >= oy && y < oy + 3 ? Code(x - ox, y - oy) : kMarker; };
  };
  // ftCenter places the 4 x 3 image at ((10-4)/2, (7-3)/2) = (3, 2). ftTile repeats it from the
  // origin and ftStretch spreads it over all 10 x 7 pixels. ftAutoStretch slices at 1/2, tiling
  // the middle only in the top and bottom bands. ftGradient leaves the bitmap untouched.
  const TCase cases[] = {
      {ftNormal, at(0, 0)},
      {ftCenter, at(3, 2)},
      {ftTile, [](int x, int y) { return Code(x % 4, y % 3); }},
      {ftStretch, [](int x, int y) { return Code(NearestSource(x, 10, 4), NearestSource(y, 7, 3)); }},
      {ftAutoStretch, [](int x, int y) { return Code(Slice(x, 10, 4, 1, 2, y < 1 || y >= 6), Slice(y, 7, 3, 1, 2)); }},
      {ftGradient, [](int, int) { return kMarker; }},
  };
  auto src = Coded(4, 3);
  for (const TCase& c : cases) {
    auto dst = FilledBitmap(10, 7, kMarker);
    DrawImage(src.get(), dst.get(), c.FillType);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(dst->Pixel(x, y), c.Expected(x, y)) << c.FillType << " at " << x << "," << y;
  }
}

TEST(DrawPngTest, FillTypesMatchTheBitmapRoutines) {
  const auto png = CodedPng(4, 3);
  TBitmap32 picture;
  PngToBitmap32(*png, picture);
  for (TKvPngFillType fillType : {ftNormal, ftCenter, ftTile, ftAutoStretch, ftStretch, ftGradient}) {
    auto dst = FilledBitmap(8, 10, kMarker), expected = FilledBitmap(8, 10, kMarker);
    DrawPng(png.get(), dst.get(), fillType);
    switch (fillType) {
      case ftNormal:
      case ftCenter:
      // These three fill types must equal DrawImage on the converted picture.
      case ftTile: DrawImage(&picture, expected.get(), fillType); break;
      // Auto-stretch must equal Png2Bitmap with blending on.
      case ftAutoStretch: Png2Bitmap(png.get(), expected.get(), true); break;
      case ftStretch: {
        // Scaled by width: 8 x 6, drawn at the top; dst keeps its size.
        TBitmap32 copy, scaled;
        copy.Assign(&picture);
        // Factor 2.0 is the destination width 8 over the PNG width 4, so the 3 rows become 6.
        ResizeBitmap32(&copy, &scaled, 2.0);
        ASSERT_EQ(scaled.Height(), 6);
        scaled.SetDrawMode(dmBlend);
        expected->Draw(0, 0, scaled);
        break;
      }
      // Nothing is drawn, so both bitmaps stay all marker.
      case ftGradient: break;
    }
    EXPECT_EQ(dst->Width(), 8);
    EXPECT_EQ(dst->Height(), 10);
    EXPECT_EQ(PixelsOf(*dst), PixelsOf(*expected)) << fillType;
  }
}

TEST(Png2BitmapTest, SameSizeBlendsOnceOtherSizesNineSliceWithoutBlend) {
  const auto png = CodedPng(6, 6);
  TBitmap32 picture;
  PngToBitmap32(*png, picture);

  auto same = FilledBitmap(6, 6, clBlue32), expected = FilledBitmap(6, 6, clBlue32);
  // At the source's own size the PNG is drawn once with its alpha even though blend is false, so
  // it matches a plain Draw of the dmBlend picture.
  Png2Bitmap(png.get(), same.get(), false);
  expected->Draw(0, 0, picture);
  EXPECT_EQ(PixelsOf(*same), PixelsOf(*expected));

  for (bool blend : {true, false}) {
    auto dst = FilledBitmap(14, 9, clBlue32), sliced = FilledBitmap(14, 9, clBlue32);
    Png2Bitmap(png.get(), dst.get(), blend);
    // At other sizes the result equals a nine-slice of the picture with insets 2..4 (thirds of 6),
    // and the blend flag only chooses the draw mode.
    picture.SetDrawMode(blend ? dmBlend : dmOpaque);
    DrawBitmapCapInsets(&picture, sliced.get(), Rect(2, 2, 4, 4), false);
    EXPECT_EQ(PixelsOf(*dst), PixelsOf(*sliced)) << blend;
    // Without blend the PNG's alpha lands as it is.
    EXPECT_EQ(dst->Pixel(1, 1) == test::PngCode(1, 1), !blend);
  }
}

// --- resampling

TEST(ResizeBitmap32Test, SizesDestByTheFactorWithALinearResampler) {
  auto src = FilledBitmap(4, 2, clRed32);
  auto dest = FilledBitmap(10, 5, kMarker);  // already the result's size: must still be redrawn
  // The factor 2.5 makes dest 4 * 2.5 by 2 * 2.5 = 10 x 5. The call also leaves the source with a
  // linear resampler and a transparent edge mode.
  ResizeBitmap32(src.get(), dest.get(), 2.5);
  EXPECT_EQ(src->ResamplerClassName(), u"TLinearResampler");
  EXPECT_EQ(src->Resampler().EdgeMode(), emTransparent);
  ASSERT_EQ(dest->Width(), 10);
  ASSERT_EQ(dest->Height(), 5);
  for (TColor32 c : PixelsOf(*dest)) ASSERT_NE(c, kMarker);
  // The source is uniform red, so an interior pixel keeps the exact colour after linear
  // resampling.
  EXPECT_EQ(dest->Pixel(5, 2), clRed32);
}

TEST(ResizeBitmap32Test, NegativeFactorMirrorsIntoDest) {
  auto src = Coded(4, 2);
  TBitmap32 dest;
  // A factor of -1 gives dest the source's size but reverses both axes: dest (x, y) holds source
  // (3 - x, 1 - y).
  ResizeBitmap32(src.get(), &dest, -1.0);
  ASSERT_EQ(dest.Width(), 4);
  ASSERT_EQ(dest.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dest.Pixel(x, y), Code(3 - x, 1 - y)) << x << "," << y;
}

TEST(AutoStretchBitmapTest, CoversDestCentredAndCutsTheOverflow) {
  auto src = Coded(2, 4);
  struct TCase {
    bool Draft;
    double Factor;
    int ScaledW, ScaledH;
    const char16_t* Resampler;
  };
  // Covering 8 x 8 with the 2 x 4 source at factor 0 gives 8 x 16, four times the source. At
  // factor 0.5 it gives 9 x 18, 4.5 times. Draft mode picks the nearest resampler.
  const TCase cases[] = {{true, 0.0, 8, 16, u"TNearestResampler"}, {true, 0.5, 9, 18, u"TNearestResampler"}};
  for (const TCase& c : cases) {
    auto dest = FilledBitmap(8, 8, kMarker);
    AutoStretchBitmap(src.get(), dest.get(), false, c.Draft, c.Factor);
    EXPECT_EQ(src->ResamplerClassName(), c.Resampler);
    // The scaled image is centred and what overflows is cut. Integer division rounds toward zero:
    // for 9 x 18, ox = -1/2 = 0 and oy = -10/2 = -5.
    const int ox = (8 - c.ScaledW) / 2, oy = (8 - c.ScaledH) / 2;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(dest->Pixel(x, y), Code(NearestSource(x - ox, c.ScaledW, 2), NearestSource(y - oy, c.ScaledH, 4)))
            << c.Factor << " at " << x << "," << y;
  }
  auto dest = FilledBitmap(8, 8, kMarker);
  // Without draft the resampler becomes linear, and the corner is still drawn.
  AutoStretchBitmap(src.get(), dest.get(), false, false, 0.0);
  EXPECT_EQ(src->ResamplerClassName(), u"TLinearResampler");
  EXPECT_NE(dest->Pixel(0, 0), kMarker);
}

// --- pixel helpers

TEST(ApplyAlphaTest, OnlyValidAlphasSwitchToBlend) {
  struct TCase {
    int Alpha;
    TDrawMode Mode;
    uint8_t MasterAlpha;
  };
  // Only alphas from 0 to 255 switch to dmBlend with that master alpha. -1 and 256 leave the
  // bitmap opaque at 255.
  const TCase cases[] = {{-1, dmOpaque, 255}, {0, dmBlend, 0}, {128, dmBlend, 128}, {255, dmBlend, 255}, {256, dmOpaque, 255}};
  for (const TCase& c : cases) {
    TBitmap32 b(2, 2);
    ApplyAlpha(&b, c.Alpha);
    EXPECT_EQ(b.DrawMode(), c.Mode) << c.Alpha;
    EXPECT_EQ(b.MasterAlpha(), c.MasterAlpha) << c.Alpha;
  }
  // A null bitmap must just return.
  ApplyAlpha(nullptr, 10);
}

TEST(ApplyColorMask32Test, TintsThroughGreyAndSparesWhiteAndTransparent) {
  auto b = MakeBitmap(5, 1, {
                                0x00102030,  // transparent: unchanged
                                0xFFF1F1F1,  // near white: unchanged
                                0xC0F0FAFA,  // red 240 is not above 240: tinted
                                0x80402010,
                                0xFF000000,
                            });
  ApplyColorMask32(b.get(), Color32(200, 100, 50));
  const auto tinted = [](TColor32 c) {
    // The grey level weights red, green and blue by 77, 150 and 29 out of 256. The mask channels
    // are then scaled by grey / 256 and alpha is kept.
    const uint32_t grey = (77 * RedComponent(c) + 150 * GreenComponent(c) + 29 * BlueComponent(c)) >> 8;
    return Color32(static_cast<uint8_t>(grey * 200 >> 8), static_cast<uint8_t>(grey * 100 >> 8),
                   static_cast<uint8_t>(grey * 50 >> 8), AlphaComponent(c));
  };
  // Black is expected unchanged because its grey is 0 and a tint of 0 is still black.
  EXPECT_EQ(PixelsOf(*b), TPixels({0x00102030, 0xFFF1F1F1, tinted(0xC0F0FAFA), tinted(0x80402010), 0xFF000000}));
  // For 0x80402010, grey = (77*64 + 150*32 + 29*16) >> 8 = 10192 >> 8 = 39. The channels are
  // 39*200 >> 8 = 30, 39*100 >> 8 = 15 and 39*50 >> 8 = 7.
  EXPECT_EQ(tinted(0x80402010), Color32(30, 15, 7, 0x80));
}

TEST(PremultiplyBitmapTest, ChannelsTimesAlpha) {
  auto b = MakeBitmap(5, 1, {0xFFFFFFFF, 0xFF010203, 0x80FF8040, 0x00FFFFFF, 0x01FFFFFF});
  // At alpha 0x80 the channels 0xFF, 0x80 and 0x40 become 0x80, 0x40 and 0x20. Alpha 1 turns 0xFF
  // into 1, and alpha 0 clears the whole pixel.
  PremultiplyBitmap(b.get());
  // Opaque pixels stay exactly as they were.
  EXPECT_EQ(PixelsOf(*b), TPixels({0xFFFFFFFF, 0xFF010203, 0x80804020, 0x00000000, 0x01010101}));
}

}  // namespace
}  // namespace kv
