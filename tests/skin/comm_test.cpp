// The nine-slice core, cutting and resizing of skin images (uKvComm).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "CommFixture.h"
#include "platform/gfx/Resamplers.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"

namespace kv {
namespace {

using test::Code;
using test::Coded;
using test::FilledBitmap;
using test::NearestSource;
using test::PixelsOf;
using test::TPixels;

// Destinations are filled with this colour, so any pixel a call leaves untouched still reads as
// it.
constexpr TColor32 kMarker = 0xFF123456;

// Where destination column (or row) d of a nine-slice over `dst` pixels comes from, for caps
// [0, lo) and [hi, src) of a `src`-pixel side: caps 1:1, the middle stretched (or, when
// `tiled`, repeated).
int SliceSource(int d, int dst, int src, int lo, int hi, bool tiled = false) {
  // hi2 is where the right cap begins in the destination, which keeps the cap's src - hi width.
  // For dst 100, src 30, hi 20: hi2 = 90, so d 95 maps to 20 + 95 - 90 = 25.
  const int hi2 = dst - (src - hi);
  if (d < lo) return d;
  if (d >= hi2) return hi + d - hi2;
  // The middle maps d - lo across hi2 - lo destination pixels onto hi - lo source pixels; tiled, d
  // 35 with lo 10 and hi 20 gives 10 + 25 % 10 = 15.
  return lo + (tiled ? (d - lo) % (hi - lo) : NearestSource(d - lo, hi2 - lo, hi - lo));
}

// --- DrawBitmapCapInsets

TEST(DrawBitmapCapInsetsTest, BlendStretchesAllPiecesAndKeepsCorners) {
  // Each coded pixel names its own coordinates, so a destination pixel shows which source pixel it
  // came from.
  auto src = Coded(30, 30);
  TBitmap32 dst(100, 50);
  // With blend set, corners are copied 1:1 and every other piece, edges and centre, is stretched.
  DrawBitmapCapInsets(src.get(), &dst, Rect(10, 10, 20, 20), true);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(dst.Pixel(x, y), Code(SliceSource(x, 100, 30, 10, 20), SliceSource(y, 50, 30, 10, 20))) << x << "," << y;
}

TEST(DrawBitmapCapInsetsTest, WithoutBlendTopAndBottomEdgesAreTiled) {
  auto src = Coded(30, 30);
  TBitmap32 dst(100, 50);
  DrawBitmapCapInsets(src.get(), &dst, Rect(10, 10, 20, 20), false);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) {
      // Rows 0..9 and 40..49 are the top and bottom caps (50 - 10 = 40); in those rows the middle
      // columns repeat instead of stretching.
      const bool edgeRow = y < 10 || y >= 40;
      ASSERT_EQ(dst.Pixel(x, y), Code(SliceSource(x, 100, 30, 10, 20, edgeRow), SliceSource(y, 50, 30, 10, 20)))
          << x << "," << y;
    }
}

TEST(DrawBitmapCapInsetsTest, BlendCopiesAlphaWhileOwnModeBlends) {
  // A half-transparent red source in blend mode, drawn onto opaque blue.
  auto src = FilledBitmap(6, 6, 0x80FF0000, dmBlend);
  auto copied = FilledBitmap(9, 9, clBlue32), blended = FilledBitmap(9, 9, clBlue32);
  // With blend set the pixels are copied raw, alpha included, and the source's own draw mode is
  // back afterwards.
  DrawBitmapCapInsets(src.get(), copied.get(), Rect(2, 2, 4, 4), true);
  EXPECT_EQ(src->DrawMode(), dmBlend);
  // Without it, the source's dmBlend mixes the red into the blue, giving an opaque 0xFF80007F.
  DrawBitmapCapInsets(src.get(), blended.get(), Rect(2, 2, 4, 4), false);
  for (TPoint p : {Point(0, 0), Point(4, 0), Point(4, 4), Point(8, 8)}) {
    EXPECT_EQ(copied->Pixel(p.X, p.Y), 0x80FF0000u) << p.X << "," << p.Y;
    EXPECT_EQ(blended->Pixel(p.X, p.Y), 0xFF80007Fu) << p.X << "," << p.Y;
  }
}

TEST(DrawBitmapCapInsetsTest, DestinationBelowTheCapsOverlapsCornersAndSkipsTheCentre) {
  auto src = Coded(30, 30);
  for (bool blend : {true, false}) {
    // 15 x 15 is smaller than the two 10-pixel caps together, so the pieces overlap.
    auto dst = FilledBitmap(15, 15, kMarker);
    DrawBitmapCapInsets(src.get(), dst.get(), Rect(10, 10, 20, 20), blend);
    // Right and bottom caps begin at 5 and are drawn after the left and top ones.
    EXPECT_EQ(dst->Pixel(0, 0), Code(0, 0));
    EXPECT_EQ(dst->Pixel(4, 4), Code(4, 4));
    // The right cap starts at 15 - 10 = 5, so column 7 reads source column 20 + 2 = 22.
    EXPECT_EQ(dst->Pixel(7, 2), Code(22, 2));
    EXPECT_EQ(dst->Pixel(2, 7), Code(2, 22));
    // No centre is drawn; (5, 5) is the first pixel of the bottom-right corner.
    EXPECT_EQ(dst->Pixel(5, 5), Code(20, 20));
    EXPECT_EQ(dst->Pixel(14, 14), Code(29, 29));
  }
}

TEST(DrawBitmapCapInsetsTest, DrawModeComesBackWhenDrawingRaises) {
  auto src = Coded(9, 9, dmBlend);
  auto dst = FilledBitmap(20, 20, kMarker);
  // Every change notice on the destination throws, so drawing fails part-way.
  dst->SetOnChange([](TObject*) { throw std::runtime_error("paint failed"); });
  EXPECT_THROW(DrawBitmapCapInsets(src.get(), dst.get(), Rect(3, 3, 6, 6), true), std::runtime_error);
  // The source must be back in dmBlend after the exception, here and after TransformImage below.
  EXPECT_EQ(src->DrawMode(), dmBlend);
  EXPECT_THROW(TransformImage(dst.get(), src.get(), TAffineTransformation()), std::runtime_error);
  EXPECT_EQ(src->DrawMode(), dmBlend);
}

TEST(DrawBitmapCapInsetsTest, MissingOrEmptyBitmapsDrawNothing) {
  auto src = Coded(9, 9);
  TBitmap32 empty;
  auto dst = FilledBitmap(4, 4, kMarker);
  // A null or empty source or destination makes each call return without drawing.
  DrawBitmapCapInsets(nullptr, dst.get(), Rect(3, 3, 6, 6), true);
  DrawBitmapCapInsets(&empty, dst.get(), Rect(3, 3, 6, 6), true);
  DrawBitmapCapInsets(src.get(), nullptr, Rect(3, 3, 6, 6), true);
  DrawBitmapCapInsets(src.get(), &empty, Rect(3, 3, 6, 6), false);
  EXPECT_EQ(PixelsOf(*dst), TPixels(16, kMarker));
}

// --- TransformImage

TEST(TransformImageTest, CopiesRawAndRestoresTheDrawMode) {
  // A 3 x 2 coded source with alpha 0x40, in blend mode, moved one column to the right.
  auto src = Coded(3, 2, dmBlend, 0x40);
  auto dst = FilledBitmap(4, 2, kMarker);
  TAffineTransformation t;
  t.Translate(1, 0);
  TransformImage(dst.get(), src.get(), t);
  EXPECT_EQ(src->DrawMode(), dmBlend);
  // Pixels are copied raw with their alpha, not blended over the marker; column 0 keeps the
  // marker.
  EXPECT_EQ(PixelsOf(*dst), TPixels({kMarker, Code(0, 0, 0x40), Code(1, 0, 0x40), Code(2, 0, 0x40), kMarker,
                                     Code(0, 1, 0x40), Code(1, 1, 0x40), Code(2, 1, 0x40)}));
  // A null destination or source must be accepted.
  TransformImage(nullptr, src.get(), t);
  TransformImage(dst.get(), nullptr, t);
}

// --- CropBitmap32

TEST(CropBitmap32Test, CopiesWhatTheSourceHasAndClearsTheRest) {
  auto src = Coded(6, 4, dmBlend, 0x30);
  struct TCase {
    int X, Y;
    std::function<TColor32(int, int)> Expected;
  };
  // Expected pixel of a crop from (x0, y0): the first w x h pixels copy the source, all others are
  // transparent.
  const auto from = [](int x0, int y0, int w, int h) {
    return [=](int x, int y) { return x < w && y < h ? Code(x0 + x, y0 + y, 0x30) : clTransparent32; };
  };
  const TCase cases[] = {
      {0, 0, from(0, 0, 4, 3)},
      {-3, -2, from(0, 0, 4, 3)},  // negative offsets count as 0
      {2, 1, from(2, 1, 4, 3)},
      {4, 2, from(4, 2, 2, 2)},  // a short source: only 2 x 2 available, the rest cleared
      {10, 10, from(0, 0, 0, 0)},
  };
  for (const TCase& c : cases) {
    auto dst = FilledBitmap(4, 3, kMarker);
    CropBitmap32(src.get(), dst.get(), c.X, c.Y);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(dst->Pixel(x, y), c.Expected(x, y)) << c.X << "," << c.Y << " at " << x << "," << y;
  }
}

TEST(CropBitmap32Test, NothingHappensWithoutPixelsOnEitherSide) {
  auto src = Coded(6, 4);
  TBitmap32 empty;
  auto dst = FilledBitmap(4, 3, kMarker);
  CropBitmap32(nullptr, dst.get(), 0, 0);
  CropBitmap32(&empty, dst.get(), 0, 0);
  CropBitmap32(src.get(), &empty, 0, 0);
  CropBitmap32(src.get(), nullptr, 0, 0);
  EXPECT_EQ(PixelsOf(*dst), TPixels(12, kMarker));
  EXPECT_TRUE(empty.Empty());
}

// --- splitting

TEST(SpliteImgTest, PartWidthIsTheRoundedQuotient) {
  struct TCase {
    int Width, Count, PartWidth;
  };
  // Part width is the quotient rounded with halves to the even neighbour: 10 / 4 = 2.5 gives 2, 14
  // / 4 = 3.5 gives 4, 3 / 4 gives 1.
  const TCase cases[] = {{10, 4, 2}, {14, 4, 4}, {12, 3, 4}, {3, 4, 1}};
  for (const TCase& c : cases) {
    auto src = Coded(c.Width, 2);
    TDynKvSkinImage parts = SpliteImg(src.get(), c.Count);
    ASSERT_EQ(parts.size(), static_cast<size_t>(c.Count));
    for (int i = 0; i < c.Count; ++i) {
      ASSERT_EQ(parts[i]->Width(), c.PartWidth);
      ASSERT_EQ(parts[i]->Height(), 2);
      for (int x = 0; x < c.PartWidth; ++x) {
        // sx is the source column a part's column comes from; 14 / 4 gives four 4-wide parts over
        // 16 columns, so part 3 has its last two columns past the source.
        const int sx = i * c.PartWidth + x;
        // Past the source's right edge a part is transparent.
        EXPECT_EQ(parts[i]->Pixel(x, 1), sx < c.Width ? Code(sx, 1) : clTransparent32)
            << c.Width << "/" << c.Count << " part " << i << " x " << x;
      }
    }
  }
}

TEST(SpliteImgTest, PartsTakeTheSourcesPropertiesButNotItsTag) {
  TKvSkinImage src(9, 3);
  src.SetDrawMode(dmBlend);
  src.SetMasterAlpha(99);
  src.SetResampler(new TLinearResampler);
  src.SetTag(7);
  // Draw mode, master alpha and resampler class carry over to each part, while the tag stays 0.
  TDynKvSkinImage parts = SpliteImg(&src, 3);
  ASSERT_EQ(parts.size(), 3u);
  for (const auto& p : parts) {
    EXPECT_EQ(p->DrawMode(), dmBlend);
    EXPECT_EQ(p->MasterAlpha(), 99);
    EXPECT_EQ(p->ResamplerClassName(), u"TLinearResampler");
    EXPECT_EQ(p->Tag(), 0);
  }
}

TEST(SpliteImgTest, NoImageOrNoCountGivesNoParts) {
  auto src = Coded(9, 3);
  // A null image or a count of zero or less gives an empty list.
  EXPECT_TRUE(SpliteImg(nullptr, 3).empty());
  EXPECT_TRUE(SpliteImg(src.get(), 0).empty());
  EXPECT_TRUE(SpliteImg(src.get(), -2).empty());
  EXPECT_TRUE(SpliteVertImg(nullptr, 3).empty());
  EXPECT_TRUE(SpliteVertImg(src.get(), 0).empty());
  // Counts that leave less than a pixel a part (a bad skin or form value) make nothing.
  EXPECT_TRUE(SpliteImg(src.get(), 19).empty());
  // 9 / 19 and 9 / 2147483647 both round to 0; vertically, 3 / 4 truncates to 0.
  EXPECT_TRUE(SpliteImg(src.get(), 2147483647).empty());
  EXPECT_TRUE(SpliteVertImg(src.get(), 4).empty());
}

TEST(SpliteImgTest, VerticalPartsUseTheTruncatedHeight) {
  // Heights are truncated, not rounded: 20 / 3 gives 6, and rows 18 and 19 are left out.
  auto src = Coded(4, 20);
  TDynKvSkinImage parts = SpliteVertImg(src.get(), 3);
  ASSERT_EQ(parts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[i]->Width(), 4);
    EXPECT_EQ(parts[i]->Height(), 6);
    EXPECT_EQ(parts[i]->Pixel(3, 0), Code(3, 6 * i));
    EXPECT_EQ(parts[i]->Pixel(0, 5), Code(0, 6 * i + 5));
  }
}

