// Input: raw mouse and keyboard events fed by a backend at screen coordinates, and what the
// window system makes of them: hit testing, mouse and keyboard messages, double clicks,
// capture, mouse tracking, focus, activation, key state, cursors, the modal move/size loop,
// the input method and the clipboard.
#pragma once

#include <optional>

#include "platform/win/WinTypes.h"

namespace kv {

class TBitmap32;

// --- raw input (backends and the headless desktop feed these; handled by the message loop)
enum class TMouseButton { Left, Right, Middle };
void QueueMouseMove(TPoint screen);
void QueueMouseButton(TMouseButton button, bool down, TPoint screen);
void QueueMouseWheel(int delta, TPoint screen, bool horizontal = false);
void QueueKey(UINT vk, bool down);
// Text typed outside a key press (an input method result or a backend's composed text):
// delivered as WM_CHAR to the focus window.
void QueueText(const String& text);

// --- capture, tracking, key state
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
bool TrackMouseEvent(TRACKMOUSEEVENT& tme);
short GetKeyState(int vk);       // high bit: down; low bit: toggled
short GetAsyncKeyState(int vk);  // high bit: down now
bool GetCursorPos(TPoint& out);
// Moves the pointer as if the user did (queues a move).
bool SetCursorPos(int32_t x, int32_t y);
// Double-click rules: two presses of one button within this time and the SM_CXDOUBLECLK x
// SM_CYDOUBLECLK rectangle.
UINT GetDoubleClickTime();
bool SetDoubleClickTime(UINT ms);

// --- focus and activation
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
bool SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// --- cursors
HCURSOR LoadCursor(uintptr_t idc);  // the IDC_* cursors
// A cursor made from a picture (kept by the window system until DestroyCursor).
HCURSOR CreateCursorFromBitmap(const TBitmap32& image, TPoint hotSpot);
bool DestroyCursor(HCURSOR cursor);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The IDC_* number of a standard cursor, 0 for a made one.
uintptr_t CursorId(HCURSOR cursor);
// The picture and hot spot of a made cursor (kept until DestroyCursor); null for others.
const TBitmap32* CursorPicture(HCURSOR cursor, TPoint& hotSpot);

// --- the modal move/size loop (what WM_SYSCOMMAND SC_MOVE / SC_SIZE runs; code may start it
// on any window). hitCode is HTCAPTION for a move or the HT* border being dragged. Returns
// when the button is released, Esc is pressed (restoring the start rectangle) or capture is
// lost.
void RunMoveSizeLoop(HWND hwnd, LRESULT hitCode, TPoint startScreen);
bool InMoveSizeLoop();
// While full-window dragging is off (SPI_SETDRAGFULLWINDOWS) the loop leaves the window in
// place and shows the rectangle it would take as an outline over the screen (screen
// coordinates, kDragOutlineWidth pixels wide inside it); nothing at other times.
constexpr int32_t kDragOutlineWidth = 3;
std::optional<TRect> DragOutline();

// --- input method
HIMC ImmGetContext(HWND hwnd);
bool ImmReleaseContext(HWND hwnd, HIMC imc);
HIMC ImmAssociateContext(HWND hwnd, HIMC imc);  // returns the previous context
HIMC ImmCreateContext();
bool ImmDestroyContext(HIMC imc);
bool ImmSetCompositionWindow(HIMC imc, const COMPOSITIONFORM& form);
bool ImmGetCompositionWindow(HIMC imc, COMPOSITIONFORM& out);
// GCS_COMPSTR or GCS_RESULTSTR of the composition in progress / just finished.
String ImmGetCompositionString(HIMC imc, DWORD index);
// Where the focus window wants its composition shown: the composition window last set on its
// context while it had the focus, in screen coordinates (area empty unless CFS_RECT). None
// when the focus window has no context, never set one, or set CFS_DEFAULT.
struct TImeSpot {
  TPoint pos;
  TRect area;
};
std::optional<TImeSpot> ImeSpot();
// Test and backend entry: the focus window's input method composes text. Start sends
// WM_IME_STARTCOMPOSITION; Update sends WM_IME_COMPOSITION with GCS_COMPSTR; Commit sends
// WM_IME_COMPOSITION with GCS_RESULTSTR, WM_IME_ENDCOMPOSITION, and (through DefWindowProc's
// WM_IME_CHAR) WM_CHAR per character.
void ImeStartComposition();
void ImeUpdateComposition(const String& text);
void ImeCommit(const String& text);

// --- clipboard (Unicode text only)
bool OpenClipboard(HWND owner);
bool CloseClipboard();
bool EmptyClipboard();
bool SetClipboardText(const String& text);  // between Open and Close
std::optional<String> GetClipboardText();
bool IsClipboardFormatAvailable(UINT format);

}  // namespace kv
