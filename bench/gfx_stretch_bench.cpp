// Stretching a 512 x 512 bitmap by 0.5, 1.5 and 2 (TBitmap32::Draw with rectangles of
// different sizes, dmOpaque) with the nearest and the linear resampler, against pixman's
// scaled PIXMAN_OP_SRC with the matching filter on the same pictures premultiplied.
// Both sides treat pixels outside the source as transparent.
#include <benchmark/benchmark.h>

#include <string>

#include "GfxBenchPictures.h"
#include "RatioReporter.h"
#include "platform/gfx/Resamplers.h"

namespace kv::bench {
namespace {

// Every case starts from a 512 x 512 source.
constexpr int kSide = 512;

enum class TPicture { Photo, Sprites };

// One case: the picture, nearest (false) or linear (true) resampling, and the factor applied to
// both sides.
struct TCase {
  TPicture Picture;
  bool Linear;
  double Scale;
};

void MakeSource(TBitmap32& b, const TCase& c) {
  b.SetSize(kSide, kSide);
  if (c.Picture == TPicture::Photo) FillPhoto(b);
  else FillSprites(b);
  // Only the linear cases set a resampler; the nearest cases keep the one the bitmap already has.
  if (c.Linear) b.SetResampler(new TLinearResampler);
}

// The side of the destination: 256 for a scale of 0.5, 768 for 1.5 and 1024 for 2.
int Scaled(const TCase& c) { return static_cast<int>(kSide * c.Scale); }

void StretchKv(benchmark::State& state, TCase c) {
  TBitmap32 src, dst(Scaled(c), Scaled(c));
  MakeSource(src, c);
  for (auto _ : state) {
    // The destination and source rectangles differ in size, so Draw stretches the whole source
    // over the whole destination.
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
    benchmark::DoNotOptimize(dst.Bits());
  }
  // Counts destination pixels, so a larger scale reports more items per iteration.
  state.SetItemsProcessed(state.iterations() * dst.Width() * dst.Height());
}

void StretchPixman(benchmark::State& state, TCase c) {
  TBitmap32 src, dst(Scaled(c), Scaled(c));
  MakeSource(src, c);
  TPixmanPicture s(src), d(dst);
  pixman_transform_t t;
  // Pixman's transform maps destination coordinates back to the source, so the factor is inverted:
  // 512 / 1024 = 0.5 for a scale of 2.
  const pixman_fixed_t inverse = pixman_double_to_fixed(static_cast<double>(kSide) / Scaled(c));
  pixman_transform_init_scale(&t, inverse, inverse);
  pixman_image_set_transform(s.Image, &t);
  pixman_image_set_filter(s.Image, c.Linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
  // With no repeat, samples outside the source read as transparent.
  pixman_image_set_repeat(s.Image, PIXMAN_REPEAT_NONE);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, s.Image, nullptr, d.Image, 0, 0, 0, 0, 0, 0, dst.Width(), dst.Height());
    benchmark::DoNotOptimize(d.Pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * dst.Width() * dst.Height());
}

void Register() {
  for (TPicture picture : {TPicture::Photo, TPicture::Sprites})
    for (bool linear : {false, true})
      for (double scale : {0.5, 1.5, 2.0}) {
        const TCase c{picture, linear, scale};
        const std::string tag = std::string(picture == TPicture::Photo ? "photo" : "sprites") +
                                (linear ? "_linear_x" : "_nearest_x") + std::to_string(scale).substr(0, 3);
        const std::string peer = "BM_PixmanScale_" + tag;
        benchmark::RegisterBenchmark(peer.c_str(), StretchPixman, c);
        // Each stretch benchmark names its pixman twin as its peer, so the reporter prints the
        // ratio for every picture, filter and scale.
        benchmark::RegisterBenchmark(("BM_Stretch_" + tag + "/peer:" + peer).c_str(), StretchKv, c);
      }
}

}  // namespace
}  // namespace kv::bench

// The twelve pairs are registered before the benchmarks run.
int main(int argc, char** argv) {
  kv::bench::Register();
  return kv::bench::RunBenchmarks(argc, argv);
}
