// Scrolling one page at a time in large and small documents, to show that a step costs what
// shows and not what exists: a skinned virtual string tree of 1,000 and of 1,000,000 rows, and
// a skinned memo of 100 and of 100,000 lines, each with its skinned vertical bar following.
// The ratio printed for the large document is its cost per step over the small one's (goal:
// at most 1.2). The tree's node memory for a million rows is printed as a counter.
//
// Rows and lines carry numbers of the same width in both sizes (the index modulo 1,000 or 100),
// so both draw the same amount of text.
//
// One step: WM_VSCROLL SB_PAGEDOWN (or SB_PAGEUP; the direction turns every 10 steps, so the
// view stays in the middle of the document) and the window repainted at once, bar included.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "RatioReporter.h"
#include "controls/uKvSkinPanel.h"
#include "forms/uKvSkinFormsRegister.h"
#include "forms/uKvSkinMemo.h"
#include "forms/uKvSkinScrollBar.h"
#include "forms/uKvSkinVirtualTree.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/Numeric.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"
#include "skin/uKvSkinResManager.h"

namespace kv::bench {
namespace {

TForm* NewForm() {
  InstallKvSkinImageLookup();
  RegisterKvSkinForms();
  auto* form = new TForm(&Application());
  form->SetPosition(poDesigned);
  form->SetBoundsRect(Bounds(0, 0, 420, 620));
  return form;
}

// Shows the form, lets `middle` scroll the document to its middle and name the window to page
// through, then pages: ten steps down, ten up, and so on. Frees the form at the end.
void PageThrough(benchmark::State& state, THeadlessDesktop& desktop, TForm* form,
                 const std::function<HWND()>& middle) {
  form->Show();
  desktop.Pump();
  const HWND target = middle();
  desktop.Pump();
  int step = 0;
  for (auto _ : state) {
    const bool down = (step++ / 10) % 2 == 0;
    SendMessage(target, WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
    UpdateWindow(form->WindowHandle());
  }
  state.SetItemsProcessed(state.iterations());
  form->Free();
  DoneApplication();
}

void BM_TreePage(benchmark::State& state, uint32_t rows) {
  THeadlessDesktop desktop;
  TForm* form = NewForm();
  auto* frame = new TKvSkinBorderPanel(form);
  frame->SetBounds(8, 8, 320, 520);
  frame->SetParent(form);
  auto* bar = new TKvSkinScrollBar(form);
  bar->SetKind(sbVertical);
  bar->SetAlign(alRight);
  bar->SetParent(frame);
  auto* tree = new TKvSkinVirtualStringTree(form);
  tree->SetAlign(alClient);
  tree->SetParent(frame);
  tree->SetKvSkinBorderPanel(frame);
  tree->SetVScrollBar(bar);
  tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode node, TColumnIndex, TVSTTextType, String& text) {
    text = u"Row " + IntToStr(static_cast<int>(node->Index % 1000));
  };
  tree->SetRootNodeCount(rows);
  state.counters["node_MB"] = static_cast<double>(tree->NodeMemory()) / (1024.0 * 1024.0);
  PageThrough(state, desktop, form, [&] {
    tree->SetOffsetY(-static_cast<int>(rows / 2) * tree->DefaultNodeHeight());
    return tree->WindowHandle();
  });
}

void BM_MemoPage(benchmark::State& state, int lines) {
  THeadlessDesktop desktop;
  TForm* form = NewForm();
  auto* notes = new TKvSkinMemoEx(form);
  notes->SetBounds(8, 8, 320, 520);
  notes->SetParent(form);
  String text;
  for (int i = 0; i < lines; ++i) text += u"Line " + IntToStr(i % 100) + u" of the memo\r\n";
  notes->Memo()->Lines().SetText(text);
  PageThrough(state, desktop, form, [&] {
    const HWND memo = notes->Memo()->Handle();
    SetScrollTrackPos(memo, SB_VERT, lines / 2);
    SendMessage(memo, WM_VSCROLL, SB_THUMBPOSITION, 0);
    return memo;
  });
}

BENCHMARK_CAPTURE(BM_TreePage, 1000, 1000u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TreePage, 1000000/peer:BM_TreePage/1000, 1000000u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MemoPage, 100, 100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MemoPage, 100000/peer:BM_MemoPage/100, 100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) { return kv::bench::RunBenchmarks(argc, argv); }
