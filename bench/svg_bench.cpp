// SVG icons: parsing and rendering a corpus of real icons (the sets scripts/svg-icons caches;
// without them the repository's sample SVGs) at 24, 64 and 256 pixels, against librsvg and Qt
// SVG measured in the same run. Each iteration handles the whole corpus; rendering starts from
// documents parsed beforehand on every side.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "svg/uKvSvgRender.h"

namespace kv::bench {
namespace {

namespace fs = std::filesystem;

constexpr size_t kFilesPerSet = 150;

// Read in binary mode so the text reaches the parsers byte for byte.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Takes an evenly spaced sample of a directory's .svg files: 1,000 files give a step of 1000 / 150
// = 6 and indices 0, 6, ... 894 (150 files); 90 files give a step of 1 and all 90.
void AddSubset(const fs::path& dir, std::vector<std::string>& out) {
  std::vector<fs::path> all;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".svg") all.push_back(e.path());
  // Directory iteration order is unspecified; sorting by path makes the sample the same from run
  // to run.
  std::sort(all.begin(), all.end());
  const size_t step = std::max<size_t>(1, all.size() / kFilesPerSet);
  for (size_t i = 0, n = 0; i < all.size() && n < kFilesPerSet; i += step, ++n) out.push_back(ReadText(all[i]));
}

// The cache is KV_ICON_CACHE if set, else $XDG_CACHE_HOME/kvskin/icons, else
// $HOME/.cache/kvskin/icons, with "/" standing for an unset HOME; every subdirectory whose name
// does not start with a dot is sampled as one icon set.
std::vector<std::string> LoadCorpus() {
  std::vector<std::string> texts;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const fs::path cache = std::getenv("KV_ICON_CACHE") ? fs::path(std::getenv("KV_ICON_CACHE"))
                         : xdg                         ? fs::path(xdg) / "kvskin/icons"
                                                       : fs::path(home ? home : "/") / ".cache/kvskin/icons";
  // The error_code overload makes a missing cache directory return false instead of throwing.
  std::error_code ec;
  if (fs::is_directory(cache, ec))
    for (const auto& set : fs::directory_iterator(cache))
      if (set.is_directory() && set.path().filename().string()[0] != '.') AddSubset(set.path(), texts);
  // Falls back to both sample directories, each sampled the same way, only when the cache gave no
  // SVG at all.
  if (texts.empty()) {
    std::printf("icon sets not cached (run scripts/svg-icons); measuring the sample SVGs\n");
    AddSubset(fs::path(KV_SOURCE_DIR) / "samples/svg", texts);
    AddSubset(fs::path(KV_SOURCE_DIR) / "fuzz/corpus/svg_document", texts);
  }
  return texts;
}

// Loaded once on first use and shared by every benchmark, so each side measures the same texts.
const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> corpus = LoadCorpus();
  return corpus;
}

// Each document is built and destroyed per text, so the timing includes both; passing IsValid to
// DoNotOptimize keeps the parse from being dropped.
void ParseKv(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& t : Corpus()) {
      TKvSvgDocument doc{std::string_view(t)};
      benchmark::DoNotOptimize(doc.IsValid());
    }
}

// A null handle, for a text librsvg rejects, is passed over; every handle is released at once, as
// ParseKv frees its document.
void ParseRsvg(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& t : Corpus()) {
      RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(t.data()), t.size(), nullptr);
      benchmark::DoNotOptimize(h);
      if (h) g_object_unref(h);
    }
}

// fromRawData wraps the corpus bytes without copying them; the corpus string lives longer than the
// renderer.
void ParseQt(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& t : Corpus()) {
      QSvgRenderer r(QByteArray::fromRawData(t.data(), static_cast<int>(t.size())));
      benchmark::DoNotOptimize(r.isValid());
    }
}

// Documents are parsed before the timed loop so only rendering is measured, and one bitmap is
// reused for every icon.
void RenderKv(benchmark::State& state, int size) {
  std::vector<std::unique_ptr<TKvSvgDocument>> docs;
  for (const std::string& t : Corpus()) docs.push_back(std::make_unique<TKvSvgDocument>(std::string_view(t)));
  TBitmap32 bmp;
  for (auto _ : state)
    for (const auto& d : docs) {
      d->RenderAt(&bmp, size, size, 0, clBlack32, true);
      benchmark::DoNotOptimize(bmp.Bits());
    }
}

// Texts librsvg cannot parse are dropped here, so its corpus can be smaller than the other sides'.
// One surface is reused; each icon gets a new context that is destroyed after drawing.
void RenderRsvg(benchmark::State& state, int size) {
  std::vector<RsvgHandle*> handles;
  for (const std::string& t : Corpus())
    if (RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(t.data()), t.size(), nullptr))
      handles.push_back(h);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  const RsvgRectangle viewport{0, 0, double(size), double(size)};
  for (auto _ : state)
    for (RsvgHandle* h : handles) {
      cairo_t* cr = cairo_create(surface);
      // Clears the surface so the previous icon does not show under the next, then restores OVER
      // so the icon composites normally into the size x size viewport.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      rsvg_handle_render_document(h, cr, &viewport, nullptr);
      cairo_destroy(cr);
    }
  cairo_surface_destroy(surface);
  for (RsvgHandle* h : handles) g_object_unref(h);
}

void RenderQt(benchmark::State& state, int size) {
  std::vector<std::unique_ptr<QSvgRenderer>> renderers;
  for (const std::string& t : Corpus())
    renderers.push_back(std::make_unique<QSvgRenderer>(QByteArray(t.data(), static_cast<int>(t.size()))));
  // One image reused for every icon: it is filled transparent and gets a new antialiased painter
  // per icon, which ends when p goes out of scope.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state)
    for (const auto& r : renderers) {
      image.fill(Qt::transparent);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      r->render(&p);
    }
}

// The "/peer:" part of a name gives the benchmark the result is compared with; ParseKv is
// registered twice, once against each peer.
void Register() {
  benchmark::RegisterBenchmark("BM_RsvgParse", ParseRsvg);
  benchmark::RegisterBenchmark("BM_QtParse", ParseQt);
  benchmark::RegisterBenchmark("BM_SvgParse_vsRsvg/peer:BM_RsvgParse", ParseKv);
  benchmark::RegisterBenchmark("BM_SvgParse_vsQt/peer:BM_QtParse", ParseKv);
  // For each size, both peers are registered and then ours twice, giving names such as
  // BM_SvgRender_64_vsQt/peer:BM_QtRender_64.
  for (int size : {24, 64, 256}) {
    const std::string px = "_" + std::to_string(size);
    benchmark::RegisterBenchmark(("BM_RsvgRender" + px).c_str(), RenderRsvg, size);
    benchmark::RegisterBenchmark(("BM_QtRender" + px).c_str(), RenderQt, size);
    benchmark::RegisterBenchmark(("BM_SvgRender" + px + "_vsRsvg/peer:BM_RsvgRender" + px).c_str(), RenderKv, size);
    benchmark::RegisterBenchmark(("BM_SvgRender" + px + "_vsQt/peer:BM_QtRender" + px).c_str(), RenderKv, size);
  }
}

}  // namespace
}  // namespace kv::bench

// Registration comes first so the benchmarks named at run time exist when the runner starts.
int main(int argc, char** argv) {
  kv::bench::Register();
  return kv::bench::RunBenchmarks(argc, argv);
}
