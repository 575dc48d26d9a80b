// kvskin: command-line access to skin files and form streams.
#include <cstdio>
#include <exception>

#include "Commands.h"
#include "platform/rtl/Exceptions.h"

namespace kv::tool {

void PrintUsage() {
  std::fprintf(stderr,
               "usage: kvskin stream to-text IN OUT     convert a form stream (either form) to text\n"
               "       kvskin stream to-binary IN OUT   convert a form stream (either form) to binary\n"
               "       kvskin stream check IN           summarise a form stream\n"
               "       kvskin image info FILE           format, size and transparency of a picture\n"
               "       kvskin image convert IN OUT      convert a PNG, JPEG or BMP picture to OUT's\n"
               "                                        format (.png or .bmp)\n"
               "       kvskin text render TEXT OUT.png [--font NAME] [--size PT] [--width PX] [--wrap]\n"
               "                          [--transparent]\n"
               "                                        draw TEXT black on white (or on transparent)\n"
               "                                        into a PNG sized to fit; --wrap breaks lines\n"
               "                                        at spaces to --width\n"
               "exit codes: 0 success, 1 invalid input, 2 wrong usage\n");
}

}  // namespace kv::tool

int main(int argc, char** argv) {
  using namespace kv::tool;
  const Args args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    PrintUsage();
    return args.empty() ? kUsage : kOk;
  }
  try {
    if (args[0] == "stream") return StreamCommand(Args(args.begin() + 1, args.end()));
    if (args[0] == "image") return ImageCommand(Args(args.begin() + 1, args.end()));
    if (args[0] == "text") return TextCommand(Args(args.begin() + 1, args.end()));
  } catch (const std::exception& e) {
    // Anything the library raises on bad input ends here as one line.
    std::fprintf(stderr, "kvskin: %s\n", e.what());
    return kInvalidInput;
  }
  std::fprintf(stderr, "kvskin: unknown command '%s'\n", args[0].c_str());
  PrintUsage();
  return kUsage;
}
