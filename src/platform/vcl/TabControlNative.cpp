// The window system's tab control ("SysTabControl32"): a strip of items with one selected,
// answering the TCM_* messages, notifying its parent of a user's change (TCN_SELCHANGING,
// which the parent may refuse, then TCN_SELCHANGE) and painting plain tabs.
//
// Geometry, in client coordinates, for tabs on top (the other sides mirror it): the tabs
// start 2 pixels in from the left and the top, each row as thick as the item height; the
// page area is the client less a 4-pixel frame and the rows of tabs. With several rows the
// row of the selected tab lies next to the page.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextConsts.h"
#include "platform/gfx/TextOut.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

namespace {

constexpr int kMargin = 2;        // first tab from the edge; tabs from the side they sit on
constexpr int kFrame = 4;         // page area from the control's edge
constexpr int kPaddingX = 6;      // caption to the tab's sides
constexpr int kPaddingY = 3;      // caption to the tab's top and bottom
constexpr int kImageGap = 3;      // icon to caption
constexpr int kButtonGap = 3;     // between buttons (button styles)

struct TTabItem {
  String Text;
  int Image = -1;
  LPARAM Param = 0;
  // The caption's width in the control's font, measured once: layouts are asked for on every
  // paint and pointer move.
  mutable int CaptionWidth = -1;
};

struct TTabState {
  std::vector<TTabItem> Items;
  int Selected = -1;
  int Hot = -1;
  TSize ItemSize{0, 0};  // from TCM_SETITEMSIZE; 0 = from the caption / font
  TFont Font;
  mutable int LineHeight = -1;  // of the font, measured once
  TCustomImageList* Images = nullptr;

  void FontChanged() {
    LineHeight = -1;
    for (const TTabItem& item : Items) item.CaptionWidth = -1;
  }
};

// The state of every tab-control window. Windows are destroyed in ways that never reach their
// procedure (a control's window loses its link first), so entries of windows that are gone are
// swept whenever a new one is made; handles are never reused, so a stale entry is never found.
std::unordered_map<HWND, std::unique_ptr<TTabState>>& States() {
  static std::unordered_map<HWND, std::unique_ptr<TTabState>> states;
  return states;
}

TTabState& StateOf(HWND hwnd) {
  auto& states = States();
  auto it = states.find(hwnd);
  if (it != states.end()) return *it->second;
  std::erase_if(states, [](const auto& e) { return !IsWindow(e.first); });
  return *states.emplace(hwnd, std::make_unique<TTabState>()).first->second;
}

struct TLayout {
  std::vector<TRect> Rects;  // per item
  int Rows = 1;
  int Thickness = 0;  // one row across the strip
};

uint32_t StyleOf(HWND hwnd) { return static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// Item sides stay within the 16 bits TCM_SETITEMSIZE carries, and positions along the strip
// within the framework's coordinate range, whatever captions and counts a form file holds.
constexpr int kMaxItemSide = 0x7FFF;
constexpr int kMaxAlong = 1 << 27;

int ItemThickness(const TTabState& s) {
  if (s.ItemSize.cy > 0) return s.ItemSize.cy;
  if (s.LineHeight < 0) s.LineHeight = TextHeight(s.Font, u"Ag");
  int h = s.LineHeight;
  if (s.Images != nullptr) h = std::max(h, s.Images->Height());
  return std::min(h + 2 * kPaddingY, kMaxItemSide);
}

int ItemLength(const TTabState& s, const TTabItem& item) {
  if (s.ItemSize.cx > 0) return s.ItemSize.cx;
  if (item.CaptionWidth < 0) item.CaptionWidth = std::min(TextWidth(s.Font, item.Text), kMaxItemSide);
  int w = item.CaptionWidth + 2 * kPaddingX;
  if (s.Images != nullptr && item.Image >= 0) w += s.Images->Width() + kImageGap;
  return std::min(w, kMaxItemSide);
}

// The depth of `rows` rows of tabs.
int Across(int rows, int thickness) {
  return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(rows) * thickness, kMaxAlong));
}

