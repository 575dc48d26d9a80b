// The resources linked into the library: named byte blocks, as the package's resource
// section holds them. The built-in skin is the form stream "TKVSKINRESDM".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

// The resource of that name (compared without regard to case); empty when there is none.
std::span<const uint8_t> FindKvResource(std::string_view name);

}  // namespace kv
