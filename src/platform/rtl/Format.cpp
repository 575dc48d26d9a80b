/*
 * Implements Format with one pass of Formatter over the UTF-16 format string. Literal runs are
 * copied; each '%' goes to Directive, which reads an optional index, '-' and width, then to Body,
 * which reads precision, takes an argument, converts it and pads it. FNext is the only cursor into
 * the arguments: NextArg bounds-checks it before each read, and an index moves it. The float
 * helpers work on |v| through snprintf and leave the sign to Convert. The UTF-8 overloads and
 * FloatToStrF all end in the UTF-16 Format.
 */
#include "platform/rtl/Format.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numeric.h"

namespace kv {

namespace {

// Decimal digits of |v| rounded to `sig` significant digits, and the decimal exponent of the
// first digit (v = 0.d1d2... * 10^(exp+1)).
struct Digits {
  std::string digits;
  int exp = 0;
};

// snprintf does the rounding: with sig 3, 1234.5 prints "1.23e+03", giving digits "123" and exp 3.
// Clamping sig to 1..40 keeps the text inside buf.
Digits SignificantDigits(long double v, int sig) {
  char buf[128];
  if (sig < 1) sig = 1;
  if (sig > 40) sig = 40;
  std::snprintf(buf, sizeof buf, "%.*Le", sig - 1, std::fabs(v));
  Digits d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  // atoi reads the exponent's sign as well: "e-05" gives -5.
  if (*p == 'e') d.exp = std::atoi(p + 1);
  return d;
}

std::string FixedText(long double v, int decimals, bool thousands) {
  if (decimals < 0) decimals = 0;
  if (decimals > 40) decimals = 40;
  // The largest long double has 4933 integer digits: size the text instead of guessing.
  const int n = std::snprintf(nullptr, 0, "%.*Lf", decimals, std::fabs(v));
  // The first snprintf with a null buffer returns the needed length; the +1 leaves room for the
  // terminator, which pop_back then removes.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), "%.*Lf", decimals, std::fabs(v));
  s.pop_back();
  if (thousands) {
    size_t dot = s.find('.');
    if (dot == std::string::npos) dot = s.size();
    // Commas go in right to left from the decimal point, so earlier positions stay valid:
    // "1234567.00" becomes "1234,567.00" and then "1,234,567.00". The loop stops at i <= 3, so no
    // leading comma appears.
    for (size_t i = dot; i > 3; i -= 3) s.insert(i - 3, ",");
  }
  return s;
}

std::string ExponentText(long double v, int precision, int expDigits) {
  Digits d = SignificantDigits(v, precision);
  std::string s(1, d.digits[0]);
  if (d.digits.size() > 1) s += "." + d.digits.substr(1);
  char buf[16];
  // The exponent always shows a sign and is zero-padded: 1234.5 at precision 3 with 3 exponent
  // digits gives "1.23E+003".
  std::snprintf(buf, sizeof buf, "E%c%0*d", d.exp < 0 ? '-' : '+', expDigits, std::abs(d.exp));
  return s + buf;
}

std::string GeneralText(long double v, int precision) {
  if (v == 0) return "0";
  // An out-of-range precision falls back to 15.
  if (precision < 1 || precision > 18) precision = 15;
  Digits d = SignificantDigits(v, precision);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  const int n = static_cast<int>(d.digits.size());
  std::string s;
  // Exponent form from `precision` integer digits up and below 0.0001.
  if (d.exp >= precision || d.exp < -4) {
    s = d.digits.substr(0, 1);
    if (n > 1) s += "." + d.digits.substr(1);
    // This exponent is unpadded and signed only when negative: 1.5e-7 gives "1.5E-7".
    s += "E" + std::to_string(d.exp);
  } else if (d.exp < 0) {
    // For 0.00123 the digits are "123" and exp is -3, giving "0." plus two zeros plus "123".
    s = "0." + std::string(static_cast<size_t>(-d.exp - 1), '0') + d.digits;
  } else if (n <= d.exp + 1) {
    // With digits "12" and exp 3, zeros fill the places up to the decimal point: "1200".
    s = d.digits + std::string(static_cast<size_t>(d.exp + 1 - n), '0');
  } else {
    // With digits "12345" and exp 1, the result is "12.345".
    s = d.digits.substr(0, static_cast<size_t>(d.exp + 1)) + "." +
        d.digits.substr(static_cast<size_t>(d.exp + 1));
  }
  return s;
}

class Formatter {
 public:
  Formatter(std::u16string_view fmt, std::initializer_list<TVarRec> args)
      : FFmt(fmt), FArgs(args) {}

