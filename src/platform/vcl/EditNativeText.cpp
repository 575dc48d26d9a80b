// The multi-line edit's text model and layout: the line index, replacing ranges, character and
// word steps, rows (word wrap), widths and positions.
//
// Layout choices: the formatting rectangle is the client area less 2 pixels at the left and the
// right; rows are as high as the font's line height from the top; tab stops lie every 8
// average character widths from the row's start; a wrapped line breaks after the last blank
// that fits, or inside a word longer than the row.
#include <algorithm>

#include "platform/gfx/TextOut.h"
#include "platform/vcl/EditNativeImpl.h"
#include "platform/win/Window.h"

namespace kv::vcl::edit {

namespace {

// Subtracted from both sides of the client area by FormatRect.
constexpr int kMarginX = 2;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
// Letters, digits, the underscore and everything beyond ASCII make words.
bool IsWordChar(char16_t c) {
  // Every unit above 0x7F, surrogates included, counts as a word character.
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 0x7F;
}
// Word steps run over characters of one class: 0 blank, 1 word, 2 anything else, such as
// punctuation.
int CharClass(char16_t c) { return IsBlank(c) ? 0 : IsWordChar(c) ? 1 : 2; }

int TabWidth(TEditState& s) {
  static const std::u16string_view sample = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The 52 letters measured together give a rounded average letter width: a total of 364 gives 364
  // / 26 = 14 per pair, (14 + 1) / 2 = 7, and a tab of 56 pixels.
  const int avg = (TextWidth(s.Font, sample) / 26 + 1) / 2;
  // The minimum of 1 keeps SpanWidth from dividing by zero.
  return std::max(1, 8 * avg);
}

// The wrap of one line: where its rows after the first begin (relative to the line).
std::vector<int> WrapLine(TEditState& s, std::u16string_view line, int width) {
  std::vector<int> starts;
  size_t start = 0;
  while (start < line.size()) {
    std::u16string_view rest = line.substr(start);
    // A rest that fits ends the wrap; an empty line or one that fits gives no extra rows.
    if (SpanWidth(s, rest, static_cast<int>(rest.size())) <= width) break;
    // The longest prefix that fits (at least one character).
    int lo = 1, hi = static_cast<int>(rest.size());
    while (lo < hi) {
      // Rounding mid up lets lo = mid always make progress when hi is just one above lo.
      const int mid = (lo + hi + 1) / 2;
      if (SpanWidth(s, rest, mid) <= width) lo = mid;
      else hi = mid - 1;
    }
    int end = lo;
    if (end < static_cast<int>(rest.size()) && IsLowSurrogate(rest[static_cast<size_t>(end)])) {
      // A break between the halves of a surrogate pair moves back before the pair, or past it when
      // only the high half fit.
      end = end > 1 ? end - 1 : end + 1;
    }
    // Break after the last blank inside the prefix, unless the word itself is too long.
    if (end < static_cast<int>(rest.size()) && !IsBlank(rest[static_cast<size_t>(end)])) {
      int b = end;
      while (b > 0 && !IsBlank(rest[static_cast<size_t>(b - 1)])) --b;
      // With "aa bb" and room for 4 units, end 4 falls inside "bb", so b goes back to 3 and the
      // next row starts at "bb"; b reaching 0 means one word fills the row, and it is broken where
      // it stopped fitting.
      if (b > 0) end = b;
    } else {
      // Blanks at the break stay on the row that ends there.
      while (end < static_cast<int>(rest.size()) && IsBlank(rest[static_cast<size_t>(end)])) ++end;
    }
    start += static_cast<size_t>(end);
    // No start is added for an empty remainder, so trailing blanks eaten at the break make no
    // empty row.
    if (start < line.size()) starts.push_back(static_cast<int>(start));
  }
  return starts;
}

}  // namespace

// --- text

int LineCount(const TEditState& s) { return static_cast<int>(s.LineStart.size()); }

int LineOf(const TEditState& s, int index) {
  // LineStart is ascending and begins with 0, so the last start not above index names its line; an
  // index inside a CR LF belongs to the line the break ends.
  auto it = std::upper_bound(s.LineStart.begin(), s.LineStart.end(), index);
  return std::max(0, static_cast<int>(it - s.LineStart.begin()) - 1);
}

int LineEnd(const TEditState& s, int line) {
  return line + 1 < LineCount(s) ? s.LineStart[static_cast<size_t>(line + 1)] - 2 : static_cast<int>(s.Text.size());
}

std::u16string_view LineText(const TEditState& s, int line) {
  const int from = s.LineStart[static_cast<size_t>(line)];
  // The text is a view into s.Text without the line break, valid until the text changes.
  return std::u16string_view(s.Text).substr(static_cast<size_t>(from), static_cast<size_t>(LineEnd(s, line) - from));
}

String NormalizeBreaks(std::u16string_view text) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      out += u"\r\n";
      // CR LF stays one break, and a lone CR or LF becomes CR LF: "a\rb\n" becomes "a\r\nb\r\n",
      // and "\r\r\n" becomes two breaks.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      out += u"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

void ReplaceRange(TEditState& s, int from, int to, const String& text) {
  // The lines are found before the text changes, while the old starts still hold.
  const int first = LineOf(s, from), last = LineOf(s, to);
  std::vector<int> starts;  // of the lines the new text begins
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'\r' && text[i + 1] == u'\n') starts.push_back(from + static_cast<int>(i) + 2);
  const int delta = static_cast<int>(text.size()) - (to - from);
  s.Text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), text);

  auto& ls = s.LineStart;
  // The starts of lines from first + 1 to last lay inside the replaced range; they go, the new
  // starts come in, and later starts move by delta. Replacing [1, 5) of "ab\r\ncd" (starts {0, 4})
  // with "X" leaves {0} and "aXd".
  ls.erase(ls.begin() + first + 1, ls.begin() + last + 1);
  ls.insert(ls.begin() + first + 1, starts.begin(), starts.end());
  for (size_t i = static_cast<size_t>(first) + 1 + starts.size(); i < ls.size(); ++i) ls[i] += delta;

  // The caches of the lines touched are dropped; the others keep theirs.
  const size_t removed = static_cast<size_t>(last - first + 1), added = starts.size() + 1;
  // A per-line cache is spliced only while it is sized to the old line count; removed entries give
  // way to `added` fresh ones that are rebuilt on demand.
  auto splice = [&](auto& v, auto fill) {
    if (v.size() != removed + ls.size() - added) return;  // not built yet
    v.erase(v.begin() + first, v.begin() + first + static_cast<long>(removed));
    v.insert(v.begin() + first, added, fill);
  };
  splice(s.Wraps, std::vector<int>());
  splice(s.WrapValid, char(0));
  splice(s.Widths, -1);
  // The row prefix and the widest width are recomputed on the next use; unchanged lines keep their
  // wraps and widths.
  s.RowsValid = false;
  s.Widest = -1;
  // The caret and anchor land after the inserted text, as ReplaceSel and UndoLast expect.
  s.Anchor = s.Caret = from + static_cast<int>(text.size());
  s.DesiredX = -1;
}

