// Monitors (XRandR), work areas (_NET_WORKAREA), DPI (the Xft.dpi resource), cursors and
// reading the screen back.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/Blend.h"
#include "platform/win/Input.h"
#include "platform/win/System.h"
#include "platform/win/WinConsts.h"

#include "platform/backend/x11/X11Impl.h"
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>

namespace kv::x11 {

namespace {

// Xft.dpi from the server's resource database; 96 when unset or unreadable.
UINT ResourceDpi(Display* dpy) {
  const char* db = XResourceManagerString(dpy);
  if (db == nullptr) return 96;
  // The resource manager needs XrmInitialize before a database string is parsed.
  XrmInitialize();
  XrmDatabase rdb = XrmGetStringDatabase(db);
  if (rdb == nullptr) return 96;
  UINT dpi = 96;
  char* type = nullptr;
  XrmValue value{};
  // The resource text is parsed as a number. Values that are not finite or lie outside 48 to 960
  // leave 96, so "144" gives 144 and "120.6" rounds to 121. Unparsable text reads as 0 and also
  // falls back to 96.
  if (XrmGetResource(rdb, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr) {
    const double d = std::strtod(value.addr, nullptr);
    if (std::isfinite(d) && d >= 48 && d <= 960) dpi = static_cast<UINT>(std::lround(d));
  }
  XrmDestroyDatabase(rdb);
  return dpi;
}

// The first desktop's work area; empty when no window manager publishes one.
TRect WorkArea(TX11State& s) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  TRect r;
  // Only four CARDINALs are asked for, the x, y, width and height that come first in
  // _NET_WORKAREA. Any other format or count leaves r empty.
  if (XGetWindowProperty(s.dpy, s.root, s.atoms.netWorkarea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32 && count == 4) {
    // Xlib returns format-32 property data as an array of C long, whatever the size of long.
    const long* v = reinterpret_cast<long*>(data);
    r = Bounds(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
               static_cast<int32_t>(v[3]));
  }
  // Data can come back even when the checks above reject it, so it is freed on every path.
  if (data != nullptr) XFree(data);
  return r;
}

// Lists the active XRandR monitors, dropping any of zero size. The list is empty when XRandR is
// absent, which sends ReadMonitors to its whole-screen fallback.
std::vector<TMonitorDesc> RandrMonitors(TX11State& s) {
  std::vector<TMonitorDesc> out;
  if (!s.randr) return out;
  int n = 0;
  XRRMonitorInfo* mons = XRRGetMonitors(s.dpy, s.root, True, &n);
  for (int i = 0; i < n; ++i) {
    TMonitorDesc m;
    m.bounds = Bounds(mons[i].x, mons[i].y, mons[i].width, mons[i].height);
    m.primary = mons[i].primary != 0;
    if (!m.bounds.IsEmpty()) out.push_back(m);
  }
  if (mons != nullptr) XRRFreeMonitors(mons);
  return out;
}

// Maps an IDC_ id to a cursor-font shape. IDC_WAIT and IDC_APPSTARTING share the watch, and any id
// not listed, IDC_ARROW included, gets the left pointer.
unsigned FontCursor(uintptr_t idc) {
  switch (idc) {
    case IDC_IBEAM: return XC_xterm;
    case IDC_WAIT: return XC_watch;
    case IDC_APPSTARTING: return XC_watch;
    case IDC_CROSS: return XC_crosshair;
    case IDC_UPARROW: return XC_sb_up_arrow;
    case IDC_SIZENWSE: return XC_bottom_right_corner;
    case IDC_SIZENESW: return XC_bottom_left_corner;
    case IDC_SIZEWE: return XC_sb_h_double_arrow;
    case IDC_SIZENS: return XC_sb_v_double_arrow;
    case IDC_SIZEALL: return XC_fleur;
    case IDC_NO: return XC_X_cursor;
    case IDC_HAND: return XC_hand2;
    default: return XC_left_ptr;
  }
}

}  // namespace

// One monitor per XRandR monitor (the whole screen without XRandR), each with the work area
// the window manager gives, cut to the monitor, and the resource DPI.
void ReadMonitors(TX11State& s) {
  std::vector<TMonitorDesc> mons = RandrMonitors(s);
  if (mons.empty()) {
    TMonitorDesc m;
    m.bounds = Rect(0, 0, DisplayWidth(s.dpy, s.screen), DisplayHeight(s.dpy, s.screen));
    m.primary = true;
    mons.push_back(m);
  }
  const TRect area = WorkArea(s);
  const UINT dpi = ResourceDpi(s.dpy);
  for (TMonitorDesc& m : mons) {
    m.dpi = dpi;
    // IntersectRect writes the overlap into m.workArea. A monitor the work area misses keeps its
    // full bounds. For example, a work area of 0,0 1920x1050 cuts a monitor at 0,0 to 1920x1050,
    // while a second monitor at 1920,0 keeps 1920x1080.
    if (area.IsEmpty() || !IntersectRect(m.workArea, m.bounds, area)) m.workArea = m.bounds;
  }
  SetMonitors(mons);
}

// A cursor made from a picture, as an ARGB cursor (premultiplied, as XRender takes it); 0
// when the server cannot make one.
Cursor PictureCursor(TX11State& s, const TBitmap32& image, TPoint hot) {
  XRenderPictFormat* format = XRenderFindStandardFormat(s.dpy, PictStandardARGB32);
  if (format == nullptr) return 0;
  const auto w = static_cast<unsigned>(image.Width()), h = static_cast<unsigned>(image.Height());
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const TColor32 c = image.Pixel(x, y);
      // Each colour channel is scaled by alpha. With alpha 128, a red of 200 becomes about 100.
      const uint32_t a = c >> 24;
      auto pre = [a](uint32_t v) { return Div255(v * a); };
      pixels[static_cast<size_t>(y) * w + x] = a << 24 | pre(c >> 16 & 0xFF) << 16 | pre(c >> 8 & 0xFF) << 8 | pre(c & 0xFF);
    }
  // The pixmap is 32 deep to match the ARGB32 picture format; the image is described with the ARGB
  // visual.
  const Pixmap pixmap = XCreatePixmap(s.dpy, s.root, w, h, 32);
  XImage* img = XCreateImage(s.dpy, s.argbVisual, 32, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), w, h, 32,
                             static_cast<int>(w * 4));
  GC gc = XCreateGC(s.dpy, pixmap, 0, nullptr);
  if (img != nullptr) {
    XPutImage(s.dpy, pixmap, gc, img, 0, 0, 0, 0, w, h);
    // The pixels belong to the vector, so data is cleared before XDestroyImage.
    img->data = nullptr;
    XDestroyImage(img);
  }
  XFreeGC(s.dpy, gc);
  const Picture picture = XRenderCreatePicture(s.dpy, pixmap, format, 0, nullptr);
  // The hot spot is clamped into the picture, so (40,-3) on a 32x32 image becomes (31,0).
  const Cursor c = XRenderCreateCursor(s.dpy, picture, static_cast<unsigned>(std::clamp(hot.X, 0, image.Width() - 1)),
                                       static_cast<unsigned>(std::clamp(hot.Y, 0, image.Height() - 1)));
  XRenderFreePicture(s.dpy, picture);
  XFreePixmap(s.dpy, pixmap);
  return c;
}

