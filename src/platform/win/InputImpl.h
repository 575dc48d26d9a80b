// State shared by the input files (Input*.cpp, HitTest.cpp, Focus.cpp, Cursor.cpp,
// MoveSize.cpp, Ime.cpp, Clipboard.cpp, DefInput.cpp); not a public header.
#pragma once

#include <array>
#include <deque>

#include "platform/win/Input.h"
#include "platform/win/WindowImpl.h"

namespace kv::win {

// Key state: 0x80 down, 0x01 toggled (Caps Lock), indexed by virtual key.
using TKeyState = std::array<uint8_t, 256>;

// A raw event as a backend fed it, stamped with the clock when it was queued.
struct TRawInput {
  enum class TKind { Move, Button, Wheel, Key, Text, FakeMove } kind = TKind::Move;
  TPoint pt;
  TMouseButton button = TMouseButton::Left;
  bool down = false;
  int delta = 0;
  bool horizontal = false;
  UINT vk = 0;
  String text;
  DWORD time = 0;
};

// A message made from raw input, waiting to be taken, with the key state that becomes
// GetKeyState's once it is taken.
struct TCookedInput {
  MSG msg;
  TKeyState keys{};
};

struct TInputState {
  std::deque<TRawInput> raw;
  std::deque<TCookedInput> cooked;
  TKeyState asyncKeys{};  // as fed: GetAsyncKeyState
  TKeyState cookKeys{};   // as of the last raw event turned into messages
  TKeyState syncKeys{};   // as of the last message taken: GetKeyState
  TPoint cursorPos;       // where the pointer is now
  bool cookedAnyMove = false;  // whether any pointer event was routed yet
  TPoint lastMovePt;           // where the last routed pointer event was
  // The window the pointer was last routed to and its hit code (for leave tracking).
  HWND mouseWindow = nullptr;
  LRESULT mouseHit = HTNOWHERE;
  HWND capture = nullptr;
  // TrackMouseEvent: one tracked window; flags TME_LEAVE [| TME_NONCLIENT].
  HWND trackWindow = nullptr;
  DWORD trackFlags = 0;
  // The last press, for double clicks.
  struct {
    HWND hwnd = nullptr;
    UINT msg = 0;  // WM_LBUTTONDOWN / WM_NCLBUTTONDOWN ...
    DWORD time = 0;
    TPoint pt;
  } lastClick;
  UINT doubleClickTime = 500;
};
TInputState& InputState();

// Input.cpp: a move at the pointer's position that is routed even though the pointer did not
// move (after capture is released, so the window under it learns about it).
void QueueFakeMove();
// Records a key going down or up in the state messages are being made with.
void SetCookKey(UINT vk, bool down);

// InputMouse.cpp / InputKeyboard.cpp: turn one raw event into messages appended to cooked.
void CookMouse(const TRawInput& e);
void CookKey(const TRawInput& e);
void CookText(const TRawInput& e);
// Appends a message for hwnd stamped with the event's time and the pointer position.
void PushCooked(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD time, TPoint pt);
// MK_* flags from the key state being cooked.
WPARAM MouseKeyFlags(const TKeyState& keys);
// Leave tracking after the pointer went to (hwnd, hit); posts WM_MOUSELEAVE / WM_NCMOUSELEAVE
// into the cooked queue when the tracked part was left.
void UpdateLeaveTracking(HWND hwnd, LRESULT hit, DWORD time, TPoint pt);

// HitTest.cpp: the window under a screen point as the pointer sees it, asking WM_NCHITTEST
// (HTTRANSPARENT passes to the windows below); hit is HTERROR for a disabled window, which
// gets no WM_NCHITTEST. Null and HTNOWHERE over the bare desktop.
HWND RouteMouse(TPoint screen, LRESULT& hit);
// Whether hwnd is the window or one of its descendants.
bool IsSelfOrChild(HWND ancestor, HWND hwnd);

// Focus.cpp
// Activates a top-level window (null: nothing is active and the application goes inactive);
// how is WA_ACTIVE or WA_CLICKACTIVE. False when the window cannot be activated.
bool ActivateWindow(HWND hwnd, WPARAM how);
void ResetFocusState();
void SetFrameLooksActive(HWND hwnd, bool active);
// Cursor.cpp / Ime.cpp / Clipboard.cpp / MoveSize.cpp
void ResetCursorState();
void ResetImeState();
void ForgetImeWindow(HWND hwnd);
void ResetClipboardState();
void ForgetClipboardWindow(HWND hwnd);
void ResetMoveSizeState();
// The cursor DefWindowProc's WM_SETCURSOR shows for a hit code outside the client area.
uintptr_t CursorForHit(LRESULT hit);

}  // namespace kv::win
