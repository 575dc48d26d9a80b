// Painting the multi-line edit: background, the rows that show, the selection and the caret.
//
// The background comes from the parent's answer to WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when the
// edit is read-only or disabled), asked with the DC being painted: no answer (0) fills with
// clWindow (clBtnFace for the static colours), the stock NULL_BRUSH leaves the background as it
// is (a transparent edit over a background painted before), any other brush fills with its
// colour. Text is drawn in the font's colour (clGrayText while disabled). The selection shows
// while the edit has the focus or has ES_NOHIDESEL; the caret is a line one pixel wide, drawn
// with the text while the edit has the focus (it does not blink).
#include <algorithm>

#include "platform/gfx/TextOut.h"
#include "platform/vcl/EditNativeImpl.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv::vcl::edit {

namespace {

void FillBackground(HWND hwnd, HDC dc, bool asStatic) {
  TRect client;
  GetClientRect(hwnd, client);
  const HWND parent = GetParent(hwnd);
  const UINT ask = asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  const LRESULT answer = parent != nullptr ? SendMessage(parent, ask, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)) : 0;
  const auto brush = reinterpret_cast<HBRUSH>(answer);
  if (brush == nullptr) FillRect(dc, client, asStatic ? clBtnFace : clWindow);
  else if (brush != GetStockObject(NULL_BRUSH)) FillRect(dc, client, brush);
}

// Characters [first, last) of a row whose text starts at x, tabs expanded.
void DrawSpan(TBitmap32& target, TEditState& s, int x, int y, std::u16string_view row, int first, int last,
              TColor32 color) {
  int i = first;
  while (i < last) {
    if (row[static_cast<size_t>(i)] == u'\t') {
      ++i;
      continue;
    }
    int j = i;
    while (j < last && row[static_cast<size_t>(j)] != u'\t') ++j;
    TextOut(target, x + SpanWidth(s, row, i), y, row.substr(static_cast<size_t>(i), static_cast<size_t>(j - i)), s.Font, color);
    i = j;
  }
}

}  // namespace

void Paint(HWND hwnd, TEditState& s, HDC dc) {
  const uint32_t style = StyleOf(hwnd);
  const bool enabled = (style & WS_DISABLED) == 0;
  FillBackground(hwnd, dc, !enabled || (style & ES_READONLY) != 0);
  if (!IsWindow(hwnd)) return;

  TRect client;
  GetClientRect(hwnd, client);
  const TRect fr = FormatRect(hwnd);
  const int lh = LineHeight(s);
  const int rows = RowCount(hwnd, s);
  const int last = std::min(rows, s.TopRow + fr.Height() / lh + 1);
  const int selFrom = std::min(s.Anchor, s.Caret), selTo = std::max(s.Anchor, s.Caret);
  const bool showSel = selFrom != selTo && (s.Focused || (style & ES_NOHIDESEL) != 0);
  const TColor32 text = Color32(enabled ? s.Font.Color() : clGrayText);
  const TColor32 selText = Color32(clHighlightText), selBack = Color32(clHighlight);
  const TPoint caret = PosFromChar(hwnd, s, s.Caret);

  DrawThroughDC(dc, [&](TBitmap32& target, TPoint origin) {
    const TRect clip = target.ClipRect();
    TRect area = client;
    OffsetRect(area, origin.X, origin.Y);
    if (!IntersectRect(area, area, clip)) return;
    target.SetClipRect(area);
    for (int row = s.TopRow; row < last; ++row) {
      int from = 0, to = 0;
      RowRange(hwnd, s, row, from, to);
      const std::u16string_view rowText = std::u16string_view(s.Text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
      const int x = RowLeft(hwnd, s, row) + origin.X;
      const int y = fr.Top + (row - s.TopRow) * lh + origin.Y;
      const int n = to - from;
      const int a = showSel ? std::clamp(selFrom - from, 0, n) : n, b = showSel ? std::clamp(selTo - from, 0, n) : n;
      DrawSpan(target, s, x, y, rowText, 0, a, text);
      if (a < b) {
        target.FillRectS(x + SpanWidth(s, rowText, a), y, x + SpanWidth(s, rowText, b), y + lh, selBack);
        DrawSpan(target, s, x, y, rowText, a, b, selText);
      }
      DrawSpan(target, s, x, y, rowText, b, n, text);
    }
    if (s.Focused && enabled) target.FillRectS(caret.X + origin.X, caret.Y + origin.Y, caret.X + origin.X + 1, caret.Y + origin.Y + lh, text);
    target.SetClipRect(clip);
  });
}

}  // namespace kv::vcl::edit
