// FastBlur: three box passes per direction whose reach adds up to the radius, applied with
// running sums so each pass costs the same for any width.
#include "platform/gfx/Blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"

namespace kv {
namespace {

constexpr int kPasses = 3;
// Channels are kept premultiplied and scaled by 256 (at most 65280, so 16 bits hold them), so
// the six rounded passes lose well under one unit of the final 0..255 value.
constexpr uint32_t kScale = 256;

// Half-widths of the three boxes: they add up to the radius, so nothing reaches farther than
// `radius` pixels, and the combined variance, sum h (h + 1) / 3, is about (radius / 3)^2: the
// Gaussian whose three-sigma extent is the radius.
std::array<int, kPasses> BoxRadii(int radius) {
  std::array<int, kPasses> r{};
  for (int i = 0; i < kPasses; ++i) r[static_cast<size_t>(i)] = radius / kPasses + (i < radius % kPasses ? 1 : 0);
  return r;
}

// Line lengths up to this divide through a reciprocal (below); longer ones divide exactly.
constexpr int kReciprocalLimit = 65536;

// The rounded mean of `count` inputs. For lines up to kReciprocalLimit the sums stay below
// 2^32, so the product with the reciprocal is within 2e-6 of the quotient, while a quotient
// that is not whole lies at least 1 / count >= 1.5e-5 below the next whole number: nudged by
// 5e-6 and truncated it is exact, without a division per value.
class TMean {
 public:
  explicit TMean(int maxCount) : FInv(static_cast<size_t>(maxCount) + 1) {
    for (size_t c = 1; c < FInv.size(); ++c) FInv[c] = 1.0 / static_cast<double>(c);
  }
  uint32_t operator()(uint64_t sum, int count) const {
    const uint64_t x = sum + static_cast<uint64_t>(count) / 2;
    if (count > kReciprocalLimit) return static_cast<uint32_t>(x / static_cast<uint64_t>(count));
    return static_cast<uint32_t>(static_cast<double>(x) * FInv[static_cast<size_t>(count)] + 5e-6);
  }

 private:
  std::vector<double> FInv;
};

// One box pass over a line of n elements, each `width` values, `step` values apart (a pixel
// along a row; a whole row down the columns, so every access runs forwards through memory):
// every output is the rounded mean of the elements within r of it that lie inside the line.
void BoxLine(const uint16_t* src, uint16_t* dst, int n, size_t width, size_t step, int r,
             const TMean& mean, std::vector<uint64_t>& sum) {
  sum.assign(width, 0);
  auto add = [&](int i) {
    const uint16_t* p = src + static_cast<size_t>(i) * step;
    for (size_t c = 0; c < width; ++c) sum[c] += p[c];
  };
  int lo = 0, hi = std::min(r, n - 1);  // the window [lo, hi]
  for (int i = lo; i <= hi; ++i) add(i);
  for (int i = 0; i < n; ++i) {
    const int count = hi - lo + 1;
    uint16_t* out = dst + static_cast<size_t>(i) * step;
    for (size_t c = 0; c < width; ++c) out[c] = static_cast<uint16_t>(mean(sum[c], count));
    if (i + r + 1 < n) add(++hi);
    if (i - r >= 0) {
      const uint16_t* p = src + static_cast<size_t>(lo) * step;
      for (size_t c = 0; c < width; ++c) sum[c] -= p[c];
      ++lo;
    }
  }
}

// Three passes along every row, then three down the columns; `a` holds the data before and
// after.
void BlurPasses(std::unique_ptr<uint16_t[]>& a, std::unique_ptr<uint16_t[]>& b, int w, int h,
                const std::array<int, kPasses>& radii) {
  const TMean mean(std::max(w, h));
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint64_t> sum;
  for (int r : radii) {
    for (int y = 0; y < h; ++y)
      BoxLine(a.get() + static_cast<size_t>(y) * row, b.get() + static_cast<size_t>(y) * row, w, 4, 4, r, mean, sum);
    a.swap(b);
  }
  for (int r : radii) {
    BoxLine(a.get(), b.get(), h, row, row, r, mean, sum);
    a.swap(b);
  }
}

}  // namespace

void FastBlur(TBitmap32& bitmap, float radius) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (!(radius >= 0.5f) || w <= 0 || h <= 0) return;
  // Beyond the bitmap's size a wider box averages the same pixels.
  const int longest = std::max(w, h);
  const int reach = static_cast<int>(std::lround(std::min<double>(radius, 3.0 * longest)));
  std::array<int, kPasses> radii = BoxRadii(reach);
  for (int& r : radii) r = std::min(r, longest);

  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Every value is filled before it is read.
  auto a = std::make_unique_for_overwrite<uint16_t[]>(count * 4);
  auto b = std::make_unique_for_overwrite<uint16_t[]>(count * 4);
  const TColor32* px = bitmap.Bits();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t alpha = AlphaComponent(px[i]);
    // Premultiplied, scaled: channel * alpha / 255 * 256, rounded.
    const auto pre = [alpha](uint32_t c) { return static_cast<uint16_t>((c * alpha * kScale + 127) / 255); };
    a[i * 4 + 0] = pre(RedComponent(px[i]));
    a[i * 4 + 1] = pre(GreenComponent(px[i]));
    a[i * 4 + 2] = pre(BlueComponent(px[i]));
    a[i * 4 + 3] = static_cast<uint16_t>(alpha * kScale);
  }
  BlurPasses(a, b, w, h, radii);

  TColor32* out = bitmap.Bits();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t alphaScaled = a[i * 4 + 3];
    const uint32_t alpha = (alphaScaled + kScale / 2) / kScale;
    if (alpha == 0) {
      out[i] = 0;
      continue;
    }
    const auto straight = [alphaScaled](uint32_t c) {
      return std::min<uint32_t>((c * 255 + alphaScaled / 2) / alphaScaled, 255);
    };
    out[i] = Color32(static_cast<uint8_t>(straight(a[i * 4 + 0])), static_cast<uint8_t>(straight(a[i * 4 + 1])),
                     static_cast<uint8_t>(straight(a[i * 4 + 2])), static_cast<uint8_t>(std::min<uint32_t>(alpha, 255)));
  }
  bitmap.Changed();
}

}  // namespace kv
