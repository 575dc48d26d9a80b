/*
 * Gives trace names to the library's own window and menu messages and to the two CWM_ messages of
 * skinned controls.
 */
#include "controls/uKvMessages.h"

#include "platform/win/MessageNames.h"

namespace kv {

void RegisterKvMessageNames() {
  // The static local is initialised by the lambda on the first call only, so later calls register
  // nothing again.
  static const bool registered = [] {
    const std::pair<UINT, const char*> names[] = {
        {CWM_CaptureFocus, "CWM_CaptureFocus"},       {CWM_CheckParentBg, "CWM_CheckParentBg"},
        {MM_NCINVALIDATE, "MM_NCINVALIDATE"},         {MM_HSBCHANGED, "MM_HSBCHANGED"},
        {MM_SKINRESCHANGED, "MM_SKINRESCHANGED"},     {MM_INSERTNCCTRL, "MM_INSERTNCCTRL"},
        {MM_DESTORYNCCTRL, "MM_DESTORYNCCTRL"},       {MM_INSERTMenuDlg, "MM_INSERTMenuDlg"},
        {MM_DESTORYMenuDlg, "MM_DESTORYMenuDlg"},     {MM_SHOWINITBORDER, "MM_SHOWINITBORDER"},
        {MM_NCEDIT_RECAPTURE, "MM_NCEDIT_RECAPTURE"}, {CM_MENU_CLOSED, "CM_MENU_CLOSED"},
        {CM_ENTER_MENU_LOOP, "CM_ENTER_MENU_LOOP"},   {CM_EXIT_MENU_LOOP, "CM_EXIT_MENU_LOOP"},
    };
    for (const auto& [msg, name] : names) RegisterMessageName(msg, name);
    return true;
  }();
  (void)registered;
}

}  // namespace kv
