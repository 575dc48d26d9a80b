// Fuzz target: SVG text through the parser, the style sheet and animation preparation, and the
// renderer at a few times. Any text must give a document (maybe without root) and, when it has
// a root, a picture of exactly the asked size.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "svg/uKvSvgRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kv::TKvSvgDocument doc(text);
  float w, h;
  doc.GetOriginalSize(w, h);
  if (!(w >= 0 && h >= 0 && w <= kv::kMaxSvgSide && h <= kv::kMaxSvgSide)) std::abort();
  if (!doc.IsValid()) return 0;
  kv::TBitmap32 bmp;
  for (double t : {0.0, 0.7, 3.25}) {
    if (!doc.RenderAt(&bmp, 24, 20, t, 0xFF336699, t > 1, 0.8f)) std::abort();
    if (bmp.Width() != 24 || bmp.Height() != 20) std::abort();
  }
  return 0;
}
