// Mouse messages from raw pointer events: routing (capture or hit testing), WM_SETCURSOR,
// activation by a click, double clicks, the wheel, capture and leave tracking.
#include <cstdlib>

#include "platform/win/Backend.h"
#include "platform/win/InputImpl.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"

namespace kv {

namespace win {

namespace {

// The client message of a button; the non-client one is 0x160 lower for every button, and
// the double click of either is the press + 2.
constexpr UINT kNcOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

UINT ButtonMessage(TMouseButton b, bool down) {
  switch (b) {
    case TMouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case TMouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case TMouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return WM_LBUTTONDOWN;
}

bool WantsDoubleClicks(HWND hwnd) {
  const TWnd* w = Find(hwnd);
  return w != nullptr && w->cls != nullptr && (w->cls->wc.style & CS_DBLCLKS) != 0;
}

// Turns a press into a double click by the platform's rules: the same press message (so the
// same button and the same client / non-client side) on the same window, sooner than the
// double-click time and inside the SM_CXDOUBLECLK x SM_CYDOUBLECLK rectangle around the first
// press. A double click starts over, so a third press is a plain one.
UINT PressMessage(HWND target, UINT press, bool nc, const TRawInput& e) {
  TInputState& s = InputState();
  auto& last = s.lastClick;
  const bool near = std::abs(e.pt.X - last.pt.X) * 2 <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                    std::abs(e.pt.Y - last.pt.Y) * 2 <= GetSystemMetrics(SM_CYDOUBLECLK);
  const bool dbl = last.hwnd == target && last.msg == press && near &&
                   e.time - last.time < s.doubleClickTime && (nc || WantsDoubleClicks(target));
  if (dbl) {
    last.hwnd = nullptr;
    return press + 2;
  }
  last = {target, press, e.time, e.pt};
  return press;
}

// WM_MOUSEACTIVATE for a press on a window other than the active one, and the activation it
// asks for. The platform asks for every such press, children of the active window included;
// only an inactive top-level window is then activated. True when the press is eaten.
bool MouseActivate(HWND target, LRESULT hit, UINT clientMsg) {
  if (target == GetActiveWindow()) return false;
  const HWND top = GetAncestor(target, GA_ROOT);
  const LPARAM what = MAKELPARAM(static_cast<int32_t>(hit), static_cast<int32_t>(clientMsg));
  const LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), what);
  const bool eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
  const bool activate = r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT;
  const TWnd* t = Find(top);
  if (activate && t != nullptr && top != GetActiveWindow() && (t->exStyle & WS_EX_NOACTIVATE) == 0)
    ActivateWindow(top, WA_CLICKACTIVE);
  return eat;
}

void PushMouse(HWND target, UINT clientMsg, LRESULT hit, bool nc, const TRawInput& e) {
  const TWnd* w = Find(target);
  if (w == nullptr) return;
  if (nc) {
    PushCooked(target, clientMsg - kNcOffset, static_cast<WPARAM>(hit), PointToLParam(e.pt), e.time,
               e.pt);
    return;
  }
  const TPoint o = ClientOrigin(*w);
  PushCooked(target, clientMsg, MouseKeyFlags(InputState().cookKeys),
             MAKELPARAM(e.pt.X - o.X, e.pt.Y - o.Y), e.time, e.pt);
}

void CookWheel(const TRawInput& e) {
  HWND target = GetFocus();
  if (target == nullptr) target = GetActiveWindow();
  if (target == nullptr) return;
  const WPARAM wParam = MAKEWPARAM(static_cast<uint32_t>(MouseKeyFlags(InputState().cookKeys)),
                                   static_cast<uint32_t>(e.delta));
  PushCooked(target, e.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam, PointToLParam(e.pt),
             e.time, e.pt);
}

}  // namespace

void UpdateLeaveTracking(HWND hwnd, LRESULT hit, DWORD time, TPoint pt) {
  TInputState& s = InputState();
  if (s.trackWindow == nullptr) return;
  const bool nc = (s.trackFlags & TME_NONCLIENT) != 0;
  if (hwnd == s.trackWindow && (hit == HTCLIENT) != nc) return;
  PushCooked(s.trackWindow, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0, time, pt);
  s.trackWindow = nullptr;
  s.trackFlags = 0;
}

void CookMouse(const TRawInput& e) {
  if (e.kind == TRawInput::TKind::Wheel) return CookWheel(e);
  TInputState& s = InputState();
  const bool move = e.kind != TRawInput::TKind::Button;
  if (e.kind == TRawInput::TKind::Move && s.cookedAnyMove && e.pt == s.lastMovePt) return;
  s.cookedAnyMove = true;
  s.lastMovePt = e.pt;
  // With capture everything goes to the capture window as client messages, and nothing is
  // hit-tested (so no WM_SETCURSOR and no leave while it lasts).
  const bool captured = s.capture != nullptr && IsWindow(s.capture);
  LRESULT hit = HTCLIENT;
  const HWND target = captured ? s.capture : RouteMouse(e.pt, hit);
  UpdateLeaveTracking(target, hit, e.time, e.pt);
  s.mouseWindow = target;
  s.mouseHit = hit;
  if (target == nullptr) return;
  const bool nc = !captured && hit != HTCLIENT;
  // WM_MOUSEACTIVATE and WM_SETCURSOR name this plain client message, even for a press
  // outside the client area or one that becomes a double click.
  const UINT raw = move ? WM_MOUSEMOVE : ButtonMessage(e.button, e.down);
  UINT msg = raw;
  if (!move && e.down && hit != HTERROR)
    msg = PressMessage(target, nc ? msg - kNcOffset : msg, nc, e) + (nc ? kNcOffset : 0);
  // The platform activates before WM_SETCURSOR.
  bool eat = false;
  if (!move && e.down && hit != HTERROR) eat = MouseActivate(target, hit, raw);
  if ((move || e.down) && !captured && IsWindow(target))
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<int32_t>(hit), static_cast<int32_t>(raw)));
  // A disabled window gets no mouse messages: a click on it goes to nobody.
  if (hit == HTERROR || eat) return;
  PushMouse(target, msg, hit, nc, e);
}

}  // namespace win