// Lays the items out in rows along the side the tabs sit on.
TLayout Layout(HWND hwnd, const TTabState& s) {
  TLayout l;
  const uint32_t style = StyleOf(hwnd);
  const bool vertical = (style & TCS_VERTICAL) != 0;
  const bool far = (style & TCS_BOTTOM) != 0;  // bottom, or right when vertical
  const bool multi = (style & TCS_MULTILINE) != 0 || vertical;
  const int gap = (style & TCS_BUTTONS) != 0 ? kButtonGap : 0;
  TRect client;
  GetClientRect(hwnd, client);
  const int extent = vertical ? client.Height() : client.Width();
  const int available = std::max(0, extent - 2 * kMargin);
  l.Thickness = ItemThickness(s);

  // Rows of (first item, count) with each item's offset along the strip.
  const int n = static_cast<int>(s.Items.size());
  std::vector<int> row(n, 0), along(n, 0), length(n, 0);
  std::vector<int> rowStart{0};
  int pos = 0;
  for (int i = 0; i < n; ++i) {
    length[i] = ItemLength(s, s.Items[i]);
    if (multi && pos > 0 && pos + length[i] > available) {
      rowStart.push_back(i);
      pos = 0;
    }
    row[i] = static_cast<int>(rowStart.size()) - 1;
    along[i] = pos;
    pos = std::min(pos + length[i] + gap, kMaxAlong);
  }
  l.Rows = static_cast<int>(rowStart.size());
  rowStart.push_back(n);

  // Several rows fill the whole width unless the edge may stay ragged.
  if (multi && l.Rows > 1 && (style & TCS_RAGGEDRIGHT) == 0) {
    for (int r = 0; r < l.Rows; ++r) {
      const int first = rowStart[r], last = rowStart[r + 1] - 1;
      const int count = last - first + 1;
      const int used = along[last] + length[last];
      const int extra = std::max(0, available - used);
      int shift = 0;
      for (int i = first; i <= last; ++i) {
        along[i] += shift;
        const int grow = extra / count + (i == last ? extra % count : 0);
        length[i] += grow;
        shift += grow;
      }
    }
  }

  const int selRow = s.Selected >= 0 && s.Selected < n ? row[s.Selected] : l.Rows - 1;
  l.Rects.resize(n);
  for (int i = 0; i < n; ++i) {
    // Rows turn round so that the selected tab's row lies next to the page.
    const int place = (row[i] + l.Rows - 1 - selRow) % l.Rows;  // 0 = farthest from the page
    const int a0 = kMargin + along[i], a1 = a0 + length[i];
    const int across = Across(place, l.Thickness);
    int c0 = kMargin + across;
    if (far) c0 = (vertical ? client.Width() : client.Height()) - kMargin - across - l.Thickness;
    const int c1 = c0 + l.Thickness;
    l.Rects[i] = vertical ? Rect(c0, a0, c1, a1) : Rect(a0, c0, a1, c1);
  }
  return l;
}

void AdjustRect(HWND hwnd, const TTabState& s, bool larger, TRect& r) {
  const uint32_t style = StyleOf(hwnd);
  const TLayout l = Layout(hwnd, s);
  const int tabs = Across(l.Rows, l.Thickness);
  const int sign = larger ? -1 : 1;
  InflateRect(r, -sign * kFrame, -sign * kFrame);
  if ((style & TCS_VERTICAL) != 0) {
    if ((style & TCS_RIGHT) != 0) r.Right -= sign * tabs;
    else r.Left += sign * tabs;
  } else {
    if ((style & TCS_BOTTOM) != 0) r.Bottom -= sign * tabs;
    else r.Top += sign * tabs;
  }
}

