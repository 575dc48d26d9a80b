// Messages: sending, posting, the queue and the loop, window procedures, subclassing, the
// call-window-procedure hook, timers and the clock.
//
// GetMessage/PeekMessage take, in this order: posted messages, input (turned into mouse and
// keyboard messages by hit testing at that moment), WM_QUIT once PostQuitMessage was called,
// WM_PAINT for a window with something to paint, then WM_TIMER for a due timer. WM_PAINT and
// WM_TIMER are never queued: they are made when nothing else is there, so a busy loop delays
// them and a due timer fires once however late it is.
#pragma once

#include "platform/win/WinTypes.h"

namespace kv {

// Calls the window procedure now (re-entrantly) after the WH_CALLWNDPROC hooks. 0 for an
// invalid window.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Appends to the queue; null hwnd makes a thread message. False for an invalid window.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Waits for a message; false when it is WM_QUIT.
bool GetMessage(MSG& msg, HWND filter = nullptr, UINT minMsg = 0, UINT maxMsg = 0);
bool PeekMessage(MSG& msg, HWND filter, UINT minMsg, UINT maxMsg, UINT removeFlags);
LRESULT DispatchMessage(const MSG& msg);
// WM_KEYDOWN / WM_SYSKEYDOWN of a key that types something posts WM_CHAR / WM_SYSCHAR.
bool TranslateMessage(const MSG& msg);
// Blocks until something is in the queue (or can be made: input, paint, a due timer).
void WaitMessage();
DWORD GetMessageTime();
TPoint GetMessagePos();
// Handles everything pending without waiting; false when WM_QUIT came (it is re-posted, so
// the outer loop also ends). What nested loops and tests call between steps.
bool ProcessMessages();
// The framework's own pre-processing of a message taken from the queue (dialog keys, key
// previews, hint tracking) before TranslateMessage; true means it was handled and is not
// dispatched. ProcessMessages and the framework's loops call it; null: none.
using TMessageFilter = bool (*)(MSG& msg);
void SetMessageFilter(TMessageFilter filter);
bool FilterMessage(MSG& msg);
// The application's idle work (tracking the control under the pointer, hints, actions):
// called when a loop finds the queue empty, before it waits. null: none.
using TIdleHook = void (*)();
void SetIdleHook(TIdleHook hook);
void RunIdleHook();

// How deep the current message is nested inside SendMessage calls (0 at loop level).
int SendDepth();

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A chain of subclass procedures per window, called last-installed first, each passing on
// with DefSubclassProc; removal in any order leaves the others linked. Installing the same
// (proc, id) again replaces its refData.
bool SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, uintptr_t id, uintptr_t refData);
bool RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, uintptr_t id);
LRESULT DefSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// WH_CALLWNDPROC hooks of the thread: called with a CWPSTRUCT before every sent message,
// last-installed first when each calls CallNextHookEx.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc);
bool UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// Window timers: WM_TIMER (or the TIMERPROC) from the message loop when due; setting an
// existing (window, id) restarts it with the new interval. Intervals below 10 ms become 10 ms
// and above 0x7FFFFFFF become that, as the platform clamps them.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc = nullptr);
bool KillTimer(HWND hwnd, uintptr_t id);

// The one clock all time comes from (milliseconds). Sleep advances a virtual clock.
uint64_t GetTickCount64();
DWORD GetTickCount();
void Sleep(DWORD ms);

}  // namespace kv
