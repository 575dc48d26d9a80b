// DefWindowProc's painting: WM_PAINT, WM_ERASEBKGND, the default frame of WM_NCPAINT,
// WM_PRINT / WM_PRINTCLIENT and WM_SETREDRAW.
#include "platform/gfx/DrawText.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv::win {

namespace {

void FillBand(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, TColor c) {
  FillRect(dc, Rect(l, t, r, b), c);
}

// A one-pixel outline just inside the rectangle.
void Outline(HDC dc, const TRect& r, TColor c) {
  FillBand(dc, r.Left, r.Top, r.Right, r.Top + 1, c);
  FillBand(dc, r.Left, r.Bottom - 1, r.Right, r.Bottom, c);
  FillBand(dc, r.Left, r.Top, r.Left + 1, r.Bottom, c);
  FillBand(dc, r.Right - 1, r.Top, r.Right, r.Bottom, c);
}

void DrawCaption(TWnd& w, HDC dc, const TRect& bar) {
  TWnd* top = TopLevelOf(&w);
  const bool active = top != nullptr && GetActiveWindow() == top->handle;
  FillRect(dc, bar, active ? clActiveCaption : clInactiveCaption);
  const TColor32 textColor = Color32(active ? clCaptionText : clInactiveCaptionText);
  TFont font;
  font.SetStyle(fsBold);
  const String text = w.text;
  DrawThroughDC(dc, [&](TBitmap32& bmp, TPoint origin) {
    TRect r = bar;
    OffsetRect(r, origin.X, origin.Y);
    r.Left += 4;
    r.Right -= 4;
    DrawText(bmp, text, r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, font, textColor);
  });
}

// Flags choose what is drawn: the frame, the erased background, the client area (through
// WM_PRINTCLIENT) and the children (each through its own WM_PRINT, bottom to top).
void Print(TWnd& w, HDC dc, LPARAM flags) {
  const HWND h = w.handle;
  if ((flags & PRF_CHECKVISIBLE) != 0 && !IsWindowVisible(h)) return;
  const int saved = SaveDC(dc);
  if ((flags & PRF_NONCLIENT) != 0) DrawDefaultFrame(w, dc);
  OffsetViewportOrgEx(dc, w.client.Left, w.client.Top);
  IntersectClipRect(dc, 0, 0, w.client.Width(), w.client.Height());
  const auto hdc = reinterpret_cast<WPARAM>(dc);
  if ((flags & PRF_ERASEBKGND) != 0) SendMessage(h, WM_ERASEBKGND, hdc, 0);
  if ((flags & PRF_CLIENT) != 0) SendMessage(h, WM_PRINTCLIENT, hdc, flags);
  if ((flags & PRF_CHILDREN) != 0 && Find(h) != nullptr) {
    const std::vector<HWND> kids = w.children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      const TWnd* c = Find(*it);
      if (c == nullptr || (c->style & WS_VISIBLE) == 0) continue;
      const int inner = SaveDC(dc);
      OffsetViewportOrgEx(dc, c->rect.Left, c->rect.Top);
      IntersectClipRect(dc, 0, 0, c->rect.Width(), c->rect.Height());
      SendMessage(*it, WM_PRINT, hdc, flags);
      RestoreDC(dc, inner);
    }
  }
  RestoreDC(dc, saved);
}

}  // namespace

// A plain frame: the border in button-face colour with a shadow line round it, the caption
// bar in the (in)active caption colour with the window text, and a sunken client edge.
void DrawDefaultFrame(TWnd& w, HDC dc) {
  const TFrame f = FrameOf(w);
  const TRect all = Bounds(0, 0, w.rect.Width(), w.rect.Height());
  if (f.border > 0) {
    const int32_t b = f.border;
    FillBand(dc, 0, 0, all.Right, b, clBtnFace);
    FillBand(dc, 0, all.Bottom - b, all.Right, all.Bottom, clBtnFace);
    FillBand(dc, 0, 0, b, all.Bottom, clBtnFace);
    FillBand(dc, all.Right - b, 0, all.Right, all.Bottom, clBtnFace);
    Outline(dc, all, b == 1 ? clWindowFrame : clBtnShadow);
  }
  if (f.caption > 0)
    DrawCaption(w, dc, Rect(f.border, f.border, all.Right - f.border, f.border + f.caption));
  if (f.clientEdge > 0) {
    TRect edge = w.client;
    InflateRect(edge, f.clientEdge, f.clientEdge);
    FillBand(dc, edge.Left, edge.Top, edge.Right, edge.Top + 1, clBtnShadow);
    FillBand(dc, edge.Left, edge.Top, edge.Left + 1, edge.Bottom, clBtnShadow);
    FillBand(dc, edge.Left, edge.Bottom - 1, edge.Right, edge.Bottom, clBtnHighlight);
    FillBand(dc, edge.Right - 1, edge.Top, edge.Right, edge.Bottom, clBtnHighlight);
    InflateRect(edge, -1, -1);
    Outline(dc, edge, cl3DDkShadow);
  }
}

bool DefPaintMessage(TWnd& w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const HWND h = w.handle;
  result = 0;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, ps);
      EndPaint(h, ps);
      return true;
    }
    case WM_ERASEBKGND: {
      // The class brush, as it is now (SetClassLongPtr may have replaced it); a class
      // without one, or whose brush was deleted, leaves the background as it is.
      if (!w.cls) return true;
      result = FillRect(reinterpret_cast<HDC>(wParam),
                        Bounds(0, 0, w.client.Width(), w.client.Height()), w.cls->background)
                   ? 1
                   : 0;
      return true;
    }
    case WM_NCPAINT: {
      if (w.layered.perPixel && (w.exStyle & WS_EX_LAYERED) != 0) return true;
      const HDC dc = GetWindowDC(h);
      DrawDefaultFrame(w, dc);
      ReleaseDC(h, dc);
      return true;
    }
    case WM_PRINT:
      Print(w, reinterpret_cast<HDC>(wParam), lParam);
      return true;
    case WM_PRINTCLIENT:
      // Windows that can draw into a given DC answer this themselves; the default draws
      // nothing, as on the platform.
      return true;
    case WM_SETREDRAW:
      // Turning drawing back on repaints the window and its children, so that what changed
      // while it was off shows.
      if (wParam == 0) {
        w.redrawOff = true;
      } else if (w.redrawOff) {
        w.redrawOff = false;
        RedrawTree(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace kv::win
