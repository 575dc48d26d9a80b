// Evaluation of animation elements at a time value.
#include "svg/uKvSkinSvgAnimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/rtl/Numeric.h"
#include "svg/uKvSvgText.h"

namespace kv {

using namespace svg;

namespace {

constexpr double kPi = 3.1415926535897932385;

// One coordinate of a cubic Bezier whose end points are fixed at 0 and 1; p1 and p2 are the inner
// control coordinates and t runs over 0..1.
double Bezier(double t, double p1, double p2) {
  const double u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double BezierSlope(double t, double p1, double p2) {
  const double u = 1 - t;
  return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

bool IsAnimTag(std::string_view tag) {
  return tag == "animate" || tag == "animatetransform" || tag == "set" || tag == "animatecolor" ||
         tag == "animatemotion";
}

// The "ms" suffix is tested before "s", so "250ms" gives 0.25; "2s" and a bare "2" both give 2,
// and blank text gives def.
double SvgParseClock(std::string_view text, double def) {
  const std::string s = LowerTrim(text);
  if (s.empty()) return def;
  if (s.size() >= 2 && EndsWith(s, "ms")) return SvgStrToFloat(std::string_view(s).substr(0, s.size() - 2)) * 0.001;
  if (EndsWith(s, "s")) return SvgStrToFloat(std::string_view(s).substr(0, s.size() - 1));
  return SvgStrToFloat(s);
}

// Blank text and zero or negative counts give one iteration; "indefinite" is signalled by -1,
// which callers treat as never ending.
double SvgParseRepeat(std::string_view text) {
  const std::string s = LowerTrim(text);
  if (s.empty()) return 1;
  if (s == "indefinite") return -1;
  const double v = SvgStrToFloat(s);
  return v <= 0 ? 1 : v;
}

// Example: dur 2s with repeatCount 3 gives 6; with an indefinite count the single duration 2 is
// returned.
double SvgActiveDur(const TSvgNode& node) {
  const double dur = SvgParseClock(node.Attr("dur"), 0);
  const double repeat = SvgParseRepeat(node.Attr("repeatCount"));
  return repeat > 0 ? dur * repeat : dur;
}

int SvgParseNums(std::string_view s, double* arr, int high) {
  TNumScanner sc;
  NumInit(sc, s);
  int n = 0;
  while (n < high && NumNext(sc, arr[n])) ++n;
  return n;
}

// Solves x(t)=x with at most eight Newton steps starting at t=x, clamping t to 0..1 and stopping
// on a near-flat slope, then returns y(t); the first test also sends NaN to 0. Example with 0.42 0
// 0.58 1 and x=0.5: x(0.5) is already 0.5, so t stays 0.5 and y gives 0.5.
double CubicBezierEase(double x, double x1, double y1, double x2, double y2) {
  if (!(x > 0)) return 0;
  if (x >= 1) return 1;
  double t = x;
  for (int i = 0; i < 8; ++i) {
    const double slope = BezierSlope(t, x1, x2);
    if (std::fabs(slope) < 1e-9) break;
    t = std::clamp(t - (Bezier(t, x1, x2) - x) / slope, 0.0, 1.0);
  }
  return Bezier(t, y1, y2);
}

bool IsColorAttr(std::string_view name) {
  const std::string n = Lower(name);
  return n == "fill" || n == "stroke" || n == "stop-color" || n == "color" || n == "flood-color" ||
         n == "lighting-color";
}

// Mixes red, green and blue separately, rounding and clamping each to 0..255, and drops any alpha.
// Example: #000000 to #ff0000 at f=0.25 gives red 63.75, rounded to 64, so "#400000".
std::string LerpColorStr(std::string_view a, std::string_view b, double f) {
  TColor32 ca, cb;
  ParseSvgColor(a, ca);
  ParseSvgColor(b, cb);
  auto mix = [f](uint8_t x, uint8_t y) {
    return static_cast<unsigned>(std::clamp<int64_t>(Round(x + (y - x) * f), 0, 255));
  };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%.2x%.2x%.2x", mix(RedComponent(ca), RedComponent(cb)),
                mix(GreenComponent(ca), GreenComponent(cb)), mix(BlueComponent(ca), BlueComponent(cb)));
  return buf;
}

std::string InterpValueStr(std::string_view a, std::string_view b, double f, std::string_view attrName) {
  if (IsColorAttr(attrName)) return LerpColorStr(a, b, f);
  const double x = SvgStrToFloat(a), y = SvgStrToFloat(b);
  return SvgNumToStr(x + (y - x) * f);
}

// values wins over from/to/by; without from, the base value starts the list; to wins over by, and
// by adds numerically, so from "10" by "5" gives "10;15". With neither values, to nor by, the list
// stays empty and AnimFraction reports inactive.
void BuildAnimValues(const TSvgNode& node, std::string_view baseVal, std::vector<std::string>& list) {
  list.clear();
  const std::string_view values = TrimView(node.Attr("values"));
  if (!values.empty()) {
    list = SplitSemi(values);
    return;
  }
  const std::string& from = node.Attr("from");
  const std::string first(from.empty() ? baseVal : std::string_view(from));
  if (!TrimView(node.Attr("to")).empty()) {
    list = {first, node.Attr("to")};
  } else if (!TrimView(node.Attr("by")).empty()) {
    list = {first, SvgNumToStr(SvgStrToFloat(first) + SvgStrToFloat(node.Attr("by")))};
  }
}

namespace {

// Where frac lies among the key times: the segment and the fraction within it.
void FindSegment(const TSvgNode& node, double frac, int n, int& segA, int& segB, double& localF) {
  std::vector<double> kt(static_cast<size_t>(n));
  const std::vector<std::string> given =
      TrimView(node.Attr("keyTimes")).empty() ? std::vector<std::string>{} : SplitSemi(node.Attr("keyTimes"));
  // keyTimes count only when their number equals n; otherwise times are evenly spaced, so three
  // values give 0, 0.5, 1 and frac 0.75 falls in segment 1..2 at localF 0.5. n must be at least 2.
  for (int i = 0; i < n; ++i)
    kt[size_t(i)] = given.size() == size_t(n) ? SvgStrToFloat(given[size_t(i)]) : double(i) / (n - 1);
  segA = 0, segB = 1, localF = 0;
  // Before the first key time the first value is held; past the last one, the final segment is
  // used at localF 1.
  if (frac <= kt[0]) return;
  if (frac >= kt[size_t(n - 1)]) {
    segA = n - 2, segB = n - 1, localF = 1;
    return;
  }
  for (int i = 0; i + 1 < n; ++i) {
    if (kt[size_t(i)] <= frac && frac <= kt[size_t(i + 1)]) {
      segA = i, segB = i + 1;
      const double span = kt[size_t(i + 1)] - kt[size_t(i)];
      // Equal key times make a zero-length segment, which takes its start value instead of
      // dividing by zero.
      localF = span != 0 ? (frac - kt[size_t(i)]) / span : 0;
      return;
    }
  }
}

// Eases localF with the segment's own keySplines entry, and only in spline mode; a missing entry
// leaves the fraction linear, and missing numbers read as 0.
void ApplySpline(const TSvgNode& node, int segA, double& localF) {
  if (LowerTrim(node.Attr("calcMode")) != "spline" || node.Attr("keySplines").empty()) return;
  const std::vector<std::string> splines = SplitSemi(node.Attr("keySplines"));
  if (segA >= static_cast<int>(splines.size())) return;
  double p[4] = {0, 0, 0, 0};
  SvgParseNums(splines[size_t(segA)], p, 4);
  localF = CubicBezierEase(localF, p[0], p[1], p[2], p[3]);
}

}  // namespace

bool AnimFraction(const TSvgNode& node, double timeSec, int n, bool& active, int& segA, int& segB, double& localF) {
  active = false, segA = segB = 0, localF = 0;
  if (n <= 0) return false;
  const double begin = node.BeginTime;
  // A single value is on from the begin time onward, whatever dur says.
  if (n == 1) return active = timeSec >= begin;
  const double dur = SvgParseClock(node.Attr("dur"), 0);
  const double repeat = SvgParseRepeat(node.Attr("repeatCount"));
  const bool freeze = LowerTrim(node.Attr("fill")) == "freeze";
  // Without a positive duration (missing, zero or NaN) the animation holds its first value from
  // begin on.
  if (!(dur > 0)) {
    if (timeSec < begin) return false;
    segB = 1;
    return active = true;
  }
  double frac;
  // Looping documents wrap time by the shared period, which also covers times before begin; the
  // part of each period after dur is inactive, and repeatCount and freeze are ignored. Example:
  // begin 1, period 4, dur 2, time 6 gives t 1 and frac 0.5.
  if (node.LoopPeriod > 0) {
    const double lp = node.LoopPeriod;
    const double t = (timeSec - begin) - std::floor((timeSec - begin) / lp) * lp;
    if (t >= dur) return false;
    frac = t / dur;
  } else {
    if (timeSec < begin) return false;
    const double t = timeSec - begin;
    // With an indefinite count (-1) this end test never fires; past a finite end, only
    // fill="freeze" keeps the last value. Otherwise an exact multiple of dur restarts at frac 0.
    if (repeat > 0 && t >= dur * repeat) {
      if (!freeze) return false;
      frac = 1;
    } else {
      frac = (t - std::floor(t / dur) * dur) / dur;
    }
  }
  if (!std::isfinite(frac)) return false;
  FindSegment(node, frac, n, segA, segB, localF);
  ApplySpline(node, segA, localF);
  return active = true;
}

void EvalAnimAttr(const TSvgNode& node, double timeSec, std::string_view baseVal, TSvgAttrs& overrides) {
  const std::string& name = node.Attr("attributeName");
  if (name.empty()) return;
  // set has no duration, so its to value applies from the begin time onward.
  if (node.Tag == "set") {
    if (timeSec >= node.BeginTime) overrides.Set(name, node.Attr("to"));
    return;
  }
  std::vector<std::string> values;
  BuildAnimValues(node, baseVal, values);
  bool active;
  int segA, segB;
  double f;
  AnimFraction(node, timeSec, static_cast<int>(values.size()), active, segA, segB, f);
  if (!active) return;
  if (values.size() == 1) overrides.Set(name, values[0]);
  else overrides.Set(name, InterpValueStr(values[size_t(segA)], values[size_t(segB)], f, name));
}

// Without from, the list starts at "0 0", and numbers missing from a value read as 0. A scale
// whose segment start has one number is uniform, rotate turns about its second and third numbers,
// and skews take degrees. Each result is multiplied onto m, so several animateTransform children
// compose in child order.
void EvalAnimTransform(const TSvgNode& node, double timeSec, TSvgMatrix& m, bool& hasM) {
  std::string type = LowerTrim(node.Attr("type"));
  if (type.empty()) type = "translate";
  std::vector<std::string> values;
  BuildAnimValues(node, "0 0", values);
  bool active;
  int segA, segB;
  double f;
  AnimFraction(node, timeSec, static_cast<int>(values.size()), active, segA, segB, f);
  if (!active) return;
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, p[3];
  const int fromCount = SvgParseNums(values[size_t(segA)], a, 3);
  SvgParseNums(values[values.size() == 1 ? 0 : size_t(segB)], b, 3);
  for (int i = 0; i < 3; ++i) p[i] = a[i] + (b[i] - a[i]) * f;
  TSvgMatrix t;
  if (type == "translate") t = MatTranslate(p[0], p[1]);
  else if (type == "scale") t = MatScale(p[0], fromCount >= 2 ? p[1] : p[0]);
  else if (type == "rotate")
    t = MatMul(MatMul(MatTranslate(p[1], p[2]), MatRotate(p[0])), MatTranslate(-p[1], -p[2]));
  else if (type == "skewx") t.c = std::tan(p[0] * kPi / 180);
  else if (type == "skewy") t.b = std::tan(p[0] * kPi / 180);
  m = hasM ? MatMul(m, t) : t;
  hasM = true;
}

// animate, set and animateColor use this node's own value of the named attribute as their base;
// animateMotion children are passed over here.
void ApplyNodeAnimations(const TSvgNode& node, double timeSec, TSvgAttrs& overrides, TSvgMatrix& xmat, bool& hasX) {
  for (const auto& child : node.Children) {
    const std::string& tag = child->Tag;
    if (tag == "animate" || tag == "set" || tag == "animatecolor")
      EvalAnimAttr(*child, timeSec, node.Attr(child->Attr("attributeName")), overrides);
    else if (tag == "animatetransform")
      EvalAnimTransform(*child, timeSec, xmat, hasX);
  }
}

}  // namespace kv
