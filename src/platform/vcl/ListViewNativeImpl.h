// Private to the list view's window procedure: the state of each list-view window and the
// geometry every message and the painting share.
#pragma once

#include <vector>

#include "platform/gfx/Font.h"
#include "platform/vcl/ListView.h"

namespace kv::lv {

struct TItem {
  String Text;
  std::vector<String> SubItems;
  int Image = -1;
  LPARAM Param = 0;
  UINT State = 0;              // LVIS_*
  mutable int TextWidth = -1;  // measured once in the window's font
};

struct TColumn {
  String Text;
  int Width = 0;
  int Fmt = LVCFMT_LEFT;
  int Image = -1;
};

struct TState {
  std::vector<TItem> Items;
  std::vector<TColumn> Columns;
  TFont Font;
  mutable int LineHeight = -1;
  mutable int MaxTextWidth = -1;                              // of all captions; -1 after any change of them
  TCustomImageList* Images[3] = {nullptr, nullptr, nullptr};  // LVSIL_NORMAL, SMALL, STATE
  UINT ExStyle = 0;
  HWND Header = nullptr;
  int ItemsTop = 0;  // report view: the first row's top (below the header)
  int Top = 0;       // report: the first row shown; list: the first column shown
  TPoint Origin;     // report: x is the horizontal scroll; icon views: both, in pixels
  int Focused = -1;
  int Anchor = -1;  // where a Shift range starts
  bool Laying = false;
};

TState& StateOf(HWND hwnd);
void ForgetState(HWND hwnd);
uint32_t ViewOf(HWND hwnd);  // LVS_ICON .. LVS_LIST

// The metrics of the current font and image lists.
int LineHeight(const TState& s);
int RowHeight(const TState& s);  // report, list and small-icon rows
int TextWidthOf(const TState& s, int index);
int ListColumnWidth(const TState& s);  // list view column, small-icon cell width
TSize IconCell(const TState& s);       // icon view cell
int ColumnsWidth(const TState& s);     // report: all columns side by side

TRect ClientOf(HWND hwnd);
int RowsPerColumn(HWND hwnd, const TState& s);  // list view
int PerRow(HWND hwnd, const TState& s);         // icon views: items in one row
int CountPerPage(HWND hwnd, const TState& s);
// The item's LVIR_BOUNDS rectangle in client coordinates (scrolled).
TRect ItemBounds(HWND hwnd, const TState& s, int index);
// The part that shows the item's image (LVIR_ICON) and its caption (LVIR_LABEL).
TRect ItemPart(HWND hwnd, const TState& s, int index, int part);
int HitItem(HWND hwnd, const TState& s, TPoint p);

// Header, scroll information and scroll positions after anything that moves items: the
// header is laid out (HDM_LAYOUT) and placed, the positions clamped into the new ranges.
void Layout(HWND hwnd);
LRESULT ScrollMessage(HWND hwnd, UINT msg, WPARAM wParam);  // WM_VSCROLL / WM_HSCROLL
LRESULT ScrollByPixels(HWND hwnd, int dx, int dy);          // LVM_SCROLL
LRESULT EnsureVisible(HWND hwnd, int index);
LRESULT MouseWheel(HWND hwnd, WPARAM wParam);

void Paint(HWND hwnd, TState& s, HDC dc);

}  // namespace kv::lv
