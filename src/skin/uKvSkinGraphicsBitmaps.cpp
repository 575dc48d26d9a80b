// Small conversions between canvases, bitmaps, PNG images and image lists.
#include <algorithm>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvSkinGraphics.h"
#include "skin/uKvSkinGraphicsImpl.h"

namespace kv {

namespace {

// A PNG of w x h with alpha; pixel(x, y) gives each pixel as straight ARGB.
template <class F>
TOwned<TPngImage> MakePng(int w, int h, bool alpha, F&& pixel) {
  TOwned<TPngImage> png(new TPngImage);
  png->CreateBlank(alpha ? COLOR_RGBALPHA : COLOR_RGB, 8, w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = png->Scanline(y);
    uint8_t* alphaRow = alpha ? png->AlphaScanline(y) : nullptr;
    for (int x = 0; x < w; ++x) {
      const TColor32 c = pixel(x, y);
      row[3 * x] = BlueComponent(c);
      row[3 * x + 1] = GreenComponent(c);
      row[3 * x + 2] = RedComponent(c);
      if (alphaRow != nullptr) alphaRow[x] = AlphaComponent(c);
    }
  }
  return png;
}

}  // namespace

TBitmap32 CanvasArea(TCanvas& canvas, const TRect& r) {
  TBitmap32 area(r.Width(), r.Height());
  area.Clear(clBlack32);
  HDC dc = CreateBitmapDC(&area);
  BitBlt(dc, 0, 0, r.Width(), r.Height(), canvas.Handle(), r.Left, r.Top, SRCCOPY);
  DeleteDC(dc);
  return area;
}

void SetBitmapAlpha(TBitmap* bitmap, uint8_t alpha) {
  if (bitmap == nullptr) return;
  bitmap->SetPixelFormat(pf32bit);
  for (int y = 0; y < bitmap->Height(); ++y) {
    uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < bitmap->Width(); ++x) {
      std::fill_n(row + 4 * x, 3, uint8_t{0});
      row[4 * x + 3] = alpha;
    }
  }
}

TOwned<TBitmap> CopyCanvasRegionToBitmap(TCanvas* canvas, const TRect& rect) {
  TOwned<TBitmap> result(new TBitmap);
  result->SetPixelFormat(pf32bit);
  if (canvas == nullptr || rect.Width() <= 0 || rect.Height() <= 0) return result;
  const TBitmap32 area = CanvasArea(*canvas, rect);
  result->Assign(&area);
  return result;
}

TOwned<TPngImage> ConvertBmpToPng(TBitmap* bitmap) {
  if (bitmap == nullptr) return TOwned<TPngImage>(new TPngImage);
  const bool alpha = bitmap->PixelFormat() == pf32bit;
  const int bpp = alpha ? 4 : 3;
  // Rows are fetched one at a time: a 24-bit row is a copy that the next fetch may replace.
  int rowIndex = -1;
  const uint8_t* row = nullptr;
  return MakePng(bitmap->Width(), bitmap->Height(), alpha, [&](int x, int y) {
    if (y != rowIndex) row = bitmap->ScanLine(rowIndex = y);
    const uint8_t* p = row + bpp * x;
    return Color32(p[2], p[1], p[0], alpha ? p[3] : 0xFF);
  });
}

TOwned<TPngImage> GetPngFromImageList(TCustomImageList* imageList, int index) {
  if (imageList == nullptr || index < 0 || index >= imageList->Count()) return TOwned<TPngImage>();
  const TBitmap32& image = imageList->Image(index);
  // A list of another depth shows a pixel whole or not at all.
  const bool keepAlpha = imageList->ColorDepth() == cd32Bit;
  return MakePng(image.Width(), image.Height(), true, [&](int x, int y) {
    const TColor32 c = image.Pixel(x, y);
    if (keepAlpha) return c;
    return AlphaComponent(c) < 128 ? TColor32{0} : (c | 0xFF000000u);
  });
}

}  // namespace kv
