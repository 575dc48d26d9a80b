// TKvSkinPageControl: properties, geometry corrections, hot tracking, page changes and hiding
// the tabs. Painting is in uKvSkinTabsPaint.cpp, the pages in uKvSkinTabSheet.cpp.
#include "bars/uKvSkinTabs.h"

#include <algorithm>

#include "controls/uKvCustomButton.h"
#include "controls/uKvSkinCtrls.h"
#include "controls/uKvSkinHelper.h"
#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "skin/uKvComm.h"

namespace kv {

// TKvSkinPageControl wraps the native tab control and corrects its answers after the base has
// given them. TCM_ADJUSTRECT widens the page area, and TCM_GETITEMRECT nudges each tab and,
// outside design, shifts it by TabsOffset. Mouse points passed to the base are shifted back by the
// same offset, so tabs are hit where they are drawn. Hot tracking keeps the tab under the pointer
// (FActiveTabIndex) apart from the selected tab (TabIndex). A page change finds its target from
// the cursor and lets OnKvTabChanging veto it. HideTabs saves the tab layout and squeezes the tabs
// to one pixel, and ShowTabs puts the saved layout back.
KV_IMPLEMENT_CLASS(TKvSkinPageControl)

namespace {
// A tab picture equal to its default name here is left out of the form file by the
// IsTab…PictureStored checks.
constexpr const char16_t* kNormalPicture = u"KvSkinTab_button_normal";
constexpr const char16_t* kHotPicture = u"KvSkinTab_button_hot";
constexpr const char16_t* kDownPicture = u"KvSkinTab_button_down";
}  // namespace

void TKvSkinPageControl::Publish(TPublisher& p) {
  using C = TKvSkinPageControl;
  p.Str("TabNormalPicture", &C::TabNormalPicture, &C::SetTabNormalPicture).Stored(&C::IsTabNormalPictureStored);
  p.Str("TabHotPicture", &C::TabHotPicture, &C::SetTabHotPicture).Stored(&C::IsTabHotPictureStored);
  p.Str("TabDownPicture", &C::TabDownPicture, &C::SetTabDownPicture).Stored(&C::IsTabDownPictureStored);
  p.Object("TabImageOffset", &C::TabImageOffset);
  p.Object("TabCaptionOffset", &C::TabCaptionOffset);
  p.Object("TabsOffset", &C::TabsOffset);
  p.Integer("DefaultItemHeight", &C::DefaultItemHeight, &C::SetDefaultItemHeight).Default(26);
  p.Bool("TabWidthAutoSize", &C::TabWidthAutoSize, &C::SetTabWidthAutoSize).Default(0);
  p.Bool("TextInHorizontal", &C::TextInHorizontal, &C::SetTextInHorizontal).Default(0);
  p.Bool("Transparent", &C::Transparent, &C::SetTransparent).Default(1);
  p.Object("CaptionLight", &C::CaptionLight);
  p.Object("FontActive", &C::FontActive);
  p.Object("FontHot", &C::FontHot);
  p.Event("OnKvTabChanging", &C::OnKvTabChanging);
  p.Event("OnKvDrawTab", &C::OnKvDrawTab);
}

TKvSkinPageControl::TKvSkinPageControl(TComponent* owner)
    : TPageControl(owner),
      FTabImageOffset(std::make_unique<TKvBtnItemOffset>(this, 0, 0)),
      FTabCaptionOffset(std::make_unique<TKvBtnItemOffset>(this, 5, 5)),
      FTabsOffset(std::make_unique<TKvBtnItemOffset>(this, 0, 0)),
      FCaptionLight(std::make_unique<TKvLightClass>()),
      FFontActive(std::make_unique<TFont>()),
      FFontHot(std::make_unique<TFont>()) {
  // Changing any of these owned sub-objects repaints the control.
  FCaptionLight->SetOnChanged([this](TObject*) { Invalidate(); });
  FFontActive->SetOnChange([this](TObject*) { Invalidate(); });
  FFontHot->SetOnChange([this](TObject*) { Invalidate(); });
  // Painted whole by the control: nothing is erased under it.
  FControlStyle |= csOpaque;
  InitSkinnedControl(*this);
}

TKvSkinPageControl::~TKvSkinPageControl() { TKvWinControlHelperObj().Remove(this); }

bool TKvSkinPageControl::IsTabNormalPictureStored() const { return FTabNormalPicture != kNormalPicture; }
bool TKvSkinPageControl::IsTabHotPictureStored() const { return FTabHotPicture != kHotPicture; }
bool TKvSkinPageControl::IsTabDownPictureStored() const { return FTabDownPicture != kDownPicture; }

// --- properties

void TKvSkinPageControl::SetTabNormalPicture(const TKvResID& value) {
  if (Store(FTabNormalPicture, value)) Invalidate();
}

void TKvSkinPageControl::SetTabHotPicture(const TKvResID& value) {
  if (Store(FTabHotPicture, value)) Invalidate();
}

void TKvSkinPageControl::SetTabDownPicture(const TKvResID& value) {
  if (Store(FTabDownPicture, value)) Invalidate();
}

void TKvSkinPageControl::SetDefaultItemHeight(int value) {
  // Out-of-range heights are clamped, so 5000 becomes 4096 and -3 becomes 0; an unchanged value
  // does nothing.
  value = std::clamp(value, 0, 4096);
  if (FDefaultItemHeight == value) return;
  FDefaultItemHeight = value;
  UpDateTabs();
}

void TKvSkinPageControl::SetTabWidthAutoSize(bool value) {
  if (FTabWidthAutoSize == value) return;
  FTabWidthAutoSize = value;
  UpDateTabs();
}

void TKvSkinPageControl::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  RefreshSheets();
  Invalidate();
}

