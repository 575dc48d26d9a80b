// Vector drawing: polygon fills under both rules, a stroke with round joins and a radial
// gradient, against cairo doing the same on an anti-aliased ARGB32 image surface. Both sides
// build their path from the same points in every iteration, so outline building and
// flattening are measured along with the rasterising.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <numbers>
#include <string>

#include "RatioReporter.h"
#include "platform/gfx/Gradients.h"
#include "platform/gfx/Outline.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"

namespace kv::bench {
namespace {

// The top byte, 0xC0, is the alpha that AlphaComponent reads, so every fill blends with what is
// already on the bitmap instead of overwriting it.
constexpr TColor32 kFill = 0xC0306090;

// A 1000-vertex star that winds three times round its centre, so the two rules differ.
TArrayOfFloatPoint Star(int size) {
  TArrayOfFloatPoint p;
  const double c = size / 2.0;
  for (int i = 0; i < 1000; ++i) {
    // The angle covers 3 * 2π over the 1000 points, giving three turns; even points sit at radius
    // 0.48 * size and odd points at 0.25 * size. For size 64, the centre is at 32 and the radii
    // are 30.72 and 16.
    const double a = 2 * std::numbers::pi * 3 * i / 1000, r = (i % 2 ? 0.25 : 0.48) * size;
    p.push_back({c + r * std::cos(a), c + r * std::sin(a)});
  }
  return p;
}

// 500 segments zig-zagging over the picture.
TArrayOfFloatPoint Zigzag(int size) {
  TArrayOfFloatPoint p;
  // A fixed seed makes every run, and both the kv side and the cairo side, stroke the same points.
  uint32_t seed = 2463534242u;
  auto next = [&] {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    // (seed % 10000) / 10000 lies in [0, 0.9999], so each coordinate falls in [4, size - 4): for
    // size 64, in [4, 60), keeping round joins off the edge.
    return (seed % 10000) / 10000.0 * (size - 8) + 4;
  };
  // 501 points give the 500 segments.
  for (int i = 0; i <= 500; ++i) p.push_back({next(), next()});
  return p;
}

// Wider strokes on bigger pictures: 1.5 pixels at size 64 and 9 pixels at size 1024.
double StrokeWidth(int size) { return 1 + size / 128.0; }

// Cairo takes colour components in 0..1, so each 8-bit channel is divided by 255.
void SetSource(cairo_t* cr, TColor32 c) {
  cairo_set_source_rgba(cr, RedComponent(c) / 255.0, GreenComponent(c) / 255.0, BlueComponent(c) / 255.0,
                        AlphaComponent(c) / 255.0);
}

// Owns a cairo image surface and its context; the destructor frees the context before the surface
// it draws on.
struct TCairoSurface {
  explicit TCairoSurface(int size)
      : Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size)), Context(cairo_create(Surface)) {
    cairo_set_antialias(Context, CAIRO_ANTIALIAS_DEFAULT);
  }
  ~TCairoSurface() {
    cairo_destroy(Context);
    cairo_surface_destroy(Surface);
  }
  TCairoSurface(const TCairoSurface&) = delete;
  TCairoSurface& operator=(const TCairoSurface&) = delete;
  cairo_surface_t* Surface;
  cairo_t* Context;
};

// Starting a new path keeps earlier iterations' segments from piling up. The first point is read
// without a check, so p must not be empty.
void CairoPath(cairo_t* cr, const TArrayOfFloatPoint& p, bool close) {
  cairo_new_path(cr);
  cairo_move_to(cr, p[0].X, p[0].Y);
  for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].X, p[i].Y);
  if (close) cairo_close_path(cr);
}

void FillKv(benchmark::State& state, int size, TPolyFillMode mode) {
  TBitmap32 b(size, size);
  const TArrayOfFloatPoint star = Star(size);
  for (auto _ : state) {
    // Draws onto the same bitmap every iteration without clearing it, as the cairo side does with
    // its surface.
    PolygonFS(b, star, kFill, mode);
    benchmark::DoNotOptimize(b.Bits());
  }
}

void FillCairo(benchmark::State& state, int size, TPolyFillMode mode) {
  TCairoSurface s(size);
  const TArrayOfFloatPoint star = Star(size);
  // pfWinding maps to cairo's non-zero rule; every other mode is treated as even-odd.
  cairo_set_fill_rule(s.Context, mode == pfWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  SetSource(s.Context, kFill);
  for (auto _ : state) {
    CairoPath(s.Context, star, true);
    cairo_fill(s.Context);
    // The flush makes cairo finish drawing before the pixel data is touched, so the work falls
    // inside the timed iteration.
    cairo_surface_flush(s.Surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s.Surface));
  }
}

void StrokeKv(benchmark::State& state, int size) {
  TBitmap32 b(size, size);
  const TArrayOfFloatPoint line = Zigzag(size);
  for (auto _ : state) {
    // An open polyline (false) with round joins and butt ends, matching the cairo side's settings.
    PolylineFS(b, line, kFill, false, StrokeWidth(size), jsRound, esButt);
    benchmark::DoNotOptimize(b.Bits());
  }
}

