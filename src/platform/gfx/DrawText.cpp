/*
 * Lays out and draws text inside a bitmap rectangle under DT_ flags. DrawText first turns the text
 * into a TLine, with '&' prefixes becoming per-unit underline flags unless DT_NOPREFIX is set.
 * TLayout splits that line at CR/LF and, with DT_WORDBREAK, at break points that fit the rectangle
 * width, then shortens overlong lines with an ellipsis. With DT_CALCRECT only the rectangle is
 * resized; otherwise each line is aligned and drawn by DrawRun while TClipScope narrows the bitmap
 * clip. Measuring and drawing share the font instance and tab width, so measured and drawn widths
 * agree.
 */
#include "platform/gfx/DrawText.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/FontEngine.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/Numeric.h"

namespace kv {

namespace {

// A piece of text with the prefix underline of each code unit.
struct TLine {
  String Text;
  // One flag per code unit of Text, kept the same length so Slice and Concat cut both by the same
  // indices.
  std::vector<bool> Underline;
  int Width = 0;
};

TLine Slice(const TLine& line, size_t begin, size_t end) {
  TLine out;
  out.Text = line.Text.substr(begin, end - begin);
  out.Underline.assign(line.Underline.begin() + static_cast<ptrdiff_t>(begin),
                       line.Underline.begin() + static_cast<ptrdiff_t>(end));
  return out;
}

TLine Concat(TLine a, const TLine& b) {
  a.Text += b.Text;
  a.Underline.insert(a.Underline.end(), b.Underline.begin(), b.Underline.end());
  return a;
}

// Whether a cut before t[n] would split a surrogate pair.
bool SplitsPair(const String& t, size_t n) {
  return n > 0 && n < t.size() && t[n] >= 0xDC00 && t[n] < 0xE000 && t[n - 1] >= 0xD800 && t[n - 1] < 0xDC00;
}

// Ideographs, kana, hangul and full-width forms: a line may break before or after each.
bool IsCjk(char16_t c) {
  return (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) || (c >= 0xF900 && c < 0xFB00) ||
         (c >= 0xFF00 && c < 0xFFF0);
}

// Punctuation that must not start a line.
bool IsClosing(char16_t c) {
  return std::u16string_view(u"!),.:;?]}\u3001\u3002\u300B\u300D\u300F\u3011\uFF01\uFF09\uFF0C\uFF1A\uFF1B\uFF1F").find(c) !=
         std::u16string_view::npos;
}

// Whether a wrapped line may end before t[k]: at the end, at the spaces after a word, or
// next to a CJK character (not before closing punctuation).
bool CanBreakBefore(const String& t, size_t k) {
  if (k >= t.size()) return true;
  // A line ends before a run of spaces, not inside it; the spaces are left out of the wrapped line
  // and skipped at the start of the next.
  if (k == 0 || t[k - 1] == u' ') return false;
  if (t[k] == u' ') return true;
  // A break is allowed next to an ideograph, but not before a full-width comma, which stays on the
  // previous line.
  return (IsCjk(t[k - 1]) || IsCjk(t[k])) && !IsClosing(t[k]);
}

TLine Plain(std::u16string_view text) { return TLine{String(text), std::vector<bool>(text.size(), false), 0}; }

// '&x' -> x underlined, '&&' -> '&'; a trailing '&' is dropped.
TLine StripPrefixes(std::u16string_view text) {
  TLine out;
  for (size_t i = 0; i < text.size(); ++i) {
    bool underline = false;
    if (text[i] == u'&') {
      if (++i == text.size()) break;
      underline = text[i] != u'&';
    }
    out.Text.push_back(text[i]);
    out.Underline.push_back(underline);
  }
  return out;
}

class TLayout {
 public:
  TLayout(TFontInstance& instance, uint32_t flags, int maxWidth)
      : FInstance(instance),
        FFlags(flags),
        FMaxWidth(maxWidth),
        FTabWidth(flags & DT_EXPANDTABS ? 8 * instance.Metrics().AveCharWidth : 0) {}

