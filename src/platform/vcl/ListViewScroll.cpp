// Scrolling of the window system's list view: the header's place, the scroll information kept
// on the list's own window, and the requests that move the items (LVM_SCROLL,
// LVM_ENSUREVISIBLE, WM_VSCROLL / WM_HSCROLL, the wheel).
//
// Scroll information: report view vertically in rows (nMax = count - 1, nPage = whole rows
// per page) and horizontally in pixels (nMax = all columns' width - 1, nPage = client width);
// list view horizontally in columns (nPage = whole columns that fit), no vertical range; icon
// views in pixels both ways. A line is a row (report, vertical), 8 pixels (report, horizontal),
// a column (list) or half an item (icon views); a page is nPage; a wheel notch is three lines
// (one column in the list view).
#include <algorithm>

#include "platform/vcl/ListViewNativeImpl.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv::lv {

namespace {

constexpr int kHorzLine = 8;
constexpr int kWheelLines = 3;

int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

// The first of `shown` rows (or columns) to show so that `index` is among them, moving the
// current first one as little as possible.
int FirstShowing(int index, int first, int shown) {
  if (index < first) return index;
  if (index >= first + shown) return index - shown + 1;
  return first;
}

// Pixels to whole steps, halves away from zero.
int RoundSteps(int pixels, int step) {
  if (step <= 0) return 0;
  const int64_t half = step / 2;
  return static_cast<int>(pixels >= 0 ? (pixels + half) / step : -((-static_cast<int64_t>(pixels) + half) / step));
}

void SetInfo(HWND hwnd, int bar, int max, int page, int& pos) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = max;
  si.nPage = static_cast<UINT>(std::max(page, 0));
  si.nPos = pos;
  pos = SetScrollInfo(hwnd, bar, si, true);
}

void UpdateScrollInfo(HWND hwnd, TState& s) {
  const TRect client = ClientOf(hwnd);
  const int n = static_cast<int>(s.Items.size());
  int none = 0;
  switch (ViewOf(hwnd)) {
    case LVS_REPORT:
      SetInfo(hwnd, SB_VERT, n - 1, CountPerPage(hwnd, s), s.Top);
      SetInfo(hwnd, SB_HORZ, ColumnsWidth(s) - 1, client.Width(), s.Origin.X);
      s.Origin.Y = 0;
      break;
    case LVS_LIST:
      SetInfo(hwnd, SB_VERT, 0, 0, none);
      SetInfo(hwnd, SB_HORZ, CeilDiv(n, RowsPerColumn(hwnd, s)) - 1, client.Width() / ListColumnWidth(s), s.Top);
      s.Origin = {0, 0};
      break;
    default: {
      const bool icons = ViewOf(hwnd) == LVS_ICON;
      const TSize cell = icons ? IconCell(s) : TSize{ListColumnWidth(s), RowHeight(s)};
      const int per = PerRow(hwnd, s);
      SetInfo(hwnd, SB_VERT, CeilDiv(n, per) * cell.cy - 1, client.Height(), s.Origin.Y);
      SetInfo(hwnd, SB_HORZ, std::min(n, per) * cell.cx - 1, client.Width(), s.Origin.X);
      s.Top = 0;
    }
  }
}

// Where the header may go (HDM_LAYOUT); the items start below it in the report view.
bool LayoutHeader(HWND hwnd, TState& s, WINDOWPOS& pos) {
  s.ItemsTop = 0;
  if (s.Header == nullptr || !IsWindow(s.Header)) {
    s.Header = nullptr;
    return false;
  }
  const auto style = static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE));
  if ((style & LVS_TYPEMASK) != LVS_REPORT || (style & LVS_NOCOLUMNHEADER) != 0) return false;
  TRect rc = ClientOf(hwnd);
  HDLAYOUT layout;
  layout.prc = &rc;
  layout.pwpos = &pos;
  SendMessage(s.Header, HDM_LAYOUT, 0, PtrToLParam(&layout));
  s.ItemsTop = std::max(rc.Top, 0);
  return true;
}

void MoveBy(HWND hwnd, TState& s, int top, TPoint origin) {
  s.Top = top;
  s.Origin = origin;
  Layout(hwnd);
  InvalidateRect(hwnd, nullptr, true);
}

struct TBarPos {
  int* Field = nullptr;
  int Line = 1;
};

