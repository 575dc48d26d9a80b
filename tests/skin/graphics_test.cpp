// The drawing helpers on small fixtures: gradients, the box blur, the text glow, blends and
// rounded rectangles. One picture of them is written to KV_PICTURE_DIR/drawing_helpers.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/gfx/TextConsts.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "skin/uKvSkinGraphics.h"

namespace kv::test {
namespace {

// A 32-bit bitmap filled with one colour.
TOwned<TBitmap> Filled(int w, int h, TColor color, TPixelFormat format = pf32bit) {
  TOwned<TBitmap> b(new TBitmap);
  b->SetPixelFormat(format);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(color);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

// Red, green and blue of a pixel of a 24- or 32-bit bitmap.
struct TRGB {
  int R, G, B;
  bool operator==(const TRGB&) const = default;
};
TRGB At(TBitmap& b, int x, int y) {
  const int bpp = b.PixelFormat() == pf24bit ? 3 : 4;
  const uint8_t* p = b.ScanLine(y) + bpp * x;
  return {p[2], p[1], p[0]};
}
std::ostream& operator<<(std::ostream& os, const TRGB& c) {
  return os << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}

// A one-channel grey line as a bitmap: a row (horizontal) or a column.
TOwned<TBitmap> GreyLine(const std::vector<int>& values, bool row) {
  const int n = static_cast<int>(values.size());
  TOwned<TBitmap> b = Filled(row ? n : 1, row ? 1 : n, clBlack, pf24bit);
  for (int i = 0; i < n; ++i) {
    uint8_t* p = b->ScanLine(row ? 0 : i) + (row ? 3 * i : 0);
    p[0] = p[1] = p[2] = static_cast<uint8_t>(values[static_cast<size_t>(i)]);
  }
  return b;
}

std::vector<int> GreyValues(TBitmap& b, bool row) {
  std::vector<int> out;
  const int n = row ? b.Width() : b.Height();
  for (int i = 0; i < n; ++i) out.push_back(At(b, row ? i : 0, row ? 0 : i).G);
  return out;
}

TEST(FillGradient, ChannelFormulaAcrossDirectionsAndColours) {
  struct TCase {
    const char* name;
    TColor from, to;
    bool horizontal;
    int size;
    std::vector<std::pair<int, int>> positionGrey;  // position along the gradient -> value
  };
  const TCase cases[] = {
      // Delta = 65536: x * 255 div 256.
      {"black to white over 256 columns", clBlack, clWhite, true, 256, {{0, 0}, {1, 0}, {2, 1}, {128, 127}, {255, 254}}},
      {"same down 256 rows", clBlack, clWhite, false, 256, {{0, 0}, {1, 0}, {255, 254}}},
      // Going down the shift floors: 255 + floor(-255 / 256) = 254 at position 1, and
      // 255 + floor(-254.004) = 0 at the end, where the rising gradient stops at 254.
      {"white to black", clWhite, clBlack, true, 256, {{0, 255}, {1, 254}, {255, 0}}},
      // Delta = Round(2^24 / 3) = 5592405: never quite reaches the end colour.
      {"three columns", clBlack, clWhite, true, 3, {{0, 0}, {1, 84}, {2, 169}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = c.horizontal ? c.size : 4;
    const int h = c.horizontal ? 4 : c.size;
    TOwned<TBitmap> b = Filled(w, h, clRed);
    FillGradient(b->Canvas(), c.from, c.to, Rect(0, 0, w, h), c.horizontal);
    for (auto [pos, grey] : c.positionGrey) {
      const TRGB expected{grey, grey, grey};
      EXPECT_EQ(At(*b, c.horizontal ? pos : 2, c.horizontal ? 2 : pos), expected) << "position " << pos;
    }
  }
}

TEST(FillGradient, SystemColoursEmptyAndClippedRectangles) {
  SetSystemColor(15, RGBColor(10, 20, 30));  // clBtnFace
  TOwned<TBitmap> b = Filled(8, 8, clWhite);
  FillGradient(b->Canvas(), clBtnFace, clBtnFace, Rect(0, 0, 8, 8), true);
  ResetSystemColors();
  EXPECT_EQ(At(*b, 5, 5), (TRGB{10, 20, 30}));
  // A zero-width rectangle still draws its one column.
  TOwned<TBitmap> c = Filled(8, 8, clWhite);
  FillGradient(c->Canvas(), clBlack, clBlack, Rect(3, 0, 3, 8), true);
  EXPECT_EQ(At(*c, 3, 4), (TRGB{0, 0, 0}));
  EXPECT_EQ(At(*c, 4, 4), (TRGB{255, 255, 255}));
  // A rectangle far larger than the canvas costs only the visible part and keeps its formula.
  TOwned<TBitmap> d = Filled(4, 4, clWhite);
  FillGradient(d->Canvas(), clBlack, clWhite, Rect(-252, 0, 1 << 24, 4), true);
  EXPECT_EQ(At(*d, 3, 0).R, 0);
}

TEST(KvBoxBlur, RowsTwiceColumnsThreeTimes) {
  // A spike blurred with radius 1: one pass gives 0 0 85 85 85 0 0, two give the row below,
  // a third spreads to the ends.
  const std::vector<int> spike = {0, 0, 0, 255, 0, 0, 0};
  TOwned<TBitmap> row = GreyLine(spike, true);
  KvBoxBlur(row.get(), 1, 2);
  EXPECT_EQ(GreyValues(*row, true), (std::vector<int>{0, 28, 56, 85, 56, 28, 0}));
  TOwned<TBitmap> column = GreyLine(spike, false);
  KvBoxBlur(column.get(), 1, 2);
  EXPECT_EQ(GreyValues(*column, false), (std::vector<int>{9, 28, 56, 65, 56, 28, 9}));
}

TEST(KvBoxBlur, EndsGreyAndSkipsWhatItCannotBlur) {
  TOwned<TBitmap> one = Filled(1, 1, RGBColor(30, 60, 91), pf24bit);
  KvBoxBlur(one.get(), 1, 1);
  EXPECT_EQ(At(*one, 0, 0), (TRGB{60, 60, 60}));
  // Radius 0 or below leaves even the colour.
  for (int radius : {0, -3}) {
    TOwned<TBitmap> b = Filled(2, 2, RGBColor(30, 60, 91), pf24bit);
    KvBoxBlur(b.get(), radius, 2);
    EXPECT_EQ(At(*b, 1, 1), (TRGB{30, 60, 91}));
  }
  TBitmap empty;
  KvBoxBlur(&empty, 1, 1);
  KvBoxBlur(nullptr, 1, 1);
  // A radius far past the picture repeats the edges and cannot overflow.
  TOwned<TBitmap> wide = GreyLine({0, 255}, true);
  KvBoxBlur(wide.get(), 1000000000, 1);
  EXPECT_EQ(GreyValues(*wide, true), (std::vector<int>{127, 127}));
  // A 32-bit bitmap keeps its alpha.
  TOwned<TBitmap> alpha = Filled(2, 1, clWhite);
  alpha->ScanLine(0)[3] = 77;
  KvBoxBlur(alpha.get(), 1, 1);
  EXPECT_EQ(alpha->ScanLine(0)[3], 77);
}

TOwned<TBitmap> GlowOnWhite(const String& text, int blurRadius) {
  TOwned<TBitmap> b = Filled(60, 24, clWhite, pf24bit);
  b->Canvas()->Font()->SetName(u"DejaVu Sans");
  b->Canvas()->Font()->SetSize(14);
  DrawEffectText(b->Canvas(), Rect(0, 0, 60, 24), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 3,
                 clLime, blurRadius, true);
  return b;
}

TEST(DrawEffectText, PullsTheAreaUnderTheTextTowardsTheGlow) {
  TOwned<TBitmap> b = GlowOnWhite(u"III", 2);
  // Far from the glyphs the mask is white: four pulls of 255 towards 0 by 255/256 each.
  EXPECT_EQ(At(*b, 1, 1), (TRGB{251, 255, 251}));
  // Under the middle stroke the area turns green.
  bool green = false;
  for (int x = 20; x < 40; ++x) green = green || (At(*b, x, 12).R < 200 && At(*b, x, 12).G == 255);
  EXPECT_TRUE(green);
}

TEST(DrawEffectText, BlankTextOrNoRadiusChangesNothing) {
  for (const String& text : {String(u""), String(u"  \t ")}) {
    TOwned<TBitmap> b = GlowOnWhite(text, 2);
    EXPECT_EQ(At(*b, 30, 12), (TRGB{255, 255, 255}));
  }
  TOwned<TBitmap> none = GlowOnWhite(u"III", 0);
  for (int x = 0; x < 60; ++x) EXPECT_EQ(At(*none, x, 12), (TRGB{255, 255, 255}));
}

TEST(DrawEffectText, HugeRadiusSettlesLikeALargeOne) {
  TOwned<TBitmap> large = GlowOnWhite(u"III", 400);
  TOwned<TBitmap> huge = GlowOnWhite(u"III", 1 << 30);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(At(*large, x, y), At(*huge, x, y)) << x << "," << y;
}

TEST(Blends, ColorBlendAndRoundRectangle) {
  TOwned<TBitmap> b = Filled(10, 10, clWhite);
  ColorBlend(b->Canvas()->Handle(), Rect(2, 2, 6, 6), clBlack, 128);
  EXPECT_EQ(At(*b, 3, 3), (TRGB{127, 127, 127}));
  EXPECT_EQ(At(*b, 7, 7), (TRGB{255, 255, 255}));

  TOwned<TBitmap> r = Filled(20, 20, clWhite);
  DrawRoundRectangle(r->Canvas(), Rect(0, 0, 20, 20), clBlue, 8);
  EXPECT_EQ(At(*r, 10, 10), (TRGB{0, 0, 255}));
  EXPECT_EQ(At(*r, 0, 0), (TRGB{255, 255, 255}));  // outside the rounded corner
  EXPECT_EQ(At(*r, 0, 10), (TRGB{0, 0, 255}));     // the straight edge is filled
}

TEST(Bitmaps, AlphaCopiesAndPngConversions) {
  TOwned<TBitmap> b = Filled(3, 2, clRed, pf24bit);
  SetBitmapAlpha(b.get(), 40);
  EXPECT_EQ(b->PixelFormat(), pf32bit);
  EXPECT_EQ(At(*b, 2, 1), (TRGB{0, 0, 0}));
  EXPECT_EQ(b->ScanLine(1)[4 * 2 + 3], 40);

  TOwned<TBitmap> source = Filled(6, 6, clWhite);
  source->Canvas()->Brush()->SetColor(clBlue);
  source->Canvas()->FillRect(Rect(2, 2, 4, 4));
  TOwned<TBitmap> part = CopyCanvasRegionToBitmap(source->Canvas(), Rect(1, 1, 4, 4));
  ASSERT_EQ(part->Width(), 3);
  EXPECT_EQ(At(*part, 0, 0), (TRGB{255, 255, 255}));
  EXPECT_EQ(At(*part, 1, 1), (TRGB{0, 0, 255}));

  TOwned<TPngImage> png32 = ConvertBmpToPng(b.get());
  EXPECT_EQ(png32->AlphaScanline(0)[0], 40);
  TOwned<TPngImage> png24 = ConvertBmpToPng(Filled(2, 2, clRed, pf24bit).get());
  EXPECT_EQ(png24->AlphaScanline(0), nullptr);
  EXPECT_EQ(png24->Scanline(1)[2], 255);

  TImageList list(nullptr);
  list.SetSize(2, 2);
  TBitmap32 cell(2, 2);
  cell.Clear(Color32(0, 0, 255, 100));
  list.AddImage(cell);
  EXPECT_EQ(GetPngFromImageList(&list, 1).get(), nullptr);
  EXPECT_EQ(GetPngFromImageList(&list, 0)->AlphaScanline(0)[0], 0);  // not a 32-bit list
  list.SetColorDepth(cd32Bit);
  list.AddImage(cell);
  EXPECT_EQ(GetPngFromImageList(&list, 0)->AlphaScanline(0)[0], 100);
}

TEST(DrawImageInCircle, ClipsTheCentredSquareToTheCircle) {
  TBitmap32 target(20, 20);
  target.Clear(clWhite32);
  TBitmap32 image(40, 20);  // the left and right quarters are cut away
  image.Clear(Color32(255, 0, 0));
  image.FillRect(10, 0, 30, 20, Color32(0, 0, 255));
  HDC dc = CreateBitmapDC(&target);
  DrawImageInCircle(dc, Rect(0, 0, 20, 20), &image, clYellow);
  DeleteDC(dc);
  EXPECT_EQ(target.Pixel(10, 10), Color32(0, 0, 255));
  EXPECT_EQ(target.Pixel(0, 0), Color32(255, 255, 0));
}

TEST(DrawingHelpers, Picture) {
  TOwned<TBitmap> sheet = Filled(360, 170, RGBColor(0xF2, 0xEC, 0xE1), pf24bit);
  TCanvas& c = *sheet->Canvas();
  c.Font()->SetName(u"DejaVu Sans");
  c.Font()->SetSize(18);
  c.Font()->SetStyle(fsBold);
  // Caption bars: a dark text with a white glow, a light text with a yellow glow.
  const std::pair<TRect, TColor> bars[] = {{Rect(0, 0, 360, 44), clWhite}, {Rect(0, 44, 360, 88), clYellow}};
  for (const auto& [bar, glow] : bars) {
    const bool first = bar.Top == 0;
    FillGradient(&c, first ? RGBColor(0x46, 0x8C, 0xD0) : RGBColor(0x20, 0x20, 0x40),
                 first ? RGBColor(0x90, 0xC8, 0xF0) : RGBColor(0x50, 0x30, 0x70), bar, false);
    const String text = first ? u"Glow caption 光晕" : u"Yellow glow";
    DrawEffectText(&c, bar, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, glow, 3, true);
    TRect r = bar;
    c.Font()->SetColor(first ? clBlack : RGBColor(0x40, 0x20, 0x00));
    c.TextRect(r, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  FillGradient(&c, clNavy, clAqua, Rect(10, 98, 170, 120), true);
  DrawRoundRectangle(&c, Rect(190, 98, 350, 120), RGBColor(0x2E, 0x8B, 0x57), 8);
  TOwned<TBitmap> blurred = Filled(160, 40, clWhite, pf24bit);
  blurred->Canvas()->Font()->SetName(u"DejaVu Sans");
  blurred->Canvas()->Font()->SetSize(18);
  TRect br = Rect(0, 0, 160, 40);
  blurred->Canvas()->TextRect(br, u"Blurred", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  KvBoxBlur(blurred.get(), 1, 2);
  c.Draw(10, 126, blurred.get());
  ColorBlend(c.Handle(), Rect(190, 126, 350, 166), clRed, 96);
  std::filesystem::create_directories(KV_PICTURE_DIR);
  sheet->SaveToFile(Utf8ToString(KV_PICTURE_DIR "/drawing_helpers.png"));
  SUCCEED();
}

}  // namespace
}  // namespace kv::test
