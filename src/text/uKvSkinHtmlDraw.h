// A small markup renderer for captions and list items: <B>, <I>, <U>, <S>/<STRIKE>, <SUP>,
// <SUB>, <FONT COLOR= SIZE= ALIGN=>, <A HREF=>, <HR SIZE=> and <BR>, with the entities &amp;
// &quot; &reg; &copy; &trade; &euro; &nbsp; &lt; &gt;. One call draws, measures or hit-tests
// links; nothing is kept between calls.
//
// Markup is outside input: unknown tags and entities are ignored or drawn as text, a "<"
// without ">" is dropped, FONT nesting is remembered only up to kHtmlMaxFontNesting levels,
// font sizes stay within [1, kHtmlMaxFontSize] points and rules within kHtmlMaxRuleWidth
// pixels, so any text draws something and returns.
#pragma once

#include <cstdint>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"
#include "platform/gfx/Color.h"

namespace kv {

class TCanvas;

// The state of an owner-drawn item (a set of flags).
enum TOwnerDrawStateFlag : uint16_t {
  odSelected = 1u << 0, odGrayed = 1u << 1, odDisabled = 1u << 2, odChecked = 1u << 3,
  odFocused = 1u << 4, odDefault = 1u << 5, odHotLight = 1u << 6, odInactive = 1u << 7,
  odNoAccel = 1u << 8, odNoFocusRect = 1u << 9, odReserved1 = 1u << 10, odReserved2 = 1u << 11,
  odComboBoxEdit = 1u << 12,
};
using TOwnerDrawState = uint16_t;

// htmlShow draws; htmlCalcWidth and htmlCalcHeight only measure; htmlHyperLink only hit-tests.
enum TKvSkinHTMLCalcType { htmlShow, htmlCalcWidth, htmlCalcHeight, htmlHyperLink };

// The font-size factor of superscript and subscript text.
inline constexpr double DefaultSuperSubScriptRatio = 2.0 / 3.0;

inline constexpr int kHtmlMaxFontNesting = 32;
inline constexpr int kHtmlMaxFontSize = 200;
inline constexpr int kHtmlMaxRuleWidth = 100;

// Draws (or measures, or hit-tests) `text` in `rect` on the canvas, starting in the canvas's
// font. `width` receives the widest line; for htmlCalcHeight it receives the height instead.
// With (mouseX, mouseY) other than (0, 0), the link run under that point is drawn in
// linkColor, mouseOnLink becomes true and linkName its HREF. odSelected or odDisabled in
// `state` ignores colour tags and link colours. `scale` (percent) scales rules when `state`
// holds odReserved1. The canvas's font, brush and pen come back as they were.
void HTMLDrawTextEx(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int& width,
                    TKvSkinHTMLCalcType calcType, int mouseX, int mouseY, bool& mouseOnLink, String& linkName,
                    double superSubScriptRatio, TColor linkColor, int scale);
// The same, also returning the height (the last line's top + its text height - rect.Top).
void HTMLDrawTextEx(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int& width,
                    int& height, TKvSkinHTMLCalcType calcType, int mouseX, int mouseY, bool& mouseOnLink,
                    String& linkName, double superSubScriptRatio, TColor linkColor, int scale);

void HTMLDrawText(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text,
                  double superSubScriptRatio = DefaultSuperSubScriptRatio, TColor linkColor = clRed, int scale = 100);
// Draws and shows the link under (mouseX, mouseY) in linkColor.
void HTMLDrawTextHL(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int mouseX,
                    int mouseY, double superSubScriptRatio = DefaultSuperSubScriptRatio, TColor linkColor = clRed,
                    int scale = 100);
// The widest line in pixels.
int HTMLTextWidth(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text,
                  double superSubScriptRatio = DefaultSuperSubScriptRatio, int scale = 100);
// The height laid out from an empty rectangle (the canvas's text height when that is 0),
// plus one.
int HTMLTextHeight(TCanvas* canvas, const String& text, double superSubScriptRatio = DefaultSuperSubScriptRatio,
                   int scale = 100);
// True, with the link's HREF, when (mouseX, mouseY) lies on a link of `text` laid out in rect.
bool IsHyperLink(TCanvas* canvas, const TRect& rect, const String& text, int mouseX, int mouseY, String& hyperLink,
                 TColor linkColor = clRed);

// The same operations for list items.
void ItemHTDraw(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text,
                double superSubScriptRatio = DefaultSuperSubScriptRatio, TColor linkColor = clRed, int scale = 100);
void ItemHTDrawHL(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int mouseX,
                  int mouseY, double superSubScriptRatio = DefaultSuperSubScriptRatio, TColor linkColor = clRed,
                  int scale = 100);
void ItemHTDrawEx(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text, int& width,
                  TKvSkinHTMLCalcType calcType, int mouseX, int mouseY, bool& mouseOnLink, String& linkName,
                  double superSubScriptRatio = DefaultSuperSubScriptRatio, TColor linkColor = clRed, int scale = 100);
int ItemHTWidth(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, const String& text,
                double superSubScriptRatio = DefaultSuperSubScriptRatio, int scale = 100);
int ItemHTHeight(TCanvas* canvas, const String& text, double superSubScriptRatio = DefaultSuperSubScriptRatio,
                 int scale = 100);

// --- helpers of the renderer

// Entities decoded (but &lt; and &gt;), CR LF pairs removed, <BR> made a line break and a
// line break put after every <HR>; all case-insensitive.
String HTMLPrepareText(const String& text);
// The text before the first "<" (all of it when there is none); with deleteToTag it is also
// removed from str.
String HTMLBeforeTag(String& str, bool deleteToTag);
// Removes everything up to and including the first ">" (all of str when there is none).
String HTMLDeleteTag(const String& str);
// The code unit at the 0-based pos, upper-cased (ASCII) when up; 0 outside the string.
Char GetChar(const String& str, int pos, bool up);
// The cell height of the canvas's current font.
int CanvasMaxTextHeight(TCanvas* canvas);
// A markup colour value: #RRGGBB as in HTML, $BBGGRR and decimal numbers as colour values,
// or a colour name (clRed). False, with `color` untouched, for anything else.
bool HTMLColorValue(const String& value, TColor& color);

}  // namespace kv
