// kvskin markup: draws label markup the way the markup label paints its caption, to see how a
// caption looks without building a form.
#include <cstdio>

#include "Commands.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Numeric.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "text/uKvSkinHtmlDraw.h"

namespace kv::tool {

namespace {

constexpr int kMargin = 4;
constexpr int kMaxSide = 16384;
constexpr int kMaxWidth = 4096;
constexpr const char* kUsageLine = "usage: kvskin markup render TEXT OUT.png [--width PX]\n";

struct TMarkupOptions {
  std::string Text, Out;
  int Width = 0;  // 0: as wide as the widest line
};

// Wrong usage: the reason and the verb's usage line, exit code 2.
int Usage(const char* reason) {
  std::fprintf(stderr, "kvskin markup: %s\n%s", reason, kUsageLine);
  return kUsage;
}

bool EndsWithPng(const std::string& s) { return s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0; }

// Fills `o` from the arguments after "render"; otherwise returns why they are wrong.
const char* ParseRender(const Args& args, TMarkupOptions& o) {
  std::vector<std::string> operands;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--width") {
      if (i + 1 == args.size()) return "--width needs a number of pixels";
      const auto v = TryStrToInt(Utf8ToString(args[++i]));
      if (!v || *v < 1 || *v > kMaxWidth) return "--width must be a whole number of pixels from 1 to 4096";
      o.Width = *v;
    } else if (a.rfind("--", 0) == 0) {
      return "unknown option";
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 2) return "give the markup TEXT and the OUT.png to write";
  if (!EndsWithPng(operands[1])) return "the output must be a .png file";
  o.Text = operands[0];
  o.Out = operands[1];
  return nullptr;
}

// A canvas drawing into `b` as the markup label paints: in the default font with no style (the
// markup alone makes text bold or italic) and with a clear brush.
class TBitmapCanvas {
 public:
  explicit TBitmapCanvas(TBitmap32& b) : FDC(CreateBitmapDC(&b)) {
    FCanvas.SetHandle(FDC);
    FCanvas.Brush()->SetStyle(bsClear);
  }
  ~TBitmapCanvas() {
    FCanvas.SetHandle(nullptr);
    DeleteDC(FDC);
  }
  TBitmapCanvas(const TBitmapCanvas&) = delete;
  TBitmapCanvas& operator=(const TBitmapCanvas&) = delete;
  TCanvas* Get() { return &FCanvas; }

 private:
  HDC FDC;
  TCanvas FCanvas;
};

int Render(const TMarkupOptions& o) {
  const String text = Utf8ToString(o.Text);
  TBitmap32 measure(1, 1);
  TBitmapCanvas m(measure);
  const int width = o.Width > 0 ? o.Width : ItemHTWidth(m.Get(), Rect(0, 0, 0, 0), 0, text);
  const int height = ItemHTHeight(m.Get(), text);
  if (width + 2 * kMargin > kMaxSide || height + 2 * kMargin > kMaxSide) {
    std::fprintf(stderr, "kvskin: the rendered markup would be larger than %d pixels\n", kMaxSide);
    return kInvalidInput;
  }
  TBitmap32 b(width + 2 * kMargin, height + 2 * kMargin);
  b.Clear(clWhite32);
  {
    TBitmapCanvas c(b);
    // The rectangle is the laid-out markup: rules span its width, subscripts sit on its bottom.
    ItemHTDrawHL(c.Get(), Rect(kMargin, kMargin, kMargin + width, kMargin + height), 0, text, 0, 0);
  }
  b.SaveToFile(Utf8ToString(o.Out));
  std::printf("%s: %d x %d\n", o.Out.c_str(), b.Width(), b.Height());
  return kOk;
}

}  // namespace

int MarkupCommand(const Args& args) {
  if (args.empty() || args[0] != "render") return Usage("the only verb is render");
  TMarkupOptions options;
  if (const char* reason = ParseRender(Args(args.begin() + 1, args.end()), options)) return Usage(reason);
  return Render(options);
}

}  // namespace kv::tool
