// Preparation of a document's animations: begin times, chained loops and the cycle length.
#include <algorithm>
#include <cmath>

#include "svg/uKvSkinSvgAnimate.h"
#include "svg/uKvSvgText.h"

namespace kv {

using namespace svg;

namespace {

// Visits every descendant depth first and calls fn on each animation element before descending
// into it. The node passed in is never handed to fn itself.
template <typename F>
void ForEachAnim(TSvgNode& node, F&& fn) {
  for (auto& child : node.Children) {
    if (IsAnimTag(child->Tag)) fn(*child);
    ForEachAnim(*child, fn);
  }
}

// True when the begin list has more than one entry, or when its single entry names another
// animation, as in "a.end" or "0s;a.end".
bool BeginIsChained(std::string_view begin) {
  if (begin.find(';') != std::string_view::npos) return true;
  return IsSyncbaseToken(TrimView(begin));
}

}  // namespace

bool IsSyncbaseToken(std::string_view token) {
  // Ids begin with a letter or '_'; a clock value such as 0.5s or .5s begins otherwise.
  return token.find('.') != std::string_view::npos && !token.empty() && (IsLetter(token[0]) || token[0] == '_');
}

// A clock value parses directly. For "id.event+offset", the named animation's own begin is
// resolved, its active duration is added when event is "end", and then the offset is added. For
// example, "a.end+1s" with a beginning at 2 and lasting 3 gives 6. Unknown ids and unresolvable
// bases give kSvgNever.
double ResolveBeginToken(std::string_view token, const TSvgIdMap& map, int depth) {
  token = TrimView(token);
  if (token.empty()) return kSvgNever;
  if (!IsSyncbaseToken(token)) {
    if (LowerTrim(token) == "indefinite") return kSvgNever;
    return SvgParseClock(token, kSvgNever);
  }
  const size_t dot = token.find('.');
  const std::string id = LowerTrim(token.substr(0, dot));
  const std::string_view rest = token.substr(dot + 1);
  // The search starts at index 1 so the event name cannot be empty. When there is no sign, all of
  // rest is the event, and the offset reads from an empty view with 0 as its fallback.
  size_t sign = rest.size() > 1 ? rest.find_first_of("+-", 1) : std::string_view::npos;
  if (sign == std::string_view::npos) sign = rest.size();
  const std::string event = LowerTrim(rest.substr(0, sign));
  const double offset = SvgParseClock(rest.substr(sign), 0);
  const auto it = map.find(id);
  if (it == map.end()) return kSvgNever;
  const double begin = ResolveBegin(*it->second, map, depth + 1);
  if (begin >= kSvgNever) return kSvgNever;
  return begin + (event == "end" ? SvgActiveDur(*it->second) : 0) + offset;
}

// Resolves each node once, from its first begin entry only. BeginInProgress marks the nodes on the
// current chain, so a cycle (a at b.end, b at a.end) returns kSvgNever to the inner call. That
// caller then stores 0, and the depth cap ends long chains the same way.
double ResolveBegin(TSvgNode& node, const TSvgIdMap& map, int depth) {
  if (node.BeginResolved) return node.BeginTime;
  if (node.BeginInProgress || depth > kMaxSvgBeginDepth) return kSvgNever;
  node.BeginInProgress = true;
  const std::string_view begin = TrimView(node.Attr("begin"));
  double t = 0;
  if (!begin.empty()) {
    t = ResolveBeginToken(begin.substr(0, begin.find(';')), map, depth);
    // Every resolved begin is therefore finite; an unusable value becomes 0.
    if (t >= kSvgNever || !std::isfinite(t)) t = 0;
  }
  node.BeginTime = t;
  node.BeginResolved = true;
  node.BeginInProgress = false;
  return t;
}

void CollectAnimIds(TSvgNode& root, TSvgIdMap& map) {
  ForEachAnim(root, [&](TSvgNode& anim) {
    const std::string id = LowerTrim(anim.Attr("id"));
    // Ids compare lower-cased; emplace keeps the first element when an id repeats.
    if (!id.empty()) map.emplace(id, &anim);
  });
}

void ResolveAllBegins(TSvgNode& root, const TSvgIdMap& map) {
  ForEachAnim(root, [&](TSvgNode& anim) { ResolveBegin(anim, map); });
}

// Shortest positive finite time among the second and later entries of any multi-entry begin list,
// or 0 when there is none. For example, "0s;a.end" with a.end at 4 gives 4.
double ScanRestartPeriod(TSvgNode& root, const TSvgIdMap& map) {
  double period = 0;
  ForEachAnim(root, [&](TSvgNode& anim) {
    const std::string& begin = anim.Attr("begin");
    if (begin.find(';') == std::string::npos) return;
    const std::vector<std::string> entries = SplitSemi(begin);
    for (size_t i = 1; i < entries.size(); ++i) {
      const double t = ResolveBeginToken(entries[i], map);
      if (t > 0 && t < kSvgNever && std::isfinite(t) && (period == 0 || t < period)) period = t;
    }
  });
  return period;
}

// Only chained animations without a repeatCount get the shared period; the others keep LoopPeriod
// 0.
void AssignLoopPeriods(TSvgNode& root, double period) {
  ForEachAnim(root, [&](TSvgNode& anim) {
    if (anim.Attr("repeatCount").empty() && BeginIsChained(anim.Attr("begin"))) anim.LoopPeriod = period;
  });
}

// Latest end below node. A looping element ends at its period, a set at begin plus dur, a
// repeating element at begin plus repeat times dur, and any other at dur alone. anyAnim is set by
// any animation element and never cleared.
double ScanAnimEnd(const TSvgNode& node, bool& anyAnim) {
  double end = 0;
  for (const auto& child : node.Children) {
    const TSvgNode& n = *child;
    if (IsAnimTag(n.Tag)) {
      anyAnim = true;
      const double dur = SvgParseClock(n.Attr("dur"), 0);
      const double repeat = SvgParseRepeat(n.Attr("repeatCount"));
      double e;
      if (n.LoopPeriod > 0) e = n.LoopPeriod;
      else if (n.Tag == "set") e = dur + n.BeginTime;
      else if (repeat > 0) e = repeat * dur + n.BeginTime;
      else e = dur;
      if (std::isfinite(e)) end = std::max(end, e);
    }
    end = std::max(end, ScanAnimEnd(n, anyAnim));
  }
  return end;
}

// Ids must be collected before begins resolve, and BeginTime must be stored before ScanAnimEnd
// reads it.
void PrepareAnimations(TSvgNode& root) {
  PrepareCssAnimations(root);
  TSvgIdMap map;
  CollectAnimIds(root, map);
  ResolveAllBegins(root, map);
  const double period = ScanRestartPeriod(root, map);
  if (period > 0) AssignLoopPeriods(root, period);
}

}  // namespace kv