void ResetText(TEditState& s, const String& text) {
  s.Text = NormalizeBreaks(text);
  // LineStart always has at least one entry, so an empty text is one empty line.
  s.LineStart.assign(1, 0);
  for (size_t i = 0; i + 1 < s.Text.size(); ++i)
    if (s.Text[i] == u'\r' && s.Text[i + 1] == u'\n') s.LineStart.push_back(static_cast<int>(i) + 2);
  // The emptied caches no longer match the line count, so EnsureRows and WidestLine rebuild them
  // in full.
  s.Wraps.clear();
  s.WrapValid.clear();
  s.Widths.clear();
  s.RowsValid = false;
  s.Widest = -1;
  s.Anchor = s.Caret = 0;
  s.TopRow = s.XOffset = 0;
  s.DesiredX = -1;
}

int PrevChar(const TEditState& s, int index) {
  if (index <= 0) return 0;
  const auto& t = s.Text;
  int i = index - 1;
  // A CR LF or a surrogate pair is stepped over as one character: PrevChar(3) in "a\r\nb" gives 1.
  if (i > 0 && ((t[static_cast<size_t>(i)] == u'\n' && t[static_cast<size_t>(i - 1)] == u'\r') ||
                (IsLowSurrogate(t[static_cast<size_t>(i)]) && IsHighSurrogate(t[static_cast<size_t>(i - 1)]))))
    --i;
  return i;
}

