// kvskin svg: renders an SVG document (at a point of its animation) into a PNG.
#include <cctype>
#include <cmath>
#include <cstdio>

#include "Commands.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Stream.h"
#include "svg/uKvSvgRender.h"

namespace kv::tool {

namespace {

// Width and Height stay 0 unless --size set both. Color is applied only when UseColor is true.
struct TSvgOptions {
  std::string In, Out;
  int Width = 0, Height = 0;  // 0: the document's own size
  double Time = 0;
  bool UseColor = false;
  TColor32 Color = clBlack32;
};

// Splits at the first 'x' and needs both sides to be integers in 1..kMaxSvgSide. "640x480" gives
// 640 and 480, while "640" or "0x480" fails and leaves w and h untouched.
bool ParseSize(const std::string& s, int& w, int& h) {
  const size_t x = s.find('x');
  if (x == std::string::npos) return false;
  const auto pw = TryStrToInt(Utf8ToString(s.substr(0, x)));
  const auto ph = TryStrToInt(Utf8ToString(s.substr(x + 1)));
  if (!pw || !ph || *pw < 1 || *ph < 1 || *pw > kMaxSvgSide || *ph > kMaxSvgSide) return false;
  w = *pw, h = *ph;
  return true;
}

bool ParseColor(const std::string& s, TColor32& c) {
  // Only the exact #RRGGBB form passes these checks before ParseSvgColor sees it. Colour names and
  // three-digit forms are refused here.
  if (s.size() != 7 || s[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return ParseSvgColor(s, c);
}

// Fills `o` from the arguments after "render"; false on wrong usage.
bool ParseRender(const Args& args, TSvgOptions& o) {
  std::vector<std::string> operands;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option in the last position has no value. It then fails its match and is rejected by the
    // "--" branch below.
    const bool hasValue = i + 1 < args.size();
    if (a == "--size" && hasValue) {
      if (!ParseSize(args[++i], o.Width, o.Height)) return false;
    } else if (a == "--time" && hasValue) {
      const auto t = TryParseDouble(args[++i]);
      if (!t || !std::isfinite(*t) || *t < 0) return false;
      o.Time = *t;
    } else if (a == "--color" && hasValue) {
      if (!ParseColor(args[++i], o.Color)) return false;
      o.UseColor = true;
    } else if (a.rfind("--", 0) == 0) {
      return false;
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 2) return false;
  o.In = operands[0];
  o.Out = operands[1];
  // OUT must end in ".png" with something before it: "a.png" passes, ".png" alone (size 4) does
  // not.
  return o.Out.size() > 4 && o.Out.compare(o.Out.size() - 4, 4, ".png") == 0;
}

// Takes the options by value so Width and Height can be filled from the document below.
int Render(TSvgOptions o) {
  const std::vector<uint8_t> bytes = ReadFileBytes(Utf8ToString(o.In));
  const TKvSvgDocument doc(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!doc.IsValid()) {
    std::fprintf(stderr, "kvskin: '%s' holds no SVG element\n", o.In.c_str());
    return kInvalidInput;
  }
  // Width 0 can only mean --size was not given, since ParseSize never sets 0. The document size is
  // rounded up, so 100.2 x 50 becomes 101 x 50.
  if (o.Width == 0) {
    float w, h;
    doc.GetOriginalSize(w, h);
    o.Width = static_cast<int>(std::ceil(w));
    o.Height = static_cast<int>(std::ceil(h));
    if (o.Width < 1 || o.Height < 1) {
      std::fprintf(stderr, "kvskin: '%s' has no size of its own; give --size WxH\n", o.In.c_str());
      return kInvalidInput;
    }
  }
  TBitmap32 b;
  // Time is the animation point in seconds; UseColor decides whether Color replaces the document's
  // own colours.
  doc.RenderAt(&b, o.Width, o.Height, o.Time, o.Color, o.UseColor);
  b.SaveToFile(Utf8ToString(o.Out));
  std::printf("%s: %d x %d at %gs%s\n", o.Out.c_str(), b.Width(), b.Height(), o.Time,
              doc.HasAnimation() ? " (animated)" : "");
  return kOk;
}

}  // namespace

int SvgCommand(const Args& args) {
  TSvgOptions options;
  if (args.empty() || args[0] != "render" || !ParseRender(Args(args.begin() + 1, args.end()), options)) {
    PrintUsage();
    return kUsage;
  }
  return Render(options);
}

}  // namespace kv::tool
