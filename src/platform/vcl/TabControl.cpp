// TCustomTabControl: the framework's side of the tab control. It keeps the tab list and the
// settings, makes the window's items, styles and item size follow them, and turns the tab
// control's notifications into CanChange / Change.
#include <algorithm>

#include "platform/gfx/TextConsts.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

// Registers the class so that properties published below can be looked up by name and streamed.
KV_IMPLEMENT_CLASS(TCustomTabControl)

namespace {
const TEnumNames kTabPositionNames = {"tpTop", "tpBottom", "tpLeft", "tpRight"};
const TEnumNames kTabStyleNames = {"tsTabs", "tsButtons", "tsFlatButtons"};
}  // namespace

// Each property gets a getter, a setter and a default; the Color, ParentColor and TabStop defaults
// match the values the constructor assigns.
void TCustomTabControl::Publish(TPublisher& p) {
  using C = TCustomTabControl;
  p.Integer("Color", &C::Color, &C::SetColor).Idents(ColorIdents()).Default(clBtnFace);
  p.Bool("ParentColor", &C::ParentColor, &C::SetParentColor).Default(0);
  p.Bool("TabStop", &C::TabStop, &C::SetTabStop).Default(1);
  p.Enum("TabPosition", &C::TabPosition, &C::SetTabPosition, kTabPositionNames).Default(tpTop);
  p.Bool("MultiLine", &C::MultiLine, &C::SetMultiLine).Default(0);
  p.Integer("TabHeight", &C::TabHeight, &C::SetTabHeight).Default(0);
  p.Integer("TabWidth", &C::TabWidth, &C::SetTabWidth).Default(0);
  p.Bool("HotTrack", &C::HotTrack, &C::SetHotTrack).Default(0);
  p.Bool("OwnerDraw", &C::OwnerDraw, &C::SetOwnerDraw).Default(0);
  p.Bool("RaggedRight", &C::RaggedRight, &C::SetRaggedRight).Default(0);
  p.Bool("ScrollOpposite", &C::ScrollOpposite, &C::SetScrollOpposite).Default(0);
  p.Enum("Style", &C::Style, &C::SetStyle, kTabStyleNames).Default(tsTabs);
  p.Component("Images", &C::Images, &C::SetImages);
  p.Event("OnChange", &C::OnChange);
  p.Event("OnChanging", &C::OnChanging);
  p.Event("OnDrawTab", &C::OnDrawTab);
  p.Event("OnGetImageIndex", &C::OnGetImageIndex);
}

TCustomTabControl::TCustomTabControl(TComponent* owner) : TWinControl(owner) {
  // The class must exist before any window of it is made; the same procedure is kept as this
  // control's default handler, so unhandled messages reach the native tab control.
  EnsureTabControlClass();
  FDefWndProc = &TabControlWndProc;
  FControlStyle |= csAcceptsControls | csDoubleClicks;
  FColor = clBtnFace;
  FParentColor = false;
  FTabStop = true;
  FWidth = 289;
  FHeight = 193;
  // The link calls ImageListChange when the attached image list changes; it is owned here and
  // freed in BeforeDestruction.
  FImageChangeLink = new TChangeLink;
  FImageChangeLink->OnChange = [this](TObject* s) { ImageListChange(s); };
}

TCustomTabControl::~TCustomTabControl() = default;

void TCustomTabControl::BeforeDestruction() {
  TWinControl::BeforeDestruction();
  // Clearing the pointer after freeing keeps a repeated call harmless.
  if (FImageChangeLink != nullptr) {
    FImageChangeLink->Free();
    FImageChangeLink = nullptr;
  }
}

// --- the window

