// Pushing surfaces to the server (shared memory when the server offers MIT-SHM, plain image
// requests otherwise) and shaping windows with XShape.
//
// A layered window on the ARGB visual gets premultiplied pixels, which a compositing manager
// blends. Without one a layered window is shown opaque: its colours straight (not darkened by
// their alpha), and the pixels it would show fully transparent cut away by its shape.
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/gfx/Blend.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinConsts.h"
#include "platform/win/WindowImpl.h"

#include "platform/backend/x11/X11Impl.h"
#include <X11/extensions/shape.h>

namespace kv::x11 {

namespace {

bool gShmFailed = false;
int NoteShmError(Display*, XErrorEvent*) {
  gShmFailed = true;
  return 0;
}

uint32_t ScalePremultiplied(uint32_t px, uint32_t alpha) {
  if (alpha == 255) return px;
  return Div255((px >> 24) * alpha) << 24 | Div255((px >> 16 & 0xFF) * alpha) << 16 |
         Div255((px >> 8 & 0xFF) * alpha) << 8 | Div255((px & 0xFF) * alpha);
}

uint32_t Unpremultiply(uint32_t px) {
  const uint32_t a = px >> 24;
  if (a == 255) return px;
  if (a == 0) return 0xFF000000u;
  auto ch = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return 0xFF000000u | ch(px >> 16 & 0xFF) << 16 | ch(px >> 8 & 0xFF) << 8 | ch(px & 0xFF);
}

bool Keyed(const win::TLayered& l, uint32_t px) {
  if ((l.flags & LWA_COLORKEY) == 0) return false;
  const uint32_t key = (l.colorKey & 0xFF) << 16 | (l.colorKey & 0xFF00) | (l.colorKey >> 16 & 0xFF);
  return (px & 0x00FFFFFF) == key;
}

// Whether a pixel of a layered window shows at all (its shape where alpha cannot be shown).
bool Shows(const win::TWnd& w, uint32_t px) {
  const win::TLayered& l = w.layered;
  if (l.perPixel) return Div255((px >> 24) * l.constAlpha) != 0;
  return !Keyed(l, px) && !((l.flags & LWA_ALPHA) != 0 && l.constAlpha == 0);
}

// One row of a surface as the X window shows it.
void ConvertRow(const win::TWnd& w, bool argb, const TColor32* src, uint32_t* dst, int n) {
  const win::TLayered& l = w.layered;
  if ((w.exStyle & WS_EX_LAYERED) == 0) {
    for (int i = 0; i < n; ++i) dst[i] = src[i] | 0xFF000000u;
  } else if (l.perPixel) {
    for (int i = 0; i < n; ++i) dst[i] = argb ? ScalePremultiplied(src[i], l.constAlpha) : Unpremultiply(src[i]);
  } else {
    const uint32_t alpha = (l.flags & LWA_ALPHA) != 0 ? l.constAlpha : 255;
    for (int i = 0; i < n; ++i) {
      if (!argb) dst[i] = src[i] | 0xFF000000u;
      else dst[i] = Keyed(l, src[i]) ? 0 : ScalePremultiplied(src[i] | 0xFF000000u, alpha);
    }
  }
}

TShmImage* ShmImageFor(TX11State& s, bool argb, int width, int height) {
  TShmImage& img = s.shmImage[argb ? 1 : 0];
  if (img.image != nullptr && img.width >= width && img.height >= height) return &img;
  const int w = std::max(width, img.width), h = std::max(height, img.height);
  if (img.image != nullptr) {
    XShmDetach(s.dpy, &img.info);
    XDestroyImage(img.image);
    shmdt(img.info.shmaddr);
    img = TShmImage{};
  }
  Visual* visual = argb ? s.argbVisual : s.visual;
  const int depth = argb ? 32 : s.depth;
  img.image = XShmCreateImage(s.dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &img.info,
                              static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (img.image == nullptr) return nullptr;
  img.info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(img.image->bytes_per_line) * h, IPC_CREAT | 0600);
  if (img.info.shmid < 0) {
    XDestroyImage(img.image);
    img = TShmImage{};
    return nullptr;
  }
  img.info.shmaddr = img.image->data = static_cast<char*>(shmat(img.info.shmid, nullptr, 0));
  img.info.readOnly = False;
  XShmAttach(s.dpy, &img.info);
  XSync(s.dpy, False);
  shmctl(img.info.shmid, IPC_RMID, nullptr);  // freed once both sides detach
  img.width = w;
  img.height = h;
  img.depth = depth;
  return &img;
}

void PutPlain(TX11State& s, TXWindow& xw, const win::TWnd& w, const TBitmap32& surface, const TRect& r) {
  s.pixels.resize(static_cast<size_t>(r.Width()) * r.Height());
  for (int y = r.Top; y < r.Bottom; ++y)
    ConvertRow(w, xw.argb, surface.ScanLine(y) + r.Left, s.pixels.data() + static_cast<size_t>(y - r.Top) * r.Width(),
               r.Width());
  XImage* img = XCreateImage(s.dpy, xw.argb ? s.argbVisual : s.visual, static_cast<unsigned>(xw.argb ? 32 : s.depth),
                             ZPixmap, 0, reinterpret_cast<char*>(s.pixels.data()), static_cast<unsigned>(r.Width()),
                             static_cast<unsigned>(r.Height()), 32, r.Width() * 4);
  if (img == nullptr) return;
  XPutImage(s.dpy, xw.xid, xw.gc, img, 0, 0, r.Left, r.Top, static_cast<unsigned>(r.Width()),
            static_cast<unsigned>(r.Height()));
  img->data = nullptr;  // the pixels belong to the buffer
  XDestroyImage(img);
}

bool PutShm(TX11State& s, TXWindow& xw, const win::TWnd& w, const TBitmap32& surface, const TRect& r) {
  TShmImage* img = ShmImageFor(s, xw.argb, r.Width(), r.Height());
  if (img == nullptr) return false;
  for (int y = r.Top; y < r.Bottom; ++y)
    ConvertRow(w, xw.argb, surface.ScanLine(y) + r.Left,
               reinterpret_cast<uint32_t*>(img->image->data + static_cast<size_t>(y - r.Top) * img->image->bytes_per_line),
               r.Width());
  XShmPutImage(s.dpy, xw.xid, xw.gc, img->image, 0, 0, r.Left, r.Top, static_cast<unsigned>(r.Width()),
               static_cast<unsigned>(r.Height()), False);
  // The server reads the segment later; it must be done before the next rectangle is written.
  XSync(s.dpy, False);
  return true;
}

// Row runs of the pixels a layered window shows, as rectangles in window coordinates.
std::vector<XRectangle> VisibleRuns(const win::TWnd& w, const TBitmap32& surface) {
  std::vector<XRectangle> runs;
  for (int y = 0; y < surface.Height(); ++y) {
    const TColor32* row = surface.ScanLine(y);
    int x = 0;
    while (x < surface.Width()) {
      while (x < surface.Width() && !Shows(w, row[x])) ++x;
      const int start = x;
      while (x < surface.Width() && Shows(w, row[x])) ++x;
      if (x > start)
        runs.push_back({static_cast<short>(start), static_cast<short>(y), static_cast<unsigned short>(x - start), 1});
    }
  }
  return runs;
}

std::vector<XRectangle> ToXRects(const std::vector<TRect>& rects) {
  std::vector<XRectangle> out;
  out.reserve(rects.size());
  for (const TRect& r : rects)
    out.push_back({static_cast<short>(r.Left), static_cast<short>(r.Top), static_cast<unsigned short>(r.Width()),
                   static_cast<unsigned short>(r.Height())});
  return out;
}

void SetShape(TX11State& s, Window xid, int kind, std::vector<XRectangle> rects, const TRegion* cut) {
  XShapeCombineRectangles(s.dpy, xid, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet, Unsorted);
  if (cut == nullptr) return;
  std::vector<XRectangle> clip = ToXRects(cut->Rects());
  XShapeCombineRectangles(s.dpy, xid, kind, 0, 0, clip.data(), static_cast<int>(clip.size()), ShapeIntersect,
                          YXBanded);
}

}  // namespace

void InitShm(TX11State& s) {
  s.shm = XShmQueryExtension(s.dpy) != False;
  if (!s.shm) return;
  // A remote server accepts the extension but cannot attach our memory: try once.
  auto* old = XSetErrorHandler(&NoteShmError);
  gShmFailed = false;
  TShmImage* img = ShmImageFor(s, false, 64, 64);
  XSync(s.dpy, False);
  XSetErrorHandler(old);
  if (img == nullptr || gShmFailed) {
    s.shm = false;
    FreeImages(s);
  }
}

void FreeImages(TX11State& s) {
  for (TShmImage& img : s.shmImage) {
    if (img.image == nullptr) continue;
    XShmDetach(s.dpy, &img.info);
    XDestroyImage(img.image);
    shmdt(img.info.shmaddr);
    img = TShmImage{};
  }
}

void PushRect(TX11State& s, HWND hwnd, TXWindow& xw, const TRect& windowRect) {
  const win::TWnd* w = win::Find(hwnd);
  const TBitmap32* surface = WindowSurface(hwnd);
  if (w == nullptr || surface == nullptr || !xw.mapped) return;
  TRect r;
  if (!IntersectRect(r, windowRect, surface->BoundsRect())) return;
  if (!s.shm || !PutShm(s, xw, *w, *surface, r)) PutPlain(s, xw, *w, *surface, r);
}

void PushDirty(TX11State& s) {
  for (auto& [hwnd, xw] : s.windows) {
    if (xw.shapeDirty) ApplyShape(s, hwnd, xw);
    if (xw.dirty.IsEmpty() || !xw.mapped) continue;
    for (const TRect& r : xw.dirty.Rects()) PushRect(s, hwnd, xw, r);
    xw.dirty.Clear();
  }
}

// Bounding shape: the window region, and for layered windows without alpha also their
// visible pixels. Input shape: nothing for WS_EX_TRANSPARENT; for per-pixel layered windows
// only their visible pixels (the pointer passes through alpha 0); otherwise the bounding one.
void ApplyShape(TX11State& s, HWND hwnd, TXWindow& xw) {
  xw.shapeDirty = false;
  const win::TWnd* w = win::Find(hwnd);
  if (!s.shape || w == nullptr) return;
  const TRegion* region = w->windowRegion.get();
  const TBitmap32* surface = WindowSurface(hwnd);
  const bool layered = (w->exStyle & WS_EX_LAYERED) != 0 && surface != nullptr;
  std::vector<XRectangle> visible;
  if (layered) visible = VisibleRuns(*w, *surface);
  if (layered && !xw.argb) SetShape(s, xw.xid, ShapeBounding, visible, region);
  else if (region != nullptr) SetShape(s, xw.xid, ShapeBounding, ToXRects(region->Rects()), nullptr);
  else XShapeCombineMask(s.dpy, xw.xid, ShapeBounding, 0, 0, None, ShapeSet);
  if ((w->exStyle & WS_EX_TRANSPARENT) != 0) SetShape(s, xw.xid, ShapeInput, {}, nullptr);
  else if (layered && (w->layered.perPixel || !xw.argb)) SetShape(s, xw.xid, ShapeInput, visible, region);
  else if (region != nullptr) SetShape(s, xw.xid, ShapeInput, ToXRects(region->Rects()), nullptr);
  else XShapeCombineMask(s.dpy, xw.xid, ShapeInput, 0, 0, None, ShapeSet);
}

}  // namespace kv::x11