int HitTest(HWND hwnd, const TTabState& s, TPoint p) {
  const TLayout l = Layout(hwnd, s);
  for (int i = 0; i < static_cast<int>(l.Rects.size()); ++i)
    if (PtInRect(l.Rects[i], p)) return i;
  return -1;
}

LRESULT Notify(HWND hwnd, int32_t code) {
  NMHDR hdr;
  hdr.hwndFrom = hwnd;
  hdr.idFrom = static_cast<uintptr_t>(GetWindowLongPtr(hwnd, GWL_ID));
  hdr.code = code;
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return 0;
  return SendMessage(parent, WM_NOTIFY, hdr.idFrom, PtrToLParam(&hdr));
}

// A user's choice of item: the parent may refuse it; the window may be gone afterwards.
void UserSelect(HWND hwnd, int index) {
  TTabState& s = StateOf(hwnd);
  if (index < 0 || index >= static_cast<int>(s.Items.size()) || index == s.Selected) return;
  if (Notify(hwnd, TCN_SELCHANGING) != 0 || !IsWindow(hwnd)) return;
  StateOf(hwnd).Selected = index;
  InvalidateRect(hwnd, nullptr, true);
  Notify(hwnd, TCN_SELCHANGE);
}

// The selected tab has no line on the side of the page, so the two read as one.
void OpenTowardsPage(TBitmap32& target, const TRect& a, uint32_t style) {
  const TColor32 fill = Color32(clWindow);
  if ((style & TCS_VERTICAL) != 0) {
    const int x = (style & TCS_RIGHT) != 0 ? a.Left : a.Right - 1;
    target.VertLineS(x, a.Top + 1, a.Bottom - 2, fill);
  } else {
    const int y = (style & TCS_BOTTOM) != 0 ? a.Top : a.Bottom - 1;
    target.HorzLineS(a.Left + 1, y, a.Right - 2, fill);
  }
}

void PaintTabs(HWND hwnd, TTabState& s, HDC dc) {
  const uint32_t style = StyleOf(hwnd);
  const TLayout l = Layout(hwnd, s);
  TRect client;
  GetClientRect(hwnd, client);
  TRect page = client;
  AdjustRect(hwnd, s, false, page);
  InflateRect(page, 2, 2);
  const bool ownerDraw = (style & TCS_OWNERDRAWFIXED) != 0;
  DrawThroughDC(dc, [&](TBitmap32& target, TPoint origin) {
    auto at = [&](TRect r) { return Rect(r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y); };
    const TColor32 shadow = Color32(clBtnShadow), light = Color32(clBtnHighlight);
    if ((style & TCS_BUTTONS) == 0) {
      const TRect f = at(page);
      target.FrameRectS(f.Left, f.Top, f.Right, f.Bottom, shadow);
    }
    for (int i = 0; i < static_cast<int>(l.Rects.size()); ++i) {
      TRect r = l.Rects[i];
      const bool active = i == s.Selected;
      if (active) InflateRect(r, 1, 1);
      const TRect a = at(r);
      target.FillRectS(a.Left, a.Top, a.Right, a.Bottom, Color32(active ? clWindow : clBtnFace));
      target.FrameRectS(a.Left, a.Top, a.Right, a.Bottom, active ? shadow : light);
      if (active && (style & TCS_BUTTONS) == 0) OpenTowardsPage(target, a, style);
      if (ownerDraw) continue;
      TRect text = a;
      if (s.Images != nullptr && s.Items[i].Image >= 0) text.Left += s.Images->Width() + kImageGap;
      TFont font;
      font.Assign(&s.Font);
      if (i == s.Hot && (style & TCS_HOTTRACK) != 0) font.SetColor(clHighlight);
      DrawText(target, s.Items[i].Text, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, font,
               Color32(font.Color()));
    }
  });
  if (ownerDraw || s.Images == nullptr) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  for (int i = 0; i < static_cast<int>(l.Rects.size()); ++i) {
    const TRect& r = l.Rects[i];
    if (s.Items[i].Image >= 0)
      s.Images->Draw(&canvas, r.Left + kPaddingX, r.Top + (r.Height() - s.Images->Height()) / 2, s.Items[i].Image);
  }
  canvas.SetHandle(nullptr);
}

