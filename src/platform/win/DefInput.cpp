// DefWindowProc's input defaults: hit testing of the default frame, cursors, mouse
// activation, the non-client buttons and the move/size commands they start, activation and
// focus, the wheel, Alt+F4, input-method characters, cancel mode and WM_CONTEXTMENU from a
// right-button release.
#include "platform/win/Gdi.h"
#include "platform/win/InputImpl.h"
#include "platform/win/MessageLoop.h"

namespace kv::win {

namespace {

HWND ParentOf(const TWnd& w) { return (w.style & WS_CHILD) != 0 ? w.parent : nullptr; }

// Along an edge, this much from a corner counts as the corner: the caption height with a
// caption, else 8 px.
int32_t CornerStretch(const TFrame& f) { return f.caption > 0 ? f.caption : 8; }

LRESULT SizingHit(const TRect& r, TPoint p, const TFrame& f) {
  const int32_t b = f.border;
  const int32_t c = CornerStretch(f);
  const bool left = p.X < r.Left + b, right = p.X >= r.Right - b;
  const bool top = p.Y < r.Top + b, bottom = p.Y >= r.Bottom - b;
  const bool nearLeft = p.X < r.Left + c, nearRight = p.X >= r.Right - c;
  const bool nearTop = p.Y < r.Top + c, nearBottom = p.Y >= r.Bottom - c;
  if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
  if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
  if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
  if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  if (top) return HTTOP;
  if (bottom) return HTBOTTOM;
  return HTNOWHERE;
}

// The default frame draws no caption buttons or system menu icon, so the caption is one
// HTCAPTION strip.
LRESULT DefHitTest(const TWnd& w, TPoint p) {
  const TRect r = ScreenRect(w);
  if (!PtInRect(r, p)) return HTNOWHERE;
  if ((w.style & WS_MINIMIZE) != 0) return HTCAPTION;
  const TPoint o = ClientOrigin(w);
  if (PtInRect(Bounds(o.X, o.Y, w.client.Width(), w.client.Height()), p)) return HTCLIENT;
  const TFrame f = FrameOf(w);
  const bool sizable = (w.style & WS_THICKFRAME) != 0 && (w.style & WS_MAXIMIZE) == 0;
  if (sizable)
    if (const LRESULT edge = SizingHit(r, p, f); edge != HTNOWHERE) return edge;
  if (f.caption > 0 && p.Y >= r.Top + f.border && p.Y < r.Top + f.border + f.caption &&
      p.X >= r.Left + f.border && p.X < r.Right - f.border)
    return HTCAPTION;
  return HTBORDER;
}

LRESULT DefSetCursor(const TWnd& w, WPARAM wParam, LPARAM lParam) {
  if (HWND parent = ParentOf(w))
    if (SendMessage(parent, WM_SETCURSOR, wParam, lParam) != 0) return 1;
  // A parent asked about its child leaves the cursor to the child.
  if (reinterpret_cast<HWND>(wParam) != w.handle) return 0;
  const LRESULT hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
  const UINT mouseMsg = HIWORD(static_cast<uintptr_t>(lParam));
  const bool press = mouseMsg != WM_MOUSEMOVE && mouseMsg != 0;
  // A press on a disabled window (the owner of a modal form) changes nothing.
  if (hit == HTERROR && press) return 0;
  if (hit == HTCLIENT) {
    if (w.cls == nullptr || w.cls->wc.hCursor == nullptr) return 0;
    SetCursor(w.cls->wc.hCursor);
    return 1;
  }
  SetCursor(LoadCursor(CursorForHit(hit)));
  return 1;
}

LRESULT DefNcButtonDown(const TWnd& w, WPARAM hit, LPARAM lParam) {
  const auto h = static_cast<LRESULT>(hit);
  if (h == HTCAPTION) {
    SendMessage(w.handle, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
  } else if (h >= HTLEFT && h <= HTBOTTOMRIGHT && (w.style & WS_THICKFRAME) != 0) {
    SendMessage(w.handle, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(h - HTLEFT + 1), lParam);
  }
  return 0;
}

// SC_MOVE / SC_SIZE; the other commands belong to DefWindowProc. Keyboard sizing (SC_SIZE
// without an edge) is not supported and does nothing. The drag starts where the pointer is
// now, whatever lParam says: a command posted or sent by another window (after it released
// the capture) carries no point or one in its own coordinates.
bool DefSysCommand(const TWnd& w, WPARAM wParam, LPARAM /*lParam*/) {
  const WPARAM cmd = wParam & 0xFFF0;
  if (cmd != SC_MOVE && cmd != SC_SIZE) return false;
  if ((w.style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0) return true;
  TPoint start;
  GetCursorPos(start);
  const WPARAM edge = wParam & 0x000F;
  if (cmd == SC_SIZE && edge == 0) return true;
  const LRESULT hit = cmd == SC_MOVE ? HTCAPTION : HTLEFT + static_cast<LRESULT>(edge) - 1;
  RunMoveSizeLoop(w.handle, hit, start);
  return true;
}

void DefNcDoubleClick(const TWnd& w, WPARAM hit) {
  if (static_cast<LRESULT>(hit) != HTCAPTION || (w.style & WS_MAXIMIZEBOX) == 0) return;
  const bool restore = (w.style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0;
  SendMessage(w.handle, WM_SYSCOMMAND, restore ? SC_RESTORE : SC_MAXIMIZE, 0);
}

LRESULT DefMouseActivate(const TWnd& w, WPARAM wParam, LPARAM lParam) {
  if (HWND parent = ParentOf(w))
    if (const LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam); r != 0) return r;
  return MA_ACTIVATE;
}

// A result string posts one WM_IME_CHAR per UTF-16 unit, so the characters arrive after the
// composition messages; WM_IME_CHAR's default then sends WM_CHAR right away.
void DefImeComposition(const TWnd& w, LPARAM lParam) {
  if ((static_cast<DWORD>(lParam) & GCS_RESULTSTR) == 0) return;
  const String text = ImmGetCompositionString(ImmGetContext(w.handle), GCS_RESULTSTR);
  for (char16_t c : text) PostMessage(w.handle, WM_IME_CHAR, c, 1);
}

bool DefKeyMessage(const TWnd& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & (1 << 29)) != 0) {
    const HWND top = GetAncestor(w.handle, GA_ROOT);
    PostMessage(top != nullptr ? top : w.handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  return false;
}

bool DefMouseMessage(const TWnd& w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (HWND parent = ParentOf(w)) result = SendMessage(parent, msg, wParam, lParam);
      return true;
    case WM_RBUTTONUP: {
      TPoint p = LParamToPoint(lParam);
      ClientToScreen(w.handle, p);
      SendMessage(w.handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.handle), PointToLParam(p));
      return true;
    }
    case WM_NCLBUTTONDOWN: result = DefNcButtonDown(w, wParam, lParam); return true;
    case WM_NCLBUTTONDBLCLK: DefNcDoubleClick(w, wParam); return true;
    default: return false;
  }
}

}  // namespace

bool DefInputMessage(TWnd& w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (msg) {
    case WM_NCHITTEST: result = DefHitTest(w, LParamToPoint(lParam)); return true;
    case WM_SETCURSOR: result = DefSetCursor(w, wParam, lParam); return true;
    case WM_MOUSEACTIVATE: result = DefMouseActivate(w, wParam, lParam); return true;
    case WM_SYSCOMMAND: return DefSysCommand(w, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && (w.style & WS_MINIMIZE) == 0) SetFocus(w.handle);
      return true;
    case WM_NCACTIVATE:
      // lParam -1 asks for the state change without repainting, as on the platform.
      SetFrameLooksActive(w.handle, wParam != 0);
      if (lParam != -1) RedrawWindow(w.handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      result = 1;
      return true;
    case WM_CANCELMODE:
      if (GetCapture() == w.handle) ReleaseCapture();
      return true;
    case WM_IME_COMPOSITION: DefImeComposition(w, lParam); return true;
    case WM_IME_CHAR: SendMessage(w.handle, WM_CHAR, wParam, lParam); return true;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY: return true;
    case WM_SYSKEYDOWN: return DefKeyMessage(w, msg, wParam, lParam);
    default: return DefMouseMessage(w, msg, wParam, lParam, result);
  }
}

}  // namespace kv::win
