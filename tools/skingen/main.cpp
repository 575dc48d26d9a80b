// skingen: draws the built-in skin and writes it as the resource module's binary form stream.
//   skingen --cpp OUT.cpp     the stream as a C++ byte array (what the library embeds)
//   skingen --stream OUT      the stream itself (a skin file)
#include <cstdio>
#include <exception>
#include <string>

#include "SkinStream.h"
#include "platform/rtl/Stream.h"

int main(int argc, char** argv) {
  using namespace kv;
  try {
    const std::vector<uint8_t> stream = WriteBinaryForm(skingen::SkinTree(skingen::DrawSkin()));
    for (int i = 1; i + 1 < argc; i += 2) {
      const std::string option = argv[i];
      const String out = Utf8ToString(argv[i + 1]);
      if (option == "--cpp") {
        const std::string source = skingen::ByteArraySource(stream);
        WriteFileBytes(out, std::vector<uint8_t>(source.begin(), source.end()));
      } else if (option == "--stream") {
        WriteFileBytes(out, stream);
      } else {
        std::fprintf(stderr, "usage: skingen [--cpp OUT.cpp] [--stream OUT.kvskin]\n");
        return 2;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skingen: %s\n", e.what());
    return 1;
  }
  return 0;
}