  int Width(const TLine& line) const { return Width(line.Text); }
  int Width(std::u16string_view text) const { return RunWidth(FInstance, TTextRun{text, nullptr, FTabWidth, 0}); }
  int TabWidth() const { return FTabWidth; }

  std::vector<TLine> Lines(const TLine& text) const {
    std::vector<TLine> lines;
    if (FFlags & DT_SINGLELINE) {
      lines.push_back(text);
    } else {
      size_t start = 0;
      // i runs one past the end so the last paragraph is kept without a trailing break: "a\r\nb"
      // gives "a" and "b", and empty text gives one empty line.
      for (size_t i = 0; i <= text.Text.size(); ++i) {
        const bool end = i == text.Text.size();
        if (!end && text.Text[i] != u'\r' && text.Text[i] != u'\n') continue;
        Paragraph(Slice(text, start, i), lines);
        if (!end && text.Text[i] == u'\r' && i + 1 < text.Text.size() && text.Text[i + 1] == u'\n') ++i;
        start = i + 1;
      }
    }
    for (TLine& line : lines) {
      line.Width = Width(line);
      // Width is measured again because the ellipsis changes it.
      if (line.Width > FMaxWidth && (FFlags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))) {
        line = Ellipsis(line);
        line.Width = Width(line);
      }
    }
    return lines;
  }

 private:
  void Paragraph(const TLine& p, std::vector<TLine>& lines) const {
    if (!(FFlags & DT_WORDBREAK)) {
      lines.push_back(p);
      return;
    }
    const String& t = p.Text;
    size_t start = 0;
    do {
      size_t fit = 0;  // the last break that fits
      size_t firstBreak = 0;
      // Keeps the last break whose prefix fits and stops at the first that does not. With width
      // 50, "hello" 40 and "hello world" 90, the line is "hello"; the space is skipped and "world"
      // follows.
      for (size_t k = start + 1; k <= t.size(); ++k) {
        if (!CanBreakBefore(t, k)) continue;
        if (!firstBreak) firstBreak = k;
        if (Width(std::u16string_view(t).substr(start, k - start)) > FMaxWidth) break;
        fit = k;
      }
      // With no fitting break, DT_EDITCONTROL cuts mid-word; otherwise the first break is taken
      // even though it overflows. start + 1 keeps empty text advancing.
      if (!fit) fit = (FFlags & DT_EDITCONTROL) ? CharsThatFit(t, start) : std::max(firstBreak, start + 1);
      lines.push_back(Slice(p, start, std::min(fit, t.size())));
      start = fit;
      while (start < t.size() && t[start] == u' ') ++start;
    } while (start < t.size());
  }

  // The end of the longest run from `start` that fits the width, at least one character.
  size_t CharsThatFit(const String& t, size_t start) const {
    size_t end = start + 1;
    // The first character is taken whole even when too wide, and next steps over surrogate pairs
    // so none is split.
    if (SplitsPair(t, end)) ++end;
    for (size_t next = end + 1; end < t.size(); end = next++) {
      if (SplitsPair(t, next)) ++next;
      if (Width(std::u16string_view(t).substr(start, next - start)) > FMaxWidth) break;
    }
    return end;
  }

  // The longest head of `line` (ending at one of `cuts`) that fits with `tail` after it.
  TLine Fit(const TLine& line, const std::vector<size_t>& cuts, const TLine& tail) const {
    // Tries the longest head first; if none fits only the tail is left, which may itself overflow.
    for (auto n = cuts.rbegin(); n != cuts.rend(); ++n) {
      TLine candidate = Concat(Slice(line, 0, *n), tail);
      if (Width(candidate) <= FMaxWidth) return candidate;
    }
    return Concat(Slice(line, 0, 0), tail);
  }