// Standard cursors come from the cursor font, made ones from their pictures (the arrow where
// the server has no 32-bit visual). Made cursors are kept by handle; handles are never reused.
void ShowCursor(TX11State& s, HCURSOR cursor) {
  TPoint hot;
  const TBitmap32* picture = CursorPicture(cursor, hot);
  // A cursor with neither a picture nor an id is treated as IDC_ARROW.
  const uintptr_t idc = CursorId(cursor) != 0 ? CursorId(cursor) : IDC_ARROW;
  // Made cursors are cached under their handle and standard ones under their IDC id, so equal ids
  // share one X cursor.
  const uintptr_t key = picture != nullptr ? reinterpret_cast<uintptr_t>(cursor) : idc;
  // On first sight, operator[] inserts a 0 entry that the lines below fill. If the picture cursor
  // fails, the font cursor is cached under the handle.
  Cursor& c = s.cursors[key];
  if (c == 0 && picture != nullptr && s.argbVisual != nullptr) c = PictureCursor(s, *picture, hot);
  if (c == 0) c = XCreateFontCursor(s.dpy, FontCursor(idc));
  if (c == s.shownCursor) return;
  s.shownCursor = c;
  for (const auto& [hwnd, xw] : s.windows) XDefineCursor(s.dpy, xw.xid, c);
}

// Frees every cached cursor. Resetting shownCursor makes the next ShowCursor define a cursor on
// all windows again.
void FreeCursors(TX11State& s) {
  for (const auto& [id, c] : s.cursors) XFreeCursor(s.dpy, c);
  s.cursors.clear();
  s.shownCursor = 0;
}

// Fills out, sized to area, with opaque black, then copies the on-screen part of the root window
// into it. It returns true when the area is wholly off screen and false only when XGetImage fails.
bool ReadScreen(TX11State& s, const TRect& area, TBitmap32& out) {
  TRect r;
  const TRect screen = Rect(0, 0, DisplayWidth(s.dpy, s.screen), DisplayHeight(s.dpy, s.screen));
  out.SetSize(area.Width(), area.Height());
  out.Clear(0xFF000000u);
  if (!IntersectRect(r, area, screen)) return true;
  XImage* img = XGetImage(s.dpy, s.root, r.Left, r.Top, static_cast<unsigned>(r.Width()),
                          static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
  if (img == nullptr) return false;
  // The fast path copies 32-bit little-endian xRGB pixels directly; any other layout goes through
  // XGetPixel.
  const bool direct = img->bits_per_pixel == 32 && img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 &&
                      img->blue_mask == 0xFF && img->byte_order == LSBFirst;
  for (int y = 0; y < r.Height(); ++y) {
    // r is in screen coordinates, so it is offset by area's top-left; an area with left -100 puts
    // screen column 0 at column 100.
    TColor32* dst = out.ScanLine(y + r.Top - area.Top) + (r.Left - area.Left);
    for (int x = 0; x < r.Width(); ++x) {
      uint32_t px;
      if (direct) std::memcpy(&px, img->data + static_cast<size_t>(y) * img->bytes_per_line + x * 4, 4);
      else px = static_cast<uint32_t>(XGetPixel(img, x, y));
      // Alpha is forced to 255 whatever the server's pixel holds.
      dst[x] = px | 0xFF000000u;
    }
  }
  XDestroyImage(img);
  return true;
}

}  // namespace kv::x11
