// The default frame of a window and the default client rectangle computed from it.
#include <algorithm>

#include "platform/win/System.h"
#include "platform/win/WindowImpl.h"

namespace kv::win {

TFrame FrameOf(const TWnd& w) {
  TFrame f;
  if ((w.style & WS_THICKFRAME) != 0) f.border = GetSystemMetrics(SM_CXFRAME);
  else if ((w.style & WS_DLGFRAME) != 0 || (w.exStyle & WS_EX_DLGMODALFRAME) != 0)
    f.border = GetSystemMetrics(SM_CXDLGFRAME);
  else if ((w.style & WS_BORDER) != 0) f.border = GetSystemMetrics(SM_CXBORDER);
  if ((w.style & WS_CAPTION) == WS_CAPTION)
    f.caption = (w.exStyle & WS_EX_TOOLWINDOW) != 0 ? GetSystemMetrics(SM_CYSMCAPTION)
                                                     : GetSystemMetrics(SM_CYCAPTION);
  if ((w.exStyle & WS_EX_CLIENTEDGE) != 0) f.clientEdge = 2;
  return f;
}

// WM_NCCALCSIZE: the proposed window rectangle (parent coordinates) shrinks to the client
// rectangle; a minimised window has an empty client area.
LRESULT DefNcCalcSize(TWnd& w, TRect& r) {
  if ((w.style & WS_MINIMIZE) != 0) {
    r.Right = r.Left;
    r.Bottom = r.Top;
    return 0;
  }
  const TFrame f = FrameOf(w);
  const int32_t e = f.border + f.clientEdge;
  r.Left += e;
  r.Right -= e;
  r.Top += e + f.caption;
  r.Bottom -= e;
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return 0;
}

}  // namespace kv::win
