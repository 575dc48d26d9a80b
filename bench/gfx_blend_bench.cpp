// Source-over blending of a straight-alpha ARGB bitmap onto an opaque one (TBitmap32::Draw
// with dmBlend), against pixman's PIXMAN_OP_OVER on the same pictures premultiplied.
#include <benchmark/benchmark.h>

#include <string>

#include "GfxBenchPictures.h"
#include "RatioReporter.h"

namespace kv::bench {
namespace {

enum class TPicture { Random, Sprites };

void MakeSource(TBitmap32& b, TPicture picture) {
  if (picture == TPicture::Random) FillRandom(b, 12345);
  else FillSprites(b);
  // With dmBlend, Draw blends the source over the destination instead of copying it.
  b.SetDrawMode(dmBlend);
}

void MakeBackground(TBitmap32& b) {
  FillRandom(b, 999);
  // Setting the top byte on every pixel makes the background fully opaque while keeping its random
  // colours.
  for (int i = 0; i < b.Width() * b.Height(); ++i) b.Bits()[i] |= 0xFF000000;
}

void BlendKv(benchmark::State& state, int w, int h, TPicture picture) {
  TBitmap32 src(w, h), dst(w, h);
  MakeSource(src, picture);
  MakeBackground(dst);
  for (auto _ : state) {
    // Each iteration blends over the previous result; source-over onto an opaque pixel leaves it
    // opaque, so every iteration faces the same kind of destination.
    dst.Draw(0, 0, src);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

void BlendPixman(benchmark::State& state, int w, int h, TPicture picture) {
  TBitmap32 src(w, h), dst(w, h);
  MakeSource(src, picture);
  MakeBackground(dst);
  // Premultiplied copies: pixman writes into d.Pixels, and dst itself is never touched by the
  // peer.
  TPixmanPicture s(src), d(dst);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s.Image, nullptr, d.Image, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(d.Pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

void Register() {
  struct Size {
    int W, H;
  };
  for (TPicture picture : {TPicture::Random, TPicture::Sprites})
    for (Size s : {Size{64, 64}, Size{512, 512}, Size{1920, 1080}}) {
      // For example, Sprites at 512 x 512 gives the tag "sprites_512x512".
      const std::string tag = std::string(picture == TPicture::Random ? "random" : "sprites") + "_" +
                              std::to_string(s.W) + "x" + std::to_string(s.H);
      const std::string peer = "BM_PixmanOver_" + tag;
      benchmark::RegisterBenchmark(peer.c_str(), BlendPixman, s.W, s.H, picture);
      // The kv benchmark carries the pixman one's name after "/peer:", e.g.
      // "BM_Blend_random_64x64/peer:BM_PixmanOver_random_64x64", so the reporter prints their
      // ratio.
      benchmark::RegisterBenchmark(("BM_Blend_" + tag + "/peer:" + peer).c_str(), BlendKv, s.W, s.H, picture);
    }
}

}  // namespace
}  // namespace kv::bench

// The benchmarks are registered at run time, so this must happen before the library parses
// arguments and runs them.
int main(int argc, char** argv) {
  kv::bench::Register();
  return kv::bench::RunBenchmarks(argc, argv);
}
