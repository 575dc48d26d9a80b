// Names of messages for traces and test logs ("WM_SIZE", "CM_MOUSEENTER"); unknown numbers
// come out as "0x1234".
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

namespace kv {

std::string MessageName(UINT msg);

}  // namespace kv
