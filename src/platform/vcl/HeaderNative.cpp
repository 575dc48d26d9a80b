// The window system's column header ("SysHeader32"): a row of items (text, width, format,
// image, value) shown in the order of its order array, answering HDM_INSERTITEM / SETITEM /
// GETITEM / DELETEITEM / GETITEMCOUNT / GETITEMRECT / HITTEST / GETORDERARRAY /
// SETORDERARRAY and HDM_LAYOUT, and telling its parent of a click on an item
// (HDN_ITEMCLICK, with HDS_BUTTONS).
//
// Choices where the platform's behaviour is not given: the header is as high as its font's
// line height ("Ag") + 8 pixels; items are drawn flat on the button face with a shadow line
// at their right edge and the caption 6 pixels in from the sides; the order array changes only
// by HDM_SETORDERARRAY or HDI_ORDER (there is no dragging of items or their edges by mouse).
#include <algorithm>
#include <memory>
#include <numeric>
#include <unordered_map>

#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextConsts.h"
#include "platform/gfx/TextOut.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ListView.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

namespace {

constexpr int kHeaderPadding = 8;  // added to the font's line height
// Inset of the caption from each side of its item.
constexpr int kTextPadding = 6;

// One column. Its fields are set per HDITEM mask bit in SetFields, with Width clamped to
// 0..kMaxCoord.
struct THeaderItem {
  String Text;
  int Width = 0;
  int Fmt = HDF_LEFT;
  int Image = -1;
  LPARAM Param = 0;
};

// Per-window state. Order stays a permutation of 0..Items.size()-1 through insert, delete,
// MoveInOrder and SETORDERARRAY. LineHeight -1 means not yet measured; it is mutable so
// HeaderHeight can cache it through a const reference. Pressed is the item under the last
// left-button press, or -1.
struct THeaderState {
  std::vector<THeaderItem> Items;
  std::vector<int> Order;  // item indexes from left to right
  TFont Font;
  mutable int LineHeight = -1;
  int Pressed = -1;
};

// State for every header window, keyed by handle in a function-local static. Entries are erased on
// WM_NCDESTROY.
std::unordered_map<HWND, std::unique_ptr<THeaderState>>& States() {
  static std::unordered_map<HWND, std::unique_ptr<THeaderState>> states;
  return states;
}

// State is created on first use. Before adding an entry, entries for handles that IsWindow no
// longer accepts are dropped, so state of windows that are gone does not pile up.
THeaderState& StateOf(HWND hwnd) {
  auto& states = States();
  auto it = states.find(hwnd);
  if (it != states.end()) return *it->second;
  std::erase_if(states, [](const auto& e) { return !IsWindow(e.first); });
  return *states.emplace(hwnd, std::make_unique<THeaderState>()).first->second;
}

int Count(const THeaderState& s) { return static_cast<int>(s.Items.size()); }

int HeaderHeight(const THeaderState& s) {
  if (s.LineHeight < 0) s.LineHeight = TextHeight(s.Font, u"Ag");
  return s.LineHeight + kHeaderPadding;
}

// Walks Order left to right, summing widths, with x capped at kMaxCoord. For example, with widths
// {50, 80, 30} and Order {2, 0, 1}, item 0 spans x 30..80. Every item is as tall as the client
// area, and an index not found in Order gives an empty rectangle.
TRect ItemRect(HWND hwnd, const THeaderState& s, int index) {
  TRect client;
  GetClientRect(hwnd, client);
  int x = 0;
  for (int i : s.Order) {
    const int w = std::max(s.Items[static_cast<size_t>(i)].Width, 0);
    if (i == index) return Rect(x, 0, x + w, client.Bottom);
    x = std::min(x + w, kMaxCoord);
  }
  return TRect();
}

// Returns the first item whose rectangle contains p, or -1.
int HitTest(HWND hwnd, const THeaderState& s, TPoint p) {
  for (int i = 0; i < Count(s); ++i)
    if (PtInRect(ItemRect(hwnd, s, i), p)) return i;
  return -1;
}

void SetFields(THeaderItem& item, const HDITEM& in) {
  if ((in.mask & HDI_TEXT) != 0) item.Text = in.pszText;
  if ((in.mask & HDI_WIDTH) != 0) item.Width = std::clamp(in.cxy, 0, kMaxCoord);
  if ((in.mask & HDI_FORMAT) != 0) item.Fmt = in.fmt;
  if ((in.mask & HDI_IMAGE) != 0) item.Image = in.iImage;
  if ((in.mask & HDI_LPARAM) != 0) item.Param = in.lParam;
}

// Puts `index` at place `order` from the left.
void MoveInOrder(THeaderState& s, int index, int order) {
  // The item is removed first and the place is clamped to what remains, so an out-of-range place
  // lands at an end. For example, place 99 among 3 other items becomes place 3.
  std::erase(s.Order, index);
  order = std::clamp(order, 0, static_cast<int>(s.Order.size()));
  s.Order.insert(s.Order.begin() + order, index);
}

// An index past the end appends. For example, index 5 with 2 items inserts at 2. The index
// actually used is returned, and -1 for a null item or negative index.
LRESULT InsertItem(HWND hwnd, int index, const HDITEM* in) {
  THeaderState& s = StateOf(hwnd);
  if (in == nullptr || index < 0) return -1;
  const int at = std::min(index, Count(s));
  THeaderItem item;
  SetFields(item, *in);
  s.Items.insert(s.Items.begin() + at, std::move(item));
  // Existing entries at or above `at` move up one so they still name the same items once the new
  // item occupies `at`.
  for (int& i : s.Order)
    if (i >= at) ++i;
  // Without HDI_ORDER, the new item's display place equals its index.
  MoveInOrder(s, at, (in->mask & HDI_ORDER) != 0 ? in->iOrder : at);
  InvalidateRect(hwnd, nullptr, true);
  return at;
}

LRESULT DeleteItem(HWND hwnd, int index) {
  THeaderState& s = StateOf(hwnd);
  // An out-of-range index returns 0 and changes nothing.
  if (index < 0 || index >= Count(s)) return 0;
  s.Items.erase(s.Items.begin() + index);
  std::erase(s.Order, index);
  // Indexes above the removed one move down so Order remains a permutation.
  for (int& i : s.Order)
    if (i > index) --i;
  InvalidateRect(hwnd, nullptr, true);
  return 1;
}

// HDM_SETITEM writes the masked fields and HDM_GETITEM fills them in. A null item or bad index
// returns 0.
LRESULT ItemFields(HWND hwnd, UINT msg, int index, HDITEM* item) {
  THeaderState& s = StateOf(hwnd);
  if (item == nullptr || index < 0 || index >= Count(s)) return 0;
  THeaderItem& h = s.Items[static_cast<size_t>(index)];
  if (msg == HDM_SETITEM) {
    SetFields(h, *item);
    if ((item->mask & HDI_ORDER) != 0) MoveInOrder(s, index, item->iOrder);
    InvalidateRect(hwnd, nullptr, true);
    return 1;
  }
  if ((item->mask & HDI_TEXT) != 0) item->pszText = h.Text;
  if ((item->mask & HDI_WIDTH) != 0) item->cxy = h.Width;
  if ((item->mask & HDI_FORMAT) != 0) item->fmt = h.Fmt;
  if ((item->mask & HDI_IMAGE) != 0) item->iImage = h.Image;
  if ((item->mask & HDI_LPARAM) != 0) item->lParam = h.Param;
  if ((item->mask & HDI_ORDER) != 0) {
    // The display place is the item's position in Order.
    item->iOrder = static_cast<int32_t>(std::find(s.Order.begin(), s.Order.end(), index) - s.Order.begin());
  }
  return 1;
}

LRESULT OrderArray(HWND hwnd, UINT msg, WPARAM count, int* order) {
  THeaderState& s = StateOf(hwnd);
  // Both directions require count to equal the item count exactly.
  if (order == nullptr || count != static_cast<WPARAM>(Count(s))) return 0;
  if (msg == HDM_GETORDERARRAY) {
    std::copy(s.Order.begin(), s.Order.end(), order);
    return 1;
  }
  // Only a permutation of the items is taken.
  std::vector<int> sorted(order, order + count);
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> identity(count);
  std::iota(identity.begin(), identity.end(), 0);
  if (sorted != identity) return 0;
  s.Order.assign(order, order + count);
  InvalidateRect(hwnd, nullptr, true);
  return 1;
}

// Places the header across the top of *prc at HeaderHeight, then moves prc's top down by that
// height so the caller can lay out the rest below.
LRESULT Layout(HWND hwnd, HDLAYOUT* layout) {
  if (layout == nullptr || layout->prc == nullptr || layout->pwpos == nullptr) return 0;
  TRect& r = *layout->prc;
  const int height = HeaderHeight(StateOf(hwnd));
  WINDOWPOS& pos = *layout->pwpos;
  pos.hwnd = hwnd;
  pos.hwndInsertAfter = nullptr;
  pos.x = r.Left;
  pos.y = r.Top;
  pos.cx = r.Width();
  pos.cy = height;
  pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
  r.Top += height;
  return 1;
}

// The low two bits of fmt choose the alignment. Anything other than HDF_RIGHT or HDF_CENTER aligns
// left.
uint32_t AlignFlags(int fmt) {
  if ((fmt & 3) == HDF_RIGHT) return DT_RIGHT;
  return (fmt & 3) == HDF_CENTER ? DT_CENTER : DT_LEFT;
}

// Coordinates are client-relative and shifted by origin into the target bitmap. The whole client
// area gets the face colour with a shadow line along the bottom. Each non-empty item gets a shadow
// line at its right edge and single-line, vertically centred text with an ellipsis, inset
// kTextPadding.
void Paint(HWND hwnd, const THeaderState& s, HDC dc) {
  TRect client;
  GetClientRect(hwnd, client);
  DrawThroughDC(dc, [&](TBitmap32& target, TPoint origin) {
    const TColor32 face = Color32(clBtnFace), shadow = Color32(clBtnShadow);
    target.FillRectS(Rect(origin.X, origin.Y, client.Right + origin.X, client.Bottom + origin.Y), face);
    target.HorzLineS(origin.X, client.Bottom - 1 + origin.Y, client.Right - 1 + origin.X, shadow);
    for (int i = 0; i < Count(s); ++i) {
      const TRect r = ItemRect(hwnd, s, i);
      if (r.IsEmpty()) continue;
      target.VertLineS(r.Right - 1 + origin.X, r.Top + origin.Y, r.Bottom - 1 + origin.Y, shadow);
      TRect text = Rect(r.Left + kTextPadding + origin.X, r.Top + origin.Y, r.Right - kTextPadding + origin.X,
                        r.Bottom + origin.Y);
      const THeaderItem& item = s.Items[static_cast<size_t>(i)];
      DrawText(target, item.Text, text, AlignFlags(item.Fmt) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, s.Font,
               Color32(s.Font.Color()));
    }
  });
}

// Works only with HDS_BUTTONS. A press records the item hit and captures the mouse when an item
// was hit. A release clears Pressed, releases capture, and notifies only when it lands on the
// pressed item: pressing item 1 and releasing over item 2 sends nothing.
void Click(HWND hwnd, UINT msg, TPoint p) {
  THeaderState& s = StateOf(hwnd);
  if ((GetWindowLongPtr(hwnd, GWL_STYLE) & HDS_BUTTONS) == 0) return;
  const int hit = HitTest(hwnd, s, p);
  if (msg == WM_LBUTTONDOWN) {
    s.Pressed = hit;
    if (hit >= 0) SetCapture(hwnd);
    return;
  }
  const int pressed = s.Pressed;
  s.Pressed = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (pressed < 0 || pressed != hit) return;
  NMHEADER nm;
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = static_cast<uintptr_t>(GetWindowLongPtr(hwnd, GWL_ID));
  nm.hdr.code = HDN_ITEMCLICK;
  nm.iItem = hit;
  // The parent receives WM_NOTIFY with the control's ID as wParam, and only if there is a parent.
  if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, PtrToLParam(&nm.hdr));
}

}  // namespace

