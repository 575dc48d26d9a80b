// TKvSkinMemoEx: a border panel framing a skinned memo, with a vertical bar at the right and a
// horizontal bar at the bottom that show only while the memo can scroll that way.
#include "forms/uKvSkinMemo.h"

#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinMemoEx)

void TKvSkinMemoEx::Publish(TPublisher& p) { p.Object("Memo", &TKvSkinMemoEx::Memo); }

TKvSkinMemoEx::TKvSkinMemoEx(TComponent* owner) : TKvSkinBorderPanel(owner) {
  SetCMMouse(false);
  FMemo = new TKvSkinMemo(this);
  FMemo->SetParent(this);
  FMemo->SetAlign(alClient);
  FMemo->SetAlignWithMargins(true);
  FMemo->Margins().SetTop(2);
  FMemo->Margins().SetLeft(0);
  FMemo->Margins().SetBottom(2);
  FMemo->Margins().SetRight(0);
  SetAlpha(255);
  SetTransparent(false);
  auto makeBar = [this](TScrollBarKind kind, TAlign align) {
    auto* bar = new TKvSkinScrollBar(nullptr);
    bar->SetParent(this);
    bar->SetKind(kind);
    bar->SetAlign(align);
    bar->SetAutoHide(true);
    bar->SetTransparent(false);
    return bar;
  };
  FVScrollBar = makeBar(sbVertical, alRight);
  FHScrollBar = makeBar(sbHorizontal, alBottom);
  FMemo->SetVScrollBar(FVScrollBar);
  FMemo->SetHScrollBar(FHScrollBar);
  FMemo->SetKvSkinBorderPanel(this);
}

TKvSkinMemoEx::~TKvSkinMemoEx() = default;

// The memo goes first, taking itself out of the bars' events; then the bars.
void TKvSkinMemoEx::BeforeDestruction() {
  if (FMemo != nullptr) FMemo->Free();
  if (FHScrollBar != nullptr) FHScrollBar->Free();
  if (FVScrollBar != nullptr) FVScrollBar->Free();
  FMemo = nullptr;
  FHScrollBar = FVScrollBar = nullptr;
  TKvSkinBorderPanel::BeforeDestruction();
}

}  // namespace kv
