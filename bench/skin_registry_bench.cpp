// The skin registry at start-up and in use.
//
// Start-up: reading the built-in skin from its stream into the resource module and resolving
// all 84 identifiers through the registry, against decoding the same 84 pictures from PNG
// files held in memory (what a skin shipped as loose PNGs would cost).
// In use: warm lookups through GetImageByName (identifiers as controls write them, so each is
// trimmed and upper-cased), against a hash map from the ready keys to the images: the cost of
// the registry's rules over a bare map.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "RatioReporter.h"
#include "platform/rtl/Stream.h"
#include "skin/uGR32_PNG.h"
#include "skin/uKvRes.h"
#include "skin/uKvSkinFile.h"
#include "skin/uKvSkinResManager.h"

namespace kv::bench {
namespace {

std::span<const uint8_t> BuiltInStream() { return FindKvResource(kKvSkinResDMResource); }

std::vector<String> Identifiers(const TKvSkinImageList& list) {
  std::vector<String> ids;
  for (int i = 0; i < list.Count(); ++i) ids.push_back(list.Bitmaps()->Items(i)->ResID());
  return ids;
}

void BM_DecodePngs(benchmark::State& state) {
  TOwned<TKvSkinResDM> module = ReadKvSkinModule(BuiltInStream());
  std::vector<std::vector<uint8_t>> files;
  for (int i = 0; i < module->KvSkinImageListMain()->Count(); ++i) {
    TMemoryStream m;
    module->KvSkinImageListMain()->Bitmap(i)->SaveToStream(m);
    files.push_back(m.TakeBytes());
  }
  for (auto _ : state) {
    std::vector<TOwned<TKvSkinImage>> images;
    for (const std::vector<uint8_t>& file : files) {
      TMemoryStream m(file);
      images.emplace_back(new TKvSkinImage);
      LoadPNGintoBitmap32(*images.back(), m);
    }
    benchmark::DoNotOptimize(images.data());
  }
}

void BM_LoadBuiltInSkin(benchmark::State& state) {
  const std::vector<String> ids = Identifiers(*ReadKvSkinModule(BuiltInStream())->KvSkinImageListMain());
  for (auto _ : state) {
    TOwned<TKvSkinResDM> module = ReadKvSkinModule(BuiltInStream());
    TOwned<TKvSkinResManager> registry(
        new TKvSkinResManager(module->KvSkinImageListMain(), module->KvSkinImageListSvg()));
    for (const String& id : ids) benchmark::DoNotOptimize(registry->GetImageByName(id, true));
  }
}

void BM_GetImageByName(benchmark::State& state) {
  TOwned<TKvSkinResDM> module = ReadKvSkinModule(BuiltInStream());
  TOwned<TKvSkinResManager> registry(new TKvSkinResManager(module->KvSkinImageListMain(), nullptr));
  std::vector<String> ids = Identifiers(*module->KvSkinImageListMain());
  for (const String& id : ids) registry->GetImageByName(id, true);  // warm: every picture made
  for (auto _ : state)
    for (const String& id : ids) benchmark::DoNotOptimize(registry->GetImageByName(id, true));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}

void BM_HashMapLookup(benchmark::State& state) {
  TOwned<TKvSkinResDM> module = ReadKvSkinModule(BuiltInStream());
  std::unordered_map<String, TKvSkinImage*> map;
  std::vector<String> ids = Identifiers(*module->KvSkinImageListMain());
  for (int i = 0; i < module->KvSkinImageListMain()->Count(); ++i)
    map.emplace(ids[static_cast<size_t>(i)], module->KvSkinImageListMain()->Bitmap(i));
  for (auto _ : state)
    for (const String& id : ids) benchmark::DoNotOptimize(map.find(id)->second);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}

void Register() {
  benchmark::RegisterBenchmark("BM_DecodePngs_84", BM_DecodePngs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_LoadBuiltInSkin_84/peer:BM_DecodePngs_84", BM_LoadBuiltInSkin)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_HashMapLookup_84", BM_HashMapLookup);
  benchmark::RegisterBenchmark("BM_GetImageByName_84/peer:BM_HashMapLookup_84", BM_GetImageByName);
}

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) {
  kv::bench::Register();
  return kv::bench::RunBenchmarks(argc, argv);
}
