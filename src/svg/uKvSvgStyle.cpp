#include "svg/uKvSvgStyle.h"

namespace kv {

using namespace svg;

namespace {

void CollectInto(const TSvgNode& node, std::string& out) {
  // Blank style elements add nothing; children are searched even inside a style element.
  if (node.Tag == "style" && !TrimView(node.Text).empty()) {
    if (!out.empty()) out += ' ';
    out += node.Text;
  }
  for (const auto& child : node.Children) CollectInto(*child, out);
}

void SkipSpaces(std::string_view s, size_t& i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
}

// The block after the '{' at `open`, up to its matching '}' (or the end); `i` moves past it.
std::string_view Block(std::string_view s, size_t open, size_t& i) {
  // Nested braces are counted and a block never closed runs to the end: with open at 1, "a{b{}c}d"
  // gives "b{}c" and i=7.
  int depth = 1;
  size_t j = open + 1;
  for (; j < s.size(); ++j) {
    if (s[j] == '{') ++depth;
    else if (s[j] == '}' && --depth == 0) break;
  }
  i = j < s.size() ? j + 1 : s.size();
  return s.substr(open + 1, j - open - 1);
}

bool HasClassWord(std::string_view classes, std::string_view word) {
  size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && IsSpace(classes[i])) ++i;
    const size_t start = i;
    while (i < classes.size() && !IsSpace(classes[i])) ++i;
    // Class words compare ignoring ASCII case.
    if (i > start && SameAscii(classes.substr(start, i - start), word)) return true;
  }
  return false;
}

bool IsSelectorMark(char c) { return c == '.' || c == '#' || c == ':'; }

}  // namespace

std::string CollectStyleText(const TSvgNode& root) {
  std::string out;
  CollectInto(root, out);
  return out;
}

// An unclosed comment drops everything after its start.
std::string RemoveCssComments(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t open = s.find("/*", i);
    if (open == std::string_view::npos) {
      out.append(s.substr(i));
      break;
    }
    out.append(s.substr(i, open - i));
    const size_t close = s.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    i = close + 2;
  }
  return out;
}

TCssSheet ParseCssSheet(std::string_view s) {
  TCssSheet sheet;
  size_t i = 0;
  for (;;) {
    SkipSpaces(s, i);
    if (i >= s.size()) break;
    // At-rules are skipped with their block; only a keyword containing "keyframes" with a name is
    // kept, prefixed forms included.
    if (s[i] == '@') {
      const size_t kwStart = i;
      while (i < s.size() && !IsSpace(s[i]) && s[i] != '{') ++i;
      const std::string keyword = Lower(s.substr(kwStart, i - kwStart));
      SkipSpaces(s, i);
      const size_t nameStart = i;
      while (i < s.size() && !IsSpace(s[i]) && s[i] != '{') ++i;
      const std::string name(s.substr(nameStart, i - nameStart));
      const size_t open = s.find('{', i);
      if (open == std::string_view::npos) break;
      const std::string_view body = Block(s, open, i);
      if (keyword.find("keyframes") != std::string::npos && !name.empty()) sheet.Keyframes[name] = std::string(body);
      continue;
    }
    const size_t open = s.find('{', i);
    if (open == std::string_view::npos) break;
    const std::string_view selectors = s.substr(i, open - i);
    const std::string_view block = Block(s, open, i);
    // "a, .b{...}" gives two rules sharing one block.
    for (std::string_view sel : SplitTopLevelCommas(selectors)) {
      sel = TrimView(sel);
      if (!sel.empty()) sheet.Rules.push_back({std::string(sel), std::string(block)});
    }
  }
  return sheet;
}

bool CssSelectorMatches(std::string_view selector, const TSvgNode& node, int depth) {
  if (depth > kMaxCssSelectorDepth) return false;
  const std::string lower = Lower(selector);
  size_t fn = lower.find(":is(");
  size_t open = fn == std::string::npos ? std::string::npos : fn + 3;
  if (fn == std::string::npos) {
    fn = lower.find(":where(");
    open = fn == std::string::npos ? std::string::npos : fn + 6;
  }
  // Only the first :is( (or, failing that, :where() is used, and the answer comes from its inner
  // list alone; text outside the parentheses is ignored.
  if (open != std::string::npos) {
    int level = 1;
    size_t j = open + 1;
    // Lower keeps the length, so indices found in lower are valid in selector.
    for (; j < selector.size(); ++j) {
      if (selector[j] == '(') ++level;
      else if (selector[j] == ')' && --level == 0) break;
    }
    const std::string_view inner = selector.substr(open + 1, j - open - 1);
    for (std::string_view part : SplitTopLevelCommas(inner))
      if (CssSelectorMatches(TrimView(part), node, depth + 1)) return true;
    return false;
  }
  const std::string_view trimmed = TrimView(selector);
  size_t last = trimmed.size();
  while (last > 0 && !IsSpace(trimmed[last - 1])) --last;
  return CssMatchOne(trimmed.substr(last), node);
}

bool CssMatchOne(std::string_view compound, const TSvgNode& node) {
  compound = TrimView(compound);
  if (compound.empty()) return false;
  if (compound == "*") return true;
  size_t i = 0;
  while (i < compound.size() && !IsSelectorMark(compound[i])) ++i;
  // Text before the first mark is the type name; none means any tag.
  const std::string name = LowerTrim(compound.substr(0, i));
  if (!name.empty() && name != node.Tag) return false;
  while (i < compound.size()) {
    const char mark = compound[i];
    const size_t start = ++i;
    while (i < compound.size() && !IsSelectorMark(compound[i])) ++i;
    const std::string_view part = compound.substr(start, i - start);
    // ':' parts are split off but not tested, so pseudo-classes never reject a node.
    if (mark == '.' && !HasClassWord(node.Attr("class"), part)) return false;
    if (mark == '#' && !SameAscii(node.Attr("id"), part)) return false;
  }
  return true;
}

void CssApplyStaticDecls(std::string_view block, TSvgNode& node) {
  ForEachCssDecl(block, [&](const std::string& name, std::string_view value) {
    // Animation and transform properties are not copied.
    if (name == "animation" || StartsWith(name, "animation-") || name == "transform" ||
        name == "transform-origin" || name == "transform-box")
      return;
    node.Attrs.Set(name, value);
  });
}

std::string CssGetDecl(std::string_view block, std::string_view name) {
  std::string result;
  bool found = false;
  ForEachCssDecl(block, [&](const std::string& n, std::string_view value) {
    // The first matching declaration wins; an absent one and an empty one both give "", which
    // CssHasDecl tells apart.
    if (!found && SameAscii(n, name)) {
      result.assign(value);
      found = true;
    }
  });
  return result;
}

bool CssHasDecl(std::string_view block, std::string_view name) {
  bool found = false;
  ForEachCssDecl(block, [&](const std::string& n, std::string_view) { found = found || SameAscii(n, name); });
  return found;
}

}  // namespace kv
