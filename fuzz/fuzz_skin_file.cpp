// Fuzz target: skin files. Reading may fail only with EReadError (the skin-file message), and
// leaves nothing behind. A file that reads must write a stream that reads back to the same
// stream, in both forms.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "skin/uKvSkinFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::TOwned<kv::TKvSkinResDM> module;
  try {
    module = kv::ReadKvSkinModule({data, size});
  } catch (const kv::EReadError&) {
    return 0;
  }
  const std::vector<uint8_t> binary = kv::WriteKvSkinModule(module.get(), false);
  Check(kv::WriteKvSkinModule(kv::ReadKvSkinModule(binary).get(), false) == binary);
  const std::vector<uint8_t> text = kv::WriteKvSkinModule(module.get(), true);
  Check(kv::WriteKvSkinModule(kv::ReadKvSkinModule(text).get(), false) == binary);
  return 0;
}
