/*
 * Tests the numeric helpers: Round and Trunc to int64, Div, Mod and MulDiv, integer text in both
 * directions, FloatToStr and StrToFloat, and exact round-trip text for float, double and long
 * double. Most tests are tables of input and expected result, with std::nullopt marking text that
 * must be refused. Out-of-range values raise EInvalidOp or EDivByZero, and bad text raises
 * EConvertError with the text quoted.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numeric.h"

namespace kv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 2^63, the first double above the int64 range; its negation is exactly INT64_MIN.
constexpr double kTwo63 = 9223372036854775808.0;

// --- Round, Trunc

TEST(NumericRoundTest, TiesGoToEven) {
  struct Case {
    double x;
    int64_t expected;
  };
  // Doubles just below 2^63 are 1024 apart, so kTwo63 - 1024 is the largest one and equals
  // INT64_MAX - 1023. At 2^52 + 1 a double has no fraction bits left, so rounding must return it
  // unchanged.
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {-3.5, -4},
      {2.4, 2},
      {2.6, 3},
      {-2.6, -3},
      {0.49999999999999994, 0},  // the largest double below 0.5: adding 0.5 would round up
      {4503599627370497.0, 4503599627370497},  // 2^52 + 1: no fraction left to round
      {-kTwo63, INT64_MIN},
      {kTwo63 - 1024, INT64_MAX - 1023},  // the largest double below 2^63
  };
  for (const Case& c : cases) EXPECT_EQ(Round(c.x), c.expected) << c.x;
}

TEST(NumericRoundTest, TruncGoesTowardZero) {
  struct Case {
    double x;
    int64_t expected;
  };
  const Case cases[] = {
      {2.9, 2}, {-2.9, -2}, {-0.5, 0}, {1e18, 1000000000000000000}, {-kTwo63, INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(Trunc(c.x), c.expected) << c.x;
}

TEST(NumericRoundTest, ValuesOutsideInt64RaiseInvalidOp) {
  // Below -2^63, doubles are 2048 apart, so -kTwo63 - 2048 is the first value past INT64_MIN.
  const double cases[] = {kNaN, kInf, -kInf, kTwo63, 1e19, -1e19, -kTwo63 - 2048};
  for (double x : cases) {
    EXPECT_THROW(Round(x), EInvalidOp) << x;
    EXPECT_THROW(Trunc(x), EInvalidOp) << x;
  }
}

// --- Div, Mod, MulDiv

TEST(NumericDivTest, TruncatesTowardZero) {
  struct Case {
    int64_t a, b, div, mod;
  };
  // The quotient truncates toward zero and the remainder takes the dividend's sign. INT64_MIN div
  // INT64_MAX is -1 with remainder -1, because INT64_MIN = -INT64_MAX - 1.
  const Case cases[] = {
      {7, 2, 3, 1},
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {-7, -2, 3, -1},
      {INT64_MIN, 1, INT64_MIN, 0},
      {INT64_MIN, -1, INT64_MIN, 0},  // wraps instead of trapping
      {INT64_MAX, -1, -INT64_MAX, 0},
      {INT64_MIN, INT64_MAX, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Div(c.a, c.b), c.div) << c.a << " div " << c.b;
    EXPECT_EQ(Mod(c.a, c.b), c.mod) << c.a << " mod " << c.b;
  }
  EXPECT_THROW(Div(5, 0), EDivByZero);
  EXPECT_THROW(Mod(INT64_MIN, 0), EDivByZero);
}

TEST(NumericDivTest, MulDivRoundsHalvesAwayFromZeroAndReportsMinusOne) {
  struct Case {
    int32_t a, b, c, expected;
  };
  // The 64-bit product is rounded half away from zero: 5*3/2 = 7.5 gives 8, and 2*1/3 = 0.67 gives
  // 1. A zero divisor, or a result outside int32 such as INT32_MIN*1/-1 = 2^31, gives -1, which
  // matches a real result of -1 such as -2*1/3.
  const Case cases[] = {
      {5, 3, 2, 8},
      {-5, 3, 2, -8},
      {5, -3, 2, -8},
      {5, 3, -2, -8},
      {-5, -3, -2, -8},
      {-5, -3, 2, 8},
      {1, 1, 3, 0},
      {2, 1, 3, 1},
      {-2, 1, 3, -1},
      {100000, 100000, 100000, 100000},  // the product needs 64 bits
      {INT32_MIN, 1, 1, INT32_MIN},
      {INT32_MIN, 1, INT32_MIN, 1},
      {7, 9, 0, -1},                      // zero divisor
      {INT32_MAX, 2, 1, -1},              // overflow
      {INT32_MIN, -1, 1, -1},
      {INT32_MIN, 1, -1, -1},
      {INT32_MIN, INT32_MIN, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

// --- Integer text

TEST(NumericIntTextTest, IntToStrAndIntToHex) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-42), u"-42");
  EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
  EXPECT_EQ(UIntToStr(UINT64_MAX), u"18446744073709551615");
  struct Case {
    uint64_t v;
    int digits;
    const char16_t* expected;
  };
  // IntToHex prints uppercase, padded to the digit count; a negative count sets no minimum.
  const Case cases[] = {
      {255, 4, u"00FF"}, {0, 0, u"0"},  {0xABC, 1, u"ABC"}, {UINT64_MAX, 1, u"FFFFFFFFFFFFFFFF"},
      {1, -5, u"1"},     {1, 100, u"00000000000000000000000000000001"},  // capped at 32
  };
  for (const Case& c : cases) EXPECT_EQ(IntToHex(c.v, c.digits), c.expected) << c.v;
}

TEST(NumericIntTextTest, TryStrToIntTable) {
  struct Case {
    const char16_t* text;
    std::optional<int32_t> expected;
  };
  // Leading blanks are skipped but trailing ones are not. A sign may come before a "$", "0x" or
  // "x" prefix. Hex text is read as a 32-bit pattern, so $FFFFFFFF is -1, while decimal 2147483648
  // is out of range. Only ASCII digits count.
  const Case cases[] = {
      {u"123", 123},
      {u"+5", 5},
      {u"-5", -5},
      {u"  42", 42},
      {u"007", 7},
      {u"$FF", 255},
      {u"$ff", 255},
      {u"0x1F", 31},
      {u"0X1f", 31},
      {u"x10", 16},
      {u"-$10", -16},
      {u"$FFFFFFFF", -1},  // hexadecimal is a 32-bit pattern
      {u"$80000000", INT32_MIN},
      {u"2147483647", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"2147483648", std::nullopt},
      {u"-2147483649", std::nullopt},
      {u"$100000000", std::nullopt},
      {u"99999999999999999999999", std::nullopt},
      {u"", std::nullopt},
      {u" ", std::nullopt},
      {u"-", std::nullopt},
      {u"$", std::nullopt},
      {u"0x", std::nullopt},
      {u"12a", std::nullopt},
      {u"1 2", std::nullopt},
      {u"42 ", std::nullopt},  // nothing may follow, blanks included
      {u"- 5", std::nullopt},
      {u"+-5", std::nullopt},
      {u"$G", std::nullopt},
      {u"1.0", std::nullopt},
      {u"\uFF11", std::nullopt},  // a full-width digit is not a digit
  };
  for (const Case& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.expected) << StringToUtf8(c.text);
}

TEST(NumericIntTextTest, Int64RangeAndErrors) {
  struct Case {
    const char16_t* text;
    std::optional<int64_t> expected;
  };
  // For 64-bit reading, hex text is a 64-bit pattern.
  const Case cases[] = {
      {u"9223372036854775807", INT64_MAX},
      {u"-9223372036854775808", INT64_MIN},
      {u"9223372036854775808", std::nullopt},
      {u"-9223372036854775809", std::nullopt},
      {u"$FFFFFFFF", 0xFFFFFFFFLL},  // 64-bit reading keeps the value
      {u"$FFFFFFFFFFFFFFFF", -1},
      {u"$10000000000000000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TryStrToInt64(c.text), c.expected) << StringToUtf8(c.text);

  EXPECT_EQ(StrToInt(u"$7FFFFFFF"), INT32_MAX);
  EXPECT_EQ(StrToInt64(u"-1"), -1);
  // StrToIntDef returns the default instead of throwing.
  EXPECT_EQ(StrToIntDef(u"junk", 7), 7);
  EXPECT_EQ(StrToIntDef(u"8", 7), 8);
  try {
    StrToInt(u"12x");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'12x' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt64(u""), EConvertError);
}

// --- Float text

TEST(NumericFloatTextTest, FloatToStrUsesFifteenDigitsInGeneralFormat) {
  struct Case {
    double v;
    const char16_t* expected;
  };
  // 15 significant digits: 1/3 prints as fifteen 3s, and 0.1 + 0.2 (0.30000000000000004) rounds to
  // 0.3. 123456789012345 has 15 integer digits and prints plain, while 1e15 has 16 and takes an
  // exponent with no plus sign and no padding. Negative zero prints as "0".
  const Case cases[] = {
      {0, u"0"},
      {-0.0, u"0"},
      {0.1, u"0.1"},
      {1.5, u"1.5"},
      {-2.25, u"-2.25"},
      {100, u"100"},
      {1.0 / 3, u"0.333333333333333"},
      {2.0 / 3, u"0.666666666666667"},
      {0.1 + 0.2, u"0.3"},
      {123456789012345.0, u"123456789012345"},
      {1e15, u"1E15"},  // the exponent form starts at 15 integer digits
      {1234567890123456789.0, u"1.23456789012346E18"},
      {1e20, u"1E20"},
      {1e100, u"1E100"},
      {0.0001, u"0.0001"},
      {0.00012345, u"0.00012345"},
      {0.00001, u"1E-5"},  // and below 0.0001
      {-1.5e-7, u"-1.5E-7"},
      {kInf, u"INF"},
      {-kInf, u"-INF"},
      {kNaN, u"NAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.v), c.expected) << c.v;
}

TEST(NumericFloatTextTest, StrToFloatTable) {
  struct Case {
    const char16_t* text;
    std::optional<double> expected;
  };
  // Blanks around the number are accepted, but a no-break space is not. Hex text is refused, and
  // INF and NAN are read as words.
  const Case cases[] = {
      {u"1.5", 1.5},
      {u" 2.5 ", 2.5},
      {u"-1e3", -1000},
      {u"1E-2", 0.01},
      {u"+3", 3},
      {u"0.1", 0.1},
      {u"INF", kInf},
      {u"-INF", -kInf},
      {u"", std::nullopt},
      {u"abc", std::nullopt},
      {u"1.5x", std::nullopt},
      {u"1,5", std::nullopt},  // "." is the only decimal separator
      {u"1e", std::nullopt},
      {u"--1", std::nullopt},
      {u"+-1", std::nullopt},
      {u"+-INF", std::nullopt},
      {u"0x10", std::nullopt},
      {u"1\u00A0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TryStrToFloat(c.text), c.expected) << StringToUtf8(c.text);
  EXPECT_TRUE(std::isnan(StrToFloat(u"NAN")));
  try {
    StrToFloat(u"x1");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'x1' is not a valid floating point value");
  }
}

// Same value, sign of zero included; any NaN matches any NaN.
template <class T>
bool SameFloat(T a, T b) {
  // NaN payloads are ignored: any NaN matches any NaN.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // == treats 0.0 and -0.0 as equal, so signbit is compared as well.
  return a == b && std::signbit(a) == std::signbit(b);
}

// FloatToRoundTripText must give text that TryParseDouble reads back to the same bits, denormals
// and signed zero included.
TEST(NumericRoundTripTest, DoublesSurviveTextExactly) {
  const double values[] = {
      0.1,     1.0 / 3,     -0.0,  0.0,  1e-310 /* denormal */, std::numeric_limits<double>::denorm_min(),
      DBL_MIN, DBL_MAX,     -DBL_MAX, 123456789.125, 5e-324,      kInf, -kInf, kNaN,
  };
  for (double v : values) {
    const std::string text = FloatToRoundTripText(v);
    const std::optional<double> back = TryParseDouble(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_TRUE(SameFloat(*back, v)) << text;
    // A NaN is written only as "NAN", so no payload survives to compare bit patterns.
    if (!std::isnan(v)) {
      EXPECT_EQ(std::bit_cast<uint64_t>(*back), std::bit_cast<uint64_t>(v)) << text;
    }
  }
  EXPECT_EQ(FloatToRoundTripText(0.1), "0.1");  // shortest, not 17 digits
  EXPECT_EQ(FloatToRoundTripText(-0.0), "-0");
  EXPECT_EQ(FloatToRoundTripText(-kInf), "-INF");
  EXPECT_EQ(FloatToRoundTripText(kNaN), "NAN");
}