TEST(SpliteImgTest, Horz3CapsOrThirds) {
  struct TCase {
    int LeftRightSize;
    int Widths[3];
  };
  // A cap below a third of the width (10 of 30) is used on both sides with the middle taking the
  // rest, so 5 gives 5, 20, 5; zero, negative, or a full third gives thirds.
  const TCase cases[] = {
      {5, {5, 20, 5}}, {9, {9, 12, 9}},
      {0, {10, 10, 10}}, {-1, {10, 10, 10}}, {10, {10, 10, 10}},  // fall back to thirds
  };
  auto src = Coded(30, 2);
  for (const TCase& c : cases) {
    TDynKvSkinImage parts = SpliteHorz3Img(src.get(), c.LeftRightSize);
    ASSERT_EQ(parts.size(), 3u);
    int x = 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(parts[i]->Width(), c.Widths[i]) << c.LeftRightSize << " part " << i;
      EXPECT_EQ(parts[i]->Pixel(0, 1), Code(x, 1)) << c.LeftRightSize << " part " << i;
      x += c.Widths[i];
    }
  }
  // A null source gives an empty list.
  EXPECT_TRUE(SpliteHorz3Img(nullptr, 5).empty());
}

TEST(SpliteImgTest, NineBlocksAreIndexedColumnThenRow) {
  auto src = Coded(31, 17);
  // 31 x 17 cuts into 10 x 5 blocks; the extra column and two extra rows are dropped. Blocks are
  // indexed parts[column][row].
  TImgArray9Block parts = SpliteImgTo9Block(src.get());
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) {
      const TKvSkinImage& p = *parts[column][row];
      EXPECT_EQ(p.Width(), 10);
      EXPECT_EQ(p.Height(), 5);
      EXPECT_EQ(p.Pixel(0, 0), Code(column * 10, row * 5));
      EXPECT_EQ(p.Pixel(9, 4), Code(column * 10 + 9, row * 5 + 4));
    }
  TImgArray9Block none = SpliteImgTo9Block(nullptr);
  // Without a source every slot is null.
  EXPECT_EQ(none[1][1], nullptr);
}

