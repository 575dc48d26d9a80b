// Internal state of the window system, shared by its .cpp files only (not a public header).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/win/Region.h"
#include "platform/win/Window.h"

namespace kv::win {

struct TClass {
  WNDCLASS wc;
  HBRUSH background = nullptr;  // what WM_ERASEBKGND fills with; wc.hbrBackground is not used
};

struct TSubclass {
  SUBCLASSPROC proc;
  uintptr_t id;
  uintptr_t refData;
  uint64_t serial;  // installation order; the chain runs from the highest down
};

// The per-pixel picture of a layered window given by UpdateLayeredWindow (premultiplied),
// or the constant alpha / colour key of SetLayeredWindowAttributes over the normal surface.
struct TLayered {
  bool perPixel = false;        // UpdateLayeredWindow was used
  uint8_t constAlpha = 255;
  uint32_t colorKey = 0;        // COLORREF
  DWORD flags = 0;              // LWA_* or ULW_*
};

struct TWnd {
  HWND handle = nullptr;
  std::shared_ptr<TClass> cls;
  String text;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  WNDPROC wndProc = nullptr;
  LONG_PTR userData = 0;
  intptr_t id = 0;
  HWND parent = nullptr;  // null for top-level windows
  HWND owner = nullptr;
  // Children in z-order, topmost first.
  std::vector<HWND> children;
  // Window rectangle in the parent's client coordinates (screen for top-level windows) and
  // the client rectangle relative to the window's top-left corner.
  TRect rect;
  TRect client;
  TRect normalRect;  // restore position while minimised or maximised
  bool destroying = false;
  bool destroyed = false;
  // A hidden overlapped window gets its first WM_SIZE / WM_MOVE when it is first shown.
  bool sizePending = false;
  std::map<String, intptr_t> props;  // keys upper-cased
  std::vector<TSubclass> subclasses;  // installation order; called from the back
  // Painting: the invalid part of the client area (client coordinates), whether it wants
  // WM_ERASEBKGND, whether the frame wants WM_NCPAINT.
  TRegion update;
  bool eraseNeeded = false;
  bool ncPaintNeeded = false;
  bool internalPaint = false;
  bool redrawOff = false;  // WM_SETREDRAW false
  // Window region in window coordinates; none when null.
  std::unique_ptr<TRegion> windowRegion;
  // Top-level windows own the surface their children paint into (window coordinates).
  std::unique_ptr<TBitmap32> surface;
  TLayered layered;
  UINT dpi = 96;
  // Scroll information, [SB_HORZ] and [SB_VERT]; `set` once SetScrollInfo reached it.
  struct TScrollData {
    bool set = false;
    int32_t min = 0, max = 0;
    UINT page = 0;
    int32_t pos = 0, trackPos = 0;
  } scroll[2];
};

using TWndPtr = std::shared_ptr<TWnd>;

// WindowTree.cpp: handles, classes, the desktop window.
HWND NewHandle(TWndPtr w);
void ForgetHandle(TWnd& w);  // unlinks from its siblings; the handle becomes invalid
std::shared_ptr<TClass> FindClass(const String& name);
HWND DesktopHandle();
bool IsDesktop(HWND hwnd);
void ResetTree();

// The window behind a handle, or null when the handle is invalid or destroyed.
TWnd* Find(HWND hwnd);
// The same, kept alive for the duration of a call that may destroy it.
TWndPtr Hold(HWND hwnd);
// Top-level windows in z-order, topmost first.
std::vector<HWND>& TopLevels();
// The sibling list hwnd lives in (its parent's children or the top-level list).
std::vector<HWND>& Siblings(TWnd& w);
TWnd* TopLevelOf(TWnd* w);
// Screen position of the window's top-left corner and of its client area.
TPoint WindowOrigin(const TWnd& w);
TPoint ClientOrigin(const TWnd& w);
// Window rectangle in screen coordinates.
TRect ScreenRect(const TWnd& w);
bool IsVisibleChain(const TWnd& w);

// The default frame: border thickness and caption height that DefWindowProc's WM_NCCALCSIZE,
// WM_NCHITTEST and WM_NCPAINT agree on. Caption: WS_CAPTION (23 px, or 17 with
// WS_EX_TOOLWINDOW); border: 4 with WS_THICKFRAME, 3 with WS_DLGFRAME or WS_EX_DLGMODALFRAME,
// 1 with WS_BORDER only, plus 2 with WS_EX_CLIENTEDGE; nothing for a minimised window's
// client.
struct TFrame {
  int32_t border = 0;
  int32_t caption = 0;
  int32_t clientEdge = 0;
};
TFrame FrameOf(const TWnd& w);
LRESULT DefNcCalcSize(TWnd& w, TRect& r);

// --- hooks between the files of the window system
// Window.cpp: WM_SIZE then WM_MOVE with the current client area, as after creation.
void SendCreateSizeMove(TWnd& w);
// Messages.cpp / Timers.cpp
uint64_t NextTimerDue();  // the next due timer tick, UINT64_MAX when none
bool NextTimerMessage(MSG& msg, HWND filter, bool remove);
void KillWindowTimers(HWND hwnd);
void ResetTimers();
void DropPostedMessages(HWND hwnd);
void ResetLoopState();
// Paint.cpp / Gdi*.cpp
void EnsureSurface(TWnd& topLevel);  // sized to the window rectangle, pixels kept
void InvalidateAfterMove(TWnd& w, const TRect& oldScreenRect, bool sized);
bool NextPaintMessage(MSG& msg, HWND filter);
void ResetPaintState();
// WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_PRINT, WM_PRINTCLIENT, WM_SETREDRAW.
bool DefPaintMessage(TWnd& w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
// Layered.cpp: whether the pointer passes through the window at this point (window
// coordinates) to what lies below: WS_EX_TRANSPARENT windows, points outside the window
// region, pixels of a per-pixel-alpha layered window whose alpha (after its constant alpha)
// is 0, and colour-keyed pixels of a layered window.
bool LetsMouseThrough(const TWnd& w, TPoint windowPt);
// Input*.cpp
// minMsg..maxMsg as PeekMessage takes them (both 0: every message).
bool NextInputMessage(MSG& msg, HWND filter, bool remove, UINT minMsg = 0, UINT maxMsg = 0);
bool HasPendingInput();
void ResetInputState();
// Capture, focus, activation and mouse tracking forget a window that is destroyed or hidden
// (activation moves on to the next window as the platform does).
void OnWindowDestroyed(HWND hwnd);
void OnWindowHidden(HWND hwnd);
// A top-level window shown without SWP_NOACTIVATE / SW_SHOWNA: activate it.
void OnWindowShown(HWND hwnd, bool activate);
// WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, the WM_NC*BUTTON* messages, WM_SYSCOMMAND
// SC_MOVE/SC_SIZE, WM_ACTIVATE, WM_NCACTIVATE, WM_MOUSEWHEEL, WM_IME_*, WM_CANCELMODE,
// WM_SYSKEYDOWN (Alt+F4), WM_CHAR-related defaults.
bool DefInputMessage(TWnd& w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
// How the frame should look: the state the last WM_NCACTIVATE that reached DefWindowProc set
// (a window may keep its caption looking active by passing TRUE on).
bool FrameLooksActive(HWND hwnd);
// TranslateMessage's work: for WM_KEYDOWN / WM_SYSKEYDOWN of a key that types, posts WM_CHAR /
// WM_SYSCHAR with the character the key state (GetKeyState) gives; false for other messages.
bool TranslateKeyMessage(const MSG& msg);
// System.cpp
void ResetSystemState();

}  // namespace kv::win
