/*
 * Tests the CSS layer. It checks selector matching against a parsed node, the cap on nested
 * selectors, how a style element's rules are applied to elements, and the sheet, declaration and
 * comment parsers.
 */
#include <gtest/gtest.h>

#include "svg/uKvSvgRender.h"
#include "svg/uKvSvgStyle.h"

namespace kv {
namespace {

const TSvgNode& Child(const TKvSvgDocument& doc, size_t i) { return *doc.Root()->Children[i]; }

TEST(SvgStyle, SelectorMatching) {
  const auto root = ParseSvg("<svg><circle class='b  A' id='X'/></svg>");
  const TSvgNode& c = *root->Children[0];
  struct Case {
    const char* Selector;
    bool Match;
  } cases[] = {
      {".a", true},          {".b.a", true},         {"circle.a", true},      {"rect.a", false},
      {".c", false},         {"#x", true},           {"#y", false},           {"*", true},
      {"g .a", true},        {"svg > circle", true}, {"circle:hover", true},  {"", false},
      {":is(rect, .b)", true}, {":where(rect, path)", false}, {"g :is(.zz, :is(#X))", true},
      {"circ", false},       {".", false},
  };
  for (const Case& k : cases) EXPECT_EQ(CssSelectorMatches(k.Selector, c), k.Match) << k.Selector;
}

TEST(SvgStyle, SelectorNestingIsBounded) {
  const auto root = ParseSvg("<svg><rect/></svg>");
  std::string sel;
  // 200 nested :is levels go past the nesting cap, and the selector then fails instead of matching
  // rect.
  for (int i = 0; i < 200; ++i) sel += ":is(";
  sel += "rect";
  for (int i = 0; i < 200; ++i) sel += ")";
  EXPECT_FALSE(CssSelectorMatches(sel, *root->Children[0]));
}

TEST(SvgStyle, RulesApplyInOrderAndSkipAnimationProps) {
  const TKvSvgDocument doc(
      "<svg><style>/* c */ .a, path { fill: red; transform: scale(2) } #X{stroke:blue}"
      "@media print { rect { fill: green } } circle{fill:lime} circle{fill:}</style>"
      "<circle class='b a' fill='black'/><path/><rect id='x'/><g/></svg>");
  // Children[0] is the style element. For the circle, the later empty "circle{fill:}" clears fill,
  // including its own black attribute. The path gets red from the shared rule, but not its
  // transform. The @media block is skipped, so the rect gets only stroke.
  EXPECT_EQ(Child(doc, 1).Attr("fill"), "");  // the later empty declaration removes it
  EXPECT_EQ(Child(doc, 2).Attr("fill"), "red");
  EXPECT_FALSE(Child(doc, 2).HasAttr("transform"));
  EXPECT_EQ(Child(doc, 3).Attr("stroke"), "blue");
  EXPECT_EQ(Child(doc, 3).Attr("fill"), "");
  EXPECT_EQ(Child(doc, 4).Attr("fill"), "");
  EXPECT_EQ(doc.Root()->Attr("fill"), "");  // the root is never matched
}

TEST(SvgStyle, SheetParsing) {
  const TCssSheet sheet = ParseCssSheet(
      "@-webkit-keyframes spin{from{a:1}to{a:2}} @keyframes spin { 50% { b: 1 } } @import x; .a{x:1} stray");
  ASSERT_EQ(sheet.Keyframes.size(), 1u);
  // The later @keyframes of the same name replaces the -webkit- one, so one entry holds the 50%
  // body.
  EXPECT_EQ(sheet.Keyframes.at("spin"), " 50% { b: 1 } ");
  // "@import x;" has no block: it runs on to the next block, which it swallows.
  EXPECT_TRUE(sheet.Rules.empty());
  // Declaration names ignore case and the first match wins, so "B : 2" is found before "b: 3". An
  // unclosed comment is dropped to the end of the text.
  EXPECT_EQ(CssGetDecl("a: 1; B : 2 ; b: 3", "b"), "2");
  EXPECT_EQ(CssGetDecl("a: 1", "c"), "");
  EXPECT_EQ(RemoveCssComments("a/*x*/b/*y"), "ab");
}

}  // namespace
}  // namespace kv
