// TKvSkinCustomMemo: the bars, the messages that keep them in step and the flicker control.
// Painting and the framed composite are in uKvSkinMemoPaint.cpp and uKvSkinMemoEx.cpp.
//
// Bar -> memo: a bar's OnChange scrolls the memo with WM_VSCROLL / WM_HSCROLL SB_THUMBPOSITION.
// The message carries 16 bits of position; the whole position is put in the window's track
// position first (SetScrollTrackPos), where the edit reads it, so memos of more than 65,535
// rows scroll to where the bar says.
#include "forms/uKvSkinMemo.h"

#include "controls/uKvMessages.h"
#include "controls/uKvSkinCtrls.h"
#include "controls/uKvSkinHelper.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinCustomMemo)
KV_IMPLEMENT_CLASS(TKvSkinMemo)

namespace {
const TEnumNames kBorderStyleNames = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
}  // namespace

// The handler a memo puts into a bar's OnChange: it knows its memo, so the memo can tell
// whether a bar's event still leads to it before taking itself out.
struct TKvSkinCustomMemo::TBarHandler {
  TKvSkinCustomMemo* Memo;
  bool Horizontal;
  void operator()(TObject*) const { Memo->BarChanged(Horizontal); }
};

void TKvSkinCustomMemo::Publish(TPublisher& p) {
  using C = TKvSkinCustomMemo;
  p.Component("KvSkinBorderPanel", &C::KvSkinBorderPanel, &C::SetKvSkinBorderPanel);
  p.Component("VScrollBar", &C::VScrollBar, &C::SetVScrollBar);
  p.Component("HScrollBar", &C::HScrollBar, &C::SetHScrollBar);
  p.Event("OnScrollBarChange", &C::OnScrollBarChange);
  p.Bool("Transparent", &C::Transparent, &C::SetTransparent).Default(0);
}

void TKvSkinMemo::Publish(TPublisher& p) {
  PublishMemoProperties(p);
  // The skinned memo's own defaults replace the memo's.
  p.Enum("BorderStyle", &TKvSkinMemo::BorderStyle, &TKvSkinMemo::SetBorderStyle, kBorderStyleNames).Default(bsNone);
}

TKvSkinCustomMemo::TKvSkinCustomMemo(TComponent* owner) : TCustomMemo(owner) {
  FBorderStyle = bsNone;
  FScrollBars = ssNone;
  InitSkinnedControl(*this);
}

TKvSkinCustomMemo::~TKvSkinCustomMemo() { TKvWinControlHelperObj().Remove(this); }

void TKvSkinCustomMemo::BeforeDestruction() {
  ReleaseBar(FVScrollBar);
  ReleaseBar(FHScrollBar);
  FVScrollBar = FHScrollBar = nullptr;
  if (FKvSkinBorderPanel != nullptr) FKvSkinBorderPanel->RemoveFreeNotification(this);
  FKvSkinBorderPanel = nullptr;
  TCustomMemo::BeforeDestruction();
}

// --- bars

// A bar that outlives the memo, or serves another control now, must not call back into it;
// an OnChange that another control took meanwhile stays.
void TKvSkinCustomMemo::ReleaseBar(TKvSkinScrollBar* bar) {
  if (bar == nullptr) return;
  const auto* handler = bar->OnChange.Get().target<TBarHandler>();
  if (handler != nullptr && handler->Memo == this) bar->OnChange = nullptr;
  bar->RemoveFreeNotification(this);
}

void TKvSkinCustomMemo::BindBar(TKvSkinScrollBar*& field, TKvSkinScrollBar* value) {
  if (field == value) return;
  TKvSkinScrollBar* old = field;
  field = value;
  if (old != nullptr && old != FVScrollBar && old != FHScrollBar) ReleaseBar(old);
  if (value == nullptr) return;
  value->FreeNotification(this);
  value->SetMin(0);
  value->SetMax(0);
  value->SetPosition(0);
  value->OnChange = TBarHandler{this, value == FHScrollBar};
  UpdateScrollBarsStyle();
}

void TKvSkinCustomMemo::SetVScrollBar(TKvSkinScrollBar* value) { BindBar(FVScrollBar, value); }
void TKvSkinCustomMemo::SetHScrollBar(TKvSkinScrollBar* value) { BindBar(FHScrollBar, value); }

