// TPageControl and its pages: one page shows at a time, in the page area of the tab control;
// a tab per page whose tab is visible, in page order.
#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace kv {

// Keeps a page control's list of pages in step with its tabs and with which page shows. A page
// joins or leaves through SetPageControl, which reparents it and calls InsertPage or RemovePage.
// Those calls, MovePage, tab visibility and caption changes all end in UpdateTabs, which rebuilds
// the tabs from the pages whose tab is visible and marks the active one. Change maps the selected
// tab back to its page through the tab's data. SetActivePage shows that page, hides the old one
// and keeps focus in the control. Ctrl+Tab and Ctrl+Shift+Tab cycle the pages.
KV_IMPLEMENT_CLASS(TTabSheet)
KV_IMPLEMENT_CLASS(TPageControl)

namespace {
// The comma expression registers both classes during static initialisation and yields true only so
// the registration can sit in a constant's initialiser.
const bool kRegistered = (RegisterClass<TTabSheet>(), RegisterClass<TPageControl>(), true);
}  // namespace

// --- TTabSheet

void TTabSheet::Publish(TPublisher& p) {
  using S = TTabSheet;
  // The page control follows from the parent a form file reads the page into.
  p.Component("PageControl", &S::PageControl, &S::SetPageControl).Stored(false);
  p.Bool("TabVisible", &S::TabVisible, &S::SetTabVisible).Default(1);
  p.Integer("PageIndex", &S::PageIndex, &S::SetPageIndex).Stored(false);
  p.Integer("ImageIndex", &S::ImageIndex, &S::SetImageIndex).Default(0);
  p.Bool("Highlighted", &S::Highlighted, &S::SetHighlighted).Default(0);
  // The page control shows and hides its pages.
  p.Bool("Visible", &S::Visible, &S::SetVisible).Stored(false);
}

// A page starts hidden; ChangeActivePage is what shows one.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  FAlign = alClient;
  FControlStyle |= csAcceptsControls | csNoDesignVisible;
  FVisible = false;
}

TTabSheet::~TTabSheet() = default;

// Leaves the page control before the base teardown runs, so the control's list and active page no
// longer point at this page.
void TTabSheet::BeforeDestruction() {
  SetPageControl(nullptr);
  TWinControl::BeforeDestruction();
}

// RemovePage runs while the page is still in the old control's list, so that control can pick a
// successor. The new control gets the page only after SetParent, and InsertPage is what sets
// FPageControl.
void TTabSheet::SetPageControl(TPageControl* value) {
  if (FPageControl == value) return;
  if (FPageControl != nullptr) FPageControl->RemovePage(this);
  SetParent(value);
  if (value != nullptr) value->InsertPage(this);
}

// A page read into a page control goes through SetPageControl so it joins the page list; any other
// parent is a plain reparent.
void TTabSheet::SetParentComponent(TComponent* value) {
  if (auto* pages = dynamic_cast<TPageControl*>(value)) SetPageControl(pages);
  else TWinControl::SetParentComponent(value);
}

int TTabSheet::PageIndex() const { return FPageControl != nullptr ? FPageControl->IndexOfPage(this) : -1; }

void TTabSheet::SetPageIndex(int value) {
  if (FPageControl != nullptr) FPageControl->MovePage(this, value);
}