void TCustomTabControl::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // Style bits are read only when the window is made, so every setter that changes one of them
  // calls RecreateWnd.
  params.Style |= WS_CLIPCHILDREN;
  switch (FTabPosition) {
    case tpTop: break;
    case tpBottom: params.Style |= TCS_BOTTOM; break;
    // Side tabs always get TCS_MULTILINE, matching SetTabPosition forcing FMultiLine.
    case tpLeft: params.Style |= TCS_VERTICAL | TCS_MULTILINE; break;
    case tpRight: params.Style |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE; break;
  }
  if (FMultiLine) params.Style |= TCS_MULTILINE;
  if (FHotTrack) params.Style |= TCS_HOTTRACK;
  if (FOwnerDraw) params.Style |= TCS_OWNERDRAWFIXED;
  if (FRaggedRight) params.Style |= TCS_RAGGEDRIGHT;
  if (FScrollOpposite) params.Style |= TCS_SCROLLOPPOSITE;
  if (FStyle == tsButtons) params.Style |= TCS_BUTTONS;
  if (FStyle == tsFlatButtons) params.Style |= TCS_BUTTONS | TCS_FLATBUTTONS;
  if (FTabWidth > 0) params.Style |= TCS_FIXEDWIDTH;
  // Redrawn whole on every size: the tabs and the frame move with the edges.
  params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

void TCustomTabControl::CreateWnd() {
  TWinControl::CreateWnd();
  // The native control copies the font with Assign, so later font changes must be sent again,
  // which CM_FONTCHANGED does.
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(&Font()), 0);
  SendMessage(FHandle, TCM_SETIMAGELIST, 0, PtrToLParam(FImages));
  // Font and image list go first because item size and tab layout are measured with them.
  UpdateTabSize();
  SendTabs();
  Realign();
}

void TCustomTabControl::DestroyWnd() {
  // The window holds the live selection, so it is read into FTabIndex before the handle goes, and
  // SendTabs restores it in the new window.
  FTabIndex = TabIndex();
  TWinControl::DestroyWnd();
}

// The window's items from the list, and the selection.
void TCustomTabControl::SendTabs() {
  // Without a window the list and FTabIndex are only kept, and CreateWnd sends them later.
  if (FHandle == nullptr) return;
  // Deleting all items also resets the native selection and hot item to -1, so the selection is
  // set again after the loop.
  SendMessage(FHandle, TCM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < TabCount(); ++i) {
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = FTabs[static_cast<size_t>(i)].Caption;
    // By default a tab shows the image with its own index (tab 2 uses image 2) unless
    // OnGetImageIndex changes it.
    item.iImage = GetImageIndex(i);
    item.lParam = PtrToLParam(FTabs[static_cast<size_t>(i)].Data);
    SendMessage(FHandle, TCM_INSERTITEM, static_cast<WPARAM>(i), PtrToLParam(&item));
  }
  // An index of -1 clears the selection.
  SendMessage(FHandle, TCM_SETCURSEL, static_cast<WPARAM>(FTabIndex), 0);
  Realign();
}

void TCustomTabControl::SetTabs(std::vector<TTabEntry> tabs, int selected) {
  FTabs = std::move(tabs);
  // An index outside 0..count-1 means no selection: with 3 tabs, selected 3 gives -1.
  FTabIndex = selected >= 0 && selected < TabCount() ? selected : -1;
  SendTabs();
}

TObject* TCustomTabControl::TabData(int index) const {
  return index >= 0 && index < TabCount() ? FTabs[static_cast<size_t>(index)].Data : nullptr;
}

void TCustomTabControl::UpdateTabSize() { SetItemSize(FTabWidth, FTabHeight); }

void TCustomTabControl::SetItemSize(int width, int height) {
  if (FHandle == nullptr) return;
  // Each side is packed into 16 bits and read back as signed, so it is clamped first; 40000
  // becomes 0x7FFF instead of wrapping negative. A side of 0 lets the native control size it from
  // caption, font and icon.
  SendMessage(FHandle, TCM_SETITEMSIZE, 0, MAKELPARAM(std::clamp(width, 0, 0x7FFF), std::clamp(height, 0, 0x7FFF)));
  // Item size changes the row thickness, and with it the page area that children are aligned in.
  Realign();
}