// The edit keeps scroll information for the directions that have a bar.
void TKvSkinCustomMemo::UpdateScrollBarsStyle() {
  if (FVScrollBar != nullptr && FHScrollBar != nullptr) SetScrollBars(ssBoth);
  else if (FVScrollBar != nullptr) SetScrollBars(ssVertical);
  else if (FHScrollBar != nullptr) SetScrollBars(ssHorizontal);
}

void TKvSkinCustomMemo::SetKvSkinBorderPanel(TKvSkinBorderPanel* value) {
  if (FKvSkinBorderPanel == value) return;
  if (FKvSkinBorderPanel != nullptr) FKvSkinBorderPanel->RemoveFreeNotification(this);
  FKvSkinBorderPanel = value;
  if (value != nullptr) value->FreeNotification(this);
}

void TKvSkinCustomMemo::Notification(TComponent* component, TOperation operation) {
  TCustomMemo::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == FVScrollBar) FVScrollBar = nullptr;
  if (component == FHScrollBar) FHScrollBar = nullptr;
  if (component == FKvSkinBorderPanel) FKvSkinBorderPanel = nullptr;
}

void TKvSkinCustomMemo::BarChanged(bool horizontal) {
  TKvSkinScrollBar* bar = horizontal ? FHScrollBar : FVScrollBar;
  if (bar == nullptr || !HandleAllocated()) return;
  const int position = bar->Position();
  SetScrollTrackPos(WindowHandle(), horizontal ? SB_HORZ : SB_VERT, position);
  Perform(horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<uint32_t>(position) & 0xFFFF), 0);
  if (OnScrollBarChange) OnScrollBarChange(bar);
}

// The bar shows scrolling while the page does not cover the range: vertically the range
// counts rows from 0 to nMax (nMax + 1 of them), horizontally pixels up to nMax.
void TKvSkinCustomMemo::UpdateBar(TKvSkinScrollBar* bar, int kind) {
  if (bar == nullptr) return;
  if (!Enabled()) {
    bar->SetEnabled(false);
    return;
  }
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  const bool known = HandleAllocated() && GetScrollInfo(WindowHandle(), kind, si);
  const int64_t page = si.nPage, max = si.nMax;
  const bool scrolls = known && (kind == SB_VERT ? page < max + 1 : page < max);
  if (scrolls) bar->SetRange(0, si.nMax, static_cast<int>(si.nPage), si.nPos);
  else bar->SetRange(0, 0, 0, 0);
  bar->SetEnabled(scrolls);
}

void TKvSkinCustomMemo::UpDateScrollRange() {
  UpdateBar(FVScrollBar, SB_VERT);
  UpdateBar(FHScrollBar, SB_HORZ);
}

void TKvSkinCustomMemo::Loaded() {
  TCustomMemo::Loaded();
  UpDateScrollRange();
}

// --- messages

void TKvSkinCustomMemo::RedrawBackOn() {
  if (!FIsScroll) return;
  FIsScroll = false;
  if (HandleAllocated()) SendMessage(WindowHandle(), WM_SETREDRAW, 1, 0);
}

void TKvSkinCustomMemo::Change() {
  FIsCanScroll = true;
  TCustomMemo::Change();
  RedrawBackOn();
  DoPaint();
  UpDateScrollRange();
  FIsCanScroll = false;
}

void TKvSkinCustomMemo::Frame(bool viaMouse, bool inFocus) {
  if (FKvSkinBorderPanel != nullptr) FKvSkinBorderPanel->UpdateFrame(viaMouse, inFocus);
}

bool TKvSkinCustomMemo::DropsWhenReadOnly(const TMessage& m) const {
  if (!FReadOnly) return false;
  switch (m.Msg) {
    case WM_KEYDOWN: return m.WParam == VK_DELETE;
    case WM_CHAR: return m.WParam != 3;  // Ctrl+C copies
    case WM_CUT: case WM_PASTE: case WM_CLEAR: case WM_UNDO: return true;
    default: return false;
  }
}

