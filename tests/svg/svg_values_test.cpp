/*
 * Exercises the SVG value readers by feeding each one literal text and comparing the results
 * against fixed values. The readers covered are the number scanner for packed path data, the float
 * reader with its clamping, lengths, every colour syntax, the HSL conversion, transform lists and
 * the size of the root element. The tests share no state. Each table-driven test streams its input
 * text on failure, so the failing row is named.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "svg/uKvSvgRender.h"

namespace kv {
namespace {

// Drains the scanner: NumInit must come before NumNext, each true NumNext appends one value, and
// the first false ends the loop.
std::vector<double> Numbers(std::string_view s) {
  TNumScanner sc;
  NumInit(sc, s);
  std::vector<double> out;
  double v;
  while (NumNext(sc, v)) out.push_back(v);
  return out;
}

TEST(SvgValues, NumberScanner) {
  // A second '.' or a sign starts a new number, so "1.5.5-2e1" reads 1.5, then .5, then -2e1 =
  // -20.
  EXPECT_EQ(Numbers("1.5.5-2e1"), (std::vector<double>{1.5, 0.5, -20}));
  EXPECT_EQ(Numbers("0.5.5"), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(Numbers("10-5"), (std::vector<double>{10, -5}));
  // Spaces, tabs, newlines, carriage returns and commas all separate numbers.
  EXPECT_EQ(Numbers(" 1,\t2\n3\r,4 "), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(Numbers("-"), (std::vector<double>{0}));  // a lone sign reads as 0
  EXPECT_EQ(Numbers("1e+2E-1"), (std::vector<double>{100, 0}));  // one exponent; "E-1" has no digits
  TNumScanner sc;
  NumInit(sc, "  x");
  double v = 7;
  // With no number to read, NumNext returns false, leaves v at 7 and leaves Pos at 0, so the
  // leading blanks are not consumed either.
  EXPECT_FALSE(NumNext(sc, v));
  EXPECT_EQ(sc.Pos, 0u);
  EXPECT_EQ(v, 7);
}

TEST(SvgValues, StrToFloat) {
  struct Case {
    const char* Text;
    double Value;
  } cases[] = {
      {"12.5", 12.5},  {"  -3", -3},      {"+.25", 0.25}, {"1e3", 1000},   {"2E-2", 0.02},
      {"7px", 7},      {"abc", 0},        {"", 0},        {"\t5", 0},      {"1e", 1},
      {"0.1", 0.1},    {"123456789012345678901234567890e-25", 12345.678901234567890123456789},
      {"1e999999999999", kMaxSvgNumber},  {"-1e400", -kMaxSvgNumber},     {"1e-400", 0},
  };
  // The table shows that leading spaces are skipped but a leading tab gives 0, trailing units and
  // a bare 'e' are dropped, past the limit the value clamps to plus or minus kMaxSvgNumber, and
  // underflow gives 0.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SvgStrToFloat(c.Text), c.Value) << c.Text;
  // A 40-digit integer with no exponent must still come out finite.
  EXPECT_TRUE(std::isfinite(SvgStrToFloat("9999999999999999999999999999999999999999")));
}

TEST(SvgValues, Lengths) {
  // Blanks and the unit, in either case, are dropped; mm and % are not converted, so "10mm" gives
  // 10 and "100%" gives 100.
  EXPECT_EQ(ParseLen(" 24px "), 24);
  EXPECT_EQ(ParseLen("24PX"), 24);
  EXPECT_EQ(ParseLen("10mm"), 10);
  EXPECT_EQ(ParseLen("100%"), 100);
}

// Traced rows: rgb channels clamp (300 to 255, -5 to 0), a percentage is taken as its plain number
// (50% gives 50), short hex doubles each digit (a to 0xAA = 170), any alpha is dropped, and
// hsl(480) wraps to hue 120, green.
TEST(SvgValues, Colors) {
  struct Case {
    const char* Text;
    bool Ok;
    TColor32 Color;
  } cases[] = {
      {"rgb(300, -5, 20)", true, Color32(255, 0, 20)},
      {"rgb(50%, 0%, 0%)", true, Color32(50, 0, 0)},
      {"rgba(1,2,3,0.5)", true, Color32(1, 2, 3)},
      {"rgb(126.5,127.5,0)", true, Color32(126, 128, 0)},  // ties to even
      {"rgb(9)", true, Color32(9, 0, 0)},
      {"#abc", true, Color32(170, 187, 204)},
      {"#abcd", true, Color32(170, 187, 204)},
      {"#A0B1C2", true, Color32(0xA0, 0xB1, 0xC2)},
      {"#a0b1c2ff", true, Color32(0xA0, 0xB1, 0xC2)},
      {"#zzz", true, Color32(0, 0, 0)},
      {"#ab", false, clBlack32},
      {"Fuchsia", true, clBlack32},
      {"url(#g)", true, clBlack32},
      {"currentColor", true, clBlack32},
      {" Orange ", true, Color32(255, 165, 0)},
      {"grey", true, Color32(128, 128, 128)},
      {"none", false, clBlack32},
      {"transparent", false, clBlack32},
      {"", false, clBlack32},
      {"hsl(480, 100%, 50%)", true, Color32(0, 255, 0)},
      {"hsl(120, 100%, 50%)", true, Color32(0, 255, 0)},
      {"hsla(0, 100%, 50%, 0.2)", true, Color32(255, 0, 0)},
  };
  for (const Case& c : cases) {
    // A start value that no row expects shows that the parser writes the colour in every row,
    // black both when it returns false and for url(#g), currentColor and Fuchsia.
    TColor32 color = 0x12345678;
    EXPECT_EQ(ParseSvgColor(c.Text, color), c.Ok) << c.Text;
    EXPECT_EQ(color, c.Color) << c.Text;
  }
}

TEST(SvgValues, HslSectorStaysInRange) {
  // A hue just below a multiple of 360 wraps to 360 exactly; it must read as red, not overflow.
  EXPECT_EQ(HslToColor32(-1e-14, 100, 50), Color32(255, 0, 0));
  EXPECT_EQ(HslToColor32(240, 100, 50), Color32(0, 0, 255));
  // Zero saturation at full lightness gives white.
  EXPECT_EQ(HslToColor32(0, 0, 100), Color32(255, 255, 255));
  // A NaN hue reads as red, the same as hue 0.
  EXPECT_EQ(HslToColor32(NAN, 100, 50), Color32(255, 0, 0));
  // Lightness below 0 gives black even with saturation 500 and a hue of 1e300.
  EXPECT_EQ(HslToColor32(1e300, 500, -20), Color32(0, 0, 0));
}

TEST(SvgValues, Transforms) {
  // Parses a transform list and maps one point through the resulting matrix.
  auto apply = [](const char* t, double x, double y) { return MatApply(ParseTransform(t), x, y); };
  auto near = [](TFloatPoint a, TFloatPoint b) { return std::fabs(a.X - b.X) < 1e-9 && std::fabs(a.Y - b.Y) < 1e-9; };
  // With a centre of (10,10), the point (20,10), which lies 10 to the right of the centre, turns
  // to 10 below it: (10,20).
  EXPECT_TRUE(near(apply("rotate(90 10 10)", 20, 10), {10, 20}));
  // A lone centre value is not used as a centre: (20,10) turns about the origin to (-10,20).
  EXPECT_TRUE(near(apply("rotate(90 10)", 20, 10), {-10, 20}));
  // A missing second value means translate(5) moves only x, while scale(2) scales both axes.
  EXPECT_TRUE(near(apply("translate(5)", 1, 1), {6, 1}));
  EXPECT_TRUE(near(apply("scale(2)", 1, 3), {2, 6}));
  // A four-value matrix leaves the translation at zero.
  EXPECT_TRUE(near(apply("matrix(1 0 0 1)", 4, 5), {4, 5}));
  EXPECT_TRUE(near(apply("matrix(1,0,0,1,3,4)", 0, 0), {3, 4}));
  // The rightmost function acts first.
  EXPECT_TRUE(near(apply("translate(10,0) scale(2)", 1, 1), {12, 2}));
  // skewX(45) adds y times tan 45 to x, so (0,1) goes to (1,1); skewY adds x to y in the same way.
  EXPECT_TRUE(near(apply("skewX(45)", 0, 1), {1, 1}));
  EXPECT_TRUE(near(apply("skewY(45)", 1, 0), {1, 1}));
  // An unknown function and a translate with no arguments both leave the point unchanged.
  EXPECT_TRUE(near(apply("bogus(3) translate", 1, 1), {1, 1}));
  // Function names ignore case, and a missing ')' is tolerated.
  EXPECT_TRUE(near(apply("TRANSLATE(1 2", 0, 0), {1, 2}));
}

TEST(SvgValues, OriginalSize) {
  struct Case {
    const char* Svg;
    bool Known;
    float W, H;
  } cases[] = {
      {"<svg width='24px' height='24' viewBox='0 0 48 48'/>", true, 24, 24},
      {"<svg width='24' viewBox='0 0 48 48'/>", true, 48, 48},
      {"<svg viewBox='0 0 48'/>", false, 0, 0},
      {"<svg viewBox='0 0 48 -4'/>", false, 0, 0},
      {"no svg", false, 0, 0},
      {"<svg width='1e9' height='1e8'/>", true, float(kMaxSvgSide), float(kMaxSvgSide) / 10},
  };
  for (const Case& c : cases) {
    // The -1 start values show that both outputs are written even when the size is unknown. Width
    // and height win when both are given; with only one, the viewBox size is used for both; huge
    // sizes are capped at kMaxSvgSide keeping the ratio, so 1e9 x 1e8 gives kMaxSvgSide by a tenth
    // of it.
    float w = -1, h = -1;
    EXPECT_EQ(GetSvgOriginalSize(c.Svg, w, h), c.Known) << c.Svg;
    EXPECT_FLOAT_EQ(w, c.W) << c.Svg;
    EXPECT_FLOAT_EQ(h, c.H) << c.Svg;
  }
  bool hasVB;
  double x, y, w, h;
  // The viewBox attribute name matches regardless of case, and its numbers may mix commas and
  // spaces.
  const auto root = ParseSvg("<svg viewbox='1,2 3 4'/>");
  GetViewBox(root.get(), hasVB, x, y, w, h);
  EXPECT_TRUE(hasVB);
  EXPECT_EQ(w, 3);
}

}  // namespace
}  // namespace kv
