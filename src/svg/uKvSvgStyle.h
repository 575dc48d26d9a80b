// The static part of <style> sheets: the sheet's rules and keyframes, selector matching and
// declaration blocks. Rules are applied once, when a document is built.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "svg/uKvSvgRender.h"

namespace kv {

// :is() and :where() may nest; deeper nesting matches nothing.
inline constexpr int kMaxCssSelectorDepth = 16;
// Selector tests one document may make when its rules are applied (rules x elements); past it
// the remaining elements keep their attributes, so a huge sheet on a huge tree stays linear.
inline constexpr size_t kMaxCssMatchTests = 4000000;

struct TCssRule {
  std::string Selector;  // one trimmed selector of a selector list
  std::string Block;     // the declarations between the braces
};

struct TCssSheet {
  std::vector<TCssRule> Rules;
  std::map<std::string, std::string> Keyframes;  // name (case kept) -> keyframes body
};

// The text of every style element in the tree, pre-order, blank ones skipped, joined by spaces.
std::string CollectStyleText(const TSvgNode& root);
std::string RemoveCssComments(std::string_view s);
TCssSheet ParseCssSheet(std::string_view text);

bool CssSelectorMatches(std::string_view selector, const TSvgNode& node, int depth = 0);
bool CssMatchOne(std::string_view compound, const TSvgNode& node);
void CssApplyStaticDecls(std::string_view block, TSvgNode& node);
std::string CssGetDecl(std::string_view block, std::string_view name);
bool CssHasDecl(std::string_view block, std::string_view name);

// Calls fn(name, value) for each "name: value" part of a block (name trimmed and lower-cased,
// value trimmed).
template <typename F>
void ForEachCssDecl(std::string_view block, F&& fn);

}  // namespace kv

#include "svg/uKvSvgText.h"

namespace kv {

template <typename F>
void ForEachCssDecl(std::string_view block, F&& fn) {
  size_t start = 0;
  while (start <= block.size()) {
    size_t end = block.find(';', start);
    if (end == std::string_view::npos) end = block.size();
    const std::string_view part = block.substr(start, end - start);
    const size_t colon = part.find(':');
    if (colon != std::string_view::npos)
      fn(svg::LowerTrim(part.substr(0, colon)), svg::TrimView(part.substr(colon + 1)));
    start = end + 1;
  }
}

}  // namespace kv
