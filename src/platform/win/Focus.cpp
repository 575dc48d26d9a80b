// Focus and activation, and what happens to them (and to capture and mouse tracking) when a
// window is shown, hidden or destroyed. The whole process is one application: it becomes
// active with its first activated window and inactive when no window is left to activate.
#include <set>

#include "platform/win/Backend.h"
#include "platform/win/InputImpl.h"
#include "platform/win/MessageLoop.h"

namespace kv {

namespace win {

namespace {

struct TFocusState {
  HWND active = nullptr;
  HWND focus = nullptr;
  bool appActive = false;
  std::set<HWND> activeFrames;  // windows whose last WM_NCACTIVATE said TRUE
};

TFocusState& FS() {
  static TFocusState s;
  return s;
}

bool CanActivate(HWND h) {
  const TWnd* w = Find(h);
  return w != nullptr && !w->destroying && w->parent == nullptr && (w->style & WS_DISABLED) == 0;
}

// The platform sends WM_ACTIVATEAPP to every top-level window of the thread, hidden ones too.
// lParam would name the other application's thread; there is none here, so it is 0.
void SendActivateApp(bool active) {
  const std::vector<HWND> tops = TopLevels();
  for (HWND h : tops)
    if (const TWnd* w = Find(h); w != nullptr && !w->destroying)
      SendMessage(h, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

// Activation raises the window unless only always-on-top windows are above it.
void RaiseIfCovered(HWND h) {
  const TWnd* w = Find(h);
  if (w == nullptr || (w->style & WS_VISIBLE) == 0) return;
  for (HWND t : TopLevels()) {
    if (t == h) return;
    const TWnd* above = Find(t);
    if (above != nullptr && (above->exStyle & WS_EX_TOPMOST) == 0) break;
  }
  SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void KillFocusSilentlyIfOutside(HWND active) {
  TFocusState& f = FS();
  if (f.focus == nullptr || IsSelfOrChild(active, f.focus)) return;
  const HWND old = f.focus;
  f.focus = nullptr;
  SendMessage(old, WM_KILLFOCUS, 0, 0);
}

void Deactivate(HWND old) {
  SendMessage(old, WM_NCACTIVATE, 0, 0);
  SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), 0);
}

// Nothing is active any more: the application goes inactive and focus goes away.
void DeactivateApp() {
  TFocusState& f = FS();
  f.active = nullptr;
  if (f.appActive) {
    f.appActive = false;
    SendActivateApp(false);
  }
  KillFocusSilentlyIfOutside(nullptr);
}

bool Eligible(HWND h, HWND leaving) {
  const TWnd* w = Find(h);
  return w != nullptr && h != leaving && CanActivate(h) && (w->style & WS_VISIBLE) != 0 &&
         (w->exStyle & WS_EX_NOACTIVATE) == 0;
}

// The window that takes over when the active one goes: its owner first, then the topmost
// visible enabled top-level window.
HWND NextToActivate(HWND leaving) {
  const TWnd* w = Find(leaving);
  if (w != nullptr && Eligible(w->owner, leaving)) return w->owner;
  for (HWND h : TopLevels())
    if (Eligible(h, leaving)) return h;
  return nullptr;
}

void ActivateNext(HWND leaving) {
  const HWND next = NextToActivate(leaving);
  if (next == nullptr || !ActivateWindow(next, WA_ACTIVE)) ActivateWindow(nullptr, WA_INACTIVE);
}

bool IsDisabledChain(const TWnd* w) {
  for (; w != nullptr; w = Find(w->parent))
    if ((w->style & WS_DISABLED) != 0 || w->destroying) return true;
  return false;
}

}  // namespace

// The platform's order: the old window hears WM_NCACTIVATE(FALSE) and WM_ACTIVATE(WA_INACTIVE);
// the new one is raised, WM_ACTIVATEAPP goes out if the application was inactive, then the new
// window hears WM_NCACTIVATE(TRUE) and WM_ACTIVATE, whose default gives it the focus.
bool ActivateWindow(HWND h, WPARAM how) {
  TFocusState& f = FS();
  if (h == nullptr) {
    const HWND old = f.active;
    if (old != nullptr) Deactivate(old);
    DeactivateApp();
    return true;
  }
  if (!CanActivate(h)) return false;
  if (h == f.active) return true;
  const HWND old = f.active;
  if (old != nullptr) {
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                reinterpret_cast<LPARAM>(h));
  }
  if (!CanActivate(h)) return false;
  f.active = h;
  RaiseIfCovered(h);
  if (!f.appActive) {
    f.appActive = true;
    SendActivateApp(true);
  }
  if (f.active != h) return true;  // a handler activated another window meanwhile
  SendMessage(h, WM_NCACTIVATE, 1, 0);
  SendMessage(h, WM_ACTIVATE, MAKEWPARAM(static_cast<uint32_t>(how), IsIconic(h) ? 1 : 0),
              reinterpret_cast<LPARAM>(old));
  // Focus left in the window that lost activation does not stay there.
  if (f.active == h) KillFocusSilentlyIfOutside(h);
  return true;
}

void ResetFocusState() { FS() = TFocusState(); }

void SetFrameLooksActive(HWND hwnd, bool active) {
  if (active) FS().activeFrames.insert(hwnd);
  else FS().activeFrames.erase(hwnd);
}

bool FrameLooksActive(HWND hwnd) { return FS().activeFrames.count(hwnd) != 0; }

void OnWindowShown(HWND hwnd, bool activate) {
  const TWnd* w = Find(hwnd);
  if (!activate || w == nullptr || w->parent != nullptr || (w->exStyle & WS_EX_NOACTIVATE) != 0)
    return;
  ActivateWindow(hwnd, WA_ACTIVE);
}

void OnWindowHidden(HWND hwnd) {
  TInputState& s = InputState();
  if (IsSelfOrChild(hwnd, s.capture)) ReleaseCapture();
  // The pointer is now over something else: a fake move tells the window below (and ends
  // leave tracking of the hidden one).
  if (IsSelfOrChild(hwnd, s.mouseWindow) && s.cookedAnyMove) QueueFakeMove();
  TFocusState& f = FS();
  const TWnd* w = Find(hwnd);
  if (f.active == hwnd) {
    ActivateNext(hwnd);
  } else if (w != nullptr && IsSelfOrChild(hwnd, f.focus)) {
    const TWnd* parent = Find(w->parent);
    SetFocus(parent != nullptr && !parent->destroying ? w->parent : nullptr);
  }
}

void OnWindowDestroyed(HWND hwnd) {
  TInputState& s = InputState();
  if (s.capture == hwnd) {
    s.capture = nullptr;
    WindowBackend().CaptureChanged(nullptr);
    SendMessage(hwnd, WM_CAPTURECHANGED, 0, 0);
  }
  if (s.trackWindow == hwnd) {
    s.trackWindow = nullptr;
    s.trackFlags = 0;
  }
  if (s.mouseWindow == hwnd) s.mouseWindow = nullptr;
  if (s.lastClick.hwnd == hwnd) s.lastClick.hwnd = nullptr;
  TFocusState& f = FS();
  if (f.focus == hwnd) f.focus = nullptr;
  f.activeFrames.erase(hwnd);
  if (f.active == hwnd) {
    f.active = nullptr;
    ActivateNext(hwnd);
  }
  ForgetImeWindow(hwnd);
  ForgetClipboardWindow(hwnd);
}

}  // namespace win

using win::FS;

HWND SetFocus(HWND hwnd) {
  win::TFocusState& f = FS();
  const HWND prev = f.focus;
  if (hwnd == nullptr) {
    if (prev != nullptr) {
      f.focus = nullptr;
      SendMessage(prev, WM_KILLFOCUS, 0, 0);
    }
    return prev;
  }
  const win::TWnd* w = win::Find(hwnd);
  if (w == nullptr || win::IsDisabledChain(w)) return nullptr;
  const HWND top = GetAncestor(hwnd, GA_ROOT);
  if (top != f.active && !win::ActivateWindow(top, WA_ACTIVE)) return nullptr;
  if (!IsWindow(hwnd) || f.focus == hwnd) return prev;
  // The new focus is in place before the old window hears WM_KILLFOCUS, as on the platform.
  const HWND old = f.focus;
  f.focus = hwnd;
  if (old != nullptr) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (f.focus == hwnd && IsWindow(hwnd))
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return prev;
}

HWND GetFocus() { return FS().focus; }

HWND SetActiveWindow(HWND hwnd) {
  const HWND prev = FS().active;
  if (hwnd != nullptr && GetAncestor(hwnd, GA_ROOT) != hwnd) return nullptr;
  return win::ActivateWindow(hwnd, WA_ACTIVE) ? prev : nullptr;
}

HWND GetActiveWindow() { return FS().active; }

bool SetForegroundWindow(HWND hwnd) {
  const HWND top = GetAncestor(hwnd, GA_ROOT);
  return top != nullptr && win::ActivateWindow(top, WA_ACTIVE);
}

HWND GetForegroundWindow() { return FS().active; }

}  // namespace kv
