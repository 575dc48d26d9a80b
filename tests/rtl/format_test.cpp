/*
 * Tests Format, a printf-style formatter that builds a char16_t String from a narrow format and a
 * list of TVarRec arguments, and also FloatToStrF. Most tests are tables of format, arguments and
 * exact expected text, checked in one loop that streams the format so a failure names its row.
 * Error rows expect EConvertError, and two tests check the message text. Other tests show that
 * widths and precisions are capped, that fixed output of the largest long double is written in
 * full, and the shape of each TFloatFormat.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace kv {
namespace {

// One table row; expected is left null in rows that must throw instead of producing text.
struct FormatCase {
  const char* fmt;
  std::initializer_list<TVarRec> args;
  const char16_t* expected;
};

// A width pads with spaces on the left, or on the right after '-', and precision pads digits with
// zeros after the sign, so -7 with %.4d gives "-0007". %x and %X both print uppercase. An Int32
// argument is printed as its 32-bit pattern, and a wider one as its 64-bit pattern: -5000000000
// under %u is 2^64 - 5000000000 = 18446744068709551616.
TEST(FormatTest, IntegerDirectives) {
  const FormatCase cases[] = {
      {"%d", {42}, u"42"},
      {"%d", {-42}, u"-42"},
      {"%d", {INT64_MIN}, u"-9223372036854775808"},
      {"%d", {UINT64_MAX}, u"18446744073709551615"},
      {"%5d|", {42}, u"   42|"},
      {"%-5d|", {42}, u"42   |"},
      {"%.4d", {-7}, u"-0007"},
      {"%1d", {123}, u"123"},  // a width never cuts
      {"%u", {42u}, u"42"},
      {"%u", {-1}, u"4294967295"},  // a negative Int32 is read as its 32-bit pattern
      {"%x", {255}, u"FF"},
      {"%X", {255}, u"FF"},
      {"%.4x", {255}, u"00FF"},
      {"%x", {-1}, u"FFFFFFFF"},
      {"%x", {INT64_MIN}, u"8000000000000000"},  // past the Int32 range: the 64-bit pattern
      {"%u", {int64_t{-5000000000}}, u"18446744068709551616"},
      {"%d%%", {50}, u"50%"},
      {"%%d", {}, u"%d"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
}

// %f defaults to two decimals. For %e the precision counts significant digits, 15 by default, with
// a signed three-digit exponent. %g drops trailing zeros and pads no exponent. %n groups thousands
// with commas, and infinities and NaN print as words.
TEST(FormatTest, FloatDirectives) {
  const FormatCase cases[] = {
      {"%f", {3.14159}, u"3.14"},
      {"%.3f", {2.0}, u"2.000"},
      {"%.0f", {2.7}, u"3"},
      {"%8.2f|", {-1.5}, u"   -1.50|"},
      {"%.2f", {-0.001}, u"0.00"},  // no sign on a value that prints as zero
      {"%e", {1234.5}, u"1.23450000000000E+003"},
      {"%.3e", {-1234.5}, u"-1.23E+003"},
      {"%.2e", {1e-10}, u"1.0E-010"},
      {"%g", {0.5}, u"0.5"},
      {"%g", {1e20}, u"1E20"},
      {"%g", {0.00001}, u"1E-5"},
      {"%.3g", {1234.5}, u"1.23E3"},
      {"%g", {0.0}, u"0"},
      {"%n", {1234567.891}, u"1,234,567.89"},
      {"%.0n", {-999.0}, u"-999"},
      {"%.1n", {1000.0}, u"1,000.0"},
      {"%f", {std::numeric_limits<double>::infinity()}, u"INF"},
      {"%g", {-std::numeric_limits<double>::infinity()}, u"-INF"},
      {"%e", {std::numeric_limits<double>::quiet_NaN()}, u"NAN"},
      {"%f", {1.5f}, u"1.50"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
}

// An index such as "%1:" picks an argument, and later plain directives go on from it. "*" takes a
// width, precision or index from the next argument, so "%*:s" with 1 prints the argument at index
// 1.
TEST(FormatTest, StringPointerIndexAndStar) {
  const int marker = 0;
  const FormatCase cases[] = {
      {"<%s>", {"abc"}, u"<abc>"},
      {"<%s>", {u"\u00E9\u4E2D"}, u"<\u00E9\u4E2D>"},
      {"<%5s>", {"ab"}, u"<   ab>"},
      {"<%-5s>", {"ab"}, u"<ab   >"},
      {"<%.2s>", {"abcdef"}, u"<ab>"},
      {"<%s>", {""}, u"<>"},
      {"%1:s %0:s", {"a", "b"}, u"b a"},
      {"%1:s %s", {"a", "b", "c"}, u"b c"},  // after an index, directives go on from there
      {"%0:s%0:s", {"x"}, u"xx"},
      {"%*d|", {4, 7}, u"   7|"},
      {"%-*d|", {4, 7}, u"7   |"},
      {"%.*f", {1, 2.26}, u"2.3"},
      {"%*.*f|", {6, 1, 2.75}, u"   2.8|"},
      {"%*:s", {1, "y"}, u"y"},
      {"%*d|", {-3, 7}, u"7|"},  // a negative width is no width
      {"%p", {static_cast<const void*>(nullptr)}, u"0000000000000000"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
  // A real address checks %p: it gives two hex digits per pointer byte and matches %.16x of the
  // same address.
  const String p = Format("%p", {static_cast<const void*>(&marker)});
  EXPECT_EQ(p.size(), 2 * sizeof(void*));
  EXPECT_EQ(p, Format("%.16x", {reinterpret_cast<uintptr_t>(&marker)}));
}

// Each row fails in one of three ways: a missing argument, an argument of the wrong kind (an
// integer is no float, and "*" needs an integer), or a malformed directive. Malformed means an
// index past the list or past any integer, an unknown or non-ASCII letter, or a format that ends
// mid-directive.
TEST(FormatTest, WrongOrMissingArgumentsRaiseConvertError) {
  const FormatCase cases[] = {
      {"%d", {}, nullptr},
      {"%d", {"text"}, nullptr},
      {"%d", {1.5}, nullptr},
      {"%f", {1}, nullptr},  // integers are not floats
      {"%s", {5}, nullptr},
      {"%p", {5}, nullptr},
      {"%s%s%s", {"one"}, nullptr},
      {"%*d", {"wide", 1}, nullptr},
      {"%.*f", {1.0, 1.0}, nullptr},
      {"%3:s", {"a", "b"}, nullptr},
      {"%99999999999999999999:s", {"a"}, nullptr},
      {"%y", {1}, nullptr},
      {"%", {}, nullptr},
      {"abc%", {1}, nullptr},
      {"%-", {1}, nullptr},
      {"%5.", {1}, nullptr},
      {"%1:", {1, 2}, nullptr},
      {"%\u00E9", {1}, nullptr},
  };
  for (const FormatCase& c : cases) EXPECT_THROW(Format(c.fmt, c.args), EConvertError) << c.fmt;
}

// Both messages quote the whole format, not just the failing directive.
TEST(FormatTest, ErrorMessagesNameTheFormat) {
  try {
    Format("%s%s%s", {"one"});
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"No argument for format '%s%s%s'");
  }
  try {
    Format("%d", {"x"});
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Format '%d' invalid or incompatible with argument");
  }
}

// Integer widths and precisions, whether written as digits or taken from "*", stop at 4096
// characters. A string precision only cuts, so a huge one leaves "abc" whole. %f stops at 40
// decimals, and %e at 40 significant digits (1 plus 39).
TEST(FormatTest, HugeWidthsAndPrecisionsAreCapped) {
  EXPECT_EQ(Format("%999999999d", {1}).size(), 4096u);
  EXPECT_EQ(Format("%*d", {std::numeric_limits<int>::max(), 1}).size(), 4096u);
  EXPECT_EQ(Format("%.999999999s", {"abc"}), u"abc");
  EXPECT_EQ(Format("%.999999999d", {1}).size(), 4096u);
  EXPECT_EQ(Format("%.999f", {1.0}), u"1." + String(40, u'0'));
  EXPECT_EQ(Format("%.99e", {1.0}), u"1." + String(39, u'0') + u"E+000");
}

// %.0f never switches to exponent form, so the largest long double prints all 4933 integer digits.
// For 1e300, 301 digits make 100 full groups after one leading digit, which adds 100 separators.
TEST(FormatTest, FixedTextOfTheLargestValuesIsComplete) {
  const String text = Format("%.0f", {std::numeric_limits<long double>::max()});
  EXPECT_EQ(text.size(), 4933u);
  EXPECT_EQ(text.substr(0, 6), u"118973");
  const String grouped = Format("%.0n", {1e300});
  EXPECT_EQ(grouped.size(), 301u + 100u);  // 301 digits and a separator per three
}

// The third argument is the precision in significant digits; for ffFixed and ffNumber the fourth
// is the number of decimals.
TEST(FormatTest, FloatToStrFShapes) {
  EXPECT_EQ(FloatToStrF(1234.5678L, TFloatFormat::ffGeneral, 6, 0), u"1234.57");
  EXPECT_EQ(FloatToStrF(1234.5678L, TFloatFormat::ffExponent, 4, 0), u"1.235E+003");
  EXPECT_EQ(FloatToStrF(1234.5678L, TFloatFormat::ffFixed, 15, 1), u"1234.6");
  EXPECT_EQ(FloatToStrF(1234.5678L, TFloatFormat::ffNumber, 15, 2), u"1,234.57");
}

}  // namespace
}  // namespace kv
