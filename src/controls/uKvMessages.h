// The library's own window messages. Their numbers are fixed: skinned forms, their border
// windows, caption-bar controls and menu pop-ups exchange them, and they mean this only to
// skinned windows (a private window of the library may reuse a number for itself). The two
// CWM_ messages of skinned controls live with the skin image declarations (uKvSkinIntf.h).
#pragma once

#include "platform/win/Messages.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

// clang-format off
constexpr UINT
  MM_NCINVALIDATE     = WM_USER + 2003,  // repaint the non-client area (wParam, lParam passed on)
  MM_HSBCHANGED       = WM_USER + 2004,  // recompute the adjusted colours and repaint
  MM_SKINRESCHANGED   = WM_USER + 2005,  // take the settings of the linked skin configuration
  MM_INSERTNCCTRL     = WM_USER + 2006,  // wParam: a caption-bar control to add
  MM_DESTORYNCCTRL    = WM_USER + 2007,  // wParam: a caption-bar control to remove
  MM_INSERTMenuDlg    = WM_USER + 2008,  // wParam: a menu-like dialog that opened
  MM_DESTORYMenuDlg   = WM_USER + 2009,  // wParam: a menu-like dialog that closed
  MM_SHOWINITBORDER   = WM_USER + 2010,  // show the layered border the first time
  MM_NCEDIT_RECAPTURE = WM_USER + 2011;  // let a caption-bar edit take the mouse again

constexpr UINT
  CM_MENU_CLOSED      = 0xCB59,  // a menu closed: release the pressed main-menu button
  CM_ENTER_MENU_LOOP  = 0xCB5A,
  CM_EXIT_MENU_LOOP   = 0xCB5B;
// clang-format on

static_assert(CWM_CaptureFocus == 3024 && CWM_CheckParentBg == 3025 && MM_NCINVALIDATE == 3027 &&
              MM_NCEDIT_RECAPTURE == 3035 && CM_MENU_CLOSED == 52057 && CM_EXIT_MENU_LOOP == 52059);
// The framework's own blocks stay clear of these numbers.
static_assert(MM_NCEDIT_RECAPTURE < CM_BASE && CN_CTLCOLORSTATIC < CM_MENU_CLOSED);

// Gives the messages above their names in traces (MessageName). Runs once, whatever the
// number of calls; the hook and the registries of uKvSkinHelper call it.
void RegisterKvMessageNames();

}  // namespace kv