int NextChar(const TEditState& s, int index) {
  const auto& t = s.Text;
  const int n = static_cast<int>(t.size());
  if (index >= n) return n;
  int i = index + 1;
  // The same pairs count as one character going forward, so NextChar(1) in "a\r\nb" gives 3.
  if (i < n && ((t[static_cast<size_t>(index)] == u'\r' && t[static_cast<size_t>(i)] == u'\n') ||
                (IsHighSurrogate(t[static_cast<size_t>(index)]) && IsLowSurrogate(t[static_cast<size_t>(i)]))))
    ++i;
  return i;
}

int NextWord(const TEditState& s, int index) {
  const auto& t = s.Text;
  const int n = static_cast<int>(t.size());
  if (index >= n) return n;
  // At a line break the step crosses just that break; the word steps never run over a line end.
  if (IsBreak(t[static_cast<size_t>(index)])) return NextChar(s, index);
  int i = index;
  const int cls = CharClass(t[static_cast<size_t>(i)]);
  // A run of one class is skipped (none if starting on a blank), then the blanks after it: in "foo
  // bar" NextWord(0) gives 5.
  if (cls != 0)
    while (i < n && !IsBreak(t[static_cast<size_t>(i)]) && CharClass(t[static_cast<size_t>(i)]) == cls) ++i;
  while (i < n && IsBlank(t[static_cast<size_t>(i)])) ++i;
  return i;
}

int PrevWord(const TEditState& s, int index) {
  const auto& t = s.Text;
  if (index <= 0) return 0;
  // Going back, blanks are skipped first, then the run of one class before them: in "foo  bar"
  // PrevWord(8) gives 5 and PrevWord(5) gives 0.
  if (IsBreak(t[static_cast<size_t>(index - 1)])) return PrevChar(s, index);
  int i = index;
  while (i > 0 && IsBlank(t[static_cast<size_t>(i - 1)])) --i;
  if (i > 0 && !IsBreak(t[static_cast<size_t>(i - 1)])) {
    const int cls = CharClass(t[static_cast<size_t>(i - 1)]);
    while (i > 0 && !IsBreak(t[static_cast<size_t>(i - 1)]) && CharClass(t[static_cast<size_t>(i - 1)]) == cls) --i;
  }
  return i;
}

void WordAt(const TEditState& s, int index, int& from, int& to) {
  const auto& t = s.Text;
  const int n = static_cast<int>(t.size());
  from = to = index;
  // An index at a line break or the end of the text gives an empty range; on blanks the range
  // covers the run of blanks.
  if (index < n && !IsBreak(t[static_cast<size_t>(index)])) {
    const int cls = CharClass(t[static_cast<size_t>(index)]);
    while (from > 0 && !IsBreak(t[static_cast<size_t>(from - 1)]) && CharClass(t[static_cast<size_t>(from - 1)]) == cls) --from;
    while (to < n && !IsBreak(t[static_cast<size_t>(to)]) && CharClass(t[static_cast<size_t>(to)]) == cls) ++to;
  }
}

// --- layout