  TLine Ellipsis(const TLine& line) const {
    const String& t = line.Text;
    std::vector<size_t> cuts;
    if (FFlags & DT_PATH_ELLIPSIS) {
      const size_t slash = t.find_last_of(u"\\/");
      // A separator after the first character keeps the last separator and file name and shortens
      // the head before it; otherwise the other modes are tried.
      if (slash != String::npos && slash > 0) {
        for (size_t n = 0; n < slash; ++n)
          if (!SplitsPair(t, n)) cuts.push_back(n);
        return Fit(line, cuts, Concat(Plain(kEllipsisText), Slice(line, slash, t.size())));
      }
    }
    if (FFlags & DT_WORD_ELLIPSIS) {
      for (size_t n = 1; n < t.size(); ++n)
        if (t[n] == u' ' && t[n - 1] != u' ') cuts.push_back(n);
      const TLine cut = Fit(line, cuts, Plain(kEllipsisText));
      // The word cut counts only if some text is kept before the ellipsis; otherwise characters
      // are cut.
      if (cut.Text.size() > std::char_traits<char16_t>::length(kEllipsisText)) return cut;
      cuts.clear();
    }
    for (size_t n = 0; n < t.size(); ++n)
      if (!SplitsPair(t, n)) cuts.push_back(n);
    return Fit(line, cuts, Plain(kEllipsisText));
  }

  TFontInstance& FInstance;
  uint32_t FFlags;
  int FMaxWidth;
  int FTabWidth;
};

// Sets the bitmap's clip rectangle for one drawing and restores it after.
class TClipScope {
 public:
  TClipScope(TBitmap32& bitmap, const TRect& rect, bool clip) : FBitmap(bitmap), FSaved(bitmap.ClipRect()) {
    if (!clip) return;
    TRect r{};
    // Disjoint rectangles give an empty clip, so nothing is drawn.
    if (!IntersectRect(r, FSaved, rect)) r = TRect{0, 0, 0, 0};
    FBitmap.SetClipRect(r);
  }
  ~TClipScope() { FBitmap.SetClipRect(FSaved); }
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

 private:
  TBitmap32& FBitmap;
  TRect FSaved;
};

}  // namespace

int DrawText(TBitmap32& bitmap, std::u16string_view text, TRect& rect, uint32_t flags, const TFont& font,
             TColor32 color) {
  TFontInstance& instance = FontInstanceFor(font);
  const TTextMetrics& m = instance.Metrics();
  const TLayout layout(instance, flags, rect.Width());
  const std::vector<TLine> lines = layout.Lines(flags & DT_NOPREFIX ? Plain(text) : StripPrefixes(text));
  const int height = static_cast<int>(lines.size()) * m.Height;
  // Left and Top stay; Right and Bottom fit the widest line and the total height, and nothing is
  // drawn.
  if (flags & DT_CALCRECT) {
    int width = 0;
    for (const TLine& line : lines) width = std::max(width, line.Width);
    rect.Right = rect.Left + width;
    rect.Bottom = rect.Top + height;
    return height;
  }
  int y = rect.Top;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_BOTTOM) y = rect.Bottom - height;
    else if (flags & DT_VCENTER) y = rect.Top + static_cast<int>(Div(rect.Height() - height, 2));
  }
  const TClipScope clip(bitmap, rect, !(flags & DT_NOCLIP));
  for (const TLine& line : lines) {
    int x = rect.Left;
    if (flags & DT_RIGHT) x = rect.Right - line.Width;
    else if (flags & DT_CENTER) x = rect.Left + static_cast<int>(Div(rect.Width() - line.Width, 2));
    const TTextRun run{line.Text, &line.Underline, layout.TabWidth(), x};
    DrawRun(bitmap, x, y + m.Ascent, run, instance, font.Style(), color);
    y += m.Height;
  }
  // After DT_VCENTER or DT_BOTTOM the result is the text bottom relative to Top: Top 0, rect
  // height 20, one 14-pixel line centered gives y = 3, then 17.
  if ((flags & DT_SINGLELINE) && (flags & (DT_VCENTER | DT_BOTTOM))) return y - rect.Top;
  return height;
}

}  // namespace kv