void SetHot(HWND hwnd, TTabState& s, int hot) {
  if (s.Hot == hot) return;
  s.Hot = hot;
  if ((StyleOf(hwnd) & TCS_HOTTRACK) != 0) InvalidateRect(hwnd, nullptr, true);
  if (hot >= 0) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = hwnd;
    TrackMouseEvent(tme);
  }
}

LRESULT ItemMessage(HWND hwnd, TTabState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int n = static_cast<int>(s.Items.size());
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  auto* item = LParamToPtr<TCITEM>(lParam);
  switch (msg) {
    case TCM_INSERTITEM: {
      if (item == nullptr || index < 0) return -1;
      const int at = std::min(index, n);
      TTabItem t;
      if (item->mask & TCIF_TEXT) t.Text = item->pszText;
      if (item->mask & TCIF_IMAGE) t.Image = item->iImage;
      if (item->mask & TCIF_PARAM) t.Param = item->lParam;
      s.Items.insert(s.Items.begin() + at, std::move(t));
      if (s.Selected >= at) ++s.Selected;
      InvalidateRect(hwnd, nullptr, true);
      return at;
    }
    case TCM_SETITEM:
    case TCM_GETITEM: {
      if (item == nullptr || index < 0 || index >= n) return 0;
      TTabItem& t = s.Items[static_cast<size_t>(index)];
      if (msg == TCM_GETITEM) {
        if (item->mask & TCIF_TEXT) item->pszText = t.Text;
        if (item->mask & TCIF_IMAGE) item->iImage = t.Image;
        if (item->mask & TCIF_PARAM) item->lParam = t.Param;
        return 1;
      }
      if (item->mask & TCIF_TEXT) {
        t.Text = item->pszText;
        t.CaptionWidth = -1;
      }
      if (item->mask & TCIF_IMAGE) t.Image = item->iImage;
      if (item->mask & TCIF_PARAM) t.Param = item->lParam;
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    }
    case TCM_DELETEITEM:
      if (index < 0 || index >= n) return 0;
      s.Items.erase(s.Items.begin() + index);
      if (s.Selected == index) s.Selected = -1;
      else if (s.Selected > index) --s.Selected;
      s.Hot = -1;
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    case TCM_DELETEALLITEMS:
      s.Items.clear();
      s.Selected = s.Hot = -1;
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    default: return 0;
  }
}

}  // namespace

