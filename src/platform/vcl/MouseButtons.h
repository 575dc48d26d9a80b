// A set of mouse buttons, one bit per TMouseButtonKind, as controls keep the buttons held over
// them or the buttons an event answers to.
#pragma once

#include <cstdint>

#include "platform/vcl/Controls.h"

namespace kv {

using TMouseButtons = uint8_t;
constexpr TMouseButtons MouseButtonBit(TMouseButtonKind button) { return static_cast<TMouseButtons>(1u << button); }

}  // namespace kv
