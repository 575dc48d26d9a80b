// Helpers for the text tests. Every case draws with DejaVu Sans (Latin) and WenQuanYi Micro
// Hei (CJK) from Debian's fonts-dejavu-core and fonts-wqy-microhei, so the geometry does not
// depend on what else a machine has installed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/Geometry.h"

namespace kv::test {

// A font as forms give one: a name and a negative pixel height.
inline TOwned<TFont> MakeFont(const char16_t* name = u"Tahoma", int height = -13, TFontStyles style = 0) {
  TOwned<TFont> f(new TFont);
  f->SetName(name);
  f->SetHeight(height);
  f->SetStyle(style);
  return f;
}

// The smallest rectangle holding every pixel that differs from `background` (empty when none).
inline TRect InkBounds(const TBitmap32& b, TColor32 background) {
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != background) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  if (r.Right <= r.Left) r = TRect{0, 0, 0, 0};
  return r;
}

}  // namespace kv::test
