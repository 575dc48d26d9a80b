// One step of live-resizing an 800 x 600 skinned form with a drop shadow on the headless
// desktop: the window takes a new size, the caption bar and frame are repainted, the shadow
// is rebuilt for the new size and the client is repainted. The peer is one full-window blit
// of the same number of pixels (an opaque 800 x 600 bitmap copy): the ratio says how many
// blits a resize step costs.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinFormsRegister.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"
#include "skin/uKvSkinResManager.h"

namespace kv::bench {
namespace {

constexpr int kW = 800, kH = 600;

void BM_SkinFormResizeStep(benchmark::State& state, bool rebuildShadow) {
  THeadlessDesktop desktop;
  InstallKvSkinImageLookup();
  RegisterKvSkinForms();
  auto* form = new TForm(&Application());
  form->SetPosition(poDesigned);
  form->SetBoundsRect(Bounds(100, 100, kW, kH));
  auto* skin = new TKvSkinForm(form);
  skin->SetShadowEnabled(true);
  form->Show();
  desktop.Advance(100);
  const HWND h = form->WindowHandle();
  // Inside the size loop the shadow is stretched; outside it a final update rebuilds it.
  if (!rebuildShadow) SendMessage(h, WM_ENTERSIZEMOVE, 0, 0);
  int step = 0;
  for (auto _ : state) {
    const int w = kW + (step++ & 1);  // every step a new size
    SetWindowPos(h, nullptr, 0, 0, w, kH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);  // paints the frame
    if (rebuildShadow) skin->UpdateFormShadow(true);
    UpdateWindow(h);
    benchmark::DoNotOptimize(step);
  }
  if (!rebuildShadow) SendMessage(h, WM_EXITSIZEMOVE, 0, 0);
  form->Free();
  DoneApplication();
  state.SetItemsProcessed(state.iterations());
}

void BM_FullWindowBlit(benchmark::State& state) {
  TBitmap32 src(kW, kH), dst(kW, kH);
  src.Clear(0xFF3C8DDE);
  for (auto _ : state) {
    dst.Draw(0, 0, src);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FullWindowBlit)->Unit(benchmark::kMicrosecond);
// With the shadow rebuilt every step (the measure) and stretched as the form does
// while the user drags (rebuilt once the drag ends).
BENCHMARK_CAPTURE(BM_SkinFormResizeStep, rebuild/peer:BM_FullWindowBlit, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SkinFormResizeStep, stretch/peer:BM_FullWindowBlit, false)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) { return kv::bench::RunBenchmarks(argc, argv); }
