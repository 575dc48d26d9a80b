// The screen as the user sees it, composed from the top-level windows' surfaces.
#include "platform/win/GdiImpl.h"
#include "platform/win/Input.h"

namespace kv {

namespace {

// One row of a window's pixels onto the screen row, by the window's kind.
void ComposeRow(const win::TWnd& w, const TColor32* src, TColor32* dst, int count) {
  const win::TLayered& l = w.layered;
  if ((w.exStyle & WS_EX_LAYERED) == 0) {
    for (int i = 0; i < count; ++i) dst[i] = src[i] | 0xFF000000u;
  } else if (l.perPixel) {
    for (int i = 0; i < count; ++i) dst[i] = win::BlendPremultiplied(src[i], dst[i], l.constAlpha) | 0xFF000000u;
  } else {
    const uint32_t alpha = (l.flags & LWA_ALPHA) != 0 ? l.constAlpha : 255;
    const bool keyed = (l.flags & LWA_COLORKEY) != 0;
    const TColor32 key = (l.colorKey & 0xFF) << 16 | (l.colorKey & 0xFF00) | (l.colorKey >> 16 & 0xFF);
    for (int i = 0; i < count; ++i) {
      if (keyed && (src[i] & 0x00FFFFFF) == key) continue;
      dst[i] = LerpPixel(src[i], dst[i], alpha) | 0xFF000000u;
    }
  }
}

// The move/size loop's outline: every other pixel of a band inside the rectangle inverted,
// so it shows on any background and its pixels differ from what lies below.
void DrawDragOutline(TBitmap32& out, const TRect& area, const TRect& screenRect) {
  TRect outer = screenRect;
  OffsetRect(outer, -area.Left, -area.Top);
  TRect inner = outer;
  InflateRect(inner, -kDragOutlineWidth, -kDragOutlineWidth);
  TRect visible;
  if (!IntersectRect(visible, outer, out.BoundsRect())) return;
  for (int32_t y = visible.Top; y < visible.Bottom; ++y) {
    TColor32* row = out.ScanLine(y);
    const bool band = y < inner.Top || y >= inner.Bottom;
    for (int32_t x = visible.Left; x < visible.Right; ++x) {
      if (!band && x >= inner.Left && x < inner.Right) continue;
      if (((x + area.Left + y + area.Top) & 1) == 0) row[x] ^= 0x00FFFFFFu;
    }
  }
}

}  // namespace

void ComposeScreen(TBitmap32& out, const TRect& area, TColor32 desktopColor) {
  out.SetSize(area.Width(), area.Height());
  if (out.Empty()) return;
  out.Clear(desktopColor);
  const std::vector<HWND>& tops = win::TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const win::TWnd* w = win::Find(*it);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0 || (w->style & WS_MINIMIZE) != 0 || !w->surface ||
        w->surface->Empty())
      continue;
    const TPoint at{w->rect.Left - area.Left, w->rect.Top - area.Top};
    TRegion shape = win::WindowShape(*w);
    shape.IntersectWith(w->surface->BoundsRect());
    shape.Offset(at.X, at.Y);
    shape.IntersectWith(out.BoundsRect());
    for (const TRect& r : shape.Rects())
      for (int32_t y = r.Top; y < r.Bottom; ++y)
        ComposeRow(*w, w->surface->ScanLine(y - at.Y) + (r.Left - at.X), out.ScanLine(y) + r.Left, r.Width());
  }
  if (const std::optional<TRect> outline = DragOutline()) DrawDragOutline(out, area, *outline);
}

const TBitmap32* WindowSurface(HWND topLevel) {
  const win::TWnd* w = win::Find(topLevel);
  return w != nullptr && w->parent == nullptr ? w->surface.get() : nullptr;
}

}  // namespace kv
