// Template part of Gdi.h.
#pragma once

#include "platform/gfx/Bitmap32.h"

namespace kv {

template <typename F>
void DrawThroughDC(HDC dc, F&& draw) {
  TDCTarget t = DCTarget(dc);
  if (t.bitmap == nullptr || t.clip == nullptr) return;
  const TRect saved = t.bitmap->ClipRect();
  for (const TRect& r : t.clip->Rects()) {
    t.bitmap->SetClipRect(r);
    draw(*t.bitmap, t.origin);
  }
  t.bitmap->SetClipRect(saved);
}

}  // namespace kv
