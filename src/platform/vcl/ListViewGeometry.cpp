// Geometry of the window system's list view, shared by its messages and its painting.
//
// Sizes come from the window's font (line height L = the height of "Ag") and image lists:
// - report, list and small-icon rows are L + 4 high (at least the small images' height + 2);
// - a report row spans all columns side by side from x = -horizontal scroll, the first row
//   starting below the header (its HDM_LAYOUT answer); only whole rows count per page;
// - list and small-icon cells are as wide as the widest caption + 12 (+ the small image and 2);
//   the list view fills columns top to bottom and scrolls by whole columns;
// - icon cells are (icon width + 44) x (icon height + 2 L + 10), the icon 32 x 32 without a
//   large image list; icon and small-icon items flow left to right in rows as wide as the
//   client area and scroll by pixels.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/gfx/TextOut.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListViewNativeImpl.h"
#include "platform/win/Window.h"

namespace kv::lv {

namespace {

constexpr int kRowPadding = 4;
constexpr int kLabelPadding = 6;  // caption to the cell's sides
constexpr int kImageGap = 2;      // image to caption, and image to the item's left edge
constexpr int kDefaultIcon = 32;

// The state of every list-view window; entries of windows that are gone without a
// WM_NCDESTROY reaching the procedure are swept when a new one is made.
std::unordered_map<HWND, std::unique_ptr<TState>>& States() {
  static std::unordered_map<HWND, std::unique_ptr<TState>> states;
  return states;
}

const TCustomImageList* Small(const TState& s) { return s.Images[LVSIL_SMALL]; }

int SmallWidth(const TState& s) { return Small(s) != nullptr ? Small(s)->Width() : 0; }

TSize IconSize(const TState& s) {
  const TCustomImageList* large = s.Images[LVSIL_NORMAL];
  return large != nullptr ? TSize{large->Width(), large->Height()} : TSize{kDefaultIcon, kDefaultIcon};
}

int MaxTextWidth(const TState& s) {
  if (s.MaxTextWidth >= 0) return s.MaxTextWidth;
  int w = 0;
  for (int i = 0; i < static_cast<int>(s.Items.size()); ++i) w = std::max(w, TextWidthOf(s, i));
  s.MaxTextWidth = w;
  return w;
}

}  // namespace

TState& StateOf(HWND hwnd) {
  auto& states = States();
  auto it = states.find(hwnd);
  if (it != states.end()) return *it->second;
  std::erase_if(states, [](const auto& e) { return !IsWindow(e.first); });
  return *states.emplace(hwnd, std::make_unique<TState>()).first->second;
}

void ForgetState(HWND hwnd) { States().erase(hwnd); }

uint32_t ViewOf(HWND hwnd) { return static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE)) & LVS_TYPEMASK; }

int LineHeight(const TState& s) {
  if (s.LineHeight < 0) s.LineHeight = TextHeight(s.Font, u"Ag");
  return s.LineHeight;
}

int RowHeight(const TState& s) {
  int h = LineHeight(s) + kRowPadding;
  if (Small(s) != nullptr) h = std::max(h, Small(s)->Height() + 2);
  return std::max(h, 1);
}

int TextWidthOf(const TState& s, int index) {
  const TItem& item = s.Items[static_cast<size_t>(index)];
  if (item.TextWidth < 0) item.TextWidth = std::min(TextWidth(s.Font, item.Text), 1 << 16);
  return item.TextWidth;
}

int ListColumnWidth(const TState& s) {
  int w = MaxTextWidth(s) + 2 * kLabelPadding;
  if (Small(s) != nullptr) w += SmallWidth(s) + kImageGap;
  return std::max(w, 1);
}

TSize IconCell(const TState& s) {
  const TSize icon = IconSize(s);
  return {icon.cx + 44, icon.cy + 2 * LineHeight(s) + 10};
}

int ColumnsWidth(const TState& s) {
  int64_t w = 0;
  for (const TColumn& c : s.Columns) w += std::max(c.Width, 0);
  return static_cast<int>(std::min<int64_t>(w, kMaxCoord));
}

TRect ClientOf(HWND hwnd) {
  TRect r;
  GetClientRect(hwnd, r);
  return r;
}

int RowsPerColumn(HWND hwnd, const TState& s) { return std::max(1, ClientOf(hwnd).Height() / RowHeight(s)); }

int PerRow(HWND hwnd, const TState& s) {
  const int cell = ViewOf(hwnd) == LVS_ICON ? IconCell(s).cx : ListColumnWidth(s);
  return std::max(1, ClientOf(hwnd).Width() / cell);
}