bool WordWrapping(HWND hwnd) { return (StyleOf(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0; }

TRect FormatRect(HWND hwnd) {
  TRect r;
  GetClientRect(hwnd, r);
  r.Left += kMarginX;
  // Right is kept from passing Left, so a tiny client area gives a width of 0, never negative.
  r.Right = std::max(r.Left, r.Right - kMarginX);
  return r;
}

int LineHeight(TEditState& s) {
  // The height is measured once and kept while s.LineHeight is not negative; at least 1, since
  // callers divide by it.
  if (s.LineHeight < 0) s.LineHeight = std::max(1, GetTextMetrics(s.Font).Height);
  return s.LineHeight;
}

void EnsureRows(HWND hwnd, TEditState& s) {
  // Without word wrap each line is one row and none of these caches are used.
  if (!WordWrapping(hwnd)) return;
  const int width = std::max(1, FormatRect(hwnd).Width());
  const size_t n = s.LineStart.size();
  // A new width or a line count that no longer matches the caches (after ResetText, or before the
  // first build) rewraps every line.
  if (width != s.WrapWidth || s.WrapValid.size() != n) {
    s.WrapWidth = width;
    s.Wraps.assign(n, {});
    s.WrapValid.assign(n, 0);
    s.RowsValid = false;
  }
  if (s.RowsValid) return;
  s.RowPrefix.resize(n + 1);
  int rows = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!s.WrapValid[i]) {
      s.Wraps[i] = WrapLine(s, LineText(s, static_cast<int>(i)), width);
      s.WrapValid[i] = 1;
    }
    // RowPrefix[i] is line i's first row and RowPrefix[n] the total: wrap counts {0, 2, 0} give
    // {0, 1, 4, 5}.
    s.RowPrefix[i] = rows;
    rows += 1 + static_cast<int>(s.Wraps[i].size());
  }
  s.RowPrefix[n] = rows;
  s.RowsValid = true;
}

int RowCount(HWND hwnd, TEditState& s) {
  if (!WordWrapping(hwnd)) return LineCount(s);
  EnsureRows(hwnd, s);
  return s.RowPrefix.back();
}

void RowRange(HWND hwnd, TEditState& s, int row, int& from, int& to) {
  if (!WordWrapping(hwnd)) {
    // Without wrap a row is a line, and out-of-range rows are clamped to the first or last line.
    const int line = std::clamp(row, 0, LineCount(s) - 1);
    from = s.LineStart[static_cast<size_t>(line)];
    to = LineEnd(s, line);
    return;
  }
  EnsureRows(hwnd, s);
  row = std::clamp(row, 0, s.RowPrefix.back() - 1);
  const auto it = std::upper_bound(s.RowPrefix.begin(), s.RowPrefix.end() - 1, row);
  const int line = static_cast<int>(it - s.RowPrefix.begin()) - 1;
  const auto& wraps = s.Wraps[static_cast<size_t>(line)];
  const size_t k = static_cast<size_t>(row - s.RowPrefix[static_cast<size_t>(line)]);
  const int base = s.LineStart[static_cast<size_t>(line)];
  from = base + (k == 0 ? 0 : wraps[k - 1]);
  // A row ends where the next row of its line starts; the line's last row ends at the line end,
  // before its CR LF.
  to = k < wraps.size() ? base + wraps[k] : LineEnd(s, line);
}

int RowOf(HWND hwnd, TEditState& s, int index) {
  const int line = LineOf(s, index);
  if (!WordWrapping(hwnd)) return line;
  EnsureRows(hwnd, s);
  const auto& wraps = s.Wraps[static_cast<size_t>(line)];
  const int offset = index - s.LineStart[static_cast<size_t>(line)];
  // An offset equal to a wrap start belongs to the row it starts: wraps {10, 20} and offset 10
  // give k = 1.
  const int k = static_cast<int>(std::upper_bound(wraps.begin(), wraps.end(), offset) - wraps.begin());
  return s.RowPrefix[static_cast<size_t>(line)] + k;
}

int SpanWidth(TEditState& s, std::u16string_view rowText, int count) {
  // A count past the row's end measures the whole row; a negative count measures nothing.
  std::u16string_view t = rowText.substr(0, static_cast<size_t>(std::max(0, count)));
  int x = 0;
  int tab = -1;
  while (!t.empty()) {
    const size_t at = t.find(u'\t');
    x += TextWidth(s.Font, t.substr(0, at));
    if (at == std::u16string_view::npos) break;
    if (tab < 0) tab = TabWidth(s);
    // A tab moves to the next multiple of the tab width from the row's start, and always forward:
    // with tabs of 56, x = 14 goes to 56 and x = 56 to 112.
    x = (x / tab + 1) * tab;
    t.remove_prefix(at + 1);
  }
  return x;
}

