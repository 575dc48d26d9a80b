// Fuzz target: skin configuration documents. Reading gives a configuration or nothing; FormBg
// is always a bare file name and Style 0 or 1; whatever reads is written and reads back to the
// same values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "skin/uKvSkinRes.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  const std::optional<kv::TKvSkinConfig> config = kv::ReadKvSkinConfig(xml);
  if (!config) return 0;
  if (config->FormBg) {
    const kv::String& name = *config->FormBg;
    Check(!name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\") == kv::String::npos);
  }
  if (config->Style) Check(*config->Style == 0 || *config->Style == 1);
  Check(kv::ReadKvSkinConfig(kv::WriteKvSkinConfig(*config)) == config);
  return 0;
}