// Counts only pages with visible tabs before this one: with pages A (tab hidden), B, C, page C has
// page index 2 but tab index 1. A page without a tab gives -1.
int TTabSheet::TabIndex() const {
  if (FPageControl == nullptr || !FTabVisible) return -1;
  int index = 0;
  for (int i = 0; i < FPageControl->PageCount(); ++i) {
    const TTabSheet* page = FPageControl->Pages(i);
    if (page == this) return index;
    if (page->FTabVisible) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool value) {
  if (FTabVisible == value) return;
  FTabVisible = value;
  if (FPageControl == nullptr) return;
  // A page whose tab goes away hands the control to the next page that keeps one.
  if (!value && FPageControl->ActivePage() == this && !InState(csLoading)) {
    TTabSheet* next = FPageControl->FindNextPage(this, true, true);
    FPageControl->SetActivePage(next != this ? next : nullptr);
  }
  FPageControl->UpdateTabs();
}

void TTabSheet::SetImageIndex(int value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  if (FPageControl != nullptr) FPageControl->UpdateTabImages();
}

void TTabSheet::SetHighlighted(bool value) {
  if (FHighlighted == value) return;
  FHighlighted = value;
  if (FPageControl != nullptr) FPageControl->Invalidate();
}

void TTabSheet::Dispatch(TMessage& m) {
  if (m.Msg == CM_TEXTCHANGED) {
    // The base takes the new text first; the tabs are then rebuilt so the caption shows on this
    // page's tab.
    TWinControl::Dispatch(m);
    if (FPageControl != nullptr) FPageControl->UpdateTabs();
    return;
  }
  TWinControl::Dispatch(m);
}

// --- TPageControl

void TPageControl::Publish(TPublisher& p) {
  p.Component("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
}

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {
  // Pages are the only children; the designer adds controls to pages.
  FControlStyle &= ~csAcceptsControls;
}

TPageControl::~TPageControl() = default;

// Detaches the pages directly instead of through RemovePage, which would pick and show another
// active page during teardown.
void TPageControl::BeforeDestruction() {
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
  TCustomTabControl::BeforeDestruction();
}

TTabSheet* TPageControl::Pages(int index) const {
  return index >= 0 && index < PageCount() ? FPages[static_cast<size_t>(index)] : nullptr;
}

int TPageControl::IndexOfPage(const TTabSheet* page) const {
  auto it = std::find(FPages.begin(), FPages.end(), page);
  return it != FPages.end() ? static_cast<int>(it - FPages.begin()) : -1;
}

// New pages go last, and the active page does not change.
void TPageControl::InsertPage(TTabSheet* page) {
  FPages.push_back(page);
  page->FPageControl = this;
  UpdateTabs();
}

// The successor is found before the page leaves the list, since FindNextPage locates it by index;
// at design time a page qualifies even with its tab hidden. FActivePage is cleared before
// SetActivePage so that ChangeActivePage does not hide the removed page.
void TPageControl::RemovePage(TTabSheet* page) {
  TTabSheet* next = nullptr;
  if (page == FActivePage) {
    next = FindNextPage(page, true, !InState(csDesigning));
    if (next == page) next = nullptr;
  }
  std::erase(FPages, page);
  page->FPageControl = nullptr;
  if (page == FActivePage) {
    FActivePage = nullptr;
    SetActivePage(next);
  }
  UpdateTabs();
}

// The target is clamped into the list: with 4 pages, MovePage(p, 9) puts p last.
void TPageControl::MovePage(TTabSheet* page, int index) {
  const int from = IndexOfPage(page);
  if (from < 0) return;
  index = std::clamp(index, 0, PageCount() - 1);
  if (index == from) return;
  FPages.erase(FPages.begin() + from);
  FPages.insert(FPages.begin() + index, page);
  UpdateTabs();
}

// Each tab's data is its page, which is how UpdateActivePage and GetImageIndex get back from a tab
// to a page. Pages with hidden tabs add no entry.
void TPageControl::UpdateTabs() {
  std::vector<TTabEntry> tabs;
  int selected = -1;
  for (TTabSheet* page : FPages) {
    if (!page->TabVisible()) continue;
    if (page == FActivePage) selected = static_cast<int>(tabs.size());
    tabs.push_back({page->Caption(), page});
  }
  SetTabs(std::move(tabs), selected);
}

// --- the active page

void TPageControl::ChangeActivePage(TTabSheet* page) {
  // Whether focus was inside the old page is noted before anything is hidden; after the switch,
  // focus moves to the page control if it can take it. The new page shows before the old one
  // hides.
  if (FActivePage == page) return;
  // The focus leaves a page that is hidden for the page control itself.
  TWinControl* focused = FindControl(GetFocus());
  const bool focusInside = FActivePage != nullptr && focused != nullptr &&
                           (focused == FActivePage || FActivePage->ContainsControl(focused));
  if (page != nullptr) {
    page->BringToFront();
    page->SetVisible(true);
  }
  if (FActivePage != nullptr) FActivePage->SetVisible(false);
  FActivePage = page;
  if (focusInside && CanFocus()) SetFocus();
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // Pages of another control are ignored. A page whose tab is hidden gives tab index -1, so no tab
  // is selected.
  if (page != nullptr && page->PageControl() != this) return;
  ChangeActivePage(page);
  SetTabIndex(page != nullptr ? page->TabIndex() : -1);
}

int TPageControl::ActivePageIndex() const { return IndexOfPage(FActivePage); }

void TPageControl::SetActivePageIndex(int value) { SetActivePage(Pages(value)); }

void TPageControl::UpdateActivePage() {
  if (auto* page = dynamic_cast<TTabSheet*>(TabData(TabIndex()))) SetActivePage(page);
}

// Shows the page behind the selected tab before the base raises its event.
void TPageControl::Change() {
  if (TabIndex() >= 0) UpdateActivePage();
  TCustomTabControl::Change();
}

// Walks the pages in a circle, starting after (or before) current and ending with current itself.
// For example, with 3 pages and current at 2 going forward, it visits 0, 1, 2. A page not in the
// list starts the walk at the first page going forward or the last going back. If no page
// qualifies, the result is null.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  const int n = PageCount();
  if (n == 0) return nullptr;
  int start = IndexOfPage(current);
  if (start < 0) start = goForward ? n - 1 : 0;
  int i = start;
  do {
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* page = FPages[static_cast<size_t>(i)];
    if (!checkTabVisible || page->TabVisible()) return page;
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  TTabSheet* page = FindNextPage(FActivePage, goForward, checkTabVisible);
  // CanChange may refuse the switch. After it, Change runs as it does for a tab selection.
  if (page == nullptr || page == FActivePage || !CanChange()) return;
  SetActivePage(page);
  Change();
}

// Uses the page's own image index, or the tab index when a tab has no page; OnGetImageIndex gets
// that index to adjust before it is returned.
int TPageControl::GetImageIndex(int tabIndex) {
  const auto* page = dynamic_cast<const TTabSheet*>(TabData(tabIndex));
  int index = page != nullptr ? page->ImageIndex() : tabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, tabIndex, index);
  return index;
}

// --- streaming

void TPageControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  // Only pages owned by the root being written are streamed, as children of the page control.
  for (TTabSheet* page : FPages)
    if (page->Owner() == root) proc(page);
}

void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  UpdateTabs();
}

// --- keys

void TPageControl::CMDialogKey(TMessage& m) {
  // Ctrl+Tab selects the next page and Ctrl+Shift+Tab the previous one, only while focus is on the
  // control or inside it; Result 1 marks the key as used.
  const TShiftState shift = KeyDataToShiftState(m.LParam);
  HWND focus = GetFocus();
  if (m.WParam == VK_TAB && (shift & ssCtrl) != 0 && HandleAllocated() &&
      (focus == FHandle || IsChild(FHandle, focus))) {
    SelectNextPage((shift & ssShift) == 0);
    m.Result = 1;
    return;
  }
  TCustomTabControl::Dispatch(m);
}

void TPageControl::Dispatch(TMessage& m) {
  if (m.Msg == CM_DIALOGKEY) {
    CMDialogKey(m);
    return;
  }
  TCustomTabControl::Dispatch(m);
}

}  // namespace kv
