// TKvSVGPathRenderer: the figure it fills, its commands, and the messages of bad path data.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Exceptions.h"
#include "skin/uKvSkinGraphics.h"

namespace kv::test {
namespace {

TBitmap32 Render(const std::string& path, TKvSVGPathColors colors = pcFill) {
  TBitmap32 bitmap(24, 24);
  bitmap.Clear(clBlack32);
  TKvSVGPathRenderer renderer(&bitmap);
  renderer.SetColors(colors);
  renderer.SetPath(path);
  return bitmap;
}

TEST(KvSVGPathRenderer, FillsTheFigureOneAndAHalfToTheRight) {
  // A square 2..12 lands on 3.5 .. 13.5: columns 4..12 whole, 3 and 13 half covered.
  const TBitmap32 b = Render("M2 2 L12 2 L12 12 L2 12 Z");
  EXPECT_EQ(b.Pixel(8, 8), clWhite32);
  EXPECT_EQ(b.Pixel(2, 8), clBlack32);
  EXPECT_EQ(RedComponent(b.Pixel(3, 8)), 128);
  EXPECT_EQ(RedComponent(b.Pixel(13, 8)), 128);
  EXPECT_EQ(b.Pixel(14, 8), clBlack32);
}

TEST(KvSVGPathRenderer, SameFigureWhateverTheCommands) {
  const std::string square = "M2 2 L12 2 L12 12 L2 12 Z";
  const TBitmap32 expected = Render(square);
  const std::string same[] = {
      "m2,2 10,0 0,10 -10,0 z",   // relative pairs after a relative move
      "M2 2 H12 V12 H2 Z",        // horizontal and vertical
      "M2 2 h10 v10 h-10 z",
      "M2 2 12 2 12 12 2 12 Z",   // pairs after an absolute move
      " \t\r\nM 2e0 .2e1 L1.2e1,2 L12 12 L+2 12 Z",
  };
  for (const std::string& path : same) {
    const TBitmap32 b = Render(path);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) ASSERT_EQ(b.Pixel(x, y), expected.Pixel(x, y)) << path << " at " << x << "," << y;
  }
}

TEST(KvSVGPathRenderer, CurvesArcsAndStrokes) {
  // A half disc of radius 8 about (11, 12): the arc's middle reaches y = 4.
  const TBitmap32 arc = Render("M3 12 A8 8 0 0 1 19 12 Z");
  EXPECT_EQ(arc.Pixel(12, 6), clWhite32);
  EXPECT_EQ(arc.Pixel(12, 2), clBlack32);
  EXPECT_EQ(arc.Pixel(12, 14), clBlack32);
  const TBitmap32 curve = Render("M2 20 C2 0 20 0 20 20 Z");
  EXPECT_EQ(curve.Pixel(12, 12), clWhite32);
  // Stroke only: blue ($FF0000 in TColor) along the edge (a pixel row wide on y = 2.5),
  // nothing inside.
  const TBitmap32 stroke = Render("M2 2.5 L12 2.5 L12 12 L2 12 Z", pcStroke);
  EXPECT_EQ(stroke.Pixel(8, 8), clBlack32);
  EXPECT_EQ(BlueComponent(stroke.Pixel(8, 2)), 255);
  EXPECT_EQ(RedComponent(stroke.Pixel(8, 2)), 0);
}

TEST(KvSVGPathRenderer, BadPathDataRaisesItsMessage) {
  const std::pair<const char*, const char16_t*> cases[] = {
      {"L0 0", u"Unknown first command (L)"},
      {"M0 0 X1 1", u"Unknown command (X)"},
      {"M0 0 Z 5 5", u"Unknown command (5)"},
      {"M0 0 L5", u"No Data"},
      {"M0 0 L- 3", u"No Data"},
      {"M", u"No Data"},
  };
  for (const auto& [path, message] : cases) {
    TBitmap32 bitmap(4, 4);
    TKvSVGPathRenderer renderer(&bitmap);
    try {
      renderer.SetPath(path);
      ADD_FAILURE() << path << ": no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message) << path;
    }
  }
  // Empty data draws nothing and raises nothing.
  EXPECT_EQ(Render("  ").Pixel(5, 5), clBlack32);
}

TEST(KvSVGPathRenderer, ExtremeNumbersStayBounded) {
  for (const char* path : {"M0 0 A1e300 1 0 1 1 1e300 5 Z", "M-1e400 0 L1e400 1e-400 L5 5 Z",
                           "M0 0 A1e9 1e-9 1e9 1 0 1e9 -1e9 Z"}) {
    const TBitmap32 b = Render(path, pcFill | pcStroke);
    EXPECT_EQ(b.Width(), 24) << path;
  }
}

}  // namespace
}  // namespace kv::test
