// Value parsers shared by every numeric, colour and transform attribute.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/rtl/Numeric.h"
#include "svg/uKvSvgRender.h"
#include "svg/uKvSvgText.h"

namespace kv {

using namespace svg;

namespace {

constexpr double kPi = 3.1415926535897932385;
// Each power of ten listed is exact in a double, so a mantissa under 10^15 (below 2^53) multiplied
// or divided by one of them is a single correctly rounded step.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsNumSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// Mantissa digits m and exponent e of m x 10^e, exact when the digits fit a double exactly;
// otherwise the decimal text goes through from_chars, which rounds correctly.
double DecimalToDouble(std::string_view intDigits, std::string_view fracDigits, int64_t exp10) {
  // Zeros before the first significant digit are skipped and not counted toward the 15-digit
  // limit: "0.005" gives m = 5 with one digit.
  uint64_t m = 0;
  int digits = 0;
  for (std::string_view part : {intDigits, fracDigits})
    for (char c : part) {
      if (digits == 0 && c == '0') continue;
      m = m * 10 + static_cast<uint64_t>(c - '0');
      if (++digits > 15) break;
    }
  // Fraction digits were folded into m as an integer, so their count comes off the exponent:
  // "12.5e2" gives m = 125 and e = 1.
  const int64_t e = exp10 - static_cast<int64_t>(fracDigits.size());
  if (m == 0) return 0;
  // "1.5" gives 15 / 10 here; an exponent such as 30, or a 16th significant digit, goes to
  // from_chars instead.
  if (digits <= 15 && e >= -22 && e <= 22)
    return e < 0 ? static_cast<double>(m) / kExactPowers[-e] : static_cast<double>(m) * kExactPowers[e];
  std::string text;
  text.reserve(intDigits.size() + fracDigits.size() + 24);
  // The leading "0" keeps a digit before the dot when intDigits is empty (".5" becomes "0.5e0"),
  // and the printed exponent equals exp10.
  text.append("0").append(intDigits).append(".").append(fracDigits).append("e").append(std::to_string(e + static_cast<int64_t>(fracDigits.size())));
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars leaves v unchanged when the result is out of range, so overflow (positive exponent)
  // saturates to kMaxSvgNumber and underflow gives 0.
  if (res.ec == std::errc::result_out_of_range) return exp10 > 0 ? kMaxSvgNumber : 0;
  return v;
}

}  // namespace

TSvgMatrix MatIdentity() { return {}; }

// With MatApply's layout the product applies m2 to a point first and m1 second.
TSvgMatrix MatMul(const TSvgMatrix& m1, const TSvgMatrix& m2) {
  return {m1.a * m2.a + m1.c * m2.b,        m1.b * m2.a + m1.d * m2.b,        m1.a * m2.c + m1.c * m2.d,
          m1.b * m2.c + m1.d * m2.d,        m1.a * m2.e + m1.c * m2.f + m1.e, m1.b * m2.e + m1.d * m2.f + m1.f};
}

TSvgMatrix MatTranslate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
TSvgMatrix MatScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

TSvgMatrix MatRotate(double deg) {
  const double r = deg * kPi / 180;
  const double c = std::cos(r), s = std::sin(r);
  return {c, s, -s, c, 0, 0};
}

TFloatPoint MatApply(const TSvgMatrix& m, double x, double y) {
  return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

void NumInit(TNumScanner& sc, std::string_view s) {
  sc.S = s;
  sc.Pos = 0;
  sc.Len = s.size();
}

// Reads one number after any separators; a sign or a second dot starts the next number without a
// separator, so "10-5" scans as 10 and -5, and "1.5.5" as 1.5 and 0.5.
bool NumNext(TNumScanner& sc, double& value) {
  const std::string_view s = sc.S;
  size_t i = sc.Pos;
  while (i < sc.Len && IsNumSeparator(s[i])) ++i;
  const size_t start = i;
  if (i < sc.Len && (s[i] == '+' || s[i] == '-')) ++i;
  bool dot = false, exp = false;
  while (i < sc.Len) {
    const char c = s[i];
    if (IsDigit(c)) {
      ++i;
    } else if (c == '.' && !dot && !exp) {
      dot = true;
      ++i;
    } else if ((c == 'e' || c == 'E') && !exp) {
      exp = true;
      ++i;
      if (i < sc.Len && (s[i] == '+' || s[i] == '-')) ++i;
    } else {
      break;
    }
  }
  // Nothing consumed means end of text or a character such as ')' or a letter; Pos stays there, so
  // every later call fails too.
  if (i == start) return false;
  value = SvgStrToFloat(s.substr(start, i - start));
  sc.Pos = i;
  return true;
}

// A lone '0' or '1' is taken as one flag even with no separator after it, so "10" yields 1 then 0;
// anything else goes through NumNext.
bool NumNextFlag(TNumScanner& sc, double& value) {
  size_t i = sc.Pos;
  while (i < sc.Len && IsNumSeparator(sc.S[i])) ++i;
  if (i < sc.Len && (sc.S[i] == '0' || sc.S[i] == '1')) {
    value = sc.S[i] - '0';
    sc.Pos = i + 1;
    return true;
  }
  return NumNext(sc, value);
}

// Reads the leading number and ignores what follows, so "12abc" gives 12; only spaces are skipped
// before it.
double SvgStrToFloat(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  double sign = 1;
  if (i < n && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
  const size_t intStart = i;
  while (i < n && IsDigit(s[i])) ++i;
  const std::string_view intDigits = s.substr(intStart, i - intStart);
  std::string_view fracDigits;
  if (i < n && s[i] == '.') {
    const size_t fracStart = ++i;
    while (i < n && IsDigit(s[i])) ++i;
    fracDigits = s.substr(fracStart, i - fracStart);
  }
  if (intDigits.empty() && fracDigits.empty()) return 0;
  int64_t exp10 = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    int64_t expSign = 1;
    if (i < n && (s[i] == '+' || s[i] == '-')) expSign = s[i++] == '-' ? -1 : 1;
    // Long exponents saturate: anything past 10^999 is out of range anyway.
    while (i < n && IsDigit(s[i])) exp10 = std::min<int64_t>(exp10 * 10 + (s[i++] - '0'), 100000);
    exp10 *= expSign;
  }
  const double v = DecimalToDouble(intDigits, fracDigits, exp10);
  return sign * std::min(v, kMaxSvgNumber);
}

double ParseLen(std::string_view s) {
  s = TrimView(s);
  if (s.size() >= 2 && SameAscii(s.substr(s.size() - 2), "px")) s.remove_suffix(2);
  return SvgStrToFloat(s);
}

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

TColor32 HslToColor32(double h, double s, double l) {
  if (!std::isfinite(h)) h = 0;
  // Wraps the hue into [0, 360): -30 becomes -30 + 360 = 330.
  h -= std::floor(h / 360) * 360;
  // Percentages become fractions clamped to 0..1; 150 gives 1 and a non-finite value gives 0.
  s = std::clamp(std::isfinite(s) ? s / 100 : 0.0, 0.0, 1.0);
  l = std::clamp(std::isfinite(l) ? l / 100 : 0.0, 0.0, 1.0);
  const double c = (1 - std::fabs(2 * l - 1)) * s;
  const double hp = h / 60;
  const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  const double m = l - c / 2;
  // A hue a rounding step below 0 wraps to exactly 360; keep the sector in 0..5.
  const int sector = std::clamp(static_cast<int>(hp), 0, 5);
  // Each row picks, for red, green and blue, which of c, x or 0 its 60-degree sector uses. Worked
  // through hsl(120, 100, 50): c = 1, x = 0, m = 0, sector 2, giving 0, 255, 0.
  static constexpr int kPick[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
  const double parts[3] = {c, x, 0};
  uint8_t ch[3];
  for (int i = 0; i < 3; ++i)
    ch[i] = static_cast<uint8_t>(std::clamp<int64_t>(Round((parts[kPick[sector][i]] + m) * 255), 0, 255));
  return Color32(ch[0], ch[1], ch[2]);
}

namespace {

struct TNamedColor {
  const char* Name;
  TColor32 Color;
};

constexpr TNamedColor kNamedColors[] = {
    {"black", 0xFF000000},  {"white", 0xFFFFFFFF},  {"red", 0xFFFF0000},    {"green", 0xFF008000},
    {"lime", 0xFF00FF00},   {"blue", 0xFF0000FF},   {"yellow", 0xFFFFFF00}, {"cyan", 0xFF00FFFF},
    {"magenta", 0xFFFF00FF}, {"gray", 0xFF808080},  {"grey", 0xFF808080},   {"silver", 0xFFC0C0C0},
    {"orange", 0xFFFFA500}};

// The first three numbers of a functional colour, after its prefix and every '%' are removed.
void FunctionArgs(const std::string& lower, double (&v)[3]) {
  // "rgb(255, 128, 0)" leaves "255, 128, 0)"; the scanner reads three numbers and ')' stops it. A
  // missing number becomes 0 and an alpha value is never read.
  std::string body = RemoveAll(lower, "rgba(");
  body = RemoveAll(body, "rgb(");
  body = RemoveAll(body, "hsla(");
  body = RemoveAll(body, "hsl(");
  body = RemoveAll(body, "%");
  TNumScanner sc;
  NumInit(sc, body);
  for (double& x : v)
    if (!NumNext(sc, x)) x = 0;
}

uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp<int64_t>(Round(v), 0, 255)); }

}  // namespace

// False means no paint (empty, "none", "transparent"); every other input returns true, black
// unless a recognised form sets the colour.
bool ParseSvgColor(std::string_view text, TColor32& color) {
  color = clBlack32;
  const std::string s = LowerTrim(text);
  if (s.empty() || s == "none" || s == "transparent") return false;
  if (s == "currentcolor") return true;
  if (s[0] == '#') {
    if (s.size() < 4) return false;
    // Up to six characters in all use the first three digits as a short form, each times 17:
    // "#f80" gives 255, 136, 0.
    if (s.size() < 7) {
      color = Color32(static_cast<uint8_t>(HexVal(s[1]) * 17), static_cast<uint8_t>(HexVal(s[2]) * 17),
                      static_cast<uint8_t>(HexVal(s[3]) * 17));
    } else {
      // Longer text reads the first six digits as pairs; anything after them is ignored.
      auto byte = [&](size_t i) { return static_cast<uint8_t>(HexVal(s[i]) * 16 + HexVal(s[i + 1])); };
      color = Color32(byte(1), byte(3), byte(5));
    }
    return true;
  }
  if (StartsWith(s, "rgb(") || StartsWith(s, "rgba(")) {
    double v[3];
    FunctionArgs(s, v);
    color = Color32(Channel(v[0]), Channel(v[1]), Channel(v[2]));
    return true;
  }
  if (StartsWith(s, "hsl(") || StartsWith(s, "hsla(")) {
    double v[3];
    FunctionArgs(s, v);
    color = HslToColor32(v[0], v[1], v[2]);
    return true;
  }
  for (const TNamedColor& named : kNamedColors)
    if (s == named.Name) {
      color = named.Color;
      return true;
    }
  return true;  // unknown names and paint references paint black
}

// Each function is multiplied onto the right of the result, so the leftmost applies to points
// last: "translate(10) scale(2)" maps (1, 0) to (2, 0), then to (12, 0).
TSvgMatrix ParseTransform(std::string_view s) {
  TSvgMatrix result;
  size_t i = 0;
  while (i < s.size()) {
    if (!IsLetter(s[i])) {
      ++i;
      continue;
    }
    const size_t nameStart = i;
    while (i < s.size() && IsLetter(s[i])) ++i;
    const std::string name = Lower(s.substr(nameStart, i - nameStart));
    const size_t open = s.find('(', i);
    if (open == std::string_view::npos) break;
    size_t close = s.find(')', open + 1);
    if (close == std::string_view::npos) close = s.size();
    TNumScanner sc;
    NumInit(sc, s.substr(open + 1, close - open - 1));
    double p[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    while (count < 6 && NumNext(sc, p[count])) ++count;
    // Without ')' i stops at the end of the text, which ends the loop.
    i = close < s.size() ? close + 1 : close;
    TSvgMatrix m;
    // No arguments, a matrix() with fewer than six numbers and an unknown name all leave m
    // default-constructed.
    if (count == 0) {
    } else if (name == "matrix") {
      if (count == 6) m = {p[0], p[1], p[2], p[3], p[4], p[5]};
    } else if (name == "translate") {
      m = MatTranslate(p[0], count >= 2 ? p[1] : 0);
    } else if (name == "scale") {
      m = MatScale(p[0], count >= 2 ? p[1] : p[0]);
    } else if (name == "rotate") {
      // rotate(a, cx, cy) moves the centre to the origin, rotates, and moves it back.
      m = count >= 3 ? MatMul(MatMul(MatTranslate(p[1], p[2]), MatRotate(p[0])), MatTranslate(-p[1], -p[2]))
                     : MatRotate(p[0]);
    } else if (name == "skewx") {
      m.c = std::tan(p[0] * kPi / 180);
    } else if (name == "skewy") {
      m.b = std::tan(p[0] * kPi / 180);
    }
    result = MatMul(result, m);
  }
  return result;
}

void GetViewBox(const TSvgNode* root, bool& hasVB, double& vbx, double& vby, double& vbw, double& vbh) {
  hasVB = false;
  vbx = vby = vbw = vbh = 0;
  if (!root) return;
  TNumScanner sc;
  NumInit(sc, root->Attr("viewBox"));
  // The && stops at the first missing number, so hasVB is false while the values read so far are
  // already stored.
  hasVB = NumNext(sc, vbx) && NumNext(sc, vby) && NumNext(sc, vbw) && NumNext(sc, vbh);
}

// If either attribute is missing or not positive, both sides come from the viewBox: width="100",
// no height and viewBox "0 0 50 20" give 50 by 20.
bool SvgRootSize(const TSvgNode* root, float& w, float& h) {
  w = h = 0;
  if (!root) return false;
  double sw = ParseLen(root->Attr("width")), sh = ParseLen(root->Attr("height"));
  if (!(sw > 0 && sh > 0)) {
    bool hasVB;
    double x, y;
    GetViewBox(root, hasVB, x, y, sw, sh);
    if (!(hasVB && sw > 0 && sh > 0)) return false;
  }
  // Oversized documents shrink to the largest target, keeping their shape.
  const double k = std::min(1.0, kMaxSvgSide / std::max(sw, sh));
  // k never exceeds 1, so small documents keep their size; sides 2·kMaxSvgSide by kMaxSvgSide get
  // k = 1/2.
  w = static_cast<float>(sw * k);
  h = static_cast<float>(sh * k);
  return true;
}

bool GetSvgOriginalSize(std::string_view svgSource, float& w, float& h) {
  const std::unique_ptr<TSvgNode> root = ParseSvg(svgSource);
  return SvgRootSize(root.get(), w, h);
}

bool GetSvgOriginalSize(const String& svgSource, float& w, float& h) {
  return GetSvgOriginalSize(StringToUtf8(svgSource), w, h);
}

}  // namespace kv