TEST(SpliteImgCenterPartTest, CutsTheMiddleOrFallsBackToACopy) {
  auto src = Coded(10, 20);
  struct TCase {
    int H, W;
    int Top;  // -1: a full copy
  };
  const TCase cases[] = {
      {10, 6, 5}, {11, 6, 4}, {20, 10, 0},  // (20 - 11) div 2 = 4
      {0, 6, -1}, {21, 6, -1}, {10, 0, -1}, {10, 11, -1},
  };
  // A height or width of zero or larger than the source (20 x 10) gives a full copy instead of a
  // cut.
  for (const TCase& c : cases) {
    auto part = SpliteImgCenterPart(src.get(), c.H, c.W);
    ASSERT_NE(part, nullptr);
    if (c.Top < 0) {
      EXPECT_EQ(PixelsOf(*part), PixelsOf(*src)) << c.H << " x " << c.W;
      continue;
    }
    ASSERT_EQ(part->Width(), c.W);
    ASSERT_EQ(part->Height(), c.H);
    EXPECT_EQ(part->Pixel(0, 0), Code(0, c.Top)) << c.H << " x " << c.W;
    EXPECT_EQ(part->Pixel(c.W - 1, c.H - 1), Code(c.W - 1, c.Top + c.H - 1)) << c.H << " x " << c.W;
  }
  EXPECT_EQ(SpliteImgCenterPart(nullptr, 5, 5), nullptr);
}

