// The markup renderer: the text is prepared once, split into lines, and each line is walked
// run by run and tag by tag with a cursor (no copying of what is left of the line).
#include "text/uKvSkinHtmlDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/vcl/Graphics.h"

namespace kv {

namespace {

using View = std::u16string_view;

constexpr Char kCR = u'\r', kLF = u'\n';

// Case-insensitive prefix test, false when s is shorter than the prefix.
bool StartsText(View s, View prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

// Every case-insensitive occurrence of `from` in s replaced by `to`.
String ReplaceText(View s, View from, View to) {
  // Scans left to right without rescanning inserted text, so matches never overlap: replacing "aa"
  // in "aaa" makes one replacement and keeps the last "a".
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (StartsText(s.substr(i), from)) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

// The lines of prepared text: CR LF, a lone CR and a lone LF each end one.
std::vector<View> SplitLines(View s) {
  // Always yields at least one line: "a" CR LF "b" gives "a" and "b", while "a" LF gives "a" and
  // an empty line. The views point into s, which must outlive them.
  std::vector<View> lines;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != kCR && s[i] != kLF) continue;
    lines.push_back(s.substr(start, i - start));
    if (s[i] == kCR && i + 1 < s.size() && s[i + 1] == kLF) ++i;
    start = i + 1;
  }
  lines.push_back(s.substr(start));
  return lines;
}

// The value of attribute `name` in a tag (the text between "<" and ">"). The name is looked
// for anywhere in the upper-cased tag; the value keeps its case: the text in the first pair
// of double quotes after the name, else in single quotes, else after "=" up to a space.
String ExtractPropertyValue(View tag, View name) {
  // name is searched in the upper-cased tag, so callers pass it upper case; the value is then cut
  // from the original tag, keeping its case.
  const String upper = UpperCase(tag);
  const size_t at = upper.find(name);
  if (at == String::npos) return {};
  const View rest = tag.substr(at + name.size());
  for (Char quote : {u'"', u'\''}) {
    const size_t open = rest.find(quote);
    if (open == View::npos) continue;
    const size_t close = rest.find(quote, open + 1);
    if (close == View::npos) continue;
    return String(rest.substr(open + 1, close - open - 1));
  }
  // Unquoted form: "A HREF=x.htm TITLE" gives "x.htm"; without "=" the value is empty.
  const size_t eq = rest.find(u'=');
  if (eq == View::npos) return {};
  const View value = rest.substr(eq + 1);
  return String(value.substr(0, std::min(value.find(u' '), value.size())));
}

// A non-negative decimal number of at most 9 digits, or -1.
int SmallNumber(View s) {
  if (s.empty() || s.size() > 9) return -1;
  int n = 0;
  for (Char c : s) {
    if (c < u'0' || c > u'9') return -1;
    n = n * 10 + (c - u'0');
  }
  return n;
}

bool ParseHex(View digits, uint32_t& value) {
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (Char c : digits) {
    int d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

// Applied only to text already split from the tags, so "&lt;B&gt;" draws as the text "<B>" rather
// than starting bold.
String DecodeAngles(View run) { return ReplaceText(ReplaceText(run, u"&lt;", u"<"), u"&gt;", u">"); }

// The walk over one call's text. Members hold what the markup changed so far.
class THtmlRenderer {
 public:
  // A ratio that is NaN, infinite, zero or negative falls back to DefaultSuperSubScriptRatio.
  THtmlRenderer(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, TKvSkinHTMLCalcType calcType, int mouseX,
                int mouseY, double ratio, TColor linkColor, int scale)
      : C(canvas), R(rect), State(state), Calc(calcType), MouseX(mouseX), MouseY(mouseY),
        Ratio(std::isfinite(ratio) && ratio > 0 ? ratio : DefaultSuperSubScriptRatio), LinkColor(linkColor),
        Scale(scale), LineTop(rect.Top) {
    Selected = (state & (odSelected | odDisabled)) != 0;
    // With no canvas the text is still walked, but every height is 0, nothing is drawn and no tag
    // changes a font.
    if (C == nullptr) return;
    // Runs lose their background only when the brush is already clear and the item is not
    // selected; a closing FONT tag turns this on later.
    Transparent = C->Brush()->Style() == bsClear && !Selected;
    StartSize = C->Font()->Size();
  }

  void Run(const String& text) {
    const String prepared = HTMLPrepareText(text);
    // The views in lines point into prepared, which stays alive for the whole loop.
    const std::vector<View> lines = SplitLines(prepared);
    for (size_t i = 0; i < lines.size(); ++i) {
      const bool last = i + 1 == lines.size();
      Line(lines[i], last);
      // A line break is added only between lines, so the last line's height is counted once, by
      // the formula below.
      if (!last) NewLine();
    }
    Width = std::max(Width, Left);
    // Height runs from rect.Top to the last line's bottom in the final font: two 16-pixel lines
    // from Top = 10 give LineTop = 26 and Height = 26 + 16 - 10 = 32.
    Height = LineTop + TextHeight() - R.Top;
  }

  int Width = 0;
  int Height = 0;
  bool MouseOnLink = false;
  String LinkName;

 private:
  // Alternates text runs and tags, shortening the view in place; the run before each "<" is drawn
  // before the tag changes the font.
  void Line(View line, bool last) {
    while (!line.empty()) {
      const size_t lt = line.find(u'<');
      if (lt == View::npos) {
        DrawRun(DecodeAngles(line));
        return;
      }
      DrawRun(DecodeAngles(line.substr(0, lt)));
      line.remove_prefix(lt + 1);
      // A "<" without ">" on the line becomes an empty tag: it is dropped, the rest is text.
      const size_t gt = line.find(u'>');
      const View tag = gt == View::npos ? View{} : line.substr(0, gt);
      if (gt != View::npos) line.remove_prefix(gt + 1);
      // lineGoesOn is true when text follows the tag on this line or another line follows; an HR
      // tag uses it to decide whether to start a new line.
      Tag(tag, !line.empty() || !last);
    }
  }

  void NewLine() {
    Width = std::max(Width, Left);
    Left = 0;
    LineTop += TextHeight();
  }

  int TextHeight() const { return CanvasMaxTextHeight(C); }

  // Tags are told apart by their first letter, case-insensitively, and closing tags by the letter
  // after '/'; a "/" alone gives 0, matching nothing.
  void Tag(View tag, bool lineGoesOn) {
    if (tag.empty()) return;
    if (tag[0] == u'/') return CloseTag(GetChar(String(tag.substr(0, 2)), 1, true));
    const Char first = GetChar(String(tag.substr(0, 1)), 0, true);
    TFont* font = C ? C->Font() : nullptr;
    switch (first) {
      case u'B': if (font) font->SetStyle(font->Style() | fsBold); return;
      case u'I': if (font) font->SetStyle(font->Style() | fsItalic); return;
      case u'U': if (font) font->SetStyle(font->Style() | fsUnderline); return;
      // SUP and SUB set the script mode; any other S tag, such as S or STRIKE, clears it and
      // strikes out.
      case u'S':
        if (StartsText(tag, u"SUP")) Script = 1;
        else if (StartsText(tag, u"SUB")) Script = 2;
        else {
          Script = 0;
          if (font) font->SetStyle(font->Style() | fsStrikeOut);
        }
        return;
      case u'F': return FontTag(tag);
      case u'A': return StartsText(tag, u"AL") ? void() : LinkTag(tag);
      case u'H': if (StartsText(tag, u"HR")) RuleTag(tag, lineGoesOn); return;
      default: return;
    }
  }

  // Only the letter counts, so "</SUP>", "</SUB>", "</S>" and "</STRIKE>" each end both the script
  // mode and strike-out.
  void CloseTag(Char letter) {
    TFont* font = C ? C->Font() : nullptr;
    if (font == nullptr) return;
    switch (letter) {
      case u'B': font->SetStyle(font->Style() & ~fsBold); return;
      case u'I': font->SetStyle(font->Style() & ~fsItalic); return;
      case u'U': font->SetStyle(font->Style() & ~fsUnderline); return;
      case u'S':
        Script = 0;
        font->SetStyle(font->Style() & ~fsStrikeOut);
        return;
      case u'F':
        // Selected items never pushed colours in FontTag, so they have nothing to pop.
        if (Selected) return;
        if (!FontStack.empty()) {
          font->SetColor(FontStack.back().Font);
          C->Brush()->SetColor(FontStack.back().Brush);
          FontStack.pop_back();
        }
        // The size returns to the size at the start of the call, not the enclosing FONT's size.
        font->SetSize(StartSize);
        Transparent = true;
        return;
      case u'A':
        if (!InLink) return;
        InLink = false;
        // Restores the font saved when the outermost link opened, which also drops the link and
        // hover colours.
        font->Assign(LinkFont.get());
        return;
      default: return;
    }
  }

  // Colours are remembered per level so nested FONT tags unwind one at a time; past the cap
  // the tag still applies but its closing restores nothing more.
  void FontTag(View tag) {
    if (C == nullptr || Selected) return;
    TFont* font = C->Font();
    if (FontStack.size() < static_cast<size_t>(kHtmlMaxFontNesting))
      FontStack.push_back({font->Color(), C->Brush()->Color()});
    TColor color;
    // COLOR applies only when HTMLColorValue accepts it; otherwise the current colour stays.
    if (HTMLColorValue(ExtractPropertyValue(tag, u"COLOR"), color)) font->SetColor(color);
    if (UpperCase(tag).find(u"SIZE") != String::npos) {
      // SIZE scales the current size by n / 2: SIZE=2 keeps it, SIZE=3 turns 10 points into 15; a
      // missing or non-numeric value counts as 2. Nested FONT tags compound.
      int n = SmallNumber(ExtractPropertyValue(tag, u"SIZE"));
      if (n < 0) n = 2;
      // int64 keeps a nine-digit n times the size from overflowing before the clamp.
      const int64_t size = static_cast<int64_t>(n) * font->Size() / 2;
      font->SetSize(static_cast<int>(std::clamp<int64_t>(size, 1, kHtmlMaxFontSize)));
    }
    // ALIGN=BOTTOM places the following runs as subscript; any other ALIGN value returns to
    // normal.
    if (UpperCase(tag).find(u"ALIGN") != String::npos)
      Script = SameText(ExtractPropertyValue(tag, u"ALIGN"), u"BOTTOM") ? 2 : 0;
  }

  void LinkTag(View tag) {
    if (C == nullptr || UpperCase(tag).find(u"HREF") == String::npos) return;
    // A link opened inside a link keeps the font saved by the outer one.
    if (!InLink) {
      LinkFont = std::make_unique<TFont>();
      LinkFont->Assign(C->Font());
    }
    InLink = true;
    // Links start blue; DrawRun switches to linkColor for the run under the mouse.
    if (!Selected) C->Font()->SetColor(clBlue);
    CurrentLink = ExtractPropertyValue(tag, u"HREF");
  }

  void RuleTag(View tag, bool lineGoesOn) {
    if (C == nullptr) return;
    TPen* pen = C->Pen();
    const int oldWidth = pen->Width();
    const TColor oldColor = pen->Color();
    if (State & odDisabled) pen->SetColor(C->Font()->Color());
    // SIZE is the thickness in pixels, 1 when missing or not a number.
    int width = SmallNumber(ExtractPropertyValue(tag, u"SIZE"));
    if (width < 0) width = 1;
    // With odReserved1, Scale is a percentage: SIZE=3 at 150 gives lround(4.5) = 5.
    if (State & odReserved1) width = static_cast<int>(std::lround(width * (Scale / 100.0)));
    width = std::clamp(width, 0, kHtmlMaxRuleWidth);
    pen->SetWidth(width);
    // Only htmlShow draws, but LineTop advances in every mode, so measuring matches drawing.
    if (Calc == htmlShow) {
      // The rule runs along the bottom of the current line across the whole rect width.
      const int y = LineTop + TextHeight();
      C->MoveTo(R.Left, y);
      C->LineTo(R.Right, y);
    }
    LineTop += width + 1;
    pen->SetWidth(oldWidth);
    pen->SetColor(oldColor);
    if (lineGoesOn) NewLine();
  }

  void DrawRun(const String& run) {
    if (C == nullptr || run.empty()) return;
    TFont* font = C->Font();
    // Taken before the script size change, so a subscript's bottom lines up with the full-size
    // line.
    const int lineHeight = TextHeight();
    const int oldSize = font->Size();
    if (Script != 0) {
      // The default ratio 2/3 turns 12 points into 8; the size is restored at the end of the run.
      const double scaled = std::round(oldSize * Ratio);
      font->SetSize(static_cast<int>(std::clamp(scaled, 1.0, static_cast<double>(kHtmlMaxFontSize))));
    }
    const int w = C->TextWidth(run);
    const int h = TextHeight();
    // Subscripts sit at the bottom of their own line, superscripts at its top.
    const int y = Script == 2 ? LineTop + lineHeight - h : LineTop;
    const int x = R.Left + Left;
    // Only inside a link and only for the first hit, with (0, 0) meaning no mouse; the run's box
    // is inclusive on every side.
    if (InLink && !MouseOnLink && (MouseX != 0 || MouseY != 0) && MouseX >= x && MouseX <= x + w && MouseY >= y &&
        MouseY <= y + h) {
      MouseOnLink = true;
      // The hover colour stays for the rest of the link until </A> restores the saved font.
      if (!Selected) font->SetColor(LinkColor);
      LinkName = CurrentLink;
    }
    if (Calc == htmlShow) {
      const TBrushStyle oldStyle = C->Brush()->Style();
      if (Transparent) C->Brush()->SetStyle(bsClear);
      C->TextOut(x, y, run);
      C->Brush()->SetStyle(oldStyle);
    }
    // Left advances in every mode, which is what htmlCalcWidth measures.
    Left += w;
    if (Script != 0) font->SetSize(oldSize);
  }

  struct TColors {
    TColor Font, Brush;
  };

  TCanvas* C;
  TRect R;
  TOwnerDrawState State;
  TKvSkinHTMLCalcType Calc;
  int MouseX, MouseY;
  double Ratio;
  TColor LinkColor;
  int Scale;
  // Top of the current line in canvas coordinates; rules and line breaks advance it.
  int LineTop;
  bool Selected = false;
  bool Transparent = false;
  int StartSize = 0;
  int Left = 0;
  int Script = 0;  // 0 normal, 1 superscript, 2 subscript
  bool InLink = false;
  String CurrentLink;
  // Owned copy of the font from before the outermost link.
  std::unique_ptr<TFont> LinkFont;
  std::vector<TColors> FontStack;
};

// The canvas's font, brush and pen as they were before the call, put back afterwards
// whatever happens.
class TCanvasStateKeeper {
 public:
  explicit TCanvasStateKeeper(TCanvas* canvas) : C(canvas) {
    if (C == nullptr) return;
    Font.Assign(C->Font());
    Brush.Assign(C->Brush());
    Pen.Assign(C->Pen());
  }
  // The destructor restores the saved state even when rendering throws; copying is disabled so it
  // runs once.
  ~TCanvasStateKeeper() {
    if (C == nullptr) return;
    C->Font()->Assign(&Font);
    C->Brush()->Assign(&Brush);
    C->Pen()->Assign(&Pen);
  }
  TCanvasStateKeeper(const TCanvasStateKeeper&) = delete;
  TCanvasStateKeeper& operator=(const TCanvasStateKeeper&) = delete;

 private:
  TCanvas* C;
  TFont Font;
  TBrush Brush;
  TPen Pen;
};

}  // namespace

// &lt; and &gt; stay encoded here so that they are not taken for tags; Line decodes them per run.
String HTMLPrepareText(const String& text) {
  static constexpr std::pair<View, View> kEntities[] = {
      {u"&amp;", u"&"},         {u"&quot;", u"\""},       {u"&reg;", u"\u00AE"}, {u"&copy;", u"\u00A9"},
      {u"&trade;", u"\u2122"}, {u"&euro;", u"\u20AC"}, {u"&nbsp;", u" "},
  };
  String s = text;
  for (const auto& [from, to] : kEntities) s = ReplaceText(s, from, to);
  // Literal CR LF pairs go first, so only <BR>, lone CRs and lone LFs break lines, and the breaks
  // <BR> inserts survive.
  s = ReplaceText(s, u"\r\n", u"");
  s = ReplaceText(s, u"<BR>", u"\r\n");
  // The break after <HR> makes the rule end its line.
  return ReplaceText(s, u"<HR>", u"<HR>\r\n");
}

String HTMLBeforeTag(String& str, bool deleteToTag) {
  const size_t lt = std::min(str.find(u'<'), str.size());
  String before = str.substr(0, lt);
  if (deleteToTag) str.erase(0, lt);
  return before;
}

String HTMLDeleteTag(const String& str) {
  const size_t gt = str.find(u'>');
  return gt == String::npos ? String() : str.substr(gt + 1);
}

Char GetChar(const String& str, int pos, bool up) {
  if (pos < 0 || static_cast<size_t>(pos) >= str.size()) return 0;
  const Char c = str[static_cast<size_t>(pos)];
  return up && c >= u'a' && c <= u'z' ? static_cast<Char>(c - u'a' + u'A') : c;
}

int CanvasMaxTextHeight(TCanvas* canvas) { return canvas ? canvas->TextHeight(u"Wg") : 0; }

bool HTMLColorValue(const String& value, TColor& color) {
  const String trimmed = Trim(value);
  const View v = trimmed;
  if (v.empty()) return false;
  uint32_t n = 0;
  if (v[0] == u'#') {
    if (v.size() != 7 || !ParseHex(v.substr(1), n)) return false;
    // Red moves into the low byte and blue into the high byte: "#FF8000" gives 0x0080FF.
    color = static_cast<TColor>(((n >> 16) & 0xFF) | (n & 0xFF00) | ((n & 0xFF) << 16));
    return true;
  }
  if (v[0] == u'$') {
    // "$" takes up to eight hex digits as the colour value unchanged.
    if (!ParseHex(v.substr(1), n)) return false;
    color = static_cast<TColor>(n);
    return true;
  }
  if (IdentToColor(StringToUtf8(v), color)) return true;
  const int decimal = SmallNumber(v);
  if (decimal < 0) return false;
  color = static_cast<TColor>(decimal);
  return true;
}

void HTMLDrawTextEx(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int& width,
                    int& height, TKvSkinHTMLCalcType calcType, int mouseX, int mouseY, bool& mouseOnLink,
                    String& linkName, double superSubScriptRatio, TColor linkColor, int scale) {
  // The keeper is constructed before the renderer, so it is destroyed after it and restores font,
  // brush and pen once rendering is over.
  TCanvasStateKeeper keep(canvas);
  THtmlRenderer renderer(canvas, rect, state, calcType, mouseX, mouseY, superSubScriptRatio, linkColor, scale);
  renderer.Run(text);
  width = renderer.Width;
  height = renderer.Height;
  mouseOnLink = renderer.MouseOnLink;
  linkName = renderer.LinkName;
}

void HTMLDrawTextEx(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int& width,
                    TKvSkinHTMLCalcType calcType, int mouseX, int mouseY, bool& mouseOnLink, String& linkName,
                    double superSubScriptRatio, TColor linkColor, int scale) {
  int height = 0;
  HTMLDrawTextEx(canvas, rect, state, text, width, height, calcType, mouseX, mouseY, mouseOnLink, linkName,
                 superSubScriptRatio, linkColor, scale);
  // Callers asking for htmlCalcHeight get the height in width.
  if (calcType == htmlCalcHeight) width = height;
}

void HTMLDrawText(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text,
                  double superSubScriptRatio, TColor linkColor, int scale) {
  HTMLDrawTextHL(canvas, rect, state, text, 0, 0, superSubScriptRatio, linkColor, scale);
}

void HTMLDrawTextHL(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int mouseX,
                    int mouseY, double superSubScriptRatio, TColor linkColor, int scale) {
  int width = 0;
  bool onLink = false;
  String link;
  HTMLDrawTextEx(canvas, rect, state, text, width, htmlShow, mouseX, mouseY, onLink, link, superSubScriptRatio,
                 linkColor, scale);
}

int HTMLTextWidth(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text,
                  double superSubScriptRatio, int scale) {
  int width = 0;
  bool onLink = false;
  String link;
  HTMLDrawTextEx(canvas, rect, state, text, width, htmlCalcWidth, 0, 0, onLink, link, superSubScriptRatio, clRed,
                 scale);
  return width;
}

int HTMLTextHeight(TCanvas* canvas, const String& text, double superSubScriptRatio, int scale) {
  int height = 0;
  bool onLink = false;
  String link;
  // With htmlCalcHeight the height lands in the width slot; the empty rect and state 0 start the
  // layout at 0.
  HTMLDrawTextEx(canvas, Rect(0, 0, 0, 0), 0, text, height, htmlCalcHeight, 0, 0, onLink, link,
                 superSubScriptRatio, clRed, scale);
  if (height == 0) height = CanvasMaxTextHeight(canvas);
  return height + 1;
}

bool IsHyperLink(TCanvas* canvas, const TRect& rect, const String& text, int mouseX, int mouseY, String& hyperLink,
                 TColor linkColor) {
  int width = 0;
  bool onLink = false;
  // htmlHyperLink lays out without drawing, with state 0, the default ratio and scale 100.
  HTMLDrawTextEx(canvas, rect, 0, text, width, htmlHyperLink, mouseX, mouseY, onLink, hyperLink,
                 DefaultSuperSubScriptRatio, linkColor, 100);
  return onLink;
}

void ItemHTDraw(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text,
                double superSubScriptRatio, TColor linkColor, int scale) {
  HTMLDrawText(canvas, rect, state, text, superSubScriptRatio, linkColor, scale);
}

void ItemHTDrawHL(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int mouseX,
                  int mouseY, double superSubScriptRatio, TColor linkColor, int scale) {
  HTMLDrawTextHL(canvas, rect, state, text, mouseX, mouseY, superSubScriptRatio, linkColor, scale);
}

void ItemHTDrawEx(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int& width,
                  TKvSkinHTMLCalcType calcType, int mouseX, int mouseY, bool& mouseOnLink, String& linkName,
                  double superSubScriptRatio, TColor linkColor, int scale) {
  HTMLDrawTextEx(canvas, rect, state, text, width, calcType, mouseX, mouseY, mouseOnLink, linkName,
                 superSubScriptRatio, linkColor, scale);
}

int ItemHTWidth(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text,
                double superSubScriptRatio, int scale) {
  return HTMLTextWidth(canvas, rect, state, text, superSubScriptRatio, scale);
}

int ItemHTHeight(TCanvas* canvas, const String& text, double superSubScriptRatio, int scale) {
  return HTMLTextHeight(canvas, text, superSubScriptRatio, scale);
}

}  // namespace kv
