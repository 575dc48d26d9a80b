// The built-in skin's form stream, generated at build time by tools/skingen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::res {

extern const uint8_t kKvSkinResDMStream[];
extern const size_t kKvSkinResDMStreamSize;

}  // namespace kv::res