void TCustomTabControl::UpdateTabImages() {
  if (FHandle == nullptr) return;
  for (int i = 0; i < TabCount(); ++i) {
    TCITEM item;
    // Only the image is sent, so captions keep their cached widths and data is untouched.
    item.mask = TCIF_IMAGE;
    item.iImage = GetImageIndex(i);
    SendMessage(FHandle, TCM_SETITEM, static_cast<WPARAM>(i), PtrToLParam(&item));
  }
}

// --- settings

void TCustomTabControl::SetTabPosition(TTabPosition value) {
  if (FTabPosition == value) return;
  FTabPosition = value;
  // Tabs on a side always wrap into rows.
  if (value == tpLeft || value == tpRight) FMultiLine = true;
  RecreateWnd();
  Realign();
}

void TCustomTabControl::SetMultiLine(bool value) {
  if (FMultiLine == value) return;
  FMultiLine = value;
  RecreateWnd();
  Realign();
}

void TCustomTabControl::SetTabHeight(int value) {
  value = std::clamp(value, 0, 0x7FFF);
  if (FTabHeight == value) return;
  FTabHeight = value;
  // Height is not a creation style, so it is sent without recreating the window.
  UpdateTabSize();
}

void TCustomTabControl::SetTabWidth(int value) {
  value = std::clamp(value, 0, 0x7FFF);
  if (FTabWidth == value) return;
  FTabWidth = value;
  // Recreated because TCS_FIXEDWIDTH depends on whether the width is above zero.
  RecreateWnd();
  UpdateTabSize();
}

void TCustomTabControl::SetHotTrack(bool value) {
  if (FHotTrack == value) return;
  FHotTrack = value;
  RecreateWnd();
}

void TCustomTabControl::SetOwnerDraw(bool value) {
  if (FOwnerDraw == value) return;
  FOwnerDraw = value;
  RecreateWnd();
}

void TCustomTabControl::SetRaggedRight(bool value) {
  if (FRaggedRight == value) return;
  FRaggedRight = value;
  RecreateWnd();
}

void TCustomTabControl::SetScrollOpposite(bool value) {
  if (FScrollOpposite == value) return;
  FScrollOpposite = value;
  RecreateWnd();
}

void TCustomTabControl::SetStyle(TTabStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  RecreateWnd();
}

void TCustomTabControl::SetImages(TCustomImageList* value) {
  // If ChangeImageList returns false, nothing else is done.
  if (!ChangeImageList(this, FImageChangeLink, FImages, value)) return;
  if (FHandle != nullptr) SendMessage(FHandle, TCM_SETIMAGELIST, 0, PtrToLParam(FImages));
  UpdateTabImages();
  // Icons widen tabs and can raise their height, so the page area is recomputed.
  Realign();
}

void TCustomTabControl::ImageListChange(TObject*) {
  UpdateTabImages();
  Invalidate();
}

void TCustomTabControl::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // When the attached image list is being removed, the reference is dropped here and in the
  // window.
  if (operation == TOperation::opRemove && component == FImages) SetImages(nullptr);
}

void TCustomTabControl::Loaded() {
  TWinControl::Loaded();
  UpdateTabImages();
}

// --- tabs

int TCustomTabControl::TabIndex() const {
  // Clicks and keys change the window's selection without updating FTabIndex, so the window is
  // asked while it exists.
  if (FHandle == nullptr) return FTabIndex;
  return static_cast<int>(SendMessage(FHandle, TCM_GETCURSEL, 0, 0));
}

void TCustomTabControl::SetTabIndex(int value) {
  // Any value below -1 or at or past the count becomes -1, for example 5 with 3 tabs.
  if (value < -1 || value >= TabCount()) value = -1;
  FTabIndex = value;
  if (FHandle != nullptr) SendMessage(FHandle, TCM_SETCURSEL, static_cast<WPARAM>(value), 0);
}

