// TWinControl painting: WM_PAINT paints the window's own content, then its graphic children
// in z-order, each moved to its place and clipped to its bounds; double-buffered controls
// paint into an off-screen bitmap first.
#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Window.h"

namespace kv {

void TWinControl::WMPaint(TMessage& m) {
  // A DC in wParam: paint into it (a parent painting this control, or PaintTo).
  if (m.WParam != 0) {
    PaintWindow(reinterpret_cast<HDC>(m.WParam));
    PaintControls(reinterpret_cast<HDC>(m.WParam), nullptr);
    return;
  }
  PaintHandler(m);
}

void TWinControl::PaintHandler(TMessage&) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, ps);
  if (dc == nullptr) return;
  if (FDoubleBuffered && !ps.rcPaint.IsEmpty()) {
    // Everything is drawn off screen and copied in one go, so nothing flickers half-drawn.
    TBitmap32 buffer;
    const TRect client = ClientRect();
    buffer.SetSize(client.Width(), client.Height());
    HDC mem = CreateBitmapDC(&buffer);
    TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0, 0};
    WindowProc(erase);
    PaintWindow(mem);
    PaintControls(mem, nullptr);
    BitBlt(dc, 0, 0, client.Width(), client.Height(), mem, 0, 0, SRCCOPY);
    DeleteDC(mem);
  } else {
    PaintWindow(dc);
    PaintControls(dc, nullptr);
  }
  EndPaint(FHandle, ps);
}

void TWinControl::PaintWindow(HDC dc) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
  bool started = first == nullptr;
  for (TControl* c : FControls) {
    if (!started) {
      started = c == first;
      if (!started) continue;
    }
    if (dynamic_cast<TWinControl*>(c) != nullptr || !c->Visible()) continue;
    TRect clip;
    GetClipBox(dc, clip);
    TRect overlap;
    if (!IntersectRect(overlap, clip, c->BoundsRect())) continue;
    const int saved = SaveDC(dc);
    TPoint org;
    GetViewportOrgEx(dc, org);
    SetViewportOrgEx(dc, org.X + c->Left(), org.Y + c->Top());
    IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
}

void TWinControl::WMEraseBkgnd(TMessage& m) {
  // Opaque controls paint every pixel themselves.
  if ((FControlStyle & csOpaque) == 0) {
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    FillRect(dc, ClientRect(), FColor);
  }
  m.Result = 1;
}

void TWinControl::SetParentBackground(bool value) {
  if (value) FControlStyle |= csParentBackground;
  else FControlStyle &= ~csParentBackground;
  Invalidate();
}

void TWinControl::Invalidate() {
  if (FHandle != nullptr) InvalidateRect(FHandle, nullptr, (FControlStyle & csOpaque) == 0);
}

void TWinControl::Update() {
  if (FHandle != nullptr) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
  const int saved = SaveDC(dc);
  TPoint org;
  GetViewportOrgEx(dc, org);
  SetViewportOrgEx(dc, org.X + x, org.Y + y);
  IntersectClipRect(dc, 0, 0, FWidth, FHeight);
  TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, 0};
  WindowProc(erase);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && w->Visible())
      w->PaintTo(dc, w->Left(), w->Top());
  RestoreDC(dc, saved);
}

}  // namespace kv