// --- resizing

TEST(ResizeImgTest, IsABlendingStretchIntoANewImage) {
  // Master alpha 200 and blend mode on a coded source with alpha 0x70.
  auto src = Coded(12, 9, dmBlend, 0x70);
  src->SetMasterAlpha(200);
  auto resized = ResizeImg(src.get(), 40, 20);
  ASSERT_NE(resized, nullptr);
  TBitmap32 expected(40, 20);
  // The result must equal a blending StretchBitmap into a fresh 40 x 20 bitmap, pixel for pixel.
  StretchBitmap(src.get(), &expected, true);
  EXPECT_EQ(PixelsOf(*resized), PixelsOf(expected));
  // Draw mode and master alpha carry over, and the source keeps its own mode.
  EXPECT_EQ(resized->DrawMode(), dmBlend);
  EXPECT_EQ(resized->MasterAlpha(), 200);
  EXPECT_EQ(src->DrawMode(), dmBlend);
  EXPECT_EQ(ResizeImg(nullptr, 40, 20), nullptr);
}

// Expected source column of a result column; -1 for a transparent one.
using TSourceMap = std::function<int(int)>;

TEST(ResizeHorzImgTest, Branches) {
  auto src = Coded(30, 3, dmBlend, 0x90);  // thirds of 10; raw copies keep the alpha
  struct TCase {
    const char* What;
    int Width, LeftRightSize;
    TSourceMap Source;
  };
  // Caps of 12 exceed a third of 30 and fall back to thirds. At width 8 with caps of 5, only the
  // left cap is drawn and the rest stays transparent; at width 9 the right cap starts at 4, the
  // left cap covers that column, and column 5 reads source 26. With thirds at width 8 the left
  // part alone is cut to 8.
  const TCase cases[] = {
      {"thirds", 50, 0, [](int x) { return SliceSource(x, 50, 30, 10, 20); }},
      {"caps of 5", 50, 5, [](int x) { return SliceSource(x, 50, 30, 5, 25); }},
      {"caps past a third fall back to thirds", 50, 12, [](int x) { return SliceSource(x, 50, 30, 10, 20); }},
      {"no room for the right cap", 8, 5, [](int x) { return x < 5 ? x : -1; }},
      {"right cap overlapped by the left", 9, 5, [](int x) { return x < 5 ? x : x + 21; }},
      {"left part alone, cut", 8, 0, [](int x) { return x; }},
  };
  for (const TCase& c : cases) {
    auto result = ResizeHorzImg(src.get(), c.Width, c.LeftRightSize);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->Width(), c.Width) << c.What;
    ASSERT_EQ(result->Height(), 3) << c.What;
    for (int x = 0; x < c.Width; ++x) {
      const int sx = c.Source(x);
      ASSERT_EQ(result->Pixel(x, 2), sx < 0 ? clTransparent32 : Code(sx, 2, 0x90)) << c.What << " at " << x;
    }
  }
  // A width of zero gives an empty image, not null.
  EXPECT_TRUE(ResizeHorzImg(src.get(), 0, 0)->Empty());
  EXPECT_EQ(ResizeHorzImg(nullptr, 10, 0), nullptr);
}