// --- tab size

void TKvSkinPageControl::UpdateTabSize() {
  // An explicit TabHeight above 0 wins; otherwise DefaultItemHeight is used, scaled to the
  // control's DPI.
  const int height = GetDPIScaledPixels(this, FTabHeight > 0 ? FTabHeight : FDefaultItemHeight);
  // The shared width is in the control's own pixels already, so it is not scaled again.
  const int width = FTabWidthAutoSize ? Width() / std::max(1, PageCount()) - 1 : GetDPIScaledPixels(this, FTabWidth);
  // With auto size, a control 400 wide with 3 pages gets tabs 400 / 3 - 1 = 132 wide; a zero width
  // would give -1, which is clamped to 0.
  SetItemSize(std::max(0, width), height);
}

void TKvSkinPageControl::UpDateTabs() {
  UpdateTabSize();
  Invalidate();
}

void TKvSkinPageControl::Loaded() {
  TPageControl::Loaded();
  // Recomputed once loading is done, since the auto width depends on Width and on the page count.
  UpDateTabs();
}

// The height is in unscaled pixels, so a DPI change needs a new item size.
void TKvSkinPageControl::ScaleControlsForDpi(int newPPI) {
  TPageControl::ScaleControlsForDpi(newPPI);
  UpDateTabs();
}

// --- geometry: the tab control's answers, corrected

void TKvSkinPageControl::CorrectAdjustRect(TRect& r) const {
  const int w = ClientWidth(), h = ClientHeight();
  const int hidden = FHideTabs ? 1 : 0;
  switch (FTabPosition) {
    // For top tabs the page area starts 7 pixels higher than the base says and fills the whole
    // client width and height below that; a base Top of 30 becomes 23.
    case tpTop: r = Rect(0, r.Top - 7, w, h); break;
    case tpBottom: r = Rect(0, 1, w, r.Bottom + 3); break;
    // For vertical tabs the hidden state takes one more pixel off the tab side.
    case tpLeft: r = Rect(r.Left - 3 - hidden, r.Top - 5, w - 1, h - 1); break;
    case tpRight: r = Rect(r.Left - 3, r.Top - 5, r.Right + 3 + hidden, h - 1); break;
  }
}

void TKvSkinPageControl::CorrectItemRect(int index, TRect& r) const {
  // Only the tabs style gets the corrections; button styles keep the native rectangles.
  if (FStyle != tsTabs) return;
  switch (FTabPosition) {
    case tpTop:
      if (!FMultiLine) {
        r.Left -= 2;
        // With auto size, the last tab ends at the control's Width, so the rounding left over from
        // the division (400 - 3 × 132 = 4) leaves no gap.
        r.Right = FTabWidthAutoSize && index == TabCount() - 1 ? Width() : r.Right - 2;
      }
      r.Top -= 2;
      r.Bottom -= 2;
      break;
    case tpBottom:
      if (!FMultiLine) {
        r.Left -= 2;
        r.Right -= 2;
      }
      r.Top += 2;
      r.Bottom += 2;
      break;
    case tpLeft: r.Left -= 2, r.Right -= 2; break;
    case tpRight: r.Left += 2, r.Right += 2; break;
  }
  // The tabs drawn shifted by TabsOffset; ToNative undoes the same shift for mouse input.
  if (!Designing(*this)) OffsetRect(r, FTabsOffset->X(), FTabsOffset->Y());
}

