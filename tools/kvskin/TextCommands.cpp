// kvskin text: renders a caption with the library's text engine, to see how it looks.
#include <cstdio>

#include "Commands.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/DrawText.h"
#include "platform/rtl/Numeric.h"

namespace kv::tool {

namespace {

// kMargin is the blank border on every side. kMaxSide caps both the measuring width and each side
// of the final image.
constexpr int kMargin = 4;
constexpr int kMaxSide = 16384;

struct TRenderOptions {
  std::string Text, Out;
  String Font = u"Tahoma";
  int Size = 9;
  int Width = 0;  // 0: as wide as the text
  bool Wrap = false;
  bool Transparent = false;
};

// Fills `o` from the arguments after "render"; false on wrong usage.
bool ParseRender(const Args& args, TRenderOptions& o) {
  std::vector<std::string> operands;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // --wrap and --transparent take no value. --size and --width must be integers in 1..1000.
    if (a == "--wrap") o.Wrap = true;
    else if (a == "--transparent") o.Transparent = true;
    else if (a == "--font" && hasValue) o.Font = Utf8ToString(args[++i]);
    else if ((a == "--size" || a == "--width") && hasValue) {
      const auto v = TryStrToInt(Utf8ToString(args[++i]));
      if (!v || *v <= 0 || *v > 1000) return false;
      (a == "--size" ? o.Size : o.Width) = *v;
    } else if (a.rfind("--", 0) == 0) return false;
    else operands.push_back(a);
  }
  // Wrapping needs a line length, so --wrap without --width is a usage error.
  if (operands.size() != 2 || (o.Wrap && o.Width == 0)) return false;
  o.Text = operands[0];
  o.Out = operands[1];
  return true;
}

int Render(const TRenderOptions& o) {
  TFont font;
  font.SetName(o.Font);
  font.SetSize(o.Size);
  const String text = Utf8ToString(o.Text);
  uint32_t flags = DT_NOPREFIX | DT_EXPANDTABS | (o.Wrap ? DT_WORDBREAK : 0);
  TBitmap32 measure(1, 1);
  // Without --width, the text is measured against kMaxSide. With DT_CALCRECT, DrawText fills
  // `extent` with the text's size instead of drawing.
  TRect extent{0, 0, o.Width > 0 ? o.Width : kMaxSide, 0};
  DrawText(measure, text, extent, flags | DT_CALCRECT, font, clBlack32);
  // With --width, the image is exactly that wide even when the text measures narrower.
  if (o.Width > 0) extent.Right = o.Width;
  // The margin counts toward the limit. Text measuring 100 x 14 becomes a 108 x 22 bitmap.
  if (extent.Width() + 2 * kMargin > kMaxSide || extent.Height() + 2 * kMargin > kMaxSide) {
    std::fprintf(stderr, "kvskin: the rendered text would be larger than %d pixels\n", kMaxSide);
    return kInvalidInput;
  }
  TBitmap32 b(extent.Width() + 2 * kMargin, extent.Height() + 2 * kMargin);
  // With --transparent, the background is all-zero pixels rather than white.
  b.Clear(o.Transparent ? 0x00000000u : clWhite32);
  TRect r = extent;
  OffsetRect(r, kMargin, kMargin);
  DrawText(b, text, r, flags, font, clBlack32);
  b.SaveToFile(Utf8ToString(o.Out));
  std::printf("%s: %d x %d\n", o.Out.c_str(), b.Width(), b.Height());
  return kOk;
}

}  // namespace

int TextCommand(const Args& args) {
  TRenderOptions options;
  if (args.empty() || args[0] != "render" || !ParseRender(Args(args.begin() + 1, args.end()), options)) {
    PrintUsage();
    return kUsage;
  }
  return Render(options);
}

}  // namespace kv::tool
