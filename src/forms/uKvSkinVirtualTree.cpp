// The skinned virtual trees: the members the host adds to both trees, written once.
#include "forms/uKvSkinVirtualTree.h"

#include "controls/uKvSkinCtrls.h"
#include "controls/uKvSkinHelper.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinVirtualStringTree)
KV_IMPLEMENT_CLASS(TKvSkinVirtualDrawTree)

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::PublishHost(TPublisher& p) {
  using H = TKvSkinVirtualTreeHost<TTree>;
  p.Component("KvSkinBorderPanel", &H::KvSkinBorderPanel, &H::SetKvSkinBorderPanel);
  p.Component("VScrollBar", &H::VScrollBar, &H::SetVScrollBar);
  p.Component("HScrollBar", &H::HScrollBar, &H::SetHScrollBar);
  p.Event("OnScrollBarChange", &H::OnScrollBarChange);
}

void TKvSkinVirtualStringTree::Publish(TPublisher& p) { PublishHost(p); }
void TKvSkinVirtualDrawTree::Publish(TPublisher& p) { PublishHost(p); }

template <class TTree>
TKvSkinVirtualTreeHost<TTree>::TKvSkinVirtualTreeHost(TComponent* owner) : TTree(owner) {
  this->SetBorderStyle(bsNone);
  InitSkinnedControl(*this);
}

template <class TTree>
TKvSkinVirtualTreeHost<TTree>::~TKvSkinVirtualTreeHost() {
  TKvSkinScrollBar* v = FVScrollBar;
  TKvSkinScrollBar* h = FHScrollBar;
  FVScrollBar = FHScrollBar = nullptr;
  ReleaseBar(v);
  ReleaseBar(h);
  if (FKvSkinBorderPanel != nullptr) FKvSkinBorderPanel->RemoveFreeNotification(this);
  TKvWinControlHelperObj().Remove(this);
}

// --- the frame panel

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::SetKvSkinBorderPanel(TKvSkinBorderPanel* value) {
  if (value == FKvSkinBorderPanel) return;
  if (FKvSkinBorderPanel != nullptr) FKvSkinBorderPanel->RemoveFreeNotification(this);
  FKvSkinBorderPanel = value;
  if (value == nullptr) return;
  value->FreeNotification(this);
  value->SetCMMouse(false);
}

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::UpdateFrame(bool viaMouse, bool inFocus) {
  if (FKvSkinBorderPanel != nullptr) FKvSkinBorderPanel->UpdateFrame(viaMouse, inFocus);
}

// --- bars

// A bar that is replaced, unset or outlives the tree keeps no handler of the tree's.
template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::ReleaseBar(TKvSkinScrollBar* bar) {
  if (bar == nullptr) return;
  if (const TBarLink* link = bar->OnChange.Get().template target<TBarLink>(); link != nullptr && link->Host == this)
    bar->OnChange = nullptr;
  if (bar->BindingWinControl() == this) bar->SetBindingWinControl(nullptr);
  if (bar != FVScrollBar && bar != FHScrollBar) bar->RemoveFreeNotification(this);
}

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::BindBar(TKvSkinScrollBar*& field, TKvSkinScrollBar* value, bool vertical) {
  if (value == field) return;
  TKvSkinScrollBar* old = field;
  field = value;
  ReleaseBar(old);
  if (value == nullptr) return;
  value->FreeNotification(this);
  if (Designing(*this)) return;
  value->SetMin(0);
  value->SetMax(0);
  value->SetPosition(0);
  value->SetAutoHide(true);
  value->SetSmallChange(20);
  value->SetBindingWinControl(this);
  value->OnChange = TBarLink{this, vertical};
}

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::Notification(TComponent* component, TOperation operation) {
  TTree::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == FVScrollBar) FVScrollBar = nullptr;
  if (component == FHScrollBar) FHScrollBar = nullptr;
  if (component == FKvSkinBorderPanel) FKvSkinBorderPanel = nullptr;
}

