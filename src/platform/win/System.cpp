// Monitors, DPI, system metrics and system parameters, all kept inside the process.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/win/Backend.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/WindowImpl.h"

namespace kv {
namespace {

// The process-wide settings, starting at the defaults below. ResetSystemState restores these
// defaults but keeps the monitor list.
struct TSystemState {
  std::vector<TMonitorDesc> monitors;
  bool dragFullWindows = true;
  bool animation = true;
  bool menuAnimation = true;
  bool menuFade = true;
  bool selectionFade = true;
  bool tooltipAnimation = true;
  UINT wheelScrollLines = 3;
};

TSystemState& Sys() {
  static TSystemState s;
  // Whenever the list is empty, a single 1920x1080 primary monitor is put back. Because of this,
  // indexing with PrimaryIndex() elsewhere always finds an element.
  if (s.monitors.empty()) {
    TMonitorDesc m;
    m.bounds = Rect(0, 0, 1920, 1080);
    m.workArea = Rect(0, 0, 1920, 1040);
    m.primary = true;
    s.monitors.push_back(m);
  }
  return s;
}

constexpr uintptr_t kMonitorBase = 0x50000;

// A monitor handle is its list index plus one, offset by kMonitorBase, so index 0 never yields the
// base value itself. Handles are positions: after SetMonitors, a handle names whichever monitor
// now sits at that index.
HMONITOR HandleOf(size_t index) { return reinterpret_cast<HMONITOR>(kMonitorBase + index + 1); }

const TMonitorDesc* DescOf(HMONITOR h) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  const auto& m = Sys().monitors;
  // Example with two monitors: base+1 and base+2 are accepted, while base and base+3 give null.
  if (v <= kMonitorBase || v - kMonitorBase > m.size()) return nullptr;
  return &m[v - kMonitorBase - 1];
}

size_t PrimaryIndex() {
  const auto& m = Sys().monitors;
  // The first monitor flagged primary wins, and index 0 is used when none is flagged.
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].primary) return i;
  return 0;
}

int64_t DistanceSquared(const TRect& r, TPoint p) {
  // Right and bottom edges are exclusive, so a point one pixel past the edge is at distance 1.
  // Example: bounds 0..1920 and X 1925 give dx = 1925 - 1920 + 1 = 6.
  const int64_t dx = p.X < r.Left ? r.Left - p.X : (p.X >= r.Right ? p.X - r.Right + 1 : 0);
  const int64_t dy = p.Y < r.Top ? r.Top - p.Y : (p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0);
  return dx * dx + dy * dy;
}

HMONITOR Fallback(DWORD flags, TPoint p) {
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(PrimaryIndex());
  const auto& m = Sys().monitors;
  size_t best = 0;
  // Any flag other than the two above picks the nearest monitor. Because the comparison is strict,
  // ties go to the lower index.
  for (size_t i = 1; i < m.size(); ++i)
    if (DistanceSquared(m[i].bounds, p) < DistanceSquared(m[best].bounds, p)) best = i;
  return HandleOf(best);
}

}  // namespace

