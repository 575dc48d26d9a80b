// Scroll information of a window and scrolling its client area.
//
// Every window can hold scroll information for its horizontal and vertical direction, kept
// whether or not the window shows native bars. This window system never draws native bars:
// WS_HSCROLL / WS_VSCROLL only tell a control which directions it keeps information for. The
// information is clamped as the platform clamps it: the page to 0..Max-Min+1 and the position
// to Min..Max-Max(Page-1, 0).
#pragma once

#include "platform/win/WinTypes.h"

namespace kv {

// clang-format off
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// WM_HSCROLL / WM_VSCROLL request codes (low word of wParam).
constexpr int SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1,
  SB_PAGEUP = 2, SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7,
  SB_RIGHT = 7, SB_ENDSCROLL = 8;
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8,
  SIF_TRACKPOS = 0x10, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// ScrollWindowEx flags.
constexpr UINT SW_SCROLLCHILDREN = 0x1, SW_INVALIDATE = 0x2, SW_ERASE = 0x4;
// clang-format on

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int32_t nMin = 0;
  int32_t nMax = 0;
  UINT nPage = 0;
  int32_t nPos = 0;
  int32_t nTrackPos = 0;
};

// Sets the members fMask names (SB_HORZ or SB_VERT) and returns the clamped position. The
// first call creates the information; until then GetScrollInfo fails.
int32_t SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO& info, bool redraw);
// Fills the members fMask names; false for an invalid window, another bar kind, or a window
// that never got information for this direction.
bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO& info);
int32_t GetScrollPos(HWND hwnd, int bar);  // 0 without information
int32_t SetScrollPos(HWND hwnd, int bar, int32_t pos, bool redraw);  // returns the old position
bool GetScrollRange(HWND hwnd, int bar, int32_t& min, int32_t& max);  // 0, 0 without information
bool SetScrollRange(HWND hwnd, int bar, int32_t min, int32_t max, bool redraw);
// Sets or clears WS_HSCROLL / WS_VSCROLL (SB_BOTH: both) and recomputes the frame.
bool ShowScrollBar(HWND hwnd, int bar, bool show);
// The position a thumb is being dragged to: nTrackPos while a control sets it during
// SB_THUMBTRACK. Controls that track the thumb themselves call this.
void SetScrollTrackPos(HWND hwnd, int bar, int32_t trackPos);

// Scrolls the client area by (dx, dy). This window system repaints instead of copying bits:
// the scrolled rectangle (the whole client area when null), limited to clip, is invalidated
// when SW_INVALIDATE is given, and with SW_SCROLLCHILDREN (or through ScrollWindow with null
// rectangles) the child windows move by (dx, dy) without their z-order or size changing.
int ScrollWindowEx(HWND hwnd, int32_t dx, int32_t dy, const TRect* scroll, const TRect* clip,
                   HRGN update, TRect* updateRect, UINT flags);
// ScrollWindow: children move when scroll is null; the exposed area is always invalidated.
bool ScrollWindow(HWND hwnd, int32_t dx, int32_t dy, const TRect* scroll, const TRect* clip);

}  // namespace kv