TEST(ResizeVertImgTest, Branches) {
  auto src = Coded(3, 30);
  struct TCase {
    const char* What;
    int Height;
    TSourceMap Source;
  };
  // At 50 the three 10-row bands become 10, 30 and 10 rows. At 8 the middle band alone is
  // stretched over every row, and at 3 the top band alone.
  const TCase cases[] = {
      {"three bands", 50, [](int y) { return SliceSource(y, 50, 30, 10, 20); }},
      {"middle over everything", 8, [](int y) { return 10 + NearestSource(y, 8, 10); }},
      {"top over everything", 3, [](int y) { return NearestSource(y, 3, 10); }},
  };
  for (const TCase& c : cases) {
    auto result = ResizeVertImg(src.get(), c.Height);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->Width(), 3) << c.What;
    ASSERT_EQ(result->Height(), c.Height) << c.What;
    for (int y = 0; y < c.Height; ++y) ASSERT_EQ(result->Pixel(1, y), Code(1, c.Source(y))) << c.What << " at " << y;
  }
  EXPECT_TRUE(ResizeVertImg(src.get(), 0)->Empty());
  EXPECT_EQ(ResizeVertImg(nullptr, 10), nullptr);
}


// --- PNG counterparts

using test::CodedPng;
using test::PngCode;
using test::PngPixel;

