// The multi-line edit's view: which rows show, how far it is scrolled to the left, its scroll
// information and the scroll requests (WM_VSCROLL / WM_HSCROLL, EM_LINESCROLL, EM_SCROLL).
//
// Vertical information counts rows (nMax = rows - 1, nPage = whole rows that fit, nPos = the
// first row shown); horizontal information counts pixels (nMax = the widest line plus the
// formatting margins, nPage = the client width, nPos = pixels scrolled). The view moves as far
// as the information's last position, so the last row can sit at the bottom and the end of the
// widest line at the right edge, and no farther.
//
// SB_THUMBPOSITION / SB_THUMBTRACK carry only 16 bits of position in the message. When the
// sender put the full position in the window's track position (SetScrollTrackPos) and its low
// 16 bits are the message's, the full value counts; the edit clears the track position after
// reading it, so a later message without one is read from its 16 bits.
#include <algorithm>

#include "platform/gfx/TextOut.h"
#include "platform/vcl/EditNativeImpl.h"
#include "platform/win/Gdi.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv::vcl::edit {

namespace {

constexpr int kMargins = 4;  // left and right formatting margins together

int ContentWidth(TEditState& s) { return WidestLine(s) + kMargins; }

int ClientWidth(HWND hwnd) {
  TRect r;
  GetClientRect(hwnd, r);
  return r.Width();
}

int MaxTopRow(HWND hwnd, TEditState& s) {
  return std::max(0, RowCount(hwnd, s) - std::max(1, VisibleRows(hwnd, s)));
}

int MaxXOffset(HWND hwnd, TEditState& s) {
  if (WordWrapping(hwnd)) return 0;
  return std::max(0, ContentWidth(s) - ClientWidth(hwnd) + 1);
}

int CharWidth(TEditState& s) { return std::max(1, TextWidth(s.Font, u"x")); }

int ThumbPosition(HWND hwnd, int bar, WPARAM wParam) {
  const int low = HIWORD(wParam);
  SCROLLINFO si;
  si.fMask = SIF_TRACKPOS;
  int pos = low;
  if (GetScrollInfo(hwnd, bar, si) && (si.nTrackPos & 0xFFFF) == low) pos = si.nTrackPos;
  SetScrollTrackPos(hwnd, bar, 0);
  return pos;
}

}  // namespace

int VisibleRows(HWND hwnd, TEditState& s) {
  return std::max(0, FormatRect(hwnd).Height() / LineHeight(s));
}

bool ScrollTo(HWND hwnd, TEditState& s, int topRow, int xOffset) {
  topRow = std::clamp(topRow, 0, MaxTopRow(hwnd, s));
  xOffset = std::clamp(xOffset, 0, MaxXOffset(hwnd, s));
  const bool vertical = topRow != s.TopRow, horizontal = xOffset != s.XOffset;
  if (!vertical && !horizontal) return false;
  s.TopRow = topRow;
  s.XOffset = xOffset;
  UpdateScrollInfo(hwnd, s);
  InvalidateRect(hwnd, nullptr, true);
  if (vertical) Notify(hwnd, EN_VSCROLL);
  if (horizontal && IsWindow(hwnd)) Notify(hwnd, EN_HSCROLL);
  return true;
}

void ScrollCaretIntoView(HWND hwnd, TEditState& s) {
  const int row = RowOf(hwnd, s, s.Caret);
  const int visible = std::max(1, VisibleRows(hwnd, s));
  int top = s.TopRow;
  if (row < top) top = row;
  else if (row >= top + visible) top = row - visible + 1;
  int x = s.XOffset;
  if (!WordWrapping(hwnd)) {
    const TRect fr = FormatRect(hwnd);
    const int caretX = PosFromChar(hwnd, s, s.Caret).X;
    // A quarter of the width more, so typing on does not scroll at every character.
    if (caretX < fr.Left) x -= fr.Left - caretX + fr.Width() / 4;
    else if (caretX >= fr.Right) x += caretX - fr.Right + 1 + fr.Width() / 4;
  }
  ScrollTo(hwnd, s, top, x);
}

void UpdateScrollInfo(HWND hwnd, TEditState& s) {
  const uint32_t style = StyleOf(hwnd);
  // A text change may leave the view past the end.
  s.TopRow = std::clamp(s.TopRow, 0, MaxTopRow(hwnd, s));
  s.XOffset = std::clamp(s.XOffset, 0, MaxXOffset(hwnd, s));
  if ((style & WS_VSCROLL) != 0) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = RowCount(hwnd, s) - 1;
    si.nPage = static_cast<UINT>(VisibleRows(hwnd, s));
    si.nPos = s.TopRow;
    SetScrollInfo(hwnd, SB_VERT, si, true);
  }
  if ((style & WS_HSCROLL) != 0) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = ContentWidth(s);
    si.nPage = static_cast<UINT>(ClientWidth(hwnd));
    si.nPos = s.XOffset;
    SetScrollInfo(hwnd, SB_HORZ, si, true);
  }
}

LRESULT OnScroll(HWND hwnd, TEditState& s, int bar, WPARAM wParam) {
  const bool vertical = bar == SB_VERT;
  const int pos = vertical ? s.TopRow : s.XOffset;
  const int line = vertical ? 1 : CharWidth(s);
  const int page = vertical ? std::max(1, VisibleRows(hwnd, s)) : std::max(1, FormatRect(hwnd).Width());
  const int last = vertical ? MaxTopRow(hwnd, s) : MaxXOffset(hwnd, s);
  int next = pos;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: next = pos - line; break;
    case SB_LINEDOWN: next = pos + line; break;
    case SB_PAGEUP: next = pos - page; break;
    case SB_PAGEDOWN: next = pos + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = ThumbPosition(hwnd, bar, wParam); break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = last; break;
    default: return 0;  // SB_ENDSCROLL
  }
  if (vertical) ScrollTo(hwnd, s, next, s.XOffset);
  else ScrollTo(hwnd, s, s.TopRow, next);
  return 0;
}

}  // namespace kv::vcl::edit
