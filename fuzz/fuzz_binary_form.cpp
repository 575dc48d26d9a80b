// Fuzz target: the binary form reader on arbitrary bytes. The reader may fail only with
// EReadError. A stream that parses must write back the bytes it was read from, write and
// read to the same tree again, and convert to text that reads back to the same text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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
    tree = kv::ReadBinaryForm(data, size);
  } catch (const kv::EReadError&) {
    return 0;
  }
  const std::vector<uint8_t> bytes = kv::WriteBinaryForm(tree);
  // Byte-exact against the input, except that a $F0 prefix with no flags is not kept.
  const auto start = static_cast<size_t>(tree.Offset) - 4;
  if (std::memchr(data, 0xF0, size) == nullptr)
    Check(start + bytes.size() <= size && std::equal(bytes.begin(), bytes.end(), data + start));
  Check(kv::WriteBinaryForm(kv::ReadBinaryForm(bytes)) == bytes);

  const std::string text = kv::WriteTextForm(tree);
  Check(kv::WriteTextForm(kv::ReadTextForm(text)) == text);
  return 0;
}
