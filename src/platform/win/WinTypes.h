// Basic types of the window system: handles, message parameters and the records that travel
// with messages. Handles are opaque numbers that are never reused, so a stale handle is simply
// invalid and never reaches freed memory.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/Geometry.h"
#include "platform/rtl/String.h"

namespace kv {

struct HWND__;
struct HDC__;
struct HRGN__;
struct HCURSOR__;
struct HMONITOR__;
struct HHOOK__;
struct HIMC__;
struct HDWP__;
struct HBRUSH__;
using HWND = HWND__*;
using HDC = HDC__*;
using HRGN = HRGN__*;
using HCURSOR = HCURSOR__*;
using HMONITOR = HMONITOR__*;
using HHOOK = HHOOK__*;
using HIMC = HIMC__*;
using HDWP = HDWP__*;
using HBRUSH = HBRUSH__*;

using UINT = uint32_t;
using DWORD = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using ATOM = uint16_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int code, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT msg, uintptr_t id, DWORD time);
// A subclass procedure of the chain kept by SetWindowSubclass; refData is the caller's value.
using SUBCLASSPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, uintptr_t id, uintptr_t refData);


inline constexpr uint16_t LOWORD(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline constexpr uint16_t HIWORD(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
// Signed coordinates packed in an LPARAM, as mouse messages carry them.
inline constexpr int32_t GET_X_LPARAM(LPARAM l) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l))); }
inline constexpr int32_t GET_Y_LPARAM(LPARAM l) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l))); }
inline constexpr LPARAM MAKELPARAM(int32_t lo, int32_t hi) {
  return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(hi) & 0xFFFF) << 16 |
                                                  (static_cast<uint32_t>(lo) & 0xFFFF)));
}
inline constexpr WPARAM MAKEWPARAM(uint32_t lo, uint32_t hi) {
  return static_cast<WPARAM>((hi & 0xFFFF) << 16 | (lo & 0xFFFF));
}
inline constexpr LPARAM PointToLParam(TPoint p) { return MAKELPARAM(p.X, p.Y); }
inline constexpr TPoint LParamToPoint(LPARAM l) { return {GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

// Pointers travel in LPARAM/WPARAM as the platform's messages do.
template <typename T>
inline LPARAM PtrToLParam(T* p) { return reinterpret_cast<LPARAM>(p); }
template <typename T>
inline T* LParamToPtr(LPARAM l) { return reinterpret_cast<T*>(l); }

// The framework's message record: one parameter block that handlers fill with a result.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};
using TWndMethod = std::function<void(TMessage&)>;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  TPoint pt;
};

struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};

struct NCCALCSIZE_PARAMS {
  // [0]: on entry the proposed window rectangle, on exit the client rectangle (both in the
  // parent's client coordinates). [1] and [2] are the old window and client rectangles.
  TRect rgrc[3];
  WINDOWPOS* lppos = nullptr;
};

struct MINMAXINFO {
  TPoint ptReserved;
  TPoint ptMaxSize;
  TPoint ptMaxPosition;
  TPoint ptMinTrackSize;
  TPoint ptMaxTrackSize;
};

struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HWND hwndParent = nullptr;
  int32_t y = 0, x = 0, cy = 0, cx = 0;  // field order as the platform lays it out
  uint32_t style = 0;
  String lpszName;
  String lpszClass;
  uint32_t dwExStyle = 0;
  HWND hwndOwner = nullptr;
};

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  HCURSOR hCursor = nullptr;
  // A COLORREF ($00BBGGRR) or 0xFFFFFFFF for none: registering makes the class a solid brush
  // of it (GetClassLongPtr GCLP_HBRBACKGROUND gives that brush).
  uint32_t hbrBackground = 0xFFFFFFFF;
  String lpszClassName;
};

struct STYLESTRUCT {
  uint32_t styleOld = 0;
  uint32_t styleNew = 0;
};

struct CWPSTRUCT {
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};

struct TRACKMOUSEEVENT {
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  bool fErase = false;
  TRect rcPaint;
};

struct BLENDFUNCTION {
  uint8_t BlendOp = 0;  // AC_SRC_OVER
  uint8_t BlendFlags = 0;
  uint8_t SourceConstantAlpha = 255;
  uint8_t AlphaFormat = 0;  // AC_SRC_ALPHA: the source is premultiplied ARGB
};

struct MONITORINFO {
  TRect rcMonitor;
  TRect rcWork;
  DWORD dwFlags = 0;  // MONITORINFOF_PRIMARY
};

// The header of every WM_NOTIFY record (lParam); the receiver reads `code`.
struct NMHDR {
  HWND hwndFrom = nullptr;
  uintptr_t idFrom = 0;
  int32_t code = 0;
};

// A tab-control item: its text (TCIF_TEXT), image index (TCIF_IMAGE) and caller's value
// (TCIF_PARAM); mask says which fields a message reads or fills.
struct TCITEM {
  UINT mask = 0;
  String pszText;
  int32_t iImage = -1;
  LPARAM lParam = 0;
};

// TCM_HITTEST: a point in client coordinates in, the TCHT_* flags out.
struct TCHITTESTINFO {
  TPoint pt;
  UINT flags = 0;
};

struct COMPOSITIONFORM {
  DWORD dwStyle = 0;
  TPoint ptCurrentPos;
  TRect rcArea;
};

}  // namespace kv
