// TScreen (forms, the active form and control, monitors, cursors), TMonitor and TMouse.
#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"

namespace kv {

// Answers questions about the screen from the window system: monitors and their areas, screen size
// and resolution, cursors, and which form and control are active. TScreen keeps its forms with the
// active one first, and a cache of TMonitor objects sized to the current monitor list. The
// MonitorFrom functions map a point, window or rectangle to a monitor handle, then to that
// handle's index in the list. TMouse wraps the cursor position, mouse capture and the wheel
// setting.
KV_IMPLEMENT_CLASS(TScreen)

TRect TMonitor::BoundsRect() const {
  // An empty rectangle when the handle no longer names a monitor.
  MONITORINFO mi;
  return GetMonitorInfo(FHandle, mi) ? mi.rcMonitor : TRect{};
}

TRect TMonitor::WorkareaRect() const {
  MONITORINFO mi;
  return GetMonitorInfo(FHandle, mi) ? mi.rcWork : TRect{};
}

bool TMonitor::Primary() const {
  MONITORINFO mi;
  return GetMonitorInfo(FHandle, mi) && (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

int TMonitor::PixelsPerInch() const { return static_cast<int>(GetDpiForMonitor(FHandle)); }

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}
TScreen::~TScreen() = default;

int TScreen::MonitorCount() const { return static_cast<int>(::kv::Monitors().size()); }

TMonitor* TScreen::Monitors(int index) const {
  // Monitor objects are made for the monitors of the moment and reused; a handle names the
  // same monitor until the desktop changes.
  const auto& list = ::kv::Monitors();
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  // The cache is rebuilt only when the number of monitors changes; otherwise the objects are
  // reused, and each call refreshes the handle and number of the one returned.
  if (FMonitors.size() != list.size()) {
    FMonitors.clear();
    for (size_t i = 0; i < list.size(); ++i) FMonitors.push_back(std::make_unique<TMonitor>());
  }
  TMonitor* m = FMonitors[static_cast<size_t>(index)].get();
  const TRect& b = list[static_cast<size_t>(index)].bounds;
  // The handle comes from the monitor's top-left corner, which lies on that monitor.
  m->FHandle = ::kv::MonitorFromPoint(b.TopLeft(), MONITOR_DEFAULTTONEAREST);
  m->FNum = index;
  return m;
}

namespace {
// Finds a handle's place by comparing it with the handle each monitor's corner gives; an unknown
// handle maps to 0, the first monitor.
int IndexOf(HMONITOR h) {
  const auto& list = ::kv::Monitors();
  for (size_t i = 0; i < list.size(); ++i)
    if (::kv::MonitorFromPoint(list[i].bounds.TopLeft(), MONITOR_DEFAULTTONEAREST) == h) return static_cast<int>(i);
  return 0;
}
}  // namespace

TMonitor* TScreen::MonitorFromPoint(TPoint p) const {
  return Monitors(IndexOf(::kv::MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST)));
}

TMonitor* TScreen::MonitorFromWindow(HWND hwnd) const {
  return Monitors(IndexOf(::kv::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)));
}

TMonitor* TScreen::MonitorFromRect(const TRect& r) const {
  return Monitors(IndexOf(::kv::MonitorFromRect(r, MONITOR_DEFAULTTONEAREST)));
}

TMonitor* TScreen::PrimaryMonitor() const {
  // The origin lies on the primary monitor, and MONITOR_DEFAULTTOPRIMARY also covers a point on no
  // monitor.
  return Monitors(IndexOf(::kv::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)));
}

TRect TScreen::WorkAreaRect() const {
  // Work area of the primary monitor only; if the call fails, r keeps its default value.
  TRect r;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

// Spans all monitors, so its origin is negative when a monitor lies left of or above the primary.
TRect TScreen::DesktopRect() const {
  return Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
int TScreen::PixelsPerInch() const { return static_cast<int>(GetDpiForSystem()); }

void TScreen::SetCursor(TCursor value) {
  // crDefault is stored without setting any cursor.
  if (FCursor == value) return;
  FCursor = value;
  // Show it at once, as the platform's screen cursor does.
  if (value != crDefault) ::kv::SetCursor(Cursors(value));
}

// Custom cursors take precedence, even over the stock kinds. Some kinds share a stock cursor, and
// any unlisted kind, crDefault included, gives the arrow.
HCURSOR TScreen::Cursors(TCursor index) const {
  auto it = FCustomCursors.find(index);
  if (it != FCustomCursors.end()) return it->second;
  switch (index) {
    case crNone: return nullptr;
    case crCross: return LoadCursor(IDC_CROSS);
    case crIBeam: return LoadCursor(IDC_IBEAM);
    case crSizeNESW: return LoadCursor(IDC_SIZENESW);
    case crSizeNS: case crVSplit: return LoadCursor(IDC_SIZENS);
    case crSizeNWSE: return LoadCursor(IDC_SIZENWSE);
    case crSizeWE: case crHSplit: return LoadCursor(IDC_SIZEWE);
    case crUpArrow: return LoadCursor(IDC_UPARROW);
    case crHourGlass: case crSQLWait: return LoadCursor(IDC_WAIT);
    case crNo: case crNoDrop: return LoadCursor(IDC_NO);
    case crAppStart: return LoadCursor(IDC_APPSTARTING);
    case crHandPoint: return LoadCursor(IDC_HAND);
    case crSizeAll: return LoadCursor(IDC_SIZEALL);
    default: return LoadCursor(IDC_ARROW);
  }
}

// A form is listed once however often it is added.
void TScreen::AddForm(TCustomForm* form) {
  if (std::find(FForms.begin(), FForms.end(), form) == FForms.end()) FForms.push_back(form);
}

// Also clears the active form and the active control when they belong to this form. Clearing the
// form raises OnActiveFormChange; the control is cleared without OnActiveControlChange.
void TScreen::RemoveForm(TCustomForm* form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
  if (FActiveForm == form) SetActiveForm(nullptr);
  if (FActiveControl != nullptr && GetParentForm(FActiveControl) == form) FActiveControl = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form) {
  if (FActiveForm == form) return;
  FActiveForm = form;
  if (form != nullptr) {
    // The active form moves to the front of the list, as the platform's screen keeps it.
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    FForms.insert(FForms.begin(), form);
  }
  // Raised also when the active form becomes null.
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* control) {
  if (FActiveControl == control) return;
  FActiveControl = control;
  if (OnActiveControlChange) OnActiveControlChange(this);
}

TPoint TMouse::CursorPos() const {
  TPoint p;
  GetCursorPos(p);
  return p;
}

void TMouse::SetCursorPos(TPoint p) { ::kv::SetCursorPos(p.X, p.Y); }
HWND TMouse::Capture() const { return GetCapture(); }

void TMouse::SetCapture(HWND hwnd) {
  if (hwnd == nullptr) ReleaseCapture();
  else ::kv::SetCapture(hwnd);
}

int TMouse::WheelScrollLines() const {
  // 3 is kept if the query fails.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return static_cast<int>(lines);
}

}  // namespace kv
