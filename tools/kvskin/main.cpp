// kvskin: command-line access to skin files and form streams.
#include <cstdio>
#include <exception>

#include "Commands.h"
#include "platform/rtl/Exceptions.h"
#include "svg/uKvSvgRender.h"

namespace kv::tool {

// Writes to stderr even when asked for with --help.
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
               "       kvskin svg render IN.svg OUT.png [--size WxH] [--time SECONDS] [--color #RRGGBB]\n"
               "                                        draw an SVG document (at SECONDS into its\n"
               "                                        animation, in one colour) at its own size or WxH\n"
               "       kvskin markup render TEXT OUT.png [--width PX]\n"
               "                                        draw label markup (<B>, <FONT COLOR=...>, <BR>, ...)\n"
               "                                        as the markup label does, black on white; --width\n"
               "                                        lays it out PX wide (rules span it)\n"
               "       kvskin skin list FILE            one line per image: ResID, size, draw mode, description\n"
               "       kvskin skin extract FILE DIR     write every image of a skin file as DIR/ResID.png\n"
               "       kvskin skin add FILE IMAGE --id ID [--description TEXT]\n"
               "                                        add a PNG, BMP or JPEG picture (SVG with a renderer)\n"
               "       kvskin skin replace FILE ID IMAGE\n"
               "                                        replace the pixels of image ID\n"
               "       kvskin skin delete FILE ID       remove image ID\n"
               "       kvskin skin sheet FILE OUT.png [--zoom N] [--filter TEXT]\n"
               "                                        contact sheet of the images, named, over a checkerboard\n"
               "       kvskin render-form FORM OUT.png [--width W] [--height H] [--script FILE]\n"
               "                                        show a form file with the library's controls on\n"
               "                                        a headless desktop, run the input steps of FILE\n"
               "                                        (move, click, key, type, wait, shot, ...; see the\n"
               "                                        README) and save the form as a PNG\n"
               "       kvskin skin export-builtin OUT.kvskin\n"
               "                                        write the built-in skin as a skin file\n"
               "exit codes: 0 success, 1 invalid input, 2 wrong usage\n");
}

}  // namespace kv::tool

int main(int argc, char** argv) {
  using namespace kv::tool;
  // argv[0] is dropped, so args[0] is the command name.
  const Args args(argv + 1, argv + argc);
  // No arguments prints usage and returns kUsage. -h or --help prints the same text and returns
  // kOk, but only in first position.
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    PrintUsage();
    return args.empty() ? kUsage : kOk;
  }
  // Installed before dispatch, so it is in place for whichever command runs.
  kv::InstallSvgRasterizer();
  // Each command receives only the arguments after its own name. Its return value becomes the exit
  // code.
  try {
    if (args[0] == "stream") return StreamCommand(Args(args.begin() + 1, args.end()));
    if (args[0] == "image") return ImageCommand(Args(args.begin() + 1, args.end()));
    if (args[0] == "text") return TextCommand(Args(args.begin() + 1, args.end()));
    if (args[0] == "svg") return SvgCommand(Args(args.begin() + 1, args.end()));
    if (args[0] == "markup") return MarkupCommand(Args(args.begin() + 1, args.end()));
    if (args[0] == "skin") return SkinCommand(Args(args.begin() + 1, args.end()));
    if (args[0] == "render-form") return RenderFormCommand(Args(args.begin() + 1, args.end()));
  } catch (const std::exception& e) {
    // Anything the library raises on bad input ends here as one line.
    std::fprintf(stderr, "kvskin: %s\n", e.what());
    // Only std::exception is caught here. Anything else propagates out of main.
    return kInvalidInput;
  }
  // Reached only when args[0] matches none of the command names above.
  std::fprintf(stderr, "kvskin: unknown command '%s'\n", args[0].c_str());
  PrintUsage();
  return kUsage;
}