void SetMonitors(const std::vector<TMonitorDesc>& monitors) {
  TSystemState& s = Sys();
  s.monitors = monitors;
  if (s.monitors.empty()) {
    s.monitors.clear();
    // Calling Sys() on the now-empty list reinstalls the default monitor, so front() below has an
    // element.
    Sys();  // back to the default monitor
  }
  bool anyPrimary = false;
  for (TMonitorDesc& m : s.monitors) {
    // Only the first monitor flagged primary keeps the flag. Later ones are cleared, an empty work
    // area becomes the full bounds, and a DPI of 0 becomes 96.
    if (m.primary && anyPrimary) m.primary = false;
    anyPrimary = anyPrimary || m.primary;
    if (m.workArea.IsEmpty()) m.workArea = m.bounds;
    if (m.dpi == 0) m.dpi = 96;
  }
  if (!anyPrimary) s.monitors.front().primary = true;
  // The top-level list is copied because WM_DISPLAYCHANGE handlers may create or destroy windows.
  // wParam carries the bit depth, and lParam carries the primary monitor's width and height.
  for (HWND h : std::vector<HWND>(win::TopLevels()))
    SendMessage(h, WM_DISPLAYCHANGE, 32, MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
}

const std::vector<TMonitorDesc>& Monitors() { return Sys().monitors; }

HMONITOR MonitorFromPoint(TPoint p, DWORD flags) {
  const auto& m = Sys().monitors;
  for (size_t i = 0; i < m.size(); ++i)
    if (PtInRect(m[i].bounds, p)) return HandleOf(i);
  return Fallback(flags, p);
}

HMONITOR MonitorFromRect(const TRect& r, DWORD flags) {
  const auto& m = Sys().monitors;
  int64_t bestArea = 0;
  size_t best = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    TRect o;
    if (!IntersectRect(o, m[i].bounds, r)) continue;
    const int64_t area = static_cast<int64_t>(o.Width()) * o.Height();
    // Ties keep the earlier monitor. With no overlap at all, the rectangle's centre goes to
    // Fallback; for example (100,100,300,200) falls back from (200,150).
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  if (bestArea > 0) return HandleOf(best);
  return Fallback(flags, {r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  win::TWnd* w = win::Find(hwnd);
  // An invalid window falls back from the screen origin, so with MONITOR_DEFAULTTONEAREST it still
  // gets a monitor.
  if (w == nullptr) return Fallback(flags, {0, 0});
  win::TWnd* top = win::TopLevelOf(w);
  // A minimised window belongs to the monitor it will be restored on.
  TRect r = (top->style & WS_MINIMIZE) != 0 ? top->normalRect : win::ScreenRect(*top);
  // An empty rectangle would overlap nothing, so it becomes a 1x1 rectangle at its top-left corner
  // and lands on the monitor holding that point.
  if (r.IsEmpty()) r = Bounds(r.Left, r.Top, 1, 1);
  return MonitorFromRect(r, flags);
}

bool GetMonitorInfo(HMONITOR monitor, MONITORINFO& out) {
  const TMonitorDesc* d = DescOf(monitor);
  if (d == nullptr) return false;
  out.rcMonitor = d->bounds;
  out.rcWork = d->workArea;
  out.dwFlags = d->primary ? MONITORINFOF_PRIMARY : 0;
  return true;
}

UINT GetDpiForMonitor(HMONITOR monitor) {
  const TMonitorDesc* d = DescOf(monitor);
  return d != nullptr ? d->dpi : 96;
}

UINT GetDpiForWindow(HWND hwnd) {
  // An invalid window gives 0. A valid one always gets a DPI, because the nearest monitor is used.
  if (win::Find(hwnd) == nullptr) return 0;
  return GetDpiForMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

UINT GetDpiForSystem() { return Sys().monitors[PrimaryIndex()].dpi; }

int GetSystemMetrics(int index) {
  const TMonitorDesc& p = Sys().monitors[PrimaryIndex()];
  TRect all;
  // The virtual-screen metrics below come from the union of all monitor bounds, while the
  // SM_CX/CYSCREEN metrics come from the primary monitor alone.
  for (const TMonitorDesc& m : Sys().monitors) UnionRect(all, all, m.bounds);
  switch (index) {
    case SM_CXSCREEN: return p.bounds.Width();
    case SM_CYSCREEN: return p.bounds.Height();
    case SM_CXVSCROLL: case SM_CXHSCROLL: case SM_CYVSCROLL: case SM_CYHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 17;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXPADDEDBORDER: return 0;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE: case SM_CYSIZE: return 22;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    // The maximised size is 8 pixels larger than the primary work area in each direction.
    case SM_CXMAXIMIZED: return p.workArea.Width() + 8;
    case SM_CYMAXIMIZED: return p.workArea.Height() + 8;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CMONITORS: return static_cast<int>(Sys().monitors.size());
    case SM_XVIRTUALSCREEN: return all.Left;
    case SM_YVIRTUALSCREEN: return all.Top;
    case SM_CXVIRTUALSCREEN: return all.Width();
    case SM_CYVIRTUALSCREEN: return all.Height();
    default: return 0;
  }
}

namespace {

bool GetBool(bool value, void* pv) {
  if (pv == nullptr) return false;
  *static_cast<bool*>(pv) = value;
  return true;
}

// SET actions of boolean settings take the value in pvParam (as a pointer-sized number) as
// the platform does; uiParam is accepted too.
bool SetBool(bool& field, UINT ui, void* pv) {
  // Either parameter being non-zero turns the setting on; only both zero turns it off.
  field = ui != 0 || pv != nullptr;
  return true;
}

}  // namespace

bool SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT /*winIni*/) {
  TSystemState& s = Sys();
  switch (action) {
    case SPI_GETWORKAREA:
      if (pvParam == nullptr) return false;
      *static_cast<TRect*>(pvParam) = s.monitors[PrimaryIndex()].workArea;
      return true;
    case SPI_GETDRAGFULLWINDOWS: return GetBool(s.dragFullWindows, pvParam);
    // Unlike the other boolean SET actions, this one reads only uiParam.
    case SPI_SETDRAGFULLWINDOWS: s.dragFullWindows = uiParam != 0; return true;
    case SPI_GETMENUANIMATION: return GetBool(s.menuAnimation, pvParam);
    case SPI_SETMENUANIMATION: return SetBool(s.menuAnimation, uiParam, pvParam);
    case SPI_GETMENUFADE: return GetBool(s.menuFade, pvParam);
    case SPI_SETMENUFADE: return SetBool(s.menuFade, uiParam, pvParam);
    case SPI_GETSELECTIONFADE: return GetBool(s.selectionFade, pvParam);
    case SPI_SETSELECTIONFADE: return SetBool(s.selectionFade, uiParam, pvParam);
    case SPI_GETTOOLTIPANIMATION: return GetBool(s.tooltipAnimation, pvParam);
    case SPI_SETTOOLTIPANIMATION: return SetBool(s.tooltipAnimation, uiParam, pvParam);
    case SPI_GETANIMATION: return GetBool(s.animation, pvParam);
    case SPI_SETANIMATION: return SetBool(s.animation, uiParam, pvParam);
    case SPI_GETWHEELSCROLLLINES:
      if (pvParam == nullptr) return false;
      *static_cast<UINT*>(pvParam) = s.wheelScrollLines;
      return true;
    // The line count is stored as given, with no range check.
    case SPI_SETWHEELSCROLLLINES: s.wheelScrollLines = uiParam; return true;
    default: return false;
  }
}

bool DwmIsCompositionEnabled(bool& enabled) {
  enabled = WindowBackend().CompositionEnabled();
  return true;
}

void NotifyCompositionChanged() {
  for (HWND h : std::vector<HWND>(win::TopLevels())) SendMessage(h, WM_DWMCOMPOSITIONCHANGED, 0, 0);
}

namespace win {
void ResetSystemState() {
  TSystemState& s = Sys();
  std::vector<TMonitorDesc> keep = s.monitors;
  // Every setting returns to its default, and the saved monitor list is then put back.
  s = TSystemState{};
  s.monitors = keep;
}
}  // namespace win

DWORD GetSystemDefaultLCID() {
  // The first variable that is set and not empty decides, and later ones are not consulted.
  // Example: LC_ALL unset, LC_MESSAGES empty and LANG "zh_CN.UTF-8" give LOCALE_ZH_CN, while LANG
  // "zh_TW.UTF-8" gives LOCALE_EN_US.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0) continue;
    return std::string_view(value).starts_with("zh_CN") ? LOCALE_ZH_CN : LOCALE_EN_US;
  }
  return LOCALE_EN_US;
}

}  // namespace kv
