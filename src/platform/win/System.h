// Monitors, work areas, DPI, system metrics and system parameters. The values live inside the
// process: a backend (or a test) describes the monitors; SystemParametersInfo changes are
// kept and never reach the real desktop settings.
#pragma once

#include <vector>

#include "platform/win/WinTypes.h"

namespace kv {

struct TMonitorDesc {
  TRect bounds;
  TRect workArea;
  UINT dpi = 96;
  bool primary = false;
};

// Replaces the monitors (the first primary one, or the first, is primary). Windows keep
// their rectangles; WM_DISPLAYCHANGE is sent to top-level windows.
void SetMonitors(const std::vector<TMonitorDesc>& monitors);
const std::vector<TMonitorDesc>& Monitors();

HMONITOR MonitorFromPoint(TPoint p, DWORD flags);
HMONITOR MonitorFromRect(const TRect& r, DWORD flags);  // the one with the largest overlap
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
bool GetMonitorInfo(HMONITOR monitor, MONITORINFO& out);
UINT GetDpiForMonitor(HMONITOR monitor);
UINT GetDpiForWindow(HWND hwnd);  // the DPI of the monitor the window is on
UINT GetDpiForSystem();           // the primary monitor's

int GetSystemMetrics(int index);
// uiParam/pvParam as the platform passes them: GET actions write through pvParam (a bool*,
// UINT* or TRect*), SET actions read uiParam (or pvParam for booleans passed by value).
bool SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// Whether layered windows' per-pixel alpha is composited (the backend answers); returns
// true, the answer in `enabled`. Without composition a layered window's alpha is only a cut.
bool DwmIsCompositionEnabled(bool& enabled);
// A backend whose composition turned on or off tells the top-level windows with
// WM_DWMCOMPOSITIONCHANGED.
void NotifyCompositionChanged();

// The system's default locale as a locale identifier, read from the process environment at
// each call: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names it. A
// name starting "zh_CN" gives 2052 (Chinese, PRC); anything else, or none, 1033 (English, US).
inline constexpr DWORD LOCALE_ZH_CN = 2052, LOCALE_EN_US = 1033;
DWORD GetSystemDefaultLCID();

}  // namespace kv
