// String: the UTF-16 text type of the library and the conversions and helpers that every
// layer uses. Text is held as UTF-16 code units (std::u16string); UTF-8 appears only at the
// edges (files, the console, the C++ string literals of tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

using String = std::u16string;
using Char = char16_t;

// UTF-8 -> UTF-16. Malformed input (bad lead bytes, truncated or overlong sequences,
// encoded surrogates, code points past U+10FFFF) becomes U+FFFD, one per bad sequence,
// so no input can make the conversion fail.
String Utf8ToString(std::string_view utf8);
// UTF-16 -> UTF-8. An unpaired surrogate becomes U+FFFD.
std::string StringToUtf8(std::u16string_view s);
// Shorthand for literals and std::string values in code and tests.
inline String S(std::string_view utf8) { return Utf8ToString(utf8); }
// Latin-1 bytes <-> String (each byte is one code unit; code units past 255 become '?').
String Latin1ToString(std::string_view bytes);
std::string StringToLatin1(std::u16string_view s);

String Trim(std::u16string_view s);       // drops code units <= ' ' at both ends
String TrimLeft(std::u16string_view s);
String TrimRight(std::u16string_view s);
String UpperCase(std::u16string_view s);  // ASCII letters only, as the platform's UpperCase
String LowerCase(std::u16string_view s);
// Case-insensitive comparison of ASCII letters; other code units compare by value.
int CompareText(std::u16string_view a, std::u16string_view b);
bool SameText(std::u16string_view a, std::u16string_view b);
int CompareStr(std::u16string_view a, std::u16string_view b);
// Identifier check of component and property names: a letter or '_' first, then letters,
// digits and '_' (ASCII).
bool IsValidIdent(std::u16string_view s);
bool IsValidIdent(std::string_view s);
// ASCII-only case-insensitive comparison of 8-bit names (class and property names).
bool SameTextA(std::string_view a, std::string_view b);

// UTF-16 surrogate halves: a high surrogate leads a pair (the platform's lead unit), a low
// one trails it.
constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace kv
