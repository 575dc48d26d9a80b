/*
 * Tests the renderer through Render, RenderSvgToBitmap32 and FlattenSvgPathData. It covers
 * argument checks, viewport fitting, shapes that draw nothing, rounded corners, path and arc
 * parsing, paint, opacity, stroke width, dashes and fill rules, extreme numbers, and animated
 * frames. Pixel checks read coverage with Alpha and full ARGB colour with At, and compare against
 * the two opaque colours below.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SvgFixture.h"
#include "../gfx/GfxFixture.h"
#include "svg/uKvSvgRenderShapes.h"

namespace kv {
namespace {

using test::Render;
using test::Svg;
using test::TRendered;

// ARGB with alpha in the top byte, so these are opaque red and blue.
constexpr TColor32 kRed = 0xFFFF0000;
constexpr TColor32 kBlue = 0xFF0000FF;

// A null target, a zero or oversized side, or text with no tag all fail before the bitmap is
// sized, so bmp stays empty. A document built from "" is invalid, and RenderAt refuses it.
TEST(SvgRender, EntryPointsRefuseBadTargets) {
  TBitmap32 bmp;
  EXPECT_FALSE(RenderSvgToBitmap32(Svg("<rect width='5' height='5'/>"), nullptr, 10, 10));
  EXPECT_FALSE(RenderSvgToBitmap32(Svg(""), &bmp, 0, 10));
  EXPECT_FALSE(RenderSvgToBitmap32(Svg(""), &bmp, 10, kMaxSvgSide + 1));
  EXPECT_FALSE(RenderSvgToBitmap32("no tags", &bmp, 10, 10));
  EXPECT_TRUE(bmp.Empty());  // nothing was allocated
  EXPECT_TRUE(RenderSvgToBitmap32(Svg("<rect width='5' height='5'/>"), &bmp, 10, 10));
  EXPECT_EQ(bmp.Width(), 10);
  const TKvSvgDocument none("");
  EXPECT_FALSE(none.IsValid());
  EXPECT_FALSE(none.RenderAt(&bmp, 10, 10, 0, 0, false));
}

TEST(SvgRender, ViewportIsFittedAndCentred) {
  // 24 x 24 into 48 x 32: scale 32/24, 8 pixels each side.
  const auto r = Render(Svg("<rect width='24' height='24' fill='red'/>", "0 0 24 24"), 48, 32);
  EXPECT_EQ(r.Alpha(7, 16), 0);
  EXPECT_EQ(r.At(8, 16), kRed);
  EXPECT_EQ(r.At(39, 16), kRed);
  EXPECT_EQ(r.Alpha(40, 16), 0);
  EXPECT_EQ(r.At(20, 0), kRed);
  EXPECT_EQ(r.At(20, 31), kRed);
  // Without view box or size the tree is drawn 1:1.
  const auto plain = Render("<svg><rect x='2' y='2' width='3' height='3'/></svg>", 10, 10);
  EXPECT_EQ(plain.Alpha(1, 3), 0);
  EXPECT_EQ(plain.Alpha(2, 2), 255);
  EXPECT_EQ(plain.Alpha(4, 4), 255);
  EXPECT_EQ(plain.Alpha(5, 4), 0);
}

TEST(SvgRender, ShapesThatDrawNothing) {
  // Every pixel must stay transparent for each body: zero radius, zero height, ellipse without ry,
  // text, defs content, image, a zero-length arc, no paint, and a lone moveto.
  const char* bodies[] = {
      "<circle cx='10' cy='10' r='0'/>",
      "<rect width='10' height='0'/>",
      "<ellipse cx='10' cy='10' rx='5'/>",
      "<text x='5' y='5'>hi</text>",
      "<defs><rect width='20' height='20'/></defs>",
      "<image width='20' height='20' href='x.png'/>",
      "<path d='M2 2 A5 5 0 0 1 2 2'/>",  // an arc that ends where it starts
      "<path d='M2 2 L18 18' fill='none' stroke='none'/>",
      "<path d='M10 10'/>",
  };
  for (const char* body : bodies) {
    const auto r = Render(Svg(body));
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(r.Alpha(x, y), 0) << body << " at " << x << "," << y;
  }
}

TEST(SvgRender, RoundedRectCorners) {
  // rx alone gives circular corners; a radius past half the width is cut to it.
  const auto r = Render(Svg("<rect x='0' y='0' width='20' height='20' rx='5'/>"));
  EXPECT_EQ(r.Alpha(0, 0), 0);
  EXPECT_EQ(r.Alpha(10, 0), 255);
  EXPECT_EQ(r.Alpha(0, 10), 255);
  // On a 20 x 10 rect with rx 100 the rounding reaches the middle, so (10, 6) on the top edge is
  // inside and (1, 6) near the left end is outside.
  const auto pill = Render(Svg("<rect x='0' y='5' width='20' height='10' rx='100'/>"));
  EXPECT_EQ(pill.Alpha(10, 6), 255);
  EXPECT_EQ(pill.Alpha(1, 6), 0);
}

TEST(SvgRender, PathCommands) {
  // Each case gives path data and the expected polylines. Pairs after M are implicit linetos, and
  // z starts the next sub-path at the closed one's start without repeating that point. Numbers
  // before any command are skipped, so L starts from (0, 0).
  struct Case {
    const char* D;
    std::vector<std::vector<TFloatPoint>> Polys;
  } cases[] = {
      {"M10 10 20 20 30 10", {{{10, 10}, {20, 20}, {30, 10}}}},
      {"m10 10 5 0", {{{10, 10}, {15, 10}}}},
      {"M0 0 H5 V5 h-5 z M9 9 l1 0", {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}, {{9, 9}, {10, 9}}}},
      {"M0 0 L0 0", {{{0, 0}, {0, 0}}}},
      {"M1 1 L2 2 Z L3 3", {{{1, 1}, {2, 2}}, {{1, 1}, {3, 3}}}},
      {"M0,0 4 4 x 9 9", {{{0, 0}, {4, 4}}}},  // an unknown letter does nothing; its numbers are stepped over
      {"10 10 L5 5", {{{0, 0}, {5, 5}}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const TArrayOfArrayOfFloatPoint polys = FlattenSvgPathData(c.D);
    ASSERT_EQ(polys.size(), c.Polys.size()) << c.D;
    for (size_t i = 0; i < polys.size(); ++i) EXPECT_EQ(polys[i], c.Polys[i]) << c.D << " sub-path " << i;
  }
}

TEST(SvgRender, ArcFlagsAndRadii) {
  // Compact flags: "a2 2 0 012 2" is rx 2, ry 2, rotation 0, flags 0 and 1, end (2, 2).
  const auto compact = FlattenSvgPathData("M0 0 a2 2 0 012 2");
  ASSERT_EQ(compact.size(), 1u);
  EXPECT_EQ(compact[0].back(), (TFloatPoint{2, 2}));
  EXPECT_GT(compact[0].size(), 2u);
  // Radii too small are enlarged to just reach: a half circle of radius 5 from (0,0) to (10,0).
  const auto half = FlattenSvgPathData("M0 0 A1 1 0 0 1 10 0");
  ASSERT_EQ(half.size(), 1u);
  double maxDist = 0;
  for (const TFloatPoint& p : half[0]) {
    EXPECT_NEAR(std::hypot(p.X - 5, p.Y), 5, 1e-6);
    maxDist = std::max(maxDist, std::fabs(p.Y));
  }
  EXPECT_NEAR(maxDist, 5, 1e-6);
  EXPECT_EQ(half[0].size(), 19u);  // 180 degrees in 10-degree steps, plus the start
  // Sweep 1 runs through negative y (clockwise on screen is positive angles in SVG space).
  EXPECT_LT(half[0][9].Y, 0);
  // A zero radius turns the arc into a straight line with just its two ends.
  EXPECT_EQ(FlattenSvgPathData("M0 0 A0 5 0 0 1 10 0")[0].size(), 2u);  // rx 0: a line
}

TEST(SvgRender, ClosedFlagCoversEverySubPath) {
  // An open corner path stroked open; z anywhere closes every sub-path of the element.
  const char* open = "<path d='M4 4 L16 4 L16 16' fill='none' stroke='red' stroke-width='2'/>";
  const char* closed = "<path d='M4 4 L16 4 L16 16 M1 1 L1 2 z' fill='none' stroke='red' stroke-width='2'/>";
  EXPECT_EQ(Render(Svg(open)).Alpha(10, 10), 0);
  EXPECT_EQ(Render(Svg(closed)).At(10, 10), kRed);  // the diagonal back to the start
}

TEST(SvgRender, PaintStateAndOverride) {
  const auto outline = Render(Svg("<rect x='4' y='4' width='12' height='12' fill='none' stroke='red' stroke-width='2'/>"));
  EXPECT_EQ(outline.At(4, 10), kRed);
  EXPECT_EQ(outline.Alpha(10, 10), 0);
  TRendered over;
  const TKvSvgDocument doc(Svg("<rect x='4' y='4' width='12' height='12' fill='none' stroke='red' stroke-width='2'/>"));
  // With the override flag set, kBlue replaces the stroke colour while fill stays none.
  ASSERT_TRUE(doc.RenderAt(over.Bmp.get(), 20, 20, 0, kBlue, true));
  EXPECT_EQ(over.At(4, 10), kBlue);
  EXPECT_EQ(over.Alpha(10, 10), 0);
  // fill='transparent' leaves the group's red showing. The style declaration beats the fill
  // attribute, and the unknown "bogus" declaration is skipped.
  const auto transparent = Render(Svg("<g fill='red'><rect width='20' height='20' fill='transparent'/></g>"));
  EXPECT_EQ(transparent.At(10, 10), kRed);
  const auto styled = Render(Svg("<rect width='20' height='20' fill='blue' style='fill: red ; bogus'/>"));
  EXPECT_EQ(styled.At(10, 10), kRed);
}

TEST(SvgRender, OpacityCompounds) {
  // Case 1: opacities multiply, 0.5 x 0.5 x 255 is about 64. Case 2: the child's fill-opacity 1
  // replaces the group's 0.5. Case 3: the attribute and style opacity combine, also giving 64.
  // Case 4: a percentage fill-opacity leaves full alpha. Case 5: a negative opacity gives 0.
  struct Case {
    const char* Body;
    uint8_t Alpha;
  } cases[] = {
      {"<g opacity='0.5'><rect width='20' height='20' opacity='0.5'/></g>", 64},
      {"<g fill-opacity='0.5'><rect width='20' height='20' fill-opacity='1'/></g>", 255},
      {"<rect width='20' height='20' opacity='0.5' style='opacity:0.5'/>", 64},
      {"<rect width='20' height='20' fill-opacity='50%'/>", 255},
      {"<rect width='20' height='20' opacity='-3'/>", 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(Render(Svg(c.Body)).Alpha(10, 10), c.Alpha, 1) << c.Body;
}

TEST(SvgRender, StrokeWidthAndDashes) {
  // A zero width still draws a thin line; a group scale doubles widths and dash lengths.
  const auto hairline = Render(Svg("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='0'/>"));
  EXPECT_GT(hairline.Alpha(10, 9) + hairline.Alpha(10, 10), 0);
  EXPECT_LT(hairline.Alpha(10, 9) + hairline.Alpha(10, 10), 128);
  // Scale 2 makes the width 4 around y 10, so rows 8..11 are covered. The dash 2 becomes 4, giving
  // dash x 0..4, gap 4..8 and dash 8..12.
  const auto scaled = Render(Svg("<g transform='scale(2)'><line x1='0' y1='5' x2='10' y2='5' stroke='red' "
                                 "stroke-dasharray='2' stroke-width='2'/></g>"));
  EXPECT_EQ(scaled.Alpha(1, 8), 255);  // the width is 4: rows 8..11
  EXPECT_EQ(scaled.Alpha(1, 11), 255);
  EXPECT_EQ(scaled.Alpha(1, 12), 0);
  EXPECT_EQ(scaled.Alpha(5, 10), 0);  // the first gap: x 4..8
  EXPECT_EQ(scaled.Alpha(9, 10), 255);
  // "4" is "4 4", and commas and spaces are the same.
  const auto a = Render(Svg("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='2' stroke-dasharray='4'/>"));
  const auto b = Render(Svg("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='2' stroke-dasharray='4,4'/>"));
  EXPECT_EQ(test::PixelsOf(*a.Bmp), test::PixelsOf(*b.Bmp));
  EXPECT_EQ(a.Alpha(2, 10), 255);
  EXPECT_EQ(a.Alpha(6, 10), 0);
}

TEST(SvgRender, DegenerateDashListsDrawSolid) {
  // Lists that sum to zero, hold a negative, say none or cannot be parsed all stroke the line
  // solid.
  for (const char* dash : {"0 0", "0", "4 -2", "none", "x"}) {
    const auto r = Render(Svg(std::string("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='2' "
                                          "stroke-dasharray='") + dash + "'/>"));
    for (int x = 0; x < 20; ++x) ASSERT_EQ(r.Alpha(x, 10), 255) << dash << " at " << x;
  }
  // A pattern far finer than a pixel on a long path is bounded: it strokes solid.
  const auto fine = Render(Svg("<line x1='0' y1='10' x2='1e6' y2='10' stroke='red' stroke-width='2' "
                               "stroke-dasharray='1e-6'/>"));
  EXPECT_EQ(fine.Alpha(5, 10), 255);
}

TEST(SvgRender, HugeAndBrokenNumbersStayHarmless) {
  // Each body must render without crashing or hanging; no pixels are checked.
  const char* bodies[] = {
      "<path d='M0 0 L1e999 1e999 L-1e999 5 z'/>",
      "<g transform='scale(1e300)'><g transform='scale(1e300)'><rect width='1' height='1'/></g></g>",
      "<rect width='1e308' height='1e308' stroke='red' stroke-width='1e308'/>",
      "<path d='M0 0 A1e-300 1e-300 0 0 1 10 10' stroke='red'/>",
      "<circle cx='10' cy='10' r='5' transform='matrix(0 0 0 0 0 0)' stroke='red'/>",
      "<path d='M0 0 C 1e9 -1e9 -1e9 1e9 20 20' stroke='red'/>",
  };
  for (const char* body : bodies) Render(Svg(body));
  SUCCEED();
}

TEST(SvgRender, FillRules) {
  // Both squares wind the same way, so the default nonzero rule fills the centre, and evenodd
  // leaves it as a hole.
  const char* ring = "M2 2 H18 V18 H2 Z M6 6 H14 V14 H6 Z";
  EXPECT_EQ(Render(Svg(std::string("<path d='") + ring + "'/>")).Alpha(10, 10), 255);
  EXPECT_EQ(Render(Svg(std::string("<path fill-rule='evenodd' d='") + ring + "'/>")).Alpha(10, 10), 0);
}

TEST(SvgRender, AnimatedPictures) {
  const std::string svg = Svg("<rect width='20' height='20' fill='red'>"
                              "<animate attributeName='fill' values='red;blue' dur='1s' fill='freeze'/>"
                              "<animate attributeName='width' values='20;10' dur='1s' fill='freeze'/></rect>");
  // At 5 s both animations are frozen at their ends: fill is blue and width is 10, so x 15 is
  // empty.
  EXPECT_EQ(Render(svg, 20, 20, 0).At(15, 10), kRed);
  const auto end = Render(svg, 20, 20, 5);
  EXPECT_EQ(end.At(5, 10), kBlue);
  EXPECT_EQ(end.Alpha(15, 10), 0);
}

TEST(SvgRender, CssSpinTurnsAboutTheViewBoxCentre) {
  // A horizontal bar through the centre, a quarter turn after a quarter of its second.
  const std::string svg = Svg("<style>.bar{animation:spin 1s linear infinite}"
                              "@keyframes spin{from{transform:rotate(0deg)}to{transform:rotate(360deg)}}</style>"
                              "<rect class='bar' x='2' y='9' width='16' height='2' fill='red'/>");
  // The rotation pivots on the view box centre (10, 10). 1.25 s in a 1 s loop is 0.25 of a turn,
  // so the bar stands vertical, covering (10, 3) and leaving (3, 10) empty.
  const auto start = Render(svg, 20, 20, 0), quarter = Render(svg, 20, 20, 1.25);
  EXPECT_EQ(start.At(3, 10), kRed);
  EXPECT_EQ(start.Alpha(10, 3), 0);
  EXPECT_EQ(quarter.Alpha(3, 10), 0);
  EXPECT_EQ(quarter.At(10, 3), kRed);
}

}  // namespace
}  // namespace kv
