// Plain painting of the window system's list view: only the items that meet the DC's clip are
// drawn, each with its image and caption (report view: one cell per column), the selected ones
// on the highlight colour while the list has the focus (or LVS_SHOWSELALWAYS), else on the
// button face; LVS_EX_GRIDLINES draws the cell lines of the report view. The background is
// the window's erase.
#include <algorithm>

#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextConsts.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListViewNativeImpl.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace kv::lv {

namespace {

// A caption is inset by half of kCellPadding on each side, a sub-item by all of it.
constexpr int kCellPadding = 6;

struct TRange {
  int First = 0, Last = -1;
};

// Rounds toward minus infinity for positive b, so a clip above the first row gives a negative row
// that later clamps to 0. Example: FloorDiv(-1, 20) is -1, while -1 / 20 is 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The items that may meet the clip rectangle.
TRange Visible(HWND hwnd, const TState& s, const TRect& clip) {
  const int n = static_cast<int>(s.Items.size()), rowH = RowHeight(s);
  TRange r;
  switch (ViewOf(hwnd)) {
    case LVS_REPORT:
      // Rows count from ItemsTop, below the header. Example: ItemsTop 24, rows of 20, Top 10, clip
      // 24..64 gives rows 10..11.
      r.First = s.Top + FloorDiv(clip.Top - s.ItemsTop, rowH);
      r.Last = s.Top + FloorDiv(clip.Bottom - 1 - s.ItemsTop, rowH);
      break;
    case LVS_LIST: {
      const int rows = RowsPerColumn(hwnd, s), w = ListColumnWidth(s);
      // Whole columns of items are taken, each holding rows items.
      r.First = (s.Top + FloorDiv(clip.Left, w)) * rows;
      r.Last = (s.Top + FloorDiv(clip.Right - 1, w) + 1) * rows - 1;
      break;
    }
    default: {
      const int per = PerRow(hwnd, s);
      const int cellH = ViewOf(hwnd) == LVS_ICON ? IconCell(s).cy : rowH;
      // Whole rows of cells are taken, shifted by the vertical scroll.
      r.First = FloorDiv(clip.Top + s.Origin.Y, cellH) * per;
      r.Last = (FloorDiv(clip.Bottom - 1 + s.Origin.Y, cellH) + 1) * per - 1;
    }
  }
  // Clamped to the items that exist; an empty list gives Last -1, below First.
  r.First = std::max(r.First, 0);
  r.Last = std::min(r.Last, n - 1);
  return r;
}

uint32_t AlignFlags(int fmt) {
  // The low two bits of fmt select the alignment.
  if ((fmt & 3) == LVCFMT_RIGHT) return DT_RIGHT;
  return (fmt & 3) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
}

struct TPainter {
  HWND Hwnd;
  const TState& S;
  bool ShowSelection;
  TBitmap32& Target;
  TPoint Origin;

  // Client coordinates become target-bitmap coordinates by adding the origin DrawThroughDC
  // supplies.
  TRect At(TRect r) const { return Rect(r.Left + Origin.X, r.Top + Origin.Y, r.Right + Origin.X, r.Bottom + Origin.Y); }

  void Text(const String& text, TRect r, uint32_t flags, TColor color) const {
    TRect at = At(r);
    DrawText(Target, text, at, flags | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, S.Font, Color32(color));
  }

