// Glyph output: a 200-character caption line of mixed Latin and Chinese drawn onto an opaque
// bitmap with TextOut (glyphs already cached after the first iteration), against cairo's
// cairo_show_text on an ARGB32 image surface with the same text at the same pixel size.
// cairo's plain text API draws from one face, so the peer uses WenQuanYi Micro Hei, which has
// both scripts; the engine takes Latin from DejaVu Sans and CJK from the same WenQuanYi face.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "RatioReporter.h"
#include "platform/gfx/TextConsts.h"
#include "platform/gfx/TextOut.h"

namespace kv::bench {
namespace {

constexpr int kPixelSize = 13;
constexpr int kGlyphs = 200;

// 200 code points: a Latin word, a space and two Chinese characters, repeated.
std::string Caption() {
  const std::u16string unit = u"Skin button \u6309\u94AE\u6807\u9898 ";  // 18 code points
  std::u16string text;
  while (text.size() < kGlyphs) text += unit;
  return StringToUtf8(text.substr(0, kGlyphs));
}

void TextOutKv(benchmark::State& state) {
  const String text = Utf8ToString(Caption());
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-kPixelSize);
  TBitmap32 b(TextWidth(font, text) + 8, 24);
  b.Clear(clWhite32);
  for (auto _ : state) {
    TextOut(b, 4, 2, text, font, clBlack32);
    benchmark::DoNotOptimize(b.Bits());
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
}

void ShowTextCairo(benchmark::State& state) {
  const std::string text = Caption();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3000, 24);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, kCjkFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kPixelSize);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (auto _ : state) {
    cairo_move_to(cr, 4, 2 + kPixelSize);
    cairo_show_text(cr, text.c_str());
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_CairoShowText_200", kv::bench::ShowTextCairo);
  benchmark::RegisterBenchmark("BM_TextOut_200/peer:BM_CairoShowText_200", kv::bench::TextOutKv);
  return kv::bench::RunBenchmarks(argc, argv);
}
