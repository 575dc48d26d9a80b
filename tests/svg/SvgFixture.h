// Helpers for the SVG tests: render a snippet and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/Bitmap32.h"
#include "svg/uKvSvgRender.h"

namespace kv::test {

// `body` wrapped in an svg element with the given view box.
inline std::string Svg(const std::string& body, const std::string& viewBox = "0 0 20 20") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + viewBox + "\">" + body + "</svg>";
}

struct TRendered {
  TOwned<TBitmap32> Bmp{new TBitmap32()};
  TColor32 At(int x, int y) const { return Bmp->Pixel(x, y); }
  uint8_t Alpha(int x, int y) const { return AlphaComponent(At(x, y)); }
};

inline TRendered Render(const std::string& svg, int w = 20, int h = 20, double time = 0) {
  TRendered r;
  const TKvSvgDocument doc(svg);
  EXPECT_TRUE(doc.RenderAt(r.Bmp.get(), w, h, time, 0, false, 1));
  return r;
}

}  // namespace kv::test
