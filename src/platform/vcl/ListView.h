// The list view of the control framework: TCustomListView / TListView over the window system's
// list view ("SysListView32"), with its columns (TListColumns) and items (TListItems), and the
// column header window ("SysHeader32") the list view makes for its report view.
//
// As with the tab control, the list view's own behaviour (items, geometry of the four view
// styles, scrolling and scroll information, selection by mouse and keys, plain painting) lives
// in the window procedure ListViewWndProc, which TCustomListView makes its default procedure:
// a descendant sees every message first and can let the list view answer (Base::Dispatch).
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Controls.h"

namespace kv {

class TCustomImageList;
class TChangeLink;
class TCustomListView;

// clang-format off
// --- list-view messages (LVM_FIRST = $1000). Items travel as LVITEM*, columns as LVCOLUMN*,
// rectangles as TRect*; texts are Strings inside the records.
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2, LVM_SETIMAGELIST = LVM_FIRST + 3,
  LVM_GETITEMCOUNT = LVM_FIRST + 4, LVM_DELETEITEM = LVM_FIRST + 8,
  LVM_DELETEALLITEMS = LVM_FIRST + 9, LVM_GETNEXTITEM = LVM_FIRST + 12,
  LVM_GETITEMRECT = LVM_FIRST + 14, LVM_HITTEST = LVM_FIRST + 18,
  LVM_ENSUREVISIBLE = LVM_FIRST + 19, LVM_SCROLL = LVM_FIRST + 20,
  LVM_DELETECOLUMN = LVM_FIRST + 28, LVM_GETCOLUMNWIDTH = LVM_FIRST + 29,
  LVM_SETCOLUMNWIDTH = LVM_FIRST + 30, LVM_GETHEADER = LVM_FIRST + 31,
  LVM_GETTOPINDEX = LVM_FIRST + 39, LVM_GETCOUNTPERPAGE = LVM_FIRST + 40,
  LVM_SETITEMSTATE = LVM_FIRST + 43, LVM_GETITEMSTATE = LVM_FIRST + 44,
  LVM_GETSELECTEDCOUNT = LVM_FIRST + 50, LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,
  LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55, LVM_GETITEM = LVM_FIRST + 75,
  LVM_SETITEM = LVM_FIRST + 76, LVM_INSERTITEM = LVM_FIRST + 77, LVM_GETCOLUMN = LVM_FIRST + 95,
  LVM_SETCOLUMN = LVM_FIRST + 96, LVM_INSERTCOLUMN = LVM_FIRST + 97;
// Styles: the view in the low two bits.
constexpr uint32_t LVS_ICON = 0x0, LVS_REPORT = 0x1, LVS_SMALLICON = 0x2, LVS_LIST = 0x3,
  LVS_TYPEMASK = 0x3, LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8, LVS_NOCOLUMNHEADER = 0x4000,
  LVS_NOSORTHEADER = 0x8000;
constexpr uint32_t LVS_EX_GRIDLINES = 0x1, LVS_EX_HEADERDRAGDROP = 0x10, LVS_EX_FULLROWSELECT = 0x20;
// LVSIL_* image lists; LVIF_* item fields; LVIS_* states; LVNI_* searches; LVIR_* rectangles.
constexpr int LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2;
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8;
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2;
constexpr UINT LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2;
constexpr int LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2, LVIR_SELECTBOUNDS = 3;
constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_IMAGE = 0x10;
constexpr int LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2;
constexpr UINT LVHT_NOWHERE = 0x1, LVHT_ONITEMICON = 0x2, LVHT_ONITEMLABEL = 0x4,
  LVHT_ONITEM = 0xE;
// Notifications to the parent (WM_NOTIFY with an NMLISTVIEW).
constexpr int32_t LVN_ITEMCHANGED = -101, LVN_COLUMNCLICK = -108;

// --- header messages (HDM_FIRST = $1200); items travel as HDITEM*.
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0, HDM_DELETEITEM = HDM_FIRST + 2,
  HDM_LAYOUT = HDM_FIRST + 5, HDM_HITTEST = HDM_FIRST + 6, HDM_GETITEMRECT = HDM_FIRST + 7,
  HDM_INSERTITEM = HDM_FIRST + 10, HDM_GETITEM = HDM_FIRST + 11, HDM_SETITEM = HDM_FIRST + 12,
  HDM_GETORDERARRAY = HDM_FIRST + 17, HDM_SETORDERARRAY = HDM_FIRST + 18;
constexpr uint32_t HDS_HORZ = 0x0, HDS_BUTTONS = 0x2, HDS_FULLDRAG = 0x80;
constexpr UINT HDI_WIDTH = 0x1, HDI_TEXT = 0x2, HDI_FORMAT = 0x4, HDI_LPARAM = 0x8,
  HDI_IMAGE = 0x20, HDI_ORDER = 0x80;
constexpr int HDF_LEFT = 0, HDF_RIGHT = 1, HDF_CENTER = 2;
// Notifications to the header's parent (WM_NOTIFY with an NMHEADER).
constexpr int32_t HDN_ITEMCLICK = -322;
// clang-format on

struct LVITEM {
  UINT mask = 0;
  int32_t iItem = 0;
  int32_t iSubItem = 0;  // 0: the item's caption; n: its n-th sub-item
  UINT state = 0;
  UINT stateMask = 0;
  String pszText;
  int32_t iImage = -1;
  LPARAM lParam = 0;
};

struct LVCOLUMN {
  UINT mask = 0;
  int32_t fmt = LVCFMT_LEFT;
  int32_t cx = 0;
  String pszText;
  int32_t iImage = -1;
};

struct NMLISTVIEW {
  NMHDR hdr;
  int32_t iItem = -1;
  int32_t iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  TPoint ptAction;
  LPARAM lParam = 0;
};

struct LVHITTESTINFO {
  TPoint pt;
  UINT flags = 0;
  int32_t iItem = -1;
};

struct HDITEM {
  UINT mask = 0;
  int32_t cxy = 0;
  String pszText;
  int32_t fmt = HDF_LEFT;
  LPARAM lParam = 0;
  int32_t iImage = -1;
  int32_t iOrder = 0;
};

// HDM_LAYOUT: prc is the rectangle the header may take (the header's parent's client area);
// the header fills pwpos with its place and moves prc's top below itself.
struct HDLAYOUT {
  TRect* prc = nullptr;
  WINDOWPOS* pwpos = nullptr;
};

struct NMHEADER {
  NMHDR hdr;
  int32_t iItem = -1;
  int32_t iButton = 0;
};

// The window procedures and their classes ("SysListView32", "SysHeader32"), registered once.
LRESULT ListViewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT HeaderControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void EnsureListViewClass();
void EnsureHeaderClass();

// --- the framework's side

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };

class TListItem;
class TListColumn;
using TLVChangeEvent = TEvent<TObject*, TListItem*, TItemChange>;
using TLVSelectItemEvent = TEvent<TObject*, TListItem*, bool>;
using TLVColumnClickEvent = TEvent<TObject*, TListColumn*>;

class TListColumn : public TCollectionItem {
  KV_CLASS(TListColumn, TCollectionItem)
 public:
  explicit TListColumn(TCollection* collection);
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;
  String DisplayName() const override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);

 private:
  String FCaption;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  int FImageIndex = -1;
};

class TListColumns : public TOwnedCollection {
  KV_CLASS(TListColumns, TOwnedCollection)
 public:
  explicit TListColumns(TCustomListView* owner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(int index) const { return ItemAs<TListColumn>(index); }
  TCustomListView* Owner() const { return FListView; }

 protected:
  void Update(TCollectionItem* item) override;

 private:
  friend class TCustomListView;
  TCustomListView* FListView;
};

// An item: its caption, image and sub-items (the texts of the report view's further columns).
// Selection and focus live in the window while it exists.
class TListItem : public TCollectionItem {
  KV_CLASS(TListItem, TCollectionItem)
 public:
  explicit TListItem(TCollection* collection);
  ~TListItem() override;
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;
  String DisplayName() const override { return FCaption; }
  void SetIndex(int index) override;