  String Run() {
    size_t i = 0;
    while (i < FFmt.size()) {
      const size_t pct = FFmt.find(u'%', i);
      if (pct == std::u16string_view::npos) {
        FOut.append(FFmt.substr(i));
        break;
      }
      FOut.append(FFmt.substr(i, pct - i));
      // Directive returns the index just past the directive, so the loop resumes at the next
      // literal run.
      i = Directive(pct + 1);
    }
    return FOut;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError(Format(consts::SInvalidFormat, {String(FFmt)}));
  }
  [[noreturn]] void Missing() const {
    throw EConvertError(Format(consts::SArgumentMissing, {String(FFmt)}));
  }

  const TVarRec& NextArg() {
    if (FNext >= FArgs.size()) Missing();
    // FNext advances only after the bounds check, so no read goes past the list.
    return FArgs.begin()[FNext++];
  }

  // Reads a number or "*" (taken from the arguments); -1 when absent.
  int ReadNumber(size_t& i) {
    if (i < FFmt.size() && FFmt[i] == u'*') {
      ++i;
      const TVarRec& a = NextArg();
      if (a.VKind() != TVarRec::Kind::Int && a.VKind() != TVarRec::Kind::UInt) Invalid();
      const int64_t v = a.VKind() == TVarRec::Kind::Int ? a.AsInt() : static_cast<int64_t>(a.AsUInt());
      // A negative '*' value counts as absent. Large values are capped at 4096, as literal digits
      // are below, which bounds the padding one directive can allocate.
      return v < 0 ? -1 : static_cast<int>(std::min<int64_t>(v, 4096));
    }
    if (i >= FFmt.size() || FFmt[i] < u'0' || FFmt[i] > u'9') return -1;
    int v = 0;
    while (i < FFmt.size() && FFmt[i] >= u'0' && FFmt[i] <= u'9') {
      // Capping at every step keeps v from overflowing on a long digit run.
      v = std::min(v * 10 + (FFmt[i] - u'0'), 4096);
      ++i;
    }
    return v;
  }

  size_t Directive(size_t i) {
    if (i < FFmt.size() && FFmt[i] == u'%') {
      FOut.push_back(u'%');
      return i + 1;
    }
    // An index ("2:" or "*:") picks the argument this and the following directives use.
    size_t j = i;
    while (j < FFmt.size() && FFmt[j] >= u'0' && FFmt[j] <= u'9') ++j;
    // '*' counts as an index only as the first character, so "*:" is an index but "2*:" is not.
    if (j < FFmt.size() && FFmt[j] == u'*' && j == i) ++j;
    if (j > i && j < FFmt.size() && FFmt[j] == u':') {
      // ReadNumber rereads the digits or '*' from i; a '*' index uses up an argument to get the
      // index. "%1:s %s" uses argument 1 and then argument 2. A negative '*' index gives -1, which
      // is clamped to 0.
      FNext = static_cast<size_t>(std::max(ReadNumber(i), 0));
      i = j + 1;
    }
    bool left = false;
    if (i < FFmt.size() && FFmt[i] == u'-') left = true, ++i;
    const int width = ReadNumber(i);
    return Body(i, left, width);
  }