// The PNG's pixels in the area, row by row, against the coded source shifted by (dx, dy).
void ExpectCodedArea(const TPngImage& png, const TRect& area, const std::function<TPoint(int, int)>& source,
                     const char* what) {
  // Walks the area row by row and stops at the first pixel that differs from the mapped source
  // code.
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      const TPoint s = source(x, y);
      ASSERT_EQ(PngPixel(png, x, y), PngCode(s.X, s.Y)) << what << " at " << x << "," << y;
    }
}

TEST(CropPNGTest, CopiesColourAndAlphaOfTheArea) {
  const auto src = CodedPng(8, 6);
  TPngImage target;
  // Arguments are left, top, width and height; the crop has colour and alpha.
  CropPNG(*src, 2, 1, 5, 4, target);
  EXPECT_EQ(target.ColorType(), COLOR_RGBALPHA);
  ASSERT_EQ(target.Width(), 5);
  ASSERT_EQ(target.Height(), 4);
  ExpectCodedArea(target, Rect(0, 0, 5, 4), [](int x, int y) { return Point(x + 2, y + 1); }, "crop");
  // The source itself as target: read whole before it changes.
  auto same = CodedPng(8, 6);
  CropPNG(*same, 3, 2, 2, 2, *same);
  ExpectCodedArea(*same, Rect(0, 0, 2, 2), [](int x, int y) { return Point(x + 3, y + 2); }, "in place");
}

TEST(CropPNGTest, KeepsColourTypeAndTransparentColour) {
  TPngImage grey;
  // A 4-bit grey 5 x 5 picture with one grey marked as the transparent colour.
  grey.CreateBlank(COLOR_GRAYSCALE, 4, 5, 5);
  grey.Scanline(3)[4] = 0x77;
  grey.SetTransparentColor(0x777777);
  TPngImage target;
  // Colour type, bit depth, bit transparency and its colour carry over to the crop.
  CropPNG(grey, 2, 2, 3, 3, target);
  EXPECT_EQ(target.ColorType(), COLOR_GRAYSCALE);
  EXPECT_EQ(target.BitDepth(), 4);
  EXPECT_EQ(target.TransparencyMode(), TPngTransparencyMode::ptmBit);
  EXPECT_EQ(target.TransparentColor(), 0x777777u);
  EXPECT_EQ(target.Scanline(1)[2], 0x77);
}

TEST(CropPNGTest, AreasOutsideTheSourceRaise) {
  const auto src = CodedPng(8, 6);
  struct TArea {
    int Left, Top, Width, Height;
  };
  // Negative starts, zero sizes, areas reaching past 8 x 6, and a width near the int maximum must
  // all raise with the same message.
  const TArea areas[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {7, 0, 2, 2}, {0, 5, 2, 2},
                         {0, 0, 0, 2},  {0, 0, 2, 0},  {0, 0, 9, 6}, {1, 1, 0x7FFFFFFF, 1}};
  for (const TArea& a : areas) {
    auto target = CodedPng(2, 2);
    try {
      CropPNG(*src, a.Left, a.Top, a.Width, a.Height, *target);
      ADD_FAILURE() << "no exception for " << a.Left << "," << a.Top << " " << a.Width << "x" << a.Height;
    } catch (const EArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.Message(), u"Invalid position/size");
    }
    EXPECT_EQ(target->Width(), 2);  // left as it was
  }
  // An offset past the width, a zero width, and caps wider together than the source raise the same
  // exception type.
  EXPECT_THROW(CopyPng(*src, 9), EArgumentOutOfRangeException);
  EXPECT_THROW(ResizePng(*src, 0, 5), EArgumentOutOfRangeException);
  EXPECT_THROW(ResizePng(*src, 10, 10, 5, 0, 4, 0), EArgumentOutOfRangeException);  // caps wider than the source
}

