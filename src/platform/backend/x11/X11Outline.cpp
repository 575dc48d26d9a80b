// The move/size loop's outline on X11: four thin override-redirect windows, one per side,
// painted with a black-and-white checker so they show on any background, with or without a
// compositing manager. They take no input (empty input shape) and sit above everything.
#include <algorithm>

#include "platform/win/Input.h"

#include "platform/backend/x11/X11Impl.h"
#include <X11/extensions/shape.h>

namespace kv::x11 {

namespace {

void MakeOutlineWindows(TX11State& s) {
  if (s.outline[0] != 0) return;
  static const char kChecker[] = {0x01, 0x02};  // 2 x 2: set at (0, 0) and (1, 1)
  const Pixmap tile = XCreatePixmapFromBitmapData(
      s.dpy, s.root, const_cast<char*>(kChecker), 2, 2, BlackPixel(s.dpy, s.screen),
      WhitePixel(s.dpy, s.screen), static_cast<unsigned>(DefaultDepth(s.dpy, s.screen)));
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixmap = tile;
  for (Window& w : s.outline) {
    w = XCreateWindow(s.dpy, s.root, 0, 0, 1, 1, 0, DefaultDepth(s.dpy, s.screen), InputOutput,
                      DefaultVisual(s.dpy, s.screen), CWOverrideRedirect | CWBackPixmap, &a);
    if (s.shape) XShapeCombineRectangles(s.dpy, w, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  }
  XFreePixmap(s.dpy, tile);
}

}  // namespace

void ShowDragOutline(TX11State& s, const std::optional<TRect>& screenRect) {
  if (!screenRect) {
    for (Window w : s.outline)
      if (w != 0) XUnmapWindow(s.dpy, w);
    XFlush(s.dpy);
    return;
  }
  MakeOutlineWindows(s);
  const TRect& r = *screenRect;
  const int32_t k = std::min({kDragOutlineWidth, std::max(r.Width(), 1), std::max(r.Height(), 1)});
  const TRect bands[4] = {
      Bounds(r.Left, r.Top, r.Width(), k), Bounds(r.Left, r.Bottom - k, r.Width(), k),
      Bounds(r.Left, r.Top + k, k, r.Height() - 2 * k), Bounds(r.Right - k, r.Top + k, k, r.Height() - 2 * k)};
  for (int i = 0; i < 4; ++i) {
    const TRect& b = bands[i];
    if (b.Width() <= 0 || b.Height() <= 0) {
      XUnmapWindow(s.dpy, s.outline[i]);
      continue;
    }
    XMoveResizeWindow(s.dpy, s.outline[i], b.Left, b.Top, static_cast<unsigned>(b.Width()),
                      static_cast<unsigned>(b.Height()));
    XMapRaised(s.dpy, s.outline[i]);
  }
  XFlush(s.dpy);
}

}  // namespace kv::x11
