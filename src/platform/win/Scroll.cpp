/*
 * Emulates the platform's per-window scroll information and client-area scrolling on top of the
 * window records that win::Find returns. DataOf maps a window and bar kind to the TScrollData slot
 * stored in the window, and every getter and setter goes through it. Setters write the fields
 * their mask names and then run Clamp, so the stored page and position always fit the range. The
 * Get functions report information only after some setter has marked the slot as set.
 * ScrollWindowEx moves no pixels: it computes the affected rectangle, optionally moves child
 * windows, and reports or invalidates that rectangle.
 */
#include "platform/win/Scroll.h"

#include <algorithm>

#include "platform/win/Gdi.h"
#include "platform/win/WinConsts.h"
#include "platform/win/WindowImpl.h"

namespace kv {
namespace {

using TScrollData = win::TWnd::TScrollData;

// Only SB_HORZ (0) and SB_VERT (1) index the window's scroll array. SB_CTL, SB_BOTH and unknown
// windows give null, which every caller treats as failure.
TScrollData* DataOf(HWND hwnd, int bar) {
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  win::TWnd* w = win::Find(hwnd);
  return w ? &w->scroll[bar] : nullptr;
}

// The platform's clamp: the page fits the range, the position leaves room for the page.
void Clamp(TScrollData& d) {
  // The arithmetic is 64-bit so that a range such as INT32_MIN..INT32_MAX gives a span of 2^32
  // without overflow.
  const int64_t span = static_cast<int64_t>(d.max) - d.min + 1;
  if (span <= 0) {
    d.page = 0;
  } else if (static_cast<int64_t>(d.page) > span) {
    d.page = static_cast<UINT>(span);
  }
  // Example: min 0, max 99, page 10 gives a span of 100 and a last position of 90, so a requested
  // position of 95 becomes 90. With page 200 the page shrinks to 100, last becomes 0 and the
  // position is forced to 0.
  const int64_t last =
      static_cast<int64_t>(d.max) - std::max<int64_t>(static_cast<int64_t>(d.page) - 1, 0);
  const int64_t pos = std::clamp<int64_t>(d.pos, d.min, std::max<int64_t>(last, d.min));
  d.pos = static_cast<int32_t>(pos);
}

}  // namespace

int32_t SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO& info, bool) {
  TScrollData* d = DataOf(hwnd, bar);
  if (!d) return 0;
  // Any call marks the information as present, even one whose mask is empty. The redraw argument
  // is ignored because there is no native bar to repaint.
  d->set = true;
  if (info.fMask & SIF_RANGE) {
    d->min = info.nMin;
    // A max below min is raised to min, so the range is never inverted.
    d->max = std::max(info.nMax, info.nMin);
  }
  if (info.fMask & SIF_PAGE) d->page = info.nPage;
  if (info.fMask & SIF_POS) d->pos = info.nPos;
  Clamp(*d);
  return d->pos;
}

bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO& info) {
  const TScrollData* d = DataOf(hwnd, bar);
  if (!d || !d->set) return false;
  if (info.fMask & SIF_RANGE) {
    info.nMin = d->min;
    info.nMax = d->max;
  }
  if (info.fMask & SIF_PAGE) info.nPage = d->page;
  if (info.fMask & SIF_POS) info.nPos = d->pos;
  // nTrackPos is whatever SetScrollTrackPos last stored, not a value derived from the position.
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = d->trackPos;
  return true;
}

int32_t GetScrollPos(HWND hwnd, int bar) {
  const TScrollData* d = DataOf(hwnd, bar);
  return d && d->set ? d->pos : 0;
}

int32_t SetScrollPos(HWND hwnd, int bar, int32_t pos, bool redraw) {
  // The old value comes from GetScrollPos, so it is 0 when no information existed yet. The
  // SetScrollInfo call below then creates that information.
  const int32_t old = GetScrollPos(hwnd, bar);
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, si, redraw);
  return old;
}

bool GetScrollRange(HWND hwnd, int bar, int32_t& min, int32_t& max) {
  const TScrollData* d = DataOf(hwnd, bar);
  min = max = 0;
  // Only an invalid window or bar kind fails. A valid bar without information succeeds with 0, 0.
  if (!d) return false;
  if (d->set) {
    min = d->min;
    max = d->max;
  }
  return true;
}

bool SetScrollRange(HWND hwnd, int bar, int32_t min, int32_t max, bool redraw) {
  if (!DataOf(hwnd, bar)) return false;
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = min;
  si.nMax = max;
  SetScrollInfo(hwnd, bar, si, redraw);
  return true;
}

bool ShowScrollBar(HWND hwnd, int bar, bool show) {
  if (!win::Find(hwnd)) return false;
  uint32_t bits = 0;
  // SB_CTL sets no bits, so the style is left alone and the call still returns true.
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  const auto style = static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE));
  const uint32_t next = show ? (style | bits) : (style & ~bits);
  // The style is rewritten, and the frame recomputed, only when a bit actually changes. This
  // avoids WM_STYLECHANGING/WM_STYLECHANGED traffic for no-op calls.
  if (next != style) {
    SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return true;
}

void SetScrollTrackPos(HWND hwnd, int bar, int32_t trackPos) {
  if (TScrollData* d = DataOf(hwnd, bar)) d->trackPos = trackPos;
}

int ScrollWindowEx(HWND hwnd, int32_t dx, int32_t dy, const TRect* scroll, const TRect* clip,
                   HRGN update, TRect* updateRect, UINT flags) {
  // The window is held as a TWndPtr for the whole call, because moving children sends messages
  // that run other code.
  win::TWndPtr w = win::Hold(hwnd);
  if (!w) return 0;  // ERROR
  TRect client{0, 0, w->client.Width(), w->client.Height()};
  TRect area = scroll ? *scroll : client;
  // An empty intersection with clip collapses the area to an empty rectangle. Example: a 200x100
  // client area with clip (50,50,300,300) gives area (50,50,200,100).
  if (clip && !IntersectRect(area, area, *clip)) area = TRect{};
  if ((flags & SW_SCROLLCHILDREN) && (dx != 0 || dy != 0)) {
    // The child list is copied because SetWindowPos may reorder or change it while the loop runs.
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
      win::TWnd* c = win::Find(child);
      if (!c) continue;
      SetWindowPos(child, nullptr, c->rect.Left + dx, c->rect.Top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (updateRect) *updateRect = area;
  if (update) {
    HRGN r = CreateRectRgnIndirect(area);
    CombineRgn(update, r, nullptr, RGN_COPY);
    DeleteObject(r);
  }
  if (flags & SW_INVALIDATE) InvalidateRect(hwnd, &area, (flags & SW_ERASE) != 0);
  // A missing window already returned 0 above, so a caller can test the result against 0 to detect
  // failure.
  return area.IsEmpty() ? 1 : 2;  // NULLREGION : SIMPLEREGION
}

bool ScrollWindow(HWND hwnd, int32_t dx, int32_t dy, const TRect* scroll, const TRect* clip) {
  // ScrollWindow always invalidates and erases; children move only when the whole client area is
  // scrolled.
  const UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0u : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != 0;
}

}  // namespace kv