LRESULT HeaderControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // wParam read as a signed item index for the item messages.
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (msg) {
    case WM_NCDESTROY: States().erase(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    case HDM_INSERTITEM: return InsertItem(hwnd, index, LParamToPtr<const HDITEM>(lParam));
    case HDM_DELETEITEM: return DeleteItem(hwnd, index);
    case HDM_GETITEM:
    case HDM_SETITEM: return ItemFields(hwnd, msg, index, LParamToPtr<HDITEM>(lParam));
    case HDM_GETITEMCOUNT: return Count(StateOf(hwnd));
    case HDM_GETITEMRECT: {
      auto* r = LParamToPtr<TRect>(lParam);
      const THeaderState& s = StateOf(hwnd);
      if (r == nullptr || index < 0 || index >= Count(s)) return 0;
      *r = ItemRect(hwnd, s, index);
      return 1;
    }
    case HDM_HITTEST: {
      auto* p = LParamToPtr<TPoint>(lParam);
      return p != nullptr ? HitTest(hwnd, StateOf(hwnd), *p) : -1;
    }
    case HDM_GETORDERARRAY:
    case HDM_SETORDERARRAY: return OrderArray(hwnd, msg, wParam, LParamToPtr<int>(lParam));
    case HDM_LAYOUT: return Layout(hwnd, LParamToPtr<HDLAYOUT>(lParam));
    case WM_SETFONT: {
      THeaderState& s = StateOf(hwnd);
      const TFont standard;
      // Here wParam is read as a TFont pointer, and 0 restores a default TFont. LineHeight is
      // reset so the next HeaderHeight measures again, and a nonzero lParam asks for a redraw.
      s.Font.Assign(wParam != 0 ? reinterpret_cast<const TFont*>(wParam) : &standard);
      s.LineHeight = -1;
      if (lParam != 0) InvalidateRect(hwnd, nullptr, true);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: Click(hwnd, msg, LParamToPoint(lParam)); return 0;
    case WM_PAINT: {
      // A DC passed in wParam is painted directly, without BeginPaint and EndPaint.
      if (wParam != 0) {
        Paint(hwnd, StateOf(hwnd), reinterpret_cast<HDC>(wParam));
        return 0;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, ps);
      if (dc != nullptr) Paint(hwnd, StateOf(hwnd), dc);
      EndPaint(hwnd, ps);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void EnsureHeaderClass() {
  // The class background is the button face colour, the same colour that Paint fills with.
  EnsureWindowClass(WNDCLASS{.style = CS_DBLCLKS,
                             .lpfnWndProc = &HeaderControlWndProc,
                             .hCursor = LoadCursor(IDC_ARROW),
                             .hbrBackground = static_cast<uint32_t>(ColorToRGB(clBtnFace)),
                             .lpszClassName = u"SysHeader32"});
}

}  // namespace kv
