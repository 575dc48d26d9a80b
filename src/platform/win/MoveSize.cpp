// The modal move/size loop: a nested message loop that owns the pointer (capture) while the
// user drags a window's caption or border. Everything else keeps running inside it (timers,
// painting, posted messages), as in the platform's loop.
#include <algorithm>

#include "platform/win/Backend.h"
#include "platform/win/InputImpl.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"

namespace kv {

namespace win {

namespace {

struct TMoveSize {
  HWND hwnd = nullptr;
  LRESULT hit = HTCAPTION;
  TPoint start;
  TPoint last;      // where the pointer was last tracked
  TRect startRect;  // screen coordinates
  TRect rect;       // screen coordinates, as last applied or tracked
  TPoint minTrack, maxTrack;
  bool fullDrag = true;
};

bool gInLoop = false;
std::optional<TRect> gOutline;

void SetOutline(const std::optional<TRect>& r) {
  if (gOutline == r) return;
  gOutline = r;
  WindowBackend().DragOutlineChanged(r);
}

bool DragFullWindows() {
  bool full = true;
  SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
  return full;
}

// The track sizes the window allows, asked once when the loop starts as the platform does.
void AskTrackSizes(TMoveSize& m) {
  MINMAXINFO mmi;
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  SendMessage(m.hwnd, WM_GETMINMAXINFO, 0, PtrToLParam(&mmi));
  m.minTrack = mmi.ptMinTrackSize;
  m.maxTrack = {std::max(mmi.ptMaxTrackSize.X, mmi.ptMinTrackSize.X),
                std::max(mmi.ptMaxTrackSize.Y, mmi.ptMinTrackSize.Y)};
}

bool DragsLeft(LRESULT hit) { return hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT; }
bool DragsRight(LRESULT hit) { return hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT; }
bool DragsTop(LRESULT hit) { return hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT; }
bool DragsBottom(LRESULT hit) {
  return hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
}

// Moves the dragged edges by the pointer's travel, keeping the size within the track sizes
// by holding the opposite edge.
TRect SizedRect(const TMoveSize& m, TPoint d) {
  TRect r = m.startRect;
  const TPoint lo = m.minTrack, hi = m.maxTrack;
  if (DragsLeft(m.hit)) r.Left = std::clamp(r.Left + d.X, r.Right - hi.X, r.Right - lo.X);
  if (DragsRight(m.hit)) r.Right = std::clamp(r.Right + d.X, r.Left + lo.X, r.Left + hi.X);
  if (DragsTop(m.hit)) r.Top = std::clamp(r.Top + d.Y, r.Bottom - hi.Y, r.Bottom - lo.Y);
  if (DragsBottom(m.hit)) r.Bottom = std::clamp(r.Bottom + d.Y, r.Top + lo.Y, r.Top + hi.Y);
  return r;
}

void Apply(TMoveSize& m, const TRect& screen) {
  m.rect = screen;
  TRect r = screen;
  const HWND parent = GetAncestor(m.hwnd, GA_PARENT);
  if (parent != nullptr && parent != GetDesktopWindow()) MapWindowRect(nullptr, parent, r);
  const UINT noSize = m.hit == HTCAPTION ? SWP_NOSIZE : 0;
  SetWindowPos(m.hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE | noSize);
}

void Track(TMoveSize& m, TPoint pt) {
  if (pt == m.last) return;
  m.last = pt;
  const TPoint d{pt.X - m.start.X, pt.Y - m.start.Y};
  TRect r;
  if (m.hit == HTCAPTION) {
    r = m.startRect;
    OffsetRect(r, d.X, d.Y);
    SendMessage(m.hwnd, WM_MOVING, 0, PtrToLParam(&r));
  } else {
    r = SizedRect(m, d);
    SendMessage(m.hwnd, WM_SIZING, static_cast<WPARAM>(m.hit - HTLEFT + 1), PtrToLParam(&r));
  }
  if (!IsWindow(m.hwnd) || r == m.rect) return;
  if (m.fullDrag) {
    Apply(m, r);
  } else {
    m.rect = r;
    SetOutline(r);
  }
}

enum class TStep { Go, Done, Cancel, Quit };

// What the loop does with one message: pointer messages of the capture window drive the
// drag, Esc cancels, Return or the release accepts; everything else is dispatched.
TStep Step(TMoveSize& m, MSG& msg) {
  switch (msg.message) {
    case WM_QUIT: return TStep::Quit;
    case WM_MOUSEMOVE:
      if (msg.hwnd != m.hwnd) break;
      Track(m, msg.pt);
      return TStep::Go;
    case WM_LBUTTONUP:
      if (msg.hwnd != m.hwnd) break;
      Track(m, msg.pt);
      return TStep::Done;
    case WM_KEYDOWN:
      if (msg.wParam == VK_ESCAPE) return TStep::Cancel;
      if (msg.wParam == VK_RETURN) return TStep::Done;
      break;
    default: break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TStep::Go;
}

TStep RunLoop(TMoveSize& m) {
  for (;;) {
    if (GetCapture() != m.hwnd || !IsWindow(m.hwnd)) return TStep::Done;
    MSG msg;
    if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    const TStep s = Step(m, msg);
    if (s == TStep::Quit) PostQuitMessage(static_cast<int>(msg.wParam));
    if (s != TStep::Go) return s;
  }
}

// Leaves the loop state behind even when a handler throws.
struct TLoopFlag {
  TLoopFlag() { gInLoop = true; }
  ~TLoopFlag() {
    gInLoop = false;
    SetOutline(std::nullopt);
  }
  TLoopFlag(const TLoopFlag&) = delete;
  TLoopFlag& operator=(const TLoopFlag&) = delete;
};

void Finish(TMoveSize& m, TStep how) {
  SetOutline(std::nullopt);
  if (!IsWindow(m.hwnd)) return;
  // Without full-window dragging the window never left its place, so a cancel leaves it be.
  if (how == TStep::Cancel) {
    if (m.fullDrag) Apply(m, m.startRect);
  } else if (!m.fullDrag && !(m.rect == m.startRect)) {
    Apply(m, m.rect);
  }
}

}  // namespace

void ResetMoveSizeState() {
  gInLoop = false;
  SetOutline(std::nullopt);
}

}  // namespace win

// Without full-window dragging (SPI_SETDRAGFULLWINDOWS off) the window keeps its place until
// the drag ends and then takes the tracked rectangle in one change; meanwhile the outline
// shows where it would go.
void RunMoveSizeLoop(HWND hwnd, LRESULT hitCode, TPoint startScreen) {
  const win::TWnd* w = win::Find(hwnd);
  const bool known = hitCode == HTCAPTION || (hitCode >= HTLEFT && hitCode <= HTBOTTOMRIGHT);
  if (w == nullptr || win::gInLoop || !known) return;
  win::TLoopFlag flag;
  win::TMoveSize m;
  m.hwnd = hwnd;
  m.hit = hitCode;
  m.start = m.last = startScreen;
  m.startRect = m.rect = win::ScreenRect(*w);
  m.fullDrag = win::DragFullWindows();
  win::AskTrackSizes(m);
  if (!m.fullDrag) win::SetOutline(m.rect);
  SetCapture(hwnd);
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  const win::TStep how = win::RunLoop(m);
  win::Finish(m, how);
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

bool InMoveSizeLoop() { return win::gInLoop; }

std::optional<TRect> DragOutline() { return win::gOutline; }

}  // namespace kv