// Tabs drawn moved by TabsOffset are hit where they are drawn: the tab control, which knows
// nothing of the offset, gets the point moved back by it, whichever way it points.
TPoint TKvSkinPageControl::ToNative(TPoint p) const {
  // In design, CorrectItemRect applies no offset, so there is nothing to undo.
  if (Designing(*this)) return p;
  return {p.X - FTabsOffset->X(), p.Y - FTabsOffset->Y()};
}

// --- hot tracking

TTabSheet* TKvSkinPageControl::PageOfTab(int tabIndex) const { return dynamic_cast<TTabSheet*>(TabData(tabIndex)); }

void TKvSkinPageControl::UpdateHotTab(TPoint p, bool press) {
  if (Designing(*this) || FHideTabs) return;
  int hot = -1;
  // The first tab containing the point wins; with none, the hot index stays -1.
  for (int i = 0; i < TabCount() && hot < 0; ++i)
    if (PtInRect(TabRect(i), p)) hot = i;
  // On a press while the hot tab is the selected one, the hot state is left unchanged.
  if (press && TabIndex() == FActiveTabIndex) return;
  SetHotTab(hot);
}

// A change that only moves between the selected tab and none shows nothing (the selected tab
// looks selected either way); any other change repaints.
void TKvSkinPageControl::SetHotTab(int tabIndex) {
  if (tabIndex == FActiveTabIndex) return;
  FOldActiveTabIndex = FActiveTabIndex;
  FOldActiveTab = FActiveTab;
  // The tab the pointer leaves loses its hover and pressed look.
  if (auto* old = dynamic_cast<TKvSkinCustomTabSheet*>(PageOfTab(FActiveTabIndex))) {
    old->ButtonMouseIn = false;
    old->ButtonMouseDown = false;
  }
  FActiveTabIndex = tabIndex;
  FActiveTab = IndexOfPage(PageOfTab(tabIndex));
  const int selected = TabIndex();
  // With tab 2 selected, a hot change from 2 to -1 repaints nothing; a change from 1 to 2
  // repaints, because tab 1 was drawn hot.
  const bool seen = (FOldActiveTabIndex >= 0 && FOldActiveTabIndex != selected) || (tabIndex >= 0 && tabIndex != selected);
  if (seen) Invalidate();
}

// --- changing pages

void TKvSkinPageControl::SelChanging(TMessage& m) {
  TPoint p;
  GetCursorPos(p);
  // TCN_SELCHANGING does not carry the target tab, so it is found at the cursor, converted to
  // client coordinates and shifted back by TabsOffset.
  p = ToNative(ScreenToClient(p));
  FNewTabSheet = PageOfTab(IndexOfTabAt(p.X, p.Y));
  // A nonzero result stops the native control from changing the selection.
  m.Result = CanChange() ? 0 : 1;
}

bool TKvSkinPageControl::CanChange() {
  if (!OnKvTabChanging) return TPageControl::CanChange();
  bool allow = true;
  // A target page that is not a TKvSkinTabSheet reaches the handler as null.
  OnKvTabChanging(this, dynamic_cast<TKvSkinTabSheet*>(FNewTabSheet), allow);
  return allow;
}

void TKvSkinPageControl::Change() {
  TPageControl::Change();
  if (Designing(*this)) return;
  // FUpdateChanged makes this happen once per activation; the page's InvalidateBackground clears
  // it again.
  if (auto* page = dynamic_cast<TKvSkinCustomTabSheet*>(ActivePage()); page != nullptr && !page->FUpdateChanged) {
    page->FUpdateChanged = true;
    page->FBufferValid = false;
    page->Invalidate();
  }
}

void TKvSkinPageControl::RefreshSheets() {
  // Every skinned page drops its cache, but only the active page, and only once it has a window,
  // is told to repaint.
  for (TTabSheet* page : FPages)
    if (auto* skinned = dynamic_cast<TKvSkinCustomTabSheet*>(page)) skinned->InvalidateBackground();
  if (TTabSheet* active = ActivePage(); active != nullptr && active->HandleAllocated())
    SendMessage(active->WindowHandle(), CWM_CheckParentBg, 0, 0);
}