TEST(CopyPngTest, CropsFromTheOffsetToTheEnd) {
  const auto src = CodedPng(8, 6);
  // CopyPng crops from (3, 0) to the right and bottom ends, giving 5 x 6; starting at y 4 leaves a
  // height of 2.
  auto right = CopyPng(*src, 3);
  ASSERT_EQ(right->Width(), 5);
  ASSERT_EQ(right->Height(), 6);
  ExpectCodedArea(*right, Rect(0, 0, 5, 6), [](int x, int y) { return Point(x + 3, y); }, "x");
  auto corner = CopyPng(*src, 3, 4);
  ASSERT_EQ(corner->Height(), 2);
  ExpectCodedArea(*corner, Rect(0, 0, 5, 2), [](int x, int y) { return Point(x + 3, y + 4); }, "x, y");
}

TEST(FillPngTest, RepeatsTheSourceAnchoredAtTheArea) {
  const auto tile = CodedPng(3, 2);
  TPngImage dest;
  dest.CreateBlank(COLOR_RGBALPHA, 8, 8, 5);
  // Arguments are left, top, width and height: the area (1, 1)..(8, 5) repeats the 3 x 2 tile from
  // the area's corner, and pixels outside stay 0.
  FillPng(*tile, dest, 1, 1, 7, 4);
  ExpectCodedArea(dest, Rect(1, 1, 8, 5), [](int x, int y) { return Point((x - 1) % 3, (y - 1) % 2); }, "inside");
  EXPECT_EQ(PngPixel(dest, 0, 0), 0u);
  EXPECT_EQ(PngPixel(dest, 4, 0), 0u);
  // An area starting left of dest keeps its pattern where it is cut.
  FillPng(*tile, dest, -2, 0, 5, 1);
  // Columns -2 and -1 are cut off, so column 0 shows tile column 2.
  ExpectCodedArea(dest, Rect(0, 0, 3, 1), [](int x, int) { return Point((x + 2) % 3, 0); }, "cut");
  EXPECT_EQ(PngPixel(dest, 3, 0), 0u);
}

TEST(SplitePngTest, CutsEqualPartsAndThirdsWithTheRemainderLast) {
  const auto src = CodedPng(11, 8);
  // 11 / 3 truncates to 3 per part, and the two columns left over are dropped.
  TPngArray parts = SplitePng(*src, 3);
  ASSERT_EQ(parts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[i]->Width(), 3);
    EXPECT_EQ(PngPixel(*parts[i], 0, 7), PngCode(3 * i, 7));
  }
  EXPECT_TRUE(SplitePng(*src, 0).empty());

  struct TCase {
    const char* What;
    TPngArray3Block Parts;
    bool AlongX;
    int Sizes[3];
  };
  // Thirds give 3, 3 and the remainder 5 across 11, and 2, 2, 4 down 8. Caps of 2 are used on both
  // sides, while a cap of 3, equal to the truncated third, falls back to thirds.
  const TCase cases[] = {
      {"thirds", SplitePngTo3horzBlock(*src), true, {3, 3, 5}},
      {"caps of 2", SplitePngTo3horzBlock(*src, 2), true, {2, 7, 2}},
      {"caps past a third", SplitePngTo3horzBlock(*src, 3), true, {3, 3, 5}},
      {"vertical thirds", SplitePngTo3vertBlock(*src), false, {2, 2, 4}},
  };
  for (const TCase& c : cases) {
    int start = 0;
    for (int i = 0; i < 3; ++i) {
      const TPngImage& p = *c.Parts[i];
      EXPECT_EQ(c.AlongX ? p.Width() : p.Height(), c.Sizes[i]) << c.What << " part " << i;
      EXPECT_EQ(c.AlongX ? p.Height() : p.Width(), c.AlongX ? 8 : 11) << c.What << " part " << i;
      EXPECT_EQ(PngPixel(p, 0, 0), c.AlongX ? PngCode(start, 0) : PngCode(0, start)) << c.What << " part " << i;
      start += c.Sizes[i];
    }
  }
}

