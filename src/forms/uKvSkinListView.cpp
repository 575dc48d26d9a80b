// The skinned list view: no native bars and no frame, the list's scroll state copied into
// the skinned bars after every operation that can change it, and the bars scrolling the list.
#include "forms/uKvSkinListView.h"

#include <cstdlib>

#include "controls/uKvSkinCtrls.h"
#include "controls/uKvSkinHelper.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinCustomListView)
KV_IMPLEMENT_CLASS(TKvSkinListView)

namespace {

// Sets a flag for the lifetime of the guard, restoring it afterwards (also on exceptions).
class TFlagGuard {
 public:
  // The old value is kept, so a nested guard taken while the flag is already set leaves it set
  // when it ends; only the outermost guard clears it.
  explicit TFlagGuard(bool& flag) : FFlag(flag), FOld(flag) { flag = true; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

void TKvSkinCustomListView::Publish(TPublisher& p) {
  using C = TKvSkinCustomListView;
  // These defaults match the fields' initial values in the header (25, 0xFCFCFC, 0xFBF1E8), so the
  // published defaults and a fresh list agree.
  p.Integer("HeaderHeight", &C::HeaderHeight, &C::SetHeaderHeight).Default(25);
  p.Integer("HeaderBgColor", &C::HeaderBgColor, &C::SetHeaderBgColor).Idents(ColorIdents()).Default(0xFCFCFC);
  p.Integer("HeaderPenColor", &C::HeaderPenColor, &C::SetHeaderPenColor).Idents(ColorIdents()).Default(0xFBF1E8);
  p.Component("VScrollBar", &C::VScrollBar, &C::SetVScrollBar);
  p.Component("HScrollBar", &C::HScrollBar, &C::SetHScrollBar);
  p.Event("OnScrollBarChange", &C::OnScrollBarChange);
}

TKvSkinCustomListView::TKvSkinCustomListView(TComponent* owner) : TCustomListView(owner) { InitSkinnedControl(*this); }

TKvSkinCustomListView::~TKvSkinCustomListView() { TKvWinControlHelperObj().Remove(this); }

void TKvSkinCustomListView::BeforeDestruction() {
  // Bars that outlive the list must not call back into it; the header gets its procedure back.
  ReleaseBar(FVScrollBar);
  ReleaseBar(FHScrollBar);
  // Nulled before the base class finishes, so that a Notification or UpDateScrollBars reached
  // during the rest of destruction finds no bar to touch.
  FVScrollBar = FHScrollBar = nullptr;
  ReleaseHeader();
  TCustomListView::BeforeDestruction();
}

void TKvSkinCustomListView::CreateParams(TCreateParams& params) {
  TCustomListView::CreateParams(params);
  // The native bars are removed here, and Dispatch drops the frame; the skinned bars are the only
  // scrolling the user sees.
  params.Style &= ~(WS_VSCROLL | WS_HSCROLL);
}

// --- bars

struct TKvSkinCustomListView::TBarLink {
  // TBarLink is the bar's OnChange handler; calling it forwards the change to BarChanged with the
  // axis it was bound for. ReleaseBar uses its type and List to tell this list's handler from any
  // other.
  TKvSkinCustomListView* List;
  bool Horizontal;
  void operator()(TObject*) const { List->BarChanged(Horizontal); }
};

void TKvSkinCustomListView::ReleaseBar(TKvSkinScrollBar* bar) {
  if (bar == nullptr) return;
  // OnChange is cleared only while it is still this list's link; a handler someone else assigned
  // to the bar afterwards stays.
  if (const TBarLink* link = bar->OnChange.Get().target<TBarLink>(); link != nullptr && link->List == this)
    bar->OnChange = nullptr;
  bar->RemoveFreeNotification(this);
}

void TKvSkinCustomListView::BindBar(TKvSkinScrollBar*& field, TKvSkinScrollBar* value, bool horizontal) {
  // Binding the same bar again skips the release and rebind but still refreshes the bars. A new
  // bar starts enabled and hidden, and UpDateScrollBars decides whether it shows.
  if (field != value) {
    ReleaseBar(field);
    field = value;
    if (value != nullptr) {
      value->FreeNotification(this);
      value->SetEnabled(true);
      value->SetVisible(false);
      value->OnChange = TBarLink{this, horizontal};
    }
  }
  UpDateScrollBars();
}

void TKvSkinCustomListView::SetVScrollBar(TKvSkinScrollBar* value) { BindBar(FVScrollBar, value, false); }
void TKvSkinCustomListView::SetHScrollBar(TKvSkinScrollBar* value) { BindBar(FHScrollBar, value, true); }

void TKvSkinCustomListView::Notification(TComponent* component, TOperation operation) {
  TCustomListView::Notification(component, operation);
  // Only a removal matters: the pointer is dropped so that a bar being freed is never used again.
  if (operation != TOperation::opRemove) return;
  if (component == FVScrollBar) FVScrollBar = nullptr;
  if (component == FHScrollBar) FHScrollBar = nullptr;
}

int TKvSkinCustomListView::ItemZeroHeight() const {
  // The first item's bounds height is the list's row height in pixels; it is 0 for an empty list.
  return Items()->Count() > 0 ? Items()->Items(0)->DisplayRect(drBounds).Height() : 0;
}

// A visibility change, made with FInCheckScrollBars set; none while a check is running.
bool TKvSkinCustomListView::SetBarVisible(TKvSkinScrollBar* bar, bool visible) {
  // Returns true only when it actually changed the visibility. While SetVisible runs, the flag
  // stops WM_SIZE, WM_PAINT and Change from starting another update of the bars.
  if (bar == nullptr || bar->Visible() == visible || FInCheckScrollBars) return false;
  TFlagGuard guard(FInCheckScrollBars);
  bar->SetVisible(visible);
  return true;
}

// A bar whose range is in pixels (icon views both ways, the report view sideways): it shows
// while the extent is below the native maximum.
bool TKvSkinCustomListView::SyncPixelBar(TKvSkinScrollBar* bar, int kind, int extent, int& oldPos, bool setChanges) {
  if (bar == nullptr) return false;
  int32_t min = 0, max = 0;
  GetScrollRange(WindowHandle(), kind, min, max);
  const int pos = GetScrollPos(WindowHandle(), kind);
  // For example, a list 200 pixels high with a native maximum of 500 shows the bar, with a page of
  // 200.
  const bool visible = extent < max && Visible();
  const bool changed = SetBarVisible(bar, visible);
  if (visible) {
    if (setChanges) {
      // Half a row and at least 1: rows 17 pixels high give a step of 8, and an empty list gives
      // 1.
      const int step = std::max(1, ItemZeroHeight() / 2);
      bar->SetSmallChange(step);
      bar->SetLargeChange(step);
    }
    bar->SetRange(min, max, extent, pos);
    oldPos = pos;
  }
  return changed;
}

bool TKvSkinCustomListView::SyncReportVBar() {
  if (FVScrollBar == nullptr) return false;
  int32_t min = 0, max = 0;
  GetScrollRange(WindowHandle(), SB_VERT, min, max);
  const int pos = GetScrollPos(WindowHandle(), SB_VERT);
  const int perPage = VisibleRowCount();
  // The range 0..max holds max+1 rows. With 10 rows per page, a max of 29 (30 rows) shows the bar,
  // while a max of 9 (10 rows) hides it.
  const bool visible = perPage < max + 1 && Visible();
  const bool changed = SetBarVisible(FVScrollBar, visible);
  if (visible) {
    FVScrollBar->SetRange(min, max, perPage, pos);
    FOldVScrollBarPos = pos;
    FVScrollBar->SetSmallChange(1);
    FVScrollBar->SetLargeChange(std::max(perPage, 1));
  }
  return changed;
}

// The list view scrolls sideways by columns: the page is the columns that fit.
bool TKvSkinCustomListView::SyncListHBar() {
  if (FHScrollBar == nullptr) return false;
  int32_t min = 0, max = 0;
  GetScrollRange(WindowHandle(), SB_HORZ, min, max);
  const int pos = GetScrollPos(WindowHandle(), SB_HORZ);
  int itemWidth = Items()->Count() > 0 ? Items()->Items(0)->DisplayRect(drBounds).Width() : 1;
  // A width of at least 1 keeps the division below from failing. For example, a list 300 wide with
  // items 100 wide has a page of 3 columns.
  if (itemWidth <= 0) itemWidth = 1;
  const int page = Width() / itemWidth;
  const bool visible = VisibleRowCount() < Items()->Count() && Visible();
  const bool changed = SetBarVisible(FHScrollBar, visible);
  if (visible) {
    FHScrollBar->SetRange(min, max, page, pos);
    FHScrollBar->SetSmallChange(1);
    // Each bar position is one column, so a click and a page both move one column.
    FHScrollBar->SetLargeChange(1);
    FOldHScrollBarPos = pos;
  }
  return changed;
}

void TKvSkinCustomListView::UpDateScrollBars() {
  // Nothing is synced without a window or when the list is under 6 pixels either way. FLockUpdate
  // skips syncing while BarChanged is moving the list, so the bar's own position isn't overwritten
  // midway.
  if (!HandleAllocated() || FLockUpdate || Width() < 6 || Height() < 6) return;
  bool changed = false;
  switch (ViewStyle()) {
    case vsIcon:
    case vsSmallIcon:
      changed = SyncPixelBar(FVScrollBar, SB_VERT, Height(), FOldVScrollBarPos, true);
      changed = SyncPixelBar(FHScrollBar, SB_HORZ, Width(), FOldHScrollBarPos, true) || changed;
      break;
    case vsReport:
      changed = SyncReportVBar();
      changed = SyncPixelBar(FHScrollBar, SB_HORZ, Width(), FOldHScrollBarPos, false) || changed;
      break;
    case vsList:
      // The list style scrolls only sideways, so the vertical bar is always hidden.
      changed = SetBarVisible(FVScrollBar, false);
      changed = SyncListHBar() || changed;
      break;
  }
  // An aligned list whose bar appeared or vanished has its parent lay out again. The guard keeps
  // the resulting WM_SIZE and paints from starting a nested update.
  if (changed && Align() != alNone && Parent() != nullptr && !FInCheckScrollBars) {
    TFlagGuard guard(FInCheckScrollBars);
    Parent()->Realign();
  }
}

// A bar moved: the list follows by the change since it was last placed.
void TKvSkinCustomListView::BarChanged(bool horizontal) {
  // The list moves by the bar's change since the last sync. In the list and report views vertical
  // positions are rows, so moving from 3 to 5 with 17-pixel rows scrolls 34 pixels; the icon views
  // scroll by pixels.
  TKvSkinScrollBar* bar = horizontal ? FHScrollBar : FVScrollBar;
  if (bar == nullptr || !HandleAllocated()) return;
  {
    TFlagGuard guard(FLockUpdate);
    if (TListItem* selected = Selected(); selected != nullptr && selected->IsEditing()) selected->CancelEdit();
    if (!horizontal) {
      const int delta = bar->Position() - FOldVScrollBarPos;
      const bool rows = ViewStyle() == vsList || ViewStyle() == vsReport;
      Scroll(0, rows ? delta * ItemZeroHeight() : delta);
      FOldVScrollBarPos = bar->Position();
    } else {
      const int delta = bar->Position() - FOldHScrollBarPos;
      if (ViewStyle() == vsList) {
        // The list view scrolls one column per WM_HSCROLL line. The loop stops early if handling a
        // message destroys the window.
        for (int i = 0; i < std::abs(delta) && HandleAllocated(); ++i)
          SendMessage(WindowHandle(), WM_HSCROLL, delta < 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
      } else {
        Scroll(delta, 0);
      }
      // The new position becomes the baseline for the next delta.
      FOldHScrollBarPos = bar->Position();
    }
  }
  // The event is raised after the guard has ended, so a handler that calls UpDateScrollBars gets a
  // real sync.
  if (OnScrollBarChange) OnScrollBarChange(bar);
}

void TKvSkinCustomListView::Change(TListItem* item, TItemChange change) {
  TCustomListView::Change(item, change);
  if (!FInCheckScrollBars) UpDateScrollBars();
}

// --- messages

void TKvSkinCustomListView::WndProc(TMessage& m) {
  // The header announces itself before the base class handles this message. LParam is the new
  // child's handle, and HeaderCreated takes it over only when it is a column header.
  if (m.Msg == WM_PARENTNOTIFY && LOWORD(m.WParam) == WM_CREATE) HeaderCreated(reinterpret_cast<HWND>(m.LParam));
  TCustomListView::WndProc(m);
  switch (m.Msg) {
    case WM_SIZE:
      // An empty list is not synced on resize. In the report view, the header is repainted after
      // the size changes.
      if (FInCheckScrollBars || Items()->Count() == 0) break;
      UpDateScrollBars();
      if (ViewStyle() == vsReport && FHeaderHandle != nullptr) InvalidateRect(FHeaderHandle, nullptr, false);
      break;
    case WM_PAINT:
      if (!FInCheckScrollBars) UpDateScrollBars();
      break;
    case WM_KEYDOWN:
    // Keys and clicks can scroll the list natively, so the bars follow its new position.
    case WM_LBUTTONUP: UpDateScrollBars(); break;
    default: break;
  }
}

void TKvSkinCustomListView::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_NCCALCSIZE:  // no frame and no native bars: the client is the whole window
    case WM_NCPAINT: m.Result = 0; return;
    default: TCustomListView::Dispatch(m);
  }
}

}  // namespace kv
