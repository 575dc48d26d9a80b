// The text glow and the box blur it is made with.
#include <algorithm>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "skin/uKvSkinGraphics.h"

namespace kv {

namespace {

// One box pass over n values p[0], p[step], ... of one channel: each becomes the integer mean
// of the 2 * radius + 1 values centred on it, the ends repeated beyond the edges.
void BoxPass(uint8_t* p, int n, ptrdiff_t step, int radius, std::vector<int64_t>& prefix) {
  prefix.assign(static_cast<size_t>(n) + 1, 0);
  for (int i = 0; i < n; ++i) prefix[static_cast<size_t>(i) + 1] = prefix[static_cast<size_t>(i)] + p[i * step];
  const int64_t first = p[0];
  const int64_t last = p[(n - 1) * step];
  const int64_t window = 2 * int64_t{radius} + 1;
  for (int i = 0; i < n; ++i) {
    const int64_t lo = int64_t{i} - radius;
    const int64_t hi = int64_t{i} + radius;
    const int64_t a = std::max<int64_t>(lo, 0);
    const int64_t b = std::min<int64_t>(hi, n - 1);
    int64_t sum = prefix[static_cast<size_t>(b) + 1] - prefix[static_cast<size_t>(a)];
    if (lo < 0) sum += -lo * first;
    if (hi > n - 1) sum += (hi - (n - 1)) * last;
    p[i * step] = static_cast<uint8_t>(sum / window);
  }
}

// The colour bytes of a bitmap as B, G, R triples, row after row.
std::vector<uint8_t> ReadBGR(TBitmap& bitmap) {
  const int w = bitmap.Width();
  const int bpp = bitmap.PixelFormat() == pf24bit ? 3 : 4;
  std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3 * static_cast<size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    uint8_t* out = &bgr[static_cast<size_t>(y) * static_cast<size_t>(w) * 3];
    for (int x = 0; x < w; ++x) std::copy_n(row + x * bpp, 3, out + x * 3);
  }
  return bgr;
}

void WriteBGR(TBitmap& bitmap, const std::vector<uint8_t>& bgr) {
  const int w = bitmap.Width();
  const int bpp = bitmap.PixelFormat() == pf24bit ? 3 : 4;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    const uint8_t* in = &bgr[static_cast<size_t>(y) * static_cast<size_t>(w) * 3];
    for (int x = 0; x < w; ++x) std::copy_n(in + x * 3, 3, row + x * bpp);
  }
}

// c moves towards g by the mask value m (255: hardly, 0: all the way), up to `times` times.
// A value that stops changing stays put, so the loop ends early instead of spinning through
// a huge blur radius.
uint8_t Pull(int c, int g, int m, int64_t times) {
  for (int64_t i = 0; i < times; ++i) {
    const int next = (((c - g) * m) >> 8) + g;
    if (next == c) break;
    c = next;
  }
  return static_cast<uint8_t>(c);
}

}  // namespace

void KvBoxBlur(TBitmap* bitmap, int radius, int passes) {
  if (bitmap == nullptr || bitmap->Empty() || radius < 1) return;
  passes = std::max(passes, 0);
  const int w = bitmap->Width();
  const int h = bitmap->Height();
  std::vector<uint8_t> bgr = ReadBGR(*bitmap);
  std::vector<int64_t> prefix;
  const ptrdiff_t stride = ptrdiff_t{w} * 3;
  for (int y = 0; y < h; ++y)
    for (int c = 0; c < 3; ++c)
      for (int pass = 0; pass < passes; ++pass) BoxPass(&bgr[static_cast<size_t>(y * stride + c)], w, 3, radius, prefix);
  for (int x = 0; x < w; ++x)
    for (int c = 0; c < 3; ++c)
      for (int pass = 0; pass <= passes; ++pass) BoxPass(&bgr[static_cast<size_t>(x * 3 + c)], h, stride, radius, prefix);
  for (size_t i = 0; i < bgr.size(); i += 3) {
    const auto grey = static_cast<uint8_t>((bgr[i] + bgr[i + 1] + bgr[i + 2]) / 3);
    bgr[i] = bgr[i + 1] = bgr[i + 2] = grey;
  }
  WriteBGR(*bitmap, bgr);
}

void DrawEffectText(TCanvas* canvas, const TRect& aRect, const String& text, uint32_t flags,
                    int /*shadowDistance*/, TColor shadowColor, int blurRadius, bool /*textVisible*/) {
  if (canvas == nullptr || Trim(text).empty() || aRect.Width() <= 0 || aRect.Height() <= 0) return;
  const int w = aRect.Width();
  const int h = aRect.Height();
  const TRect area = Rect(0, 0, w, h);

  TBitmap background;
  background.SetPixelFormat(pf24bit);
  background.SetSize(w, h);
  background.Canvas()->CopyRect(area, canvas, aRect);

  // The text in red on white, blurred into a grey mask: dark under the glyphs.
  TBitmap mask;
  mask.SetPixelFormat(pf24bit);
  mask.SetSize(w, h);
  TCanvas& mc = *mask.Canvas();
  mc.Brush()->SetColor(clWhite);
  mc.FillRect(area);
  mc.SetFont(canvas->Font());
  mc.Font()->SetColor(clRed);
  TRect textRect = area;
  mc.TextRect(textRect, text, flags);
  KvBoxBlur(&mask, 1, 2);

  const TColor32 glow = Color32(shadowColor);
  const int g[3] = {BlueComponent(glow), GreenComponent(glow), RedComponent(glow)};
  const int64_t times = 2 * int64_t{std::max(blurRadius, 0)};
  std::vector<uint8_t> bg = ReadBGR(background);
  const std::vector<uint8_t> m = ReadBGR(mask);
  for (size_t i = 0; i < bg.size(); i += 3) {
    const int red = m[i + 2];
    for (size_t c = 0; c < 3; ++c) bg[i + c] = Pull(bg[i + c], g[c], red, times);
  }
  WriteBGR(background, bg);
  canvas->Draw(aRect.Left, aRect.Top, &background);
}

}  // namespace kv