TEST(SplitePngTest, NineBlocksAreRowMajor) {
  const auto src = CodedPng(11, 8);
  TPngArray9Block parts = SplitePngTo9Block(*src);
  // Unlike the bitmap nine blocks, PNG blocks are parts[row][column], with the remainder in the
  // last column and row.
  const int left[] = {0, 3, 6}, widths[] = {3, 3, 5}, top[] = {0, 2, 4}, heights[] = {2, 2, 4};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      const TPngImage& p = *parts[row][column];
      EXPECT_EQ(p.Width(), widths[column]);
      EXPECT_EQ(p.Height(), heights[row]);
      EXPECT_EQ(PngPixel(p, 0, 0), PngCode(left[column], top[row]));
    }
}

// Where a PNG rebuilt from `src` pixels to `dst` pixels takes coordinate d from: caps of
// `lo` and `hi` pixels kept, the middle repeated.
int RepeatSource(int d, int dst, int src, int lo, int hi) {
  // The left or top cap is copied as it is.
  if (d < lo) return d;
  // The far cap keeps its distance from the end: with dst 23, src 10 and hi 4, d 20 maps to 20 -
  // 13 = 7.
  if (d >= dst - hi) return d - (dst - src);
  // The middle repeats the src - lo - hi source pixels: with src 10, lo 3 and hi 4, d 10 gives 3 +
  // 7 % 3 = 4.
  return lo + (d - lo) % (src - lo - hi);
}

TEST(ResizePngTest, KeepsCornersAndRepeatsEdgesAndCentre) {
  const auto src = CodedPng(10, 8);  // thirds: columns 3, 3, 4; rows 2, 2, 4
  struct TCase {
    const char* What;
    TOwned<TPngImage> Result;
    int Width, Height, Left, Top, Right, Bottom;
  };
  // The default caps are the thirds, left 3, top 2, right 4, bottom 4, with the remainder going to
  // right and bottom; the horizontal and vertical forms keep the other direction as it is.
  // Explicit caps are given as left, top, right, bottom. Shrunk to 8 x 7, one middle column and
  // one middle row are left.
  TCase cases[] = {
      {"thirds", ResizePng(*src, 23, 17), 23, 17, 3, 2, 4, 4},
      {"explicit caps", ResizePng(*src, 23, 17, 1, 3, 2, 1), 23, 17, 1, 3, 2, 1},
      {"horizontal", ResizeHorzPng(*src, 23), 23, 8, 3, 0, 4, 0},
      {"vertical", ResizeVertPng(*src, 17), 10, 17, 0, 2, 0, 4},
      {"smaller", ResizePng(*src, 8, 7), 8, 7, 3, 2, 4, 4},
  };
  for (const TCase& c : cases) {
    ASSERT_EQ(c.Result->Width(), c.Width) << c.What;
    ASSERT_EQ(c.Result->Height(), c.Height) << c.What;
    EXPECT_EQ(c.Result->ColorType(), COLOR_RGBALPHA);
    ExpectCodedArea(*c.Result, Rect(0, 0, c.Width, c.Height), [&](int x, int y) {
      return Point(RepeatSource(x, c.Width, 10, c.Left, c.Right), RepeatSource(y, c.Height, 8, c.Top, c.Bottom));
    }, c.What);
  }
}

TEST(ResizePngTest, ExtendPictureDrawsTheRebuiltPicture) {
  // An RGB PNG without alpha is rebuilt with the default thirds to the bitmap's 23 x 17 and must
  // cover every pixel of it.
  const auto src = CodedPng(10, 8, COLOR_RGB);
  auto bitmap = FilledBitmap(23, 17, kMarker);
  ExtendPicture(*src, bitmap.get());
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x)
      ASSERT_EQ(bitmap->Pixel(x, y), Code(RepeatSource(x, 23, 10, 3, 4), RepeatSource(y, 17, 8, 2, 4))) << x << "," << y;
  // A null bitmap must be accepted.
  ExtendPicture(*src, nullptr);
}

}  // namespace
}  // namespace kv
