// TCustomListView: the framework's side of the list view. It keeps the columns, items and
// settings, makes the window's styles, columns and items follow them (and sends them again
// when the window is made anew), and turns the list view's notifications into Change,
// OnSelectItem and ColClick.
#include "platform/vcl/ListView.h"

#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomListView)
KV_IMPLEMENT_CLASS(TListView)

namespace {
const TEnumNames kViewStyleNames = {"vsIcon", "vsSmallIcon", "vsList", "vsReport"};
const bool kRegistered = (RegisterClass<TListView>(), true);

// Indexed by TViewStyle, so its order must match that enumeration and kViewStyleNames.
constexpr uint32_t kViewBits[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
}  // namespace

void TListView::Publish(TPublisher&) {}

void TCustomListView::Publish(TPublisher& p) {
  using C = TCustomListView;
  p.Integer("Color", &C::Color, &C::SetColor).Idents(ColorIdents()).Default(clWindow);
  p.Bool("ParentColor", &C::ParentColor, &C::SetParentColor).Default(0);
  p.Bool("TabStop", &C::TabStop, &C::SetTabStop).Default(1);
  p.Object("Columns", &C::Columns);
  p.Object("Items", &C::Items);
  p.Enum("ViewStyle", &C::ViewStyle, &C::SetViewStyle, kViewStyleNames).Default(vsIcon);
  p.Bool("ShowColumnHeaders", &C::ShowColumnHeaders, &C::SetShowColumnHeaders).Default(1);
  p.Bool("MultiSelect", &C::MultiSelect, &C::SetMultiSelect).Default(0);
  p.Bool("RowSelect", &C::RowSelect, &C::SetRowSelect).Default(0);
  p.Bool("GridLines", &C::GridLines, &C::SetGridLines).Default(0);
  p.Bool("FullDrag", &C::FullDrag, &C::SetFullDrag).Default(0);
  p.Bool("HideSelection", &C::HideSelection, &C::SetHideSelection).Default(1);
  p.Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(0);
  p.Bool("ColumnClick", &C::ColumnClick, &C::SetColumnClick).Default(1);
  p.Component("SmallImages", &C::SmallImages, &C::SetSmallImages);
  p.Component("LargeImages", &C::LargeImages, &C::SetLargeImages);
  p.Event("OnChange", &C::OnChange);
  p.Event("OnSelectItem", &C::OnSelectItem);
  p.Event("OnColumnClick", &C::OnColumnClick);
}

TCustomListView::TCustomListView(TComponent* owner) : TWinControl(owner) {
  EnsureListViewClass();
  // The window class is registered first, then its window procedure becomes the default for this
  // control.
  FDefWndProc = &ListViewWndProc;
  FColumns = std::make_unique<TListColumns>(this);
  FItems = std::make_unique<TListItems>(this);
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  FWidth = 250;
  FHeight = 150;
  // There is one link per list because a link has only one Sender. Both links lead to
  // ImageListChange.
  FSmallChangeLink = new TChangeLink;
  FSmallChangeLink->OnChange = [this](TObject* s) { ImageListChange(s); };
  FLargeChangeLink = new TChangeLink;
  FLargeChangeLink->OnChange = [this](TObject* s) { ImageListChange(s); };
}

TCustomListView::~TCustomListView() {
  // The collections go after this object's part of the destruction: they no longer tell it.
  FItems->FListView = nullptr;
  FColumns->FListView = nullptr;
}

void TCustomListView::BeforeDestruction() {
  TWinControl::BeforeDestruction();
  // Freeing a registered link unregisters it from its list. The pointer is set to null so a later
  // pass skips it.
  for (TChangeLink** link : {&FSmallChangeLink, &FLargeChangeLink}) {
    if (*link != nullptr) (*link)->Free();
    *link = nullptr;
  }
}

// --- the window

void TCustomListView::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // Fields that are on by default map to "off" style bits, so each bit is set only when its field
  // is false.
  params.Style |= WS_CLIPCHILDREN | kViewBits[FViewStyle];
  if (!FMultiSelect) params.Style |= LVS_SINGLESEL;
  if (!FHideSelection) params.Style |= LVS_SHOWSELALWAYS;
  if (!FShowColumnHeaders) params.Style |= LVS_NOCOLUMNHEADER;
  if (!FColumnClick) params.Style |= LVS_NOSORTHEADER;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListView::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(&Font()), 0);
  UINT ex = 0;
  if (FRowSelect) ex |= LVS_EX_FULLROWSELECT;
  if (FGridLines) ex |= LVS_EX_GRIDLINES;
  if (FFullDrag) ex |= LVS_EX_HEADERDRAGDROP;
  SendMessage(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex);
  // A new window knows no image lists, so both are sent again.
  SendMessage(FHandle, LVM_SETIMAGELIST, LVSIL_SMALL, PtrToLParam(FSmallImages));
  SendMessage(FHandle, LVM_SETIMAGELIST, LVSIL_NORMAL, PtrToLParam(FLargeImages));
  // Columns go in before the items so that SendItemTexts finds the sub-item columns already
  // present.
  UpdateColumns();
  SendItems();
}

