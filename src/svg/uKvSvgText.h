// Small ASCII text helpers shared by the SVG units. SVG keywords are ASCII, so case folding
// and trimming never look past it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::svg {

inline bool IsSpace(char c) { return static_cast<unsigned char>(c) <= 32; }
inline char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Lower(std::string_view s);
std::string_view TrimView(std::string_view s);  // drops characters <= ' ' at both ends
std::string LowerTrim(std::string_view s);
bool SameAscii(std::string_view a, std::string_view b);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
// Every occurrence of `what` in `s` (ASCII case ignored when `anyCase`) removed.
std::string RemoveAll(std::string_view s, std::string_view what, bool anyCase = false);
std::string ReplaceChar(std::string_view s, char from, char to);
// The text split at ';' with each entry trimmed; a trailing ';' gives a last, empty entry.
std::vector<std::string> SplitSemi(std::string_view s);
// Split at commas that are not inside parentheses.
std::vector<std::string_view> SplitTopLevelCommas(std::string_view s);
// The shortest text that reads back as `d`, with '.' as decimal separator.
std::string SvgNumToStr(double d);

}  // namespace kv::svg
