// TKvSkinCustomMemo painting: the memo never paints straight onto the screen. Background and
// text are rendered into a memory bitmap one pixel larger than the window and copied in one
// BitBlt, so text and skinned background do not flicker.
//
// The window system has no separate caret object: the edit draws its caret with the text, so
// the caret needs no hiding around the copy.
#include "forms/uKvSkinMemo.h"

#include "controls/uKvSkinCtrls.h"
#include "platform/gfx/Bitmap32.h"
#include "skin/uKvSkinGraphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"

namespace kv {

void TKvSkinCustomMemo::WMPaint(TMessage& m) {
  if (FStopDraw) {
    // The edit paints into the memory DC in wParam.
    TCustomMemo::WndProc(m);
    return;
  }
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  PAINTSTRUCT ps;
  const bool begun = dc == nullptr;
  if (begun) dc = BeginPaint(WindowHandle(), ps);
  if (dc != nullptr) DoPaint2(dc);
  if (begun && HandleAllocated()) EndPaint(WindowHandle(), ps);
  m.Result = 0;
}

void TKvSkinCustomMemo::WMEraseBkgnd(TMessage& m) {
  const auto dc = reinterpret_cast<HDC>(m.WParam);
  if (dc != nullptr) {
    if (FStopDraw) DrawMemoBackGround(dc);
    else DoPaint();
  }
  m.Result = 1;
}

void TKvSkinCustomMemo::DoPaint2(HDC dc) {
  if (!HandleAllocated() || Width() <= 0 || Height() <= 0) return;
  FStopDraw = true;
  TBitmap32 buffer;
  buffer.SetSize(Width() + 1, Height() + 1);
  HDC mem = CreateBitmapDC(&buffer);
  SendMessage(WindowHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0);
  SendMessage(WindowHandle(), WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
  BitBlt(dc, 0, 0, Width(), Height(), mem, 0, 0, SRCCOPY);
  DeleteDC(mem);
  FStopDraw = false;
}

void TKvSkinCustomMemo::DoPaint() {
  if (!HandleAllocated()) return;
  HDC dc = GetDC(WindowHandle());
  if (dc == nullptr) return;
  DoPaint2(dc);
  ReleaseDC(WindowHandle(), dc);
}

void TKvSkinCustomMemo::DrawMemoBackGround(HDC dc) {
  if (ClientWidth() <= 0 || ClientHeight() <= 0) return;
  TBitmap32 background;
  background.SetSize(Width(), Height());
  if (FTransparent) DrawParentImage(this, &background, BoundsRect());
  else background.Clear(Color32(Color()));
  HDC src = CreateBitmapDC(&background);
  BitBlt(dc, 0, 0, Width(), Height(), src, 0, 0, SRCCOPY);
  DeleteDC(src);
}

}  // namespace kv
