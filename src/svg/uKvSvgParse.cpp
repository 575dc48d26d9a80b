// The tolerant tokenizer: one forward pass that never reports errors. Malformed markup gives
// whatever tree the rules produce; every loop advances, so any text ends the scan.
#include <unordered_map>

#include "svg/uKvSvgRender.h"
#include "svg/uKvSvgText.h"

namespace kv {

using namespace svg;

namespace {

const std::string kEmpty;

// Past the next '>' at or after `from`, or the end of the text.
size_t PastNextGt(std::string_view src, size_t from) {
  const size_t p = src.find('>', from);
  return p == std::string_view::npos ? src.size() : p + 1;
}

std::string ReplaceAllText(std::string s, std::string_view from, std::string_view to) {
  size_t p = s.find(from);
  if (p == std::string::npos) return s;
  std::string r;
  r.reserve(s.size());
  size_t start = 0;
  while (p != std::string::npos) {
    r.append(s, start, p - start);
    r.append(to);
    start = p + from.size();
    p = s.find(from, start);
  }
  r.append(s, start, std::string::npos);
  return r;
}

// The tree being built. Elements past kMaxSvgDepth are counted, not created, so their end
// tags close nothing that exists.
class TTreeBuilder {
 public:
  std::unique_ptr<TSvgNode> Root;

  bool Closed() const { return Root && FStack.empty() && FDropped == 0; }
  bool Dropping() const { return FDropped > 0 || FStack.size() >= static_cast<size_t>(kMaxSvgDepth); }

  // The new node, or nullptr when it lies too deep or after the root was closed.
  TSvgNode* Add(std::string_view name, std::string_view attrs, bool selfClosing, bool pushed) {
    if (Closed()) return nullptr;
    if (Dropping()) {
      if (pushed && !selfClosing) ++FDropped;
      return nullptr;
    }
    auto node = std::make_unique<TSvgNode>();
    node->Tag = Lower(StripNS(name));
    ParseAttrs(attrs, *node);
    TSvgNode* raw = node.get();
    if (!Root) {
      Root = std::move(node);
      FStack.push_back(raw);  // even a self-closing root stays open
      return raw;
    }
    FStack.back()->Children.push_back(std::move(node));
    if (pushed && !selfClosing) FStack.push_back(raw);
    return raw;
  }

  void Close() {
    if (FDropped > 0) --FDropped;
    else if (!FStack.empty()) FStack.pop_back();
  }

 private:
  std::vector<TSvgNode*> FStack;
  int FDropped = 0;
};

// A start tag at `lt` (the '<'); returns the position after it.
size_t StartTag(std::string_view src, size_t lt, TTreeBuilder& tree) {
  const size_t gt = src.find('>', lt + 1);
  if (gt == std::string_view::npos) return src.size();  // an unterminated tag ends the text
  std::string_view body = src.substr(lt + 1, gt - lt - 1);
  bool selfClosing = false;
  if (!body.empty() && body.back() == '/') {
    body.remove_suffix(1);
    selfClosing = true;
  }
  size_t nameEnd = 0;
  while (nameEnd < body.size() && !IsSpace(body[nameEnd])) ++nameEnd;
  const std::string_view name = body.substr(0, nameEnd);
  const std::string_view attrs = body.substr(nameEnd);
  size_t next = gt + 1;
  if (!selfClosing && SameAscii(StripNS(name), "style")) {
    // A style sheet's text is taken raw up to the next "</", and its end tag goes with it.
    const size_t close = src.find("</", next);
    const size_t textEnd = close == std::string_view::npos ? src.size() : close;
    if (TSvgNode* node = tree.Add(name, attrs, false, false)) node->Text = std::string(src.substr(next, textEnd - next));
    return close == std::string_view::npos ? src.size() : PastNextGt(src, close + 2);
  }
  tree.Add(name, attrs, selfClosing, true);
  return next;
}

}  // namespace

const std::string& TSvgAttrs::Value(std::string_view name) const {
  for (const auto& [n, v] : FItems)
    if (SameAscii(n, name)) return v;
  return kEmpty;
}

bool TSvgAttrs::Has(std::string_view name) const {
  for (const auto& item : FItems)
    if (SameAscii(item.first, name)) return true;
  return false;
}

void TSvgAttrs::Set(std::string_view name, std::string_view value) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it) {
    if (!SameAscii(it->first, name)) continue;
    if (value.empty()) FItems.erase(it);
    else it->second.assign(value);
    return;
  }
  if (!value.empty()) FItems.emplace_back(std::string(name), std::string(value));
}