// The same check for float with TryParseSingle and long double with TryParseExtended.
TEST(NumericRoundTripTest, SinglesAndExtendedsSurviveTextExactly) {
  using FL = std::numeric_limits<float>;
  const float singles[] = {0.1f,    1.0f / 3,          -0.0f,          FLT_MAX,       FLT_MIN,
                           FL::denorm_min(), 16777217.0f, -FL::infinity(), FL::quiet_NaN()};
  for (float v : singles) {
    const std::string text = FloatToRoundTripText(v);
    const std::optional<float> back = TryParseSingle(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_TRUE(SameFloat(*back, v)) << text;
  }
  EXPECT_EQ(FloatToRoundTripText(0.1f), "0.1");
  // Parsed straight into a float: no double rounding on the way.
  EXPECT_EQ(TryParseSingle("0.1"), 0.1f);
  // The text sits just above the midpoint 1 + 2^-24 between 1 and the next float. A double would
  // round it to that midpoint, and rounding the midpoint to float would tie to even and give 1.
  // Parsing straight to float rounds up to 1 + 2^-23.
  EXPECT_EQ(TryParseSingle("1.00000005960464477539062500000001"), 1.00000011920928955078125f);

  using LL = std::numeric_limits<long double>;
  const long double extendeds[] = {0.1L,     1.0L / 3,          -0.0L,         LDBL_MAX,
                                    LDBL_MIN, LL::denorm_min(),  1e-4940L,      -1e-4940L,
                                    LL::infinity(), LL::quiet_NaN()};
  for (long double v : extendeds) {
    const std::string text = FloatToRoundTripText(v);
    const std::optional<long double> back = TryParseExtended(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_TRUE(SameFloat(*back, v)) << text;
  }
  // 1e-5000 is below the smallest long double denormal, so it is refused instead of read as zero;
  // 1e5000 overflows.
  EXPECT_FALSE(TryParseExtended("1e-5000").has_value());  // vanishes to zero
  EXPECT_FALSE(TryParseExtended("1e5000").has_value());
}

TEST(NumericRoundTripTest, ParsersTakeOnlyAWholeNumber) {
  // Unlike StrToFloat, these parsers accept no blanks at all. 1e400 is past the double range.
  const char* bad[] = {"", "+", "-", " 1", "1 ", "1.0.0", "0x10", "+-1", "--1", "1e", "e5", "1e400", "INFX"};
  for (const char* text : bad) {
    EXPECT_FALSE(TryParseDouble(text).has_value()) << text;
    EXPECT_FALSE(TryParseSingle(text).has_value()) << text;
  }
  EXPECT_FALSE(TryParseSingle("1e39").has_value());  // past the float range
  EXPECT_EQ(TryParseDouble("+2.5"), 2.5);
  EXPECT_EQ(TryParseDouble("+INF"), kInf);
}

}  // namespace
}  // namespace kv