LRESULT TabControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCDESTROY:
      States().erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case TCM_INSERTITEM: case TCM_SETITEM: case TCM_GETITEM: case TCM_DELETEITEM:
    case TCM_DELETEALLITEMS:
      return ItemMessage(hwnd, StateOf(hwnd), msg, wParam, lParam);
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(StateOf(hwnd).Items.size());
    case TCM_GETCURSEL: return StateOf(hwnd).Selected;
    case TCM_SETCURSEL: {
      TTabState& s = StateOf(hwnd);
      const int index = static_cast<int>(static_cast<intptr_t>(wParam));
      if (index < -1 || index >= static_cast<int>(s.Items.size())) return -1;
      const int old = s.Selected;
      s.Selected = index;
      if (old != index) InvalidateRect(hwnd, nullptr, true);
      return old;
    }
    case TCM_GETITEMRECT: {
      TTabState& s = StateOf(hwnd);
      const int index = static_cast<int>(static_cast<intptr_t>(wParam));
      auto* r = LParamToPtr<TRect>(lParam);
      if (r == nullptr || index < 0 || index >= static_cast<int>(s.Items.size())) return 0;
      *r = Layout(hwnd, s).Rects[static_cast<size_t>(index)];
      return 1;
    }
    case TCM_GETROWCOUNT: return Layout(hwnd, StateOf(hwnd)).Rows;
    case TCM_ADJUSTRECT:
      if (auto* r = LParamToPtr<TRect>(lParam)) AdjustRect(hwnd, StateOf(hwnd), wParam != 0, *r);
      return 0;
    case TCM_SETITEMSIZE: {
      TTabState& s = StateOf(hwnd);
      const TSize old = s.ItemSize;
      s.ItemSize = {std::max(0, GET_X_LPARAM(lParam)), std::max(0, GET_Y_LPARAM(lParam))};
      InvalidateRect(hwnd, nullptr, true);
      return MAKELPARAM(old.cx, old.cy);
    }
    case TCM_HITTEST: {
      auto* info = LParamToPtr<TCHITTESTINFO>(lParam);
      if (info == nullptr) return -1;
      const int index = HitTest(hwnd, StateOf(hwnd), info->pt);
      info->flags = index >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
      return index;
    }
    case TCM_SETIMAGELIST: {
      TTabState& s = StateOf(hwnd);
      TCustomImageList* old = s.Images;
      s.Images = LParamToPtr<TCustomImageList>(lParam);
      InvalidateRect(hwnd, nullptr, true);
      return PtrToLParam(old);
    }
    case TCM_GETIMAGELIST: return PtrToLParam(StateOf(hwnd).Images);
    case WM_SETFONT:
      // wParam: the font to copy (null: the default font); lParam: redraw.
      if (wParam != 0) {
        StateOf(hwnd).Font.Assign(reinterpret_cast<const TFont*>(wParam));
      } else {
        const TFont standard;
        StateOf(hwnd).Font.Assign(&standard);
      }
      StateOf(hwnd).FontChanged();
      if (lParam != 0) InvalidateRect(hwnd, nullptr, true);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Tabs take the focus when pressed; buttons only when asked to.
      const int index = HitTest(hwnd, StateOf(hwnd), LParamToPoint(lParam));
      const uint32_t style = StyleOf(hwnd);
      if (index >= 0 && ((style & TCS_BUTTONS) == 0 || (style & TCS_FOCUSONBUTTONDOWN) != 0)) SetFocus(hwnd);
      UserSelect(hwnd, index);
      return 0;
    }
    case WM_MOUSEMOVE: {
      TTabState& s = StateOf(hwnd);
      SetHot(hwnd, s, HitTest(hwnd, s, LParamToPoint(lParam)));
      return 0;
    }
    case WM_MOUSELEAVE:
      SetHot(hwnd, StateOf(hwnd), -1);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
      TTabState& s = StateOf(hwnd);
      const int n = static_cast<int>(s.Items.size());
      if (n == 0) return 0;
      if (wParam == VK_LEFT || wParam == VK_UP) UserSelect(hwnd, std::max(0, s.Selected - 1));
      else if (wParam == VK_RIGHT || wParam == VK_DOWN) UserSelect(hwnd, std::min(n - 1, s.Selected + 1));
      else return DefWindowProc(hwnd, msg, wParam, lParam);
      return 0;
    }
    case WM_PAINT: {
      if (wParam != 0) {
        PaintTabs(hwnd, StateOf(hwnd), reinterpret_cast<HDC>(wParam));
        return 0;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, ps);
      if (dc != nullptr) PaintTabs(hwnd, StateOf(hwnd), dc);
      EndPaint(hwnd, ps);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void EnsureTabControlClass() {
  EnsureWindowClass(WNDCLASS{.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                             .lpfnWndProc = &TabControlWndProc,
                             .hCursor = LoadCursor(IDC_ARROW),
                             .hbrBackground = static_cast<uint32_t>(ColorToRGB(clBtnFace)),
                             .lpszClassName = u"SysTabControl32"});
}

}  // namespace kv
