// TCustomPaintBox32: the off-screen buffer and its copy to the window.
#include "platform/vcl/PaintBox32.h"

#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomPaintBox32)
KV_IMPLEMENT_CLASS(TPaintBox32)

TCustomPaintBox32::TCustomPaintBox32(TComponent* owner)
    : TCustomControl(owner), FBuffer(std::make_unique<TBitmap32>()) {
  // Every pixel comes from the buffer: nothing to erase first.
  SetControlStyle(ControlStyle() | csOpaque);
  SetBounds(0, 0, 192, 192);
}

TCustomPaintBox32::~TCustomPaintBox32() = default;

void TCustomPaintBox32::SetBufferOversize(int value) {
  value = std::max(value, 0);
  if (value == FBufferOversize) return;
  FBufferOversize = value;
}

void TCustomPaintBox32::ForceFullInvalidate() {
  FBufferValid = false;
  TCustomControl::Invalidate();
}

void TCustomPaintBox32::Invalidate() {
  FBufferValid = false;
  TCustomControl::Invalidate();
}

void TCustomPaintBox32::Resize() {
  ResizeBuffer();
  FBufferValid = false;
  TCustomControl::Resize();
}

// A growing control gets the oversize margin on top, and a shrinking one keeps its buffer
// until it is more than the margin smaller: small size changes make no new buffer.
static int BufferSide(int side, int current, int oversize) {
  if (side > current) return side + oversize;
  if (side < current - oversize) return side;
  return current;
}

void TCustomPaintBox32::ResizeBuffer() {
  const int oldW = FBuffer->Width(), oldH = FBuffer->Height();
  const int w = BufferSide(std::max(Width(), 0), oldW, FBufferOversize);
  const int h = BufferSide(std::max(Height(), 0), oldH, FBufferOversize);
  if (w == oldW && h == oldH) return;
  FBuffer->SetSize(w, h);
  DoBufferResized(oldW, oldH);
}

void TCustomPaintBox32::DoBufferResized(int, int) {}

void TCustomPaintBox32::DoPaintBuffer() { FBufferValid = true; }

void TCustomPaintBox32::Paint() {
  ResizeBuffer();
  if (!FBufferValid) DoPaintBuffer();
  HDC dc = Canvas().Handle();
  const TBitmap32& buffer = *FBuffer;
  const TRect view = GetViewportRect();
  // An opaque copy whatever the buffer's own draw mode: the window shows the buffer as it is.
  DrawThroughDC(dc, [&](TBitmap32& target, TPoint origin) {
    const TRect src = Rect(0, 0, std::min(view.Width(), buffer.Width()),
                           std::min(view.Height(), buffer.Height()));
    for (int y = src.Top; y < src.Bottom; ++y) {
      const int dy = origin.Y + y;
      const TRect clip = target.ClipRect();
      if (dy < clip.Top || dy >= clip.Bottom) continue;
      const int x0 = std::max(src.Left + origin.X, clip.Left);
      const int x1 = std::min(src.Right + origin.X, clip.Right);
      if (x0 >= x1) continue;
      std::copy_n(buffer.ScanLine(y) + (x0 - origin.X), x1 - x0, target.ScanLine(dy) + x0);
    }
  });
}

void TCustomPaintBox32::Dispatch(TMessage& m) {
  if (m.Msg == WM_ERASEBKGND) {
    m.Result = 1;
    return;
  }
  TCustomControl::Dispatch(m);
}

void TPaintBox32::Publish(TPublisher& p) { p.Event("OnPaintBuffer", &TPaintBox32::OnPaintBuffer); }

void TPaintBox32::DoPaintBuffer() {
  if (OnPaintBuffer) OnPaintBuffer(this);
  TCustomPaintBox32::DoPaintBuffer();
}

}  // namespace kv
