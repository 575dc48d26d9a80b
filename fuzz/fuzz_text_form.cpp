// Fuzz target: the text form reader on arbitrary bytes. The reader may fail only with
// EReadError. Text that parses must be stable after one normalisation (text -> tree ->
// text -> tree -> text), and its binary form must read back to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormTree.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::TObjectNode tree;
  try {
    tree = kv::ReadTextForm(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const kv::EReadError&) {
    return 0;
  }
  const std::string text = kv::WriteTextForm(tree);
  const kv::TObjectNode again = kv::ReadTextForm(text);
  Check(kv::WriteTextForm(again) == text);

  const std::vector<uint8_t> bytes = kv::WriteBinaryForm(tree);
  Check(kv::WriteBinaryForm(again) == bytes);
  const kv::TObjectNode fromBinary = kv::ReadBinaryForm(bytes);
  Check(kv::WriteBinaryForm(fromBinary) == bytes);
  Check(kv::WriteTextForm(fromBinary) == text);
  return 0;
}
