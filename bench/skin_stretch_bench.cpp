// StretchBitmap of a 68 x 27 button frame (anti-aliased rounded corners, 1-pixel border,
// vertical gradient) to 300 x 40 and 1200 x 800, blending (the frame copied with its alpha)
// and not (the frame blended, top and bottom edges tiled), in frames per second. The peer is
// one plain TBitmap32 Draw stretch of the whole frame to the same size in the same draw mode:
// the nine-slice's cost over the single stretch it replaces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "RatioReporter.h"
#include "platform/gfx/Bitmap32.h"
#include "skin/uKvGR32Lib.h"

namespace kv::bench {
namespace {

constexpr int kFrameW = 68, kFrameH = 27;

void MakeFrame(TBitmap32& frame, TDrawMode mode) {
  frame.SetSize(kFrameW, kFrameH);
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) {
      // Distance outside a rectangle with corners of radius 4, as coverage of the rim.
      const double dx = std::max({4.5 - x, x - (kFrameW - 4.5), 0.0});
      const double dy = std::max({4.5 - y, y - (kFrameH - 4.5), 0.0});
      const double coverage = std::clamp(4.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
      const bool border = x == 0 || y == 0 || x == kFrameW - 1 || y == kFrameH - 1 || dx * dx + dy * dy > 9;
      const auto shade = static_cast<uint8_t>(255 - y * 2);
      const TColor32 c = border ? Color32(0x3C, 0x8D, 0xDE) : Color32(shade, shade, 0xFF);
      frame.SetPixel(x, y, SetAlpha(c, static_cast<uint8_t>(std::lround(coverage * 255))));
    }
  frame.SetDrawMode(mode);
}

struct TCase {
  int Width, Height;
  bool Blend;
};

// StretchBitmap with blend copies the frame opaquely; without, the frame's dmBlend applies.
TDrawMode PeerMode(const TCase& c) { return c.Blend ? dmOpaque : dmBlend; }

void BM_StretchBitmap(benchmark::State& state, TCase c) {
  TBitmap32 frame, dst(c.Width, c.Height);
  MakeFrame(frame, dmBlend);
  for (auto _ : state) {
    StretchBitmap(&frame, &dst, c.Blend);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PlainStretch(benchmark::State& state, TCase c) {
  TBitmap32 frame, dst(c.Width, c.Height);
  MakeFrame(frame, PeerMode(c));
  for (auto _ : state) {
    dst.Draw(dst.BoundsRect(), frame.BoundsRect(), frame);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations());
}

void Register() {
  for (const TCase& c : {TCase{300, 40, true}, TCase{300, 40, false}, TCase{1200, 800, true}, TCase{1200, 800, false}}) {
    const std::string size = std::to_string(c.Width) + "x" + std::to_string(c.Height);
    const std::string peer = "BM_PlainStretch_" + std::string(PeerMode(c) == dmOpaque ? "opaque_" : "blend_") + size;
    benchmark::RegisterBenchmark(peer.c_str(), BM_PlainStretch, c);
    benchmark::RegisterBenchmark(
        ("BM_StretchBitmap_" + std::string(c.Blend ? "blend_" : "noblend_") + size + "/peer:" + peer).c_str(),
        BM_StretchBitmap, c);
  }
}

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) {
  kv::bench::Register();
  return kv::bench::RunBenchmarks(argc, argv);
}
