/*
 * Draws and measures canvas text by rendering into 32-bit bitmaps. Each drawing method passes
 * Paint a callback that takes a bitmap and an offset, and shifts every coordinate by that offset.
 * Brush and font colours are converted to TColor32 once, before painting starts. The measuring
 * methods ask the font-based helpers directly.
 */
#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextOut.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kv {

void TCanvas::TextOut(int x, int y, const String& text) {
  const TSize size = TextExtent(text);
  // A clear brush leaves the background as it is; any other style fills the text box first.
  const bool fill = FBrush->Style() != bsClear;
  const TColor32 brush = Color32(FBrush->Color()), ink = Color32(FFont->Color());
  Paint([&](TBitmap32& b, TPoint o) {
    if (fill) b.FillRectS(Bounds(x + o.X, y + o.Y, size.cx, size.cy), brush);
    ::kv::TextOut(b, x + o.X, y + o.Y, text, *FFont, ink);
  });
  // The pen ends at the right end of the text on the same y. For example, TextOut(10, 5, ...) with
  // an extent 40 wide leaves it at (50, 5).
  FPenPos = TPoint{x + size.cx, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const String& text) {
  const bool fill = FBrush->Style() != bsClear;
  const TColor32 brush = Color32(FBrush->Color()), ink = Color32(FFont->Color());
  Paint([&](TBitmap32& b, TPoint o) {
    TRect box = r, clip;
    OffsetRect(box, o.X, o.Y);
    // Nothing is drawn when the shifted rectangle lies wholly outside the bitmap's clip.
    if (!IntersectRect(clip, box, b.ClipRect())) return;
    b.SetClipRect(clip);  // DrawThroughDC restores the clip afterwards
    if (fill) b.FillRectS(box, brush);
    ::kv::TextOut(b, x + o.X, y + o.Y, text, *FFont, ink);
  });
}

int TCanvas::TextRect(TRect& r, const String& text, uint32_t flags) {
  const TColor32 ink = Color32(FFont->Color());
  // With DT_CALCRECT only the measurement is wanted, so DrawText runs against an empty bitmap and
  // Paint is never called.
  if (flags & DT_CALCRECT) {
    TBitmap32 none;
    return DrawText(none, text, r, flags, *FFont, ink);
  }
  // Stays 0 if Paint never runs the callback.
  int height = 0;
  Paint([&](TBitmap32& b, TPoint o) {
    TRect box = r;
    OffsetRect(box, o.X, o.Y);
    height = DrawText(b, text, box, flags, *FFont, ink);
  });
  return height;
}

int TCanvas::TextWidth(const String& text) const { return ::kv::TextWidth(*FFont, text); }

int TCanvas::TextHeight(const String& text) const { return ::kv::TextHeight(*FFont, text); }

TSize TCanvas::TextExtent(const String& text) const { return ::kv::TextExtent(*FFont, text); }

}  // namespace kv
