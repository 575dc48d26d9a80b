/*
 * Implements the ASCII string helpers the SVG units share: case folding, trimming, comparison,
 * splitting and number formatting.
 */
#include "svg/uKvSvgText.h"

#include <charconv>
#include <cmath>

namespace kv::svg {

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerChar(c);
  return r;
}

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string LowerTrim(std::string_view s) { return Lower(TrimView(s)); }

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Matches are found in one left-to-right pass and removed text never rejoins: "aabb" minus "ab"
// gives "ab".
std::string RemoveAll(std::string_view s, std::string_view what, bool anyCase) {
  std::string r;
  r.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // An empty pattern removes nothing.
    if (!what.empty() && i + what.size() <= s.size() &&
        (anyCase ? SameAscii(s.substr(i, what.size()), what) : s.compare(i, what.size(), what) == 0)) {
      i += what.size();
    } else {
      r += s[i++];
    }
  }
  return r;
}

std::string ReplaceChar(std::string_view s, char from, char to) {
  std::string r(s);
  for (char& c : r)
    if (c == from) c = to;
  return r;
}

std::vector<std::string> SplitSemi(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(';', start);
    // Each part is trimmed; the result always has at least one entry, an empty input giving one
    // empty string.
    out.emplace_back(TrimView(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start)));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return out;
}

std::vector<std::string_view> SplitTopLevelCommas(std::string_view s) {
  std::vector<std::string_view> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    else if (s[i] == ')' && depth > 0) --depth;
    else if (s[i] == ',' && depth == 0) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  // The tail is always added, so "a," gives "a" and an empty piece.
  out.push_back(s.substr(start));
  return out;
}

std::string SvgNumToStr(double d) {
  // Non-finite values print as 0 rather than inf or nan.
  if (!std::isfinite(d)) d = 0;
  char buf[64];
  // to_chars without a format gives the shortest round-trip form, independent of locale; 64 bytes
  // hold any double.
  const auto res = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, res.ptr);
}

}  // namespace kv::svg