  void Item(int index) const {
    const TItem& item = S.Items[static_cast<size_t>(index)];
    const bool selected = ShowSelection && (item.State & LVIS_SELECTED) != 0;
    const TColor text = selected ? clHighlightText : S.Font.Color();
    // The highlight colour is used only while the list has the focus; under LVS_SHOWSELALWAYS
    // without focus, the fill is the button face.
    const TColor fill = GetFocus() == Hwnd ? clHighlight : clBtnFace;
    const uint32_t view = ViewOf(Hwnd);
    if (selected)
      Target.FillRectS(At(ItemPart(Hwnd, S, index, view == LVS_REPORT ? LVIR_SELECTBOUNDS : LVIR_LABEL)),
                       Color32(fill));
    const TRect label = ItemPart(Hwnd, S, index, LVIR_LABEL);
    if (view == LVS_ICON) {
      Text(item.Text, label, DT_CENTER | DT_TOP, text);
      return;
    }
    TRect first = label;
    first.Left += kCellPadding / 2;
    first.Right -= kCellPadding / 2;
    if (view != LVS_REPORT) {
      Text(item.Text, first, DT_LEFT | DT_VCENTER, text);
      return;
    }
    // Column 0 is the caption, aligned by the first column's format; the loop below draws only
    // sub-items.
    Text(item.Text, first, AlignFlags(S.Columns.empty() ? 0 : S.Columns[0].Fmt) | DT_VCENTER, text);
    const TRect row = ItemBounds(Hwnd, S, index);
    int x = row.Left;
    for (size_t c = 0; c < S.Columns.size(); ++c) {
      const int w = std::max(S.Columns[c].Width, 0);
      if (c > 0 && c - 1 < item.SubItems.size())
        Text(item.SubItems[c - 1], Rect(x + kCellPadding, row.Top, x + w - kCellPadding, row.Bottom),
             AlignFlags(S.Columns[c].Fmt) | DT_VCENTER,
             selected && (S.ExStyle & LVS_EX_FULLROWSELECT) != 0 ? text : S.Font.Color());
      x += w;
    }
  }

  void GridLines(const TRange& range) const {
    // Each visible row gets a line along its bottom, and each column's right edge gets a line
    // spanning the visible rows.
    if (ViewOf(Hwnd) != LVS_REPORT || (S.ExStyle & LVS_EX_GRIDLINES) == 0 || range.Last < range.First) return;
    const TColor32 line = Color32(clBtnFace);
    const TRect first = ItemBounds(Hwnd, S, range.First), last = ItemBounds(Hwnd, S, range.Last);
    for (int i = range.First; i <= range.Last; ++i) {
      const TRect r = At(ItemBounds(Hwnd, S, i));
      Target.HorzLineS(r.Left, r.Bottom - 1, r.Right - 1, line);
    }
    int x = first.Left;
    for (const TColumn& c : S.Columns) {
      x += std::max(c.Width, 0);
      Target.VertLineS(x - 1 + Origin.X, first.Top + Origin.Y, last.Bottom - 1 + Origin.Y, line);
    }
  }
};

// Images are drawn on the DC after the bitmap pass, vertically centred in LVIR_ICON. Items with a
// negative image, or whose icon misses the clip, are skipped.
void DrawImages(HWND hwnd, const TState& s, HDC dc, const TRange& range, const TRect& clip) {
  TCustomImageList* list = s.Images[ViewOf(hwnd) == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL];
  if (list == nullptr) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  for (int i = range.First; i <= range.Last; ++i) {
    const TItem& item = s.Items[static_cast<size_t>(i)];
    const TRect icon = ItemPart(hwnd, s, i, LVIR_ICON);
    TRect overlap;
    if (item.Image < 0 || !IntersectRect(overlap, icon, clip)) continue;
    list->Draw(&canvas, icon.Left, icon.Top + (icon.Height() - list->Height()) / 2, item.Image);
  }
  canvas.SetHandle(nullptr);
}

}  // namespace

void Paint(HWND hwnd, TState& s, HDC dc) {
  TRect clip;
  GetClipBox(dc, clip);
  const TRange range = Visible(hwnd, s, clip);
  const bool show = GetFocus() == hwnd || (GetWindowLongPtr(hwnd, GWL_STYLE) & LVS_SHOWSELALWAYS) != 0;
  DrawThroughDC(dc, [&](TBitmap32& target, TPoint origin) {
    const TPainter painter{hwnd, s, show, target, origin};
    for (int i = range.First; i <= range.Last; ++i) {
      TRect overlap;
      // The range is a row or column estimate, so each item is also tested against the clip.
      if (IntersectRect(overlap, ItemBounds(hwnd, s, i), clip)) painter.Item(i);
    }
    painter.GridLines(range);
  });
  DrawImages(hwnd, s, dc, range, clip);
}

}  // namespace kv::lv