// Tree -> bar: the bar takes range, page and position while the tree has more than a page,
// and is emptied and disabled otherwise (which, with AutoHide, hides it). A disabled tree only
// disables its bar.
template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::SyncBar(TKvSkinScrollBar* bar, int kind) {
  if (bar == nullptr || Designing(*this)) return;
  if (!this->Enabled()) {
    bar->SetEnabled(false);
    return;
  }
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  const bool known = this->HandleAllocated() && GetScrollInfo(this->WindowHandle(), kind, si);
  const int64_t page = si.nPage, max = si.nMax;
  const bool scrolls = known && (kind == SB_VERT ? page < max + 1 : page < max);
  auto alive = FHostAlive.Watch();
  if (scrolls) bar->SetRange(0, si.nMax, static_cast<int>(si.nPage), si.nPos);
  else bar->SetRange(0, 0, 0, 0);
  if (*alive && bar == (kind == SB_VERT ? FVScrollBar : FHScrollBar)) bar->SetEnabled(scrolls);
}

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::UpdateVerticalScrollBar(bool doRepaint) {
  auto alive = FHostAlive.Watch();
  TTree::UpdateVerticalScrollBar(doRepaint);
  if (*alive) SyncBar(FVScrollBar, SB_VERT);
}

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::UpdateHorizontalScrollBar(bool doRepaint) {
  auto alive = FHostAlive.Watch();
  TTree::UpdateHorizontalScrollBar(doRepaint);
  if (*alive) SyncBar(FHScrollBar, SB_HORZ);
}

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::UpDateScrollRanges() {
  auto alive = FHostAlive.Watch();
  UpdateVerticalScrollBar(false);
  if (*alive) UpdateHorizontalScrollBar(false);
}

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::DoScroll(int deltaX, int deltaY) {
  auto alive = FHostAlive.Watch();
  TTree::DoScroll(deltaX, deltaY);
  if (*alive && !FLockUpdate) UpDateScrollRanges();
}

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::AlignControls(TControl* control, TRect& rect) {
  auto alive = FHostAlive.Watch();
  UpDateScrollRanges();
  if (*alive) TTree::AlignControls(control, rect);
}

// Bar -> tree: the offset follows the bar inside an update bracket, with the tree's own scroll
// notification kept from copying back into the bars meanwhile.
template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::BarChanged(bool vertical) {
  TKvSkinScrollBar* bar = vertical ? FVScrollBar : FHScrollBar;
  if (bar == nullptr) return;
  auto alive = FHostAlive.Watch();
  this->BeginUpdate();
  FLockUpdate = true;
  auto finish = [&] {
    if (!*alive) return;
    FLockUpdate = false;
    this->EndUpdate();
  };
  try {
    if (vertical) this->SetOffsetY(-bar->Position());
    else this->SetOffsetX(-bar->Position());
    if (*alive) OnScrollBarChange(bar);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// --- the window

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::CreateParams(TCreateParams& params) {
  TTree::CreateParams(params);
  params.Style &= ~(WS_VSCROLL | WS_HSCROLL);
}

template <class TTree>
void TKvSkinVirtualTreeHost<TTree>::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_NCCALCSIZE: {
      // Whatever set the native bars' styles on the live window, they take no room here.
      const auto style = static_cast<uint32_t>(GetWindowLongPtr(this->WindowHandle(), GWL_STYLE));
      if ((style & (WS_VSCROLL | WS_HSCROLL)) != 0)
        SetWindowLongPtr(this->WindowHandle(), GWL_STYLE, static_cast<LONG_PTR>(style & ~(WS_VSCROLL | WS_HSCROLL)));
      break;
    }
    // The framework's own handling runs too, so OnEnter, OnExit, OnMouseEnter and OnMouseLeave
    // keep working.
    case CM_ENTER:
    case CM_EXIT:
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      auto alive = FHostAlive.Watch();
      TTree::Dispatch(m);
      if (!*alive) return;
      if (m.Msg == CM_ENTER || m.Msg == CM_EXIT) UpdateFrame(false, m.Msg == CM_ENTER);
      else if (m.LParam == 0 || reinterpret_cast<TObject*>(m.LParam) == this) UpdateFrame(true, m.Msg == CM_MOUSEENTER);
      return;
    }
    case CM_ENABLEDCHANGED: {
      // The bars follow at once: disabling the tree disables them, enabling it restores them.
      auto alive = FHostAlive.Watch();
      TTree::Dispatch(m);
      if (*alive) UpDateScrollRanges();
      return;
    }
    default: break;
  }
  TTree::Dispatch(m);
}

template class TKvSkinVirtualTreeHost<TVirtualStringTree>;
template class TKvSkinVirtualTreeHost<TVirtualDrawTree>;

}  // namespace kv
