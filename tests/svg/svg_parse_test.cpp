/*
 * Tests ParseSvg, the forgiving XML reader that builds a TSvgNode tree. The tests cover which
 * inputs give no root, how tag names and namespace prefixes are folded, and how attribute text is
 * decoded, stored and replaced. They also cover the bounds it keeps on nesting depth, attribute
 * count and unterminated input. Each test parses a literal and inspects Tag, Children, Attr,
 * HasAttr or Text on the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "svg/uKvSvgRender.h"

namespace kv {
namespace {

TEST(SvgParse, RootsAndEmptyTexts) {
  // A self-closing root is a valid tree. Input that holds no element (empty, plain text, or only a
  // declaration and comment) returns null.
  const auto selfClosing = ParseSvg("<svg/>");
  ASSERT_TRUE(selfClosing);
  EXPECT_EQ(selfClosing->Tag, "svg");
  EXPECT_TRUE(selfClosing->Children.empty());
  EXPECT_FALSE(ParseSvg(""));
  EXPECT_FALSE(ParseSvg("just text, no tag"));
  EXPECT_FALSE(ParseSvg("<?xml version=\"1.0\"?><!-- c -->"));
}

TEST(SvgParse, TreeShapeAndNamespaces) {
  // The declaration and doctype are skipped, prefixes such as "svg:" and "xlink:" are dropped, and
  // tag names are lowercased.
  const auto root = ParseSvg(
      "<?xml version='1.0'?><!DOCTYPE svg><svg:SVG><g id=a><svg:Rect width='2'/><circle r=\"1\"></circle></g>"
      "<use xlink:href=\"#a\"/></svg:SVG>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Tag, "svg");
  ASSERT_EQ(root->Children.size(), 2u);
  const TSvgNode& g = *root->Children[0];
  EXPECT_EQ(g.Attr("id"), "a");
  ASSERT_EQ(g.Children.size(), 2u);
  EXPECT_EQ(g.Children[0]->Tag, "rect");
  EXPECT_EQ(g.Children[1]->Tag, "circle");
  EXPECT_EQ(root->Children[1]->Attr("href"), "#a");
}

TEST(SvgParse, Attributes) {
  // Each case gives the tag text, the attribute name looked up, the expected value and whether it
  // is stored; lookups ignore case, so "A" finds "a".
  struct Case {
    const char* Tag;
    const char* Name;
    const char* Value;
    bool Present;
  } cases[] = {
      {"<rect fill=''/>", "fill", "", false},                // empty: not stored, so inherited
      {"<rect a='&amp;lt;'/>", "a", "&lt;", true},           // decoded once
      {"<rect a='&lt;&gt;&quot;&apos;'/>", "a", "<>\"'", true},
      {"<rect a='&#65;'/>", "a", "&#65;", true},             // numeric references stay
      {"<rect A=1 a=2/>", "a", "2", true},                   // a later one replaces
      {"<rect a = \"x y\"/>", "A", "x y", true},             // spaces around '=', any case
      {"<rect a=unquoted/b='2'/>", "b", "2", true},          // '/' ends an unquoted value
      {"<rect checked a=1/>", "checked", "", false},         // no value: not stored
      {"<rect / a=1/>", "a", "1", true},                     // a stray '/' is stepped over
      {"<rect a='x>y'/>", "a", "x", true},                   // '>' ends the tag even in quotes
  };
  for (const Case& c : cases) {
    const auto root = ParseSvg(c.Tag);
    ASSERT_TRUE(root) << c.Tag;
    EXPECT_EQ(root->HasAttr(c.Name), c.Present) << c.Tag;
    EXPECT_EQ(root->Attr(c.Name), c.Value) << c.Tag;
  }
}

TEST(SvgParse, StyleTextIsRaw) {
  // The style element's content is kept verbatim, CDATA markers included, for the CSS code to
  // read.
  const auto root = ParseSvg("<svg><style><![CDATA[ .a{fill:red} ]]></style><rect/></svg>");
  ASSERT_TRUE(root);
  ASSERT_EQ(root->Children.size(), 2u);
  EXPECT_EQ(root->Children[0]->Text, "<![CDATA[ .a{fill:red} ]]>");
  EXPECT_EQ(root->Children[1]->Tag, "rect");
}

TEST(SvgParse, CommentEndsAtFirstGreaterThan) {
  // The comment ends at the first '>', and the leftover " b -->" forms no element, so rect is the
  // only child.
  const auto root = ParseSvg("<svg><!-- a > b --><rect/></svg>");
  ASSERT_TRUE(root);
  ASSERT_EQ(root->Children.size(), 1u);
  EXPECT_EQ(root->Children[0]->Tag, "rect");
}

TEST(SvgParse, ElementsAfterTheRootAreIgnored) {
  const auto root = ParseSvg("<svg></svg><rect/>");
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->Children.empty());
}

TEST(SvgParse, DeepNestingIsCapped) {
  // Following first children from the root, 5000 nested groups are cut to a chain kMaxSvgDepth - 1
  // levels deep below the root.
  std::string text = "<svg>";
  for (int i = 0; i < 5000; ++i) text += "<g>";
  text += "<rect/>";
  for (int i = 0; i < 5000; ++i) text += "</g>";
  text += "<circle/></svg>";
  const auto root = ParseSvg(text);
  ASSERT_TRUE(root);
  int depth = 0;
  const TSvgNode* n = root.get();
  while (!n->Children.empty()) {
    n = n->Children[0].get();
    ++depth;
  }
  EXPECT_EQ(depth, kMaxSvgDepth - 1);
  // The dropped elements' end tags close nothing that exists, so the tail lands on the root.
  ASSERT_EQ(root->Children.size(), 2u);
  EXPECT_EQ(root->Children[1]->Tag, "circle");
}

TEST(SvgParse, UnterminatedInputsEnd) {
  // Each truncated input must return without hanging or crashing; the result itself is not
  // checked.
  for (const char* text : {"<svg", "<svg><rect", "<svg><!--", "<svg><style>x", "<svg a='", "<", "<!", "</"}) {
    const auto root = ParseSvg(text);
    (void)root;
  }
  SUCCEED();
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(SvgParse, ManyAttributesKeepTheirMeaning) {
  // Past a few dozen attributes the parser indexes them; the rules stay those of Set.
  std::string tag = "<rect";
  for (int i = 0; i < 5000; ++i) tag += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
  // A7 replaces a7. a8='' removes a8. a9='' removes a9 before A9 stores it again. That leaves 5000
  // - 1 = 4999 items.
  tag += " A7='x' a8='' a9='' A9='y'/>";
  const auto root = ParseSvg(tag);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Attrs.Items().size(), 4999u);
  EXPECT_EQ(root->Attr("a7"), "x");
  EXPECT_FALSE(root->HasAttr("a8"));
  EXPECT_EQ(root->Attr("a9"), "y");
  EXPECT_EQ(root->Attr("a4999"), "4999");
}

}  // namespace
}  // namespace kv
