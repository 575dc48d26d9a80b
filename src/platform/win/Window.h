// Windows: classes, creation and destruction, the window tree, long values, properties, text,
// geometry and z-order. One process-wide window system, used from the main thread only.
#pragma once

#include "platform/win/Messages.h"
#include "platform/win/WinConsts.h"
#include "platform/win/WinTypes.h"

namespace kv {

constexpr int32_t CW_USEDEFAULT = static_cast<int32_t>(0x80000000);

// Registers a class by name (case-insensitive). Registering a name twice fails with 0.
ATOM RegisterClass(const WNDCLASS& wc);
bool UnregisterClass(const String& name);
// Registers a plain class (the procedure and cursor given, nothing else) unless a class of
// that name exists: for the hidden and helper windows that many objects share.
void EnsureWindowClass(const String& name, WNDPROC proc, HCURSOR cursor = nullptr);
// The same for a class described in full (the native controls' classes).
void EnsureWindowClass(const WNDCLASS& wc);
bool GetClassInfo(const String& name, WNDCLASS& out);
String GetClassName(HWND hwnd);
// The window's class: GCLP_HBRBACKGROUND (an HBRUSH; the caller keeps owning a brush it
// sets) and GCL_STYLE (CS_*). Changes apply to every window of the class from the next
// WM_ERASEBKGND / move on. Set returns the previous value; both give 0 for other indices.
LONG_PTR GetClassLongPtr(HWND hwnd, int index);
LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

// Creates a window: WM_GETMINMAXINFO (top-level), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then
// WM_SHOWWINDOW / WM_SIZE / WM_MOVE as the platform sends them. With WS_CHILD, parent is the
// parent; otherwise parent names the owner. Returns null when the class is unknown or
// WM_NCCREATE / WM_CREATE refuse.
HWND CreateWindowEx(uint32_t exStyle, const String& className, const String& windowName,
                    uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                    HWND parent, intptr_t id, void* param = nullptr);
// WM_DESTROY goes to the window, then to its children (parent first), WM_NCDESTROY in the
// reverse order; owned windows are destroyed first. The handle is invalid afterwards, also
// while a message to the window is still being handled further up the stack.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
// The desktop: the parent of every top-level window; its rectangle is the virtual screen.
HWND GetDesktopWindow();

bool IsWindowVisible(HWND hwnd);  // this window and all its parents have WS_VISIBLE
bool IsWindowEnabled(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);  // returns whether it was disabled before
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool IsChild(HWND parent, HWND hwnd);

HWND GetParent(HWND hwnd);  // the parent of a child, the owner of a top-level window
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND parent);  // null parent: the topmost top-level window
HWND FindWindow(const String& className, const String& windowName);

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// GWL_STYLE and GWL_EXSTYLE send WM_STYLECHANGING / WM_STYLECHANGED; the frame is only
// recomputed by a later SetWindowPos with SWP_FRAMECHANGED, as on the platform.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLong(HWND h, int i) { return GetWindowLongPtr(h, i); }
inline LONG_PTR SetWindowLong(HWND h, int i, LONG_PTR v) { return SetWindowLongPtr(h, i, v); }

bool SetProp(HWND hwnd, const String& name, intptr_t value);
intptr_t GetProp(HWND hwnd, const String& name);
intptr_t RemoveProp(HWND hwnd, const String& name);

bool SetWindowText(HWND hwnd, const String& text);  // through WM_SETTEXT
String GetWindowText(HWND hwnd);                    // through WM_GETTEXT
int GetWindowTextLength(HWND hwnd);

// Rectangles: the window rectangle in screen coordinates, the client rectangle at (0, 0).
bool GetWindowRect(HWND hwnd, TRect& out);
bool GetClientRect(HWND hwnd, TRect& out);
bool ClientToScreen(HWND hwnd, TPoint& p);
bool ScreenToClient(HWND hwnd, TPoint& p);
// Maps points from one window's client coordinates to another's (null = screen).
void MapWindowPoints(HWND from, HWND to, TPoint* points, int count);
void MapWindowRect(HWND from, HWND to, TRect& r);

// Position, size and z-order in the platform's message order; see WindowPos.cpp.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  UINT flags);
bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
bool ShowWindow(HWND hwnd, int cmd);  // returns whether the window was visible before
bool BringWindowToTop(HWND hwnd);
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx,
                    int32_t cy, UINT flags);
bool EndDeferWindowPos(HDWP info);
// The rectangle a restored window returns to, in the parent's client coordinates.
bool GetNormalRect(HWND hwnd, TRect& out);

// The visible, enabled-or-not window under a screen point: the topmost top-level window whose
// region holds the point and that does not let the mouse through (WS_EX_TRANSPARENT, alpha-0
// pixels of a per-pixel-alpha layered window), then its deepest visible child there.
HWND WindowFromPoint(TPoint screen);
// The child of parent (client coordinates) under the point, or parent itself; null outside.
HWND ChildWindowFromPoint(HWND parent, TPoint client);

}  // namespace kv
