// Names of messages for traces and test logs ("WM_SIZE", "CM_MOUSEENTER"); unknown numbers
// come out as "0x1234". Layers above add names for their own fixed numbers.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

namespace kv {

std::string MessageName(UINT msg);
// Names a number the window system does not know; its own names cannot be replaced.
void RegisterMessageName(UINT msg, std::string name);

}  // namespace kv