// The scroll request is handled with redraw off; the one repaint comes when it is back on.
void TKvSkinCustomMemo::ScrollMessage(TMessage& m) {
  const HWND h = WindowHandle();
  SendMessage(h, WM_SETREDRAW, 0, 0);
  TCustomMemo::WndProc(m);
  SendMessage(h, WM_SETREDRAW, 1, 0);
  UpDateScrollRange();
}

// Messages with handling of their own; false for the others.
bool TKvSkinCustomMemo::HandleMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_NCCALCSIZE: m.Result = 0; return true;
    case WM_NCHITTEST: m.Result = HTCLIENT; return true;
    case WM_NCPAINT: m.Result = 0; return true;
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<int16_t>(HIWORD(m.WParam));
      Perform(WM_VSCROLL, delta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
      m.Result = 0;
      return true;
    }
    case WM_VSCROLL: case WM_HSCROLL: ScrollMessage(m); return true;
    case WM_KEYDOWN:
      FIsCanScroll = true;
      TCustomMemo::WndProc(m);
      FIsCanScroll = false;
      RedrawBackOn();
      UpDateScrollRange();
      return true;
    case WM_CHAR: case WM_CUT: case WM_PASTE: case WM_CLEAR: case WM_UNDO: case WM_SETTEXT:
      TCustomMemo::WndProc(m);
      UpDateScrollRange();
      return true;
    case WM_KEYUP: case WM_SIZE:
      TCustomMemo::WndProc(m);
      RedrawBackOn();
      UpDateScrollRange();
      if (m.Msg == WM_SIZE) Invalidate();
      return true;
    case WM_LBUTTONDOWN: case WM_MOUSEMOVE:
      if (m.Msg == WM_LBUTTONDOWN) FIsDown = true;
      FIsCanScroll = FIsDown;
      TCustomMemo::WndProc(m);
      FIsCanScroll = false;
      if (m.Msg == WM_MOUSEMOVE) RedrawBackOn();
      return true;
    case WM_LBUTTONUP:
      FIsDown = false;
      TCustomMemo::WndProc(m);
      RedrawBackOn();
      return true;
    case CM_ENABLEDCHANGED:
      if (HandleAllocated()) Perform(WM_HSCROLL, SB_THUMBPOSITION, 0);
      TCustomMemo::WndProc(m);
      UpDateScrollRange();
      return true;
    case CN_COMMAND: {
      TCustomMemo::WndProc(m);
      const uint16_t code = HIWORD(m.WParam);
      if (code != EN_HSCROLL && code != EN_VSCROLL) return true;
      if (FIsCanScroll && !FIsScroll && HandleAllocated()) {
        FIsScroll = true;
        SendMessage(WindowHandle(), WM_SETREDRAW, 0, 0);
      }
      UpDateScrollRange();
      return true;
    }
    case WM_PAINT: WMPaint(m); return true;
    case WM_ERASEBKGND: WMEraseBkgnd(m); return true;
    case CN_CTLCOLOREDIT: case CN_CTLCOLORSTATIC: case CN_CTLCOLORMSGBOX: CtlColor(m); return true;
    case CM_ENTER: case CM_EXIT: case CM_MOUSEENTER: case CM_MOUSELEAVE:
      TCustomMemo::WndProc(m);
      Frame(m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE, m.Msg == CM_ENTER || m.Msg == CM_MOUSEENTER);
      return true;
    case CWM_CheckParentBg: case WM_MOVE: case CM_PARENTCOLORCHANGED:
      TCustomMemo::WndProc(m);
      if (m.Msg != CM_PARENTCOLORCHANGED || FTransparent) Invalidate();
      return true;
    default: return false;
  }
}

void TKvSkinCustomMemo::WndProc(TMessage& m) {
  if (Designing(*this)) {
    TCustomMemo::WndProc(m);
    return;
  }
  if (DropsWhenReadOnly(m)) return;
  if (!HandleMessage(m)) TCustomMemo::WndProc(m);
  // Whatever answered a reflected colour question, a transparent memo fills nothing.
  if (FTransparent && m.Msg >= CN_CTLCOLORMSGBOX && m.Msg <= CN_CTLCOLORSTATIC)
    m.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

void TKvSkinCustomMemo::CtlColor(TMessage& m) {
  TCustomMemo::WndProc(m);
  if (FTransparent) m.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

void TKvSkinCustomMemo::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  Invalidate();
}

}  // namespace kv