// --- hiding the tabs

void TKvSkinPageControl::HideTabs() {
  // Nothing happens when the tabs are already hidden or there are none, so a second call cannot
  // overwrite the saved layout.
  if (FHideTabs || TabCount() == 0) return;
  FOLdTabPosition = FTabPosition;
  FOldMultiLine = FMultiLine;
  FOldTabHeight = FTabHeight;
  FHideTabs = true;
  SetHotTab(-1);
  // A vertical position is moved to the top while hidden; ShowTabs restores the saved position.
  if (FTabPosition == tpLeft || FTabPosition == tpRight) SetTabPosition(tpTop);
  SetMultiLine(false);
  SetTabHeight(1);
  Realign();
  Invalidate();
}

void TKvSkinPageControl::ShowTabs() {
  if (!FHideTabs) return;
  FHideTabs = false;
  SetTabPosition(FOLdTabPosition);
  SetMultiLine(FOldMultiLine);
  SetTabHeight(std::max(0, FOldTabHeight));
  // Setting -1 marks that no hidden-state height is saved.
  FOldTabHeight = -1;
  UpDateTabs();
  Realign();
}

// --- messages

void TKvSkinPageControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case TCM_ADJUSTRECT:
      TPageControl::Dispatch(m);
      // A WParam of 0 asks for the page area from the window rectangle; only that direction is
      // corrected.
      if (m.WParam == 0) {
        if (auto* r = LParamToPtr<TRect>(m.LParam)) CorrectAdjustRect(*r);
      }
      return;
    case TCM_GETITEMRECT:
      TPageControl::Dispatch(m);
      // A zero result means the base found no rectangle, which is then left alone.
      if (m.Result != 0) {
        if (auto* r = LParamToPtr<TRect>(m.LParam)) CorrectItemRect(static_cast<int>(m.WParam), *r);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The hot tab is found from the raw, drawn point, while the base gets the point shifted
      // back.
      UpdateHotTab(LParamToPoint(m.LParam), true);
      m.LParam = PointToLParam(ToNative(LParamToPoint(m.LParam)));
      TPageControl::Dispatch(m);
      return;
    case WM_NCHITTEST:
      m.LParam = PointToLParam(ToNative(LParamToPoint(m.LParam)));
      TPageControl::Dispatch(m);
      return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // These messages go to the base with the point unchanged.
      UpdateHotTab(LParamToPoint(m.LParam), false);
      TPageControl::Dispatch(m);
      return;
    case CM_MOUSELEAVE:
      SetHotTab(-1);
      TPageControl::Dispatch(m);
      return;
    // Outside design, a TCN_SELCHANGING notification is answered here and is not passed to the
    // base.
    case CN_NOTIFY:
      if (const auto* hdr = LParamToPtr<const NMHDR>(m.LParam);
          hdr != nullptr && hdr->code == TCN_SELCHANGING && !Designing(*this)) {
        SelChanging(m);
        return;
      }
      TPageControl::Dispatch(m);
      return;
    case CM_DIALOGKEY: {
      const TShiftState shift = KeyDataToShiftState(m.LParam);
      HWND focus = GetFocus();
      // Ctrl+Tab with focus on the control or inside it records the next page (the previous one
      // with Shift) before the base handles the key, so CanChange can name the target.
      if (m.WParam == VK_TAB && (shift & ssCtrl) != 0 && HandleAllocated() &&
          (focus == WindowHandle() || IsChild(WindowHandle(), focus)))
        FNewTabSheet = FindNextPage(ActivePage(), (shift & ssShift) == 0, true);
      TPageControl::Dispatch(m);
      return;
    }
    case WM_ERASEBKGND:
      // In design the client is filled with Color; at run time nothing is erased, because painting
      // covers the whole client.
      if (Designing(*this)) FillRect(reinterpret_cast<HDC>(m.WParam), ClientRect(), Color());
      m.Result = 1;
      return;
    case WM_SIZE:
      TPageControl::Dispatch(m);
      // Auto widths depend on Width, so they are recomputed after the base has handled the new
      // size.
      if (FTabWidthAutoSize) UpDateTabs();
      return;
    default: TPageControl::Dispatch(m);
  }
}

}  // namespace kv