// Which position a bar moves in the current view, and by how much a line moves it.
TBarPos BarPos(HWND hwnd, TState& s, int bar) {
  const uint32_t view = ViewOf(hwnd);
  if (view == LVS_REPORT) return bar == SB_VERT ? TBarPos{&s.Top, 1} : TBarPos{&s.Origin.X, kHorzLine};
  if (view == LVS_LIST) return bar == SB_HORZ ? TBarPos{&s.Top, 1} : TBarPos{};
  const TSize cell = view == LVS_ICON ? IconCell(s) : TSize{ListColumnWidth(s), RowHeight(s)};
  if (bar == SB_VERT) return {&s.Origin.Y, std::max(1, cell.cy / 2)};
  return {&s.Origin.X, std::max(1, cell.cx / 2)};
}

}  // namespace

void Layout(HWND hwnd) {
  TState& s = StateOf(hwnd);
  if (s.Laying) return;
  s.Laying = true;
  WINDOWPOS pos;
  const bool header = LayoutHeader(hwnd, s, pos);
  UpdateScrollInfo(hwnd, s);
  if (header) {
    // The header follows the horizontal scroll: it starts left of the client area.
    SetWindowPos(s.Header, nullptr, pos.x - s.Origin.X, pos.y, pos.cx + s.Origin.X, pos.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else if (s.Header != nullptr) {
    ShowWindow(s.Header, SW_HIDE);
  }
  s.Laying = false;
}

LRESULT ScrollMessage(HWND hwnd, UINT msg, WPARAM wParam) {
  TState& s = StateOf(hwnd);
  const int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
  const TBarPos target = BarPos(hwnd, s, bar);
  if (target.Field == nullptr) return 0;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  if (!GetScrollInfo(hwnd, bar, si)) return 0;
  const int page = std::max<int>(1, static_cast<int>(si.nPage));
  int pos = *target.Field;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: pos -= target.Line; break;
    case SB_LINEDOWN: pos += target.Line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = HIWORD(wParam); break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return 0;
  }
  *target.Field = pos;
  MoveBy(hwnd, s, s.Top, s.Origin);
  return 0;
}

LRESULT ScrollByPixels(HWND hwnd, int dx, int dy) {
  // Positions stay within the framework's coordinate range, so the sums cannot overflow.
  dx = std::clamp(dx, -kMaxCoord, kMaxCoord);
  dy = std::clamp(dy, -kMaxCoord, kMaxCoord);
  TState& s = StateOf(hwnd);
  switch (ViewOf(hwnd)) {
    case LVS_REPORT: MoveBy(hwnd, s, s.Top + RoundSteps(dy, RowHeight(s)), {s.Origin.X + dx, 0}); break;
    case LVS_LIST: MoveBy(hwnd, s, s.Top + RoundSteps(dx, ListColumnWidth(s)), {0, 0}); break;
    default: MoveBy(hwnd, s, 0, {s.Origin.X + dx, s.Origin.Y + dy});
  }
  return 1;
}

LRESULT EnsureVisible(HWND hwnd, int index) {
  TState& s = StateOf(hwnd);
  if (index < 0 || index >= static_cast<int>(s.Items.size())) return 0;
  const TRect client = ClientOf(hwnd);
  switch (ViewOf(hwnd)) {
    case LVS_REPORT: {
      MoveBy(hwnd, s, FirstShowing(index, s.Top, std::max(1, CountPerPage(hwnd, s))), s.Origin);
      break;
    }
    case LVS_LIST: {
      const int column = index / RowsPerColumn(hwnd, s);
      MoveBy(hwnd, s, FirstShowing(column, s.Top, std::max(1, client.Width() / ListColumnWidth(s))), s.Origin);
      break;
    }
    default: {
      const TRect b = ItemBounds(hwnd, s, index);
      TPoint o = s.Origin;
      if (b.Top < client.Top)
        o.Y += b.Top - client.Top;
      else if (b.Bottom > client.Bottom)
        o.Y += std::min(b.Bottom - client.Bottom, b.Top - client.Top);
      if (b.Left < client.Left)
        o.X += b.Left - client.Left;
      else if (b.Right > client.Right)
        o.X += std::min(b.Right - client.Right, b.Left - client.Left);
      MoveBy(hwnd, s, s.Top, o);
    }
  }
  return 1;
}

LRESULT MouseWheel(HWND hwnd, WPARAM wParam) {
  const int notches = static_cast<int16_t>(HIWORD(wParam)) / 120;
  if (notches == 0) return 0;
  TState& s = StateOf(hwnd);
  const bool list = ViewOf(hwnd) == LVS_LIST;
  const TBarPos target = BarPos(hwnd, s, list ? SB_HORZ : SB_VERT);
  *target.Field -= notches * target.Line * (list ? 1 : kWheelLines);
  MoveBy(hwnd, s, s.Top, s.Origin);
  return 0;
}

}  // namespace kv::lv