  size_t Body(size_t i, bool left, int width) {
    int prec = -1;
    if (i < FFmt.size() && FFmt[i] == u'.') {
      ++i;
      prec = ReadNumber(i);
      // A '.' with no digits means precision 0, not absent.
      if (prec < 0) prec = 0;
    }
    if (i >= FFmt.size()) Invalid();
    // Setting bit 0x20 lower-cases ASCII letters, so "%D" acts as "%d".
    const char16_t type = static_cast<char16_t>(FFmt[i] | 0x20);  // ASCII lower case
    const TVarRec& a = NextArg();
    String text = Convert(type, a, prec);
    // Padding only widens and never cuts: "%5d" with 42 gives "   42", and "%-5d" gives "42   ".
    if (width > 0 && static_cast<int>(text.size()) < width) {
      const String pad(static_cast<size_t>(width) - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    FOut += text;
    return i + 1;
  }

  String Convert(char16_t type, const TVarRec& a, int prec) {
    using K = TVarRec::Kind;
    switch (type) {
      case u'd':
      case u'u':
      case u'x': {
        if (a.VKind() != K::Int && a.VKind() != K::UInt) Invalid();
        const bool negative = a.VKind() == K::Int && a.AsInt() < 0;
        const bool neg = negative && type == u'd';
        // An Int is reinterpreted as uint64; for a negative %d, the wrapping negation below
        // recovers the magnitude, and this holds even for INT64_MIN.
        uint64_t mag = a.VKind() == K::UInt ? a.AsUInt() : static_cast<uint64_t>(a.AsInt());
        if (neg) mag = 0ULL - mag;
        // %u and %x show a negative number as its bit pattern: 32 bits when it fits an
        // Int32, as most arguments are, 64 bits otherwise.
        if (negative && !neg && a.AsInt() >= INT32_MIN) mag &= 0xFFFFFFFFULL;
        // So %u of -1 gives 4294967295, and %x of -1 gives the hex of 0xFFFFFFFF.
        String digits = type == u'x' ? IntToHex(mag, 1) : UIntToStr(mag);
        // Zeros are added before the sign: "%.4d" of -7 gives "-0007".
        if (prec > 0 && static_cast<int>(digits.size()) < prec)
          digits.insert(0, static_cast<size_t>(prec) - digits.size(), u'0');
        return neg ? u"-" + digits : digits;
      }
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm': {
        if (a.VKind() != K::Float) Invalid();
        const long double v = a.AsFloat();
        if (std::isnan(v)) return u"NAN";
        if (std::isinf(v)) return v < 0 ? u"-INF" : u"INF";
        std::string s;
        // Default precision is 15 for %e and %g and 2 decimals for %f, %n and %m; %n and %m add
        // thousands separators.
        if (type == u'e') s = ExponentText(v, prec < 0 ? 15 : std::max(prec, 1), 3);
        else if (type == u'g') s = GeneralText(v, prec < 0 ? 15 : prec);
        else s = FixedText(v, prec < 0 ? 2 : prec, type != u'f');
        // A result made only of zeros and punctuation gets no minus sign, so -0.001 with "%.2f"
        // prints "0.00".
        const bool zero = s.find_first_not_of("0.,E+-") == std::string::npos;
        return Latin1ToString((std::signbit(v) && !zero ? "-" : "") + s);
      }
      case u's':
        if (a.VKind() != K::Str) Invalid();
        // Precision truncates a string to that many UTF-16 units.
        return prec >= 0 ? a.AsString().substr(0, static_cast<size_t>(prec)) : a.AsString();
      case u'p':
        if (a.VKind() != K::Pointer) Invalid();
        // The digit count passed is two per pointer byte.
        return IntToHex(a.AsUInt(), 2 * static_cast<int>(sizeof(void*)));
      default:
        Invalid();
    }
  }

  std::u16string_view FFmt;
  std::initializer_list<TVarRec> FArgs;
  size_t FNext = 0;
  String FOut;
};

}  // namespace

String Format(std::u16string_view fmt, std::initializer_list<TVarRec> args) {
  return Formatter(fmt, args).Run();
}

String Format(std::string_view fmtUtf8, std::initializer_list<TVarRec> args) {
  // The temporary UTF-16 String lives until the full expression ends, so the view stays valid for
  // the whole call.
  return Format(std::u16string_view(Utf8ToString(fmtUtf8)), args);
}

String Format(const char* fmtUtf8, std::initializer_list<TVarRec> args) {
  return Format(std::string_view(fmtUtf8), args);
}

String FloatToStrF(long double v, TFloatFormat format, int precision, int digits) {
  switch (format) {
    // Precision goes in through '*', so the argument list is the count first and then the value;
    // ffFixed and ffNumber pass digits instead.
    case TFloatFormat::ffGeneral: return Format("%.*g", {precision, v});
    case TFloatFormat::ffExponent: return Format("%.*e", {precision, v});
    case TFloatFormat::ffFixed: return Format("%.*f", {digits, v});
    case TFloatFormat::ffNumber: return Format("%.*n", {digits, v});
  }
  // Reached only for a format value outside the enum, giving an empty string.
  return {};
}

}  // namespace kv