std::string_view StripNS(std::string_view s) {
  const size_t p = s.find(':');
  return p == std::string_view::npos ? s : s.substr(p + 1);
}

std::string DecodeEntities(std::string_view s) {
  std::string r(s);
  if (r.find('&') == std::string::npos) return r;
  r = ReplaceAllText(std::move(r), "&lt;", "<");
  r = ReplaceAllText(std::move(r), "&gt;", ">");
  r = ReplaceAllText(std::move(r), "&quot;", "\"");
  r = ReplaceAllText(std::move(r), "&apos;", "'");
  return ReplaceAllText(std::move(r), "&amp;", "&");
}

void TSvgAttrs::SetAll(std::vector<std::pair<std::string_view, std::string>>& pairs) {
  // Few attributes: by name, as Set does. Many: through an index, so a tag with thousands of
  // attributes costs no more than reading it.
  if (pairs.size() + FItems.size() <= 32) {
    for (auto& [name, value] : pairs) Set(name, value);
    return;
  }
  std::unordered_map<std::string, size_t> index;
  TItems items;
  auto add = [&](std::string_view name, std::string&& value) {
    const auto [it, fresh] = index.emplace(Lower(name), items.size());
    if (fresh) items.emplace_back(std::string(name), std::move(value));
    else items[it->second].second = std::move(value);
  };
  for (auto& [name, value] : FItems) add(name, std::move(value));
  for (auto& [name, value] : pairs) add(name, std::move(value));
  FItems.clear();
  for (auto& item : items)
    if (!item.second.empty()) FItems.push_back(std::move(item));
}

void ParseAttrs(std::string_view body, TSvgNode& node) {
  std::vector<std::pair<std::string_view, std::string>> pairs;
  size_t i = 0;
  const size_t n = body.size();
  while (i < n) {
    while (i < n && IsSpace(body[i])) ++i;
    if (i >= n) break;
    const size_t nameStart = i;
    while (i < n && body[i] != '=' && !IsSpace(body[i]) && body[i] != '/') ++i;
    const std::string_view name = body.substr(nameStart, i - nameStart);
    if (name.empty() && i < n && body[i] == '/') {
      ++i;  // a stray '/' where a name would begin
      continue;
    }
    while (i < n && IsSpace(body[i])) ++i;
    if (i >= n || body[i] != '=') continue;  // no value: not stored
    ++i;
    while (i < n && IsSpace(body[i])) ++i;
    size_t valueStart = i, valueEnd;
    if (i < n && (body[i] == '"' || body[i] == '\'')) {
      const char quote = body[i];
      valueStart = ++i;
      while (i < n && body[i] != quote) ++i;
      valueEnd = i;
      if (i < n) ++i;
    } else {
      while (i < n && !IsSpace(body[i]) && body[i] != '/') ++i;
      valueEnd = i;
    }
    if (!name.empty()) pairs.emplace_back(StripNS(name), DecodeEntities(body.substr(valueStart, valueEnd - valueStart)));
  }
  node.Attrs.SetAll(pairs);
}

std::unique_ptr<TSvgNode> ParseSvg(std::string_view src) {
  TTreeBuilder tree;
  size_t i = 0;
  while (i < src.size()) {
    const size_t lt = src.find('<', i);
    if (lt == std::string_view::npos) break;
    const std::string_view rest = src.substr(lt);
    if (rest.size() >= 4 && rest[1] == '!') {
      i = PastNextGt(src, lt + 2);  // comment, DOCTYPE, CDATA: to the first '>'
    } else if (rest.size() >= 2 && (rest[1] == '?' || rest[1] == '!')) {
      i = PastNextGt(src, lt + 2);
    } else if (rest.size() >= 2 && rest[1] == '/') {
      i = PastNextGt(src, lt + 2);
      tree.Close();
    } else {
      i = StartTag(src, lt, tree);
    }
  }
  return std::move(tree.Root);
}

}  // namespace kv
