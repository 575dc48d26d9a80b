// The library's resource table. It depends on nothing but the generated data, so every
// build of the library (instrumented copies included) links the same one.
#include "skin/uKvRes.h"

#include <algorithm>

#include "resources/KvSkinResDMStream.h"

namespace kv {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

std::span<const uint8_t> FindKvResource(std::string_view name) {
  if (SameName(name, "TKVSKINRESDM")) return {res::kKvSkinResDMStream, res::kKvSkinResDMStreamSize};
  return {};
}

}  // namespace kv