  TCustomListView* ListView() const;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  TStrings* SubItems() const { return FSubItems.get(); }
  void SetSubItems(const TStrings* value);
  bool Selected() const;
  void SetSelected(bool value);
  bool Focused() const;
  void SetFocused(bool value);
  void* Data() const { return FData; }
  void SetData(void* value) { FData = value; }
  // The item's rectangle in the list view's client coordinates (empty without a window).
  TRect DisplayRect(TDisplayCode code) const;
  // Scrolls the list so that the item shows (partly, when partialOK).
  void MakeVisible(bool partialOK);
  // Label editing is not offered by this list view: never editing, nothing to cancel.
  bool IsEditing() const { return false; }
  void CancelEdit() {}

 private:
  friend class TCustomListView;
  bool State(UINT mask) const;
  void SetState(UINT mask, bool value);
  String FCaption;
  int FImageIndex = -1;
  std::unique_ptr<TStringList> FSubItems;
  void* FData = nullptr;
  UINT FState = 0;  // while there is no window
};

class TListItems : public TOwnedCollection {
  KV_CLASS(TListItems, TOwnedCollection)
 public:
  explicit TListItems(TCustomListView* owner);
  TListItem* Add() { return static_cast<TListItem*>(TCollection::Add()); }
  TListItem* Insert(int index) { return static_cast<TListItem*>(TCollection::Insert(index)); }
  TListItem* Items(int index) const { return ItemAs<TListItem>(index); }
  TListItem* Item(int index) const { return Items(index); }
  TCustomListView* Owner() const { return FListView; }

 protected:
  void Update(TCollectionItem* item) override;
  void Notify(TCollectionItem* item, TCollectionNotification action) override;

 private:
  friend class TListItem;
  friend class TCustomListView;
  TCustomListView* FListView;
  bool FOrderChanged = false;
};

class TCustomListView : public TWinControl {
  KV_CLASS(TCustomListView, TWinControl)
 public:
  explicit TCustomListView(TComponent* owner);
  ~TCustomListView() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  void Dispatch(TMessage& message) override;

  TListColumns* Columns() const { return FColumns.get(); }
  TListItems* Items() const { return FItems.get(); }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool value);
  // Columns may be dragged to a new place (the header's order array).
  bool FullDrag() const { return FFullDrag; }
  void SetFullDrag(bool value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* value);

  // The first selected item (nullptr when none); setting selects only that item.
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  int ItemIndex() const;
  void SetItemIndex(int value);
  int SelCount() const;
  TListItem* ItemFocused() const;
  TListItem* TopItem() const;
  // Whole rows (report), items (list) that fit; every item in the icon views.
  int VisibleRowCount() const;
  TListItem* GetItemAt(int x, int y) const;
  // Scrolls by pixels (report: dy rounded to whole rows; list: dx to whole columns).
  void Scroll(int dx, int dy);
  bool IsEditing() const { return false; }

  TLVChangeEvent OnChange;
  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;

 protected:
  friend class TListColumns;
  friend class TListItems;
  friend class TListItem;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  // An item changed (state changes come from the window); raises OnChange.
  virtual void Change(TListItem* item, TItemChange change);
  virtual void ColClick(TListColumn* column);
  // The window's copies follow the collections.
  void UpdateColumns();
  void UpdateItem(TListItem* item);
  void InsertWindowItem(TListItem* item, int index);
  void DeleteWindowItem(int index);
  void SendItems();
  void UpdateStyle();

  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  TViewStyle FViewStyle = vsIcon;
  bool FShowColumnHeaders = true;
  bool FMultiSelect = false;
  bool FRowSelect = false;
  bool FGridLines = false;
  bool FFullDrag = false;
  bool FHideSelection = true;
  bool FReadOnly = false;
  bool FColumnClick = true;
  TCustomImageList* FSmallImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;

 private:
  void CNNotify(TMessage& m);
  void ImageListChange(TObject*);
  void SendItemTexts(int index, const TListItem* item);
  void SetStyleBit(uint32_t bit, bool on);
  void SetExStyleBit(uint32_t bit, bool on);
  TChangeLink* FSmallChangeLink = nullptr;
  TChangeLink* FLargeChangeLink = nullptr;
};

class TListView : public TCustomListView {
  KV_CLASS(TListView, TCustomListView)
 public:
  using TCustomListView::TCustomListView;
  static void Publish(TPublisher& p);
};

}  // namespace kv
