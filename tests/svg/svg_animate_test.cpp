/*
 * Tests the animation layer: clock and repeat parsing, value, colour and easing interpolation,
 * begin times that refer to other animations, chained loops, and CSS keyframes turned into
 * animation child elements. Most tests build a TKvSvgDocument, then use OverrideAt to run
 * ApplyNodeAnimations on one top-level child at a chosen time. They compare the attribute string
 * it leaves in the override set. Document-wide Duration, HasAnimation, BeginTime and LoopPeriod
 * are checked next to those overrides, since they come from the same parsed tree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "svg/uKvSkinSvgAnimate.h"
#include "svg/uKvSvgRender.h"

namespace kv {
namespace {

// The override an element gets from its animation children at time t ("" when none).
std::string OverrideAt(const TKvSvgDocument& doc, const char* attr, double t, size_t child = 0) {
  // The override set, matrix and flag start empty, so the result reflects this node's animations
  // alone; the matrix and flag receive transform animations, as TransformAnimation reads them.
  TSvgAttrs ov;
  TSvgMatrix m;
  bool hasX = false;
  ApplyNodeAnimations(*doc.Root()->Children[child], t, ov, m, hasX);
  return ov.Value(attr);
}

// Every test document uses a 0 0 24 24 view box; the keyframes test depends on its centre (12, 12)
// becoming the rotation pivot.
std::string Doc(const std::string& inner) { return "<svg viewBox='0 0 24 24'>" + inner + "</svg>"; }

TEST(SvgAnimate, Clocks) {
  // "500ms" is divided by 1000, while "s" and bare numbers are seconds and surrounding spaces are
  // trimmed; an empty string returns the fallback given as the second argument.
  EXPECT_DOUBLE_EQ(SvgParseClock("500ms", 0), 0.5);
  EXPECT_DOUBLE_EQ(SvgParseClock("0.5s", 0), 0.5);
  EXPECT_DOUBLE_EQ(SvgParseClock(" 0.5 ", 0), 0.5);
  EXPECT_DOUBLE_EQ(SvgParseClock("1min", 0), 1);
  EXPECT_DOUBLE_EQ(SvgParseClock("", 7), 7);
  // Repeat counts: "indefinite" becomes -1, a negative or empty value becomes 1, and fractions are
  // kept.
  EXPECT_DOUBLE_EQ(SvgParseRepeat("indefinite"), -1);
  EXPECT_DOUBLE_EQ(SvgParseRepeat("-2"), 1);
  EXPECT_DOUBLE_EQ(SvgParseRepeat(""), 1);
  EXPECT_DOUBLE_EQ(SvgParseRepeat("2.5"), 2.5);
}

TEST(SvgAnimate, FromToTiming) {
  const char* plain = "<rect><animate attributeName='x' from='0' to='10' dur='2s'/></rect>";
  const char* frozen = "<rect><animate attributeName='x' from='0' to='10' dur='2s' fill='freeze'/></rect>";
  const TKvSvgDocument a(Doc(plain)), f(Doc(frozen));
  // From 0 to 10 over 2 s: at 0.5 s progress is 0.25, so x is 2.5. Past the end the override is
  // gone unless fill='freeze' keeps the last value, 10.
  EXPECT_EQ(OverrideAt(a, "x", 0.5), "2.5");
  EXPECT_EQ(OverrideAt(a, "x", 3), "");
  EXPECT_EQ(OverrideAt(f, "x", 3), "10");
  EXPECT_DOUBLE_EQ(a.Duration(), 2);
  EXPECT_TRUE(a.HasAnimation());
}

TEST(SvgAnimate, RepeatAndKeyTimes) {
  const TKvSvgDocument doc(Doc(
      "<rect><animate attributeName='x' values='0;10' dur='1s' repeatCount='indefinite'/></rect>"
      "<rect><animate attributeName='x' values='0;10;0' keyTimes='0;0.8;1' dur='1s'/></rect>"
      "<rect><animate attributeName='x' values='0;10;0' keyTimes='0;1' dur='1s'/></rect>"));
  // With an indefinite repeat, 2.25 s in a 1 s loop is 0.25 into 0;10, giving 2.5. With keyTimes
  // 0;0.8;1, 0.9 s is halfway down the last segment from 10 to 0, giving 5. Two keyTimes for three
  // values do not match, so the values are spaced at 0, 0.5 and 1, and 0.25 is halfway from 0 to
  // 10.
  EXPECT_EQ(OverrideAt(doc, "x", 2.25, 0), "2.5");
  EXPECT_EQ(OverrideAt(doc, "x", 0.9, 1), "5");
  EXPECT_EQ(OverrideAt(doc, "x", 0.25, 2), "5");  // wrong count: evenly spaced
  // An indefinitely repeating animation still counts one 1 s period toward Duration.
  EXPECT_DOUBLE_EQ(doc.Duration(), 1);
}

TEST(SvgAnimate, ColorsAndSplines) {
  // Red and blue mixed halfway give 255 x 0.5 = 127.5, rounded to 0x80 in both channels. The
  // attribute name "Fill" is still recognised as a colour. Lengths lose their units, so 2 and 4 at
  // 0.5 give 3.
  EXPECT_EQ(LerpColorStr("red", "blue", 0.5), "#800080");
  EXPECT_EQ(InterpValueStr("#000", "#fff", 1, "Fill"), "#ffffff");
  EXPECT_EQ(InterpValueStr("2px", "4em", 0.5, "width"), "3");
  // The control points 0.42 0 0.58 1 are symmetric, so t 0.5 maps to 0.5. t 0.25 gives about
  // 0.129, and inputs outside 0..1 clamp to 0 and 1.
  EXPECT_NEAR(CubicBezierEase(0.5, 0.42, 0, 0.58, 1), 0.5, 1e-9);
  EXPECT_NEAR(CubicBezierEase(0.25, 0.42, 0, 0.58, 1), 0.129, 0.001);
  EXPECT_EQ(CubicBezierEase(-1, 0.42, 0, 0.58, 1), 0);
  EXPECT_EQ(CubicBezierEase(2, 0.42, 0, 0.58, 1), 1);
}

TEST(SvgAnimate, ValueLists) {
  // Each case pairs an animation element with the list that BuildAnimValues builds from it, given
  // "base" as the current value. values splits on ';', trims spaces and keeps a trailing empty
  // entry. A lone to starts from the base value, and by adds to from (1.5 + 2 = 3.5). No value
  // attributes give an empty list.
  struct Case {
    const char* Anim;
    std::vector<std::string> Values;
  } cases[] = {
      {"<animate values=' 1 ; 2 ;'/>", {"1", "2", ""}},
      {"<animate to='5'/>", {"base", "5"}},
      {"<animate from='1' to='5'/>", {"1", "5"}},
      {"<animate from='1.5' by='2'/>", {"1.5", "3.5"}},
      {"<animate/>", {}},
  };
  for (const Case& c : cases) {
    const auto root = ParseSvg(c.Anim);
    std::vector<std::string> list;
    BuildAnimValues(*root, "base", list);
    EXPECT_EQ(list, c.Values) << c.Anim;
  }
}

TEST(SvgAnimate, BeginReferences) {
  const TKvSvgDocument doc(Doc(
      "<rect><animate id='a' attributeName='x' begin='1s' dur='2s' values='0;1'/>"
      "<animate id='b' attributeName='y' begin='a.end+0.5s' dur='1s' values='0;1'/>"
      "<animate attributeName='y' begin='missing.begin' dur='1s' values='0;1'/>"
      "<animate id='c1' attributeName='y' begin='c2.begin' dur='1s' values='0;1'/>"
      "<animate id='c2' attributeName='y' begin='c1.begin' dur='1s' values='0;1'/>"
      "<animate attributeName='y' begin='0.5s' dur='1s' values='0;1'/></rect>"));
  const auto& kids = doc.Root()->Children[0]->Children;
  // a begins at 1 s and lasts 2 s, so it ends at 3; b's "a.end+0.5s" resolves to 3.5.
  EXPECT_DOUBLE_EQ(kids[0]->BeginTime, 1);
  EXPECT_DOUBLE_EQ(kids[1]->BeginTime, 3.5);
  // A reference to an unknown id, and the c1/c2 cycle that refers back to itself, both resolve to
  // 0.
  EXPECT_DOUBLE_EQ(kids[2]->BeginTime, 0);
  EXPECT_DOUBLE_EQ(kids[3]->BeginTime, 0);
  EXPECT_DOUBLE_EQ(kids[4]->BeginTime, 0);
  // A clock value with a fraction is a time, not a reference to an element named "0".
  EXPECT_DOUBLE_EQ(kids[5]->BeginTime, 0.5);
  // An animation that no chain restarts has no loop period.
  EXPECT_DOUBLE_EQ(kids[5]->LoopPeriod, 0);
}

// Each of the 2000 animations begins when the next one ends, and only the last has a plain 0s
// begin. Resolution must still finish and give a finite Duration.
TEST(SvgAnimate, LongBeginChainsEnd) {
  std::string inner = "<rect>";
  const int n = 2000;
  for (int i = 0; i < n; ++i)
    inner += "<animate id='a" + std::to_string(i) + "' attributeName='x' dur='1s' values='0;1' begin='" +
             (i + 1 < n ? "a" + std::to_string(i + 1) + ".end" : std::string("0s")) + "'/>";
  inner += "</rect>";
  const TKvSvgDocument doc(Doc(inner));
  EXPECT_TRUE(doc.HasAnimation());
  EXPECT_TRUE(std::isfinite(doc.Duration()));
}

TEST(SvgAnimate, ChainedLoops) {
  const TKvSvgDocument doc(Doc(
      "<rect><animate id='a' attributeName='x' begin='0s;b.end' dur='1s' values='0;10'/>"
      "<animate id='b' attributeName='y' begin='a.end' dur='1s' values='0;10'/></rect>"));
  const auto& kids = doc.Root()->Children[0]->Children;
  // a begins at 0 and again when b ends, and b begins when a ends, so both repeat every 2 s.
  EXPECT_DOUBLE_EQ(kids[0]->LoopPeriod, 2);
  EXPECT_DOUBLE_EQ(kids[1]->LoopPeriod, 2);
  EXPECT_DOUBLE_EQ(doc.Duration(), 2);
  // At 0.5 s b has not begun, so y has no override. At 1.5 s b is 0.5 s into 0;10, giving 5. At
  // 3.5 s the 2 s loop gives the same point. At 2.5 s a has restarted at 2, which also gives 5 for
  // x.
  EXPECT_EQ(OverrideAt(doc, "y", 0.5), "");
  EXPECT_EQ(OverrideAt(doc, "y", 1.5), "5");
  EXPECT_EQ(OverrideAt(doc, "y", 3.5), "5");
  EXPECT_EQ(OverrideAt(doc, "x", 2.5), "5");
}

TEST(SvgAnimate, SetAndLastWins) {
  const TKvSvgDocument doc(Doc(
      "<rect><set attributeName='fill' to='red' begin='1s'/>"
      "<animate attributeName='x' values='1;2' dur='1s'/><animate attributeName='x' values='5' dur='1s'/></rect>"));
  // A set with no dur holds its value from its begin onward, so it is absent at 0.5 s and still
  // present at 100 s. Of two animations on x, the later one in document order wins.
  EXPECT_EQ(OverrideAt(doc, "fill", 0.5), "");
  EXPECT_EQ(OverrideAt(doc, "fill", 100), "red");
  EXPECT_EQ(OverrideAt(doc, "x", 0.5), "5");
}

TEST(SvgAnimate, CssKeyframesBecomeAnimationElements) {
  const TKvSvgDocument doc(Doc(
      "<style>.s{animation: spin 2s linear infinite} @keyframes spin{from{transform:rotate(0deg)}"
      " to{transform:rotate(360deg)}} .p{animation:pulse 1s ease-in-out} @keyframes pulse{50%{opacity:0}}</style>"
      "<path class='s'/><circle class='p'/>"));
  // Children[0] is the style element, so the path is child 1. Its CSS animation became a
  // lowercased animatetransform child. The rotate values gain the view box centre 12 12 as pivot,
  // from/to become keyTimes 0;1, and infinite becomes indefinite.
  const TSvgNode& spin = *doc.Root()->Children[1]->Children.at(0);
  EXPECT_EQ(spin.Tag, "animatetransform");
  EXPECT_EQ(spin.Attr("type"), "rotate");
  EXPECT_EQ(spin.Attr("values"), "0 12 12;360 12 12");
  EXPECT_EQ(spin.Attr("keyTimes"), "0;1");
  EXPECT_EQ(spin.Attr("dur"), "2s");
  EXPECT_EQ(spin.Attr("repeatCount"), "indefinite");
  EXPECT_EQ(spin.Attr("calcMode"), "linear");
  const TSvgNode& pulse = *doc.Root()->Children[2]->Children.at(0);
  // Only a 50% frame is given, so the ends are filled with 1. ease-in-out becomes one spline 0.42
  // 0 0.58 1 for each of the two segments. Duration is 2, the 2 s spin rather than the 1 s pulse.
  EXPECT_EQ(pulse.Attr("attributeName"), "opacity");
  EXPECT_EQ(pulse.Attr("values"), "1;0;1");
  EXPECT_EQ(pulse.Attr("keyTimes"), "0;0.5;1");
  EXPECT_EQ(pulse.Attr("repeatCount"), "1");
  EXPECT_EQ(pulse.Attr("keySplines"), "0.42 0 0.58 1;0.42 0 0.58 1");
  EXPECT_DOUBLE_EQ(doc.Duration(), 2);
}

TEST(SvgAnimate, TransformAnimation) {
  const TKvSvgDocument doc(Doc(
      "<rect><animateTransform attributeName='transform' type='rotate' from='0 12 12' to='180 12 12' dur='1s'/>"
      "<animateTransform type='scale' values='2' dur='1s'/></rect>"));
  TSvgAttrs ov;
  TSvgMatrix m;
  bool hasX = false;
  ApplyNodeAnimations(*doc.Root()->Children[0], 0.5, ov, m, hasX);
  ASSERT_TRUE(hasX);
  // At 0.5 s the rotation is 90 degrees. (13, 12) scaled by 2 is (26, 24), which is offset (14,
  // 12) from the pivot. A quarter turn makes that offset (-12, 14), and adding the pivot back
  // gives (0, 26).
  const TFloatPoint p = MatApply(m, 13, 12);  // scaled by 2 about the origin, then turned 90 degrees about (12, 12)
  EXPECT_NEAR(p.X, 0, 1e-9);
  EXPECT_NEAR(p.Y, 26, 1e-9);
}

}  // namespace
}  // namespace kv