int TCustomTabControl::IndexOfTabAt(int x, int y) const {
  if (FHandle == nullptr) return -1;
  TCHITTESTINFO info;
  info.pt = {x, y};
  return static_cast<int>(SendMessage(FHandle, TCM_HITTEST, 0, PtrToLParam(&info)));
}

TRect TCustomTabControl::TabRect(int index) const {
  TRect r;
  // An empty rectangle means no window or an index the window rejects.
  if (FHandle == nullptr || SendMessage(FHandle, TCM_GETITEMRECT, static_cast<WPARAM>(index), PtrToLParam(&r)) == 0)
    return TRect();
  return r;
}

int TCustomTabControl::RowCount() const {
  return FHandle != nullptr ? static_cast<int>(SendMessage(FHandle, TCM_GETROWCOUNT, 0, 0)) : 0;
}

TRect TCustomTabControl::DisplayRect() const {
  TRect r = ClientRect();
  // Shrinks the client by a 4-pixel frame and the depth of the tab rows; a 289 by 193 client with
  // one top row 20 high gives (4, 24, 285, 189).
  if (FHandle != nullptr) SendMessage(FHandle, TCM_ADJUSTRECT, 0, PtrToLParam(&r));
  return r;
}

void TCustomTabControl::AdjustClientRect(TRect& rect) {
  // Child controls are aligned inside the page area rather than the whole client.
  rect = DisplayRect();
  TWinControl::AdjustClientRect(rect);
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  // The handler can set allow to false; CNNotify turns that into a nonzero result that stops the
  // native selection change.
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

int TCustomTabControl::GetImageIndex(int tabIndex) {
  int index = tabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, tabIndex, index);
  return index;
}

// --- painting

void TCustomTabControl::PaintWindow(HDC dc) {
  TWinControl::PaintWindow(dc);
  // Without owner draw the native control paints the captions; with it the native code still draws
  // backgrounds and frames but no text.
  if (!FOwnerDraw) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(&Font());
  const int selected = TabIndex();
  for (int i = 0; i < TabCount(); ++i) {
    // Saving and restoring the DC keeps one tab's drawing changes from reaching the next.
    const int saved = SaveDC(dc);
    DrawTab(canvas, i, TabRect(i), i == selected);
    RestoreDC(dc, saved);
  }
  // Detached because the DC belongs to the caller.
  canvas.SetHandle(nullptr);
}

// Owner-drawn tabs: the handler paints, or the caption is centred in the rectangle.
void TCustomTabControl::DrawTab(TCanvas& canvas, int tabIndex, const TRect& rect, bool active) {
  if (OnDrawTab) {
    OnDrawTab(this, tabIndex, rect, active);
    return;
  }
  TRect r = rect;
  // A clear brush keeps the text from painting over the tab's background.
  canvas.Brush()->SetStyle(bsClear);
  canvas.TextRect(r, FTabs[static_cast<size_t>(tabIndex)].Caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// --- messages

void TCustomTabControl::CNNotify(TMessage& m) {
  const auto* hdr = LParamToPtr<const NMHDR>(m.LParam);
  m.Result = 0;
  if (hdr == nullptr) return;
  // Only these two codes are answered; every other notification is left with result 0.
  if (hdr->code == TCN_SELCHANGING) m.Result = CanChange() ? 0 : 1;
  else if (hdr->code == TCN_SELCHANGE) Change();
}

void TCustomTabControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: CNNotify(m); return;
    case WM_GETDLGCODE: DefaultHandler(m); return;  // the tab control wants the arrows
    case CM_FONTCHANGED:
      TWinControl::Dispatch(m);
      if (FHandle != nullptr) {
        // The final 1 asks the native control to repaint, and Realign follows because the font
        // changes tab heights.
        SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(&Font()), 1);
        Realign();
      }
      return;
    case WM_SIZE:
      TWinControl::Dispatch(m);
      // Row wrapping and filling depend on the width, so the whole control is repainted.
      Invalidate();
      return;
    default: TWinControl::Dispatch(m);
  }
}

}  // namespace kv
