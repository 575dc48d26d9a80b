// CSS keyframe animations, turned into animation elements when a document is built, and the
// pass that applies a document's style rules.
#include <algorithm>
#include <cmath>
#include <memory>

#include "svg/uKvSkinSvgAnimate.h"
#include "svg/uKvSvgStyle.h"
#include "svg/uKvSvgText.h"

namespace kv {

using namespace svg;

namespace {

// A fallback box of 100 by 100 user units, used to place transform origins.
struct TViewBox {
  double X = 0, Y = 0, W = 100, H = 100;
};

// One second and one iteration apply when the shorthand omits them; an empty Timing later yields
// calcMode linear.
struct TCssAnimation {
  std::string Name;
  double Duration = 1;
  double Count = 1;
  bool Infinite = false;
  std::string Timing;
};

struct TKeyframe {
  double Offset;
  std::string Block;
};

struct TFrameValue {
  double Offset;
  std::string Value;
};

// True for signed decimal text with at least one digit, such as "3" or "-0.5"; a lone "-" or "."
// fails.
bool IsNumberToken(std::string_view t) {
  bool digit = false;
  for (char c : t) {
    if (IsDigit(c)) digit = true;
    else if (c != '.' && c != '+' && c != '-') return false;
  }
  return digit;
}

// Keywords that may appear in the shorthand but are not modelled, plus any steps(...) token; none
// of them may be taken as the animation name.
bool IsIgnoredToken(std::string_view t) {
  static constexpr std::string_view kIgnored[] = {"normal", "reverse", "alternate", "alternate-reverse", "none",
                                                  "running", "paused", "both", "forwards", "backwards"};
  return std::find(std::begin(kIgnored), std::end(kIgnored), t) != std::end(kIgnored) ||
         t.find("steps") != std::string_view::npos;
}

bool IsTimingToken(std::string_view t) {
  static constexpr std::string_view kTimings[] = {"ease", "linear", "ease-in", "ease-out", "ease-in-out",
                                                  "step-start", "step-end"};
  return std::find(std::begin(kTimings), std::end(kTimings), t) != std::end(kTimings);
}

std::vector<std::string_view> SplitSpaces(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Commas become spaces, so comma-separated animations merge and only the first name is kept; only
// the first time token sets Duration. Example: "Spin 2s linear infinite" gives name "Spin" in its
// original case, duration 2, timing linear and infinite.
TCssAnimation CssParseAnimation(std::string_view shorthand) {
  TCssAnimation anim;
  bool haveTime = false;
  const std::string text = ReplaceChar(shorthand, ',', ' ');
  for (std::string_view token : SplitSpaces(text)) {
    const std::string t = Lower(token);
    const bool hasDigit = std::any_of(t.begin(), t.end(), IsDigit);
    if (t == "infinite") {
      anim.Infinite = true;
    } else if (t.size() > 1 && t.back() == 's' && hasDigit) {
      if (!haveTime) anim.Duration = SvgParseClock(t, anim.Duration);
      haveTime = true;
    } else if (IsNumberToken(t)) {
      anim.Count = SvgStrToFloat(t);
    } else if (IsTimingToken(t)) {
      anim.Timing = t;
    } else if (!IsIgnoredToken(t) && anim.Name.empty()) {
      anim.Name = std::string(token);
    }
  }
  return anim;
}

// Keywords and percentages map to a 0..1 fraction of the box; anything else, such as a pixel
// length, falls back to the centre.
double OriginComponent(std::string_view c) {
  const std::string s = Lower(c);
  if (s == "center") return 0.5;
  if (s == "left" || s == "top") return 0;
  if (s == "right" || s == "bottom") return 1;
  if (!s.empty() && s.back() == '%') return SvgStrToFloat(s) / 100;
  return 0.5;
}

// A selector list like "0%, 50%" gives one frame per offset, all sharing the block; other
// selectors are dropped, and frames keep source order until CssSynthOneProp sorts them.
std::vector<TKeyframe> CssKeyframeFrames(std::string_view body) {
  std::vector<TKeyframe> frames;
  const TCssSheet parsed = ParseCssSheet(body);  // keyframe selectors parse like rule selectors
  for (const TCssRule& rule : parsed.Rules) {
    const std::string selectors = ReplaceChar(rule.Selector, ',', ' ');
    for (std::string_view sel : SplitSpaces(selectors)) {
      const std::string s = Lower(sel);
      if (s == "from") frames.push_back({0, rule.Block});
      else if (s == "to") frames.push_back({1, rule.Block});
      else if (s.size() > 1 && s.back() == '%') frames.push_back({SvgStrToFloat(s) / 100, rule.Block});
    }
  }
  return frames;
}

// Each declared property name appears once, in first-seen order, leaving out transform-origin and
// the animation properties.
std::vector<std::string> CssCollectProps(const std::vector<TKeyframe>& frames) {
  std::vector<std::string> props;
  for (const TKeyframe& f : frames)
    ForEachCssDecl(f.Block, [&](const std::string& name, std::string_view) {
      if (name.empty() || name == "transform-origin" || name == "animation" || StartsWith(name, "animation-")) return;
      if (std::find(props.begin(), props.end(), name) == props.end()) props.push_back(name);
    });
  return props;
}

// "name(params)" as a lower-cased name and the parameter text; false when the value is not
// one function.
bool SplitFunction(std::string_view value, std::string& name, std::string& params) {
  value = TrimView(value);
  const size_t open = value.find('(');
  const size_t close = value.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open || close + 1 != value.size())
    return false;
  name = LowerTrim(value.substr(0, open));
  params.assign(value.substr(open + 1, close - open - 1));
  // A nested call such as translate(calc(1px)) is refused, and the name may hold only letters and
  // hyphens.
  if (name.empty() || params.find('(') != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || c == '-'; });
}

// Supplies the value for a keyframe set that lacks 0% or 100%: the element's own attribute, else 1
// for the opacities and stroke-width and 0 for the rest.
std::string PropBase(const TSvgNode& node, const std::string& prop) {
  const std::string& attr = node.Attr(prop);
  if (!attr.empty()) return attr;
  if (prop == "opacity" || prop == "fill-opacity" || prop == "stroke-opacity" || prop == "stroke-width") return "1";
  return "0";
}

// Control points for the CSS easing keywords; linear, step-start, step-end and unknown names give
// empty, which selects linear interpolation.
std::string SplineFor(const std::string& timing) {
  if (timing == "ease") return "0.25 0.1 0.25 1";
  if (timing == "ease-in") return "0.42 0 1 1";
  if (timing == "ease-out") return "0 0 0.58 1";
  if (timing == "ease-in-out") return "0.42 0 0.58 1";
  return "";
}

// The frames' values of a transform: one type for all, rotations about the origin point.
bool TransformValues(std::vector<TFrameValue>& frames, TFloatPoint origin, std::string& type) {
  std::vector<TFrameValue> out;
  for (const TFrameValue& f : frames) {
    std::string name, params;
    if (!SplitFunction(f.Value, name, params)) continue;
    if (out.empty()) {
      // The first kept frame fixes the type; any other function there rejects the whole property.
      if (name != "rotate" && name != "scale" && name != "translate") return false;
      type = name;
    }
    std::string v;
    // Rotation angles lose "deg" and gain the origin, so "rotate(45deg)" becomes "45 cx cy"; other
    // values turn commas into spaces and drop "px", so "translate(10px,5px)" becomes "10 5".
    if (type == "rotate")
      v = SvgNumToStr(SvgStrToFloat(TrimView(RemoveAll(params, "deg", true)))) + " " + SvgNumToStr(origin.X) + " " +
          SvgNumToStr(origin.Y);
    else
      v = std::string(TrimView(RemoveAll(ReplaceChar(params, ',', ' '), "px", true)));
    out.push_back({f.Offset, v});
  }
  frames = std::move(out);
  return true;
}

void CssSynthOneProp(TSvgNode& node, const std::string& prop, const std::vector<TKeyframe>& keyframes,
                     const TCssAnimation& anim, TFloatPoint origin) {
  std::vector<TFrameValue> frames;
  for (const TKeyframe& k : keyframes)
    if (CssHasDecl(k.Block, prop)) frames.push_back({k.Offset, CssGetDecl(k.Block, prop)});
  const bool isTransform = prop == "transform";
  if (!isTransform) {
    // Non-transform properties get missing 0 and 1 keyframes from PropBase. Example: "50%
    // {opacity: 0}" on an element without opacity gives values "1;0;1" at key times "0;0.5;1".
    for (double end : {0.0, 1.0}) {
      const bool present =
          std::any_of(frames.begin(), frames.end(), [end](const TFrameValue& f) { return std::fabs(f.Offset - end) < 0.0001; });
      if (!present) frames.push_back({end, PropBase(node, prop)});
    }
  }
  for (size_t i = 1; i < frames.size(); ++i)  // stable insertion sort
    for (size_t j = i; j > 0 && frames[j].Offset < frames[j - 1].Offset; --j) std::swap(frames[j], frames[j - 1]);
  std::string type;
  if (isTransform) {
    if (!TransformValues(frames, origin, type)) return;
  } else {
    for (TFrameValue& f : frames) f.Value = std::string(TrimView(RemoveAll(f.Value, "px", true)));
  }
  // A transform left with fewer than two parsable frames gives no animation.
  if (frames.size() < 2) return;
  auto anim_node = std::make_unique<TSvgNode>();
  TSvgAttrs& a = anim_node->Attrs;
  anim_node->Tag = isTransform ? "animatetransform" : "animate";
  a.Set("attributeName", prop);
  if (isTransform) a.Set("type", type);
  a.Set("dur", SvgNumToStr(anim.Duration) + "s");
  // An infinite animation maps to repeatCount "indefinite", which SvgParseRepeat reads as -1.
  a.Set("repeatCount", anim.Infinite ? "indefinite" : SvgNumToStr(anim.Count));
  std::string values, times;
  for (size_t i = 0; i < frames.size(); ++i) {
    values += (i ? ";" : "") + frames[i].Value;
    times += (i ? ";" : "") + SvgNumToStr(frames[i].Offset);
  }
  a.Set("values", values);
  a.Set("keyTimes", times);
  const std::string spline = SplineFor(anim.Timing);
  if (spline.empty()) {
    a.Set("calcMode", "linear");
  } else {
    std::string splines;
    // One spline per segment, so n frames give n-1 entries, matching ApplySpline's lookup by
    // segment index.
    for (size_t i = 0; i + 1 < frames.size(); ++i) splines += (i ? ";" : "") + spline;
    a.Set("calcMode", "spline");
    a.Set("keySplines", splines);
  }
  // Inserted first among the element's children, so with several properties the last one built
  // ends up first.
  node.Children.insert(node.Children.begin(), std::move(anim_node));
}

// Longhand duration, iteration count and timing override the shorthand, and a name with no
// matching keyframes gives nothing. transform-origin is resolved to a point in viewBox units: box
// 0 0 24 24 with "left top" gives (0,0), and with no origin it gives (12,12).
void CssSynthAnim(TSvgNode& node, std::string_view block, const TCssSheet& sheet, const TViewBox& vb) {
  std::string shorthand = CssGetDecl(block, "animation");
  if (shorthand.empty()) shorthand = CssGetDecl(block, "animation-name");
  TCssAnimation anim = CssParseAnimation(shorthand);
  const std::string duration = CssGetDecl(block, "animation-duration");
  if (!duration.empty()) anim.Duration = SvgParseClock(duration, anim.Duration);
  if (LowerTrim(CssGetDecl(block, "animation-iteration-count")) == "infinite") anim.Infinite = true;
  const std::string timing = LowerTrim(CssGetDecl(block, "animation-timing-function"));
  if (!timing.empty()) anim.Timing = timing;
  const auto body = sheet.Keyframes.find(anim.Name);
  if (body == sheet.Keyframes.end()) return;
  double o[2] = {0.5, 0.5};
  const std::string originDecl = CssGetDecl(block, "transform-origin");
  const std::vector<std::string_view> parts = SplitSpaces(originDecl);
  for (size_t i = 0; i < parts.size() && i < 2; ++i) o[i] = OriginComponent(parts[i]);
  const TFloatPoint origin{vb.X + o[0] * vb.W, vb.Y + o[1] * vb.H};
  const std::vector<TKeyframe> frames = CssKeyframeFrames(body->second);
  for (const std::string& prop : CssCollectProps(frames)) CssSynthOneProp(node, prop, frames, anim, origin);
}

// Each child element costs one match test per rule from the shared budget. Once the budget cannot
// cover a child the walk stops, and because the budget never grows, every enclosing loop stops
// too. Style and animation elements are skipped, which keeps elements built here from being
// matched during recursion; the root itself is never matched.
void ApplyRules(TSvgNode& node, const TCssSheet& sheet, const TViewBox& vb, size_t& budget) {
  for (auto& child : node.Children) {
    if (child->Tag == "style" || IsAnimTag(child->Tag)) continue;
    if (budget < sheet.Rules.size()) return;
    budget -= sheet.Rules.size();
    for (const TCssRule& rule : sheet.Rules) {
      if (!CssSelectorMatches(rule.Selector, *child)) continue;
      CssApplyStaticDecls(rule.Block, *child);
      if (CssHasDecl(rule.Block, "animation") || CssHasDecl(rule.Block, "animation-name"))
        CssSynthAnim(*child, rule.Block, sheet, vb);
    }
    ApplyRules(*child, sheet, vb, budget);
  }
}

}  // namespace

// Without style text nothing happens. Comments are stripped before parsing, and a non-positive
// viewBox width or height becomes 100 so that origins still resolve.
void PrepareCssAnimations(TSvgNode& root) {
  const std::string text = CollectStyleText(root);
  if (TrimView(text).empty()) return;
  const std::string sheetText = RemoveCssComments(text);
  bool hasVB;
  TViewBox vb;
  GetViewBox(&root, hasVB, vb.X, vb.Y, vb.W, vb.H);
  if (vb.W <= 0) vb.W = 100;
  if (vb.H <= 0) vb.H = 100;
  const TCssSheet sheet = ParseCssSheet(sheetText);
  size_t budget = kMaxCssMatchTests;
  if (!sheet.Rules.empty()) ApplyRules(root, sheet, vb, budget);
}

}  // namespace kv
