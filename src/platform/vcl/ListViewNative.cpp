// The window system's list view ("SysListView32"): items with sub-items, columns (mirrored in
// its header child "SysHeader32", made when the report view is first needed and announced to
// the list with WM_PARENTNOTIFY as every child's creation is), the LVM_* messages, selection
// by mouse and keys with LVN_ITEMCHANGED to the parent, and the column header's clicks passed
// on as LVN_COLUMNCLICK. Geometry is in ListViewGeometry.cpp, scrolling in ListViewScroll.cpp,
// painting in ListViewPaint.cpp.
//
// Choices where the platform's behaviour is not given: LVS_SINGLESEL keeps one item selected
// whatever selects it; a click on no item clears the selection (Ctrl keeps it); a style change
// to another view scrolls back to the start; there is no label editing, no item dragging and
// no column sizing by mouse.
#include <algorithm>

#include "platform/vcl/ListViewNativeImpl.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv {

using namespace lv;

namespace {

int Count(const TState& s) { return static_cast<int>(s.Items.size()); }
// Valid is false for -1, the value Focused and Anchor hold when no item has that role, so those
// fields can be passed in directly.
bool Valid(const TState& s, int index) { return index >= 0 && index < Count(s); }
uint32_t StyleOf(HWND hwnd) { return static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// An index outside the items is ignored. In the report view the repainted rectangle reaches at
// least to the client's right edge, so a row whose columns end early is still redrawn all the way
// across.
void InvalidateItem(HWND hwnd, const TState& s, int index) {
  if (!Valid(s, index)) return;
  TRect r = ItemBounds(hwnd, s, index);
  if (ViewOf(hwnd) == LVS_REPORT) r.Right = std::max(r.Right, ClientOf(hwnd).Right);
  InvalidateRect(hwnd, &r, true);
}

// Everything may have moved: lay out again and repaint.
void Changed(HWND hwnd) {
  Layout(hwnd);
  InvalidateRect(hwnd, nullptr, true);
}

// Callers set only the code. The window's control ID goes into both idFrom and wParam. The result
// is the parent's answer, or 0 when there is no parent.
LRESULT NotifyParent(HWND hwnd, NMHDR& hdr) {
  hdr.hwndFrom = hwnd;
  hdr.idFrom = static_cast<uintptr_t>(GetWindowLongPtr(hwnd, GWL_ID));
  HWND parent = GetParent(hwnd);
  return parent != nullptr ? SendMessage(parent, WM_NOTIFY, hdr.idFrom, PtrToLParam(&hdr)) : 0;
}

// --- selection and focus

void SetState(HWND hwnd, int index, UINT state, UINT mask);

// Changes the masked bits of one existing item without the focus or single-selection rules of
// SetState. When the bits already match, nothing repaints and no LVN_ITEMCHANGED goes out.
// Example: old SELECTED|FOCUSED, mask FOCUSED, state 0 gives now SELECTED.
void ApplyState(HWND hwnd, int index, UINT state, UINT mask) {
  TState& s = StateOf(hwnd);
  TItem& item = s.Items[static_cast<size_t>(index)];
  const UINT old = item.State;
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return;
  item.State = now;
  // Focused follows the item's LVIS_FOCUSED bit: gaining it moves Focused here, and losing it on
  // the focused item leaves no focused item.
  if ((now & LVIS_FOCUSED) != 0)
    s.Focused = index;
  else if (s.Focused == index)
    s.Focused = -1;
  InvalidateItem(hwnd, s, index);
  NMLISTVIEW nm;
  nm.hdr.code = LVN_ITEMCHANGED;
  nm.iItem = index;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = item.Param;
  // The notification is sent, so the parent's handler runs before this returns and may destroy the
  // window; every caller checks IsWindow before going on.
  NotifyParent(hwnd, nm.hdr);
}

// Sets the masked state bits of one item (-1: every item). One item keeps the focus; with
// LVS_SINGLESEL one item keeps the selection. The parent may destroy the window in between.
void SetState(HWND hwnd, int index, UINT state, UINT mask) {
  // For -1 the change is applied item by item. The window and the count are checked on every pass
  // because any notification can destroy the window or change the items.
  if (index < 0) {
    for (int i = 0; IsWindow(hwnd) && i < Count(StateOf(hwnd)); ++i) SetState(hwnd, i, state, mask);
    return;
  }
  if (!Valid(StateOf(hwnd), index)) return;
  const UINT gained = state & mask;
  // Taking the focus first strips it from the previous owner, so the old owner's notification goes
  // out before the new one's.
  if ((gained & LVIS_FOCUSED) != 0) {
    const int old = StateOf(hwnd).Focused;
    if (old != index && Valid(StateOf(hwnd), old)) ApplyState(hwnd, old, 0, LVIS_FOCUSED);
  }
  // Under LVS_SINGLESEL, selecting an item first clears every other selected item, each with its
  // own LVN_ITEMCHANGED.
  if ((gained & LVIS_SELECTED) != 0 && (StyleOf(hwnd) & LVS_SINGLESEL) != 0) {
    for (int i = 0; IsWindow(hwnd) && i < Count(StateOf(hwnd)); ++i)
      if (i != index && (StateOf(hwnd).Items[static_cast<size_t>(i)].State & LVIS_SELECTED) != 0)
        ApplyState(hwnd, i, 0, LVIS_SELECTED);
  }
  // The index is checked again because the parent may have deleted items while handling the
  // earlier notifications.
  if (IsWindow(hwnd) && Valid(StateOf(hwnd), index)) ApplyState(hwnd, index, state, mask);
}

// A user's choice: `index` focused and selected; with `extend` the range from the anchor is
// selected, with `toggle` the item's selection flips, otherwise it is the only one selected.
void UserSelect(HWND hwnd, int index, bool extend, bool toggle) {
  TState& s = StateOf(hwnd);
  const bool multi = (StyleOf(hwnd) & LVS_SINGLESEL) == 0;
  // With LVS_SINGLESEL, Shift and Ctrl act like a plain click.
  if (!multi) extend = toggle = false;
  // Ctrl toggles: the item becomes the anchor, takes the focus and flips only its own selection,
  // leaving the other items as they are.
  if (toggle) {
    const bool selected = (s.Items[static_cast<size_t>(index)].State & LVIS_SELECTED) != 0;
    s.Anchor = index;
    SetState(hwnd, index, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return;
  }
  // A plain choice, or Shift with no valid anchor, restarts the range at index. Example: anchor 2,
  // Shift on 5: items outside 2..5 are deselected, 2..5 are selected, and only 5 gains the focus.
  if (!extend || !Valid(s, s.Anchor)) s.Anchor = index;
  const int lo = std::min(s.Anchor, index), hi = std::max(s.Anchor, index);
  // Items outside the range are cleared first, then the range is selected in ascending order. Each
  // step may notify, so both loops re-read the state and re-check the window.
  for (int i = 0; IsWindow(hwnd) && i < Count(StateOf(hwnd)); ++i)
    if (i < lo || i > hi) SetState(hwnd, i, 0, LVIS_SELECTED);
  for (int i = lo; i <= hi && IsWindow(hwnd) && Valid(StateOf(hwnd), i); ++i)
    SetState(hwnd, i, LVIS_SELECTED | (i == index ? LVIS_FOCUSED : 0u),
             LVIS_SELECTED | (i == index ? LVIS_FOCUSED : 0u));
  if (IsWindow(hwnd)) EnsureVisible(hwnd, index);
}

void MouseDown(HWND hwnd, WPARAM keys, TPoint p) {
  // SetFocus can run other windows' focus handlers, which may destroy this one, hence the check
  // after it.
  SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  const int index = HitItem(hwnd, StateOf(hwnd), p);
  const bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
  // A click on no item clears every selection unless Ctrl is held. The focus and the anchor stay
  // where they were.
  if (index < 0) {
    if (!ctrl) SetState(hwnd, -1, 0, LVIS_SELECTED);
    return;
  }
  // Shift wins over Ctrl: Ctrl+Shift extends from the anchor rather than toggling. A double-click
  // selects just like a press.
  UserSelect(hwnd, index, shift, ctrl && !shift);
}

// The item a navigation key leads to from `from`, or -1 when the key does not navigate.
int KeyTarget(HWND hwnd, const TState& s, UINT key, int from) {
  const int n = Count(s);
  const uint32_t view = ViewOf(hwnd);
  // A page step is one less than the rows shown, so one row stays in view, and it is never below
  // 1. Example: 10 per page moves by 9.
  const int page = std::max(1, CountPerPage(hwnd, s) - 1);
  // In the list view items run down columns, so left and right jump by a column's row count. In
  // the icon views items run across rows, so up and down jump by the number of items per row.
  const int across = view == LVS_LIST ? RowsPerColumn(hwnd, s) : PerRow(hwnd, s);
  int to = from;
  switch (key) {
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_UP: to = view == LVS_ICON || view == LVS_SMALLICON ? from - across : from - 1; break;
    case VK_DOWN: to = view == LVS_ICON || view == LVS_SMALLICON ? from + across : from + 1; break;
    case VK_LEFT:
      if (view == LVS_REPORT) return -1;
      to = view == LVS_LIST ? from - across : from - 1;
      break;
    case VK_RIGHT:
      if (view == LVS_REPORT) return -1;
      to = view == LVS_LIST ? from + across : from + 1;
      break;
    case VK_PRIOR:
      if (view != LVS_REPORT && view != LVS_LIST) return -1;
      to = from - page;
      break;
    case VK_NEXT:
      if (view != LVS_REPORT && view != LVS_LIST) return -1;
      to = from + page;
      break;
    default: return -1;
  }
  // Moves past either end stop at the first or last item. Example: Up from 1 in an icon view with
  // 4 per row gives -3, clamped to 0. This needs n > 0, which KeyDown ensures.
  return std::clamp(to, 0, n - 1);
}

LRESULT KeyDown(HWND hwnd, WPARAM key, LPARAM lParam) {
  TState& s = StateOf(hwnd);
  if (Count(s) == 0) return 0;
  // With no focused item, movement starts from item 0.
  const int target = KeyTarget(hwnd, s, static_cast<UINT>(key), std::max(s.Focused, 0));
  if (target < 0) {
    // The report view scrolls sideways with the left and right keys.
    if (ViewOf(hwnd) == LVS_REPORT && (key == VK_LEFT || key == VK_RIGHT))
      return ScrollMessage(hwnd, WM_HSCROLL, key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
    // Keys that do not navigate go to the default procedure.
    return DefWindowProc(hwnd, WM_KEYDOWN, key, lParam);
  }
  // Shift is read from the keyboard state as of this message, so Shift plus a key extends from the
  // anchor. Keys never toggle.
  UserSelect(hwnd, target, (GetKeyState(VK_SHIFT) & 0x8000) != 0, false);
  return 0;
}

// --- items

void SetItemFields(TItem& item, const LVITEM& in) {
  if ((in.mask & LVIF_TEXT) != 0) {
    item.Text = in.pszText;
    // New text resets the cached width to -1, so it is measured again in the window's font.
    item.TextWidth = -1;
  }
  if ((in.mask & LVIF_IMAGE) != 0) item.Image = in.iImage;
  if ((in.mask & LVIF_PARAM) != 0) item.Param = in.lParam;
}

LRESULT InsertItem(HWND hwnd, const LVITEM* in) {
  // A null item or a negative index fails with -1. An index past the end appends, and the result
  // is where the item landed.
  if (in == nullptr || in->iItem < 0) return -1;
  TState& s = StateOf(hwnd);
  const int at = std::min(in->iItem, Count(s));
  TItem item;
  SetItemFields(item, *in);
  // Only the selected and focused bits are taken from an inserted item, and no LVN_ITEMCHANGED is
  // sent for them.
  if ((in->mask & LVIF_STATE) != 0) item.State = in->state & in->stateMask & (LVIS_SELECTED | LVIS_FOCUSED);
  s.Items.insert(s.Items.begin() + at, std::move(item));
  s.MaxTextWidth = -1;
  // Focus and anchor at or after the insertion point move up by one, so they keep naming the same
  // items. Example: focus on 3, insert at 2, focus becomes 4.
  if (s.Focused >= at) ++s.Focused;
  if (s.Anchor >= at) ++s.Anchor;
  // An item inserted with the focus takes it from the previous owner directly, without
  // notification.
  if ((s.Items[static_cast<size_t>(at)].State & LVIS_FOCUSED) != 0) {
    if (Valid(s, s.Focused)) s.Items[static_cast<size_t>(s.Focused)].State &= ~LVIS_FOCUSED;
    s.Focused = at;
  }
  Changed(hwnd);
  return at;
}

LRESULT SetItem(HWND hwnd, const LVITEM* in) {
  TState& s = StateOf(hwnd);
  if (in == nullptr || !Valid(s, in->iItem) || in->iSubItem < 0) return 0;
  TItem& item = s.Items[static_cast<size_t>(in->iItem)];
  // Sub-item n is stored in SubItems[n-1]. For a sub-item only the text is kept, and image, param
  // and state in the mask are ignored.
  if (in->iSubItem > 0) {
    if ((in->mask & LVIF_TEXT) != 0) {
      // The vector grows with empty strings when a later sub-item is set first. Example: setting
      // sub-item 3 on an item with none resizes it to 3 and writes index 2.
      if (item.SubItems.size() < static_cast<size_t>(in->iSubItem))
        item.SubItems.resize(static_cast<size_t>(in->iSubItem));
      item.SubItems[static_cast<size_t>(in->iSubItem - 1)] = in->pszText;
    }
    InvalidateItem(hwnd, s, in->iItem);
    return 1;
  }
  SetItemFields(item, *in);
  if ((in->mask & LVIF_TEXT) != 0) s.MaxTextWidth = -1;
  // Outside the report view a caption can change the cell widths, so everything is laid out again;
  // otherwise only the row repaints.
  if ((in->mask & LVIF_TEXT) != 0 && ViewOf(hwnd) != LVS_REPORT)
    Changed(hwnd);  // cell widths
  else
    InvalidateItem(hwnd, s, in->iItem);
  // The state goes through SetState last, so the focus and single-selection rules and their
  // notifications apply, unlike at insertion.
  if ((in->mask & LVIF_STATE) != 0) SetState(hwnd, in->iItem, in->state, in->stateMask);
  return 1;
}

LRESULT GetItem(HWND hwnd, LVITEM* out) {
  const TState& s = StateOf(hwnd);
  if (out == nullptr || !Valid(s, out->iItem)) return 0;
  const TItem& item = s.Items[static_cast<size_t>(out->iItem)];
  if ((out->mask & LVIF_TEXT) != 0) {
    const auto sub = static_cast<size_t>(std::max(out->iSubItem, 0));
    // A negative iSubItem reads the caption. A sub-item beyond those stored comes back empty.
    out->pszText = sub == 0 ? item.Text : sub <= item.SubItems.size() ? item.SubItems[sub - 1] : String();
  }
  if ((out->mask & LVIF_IMAGE) != 0) out->iImage = item.Image;
  if ((out->mask & LVIF_PARAM) != 0) out->lParam = item.Param;
  if ((out->mask & LVIF_STATE) != 0) out->state = item.State & out->stateMask;
  return 1;
}

LRESULT DeleteItem(HWND hwnd, int index) {
  TState& s = StateOf(hwnd);
  if (!Valid(s, index)) return 0;
  s.Items.erase(s.Items.begin() + index);
  s.MaxTextWidth = -1;
  // Deleting the focused or anchor item leaves that role at -1, and later indexes shift down by
  // one. No notification is sent.
  for (int* i : {&s.Focused, &s.Anchor}) {
    if (*i == index)
      *i = -1;
    else if (*i > index)
      --*i;
  }
  Changed(hwnd);
  return 1;
}

LRESULT NextItem(const TState& s, int start, UINT flags) {
  // The search starts at the item after start, so -1 begins at 0. Only LVNI_SELECTED and
  // LVNI_FOCUSED are tested, and together they require both bits.
  for (int i = std::max(start + 1, 0); i < Count(s); ++i) {
    const UINT state = s.Items[static_cast<size_t>(i)].State;
    if (((flags & LVNI_SELECTED) == 0 || (state & LVIS_SELECTED) != 0) &&
        ((flags & LVNI_FOCUSED) == 0 || (state & LVIS_FOCUSED) != 0))
      return i;
  }
  return -1;
}

LRESULT ItemRect(HWND hwnd, int index, TRect* r) {
  const TState& s = StateOf(hwnd);
  if (r == nullptr || !Valid(s, index)) return 0;
  *r = ItemPart(hwnd, s, index, r->Left);
  return 1;
}

// --- columns (the header mirrors them)

HDITEM HeaderItem(const TColumn& c) {
  HDITEM h;
  h.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
  h.cxy = c.Width;
  h.pszText = c.Text;
  h.fmt = c.Fmt;
  h.iImage = c.Image;
  return h;
}

void SetColumnFields(TColumn& c, const LVCOLUMN& in) {
  if ((in.mask & LVCF_TEXT) != 0) c.Text = in.pszText;
  // Widths are clamped to 0..kMaxCoord, so a negative width becomes 0.
  if ((in.mask & LVCF_WIDTH) != 0) c.Width = std::clamp(in.cx, 0, kMaxCoord);
  if ((in.mask & LVCF_FMT) != 0) c.Fmt = in.fmt;
  if ((in.mask & LVCF_IMAGE) != 0) c.Image = in.iImage;
}

void EnsureHeader(HWND hwnd) {
  TState& s = StateOf(hwnd);
  // The header is created only in the report view and only when none is alive.
  if (ViewOf(hwnd) != LVS_REPORT || (s.Header != nullptr && IsWindow(s.Header))) return;
  EnsureHeaderClass();
  // HDS_FULLDRAG is chosen only at creation. Later changes to the extended style leave an existing
  // header as it is.
  const uint32_t drag = (s.ExStyle & LVS_EX_HEADERDRAGDROP) != 0 ? HDS_FULLDRAG : 0u;
  HWND header =
      CreateWindowEx(0, u"SysHeader32", String(), WS_CHILD | HDS_HORZ | HDS_BUTTONS | drag, 0, 0, 0, 0, hwnd, 0);
  // Creating a child can run code that destroys this window, so the state is fetched again
  // afterwards.
  if (header == nullptr || !IsWindow(hwnd)) return;
  TState& now = StateOf(hwnd);
  now.Header = header;
  SendMessage(header, WM_SETFONT, reinterpret_cast<WPARAM>(&now.Font), 0);
  // Columns added before the header existed are copied into it in order.
  for (int i = 0; i < static_cast<int>(now.Columns.size()); ++i) {
    HDITEM h = HeaderItem(now.Columns[static_cast<size_t>(i)]);
    SendMessage(header, HDM_INSERTITEM, static_cast<WPARAM>(i), PtrToLParam(&h));
  }
}

LRESULT ColumnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TState& s = StateOf(hwnd);
  const int n = static_cast<int>(s.Columns.size());
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  auto* col = LParamToPtr<LVCOLUMN>(lParam);
  const bool valid = index >= 0 && index < n;
  switch (msg) {
    case LVM_INSERTCOLUMN: {
      if (col == nullptr || index < 0) return -1;
      // An index past the end appends, and the result is the position used.
      const int at = std::min(index, n);
      TColumn c;
      SetColumnFields(c, *col);
      s.Columns.insert(s.Columns.begin() + at, c);
      HDITEM h = HeaderItem(c);
      // Every change is mirrored to the header, so its items stay one-to-one with Columns.
      if (s.Header != nullptr) SendMessage(s.Header, HDM_INSERTITEM, static_cast<WPARAM>(at), PtrToLParam(&h));
      Changed(hwnd);
      return at;
    }
    case LVM_SETCOLUMN:
    case LVM_SETCOLUMNWIDTH: {
      if (!valid || (msg == LVM_SETCOLUMN && col == nullptr)) return 0;
      TColumn& c = s.Columns[static_cast<size_t>(index)];
      if (msg == LVM_SETCOLUMN)
        SetColumnFields(c, *col);
      else
        c.Width = std::clamp(static_cast<int>(lParam), 0, kMaxCoord);
      HDITEM h = HeaderItem(c);
      if (s.Header != nullptr) SendMessage(s.Header, HDM_SETITEM, static_cast<WPARAM>(index), PtrToLParam(&h));
      Changed(hwnd);
      return 1;
    }
    case LVM_GETCOLUMN: {
      if (!valid || col == nullptr) return 0;
      const TColumn& c = s.Columns[static_cast<size_t>(index)];
      if ((col->mask & LVCF_TEXT) != 0) col->pszText = c.Text;
      if ((col->mask & LVCF_WIDTH) != 0) col->cx = c.Width;
      if ((col->mask & LVCF_FMT) != 0) col->fmt = c.Fmt;
      if ((col->mask & LVCF_IMAGE) != 0) col->iImage = c.Image;
      return 1;
    }
    case LVM_GETCOLUMNWIDTH: return valid ? s.Columns[static_cast<size_t>(index)].Width : 0;
    case LVM_DELETECOLUMN:
      if (!valid) return 0;
      s.Columns.erase(s.Columns.begin() + index);
      if (s.Header != nullptr) SendMessage(s.Header, HDM_DELETEITEM, wParam, 0);
      Changed(hwnd);
      return 1;
    default: return 0;
  }
}

LRESULT SetImageList(HWND hwnd, WPARAM which, LPARAM list) {
  // which indexes Images; values above LVSIL_STATE fail with 0. The previous list is returned.
  if (which > LVSIL_STATE) return 0;
  TState& s = StateOf(hwnd);
  TCustomImageList* old = s.Images[which];
  s.Images[which] = LParamToPtr<TCustomImageList>(list);
  Changed(hwnd);
  return PtrToLParam(old);
}

LRESULT SetFont(HWND hwnd, WPARAM font, LPARAM redraw) {
  TState& s = StateOf(hwnd);
  // A zero font restores a default TFont.
  if (font != 0) {
    s.Font.Assign(reinterpret_cast<const TFont*>(font));
  } else {
    const TFont standard;
    s.Font.Assign(&standard);
  }
  // Every cached measurement is reset to -1 so the next layout measures again. The header gets the
  // same wParam and redraw flag.
  s.LineHeight = s.MaxTextWidth = -1;
  for (TItem& item : s.Items) item.TextWidth = -1;
  if (s.Header != nullptr) SendMessage(s.Header, WM_SETFONT, font, redraw);
  Layout(hwnd);
  // Layout always runs, but the repaint happens only when lParam asks for it.
  if (redraw != 0) InvalidateRect(hwnd, nullptr, true);
  return 0;
}

// The view changed: start again at the top, with a header when the report view needs one.
void StyleChanged(HWND hwnd, WPARAM which, const STYLESTRUCT* change) {
  if (static_cast<int>(which) != GWL_STYLE || change == nullptr) return;
  const uint32_t changed = change->styleOld ^ change->styleNew;
  // Only a change of view type or of LVS_NOCOLUMNHEADER matters.
  if ((changed & (LVS_TYPEMASK | LVS_NOCOLUMNHEADER)) == 0) return;
  // Only a change of view resets the scroll position; toggling LVS_NOCOLUMNHEADER keeps it.
  if ((changed & LVS_TYPEMASK) != 0) {
    TState& s = StateOf(hwnd);
    s.Top = 0;
    s.Origin = {0, 0};
  }
  EnsureHeader(hwnd);
  // EnsureHeader may have destroyed the window.
  if (IsWindow(hwnd)) Changed(hwnd);
}

LRESULT PaintMessage(HWND hwnd, WPARAM wParam) {
  // A nonzero wParam is a DC to paint into directly, without BeginPaint.
  if (wParam != 0) {
    Paint(hwnd, StateOf(hwnd), reinterpret_cast<HDC>(wParam));
    return 0;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, ps);
  if (dc != nullptr) Paint(hwnd, StateOf(hwnd), dc);
  // EndPaint is called even when BeginPaint gave no DC.
  EndPaint(hwnd, ps);
  return 0;
}

LRESULT HeaderNotify(HWND hwnd, const NMHDR* hdr) {
  const TState& s = StateOf(hwnd);
  // Only HDN_ITEMCLICK from this list's own header is forwarded. Everything else, and every click
  // under LVS_NOSORTHEADER, answers 0.
  if (hdr == nullptr || hdr->hwndFrom != s.Header || hdr->code != HDN_ITEMCLICK) return 0;
  if ((StyleOf(hwnd) & LVS_NOSORTHEADER) != 0) return 0;
  NMLISTVIEW nm;
  nm.hdr.code = LVN_COLUMNCLICK;
  // The clicked header item's index becomes iSubItem, the column.
  nm.iSubItem = reinterpret_cast<const NMHEADER*>(hdr)->iItem;
  NotifyParent(hwnd, nm.hdr);
  return 0;
}

LRESULT ItemMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TState& s = StateOf(hwnd);
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (msg) {
    case LVM_INSERTITEM: return InsertItem(hwnd, LParamToPtr<const LVITEM>(lParam));
    case LVM_SETITEM: return SetItem(hwnd, LParamToPtr<const LVITEM>(lParam));
    case LVM_GETITEM: return GetItem(hwnd, LParamToPtr<LVITEM>(lParam));
    case LVM_DELETEITEM: return DeleteItem(hwnd, index);
    case LVM_DELETEALLITEMS:
      // Clearing all items also resets the scroll position, the focus and the anchor, and sends no
      // per-item notification.
      s.Items.clear();
      s.MaxTextWidth = -1;
      s.Top = 0;
      s.Origin = {0, 0};
      s.Focused = s.Anchor = -1;
      Changed(hwnd);
      return 1;
    case LVM_GETITEMCOUNT: return Count(s);
    case LVM_GETITEMSTATE:
      // lParam is the mask of the state bits asked for.
      return Valid(s, index) ? s.Items[static_cast<size_t>(index)].State & static_cast<UINT>(lParam) : 0;
    case LVM_SETITEMSTATE: {
      const auto* in = LParamToPtr<const LVITEM>(lParam);
      // -1 means every item, handled by SetState.
      if (in == nullptr || index < -1 || index >= Count(s)) return 0;
      SetState(hwnd, index, in->state, in->stateMask);
      return 1;
    }
    case LVM_GETNEXTITEM: return NextItem(s, index, static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s.Items.begin(), s.Items.end(),
                           [](const TItem& i) { return (i.State & LVIS_SELECTED) != 0; });
    case LVM_GETITEMRECT: return ItemRect(hwnd, index, LParamToPtr<TRect>(lParam));
    case LVM_HITTEST: {
      auto* info = LParamToPtr<LVHITTESTINFO>(lParam);
      if (info == nullptr) return -1;
      info->iItem = HitItem(hwnd, s, info->pt);
      // flags only tells an item from nowhere.
      info->flags = info->iItem >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
      return info->iItem;
    }
    default: return 0;
  }
}

}  // namespace

LRESULT ListViewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      // A header exists from the start only when the window is created in the report view.
      EnsureHeader(hwnd);
      if (IsWindow(hwnd)) Layout(hwnd);
      return 0;
    // The per-window state is dropped at WM_NCDESTROY, the last message the window receives.
    case WM_NCDESTROY: ForgetState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    case LVM_INSERTITEM:
    case LVM_SETITEM:
    case LVM_GETITEM:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_GETITEMCOUNT:
    case LVM_GETITEMSTATE:
    case LVM_SETITEMSTATE:
    case LVM_GETNEXTITEM:
    case LVM_GETSELECTEDCOUNT:
    case LVM_GETITEMRECT:
    case LVM_HITTEST: return ItemMessage(hwnd, msg, wParam, lParam);
    case LVM_INSERTCOLUMN:
    case LVM_SETCOLUMN:
    case LVM_GETCOLUMN:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH: return ColumnMessage(hwnd, msg, wParam, lParam);
    case LVM_SCROLL:
      return ScrollByPixels(hwnd, static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<int>(lParam));
    case LVM_ENSUREVISIBLE: return EnsureVisible(hwnd, static_cast<int>(static_cast<intptr_t>(wParam)));
    case LVM_GETTOPINDEX: {
      const TState& s = StateOf(hwnd);
      // The report view returns its first shown row. The list view returns the first item of its
      // first shown column: Top 2 with 5 rows per column gives 10. The icon views give 0.
      if (ViewOf(hwnd) == LVS_REPORT) return s.Top;
      return ViewOf(hwnd) == LVS_LIST ? s.Top * RowsPerColumn(hwnd, s) : 0;
    }
    case LVM_GETCOUNTPERPAGE: return CountPerPage(hwnd, StateOf(hwnd));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(StateOf(hwnd).Header);
    case LVM_SETIMAGELIST: return SetImageList(hwnd, wParam, lParam);
    case LVM_GETIMAGELIST: return wParam <= LVSIL_STATE ? PtrToLParam(StateOf(hwnd).Images[wParam]) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      TState& s = StateOf(hwnd);
      const UINT old = s.ExStyle;
      // A zero mask changes every bit, so lParam replaces the whole extended style. Example: old
      // 0x5, mask 0x4, lParam 0 gives 0x1, and 0x5 is returned. Only a repaint follows, with no
      // layout.
      const UINT mask = wParam != 0 ? static_cast<UINT>(wParam) : ~0u;
      s.ExStyle = (old & ~mask) | (static_cast<UINT>(lParam) & mask);
      InvalidateRect(hwnd, nullptr, true);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return StateOf(hwnd).ExStyle;
    case WM_SETFONT: return SetFont(hwnd, wParam, lParam);
    case WM_SIZE: Layout(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_STYLECHANGED: StyleChanged(hwnd, wParam, LParamToPtr<const STYLESTRUCT>(lParam)); return 0;
    case WM_NOTIFY: return HeaderNotify(hwnd, LParamToPtr<const NMHDR>(lParam));
    case WM_PAINT: return PaintMessage(hwnd, wParam);
    case WM_VSCROLL:
    case WM_HSCROLL: return ScrollMessage(hwnd, msg, wParam);
    case WM_MOUSEWHEEL: return MouseWheel(hwnd, wParam);
    case WM_LBUTTONDOWN:
    // CS_DBLCLKS in the class makes double-clicks arrive, and they select like a press.
    case WM_LBUTTONDBLCLK: MouseDown(hwnd, wParam, LParamToPoint(lParam)); return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    // The selection colour depends on the focus, so focus changes repaint everything.
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, true); return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void EnsureListViewClass() {
  EnsureWindowClass(WNDCLASS{.style = CS_DBLCLKS,
                             .lpfnWndProc = &ListViewWndProc,
                             .hCursor = LoadCursor(IDC_ARROW),
                             .hbrBackground = static_cast<uint32_t>(ColorToRGB(clWindow)),
                             .lpszClassName = u"SysListView32"});
}

}  // namespace kv
