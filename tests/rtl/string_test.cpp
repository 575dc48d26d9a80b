/*
 * Checks the UTF-16 string helpers with tables of inputs and expected results: UTF-8 conversion
 * including malformed input, trimming, ASCII-only case folding and comparison, identifier checks,
 * and Latin-1 conversion.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "platform/rtl/String.h"

namespace kv {
namespace {

// Valid text must survive the round trip byte for byte. The malformed cases fix how many
// replacement characters each bad sequence produces.
TEST(StringTest, Utf8RoundTripAndMalformedInput) {
  EXPECT_EQ(StringToUtf8(Utf8ToString("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80")),
            "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToString("\xC0\xAF"), u"\uFFFD\uFFFD");       // overlong
  EXPECT_EQ(Utf8ToString("\xED\xA0\x80"), u"\uFFFD");  // encoded surrogate: one bad sequence
  EXPECT_EQ(Utf8ToString("\xE4\xB8"), u"\uFFFD\uFFFD");      // truncated
  EXPECT_EQ(StringToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");       // lone surrogate
}

using namespace std::string_view_literals;

// Trimming drops only code units up to the blank, including NUL and other control characters, and
// never wider Unicode spaces.
TEST(StringTest, TrimDropsCodeUnitsUpToBlankOnly) {
  struct Case {
    std::u16string_view s, trim, left, right;
  };
  const Case cases[] = {
      {u"", u"", u"", u""},
      {u"   ", u"", u"", u""},
      {u" a b ", u"a b", u"a b ", u" a b"},
      {u"\t\r\n\x01x\x1F", u"x", u"x\x1F", u"\t\r\n\x01x"},
      {u"\0a\0"sv, u"a", u"a\0"sv, u"\0a"sv},
      {u"\u00A0x\u3000", u"\u00A0x\u3000", u"\u00A0x\u3000", u"\u00A0x\u3000"},  // not blanks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.s), c.trim) << StringToUtf8(c.s);
    EXPECT_EQ(TrimLeft(c.s), c.left) << StringToUtf8(c.s);
    EXPECT_EQ(TrimRight(c.s), c.right) << StringToUtf8(c.s);
  }
}

// Reduces a comparison result to -1, 0 or 1, since only its sign is meaningful.
int Sign(int v) { return (v > 0) - (v < 0); }

// CompareText maps a to z to upper case and then compares code units, while CompareStr compares
// them unchanged. Each case also runs with its arguments swapped, expecting the opposite sign.
TEST(StringTest, CompareTextFoldsAsciiLettersToUpperCase) {
  struct Case {
    std::u16string_view a, b;
    int text, str;  // signs of CompareText and CompareStr
  };
  const Case cases[] = {
      {u"abc", u"ABC", 0, 1},
      {u"", u"", 0, 0},
      {u"", u"a", -1, -1},
      {u"ab", u"abc", -1, -1},
      {u"abd", u"ABC", 1, 1},
      {u"a", u"B", -1, 1},
      {u"_", u"a", 1, -1},  // '_' lies between the cases: it sorts after the upper-case letters
      {u"[", u"z", 1, -1},
      {u"\u00E9", u"\u00C9", 1, 1},  // only ASCII letters fold
      {u"\uFFFF", u"\U00010000", 1, 1},  // code units compare by value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareText(c.a, c.b)), c.text) << StringToUtf8(c.a) << " / " << StringToUtf8(c.b);
    EXPECT_EQ(Sign(CompareText(c.b, c.a)), -c.text) << StringToUtf8(c.b) << " / " << StringToUtf8(c.a);
    EXPECT_EQ(Sign(CompareStr(c.a, c.b)), c.str) << StringToUtf8(c.a) << " / " << StringToUtf8(c.b);
    EXPECT_EQ(SameText(c.a, c.b), c.text == 0) << StringToUtf8(c.a) << " / " << StringToUtf8(c.b);
  }
  // The case functions change ASCII letters only.
  EXPECT_EQ(UpperCase(u"abc\u00E9z"), u"ABC\u00E9Z");
  EXPECT_EQ(LowerCase(u"ABC\u00C9Z"), u"abc\u00C9z");
  // The 8-bit variant follows the same ASCII-only folding.
  EXPECT_TRUE(SameTextA("TButton", "tBUTTON"));
  EXPECT_FALSE(SameTextA("a", "ab"));
  EXPECT_FALSE(SameTextA("\xC3\xA9", "\xC3\x89"));
}

// Both the 8-bit and the UTF-16 overloads must agree on every case.
TEST(StringTest, IsValidIdentTakesAsciiIdentifiersOnly) {
  struct Case {
    const char* utf8;
    bool valid;
  };
  const Case cases[] = {
      {"a", true},     {"_", true},      {"Button1", true}, {"_a_1", true},     {"", false},
      {"1a", false},   {"a b", false},   {"a-b", false},    {"a.b", false},     {" a", false},
      {"a\xC3\xA9", false},  // non-ASCII letters are not identifier characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidIdent(std::string_view(c.utf8)), c.valid) << c.utf8;
    EXPECT_EQ(IsValidIdent(std::u16string_view(Utf8ToString(c.utf8))), c.valid) << c.utf8;
  }
}

TEST(StringTest, Latin1MapsBytesOneToOne) {
  EXPECT_EQ(Latin1ToString("a\xE9\xFF"), u"a\u00E9\u00FF");
  // Units above 0xFF have no Latin-1 byte and are written as '?'.
  EXPECT_EQ(StringToLatin1(u"a\u00E9\u4E2D"), "a\xE9?");
}

}  // namespace
}  // namespace kv
