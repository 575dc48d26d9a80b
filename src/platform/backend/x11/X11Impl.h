// Internal state of the X11 desktop, shared by the backend's .cpp files only. This is the one
// header that includes Xlib; nothing outside src/platform/backend/x11 includes it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/x11/X11Desktop.h"
#include "platform/win/Region.h"

// Xlib's macros (Bool, Status, None ...) clash with names of the library: every header of
// the library comes first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace kv::x11 {

// Atoms the desktop speaks, interned once per connection.
struct TAtoms {
  Atom wmProtocols, wmDeleteWindow, wmTakeFocus, wmState, wmChangeState, motifHints;
  Atom netWmName, netWmState, netWmStateAbove, netWmStateSkipTaskbar, netWmStateSkipPager;
  Atom netWmStateHidden, netWmWindowType, netWmTypeNormal, netWmTypeDialog, netWmTypePopupMenu,
      netWmTypeTooltip, netWmTypeNotification, netWmTypeUtility, netWmUserTime, netWmPid;
  Atom netActiveWindow, netWorkarea, netSupportingWmCheck, netWmCmS0, netWmWindowOpacity;
  Atom utf8String, clipboard, targets, text, incr, kvSelection;
};

// One X window mirroring one top-level window of the window system.
struct TXWindow {
  Window xid = 0;
  bool argb = false;            // made on the 32-bit ARGB visual (a layered window)
  bool overrideRedirect = false;
  bool mapped = false;          // what was last asked of the server
  bool iconic = false;          // minimised through the window manager or by unmapping
  TRect rect;                   // screen rectangle last given to the server
  TRegion dirty;                // window coordinates not yet pushed
  bool shapeDirty = true;
  uint32_t style = 0, exStyle = 0;
  HWND owner = nullptr;
  Window frame = 0;             // its ancestor just below the root (a window manager's frame); 0: not known
  XIC xic = nullptr;
  GC gc = nullptr;
  std::string title;            // UTF-8, as last given to the server
};

// The shared-memory image surfaces are pushed through, grown as windows need.
struct TShmImage {
  XShmSegmentInfo info{};
  XImage* image = nullptr;
  int depth = 0;
  int width = 0, height = 0;
};

struct TX11State {
  Display* dpy = nullptr;
  int screen = 0;
  Window root = 0;
  TAtoms atoms{};
  Visual* visual = nullptr;  // the default visual (24-bit TrueColor expected)
  int depth = 24;
  Visual* argbVisual = nullptr;  // 32-bit TrueColor with alpha, when the server has one
  Colormap argbColormap = 0;
  bool compositing = false;  // a compositing manager owns _NET_WM_CM_S<screen>
  bool windowManager = false;
  bool shape = false;
  int shapeEvent = 0;
  bool shm = false;
  bool randr = false;
  int randrEvent = 0;
  XIM xim = nullptr;
  XIMStyle ximStyle = 0;
  Window helper = 0;  // unmapped window that owns selections and receives their answers
  std::map<HWND, TXWindow> windows;
  std::map<Window, HWND> byXid;
  std::map<uintptr_t, Cursor> cursors;  // by IDC_* number
  Cursor shownCursor = 0;
  HWND grabbed = nullptr;
  HWND focused = nullptr;  // the active window the X focus was last given to
  TShmImage shmImage[2];   // [0] default depth, [1] 32-bit
  std::vector<uint32_t> pixels;  // conversion buffer when shared memory is not used
  std::optional<std::string> clipboardOwned;  // UTF-8 text while we own CLIPBOARD
  Time lastEventTime = CurrentTime;
  bool composing = false;  // an input-method composition is in progress
  Window xFocus = 0;       // our X window that has the X focus (0: none)
  XIC icFocused = nullptr; // the input context that has the input method's focus
  std::optional<TPoint> spotSent;  // the spot last given to icFocused (window coordinates)
  String preedit;          // the text being composed
  UINT downAs[256] = {};   // the virtual key each pressed key code went down as
  TPoint pointer{0, 0};
  Window outline[4] = {};  // the move/size loop's outline: top, bottom, left, right bands
};

// X11Windows.cpp
void MirrorWindow(TX11State& s, HWND hwnd, TWindowChange what);
void ForgetWindow(TX11State& s, HWND hwnd);
TXWindow* Mirror(TX11State& s, HWND hwnd);
HWND WindowOf(const TX11State& s, Window xid);
void SyncActiveWindow(TX11State& s);
void ApplyShape(TX11State& s, HWND hwnd, TXWindow& xw);
// A child of the root was configured (moved, sized or restacked, by us or a window manager):
// owned layered pop-ups follow their owner's place in the stack.
void OnRootChildConfigured(TX11State& s, Window child);
// X11Surface.cpp
void PushDirty(TX11State& s);
void PushRect(TX11State& s, HWND hwnd, TXWindow& xw, const TRect& windowRect);
void FreeImages(TX11State& s);
void InitShm(TX11State& s);
// X11Input.cpp
void HandleInput(TX11State& s, XEvent& ev);
void OpenInputMethod(TX11State& s);
XIC MakeInputContext(TX11State& s, Window xid);
// The input method follows the window system: it has the focus in the X window that has the
// X focus only while the window system's focus window has an input context, and its spot is
// that window's composition window.
void SyncInputContext(TX11State& s);
// An X window's input context goes away (its window is destroyed).
void ForgetInputContext(TX11State& s, const TXWindow& xw);
void CloseInputMethod(TX11State& s);
// X11Clipboard.cpp
void HandleSelectionRequest(TX11State& s, const XSelectionRequestEvent& req);
bool OwnClipboard(TX11State& s, const std::string& utf8);
std::optional<std::string> RequestClipboard(TX11State& s);
// X11Outline.cpp
void ShowDragOutline(TX11State& s, const std::optional<TRect>& screenRect);
// X11Screen.cpp
void ReadMonitors(TX11State& s);
void ShowCursor(TX11State& s, HCURSOR cursor);
void FreeCursors(TX11State& s);
bool ReadScreen(TX11State& s, const TRect& area, TBitmap32& out);

// Milliseconds of a monotonic clock.
uint64_t MonotonicMs();

}  // namespace kv::x11
