// Monitors, windows and the control tree.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/vcl/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/System.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"
#include "skin/uKvComm.h"

namespace kv {

// More than one monitor in Monitors() counts as a multi-monitor setup.
bool CheckMultiMonitors() { return Monitors().size() > 1; }

void GetPrimaryMonitorWorkArea(TRect& workArea) {
  // The system's work area of the primary monitor is used first; if that query fails, the whole
  // screen size from GetSystemMetrics is used instead.
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0))
    workArea = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void GetMonitorWorkArea(HWND wnd, TRect& workArea) {
  // With one monitor the primary work area is the answer. With several, MONITOR_DEFAULTTONEAREST
  // gives the monitor nearest wnd even when the window lies off every screen. A failed
  // GetMonitorInfo falls back to the primary work area.
  if (CheckMultiMonitors()) {
    MONITORINFO info;
    if (GetMonitorInfo(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), info)) {
      workArea = info.rcWork;
      return;
    }
  }
  GetPrimaryMonitorWorkArea(workArea);
}

void BringToFrontEx(HWND wnd) { SetForegroundWindow(wnd); }

// Always reports the window as responsive.
bool IsHungAppWindowNT(HWND) { return false; }

namespace {

// The library's controls that visual styles must leave alone.
constexpr std::array<std::string_view, 27> kSkinnedClasses = {
    "TKvSkinImageButton", "TKvSkinButton",        "TKvSkinToolButton",   "TKvSkinAnimateButton",
    "TKvURLButton",       "TKvSkinEdit",          "TKvSkinSpinEdit",     "TKvSkinPasswordEdit",
    "TKvSkinSearchEdit",  "TKvSkinLabel",         "TKvSkinPanel",        "TKvSkinBorderPanel",
    "TKvSkinPageControl", "TKvTrayIcon",          "TKvHLSTrackBar",      "TKvSkinListBox",
    "TKvSkinComboBox",    "TKvSkinColorComboBox", "TKvSkinGroupBox",     "TKvSkinCheckBox",
    "TKvSkinRadioBox",    "TKvSkinMemo",          "TKvSkinMemoEx",       "TKvSkinVirtualStringTree",
    "TKvSkinVirtualDrawTree", "TKvSkinProgressBar", "TKvSkinScrollBar",
};

bool IsSkinnedClass(std::string_view name) {
  // Case-insensitive linear scan of the list. Only exact class names match, so a class derived
  // from a listed control keeps its styles.
  return std::any_of(kSkinnedClasses.begin(), kSkinnedClasses.end(),
                     [&](std::string_view c) { return SameTextA(c, name); });
}

}  // namespace

// Walks the whole tree below control, so passing a form covers every control on it. A null control
// is ignored.
void DisableVclStyles(TControl* control) {
  if (control == nullptr) return;
  if (IsSkinnedClass(control->ClassInfo().Name())) control->SetStyleElements(0);
  // Only windowed controls have children to visit; graphic controls end the recursion.
  if (auto* parent = dynamic_cast<TWinControl*>(control))
    for (int i = 0; i < parent->ControlCount(); ++i) DisableVclStyles(parent->Controls(i));
}

}  // namespace kv
