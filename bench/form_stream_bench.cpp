// Read and write throughput of a form stream carrying 5 MB of bitmap data, against copying
// the same bytes (the floor any reader or writer must pay).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "RatioReporter.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

// A component holding pixel data as a binary defined property, as skin image lists do.
class TBenchBitmap : public TComponent {
  KV_CLASS(TBenchBitmap, TComponent)
 public:
  explicit TBenchBitmap(TComponent* owner) : TComponent(owner) {}
  // Filled before writing, and replaced by whatever the "Data" property reads back.
  std::vector<uint8_t> Pixels;

  // The reader takes the whole stream it is handed as the pixels and the writer emits them as they
  // are; whether Pixels is empty is passed as the flag for storing the property.
  void DefineProperties(TFiler& filer) override {
    TComponent::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { Pixels = s.ReadBytes(s.Size()); },
        [this](TStream& s) { s.WriteBytes(Pixels); }, !Pixels.empty());
  }
};
KV_IMPLEMENT_CLASS(TBenchBitmap)

namespace {

// 5 MiB of pixel data, so the stream's own framing is a small part of what each benchmark moves.
constexpr size_t kBytes = 5 * 1024 * 1024;

std::vector<uint8_t> MakePixels() {
  std::vector<uint8_t> p(kBytes);
  // The term i >> 11 changes every 2048 bytes, so the bytes do not simply repeat the short cycle
  // that i * 31 alone would give.
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
  return p;
}

// One serialised component, built once per benchmark outside the timed loop; the read, convert and
// copy benchmarks all work on these exact bytes.
std::vector<uint8_t> MakeStream() {
  TOwned<TBenchBitmap> c(new TBenchBitmap(nullptr));
  c->SetName(u"Bitmap1");
  c->Pixels = MakePixels();
  TMemoryStream m;
  WriteComponent(m, c.get());
  return m.TakeBytes();
}

void BM_CopyBytes(benchmark::State& state) {
  // Copying the very stream the others read makes the ratios compare equal sizes; a fresh vector
  // each iteration also counts the allocation the readers pay.
  const std::vector<uint8_t> src = MakeStream();
  for (auto _ : state) {
    std::vector<uint8_t> dst(src.size());
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond);

void BM_ReadComponent(benchmark::State& state) {
  // Registers the class so that ReadComponent can create a TBenchBitmap for the stored component.
  RegisterClass<TBenchBitmap>();
  const std::vector<uint8_t> bytes = MakeStream();
  for (auto _ : state) {
    TMemoryStream m(bytes);
    TOwned<TComponent> c(ReadComponent(m, nullptr));
    benchmark::DoNotOptimize(c.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
// The "/peer:" suffix makes the ratio reporter divide this time by BM_CopyBytes.
BENCHMARK(BM_ReadComponent)->Name("BM_ReadComponent/peer:BM_CopyBytes")->Unit(benchmark::kMillisecond);

void BM_WriteComponent(benchmark::State& state) {
  TOwned<TBenchBitmap> c(new TBenchBitmap(nullptr));
  c->SetName(u"Bitmap1");
  c->Pixels = MakePixels();
  // The written length is known only after a write, so the loop keeps the last one for the
  // bytes-processed figure.
  int64_t size = 0;
  for (auto _ : state) {
    TMemoryStream m;
    WriteComponent(m, c.get());
    size = m.Size();
    benchmark::DoNotOptimize(m.Memory());
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_WriteComponent)->Name("BM_WriteComponent/peer:BM_CopyBytes")->Unit(benchmark::kMillisecond);

void BM_BinaryToText(benchmark::State& state) {
  const std::vector<uint8_t> bytes = MakeStream();
  for (auto _ : state) {
    TMemoryStream in(bytes), out;
    // Converts the binary form to text, so the time includes rendering the 5 MiB of binary data as
    // text.
    ObjectBinaryToText(in, out);
    benchmark::DoNotOptimize(out.Memory());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BinaryToText)->Name("BM_BinaryToText/peer:BM_CopyBytes")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

int main(int argc, char** argv) { return kv::bench::RunBenchmarks(argc, argv); }
