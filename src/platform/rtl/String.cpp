/*
 * Converts text between UTF-8, the UTF-16 String and Latin-1, and provides ASCII-only trimming,
 * case mapping, comparison and identifier checks. Decoding runs one code point at a time:
 * DecodeUtf8 yields a code point or U+FFFD, and AppendUtf16 or AppendUtf8 encodes it, so no
 * conversion can fail.
 */
#include "platform/rtl/String.h"

namespace kv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(String& out, char32_t cp) {
  // Below U+10000 a code point is one unit, otherwise a surrogate pair: U+1F600 minus 0x10000 is
  // 0xF600, giving 0xD83D and 0xDE00. The only caller passes at most U+10FFFF, so the high half
  // stays in D800–DBFF.
  if (cp < 0x10000) {
    out.push_back(static_cast<Char>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<Char>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<Char>(0xDC00 + (cp & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  // The lead byte carries the top bits and each trailing byte six more, e.g. U+00E9 becomes 0xC3
  // 0xA9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at s[i]; advances i past it (or past the first bad byte).
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra;
  char32_t cp;
  char32_t min;
  // C0 and C1 could only start overlong forms and F5 and above would pass U+10FFFF, so those
  // leads, like stray continuation bytes, give U+FFFD with only the lead consumed.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  // j scans ahead so that a missing or non-continuation byte leaves i just past the lead; that
  // byte is then decoded afresh as the start of the next sequence.
  size_t j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size()) return kReplacement;
    const auto b = static_cast<unsigned char>(s[j]);
    if ((b & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
  }
  i = j;
  // i is past the whole sequence by now, so an overlong form such as E0 80 80 (value 0, below
  // 0x800) yields one U+FFFD for all three bytes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

Char AsciiUpper(Char c) { return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c; }
Char AsciiLower(Char c) { return (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c; }

template <class C>
bool IsIdentStart(C c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
template <class C>
bool IsIdentChar(C c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
template <class SV>
bool IsValidIdentT(SV s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  for (auto c : s)
    if (!IsIdentChar(c)) return false;
  return true;
}

}  // namespace

String Utf8ToString(std::string_view utf8) {
  String out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) AppendUtf16(out, DecodeUtf8(utf8, i));
  return out;
}

std::string StringToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600, and i skips the low half.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

String Latin1ToString(std::string_view bytes) {
  String out(bytes.size(), u'\0');
  // Going through unsigned char maps bytes 0x80–0xFF to U+0080–U+00FF instead of sign-extending
  // them.
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  return out;
}

std::string StringToLatin1(std::u16string_view s) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = s[i] < 256 ? static_cast<char>(s[i]) : '?';
  return out;
}

String TrimLeft(std::u16string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] <= u' ') ++b;
  return String(s.substr(b));
}

String TrimRight(std::u16string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] <= u' ') --e;
  return String(s.substr(0, e));
}

String Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return String(s.substr(b, e - b));
}

String UpperCase(std::u16string_view s) {
  String r(s);
  for (auto& c : r) c = AsciiUpper(c);
  return r;
}

String LowerCase(std::u16string_view s) {
  String r(s);
  for (auto& c : r) c = AsciiLower(c);
  return r;
}

int CompareText(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The result is the difference of the uppercased units, not just -1 or 1: "abc" against "ABD"
    // gives 'C' - 'D' = -1. When one string is a prefix of the other, the shorter sorts first.
    const int d = int(AsciiUpper(a[i])) - int(AsciiUpper(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

int CompareStr(std::u16string_view a, std::u16string_view b) { return a.compare(b); }

bool IsValidIdent(std::u16string_view s) { return IsValidIdentT(s); }
bool IsValidIdent(std::string_view s) { return IsValidIdentT(s); }

bool SameTextA(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only a–z are folded; every other byte, non-ASCII included, must match exactly.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace kv
