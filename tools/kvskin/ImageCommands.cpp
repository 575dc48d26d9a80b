// kvskin image: what a picture file holds, and conversion between the picture formats.
#include <cstdio>

#include "Commands.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Stream.h"

namespace kv::tool {

namespace {

// Each format has its own name; Unknown, and any value outside the enum, falls out of the switch
// to "unknown".
const char* FormatName(TImageFormat format) {
  switch (format) {
    case TImageFormat::Png: return "PNG";
    case TImageFormat::Jpeg: return "JPEG";
    case TImageFormat::Bmp: return "BMP";
    case TImageFormat::Unknown: break;
  }
  return "unknown";
}

// Maps the PNG header's colour-type code to a name (0, 2, 3, 4 and 6 are the defined codes); any
// other code prints "unknown".
const char* PngColorTypeName(int colorType) {
  switch (colorType) {
    case 0: return "grey";
    case 2: return "RGB";
    case 3: return "palette";
    case 4: return "grey + alpha";
    case 6: return "RGB + alpha";
    default: return "unknown";
  }
}

struct TLoaded {
  TImageFormat Format;
  size_t Bytes;
  TRawImage Image;
};

// Reads the whole file once and passes the same bytes to format detection and to the decoder, so
// the reported format comes from the content, not the extension.
TLoaded Load(const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(Utf8ToString(fileName));
  return {DetectImageFormat(bytes.data(), bytes.size()), bytes.size(),
          DecodeImage(bytes.data(), bytes.size())};
}

int Info(const std::string& in) {
  const TLoaded loaded = Load(in);
  const TRawImage& image = loaded.Image;
  std::printf("%s: %s, %zu bytes\n", in.c_str(), FormatName(loaded.Format), loaded.Bytes);
  std::printf("size: %d x %d\n", image.Width, image.Height);
  // Colour type and bit depth are printed only when the input is PNG.
  if (loaded.Format == TImageFormat::Png)
    std::printf("png: colour type %d (%s), bit depth %d\n", image.PngColorType,
                PngColorTypeName(image.PngColorType), image.PngBitDepth);
  std::printf("alpha: %s\n", image.HasAlpha ? "yes" : "no");
  return kOk;
}

int Convert(const std::string& in, const std::string& out) {
  // The output format is checked before the input is read, so a wrong output name fails with the
  // usage exit code and reads nothing; a .jpg target is refused here as well.
  const TImageFormat target = ImageFormatFromExtension(out);
  if (target != TImageFormat::Png && target != TImageFormat::Bmp) {
    std::fprintf(stderr, "kvskin: cannot write '%s': the output must end in .png or .bmp\n",
                 out.c_str());
    PrintUsage();
    return kUsage;
  }
  const TLoaded loaded = Load(in);
  const std::vector<uint8_t> bytes =
      target == TImageFormat::Png ? EncodePng(loaded.Image) : EncodeBmp(loaded.Image);
  WriteFileBytes(Utf8ToString(out), bytes);
  std::printf("%s: %s, %d x %d -> %s: %s, %zu bytes\n", in.c_str(), FormatName(loaded.Format),
              loaded.Image.Width, loaded.Image.Height, out.c_str(), FormatName(target),
              bytes.size());
  return kOk;
}

}  // namespace

int ImageCommand(const Args& args) {
  // Only the exact forms "info IN" and "convert IN OUT" are accepted; any other count or verb
  // prints usage and returns kUsage.
  if (args.size() == 2 && args[0] == "info") return Info(args[1]);
  if (args.size() == 3 && args[0] == "convert") return Convert(args[1], args[2]);
  PrintUsage();
  return kUsage;
}

}  // namespace kv::tool
