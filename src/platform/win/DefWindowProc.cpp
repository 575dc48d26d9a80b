// DefWindowProc: the platform's default answer to each message. Painting and input defaults
// live next to the code they belong to (DefPaintMessage, DefInputMessage).
#include <algorithm>

#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/WindowImpl.h"

namespace kv {
namespace {

// WM_WINDOWPOSCHANGING of a resizable or overlapped window: the size is clamped to the
// track sizes WM_GETMINMAXINFO gives.
void ClampTrackSize(win::TWnd& w, WINDOWPOS& wp) {
  // A move-only change, or a minimized or maximized window, keeps its size as given; below this,
  // only thick-framed or overlapped windows are clamped.
  if ((wp.flags & SWP_NOSIZE) != 0 || (w.style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0) return;
  const bool overlapped = (w.style & (WS_POPUP | WS_CHILD)) == 0;
  if ((w.style & WS_THICKFRAME) == 0 && !overlapped) return;
  MINMAXINFO mmi;
  // The system metrics are only defaults; the window's own WM_GETMINMAXINFO handler may overwrite
  // any field before the clamp reads them.
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  MONITORINFO mi;
  GetMonitorInfo(MonitorFromWindow(w.handle, MONITOR_DEFAULTTONEAREST), mi);
  const int32_t b = win::FrameOf(w).border;
  // The border on each side goes just outside the work area. For example, a 1920x1040 work area at
  // the monitor origin with a 4 px border gives a 1928x1048 size at (-4, -4).
  mmi.ptMaxSize = {mi.rcWork.Width() + 2 * b, mi.rcWork.Height() + 2 * b};
  mmi.ptMaxPosition = {mi.rcWork.Left - mi.rcMonitor.Left - b, mi.rcWork.Top - mi.rcMonitor.Top - b};
  SendMessage(w.handle, WM_GETMINMAXINFO, 0, PtrToLParam(&mmi));
  // The upper bound is raised to at least the minimum, so std::clamp never gets a low above its
  // high. For example, a handler that gives min 200 and max 150 yields a width of 200.
  wp.cx = std::clamp(wp.cx, mmi.ptMinTrackSize.X, std::max(mmi.ptMinTrackSize.X, mmi.ptMaxTrackSize.X));
  wp.cy = std::clamp(wp.cy, mmi.ptMinTrackSize.Y, std::max(mmi.ptMinTrackSize.Y, mmi.ptMaxTrackSize.Y));
}

// WM_MOVE and WM_SIZE report the client area, so they follow the client flags, not what the
// caller asked for: a frame change that insets the client sends both.
void WindowPosChanged(win::TWnd& w, const WINDOWPOS& wp) {
  const HWND h = w.handle;
  if ((wp.flags & SWP_NOCLIENTMOVE) == 0) {
    // The client origin is in the parent's coordinates: the window's position plus the client
    // offset inside it.
    const TPoint c{w.rect.Left + w.client.Left, w.rect.Top + w.client.Top};
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(c.X, c.Y));
  }
  // The WM_MOVE handler may have destroyed the window, so it is looked up again, and a window that
  // is gone gets no WM_SIZE.
  win::TWnd* again = win::Find(h);
  if (again == nullptr || (wp.flags & SWP_NOCLIENTSIZE) != 0) return;
  WPARAM kind = SIZE_RESTORED;
  if ((again->style & WS_MINIMIZE) != 0) kind = SIZE_MINIMIZED;
  else if ((again->style & WS_MAXIMIZE) != 0) kind = SIZE_MAXIMIZED;
  SendMessage(h, WM_SIZE, kind, MAKELPARAM(again->client.Width(), again->client.Height()));
}

LRESULT SysCommand(win::TWnd& w, WPARAM wParam) {
  switch (wParam & 0xFFF0) {
    case SC_MINIMIZE: ShowWindow(w.handle, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(w.handle, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(w.handle, SW_RESTORE); return 0;
    case SC_CLOSE: SendMessage(w.handle, WM_CLOSE, 0, 0); return 0;
    default: return 0;
  }
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A handle that names no window gets 0.
  win::TWndPtr w = win::Hold(hwnd);
  if (!w) return 0;
  LRESULT result = 0;
  // Painting defaults are tried first, then input defaults; a message either of them claims
  // returns its result here.
  if (win::DefPaintMessage(*w, msg, wParam, lParam, result)) return result;
  if (win::DefInputMessage(*w, msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_NCCREATE:
      return 1;
    case WM_NCCALCSIZE:
      // A non-zero wParam means lParam points to NCCALCSIZE_PARAMS, whose first rectangle is
      // recalculated; otherwise it points to a bare rectangle.
      if (wParam != 0) return win::DefNcCalcSize(*w, LParamToPtr<NCCALCSIZE_PARAMS>(lParam)->rgrc[0]);
      return win::DefNcCalcSize(*w, *LParamToPtr<TRect>(lParam));
    case WM_WINDOWPOSCHANGING:
      ClampTrackSize(*w, *LParamToPtr<WINDOWPOS>(lParam));
      return 0;
    case WM_WINDOWPOSCHANGED:
      WindowPosChanged(*w, *LParamToPtr<WINDOWPOS>(lParam));
      return 0;
    case WM_SETTEXT:
      w->text = lParam != 0 ? *LParamToPtr<const String>(lParam) : String();
      // Only a full caption shows the text, so only then is the frame repainted.
      if ((w->style & WS_CAPTION) == WS_CAPTION) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return 1;
    case WM_GETTEXT: {
      if (lParam == 0) return 0;
      // wParam caps the copy: text "Hello" with wParam 3 gives "Hel" and returns 3.
      const size_t n = std::min<size_t>(w->text.size(), wParam);
      *LParamToPtr<String>(lParam) = w->text.substr(0, n);
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      return SysCommand(*w, wParam);
    case WM_CONTEXTMENU:
      // A child passes the request up to its parent; a top-level window answers 0.
      if ((w->style & WS_CHILD) != 0 && w->parent != nullptr)
        return SendMessage(w->parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_QUERYENDSESSION:
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
