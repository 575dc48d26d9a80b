/*
 * Steps through UTF-16 text without splitting a surrogate pair, and checks numeric input.
 * Positions are code-unit offsets clamped to [0, size]. InsidePair marks an offset that falls
 * between a high and a low surrogate, and the other helpers step over such offsets.
 */
#include "edits/uKvEditText.h"

#include <algorithm>

namespace kv::edittext {

namespace {
char16_t At(std::u16string_view text, int pos) { return text[static_cast<size_t>(pos)]; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

bool InsidePair(std::u16string_view text, int pos) {
  return pos > 0 && pos < static_cast<int>(text.size()) && IsHighSurrogate(At(text, pos - 1)) &&
         IsLowSurrogate(At(text, pos));
}

int PrevChar(std::u16string_view text, int pos) {
  pos = std::clamp(pos, 0, static_cast<int>(text.size()));
  if (pos == 0) return 0;
  --pos;
  // Example: with a pair at units 0 and 1, pos 2 becomes 1, which lies inside the pair, so the
  // result is 0.
  return InsidePair(text, pos) ? pos - 1 : pos;
}

int NextChar(std::u16string_view text, int pos) {
  const int size = static_cast<int>(text.size());
  pos = std::clamp(pos, 0, size);
  if (pos == size) return size;
  ++pos;
  return InsidePair(text, pos) ? pos + 1 : pos;
}

int PairEdge(std::u16string_view text, int pos, bool backward) {
  if (!InsidePair(text, pos)) return pos;
  return backward ? pos - 1 : pos + 1;
}

String CutUnits(std::u16string_view text, int count) {
  count = std::clamp(count, 0, static_cast<int>(text.size()));
  // Cutting at 1 when the text starts with a pair keeps 0 units rather than half the pair.
  if (InsidePair(text, count)) --count;
  return String(text.substr(0, static_cast<size_t>(count)));
}

bool FitsNumber(TKvTextKind kind, std::u16string_view text, bool partial) {
  if (kind != tkNumInt && kind != tkNumReal) return true;
  size_t i = 0;
  // Accepts one leading minus, digits, and for reals a single dot. A partial text such as "-" or
  // "" passes while it is being typed, but a finished value needs at least one digit.
  if (i < text.size() && text[i] == u'-') ++i;
  int digits = 0, dots = 0;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) ++digits;
    else if (text[i] == u'.' && kind == tkNumReal && dots == 0) ++dots;
    else return false;
  }
  return partial || digits > 0;
}

}  // namespace kv::edittext