using win::InputState;

HWND SetCapture(HWND hwnd) {
  win::TInputState& s = InputState();
  const HWND prev = s.capture;
  if (hwnd == nullptr) {
    ReleaseCapture();
    return prev;
  }
  if (!IsWindow(hwnd) || hwnd == prev) return prev;
  s.capture = hwnd;
  WindowBackend().CaptureChanged(hwnd);
  if (prev != nullptr) SendMessage(prev, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return prev;
}

bool ReleaseCapture() {
  win::TInputState& s = InputState();
  const HWND prev = s.capture;
  if (prev == nullptr) return true;
  s.capture = nullptr;
  WindowBackend().CaptureChanged(nullptr);
  SendMessage(prev, WM_CAPTURECHANGED, 0, 0);
  // The window now under the pointer learns about it as the platform's fake move tells it.
  if (s.cookedAnyMove) win::QueueFakeMove();
  return true;
}

HWND GetCapture() { return InputState().capture; }

bool TrackMouseEvent(TRACKMOUSEEVENT& tme) {
  win::TInputState& s = InputState();
  if ((tme.dwFlags & TME_QUERY) != 0) {
    tme.dwFlags = s.trackFlags;
    tme.hwndTrack = s.trackWindow;
    return true;
  }
  if (!IsWindow(tme.hwndTrack)) return false;
  const DWORD mode = TME_LEAVE | (tme.dwFlags & TME_NONCLIENT);
  if ((tme.dwFlags & TME_CANCEL) != 0) {
    if (s.trackWindow == tme.hwndTrack && s.trackFlags == mode) {
      s.trackWindow = nullptr;
      s.trackFlags = 0;
    }
    return true;
  }
  // Hover tracking is not supported; TME_HOVER alone succeeds without effect.
  if ((tme.dwFlags & TME_LEAVE) == 0) return true;
  const bool nc = (mode & TME_NONCLIENT) != 0;
  if (s.mouseWindow == tme.hwndTrack && (s.mouseHit == HTCLIENT) != nc) {
    s.trackWindow = tme.hwndTrack;
    s.trackFlags = mode;
    return true;
  }
  // Not over the part to track: the leave is posted at once, as on the platform.
  if (s.trackWindow == tme.hwndTrack && s.trackFlags == mode) {
    s.trackWindow = nullptr;
    s.trackFlags = 0;
  }
  PostMessage(tme.hwndTrack, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
  return true;
}

}  // namespace kv
