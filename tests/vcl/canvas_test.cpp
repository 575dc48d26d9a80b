// The canvas: drawing through bitmap and window DCs, checked pixel by pixel.
#include <functional>

#include "VclFixture.h"
#include "platform/gfx/TextConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kv::test {
namespace {

using CanvasTest = VclTest;

// One expected colour at one pixel, shared by the pixel-by-pixel checks below.
struct TPixelCheck {
  int X, Y;
  TColor Color;
};

// A 12 x 12 white 24-bit bitmap; the brush stays white and the pen black unless a case sets them.
TEST_F(CanvasTest, ShapesOnABitmapArePixelExact) {
  struct Case {
    const char* what;
    std::function<void(TCanvas&)> draw;
    std::vector<TPixelCheck> expect;
  };
  const Case cases[] = {
      {"fill rect excludes right and bottom",
       [](TCanvas& c) {
         c.Brush()->SetColor(clRed);
         // Rect(2,2,5,4) covers x 2..4 and y 2..3, so (4,3) is red while (5,3) and (4,4) stay
         // white.
         c.FillRect(Rect(2, 2, 5, 4));
       },
       {{2, 2, clRed}, {4, 3, clRed}, {5, 3, clWhite}, {4, 4, clWhite}, {1, 2, clWhite}}},
      {"bsClear fills nothing",
       [](TCanvas& c) {
         c.Brush()->SetColor(clRed);
         c.Brush()->SetStyle(bsClear);
         c.FillRect(Rect(2, 2, 5, 4));
       },
       {{3, 3, clWhite}}},
      {"rectangle: pen outline, brush inside",
       [](TCanvas& c) {
         c.Brush()->SetColor(clBlue);
         // The outline of Rectangle(1,1,6,6) lies on rows and columns 1 and 5, and the brush fills
         // 2..4 inside it.
         c.Rectangle(1, 1, 6, 6);
       },
       {{1, 1, clBlack}, {5, 5, clBlack}, {5, 1, clBlack}, {2, 2, clBlue}, {4, 4, clBlue}, {6, 6, clWhite}}},
      {"wide pen stays inside the rectangle",
       [](TCanvas& c) {
         c.Brush()->SetColor(clBlue);
         c.Pen()->SetWidth(2);
         // With a 2-pixel pen the outline takes pixels 1..2 and 6..7, so (3,3) is the first filled
         // pixel and (8,8) stays white.
         c.Rectangle(Rect(1, 1, 8, 8));
       },
       {{0, 0, clWhite}, {1, 1, clBlack}, {2, 2, clBlack}, {3, 3, clBlue}, {6, 6, clBlack}, {8, 8, clWhite}}},
      {"psClear rectangle is only filled",
       [](TCanvas& c) {
         c.Brush()->SetColor(clLime);
         c.Pen()->SetStyle(psClear);
         c.Rectangle(1, 1, 4, 4);
       },
       {{1, 1, clLime}, {3, 3, clLime}, {4, 4, clWhite}}},
      {"frame rect in the brush colour",
       [](TCanvas& c) {
         c.Brush()->SetColor(clRed);
         // FrameRect draws a one-pixel border in the brush colour, not the pen's, and leaves the
         // inside (2,2) white.
         c.FrameRect(Rect(1, 1, 5, 5));
       },
       {{1, 1, clRed}, {4, 4, clRed}, {2, 2, clWhite}}},
      {"line to leaves out its end",
       [](TCanvas& c) {
         c.MoveTo(0, 0);
         // A line from (0,0) to (5,0) paints x 0..4, and the end point stays unpainted.
         c.LineTo(5, 0);
       },
       {{0, 0, clBlack}, {4, 0, clBlack}, {5, 0, clWhite}}},
      {"diagonal and system colour",
       [](TCanvas& c) {
         c.Pen()->SetColor(clBtnShadow);
         c.MoveTo(0, 0);
         // System colours are compared after ColorToRGB because Pixel reads back a plain RGB
         // value.
         c.LineTo(3, 3);
       },
       {{1, 1, ColorToRGB(clBtnShadow)}, {2, 2, ColorToRGB(clBtnShadow)}, {3, 3, clWhite}, {1, 0, clWhite}}},
      {"dotted pen: 3 on, 3 off",
       [](TCanvas& c) {
         c.Pen()->SetStyle(psDot);
         c.MoveTo(0, 0);
         // The dot pattern starts on, so x 0..2 are black, 3..5 white, and 6 black again.
         c.LineTo(11, 0);
       },
       {{0, 0, clBlack}, {2, 0, clBlack}, {3, 0, clWhite}, {5, 0, clWhite}, {6, 0, clBlack}}},
      {"polyline joins segments",
       [](TCanvas& c) { c.Polyline({{0, 0}, {3, 0}, {3, 3}}); },
       {{2, 0, clBlack}, {3, 0, clBlack}, {3, 2, clBlack}, {3, 3, clWhite}}},
      {"ellipse fills its box's middle, not the corners",
       [](TCanvas& c) {
         c.Brush()->SetColor(clBlue);
         c.Pen()->SetStyle(psClear);
         // In the 10 x 10 box the centre and the left edge point (1,5) are filled, while the
         // corners (0,0) and (9,9) are not.
         c.Ellipse(0, 0, 10, 10);
       },
       {{5, 5, clBlue}, {0, 0, clWhite}, {9, 9, clWhite}, {1, 5, clBlue}}},
      {"round rect keeps its corners out and its edges in",
       [](TCanvas& c) {
         c.Brush()->SetColor(clBlue);
         c.Pen()->SetStyle(psClear);
         // Corner ellipses of 8 x 8 leave the corner pixels white but fill the middle of each
         // edge.
         c.RoundRect(0, 0, 12, 12, 8, 8);
       },
       {{0, 0, clWhite}, {11, 11, clWhite}, {0, 6, clBlue}, {6, 0, clBlue}, {6, 6, clBlue}}},
      {"polygon through pixel centres",
       [](TCanvas& c) {
         c.Brush()->SetColor(clBlue);
         c.Pen()->SetColor(clBlue);
         // In the triangle (0,0), (10,0), (0,10), the points (2,2) and (1,0) lie inside, and (9,9)
         // lies beyond the long side.
         c.Polygon({{0, 0}, {10, 0}, {0, 10}});
       },
       {{2, 2, clBlue}, {1, 0, clBlue}, {9, 9, clWhite}}},
      {"pixels",
       [](TCanvas& c) { c.SetPixel(7, 8, clMaroon); },
       {{7, 8, clMaroon}, {8, 8, clWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh bitmap, so no drawing carries over from one case into the next.
    TBitmap b(12, 12);
    b.SetPixelFormat(pf24bit);
    c.draw(*b.Canvas());
    for (const TPixelCheck& p : c.expect) EXPECT_EQ(b.Canvas()->Pixel(p.X, p.Y), p.Color) << p.X << "," << p.Y;
  }
}

TEST_F(CanvasTest, WindowDCHonoursViewportAndClip) {
  HWND w = MakeWindow(100, 100, 40, 40);
  HDC dc = GetDC(w);
  TCanvas canvas;
  canvas.SetHandle(dc);
  // The viewport moves the origin to (5,5), and the clip is given in logical coordinates, so the
  // red fill reaches device pixels 5..14 only.
  SetViewportOrgEx(dc, 5, 5);
  IntersectClipRect(dc, 0, 0, 10, 10);
  canvas.Brush()->SetColor(clRed);
  canvas.FillRect(Rect(-5, -5, 30, 30));
  EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 10, 10));
  EXPECT_EQ(canvas.Pixel(0, 0), clRed);
  // (10,10) lies just outside the 0..9 clip, so reading it gives clInvalidPixel rather than a
  // colour.
  EXPECT_EQ(canvas.Pixel(10, 10), clInvalidPixel);  // outside the clip
  ReleaseDC(w, dc);

  // A fresh DC has no viewport offset or clip, so these checks use device coordinates: red spans
  // 5..14, and (4,10) to its left is white.
  TCanvas check;
  check.SetHandle(GetDC(w));
  const TPixelCheck expect[] = {{5, 5, clRed}, {14, 14, clRed}, {15, 15, clWhite}, {4, 4, clWhite}, {4, 10, clWhite}};
  for (const TPixelCheck& p : expect) EXPECT_EQ(check.Pixel(p.X, p.Y), p.Color) << p.X << "," << p.Y;
  ReleaseDC(w, check.Handle());
}

TEST_F(CanvasTest, ACanvasWithoutADCRefusesToDraw) {
  TCanvas canvas;
  EXPECT_FALSE(canvas.HandleAllocated());
  try {
    canvas.FillRect(Rect(0, 0, 1, 1));
    ADD_FAILURE();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Canvas does not allow drawing");
  }
}

TEST_F(CanvasTest, TextOutFillsItsBoxAndMovesThePen) {
  TBitmap b(60, 30);
  TCanvas& c = *b.Canvas();
  c.Brush()->SetColor(clYellow);
  c.Font()->SetColor(clBlack);
  // The text is measured first, so the box checks below follow whatever size the font gives.
  const TSize size = c.TextExtent(u"Wg");
  ASSERT_GT(size.cx, 0);
  ASSERT_GT(size.cy, 0);
  c.TextOut(2, 3, u"Wg");
  EXPECT_EQ(c.PenPos(), (TPoint{2 + size.cx, 3}));
  // The top-right pixel of the text box has no ink and shows the yellow brush, while the pixel
  // just past the box stays white.
  EXPECT_EQ(c.Pixel(2 + size.cx - 1, 3), clYellow);  // the box's corner, no ink there
  EXPECT_EQ(c.Pixel(2 + size.cx, 3), clWhite);
  int dark = 0;
  for (int y = 3; y < 3 + size.cy; ++y)
    for (int x = 2; x < 2 + size.cx; ++x) dark += (static_cast<int32_t>(c.Pixel(x, y)) & 0xFF) < 128;
  EXPECT_GT(dark, 3);

  // TextRect keeps the text inside its rectangle.
  c.Brush()->SetStyle(bsClear);
  // The clip rectangle covers only columns 30..31, so column 32 stays white even though the text
  // starts at 30.
  c.TextRect(Rect(30, 0, 32, 30), 30, 3, u"WWW");
  for (int y = 0; y < 30; ++y) EXPECT_EQ(c.Pixel(32, y), clWhite) << y;
}

TEST_F(CanvasTest, DrawingBitmapsFollowsAlphaAndTransparency) {
  TBitmap src(2, 1);
  uint8_t* row = src.ScanLine(0);
  const uint8_t pixels[] = {0, 0, 255, 128, 255, 0, 255, 255};  // red at half alpha, fuchsia
  std::copy(std::begin(pixels), std::end(pixels), row);
  struct Case {
    const char* what;
    TAlphaFormat alpha;
    bool transparent;
    TColor first, second;
  };
  // Straight alpha 128 over white gives about src*128/255 + 255*127/255 per channel: 255 for red
  // and 127 for green and blue. With Transparent on, the fuchsia pixel is skipped and the white
  // below it shows.
  const Case cases[] = {
      {"alpha ignored", afIgnored, false, clRed, clFuchsia},
      {"straight alpha", afDefined, false, RGBColor(255, 127, 127), clFuchsia},
      {"transparent colour left out", afIgnored, true, clRed, clWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    src.SetAlphaFormat(c.alpha);
    src.SetTransparent(c.transparent);
    src.SetTransparentColor(clFuchsia);
    TBitmap dst(4, 4);
    dst.SetPixelFormat(pf24bit);
    // The bitmap is drawn at (1,1), so (0,0) is untouched and stays white.
    dst.Canvas()->Draw(1, 1, &src);
    EXPECT_EQ(dst.Canvas()->Pixel(1, 1), c.first);
    EXPECT_EQ(dst.Canvas()->Pixel(2, 1), c.second);
    EXPECT_EQ(dst.Canvas()->Pixel(0, 0), clWhite);
  }
}

TEST_F(CanvasTest, StretchDrawAndFormattedText) {
  TBitmap src(2, 1);
  src.Canvas()->SetPixel(0, 0, clRed);
  src.Canvas()->SetPixel(1, 0, clBlue);
  TBitmap dst(8, 4);
  // Stretching 2 x 1 to 8 x 4 turns each source pixel into a 4 x 4 block: columns 0..3 red and
  // 4..7 blue.
  dst.Canvas()->StretchDraw(Rect(0, 0, 8, 4), &src);
  EXPECT_EQ(dst.Canvas()->Pixel(3, 3), clRed);
  EXPECT_EQ(dst.Canvas()->Pixel(4, 0), clBlue);

  TRect r = Rect(5, 5, 5, 5);
  // DT_CALCRECT only measures: it widens the empty r to the text width and returns the height.
  const int height = dst.Canvas()->TextRect(r, u"Wide", DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Right - r.Left, dst.Canvas()->TextWidth(u"Wide"));
  EXPECT_EQ(height, dst.Canvas()->TextHeight(u"Wide"));
  EXPECT_EQ(dst.Canvas()->Pixel(3, 3), clRed);  // measuring draws nothing
}

TEST_F(CanvasTest, CopyRectWithinOneCanvasAndStretched) {
  TBitmap b(8, 8);
  TCanvas& c = *b.Canvas();
  c.Brush()->SetColor(clRed);
  c.FillRect(Rect(0, 0, 2, 2));
  // The 2 x 2 source is stretched to 4 x 4 at (1,1) within the same canvas, so red covers 1..4 and
  // (5,5) stays white. (0,0) lies outside the destination and keeps its earlier red.
  c.CopyRect(Rect(1, 1, 5, 5), &c, Rect(0, 0, 2, 2));  // overlapping, doubled
  EXPECT_EQ(c.Pixel(4, 4), clRed);
  EXPECT_EQ(c.Pixel(5, 5), clWhite);
  EXPECT_EQ(c.Pixel(0, 0), clRed);
}

TEST_F(CanvasTest, ChangeEventsAndLockCounting) {
  TBitmap b(4, 4);
  int changing = 0, changed = 0, bitmapChanged = 0;
  b.Canvas()->SetOnChanging([&](TObject*) { ++changing; });
  b.Canvas()->SetOnChange([&](TObject*) { ++changed; });
  b.SetOnChange([&](TObject*) { ++bitmapChanged; });
  // One FillRect fires the canvas's OnChanging and OnChange once each, and the bitmap's OnChange
  // once.
  b.Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(bitmapChanged, 1);
  b.Canvas()->Lock();
  // TryLock succeeds while the canvas is already locked and raises the count to 2, so two Unlock
  // calls are needed to reach 0.
  EXPECT_TRUE(b.Canvas()->TryLock());
  EXPECT_EQ(b.Canvas()->LockCount(), 2);
  b.Canvas()->Unlock();
  b.Canvas()->Unlock();
  EXPECT_EQ(b.Canvas()->LockCount(), 0);
}

}  // namespace
}  // namespace kv::test