int CountPerPage(HWND hwnd, const TState& s) {
  const TRect client = ClientOf(hwnd);
  switch (ViewOf(hwnd)) {
    case LVS_REPORT: return std::max(0, (client.Height() - s.ItemsTop) / RowHeight(s));
    case LVS_LIST: return RowsPerColumn(hwnd, s) * (client.Width() / ListColumnWidth(s));
    default: return static_cast<int>(s.Items.size());
  }
}

TRect ItemBounds(HWND hwnd, const TState& s, int index) {
  const int rowH = RowHeight(s);
  switch (ViewOf(hwnd)) {
    case LVS_REPORT: {
      const int y = s.ItemsTop + (index - s.Top) * rowH;
      return Rect(-s.Origin.X, y, ColumnsWidth(s) - s.Origin.X, y + rowH);
    }
    case LVS_LIST: {
      const int rows = RowsPerColumn(hwnd, s), w = ListColumnWidth(s);
      const int x = (index / rows - s.Top) * w, y = index % rows * rowH;
      return Rect(x, y, x + w, y + rowH);
    }
    case LVS_SMALLICON: {
      const int per = PerRow(hwnd, s), w = ListColumnWidth(s);
      const int x = index % per * w - s.Origin.X, y = index / per * rowH - s.Origin.Y;
      return Rect(x, y, x + w, y + rowH);
    }
    default: {
      const int per = PerRow(hwnd, s);
      const TSize cell = IconCell(s);
      const int x = index % per * cell.cx - s.Origin.X, y = index / per * cell.cy - s.Origin.Y;
      return Rect(x, y, x + cell.cx, y + cell.cy);
    }
  }
}

TRect ItemPart(HWND hwnd, const TState& s, int index, int part) {
  const TRect b = ItemBounds(hwnd, s, index);
  const uint32_t view = ViewOf(hwnd);
  TRect icon, label;
  if (view == LVS_ICON) {
    const TSize size = IconSize(s);
    icon = Bounds(b.Left + (b.Width() - size.cx) / 2, b.Top + kImageGap, size.cx, size.cy);
    label = Rect(b.Left, icon.Bottom + kImageGap, b.Right, b.Bottom);
  } else {
    const int w = SmallWidth(s);
    icon = Rect(b.Left + kImageGap, b.Top, b.Left + kImageGap + w, b.Bottom);
    int right = b.Right;
    if (view == LVS_REPORT) right = b.Left + (s.Columns.empty() ? 0 : std::max(s.Columns[0].Width, 0));
    label = Rect(w > 0 ? icon.Right + kImageGap : b.Left, b.Top, right, b.Bottom);
  }
  switch (part) {
    case LVIR_ICON: return icon;
    case LVIR_LABEL: return label;
    case LVIR_SELECTBOUNDS:
      if (view == LVS_REPORT && (s.ExStyle & LVS_EX_FULLROWSELECT) != 0) return b;
      return Rect(std::min(icon.Left, label.Left), std::min(icon.Top, label.Top), std::max(icon.Right, label.Right),
                  std::max(icon.Bottom, label.Bottom));
    default: return b;
  }
}

int HitItem(HWND hwnd, const TState& s, TPoint p) {
  const int n = static_cast<int>(s.Items.size());
  const int rowH = RowHeight(s);
  int index = -1;
  switch (ViewOf(hwnd)) {
    case LVS_REPORT:
      if (p.Y >= s.ItemsTop) index = s.Top + (p.Y - s.ItemsTop) / rowH;
      break;
    case LVS_LIST: {
      const int rows = RowsPerColumn(hwnd, s);
      if (p.X >= 0 && p.Y >= 0 && p.Y / rowH < rows) index = (s.Top + p.X / ListColumnWidth(s)) * rows + p.Y / rowH;
      break;
    }
    default: {
      const bool icons = ViewOf(hwnd) == LVS_ICON;
      const TSize cell = icons ? IconCell(s) : TSize{ListColumnWidth(s), rowH};
      const int x = p.X + s.Origin.X, y = p.Y + s.Origin.Y, per = PerRow(hwnd, s);
      if (x >= 0 && y >= 0 && x / cell.cx < per) index = y / cell.cy * per + x / cell.cx;
    }
  }
  if (index < 0 || index >= n || !PtInRect(ItemBounds(hwnd, s, index), p)) return -1;
  return index;
}

}  // namespace kv::lv
