// FastBlur (three running-sum box passes per direction, any radius at the same cost) against
// pixman's separable convolution with the Gaussian it approximates (standard deviation
// radius / 3, taps out to the radius), on the same picture premultiplied. Pixman applies the
// two kernels as one (2 r + 1)^2 filter per pixel, so its time grows with the square of the
// radius and the radii stay small.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "GfxBenchPictures.h"
#include "RatioReporter.h"
#include "platform/gfx/Blur.h"

namespace kv::bench {
namespace {

void BlurKv(benchmark::State& state, int w, int h, int radius) {
  TBitmap32 src(w, h), work(w, h);
  FillSprites(src);
  for (auto _ : state) {
    work.Assign(&src);
    FastBlur(work, static_cast<float>(radius));
    benchmark::DoNotOptimize(work.Bits());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

// The parameters of PIXMAN_FILTER_SEPARABLE_CONVOLUTION: width, height, no subsampling, then
// the horizontal and the vertical kernel, normalised.
std::vector<pixman_fixed_t> GaussianParams(int radius) {
  const int n = 2 * radius + 1;
  const double sigma = std::max(radius / 3.0, 0.5);
  std::vector<double> k(static_cast<size_t>(n));
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += k[static_cast<size_t>(i)] = std::exp(-(i - radius) * (i - radius) / (2 * sigma * sigma));
  std::vector<pixman_fixed_t> p = {pixman_int_to_fixed(n), pixman_int_to_fixed(n), 0, 0};
  for (int pass = 0; pass < 2; ++pass)
    for (double v : k) p.push_back(pixman_double_to_fixed(v / sum));
  return p;
}

void BlurPixman(benchmark::State& state, int w, int h, int radius) {
  TBitmap32 src(w, h);
  FillSprites(src);
  TBitmap32 dstBitmap(w, h);
  TPixmanPicture s(src), d(dstBitmap);
  const std::vector<pixman_fixed_t> params = GaussianParams(radius);
  pixman_image_set_filter(s.Image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params.data(), static_cast<int>(params.size()));
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, s.Image, nullptr, d.Image, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(d.Pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

void Register() {
  for (int radius : {2, 6, 12}) {
    const std::string tag = "512x512_r" + std::to_string(radius);
    const std::string peer = "BM_PixmanGaussian_" + tag;
    benchmark::RegisterBenchmark(peer.c_str(), BlurPixman, 512, 512, radius);
    benchmark::RegisterBenchmark(("BM_FastBlur_" + tag + "/peer:" + peer).c_str(), BlurKv, 512, 512, radius);
  }
}

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) {
  kv::bench::Register();
  return kv::bench::RunBenchmarks(argc, argv);
}