void StrokeCairo(benchmark::State& state, int size) {
  TCairoSurface s(size);
  const TArrayOfFloatPoint line = Zigzag(size);
  cairo_set_line_width(s.Context, StrokeWidth(size));
  cairo_set_line_join(s.Context, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(s.Context, CAIRO_LINE_CAP_BUTT);
  SetSource(s.Context, kFill);
  for (auto _ : state) {
    CairoPath(s.Context, line, false);
    cairo_stroke(s.Context);
    cairo_surface_flush(s.Surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s.Surface));
  }
}

// For i from 0 to 9, no channel leaves 0..255: red goes up to 225, green down to 75, blue up to
// 157 and alpha up to 241.
TColor32 StopColor(int i) { return Color32(uint8_t(i * 25), uint8_t(255 - i * 20), uint8_t(i * 13 + 40), uint8_t(160 + i * 9)); }

void GradientKv(benchmark::State& state, int size) {
  TBitmap32 b(size, size);
  const double cx = size / 2.0, cy = size / 2.0, rx = 0.45 * size, ry = 0.3 * size;
  TRadialGradientFiller filler;
  TArrayOfColor32GradientStop stops;
  // Ten stops spread evenly from 0 to 1 at positions i / 9.
  for (int i = 0; i < 10; ++i) stops.push_back({i / 9.0, StopColor(i)});
  filler.Gradient().SetStops(stops);
  filler.SetEllipse({cx, cy}, rx, ry);
  for (auto _ : state) {
    PolygonFS(b, Ellipse(cx, cy, rx, ry), filler, pfWinding);
    benchmark::DoNotOptimize(b.Bits());
  }
}

void GradientCairo(benchmark::State& state, int size) {
  TCairoSurface s(size);
  const double cx = size / 2.0, cy = size / 2.0, rx = 0.45 * size, ry = 0.3 * size;
  // A radial gradient from the origin out to radius 1; the pattern matrix below fits this unit
  // circle to the ellipse.
  cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  for (int i = 0; i < 10; ++i) {
    const TColor32 c = StopColor(i);
    cairo_pattern_add_color_stop_rgba(pattern, i / 9.0, RedComponent(c) / 255.0, GreenComponent(c) / 255.0,
                                      BlueComponent(c) / 255.0, AlphaComponent(c) / 255.0);
  }
  cairo_matrix_t m;
  // The pattern matrix maps user space to pattern space as ((x - cx) / rx, (y - cy) / ry). For
  // size 64, cx = 32 and rx = 28.8, so x = 60.8 lands at 1, the last stop.
  cairo_matrix_init(&m, 1 / rx, 0, 0, 1 / ry, -cx / rx, -cy / ry);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(s.Context, pattern);
  for (auto _ : state) {
    cairo_new_path(s.Context);
    // The unit arc is drawn under a temporary translate and scale to make the ellipse. Restoring
    // before the fill means the pattern is matched against unscaled user space, where its own
    // matrix applies.
    cairo_save(s.Context);
    cairo_translate(s.Context, cx, cy);
    cairo_scale(s.Context, rx, ry);
    cairo_arc(s.Context, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(s.Context);
    cairo_fill(s.Context);
    cairo_surface_flush(s.Surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s.Surface));
  }
  // The pattern is freed only after the loop, because the context's source uses it in every
  // iteration.
  cairo_pattern_destroy(pattern);
}

// Registers the cairo peer under "BM_Cairo" + tag and the kv side under "BM_" + tag with "/peer:"
// pointing at it.
void Pair(const std::string& tag, void (*kv)(benchmark::State&, int), void (*peer)(benchmark::State&, int),
          int size) {
  const std::string peerName = "BM_Cairo" + tag;
  benchmark::RegisterBenchmark(peerName.c_str(), peer, size);
  benchmark::RegisterBenchmark(("BM_" + tag + "/peer:" + peerName).c_str(), kv, size);
}

void Register() {
  for (int size : {64, 1024}) {
    const std::string px = "_" + std::to_string(size);
    // Fills take a fill mode as well as a size, so they are registered by hand rather than through
    // Pair.
    for (TPolyFillMode mode : {pfWinding, pfAlternate}) {
      const std::string tag = std::string(mode == pfWinding ? "StarNonZero" : "StarEvenOdd") + px;
      const std::string peerName = "BM_Cairo" + tag;
      benchmark::RegisterBenchmark(peerName.c_str(), FillCairo, size, mode);
      benchmark::RegisterBenchmark(("BM_" + tag + "/peer:" + peerName).c_str(), FillKv, size, mode);
    }
    Pair("StrokeRoundJoins" + px, StrokeKv, StrokeCairo, size);
    Pair("RadialGradient" + px, GradientKv, GradientCairo, size);
  }
}

}  // namespace
}  // namespace kv::bench

// Registration has to come before the run.
int main(int argc, char** argv) {
  kv::bench::Register();
  return kv::bench::RunBenchmarks(argc, argv);
}
