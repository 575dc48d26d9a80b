/*
 * Numeric conversions and integer arithmetic with fixed rules. Float text goes through
 * std::to_chars and std::from_chars, which ignore the locale. The special values INF, -INF and NAN
 * are handled before the library call. A long double that from_chars reports as out of range is
 * read a second time with strtold in the C locale. Integer text is parsed by hand into an unsigned
 * accumulator, checked against a limit chosen from the sign and the base, and the 32-bit readers
 * narrow the 64-bit result. Range, division and parse errors raise exceptions, while the Try
 * functions return an empty optional instead.
 */
#include "platform/rtl/Numeric.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace kv {

namespace {

// Round and Trunc call this before casting to int64_t, because casting a double outside that range
// is undefined.
void CheckIntRange(double x) {
  // -2^63 and 2^63 are exactly representable: the first fits, the second does not. The
  // negated form also refuses NaN.
  if (!(x >= -9223372036854775808.0) || !(x < 9223372036854775808.0))
    throw EInvalidOp(consts::SInvalidOp);
}

template <class T>
std::string ToCharsText(T v) {
  // The special values are spelled exactly as FromCharsText matches them, so text written by
  // FloatToRoundTripText reads back through the TryParse functions.
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  // With no precision given, to_chars writes the shortest text that reads back to the same value.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The standard library's from_chars reports long doubles that come out denormal as out of
// range. Once from_chars has matched the whole text as a decimal number, strtold in the C
// locale reads it; values that overflow or vanish to zero stay refused.
std::optional<long double> DenormalExtended(std::string_view s) {
  // Created once and kept for the life of the process, so the decimal separator is '.' whatever
  // the global locale is.
  static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string text(s);
  char* end = nullptr;
  const long double v = ::strtold_l(text.c_str(), &end, cLocale);
  // Only a match of the whole text counts. A result of zero or infinity means the value really
  // lies outside the range and stays refused.
  if (end != text.c_str() + text.size() || v == 0 || std::isinf(v)) return std::nullopt;
  return v;
}

template <class T>
std::optional<T> FromCharsText(std::string_view s) {
  if (s == "INF" || s == "+INF") return std::numeric_limits<T>::infinity();
  if (s == "-INF") return -std::numeric_limits<T>::infinity();
  if (s == "NAN") return std::numeric_limits<T>::quiet_NaN();
  // from_chars does not accept a leading '+', so it is stripped here: "+1.5" reads as 1.5.
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    // from_chars reads a '-' of its own, which must not follow the '+'.
    if (!s.empty() && s[0] == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  T v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // This is checked before the error code. A partial match such as "1.5x" fails, and a whole-text
  // match that is out of range still reaches the long double retry.
  if (r.ptr != s.data() + s.size()) return std::nullopt;
  if constexpr (std::is_same_v<T, long double>) {
    if (r.ec == std::errc::result_out_of_range) return DenormalExtended(s);
  }
  if (r.ec != std::errc()) return std::nullopt;
  return v;
}

}  // namespace

int64_t Round(double x) {
  CheckIntRange(x);
  double f = std::floor(x);
  const double d = x - f;
  // Ties go to the even neighbour by testing the floor's parity. For 2.5, f = 2 and d = 0.5 with
  // fmod 0, so the result stays 2. For -2.5, f = -3 and d = 0.5 with fmod -1, so f becomes -2.
  if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
  CheckIntRange(f);
  return static_cast<int64_t>(f);
}

int64_t Trunc(double x) {
  CheckIntRange(x);
  // The cast truncates toward zero, so -2.7 gives -2.
  return static_cast<int64_t>(x);
}

int64_t Div(int64_t a, int64_t b) {
  if (b == 0) throw EDivByZero(consts::SDivByZero);
  // INT64_MIN / -1 gives INT64_MIN here.
  if (b == -1) return static_cast<int64_t>(0ULL - static_cast<uint64_t>(a));  // no UB at INT64_MIN
  return a / b;
}

int64_t Mod(int64_t a, int64_t b) {
  if (b == 0) throw EDivByZero(consts::SDivByZero);
  // Any value modulo -1 is 0. Returning early avoids INT64_MIN % -1, which overflows.
  if (b == -1) return 0;
  return a % b;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  // The product of two 32-bit values always fits in 64 bits.
  const int64_t n = static_cast<int64_t>(a) * b;
  const bool negative = (n < 0) != (c < 0);
  // Working on magnitudes lets the added half divisor round away from zero for either sign. For 7
  // * 3 / 2, (21 + 1) / 2 gives 11; for -7 * 3 / 2 the result is -11.
  const uint64_t un = n < 0 ? 0ULL - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const uint64_t uc = c < 0 ? 0ULL - static_cast<uint64_t>(static_cast<int64_t>(c))
                            : static_cast<uint64_t>(c);
  const uint64_t q = (un + uc / 2) / uc;  // halves away from zero
  // A negative result may reach magnitude 2^31, which is INT32_MIN; a positive one stops at
  // INT32_MAX.
  if (q > (negative ? 0x80000000ULL : 0x7FFFFFFFULL)) return -1;
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(q)) : static_cast<int32_t>(q);
}

String IntToStr(int64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return Latin1ToString(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

String UIntToStr(uint64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return Latin1ToString(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

String IntToHex(uint64_t v, int digits) {
  static const char16_t* kHex = u"0123456789ABCDEF";
  String s;
  // The do/while makes 0 still yield "0". Digits are prepended starting from the lowest nibble.
  do {
    s.insert(s.begin(), kHex[v & 15]);
    v >>= 4;
  } while (v != 0);
  // The pad width is capped at 32: IntToHex(255, 4) gives "00FF".
  if (digits > 32) digits = 32;
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), u'0');
  return s;
}

std::optional<int64_t> TryStrToInt64(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  unsigned base = 10;
  // A lone "$", "x" or "X", or a "0x" or "0X" pair, switches to base 16. A sign may come before
  // the prefix, not after it.
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    base = 16, ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16, i += 2;
  }
  // Text with nothing left after the sign and prefix, such as "-" or "$", is not a number.
  if (i >= s.size()) return std::nullopt;
  uint64_t v = 0;
  // The limit is the largest magnitude allowed. It is 2^63 for a negative value, so
  // "-9223372036854775808" reads. It is 2^63 - 1 for positive decimal and the full 64 bits for
  // positive hexadecimal.
  const uint64_t limit = neg ? 0x8000000000000000ULL : (base == 16 ? ~0ULL : 0x7FFFFFFFFFFFFFFFULL);
  for (; i < s.size(); ++i) {
    const char16_t c = s[i];
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return std::nullopt;
    // The check runs before multiplying, so v * base + d never exceeds the limit or wraps.
    if (v > (limit - d) / base) return std::nullopt;
    v = v * base + d;
  }
  // Hexadecimal text names a bit pattern, so $FFFFFFFFFFFFFFFF is -1.
  return neg ? static_cast<int64_t>(0ULL - v) : static_cast<int64_t>(v);
}

std::optional<int32_t> TryStrToInt(std::u16string_view s) {
  auto v = TryStrToInt64(s);
  if (!v) return std::nullopt;
  // Hexadecimal up to $FFFFFFFF is a 32-bit pattern, as the platform reads it.
  const bool hex = s.find_first_of(u"$xX") != std::u16string_view::npos;
  // "$FFFFFFFF" reads as 4294967295 and becomes -1, while decimal "4294967295" fails the range
  // check below.
  if (hex && *v >= 0 && *v <= 0xFFFFFFFFLL) return static_cast<int32_t>(static_cast<uint32_t>(*v));
  if (*v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

int32_t StrToInt(std::u16string_view s) {
  if (auto v = TryStrToInt(s)) return *v;
  throw EConvertError(Format(consts::SInvalidInteger, {String(s)}));
}

int64_t StrToInt64(std::u16string_view s) {
  if (auto v = TryStrToInt64(s)) return *v;
  throw EConvertError(Format(consts::SInvalidInteger, {String(s)}));
}

int32_t StrToIntDef(std::u16string_view s, int32_t def) { return TryStrToInt(s).value_or(def); }

String FloatToStr(double v) {
  if (std::isnan(v)) return u"NAN";
  if (std::isinf(v)) return v < 0 ? u"-INF" : u"INF";
  return Format("%g", {v});
}

std::optional<double> TryStrToFloat(std::u16string_view s) {
  // The text is trimmed and any character above 127 is refused, so the Latin-1 conversion hands
  // the parser only ASCII.
  const String t = Trim(s);
  for (auto c : t)
    if (c > 127) return std::nullopt;
  return FromCharsText<double>(StringToLatin1(t));
}

double StrToFloat(std::u16string_view s) {
  if (auto v = TryStrToFloat(s)) return *v;
  throw EConvertError(Format(consts::SInvalidFloat, {String(s)}));
}

std::string FloatToRoundTripText(double v) { return ToCharsText(v); }
std::string FloatToRoundTripText(float v) { return ToCharsText(v); }
std::string FloatToRoundTripText(long double v) { return ToCharsText(v); }

std::optional<double> TryParseDouble(std::string_view s) { return FromCharsText<double>(s); }
std::optional<float> TryParseSingle(std::string_view s) { return FromCharsText<float>(s); }
std::optional<long double> TryParseExtended(std::string_view s) {
  return FromCharsText<long double>(s);
}

}  // namespace kv