int RowWidth(TEditState& s, std::u16string_view rowText) {
  return SpanWidth(s, rowText, static_cast<int>(rowText.size()));
}

int WidestLine(TEditState& s) {
  // A negative Widest is a recompute request; lines whose width is still valid are not measured
  // again.
  if (s.Widest >= 0) return s.Widest;
  const size_t n = s.LineStart.size();
  if (s.Widths.size() != n) s.Widths.assign(n, -1);
  int widest = 0;
  for (size_t i = 0; i < n; ++i) {
    if (s.Widths[i] < 0) s.Widths[i] = RowWidth(s, LineText(s, static_cast<int>(i)));
    widest = std::max(widest, s.Widths[i]);
  }
  s.Widest = widest;
  return widest;
}

int RowLeft(HWND hwnd, TEditState& s, int row) {
  const TRect fr = FormatRect(hwnd);
  const uint32_t align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
  int shift = 0;
  // Centred rows get half the spare width and right-aligned rows all of it; rows wider than the
  // format rectangle get no shift.
  if (align != ES_LEFT) {
    int from = 0, to = 0;
    RowRange(hwnd, s, row, from, to);
    const int spare = std::max(0, fr.Width() - RowWidth(s, std::u16string_view(s.Text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from))));
    shift = (align & ES_RIGHT) != 0 ? spare : spare / 2;
  }
  // The horizontal scroll offset moves every row left by the same amount.
  return fr.Left - s.XOffset + shift;
}

TPoint PosFromChar(HWND hwnd, TEditState& s, int index) {
  const int row = RowOf(hwnd, s, index);
  int from = 0, to = 0;
  RowRange(hwnd, s, row, from, to);
  const std::u16string_view text = std::u16string_view(s.Text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  // An index past the row's end (inside its CR LF) gets the x of the row's end.
  const int x = RowLeft(hwnd, s, row) + SpanWidth(s, text, std::min(index, to) - from);
  // The y is relative to TopRow, so rows outside the view give positions outside the format
  // rectangle.
  return {x, FormatRect(hwnd).Top + (row - s.TopRow) * LineHeight(s)};
}

int CharFromPos(HWND hwnd, TEditState& s, TPoint p) {
  const TRect fr = FormatRect(hwnd);
  const int lh = LineHeight(s);
  const int dy = p.Y - fr.Top;
  // Points above the rectangle round down, not towards zero: with a height of 16, dy -1 is row -1
  // from TopRow and dy -17 is row -2; the result is clamped to the existing rows.
  const int row = std::clamp(s.TopRow + (dy >= 0 ? dy / lh : -((lh - 1 - dy) / lh)), 0, RowCount(hwnd, s) - 1);
  int from = 0, to = 0;
  RowRange(hwnd, s, row, from, to);
  const std::u16string_view text = std::u16string_view(s.Text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  const int x = p.X - RowLeft(hwnd, s, row);
  // The first prefix reaching x, then the nearer of it and the one before.
  int lo = 0, hi = static_cast<int>(text.size());
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    // This finds the shortest prefix whose width reaches x.
    if (SpanWidth(s, text, mid) < x) lo = mid + 1;
    else hi = mid;
  }
  int index = from + lo;
  if (lo > 0) {
    const int before = PrevChar(s, index);
    // The character boundary before it is taken when x is nearer to it; PrevChar keeps a pair from
    // being split.
    if (before >= from && x - SpanWidth(s, text, before - from) < SpanWidth(s, text, lo) - x) index = before;
  }
  // An index landing on a low surrogate moves back to its high half.
  if (index > from && index < static_cast<int>(s.Text.size()) && IsLowSurrogate(s.Text[static_cast<size_t>(index)])) --index;
  // Clamping to the row end keeps a click past a wrapped row on that row's end.
  return std::min(index, to);
}

}  // namespace kv::vcl::edit