void TCustomListView::DestroyWnd() {
  // Selection and focus live in the window: the items keep them until the next one.
  for (int i = 0; i < FItems->Count(); ++i) {
    TListItem* item = FItems->Items(i);
    // Only the selected and focused bits are asked for. InsertWindowItem passes them back as
    // lv.state when the window is made again.
    item->FState =
        static_cast<UINT>(SendMessage(FHandle, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED | LVIS_FOCUSED));
  }
  TWinControl::DestroyWnd();
}

void TCustomListView::UpdateColumns() {
  if (FHandle == nullptr) return;
  // Column 0 is deleted until the message reports failure, which happens once no columns are left.
  while (SendMessage(FHandle, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  static constexpr int kFormats[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
  for (int i = 0; i < FColumns->Count(); ++i) {
    const TListColumn* c = FColumns->Items(i);
    LVCOLUMN col;
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_IMAGE;
    col.pszText = c->Caption();
    col.cx = c->Width();
    // Alignment indexes kFormats, so its values must stay 0 for left, 1 for right and 2 for
    // centre.
    col.fmt = kFormats[c->Alignment()];
    col.iImage = c->ImageIndex();
    SendMessage(FHandle, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), PtrToLParam(&col));
  }
  // Sub-items are shown per column.
  for (int i = 0; i < FItems->Count(); ++i) SendItemTexts(i, FItems->Items(i));
}

void TCustomListView::SendItemTexts(int index, const TListItem* item) {
  // This also clears the columns that have no sub-item. With 2 sub-items and 4 columns, subs is 3
  // and column 3 gets an empty text. With 5 sub-items and 2 columns, all 5 are sent.
  const int subs = std::max(item->SubItems()->Count(), FColumns->Count() - 1);
  for (int k = 1; k <= subs; ++k) {
    LVITEM sub;
    sub.mask = LVIF_TEXT;
    sub.iItem = index;
    sub.iSubItem = k;
    sub.pszText = k <= item->SubItems()->Count() ? item->SubItems()->Strings(k - 1) : String();
    SendMessage(FHandle, LVM_SETITEM, 0, PtrToLParam(&sub));
  }
}

void TCustomListView::InsertWindowItem(TListItem* item, int index) {
  if (FHandle == nullptr) return;
  LVITEM lv;
  lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  lv.iItem = index;
  lv.pszText = item->Caption();
  lv.iImage = item->ImageIndex();
  // The window keeps a pointer to the framework's item in lParam.
  lv.lParam = PtrToLParam(item);
  lv.state = item->FState;
  // Only the selected and focused bits of FState are applied, and the rest of the window's state
  // is left alone.
  lv.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(FHandle, LVM_INSERTITEM, 0, PtrToLParam(&lv));
  SendItemTexts(index, item);
}

void TCustomListView::UpdateItem(TListItem* item) {
  if (FHandle == nullptr) return;
  LVITEM lv;
  lv.mask = LVIF_TEXT | LVIF_IMAGE;
  // The item's current index in FItems is taken as its row in the window.
  lv.iItem = item->Index();
  lv.pszText = item->Caption();
  lv.iImage = item->ImageIndex();
  SendMessage(FHandle, LVM_SETITEM, 0, PtrToLParam(&lv));
  SendItemTexts(lv.iItem, item);
}

void TCustomListView::DeleteWindowItem(int index) {
  if (FHandle != nullptr) SendMessage(FHandle, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

void TCustomListView::SendItems() {
  if (FHandle == nullptr) return;
  SendMessage(FHandle, LVM_DELETEALLITEMS, 0, 0);
  // Items are inserted in collection order, so row i in the window is always FItems->Items(i).
  // Selected, GetItemAt and CNNotify rely on that mapping.
  for (int i = 0; i < FItems->Count(); ++i) InsertWindowItem(FItems->Items(i), i);
}

// --- settings

void TCustomListView::SetStyleBit(uint32_t bit, bool on) {
  // Without a window nothing is sent, and CreateParams applies the field when the window is made.
  if (FHandle == nullptr) return;
  const auto style = static_cast<uint32_t>(GetWindowLongPtr(FHandle, GWL_STYLE));
  SetWindowLongPtr(FHandle, GWL_STYLE, static_cast<LONG_PTR>(on ? style | bit : style & ~bit));
  Invalidate();
}

void TCustomListView::SetExStyleBit(uint32_t bit, bool on) {
  // The wParam mask limits the change to this one extended bit.
  if (FHandle != nullptr) SendMessage(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, bit, on ? bit : 0);
}

void TCustomListView::SetViewStyle(TViewStyle value) {
  if (FViewStyle == value) return;
  FViewStyle = value;
  if (FHandle == nullptr) return;
  const auto style = static_cast<uint32_t>(GetWindowLongPtr(FHandle, GWL_STYLE));
  // LVS_TYPEMASK clears the old view bits before the new ones are set, so only one view is ever
  // on.
  SetWindowLongPtr(FHandle, GWL_STYLE, static_cast<LONG_PTR>((style & ~LVS_TYPEMASK) | kViewBits[value]));
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool value) {
  if (FShowColumnHeaders == value) return;
  FShowColumnHeaders = value;
  // A new window makes a new header, announced to the control like the first one.
  RecreateWnd();
}

void TCustomListView::SetMultiSelect(bool value) {
  if (FMultiSelect == value) return;
  FMultiSelect = value;
  // The bit is the opposite of the setting: MultiSelect on turns LVS_SINGLESEL off.
  SetStyleBit(LVS_SINGLESEL, !value);
}

void TCustomListView::SetHideSelection(bool value) {
  if (FHideSelection == value) return;
  FHideSelection = value;
  SetStyleBit(LVS_SHOWSELALWAYS, !value);
}

void TCustomListView::SetColumnClick(bool value) {
  if (FColumnClick == value) return;
  FColumnClick = value;
  SetStyleBit(LVS_NOSORTHEADER, !value);
}

void TCustomListView::SetRowSelect(bool value) {
  // This setter does not compare with the old value, so the bit is sent on every call.
  FRowSelect = value;
  SetExStyleBit(LVS_EX_FULLROWSELECT, value);
}

void TCustomListView::SetGridLines(bool value) {
  FGridLines = value;
  SetExStyleBit(LVS_EX_GRIDLINES, value);
}

void TCustomListView::SetFullDrag(bool value) {
  FFullDrag = value;
  SetExStyleBit(LVS_EX_HEADERDRAGDROP, value);
}

void TCustomListView::SetSmallImages(TCustomImageList* value) {
  // Nothing is sent when the list did not change.
  if (!ChangeImageList(this, FSmallChangeLink, FSmallImages, value)) return;
  if (FHandle != nullptr) SendMessage(FHandle, LVM_SETIMAGELIST, LVSIL_SMALL, PtrToLParam(FSmallImages));
}

void TCustomListView::SetLargeImages(TCustomImageList* value) {
  if (!ChangeImageList(this, FLargeChangeLink, FLargeImages, value)) return;
  if (FHandle != nullptr) SendMessage(FHandle, LVM_SETIMAGELIST, LVSIL_NORMAL, PtrToLParam(FLargeImages));
}

void TCustomListView::ImageListChange(TObject*) {
  // The images' size may have changed: the window measures again.
  if (FHandle == nullptr) return;
  SendMessage(FHandle, LVM_SETIMAGELIST, LVSIL_SMALL, PtrToLParam(FSmallImages));
  SendMessage(FHandle, LVM_SETIMAGELIST, LVSIL_NORMAL, PtrToLParam(FLargeImages));
}

void TCustomListView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // A freed image list is dropped through the setter, which also unregisters its link and sends
  // the window a null list.
  if (operation != TOperation::opRemove) return;
  if (component == FSmallImages) SetSmallImages(nullptr);
  if (component == FLargeImages) SetLargeImages(nullptr);
}

void TCustomListView::Loaded() {
  TWinControl::Loaded();
  // The columns are sent again once loading ends; without a window this does nothing.
  UpdateColumns();
}

// --- items

TListItem* TCustomListView::Selected() const {
  // Without a window, selection comes from FState, which DestroyWnd saved.
  if (FHandle == nullptr) {
    for (int i = 0; i < FItems->Count(); ++i)
      if ((FItems->Items(i)->FState & LVIS_SELECTED) != 0) return FItems->Items(i);
    return nullptr;
  }
  // Starting from -1 searches from the first item and returns the first selected one.
  const auto i = static_cast<int>(SendMessage(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return i >= 0 && i < FItems->Count() ? FItems->Items(i) : nullptr;
}

void TCustomListView::SetSelected(TListItem* item) {
  // Every item is cleared first, so even in multi-select at most this one item stays selected, and
  // it also gets the focus.
  for (int i = 0; i < FItems->Count(); ++i) FItems->Items(i)->SetSelected(false);
  if (item == nullptr) return;
  item->SetSelected(true);
  item->SetFocused(true);
}

int TCustomListView::ItemIndex() const {
  const TListItem* item = Selected();
  return item != nullptr ? item->Index() : -1;
}

void TCustomListView::SetItemIndex(int value) {
  // An index out of range clears the selection.
  SetSelected(value >= 0 && value < FItems->Count() ? FItems->Items(value) : nullptr);
}

int TCustomListView::SelCount() const {
  // The count comes from the window while one exists, and otherwise from each item's saved FState.
  if (FHandle != nullptr) return static_cast<int>(SendMessage(FHandle, LVM_GETSELECTEDCOUNT, 0, 0));
  int n = 0;
  for (int i = 0; i < FItems->Count(); ++i) n += (FItems->Items(i)->FState & LVIS_SELECTED) != 0 ? 1 : 0;
  return n;
}

TListItem* TCustomListView::ItemFocused() const {
  // Unlike Selected, there is no saved-state fallback: without a window the result is null.
  if (FHandle == nullptr) return nullptr;
  const auto i = static_cast<int>(SendMessage(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  return i >= 0 && i < FItems->Count() ? FItems->Items(i) : nullptr;
}

TListItem* TCustomListView::TopItem() const {
  if (FHandle == nullptr || FItems->Count() == 0) return nullptr;
  const auto i = static_cast<int>(SendMessage(FHandle, LVM_GETTOPINDEX, 0, 0));
  return i >= 0 && i < FItems->Count() ? FItems->Items(i) : nullptr;
}

int TCustomListView::VisibleRowCount() const {
  return FHandle != nullptr ? static_cast<int>(SendMessage(FHandle, LVM_GETCOUNTPERPAGE, 0, 0)) : 0;
}

TListItem* TCustomListView::GetItemAt(int x, int y) const {
  if (FHandle == nullptr) return nullptr;
  LVHITTESTINFO info;
  info.pt = {x, y};
  const auto i = static_cast<int>(SendMessage(FHandle, LVM_HITTEST, 0, PtrToLParam(&info)));
  return i >= 0 && i < FItems->Count() ? FItems->Items(i) : nullptr;
}

void TCustomListView::Scroll(int dx, int dy) {
  // The intptr_t cast keeps a negative dx negative once it is widened to WPARAM.
  if (FHandle != nullptr) SendMessage(FHandle, LVM_SCROLL, static_cast<WPARAM>(static_cast<intptr_t>(dx)), dy);
}

void TCustomListView::Change(TListItem* item, TItemChange change) {
  if (OnChange) OnChange(this, item, change);
}

void TCustomListView::ColClick(TListColumn* column) {
  if (OnColumnClick) OnColumnClick(this, column);
}

// --- messages

void TCustomListView::CNNotify(TMessage& m) {
  const auto* hdr = LParamToPtr<const NMHDR>(m.LParam);
  m.Result = 0;
  if (hdr == nullptr) return;
  const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
  // Only state changes are reported; item changes without LVIF_STATE are ignored here.
  if (hdr->code == LVN_ITEMCHANGED && (nm->uChanged & LVIF_STATE) != 0) {
    TListItem* item = nm->iItem >= 0 && nm->iItem < FItems->Count() ? FItems->Items(nm->iItem) : nullptr;
    Change(item, ctState);
    // XOR keeps only the bits that changed. A change that only moves focus reaches Change but not
    // OnSelectItem.
    if (((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED) != 0 && OnSelectItem)
      OnSelectItem(this, item, (nm->uNewState & LVIS_SELECTED) != 0);
  } else if (hdr->code == LVN_COLUMNCLICK && nm->iSubItem >= 0 && nm->iSubItem < FColumns->Count()) {
    ColClick(FColumns->Items(nm->iSubItem));
  }
}

void TCustomListView::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: CNNotify(m); return;
    case WM_GETDLGCODE: DefaultHandler(m); return;  // the list wants the arrows
    case CM_FONTCHANGED:
      TWinControl::Dispatch(m);
      // After the base handling, the font is sent with lParam 1 so the window redraws, whereas
      // CreateWnd sends it with 0.
      if (FHandle != nullptr) SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(&Font()), 1);
      return;
    default: TWinControl::Dispatch(m);
  }
}

}  // namespace kv
