// Our renderer against librsvg on real icon sets, drawn black at the same size. The sets are
// fetched by scripts/svg-icons into a cache outside the tree; without the registry the test
// skips. Each file's score is the share of its ink (pixels either renderer covers) whose
// coverage differs by more than kAlphaTolerance; anti-aliasing differences stay under it,
// a missing, misplaced or mis-stroked shape does not.
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "svg/uKvSvgRender.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr int kSize = 48;              // 24-unit icons at twice their size
constexpr int kAlphaTolerance = 96;    // coverage difference still counted as anti-aliasing
constexpr size_t kFilesPerSet = 300;   // every n-th file of the sorted set
// Corpus thresholds: the mean share of differing ink over all files, and the share of files
// allowed to differ on more than kBadFileShare of their ink.
constexpr double kMaxMeanShare = 0.015;
constexpr double kBadFileShare = 0.10;
constexpr double kMaxBadFiles = 0.01;

std::string IconCache() {
  FILE* p = popen(KV_ICON_SCRIPT " 2>/dev/null", "r");
  if (!p) return {};
  char buf[4096];
  std::string out;
  while (fgets(buf, sizeof buf, p)) out += buf;
  if (pclose(p) != 0) return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::vector<fs::path> Subset(const fs::path& dir) {
  std::vector<fs::path> all;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".svg") all.push_back(e.path());
  std::sort(all.begin(), all.end());
  std::vector<fs::path> out;
  const size_t step = std::max<size_t>(1, all.size() / kFilesPerSet);
  for (size_t i = 0; i < all.size() && out.size() < kFilesPerSet; i += step) out.push_back(all[i]);
  return out;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// librsvg's coverage per pixel; empty when it cannot read the file.
std::vector<uint8_t> PeerAlpha(const std::string& text) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!handle) {
    if (error) g_error_free(error);
    return {};
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, kSize, kSize};
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_surface_flush(surface);
  std::vector<uint8_t> alpha;
  if (ok) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        uint32_t px;
        std::memcpy(&px, data + y * stride + x * 4, 4);
        alpha.push_back(static_cast<uint8_t>(px >> 24));
      }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return alpha;
}

struct TScore {
  std::string File;
  double Share;
};

TEST(SvgCompare, IconSetsMatchLibrsvg) {
  const std::string cache = IconCache();
  if (cache.empty()) GTEST_SKIP() << "icon sets unavailable (registry not reachable); comparison skipped";
  std::vector<TScore> scores;
  for (const auto& set : fs::directory_iterator(cache)) {
    if (!set.is_directory() || set.path().filename().string()[0] == '.') continue;
    for (const fs::path& file : Subset(set.path())) {
      const std::string text = ReadText(file);
      const std::vector<uint8_t> peer = PeerAlpha(text);
      if (peer.empty()) continue;
      TBitmap32 ours;
      ASSERT_TRUE(RenderSvgToBitmap32(std::string_view(text), &ours, kSize, kSize, clBlack32, true)) << file;
      size_t ink = 0, differ = 0;
      for (int i = 0; i < kSize * kSize; ++i) {
        const int a = AlphaComponent(ours.Bits()[i]), b = peer[static_cast<size_t>(i)];
        if (a == 0 && b == 0) continue;
        ++ink;
        if (std::abs(a - b) > kAlphaTolerance) ++differ;
      }
      scores.push_back({set.path().filename().string() + "/" + file.filename().string(),
                        ink ? static_cast<double>(differ) / static_cast<double>(ink) : 0.0});
    }
  }
  ASSERT_FALSE(scores.empty());
  std::sort(scores.begin(), scores.end(), [](const TScore& a, const TScore& b) { return a.Share > b.Share; });
  std::ofstream report("svg_compare_report.txt");
  double sum = 0;
  size_t bad = 0;
  for (const TScore& s : scores) {
    report << s.File << " " << s.Share << "\n";
    sum += s.Share;
    if (s.Share > kBadFileShare) ++bad;
  }
  const double mean = sum / static_cast<double>(scores.size());
  const double badShare = static_cast<double>(bad) / static_cast<double>(scores.size());
  std::printf("svg compare: %zu files, mean differing ink %.4f, %zu files over %.0f%%; worst:\n", scores.size(),
              mean, bad, kBadFileShare * 100);
  for (size_t i = 0; i < scores.size() && i < 15; ++i) std::printf("  %-50s %.4f\n", scores[i].File.c_str(), scores[i].Share);
  EXPECT_LE(mean, kMaxMeanShare);
  EXPECT_LE(badShare, kMaxBadFiles);
}

}  // namespace
}  // namespace kv
