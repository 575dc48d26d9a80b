// Fuzz target: label markup through the renderer in every mode (draw, measure, hit-test) on a
// canvas over a small bitmap; measurements must stay within what the renderer's caps allow.
#include <cstdint>
#include <cstdlib>

#include "platform/gfx/TextOut.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "text/uKvSkinHtmlDraw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  const String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  TBitmap32 bitmap(64, 32);
  HDC dc = CreateBitmapDC(&bitmap);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->SetSize(9);
  const TRect r = Rect(0, 0, 64, 32);
  for (TKvSkinHTMLCalcType mode : {htmlShow, htmlCalcWidth, htmlCalcHeight, htmlHyperLink}) {
    int width = 0, height = 0;
    bool onLink = false;
    String link;
    HTMLDrawTextEx(&canvas, r, size % 2 ? odReserved1 : 0, text, width, height, mode, 10, 5, onLink, link,
                   DefaultSuperSubScriptRatio, clRed, 150);
    if (width < 0 || height < 0) std::abort();
    if (canvas.Font()->Size() != 9 || canvas.Pen()->Width() != 1) std::abort();
  }
  canvas.SetHandle(nullptr);
  DeleteDC(dc);
  return 0;
}
