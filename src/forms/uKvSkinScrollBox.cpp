/*
 * Scrolls child controls by moving them: each bound bar's OnChange reaches BarChanged, which
 * shifts the children with ScrollBy by the change since the last stored position. GetRange derives
 * the content extent from the far edge of the visible children plus the current position. It gives
 * the bar a page equal to the client size and shows the bar only while the content is larger.
 * FInCheckScrollBars makes nested range updates return at once while a range or a bar's visibility
 * is being changed. SetBounds records how much the box grew, which GetRange uses once to pull
 * scrolled content back into the opened space.
 */
#include "forms/uKvSkinScrollBox.h"

#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinConsts.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinScrollBox)

void TKvSkinScrollBox::Publish(TPublisher& p) {
  using B = TKvSkinScrollBox;
  // The defaults match what the constructor sets: no border sides and alpha 0.
  p.Set("BorderSides", &B::BorderSides, &B::SetBorderSides, kPanelSideNames).Default(0);
  p.Integer("Alpha", &B::Alpha, &B::SetAlpha).Default(0);
  p.Component("HScrollBar", &B::HScrollBar, &B::SetHScrollBar);
  p.Component("VScrollBar", &B::VScrollBar, &B::SetVScrollBar);
  p.Bool("CanFocused", &B::CanFocused, &B::SetCanFocused).Default(0);
}

// Both directions share one computation over these accessors.
struct TKvSkinScrollBox::TAxis {
  // Member pointers, so one static constexpr instance per direction selects the bar, stored
  // position and growth fields of any box.
  TKvSkinScrollBar* TKvSkinScrollBox::*bar;
  int TKvSkinScrollBox::*oldPos;
  int TKvSkinScrollBox::*sizeOffset;
  bool horizontal;
};

TKvSkinScrollBox::TKvSkinScrollBox(TComponent* owner) : TKvSkinPanel(owner) {
  SetControlStyle(ControlStyle() | csAcceptsControls);
  SetBorderSides(0);
  SetAlpha(0);
  SetBounds(Left(), Top(), 150, 150);
}

TKvSkinScrollBox::~TKvSkinScrollBox() {
  ReleaseBar(FHScrollBar);
  ReleaseBar(FVScrollBar);
}

void TKvSkinScrollBox::CreateParams(TCreateParams& params) {
  TKvSkinPanel::CreateParams(params);
  // Resizing repaints only what it uncovers.
  params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// --- bars

// A bar that outlives the box must not call back into it.
void TKvSkinScrollBox::ReleaseBar(TKvSkinScrollBar* bar) {
  if (bar == nullptr) return;
  bar->OnChange = nullptr;
  bar->OnLastChange = nullptr;
  bar->RemoveFreeNotification(this);
}

void TKvSkinScrollBox::BindBar(TKvSkinScrollBar*& field, TKvSkinScrollBar* value, bool horizontal) {
  // A newly bound bar is made non-focusable, enabled and hidden; GetRange shows it only if the
  // content overflows. Its OnChange scrolls the children and its OnLastChange repaints the box.
  // The range is recomputed even when the same bar is set again.
  if (field != value) {
    ReleaseBar(field);
    field = value;
    if (value != nullptr) {
      value->FreeNotification(this);
      value->SetCanFocused(false);
      value->SetEnabled(true);
      value->SetVisible(false);
      value->OnChange = [this, horizontal](TObject*) { BarChanged(horizontal); };
      value->OnLastChange = [this](TObject*) { Invalidate(); };
    }
  }
  if (horizontal) GetHRange();
  else GetVRange();
}

void TKvSkinScrollBox::SetHScrollBar(TKvSkinScrollBar* value) { BindBar(FHScrollBar, value, true); }
void TKvSkinScrollBox::SetVScrollBar(TKvSkinScrollBar* value) { BindBar(FVScrollBar, value, false); }

void TKvSkinScrollBox::Notification(TComponent* component, TOperation operation) {
  TKvSkinPanel::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // A destroyed bar is forgotten, so no later range update reaches it.
  if (component == FHScrollBar) FHScrollBar = nullptr;
  if (component == FVScrollBar) FVScrollBar = nullptr;
}

// The children follow the bar by the change since they were last placed. The old position
// is updated first, so a relayout inside the move sees a consistent state.
void TKvSkinScrollBox::BarChanged(bool horizontal) {
  TKvSkinScrollBar* bar = horizontal ? FHScrollBar : FVScrollBar;
  if (bar == nullptr) return;
  int& old = horizontal ? FOldHScrollBarPos : FOldVScrollBarPos;
  // Example: stored 30, bar now at 50, giving delta 20, so the children move 20 pixels up or left.
  const int delta = bar->Position() - old;
  old = bar->Position();
  if (horizontal) HScrollControls(delta);
  else VScrollControls(delta);
}

// The children move against the position change; only the vertical direction also repaints the
// box.
void TKvSkinScrollBox::HScrollControls(int aOffset) { ScrollBy(-aOffset, 0); }

void TKvSkinScrollBox::VScrollControls(int aOffset) {
  ScrollBy(0, -aOffset);
  Invalidate();
}

// --- ranges

void TKvSkinScrollBox::UpDateScrollRange() {
  GetHRange();
  GetVRange();
}

void TKvSkinScrollBox::GetHRange() {
  static constexpr TAxis axis{&TKvSkinScrollBox::FHScrollBar, &TKvSkinScrollBox::FOldHScrollBarPos,
                              &TKvSkinScrollBox::FHSizeOffset, true};
  GetRange(axis);
}

void TKvSkinScrollBox::GetVRange() {
  static constexpr TAxis axis{&TKvSkinScrollBox::FVScrollBar, &TKvSkinScrollBox::FOldVScrollBarPos,
                              &TKvSkinScrollBox::FVSizeOffset, false};
  GetRange(axis);
}

void TKvSkinScrollBox::GetRange(const TAxis& axis) {
  TKvSkinScrollBar* bar = this->*axis.bar;
  // Nothing is done without a parent or during another range update of this box.
  if (bar == nullptr || Parent() == nullptr || FInCheckScrollBars) return;
  const int w = axis.horizontal ? ClientWidth() : ClientHeight();
  const int pos = bar->Position();
  int maxFar = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Visible()) maxFar = std::max(maxFar, axis.horizontal ? c->Left() + c->Width() : c->Top() + c->Height());
  }
  // Children are already shifted by the position, so the content ends at pos plus their farthest
  // edge. Example: client 100, pos 40, far edge 150 gives extent 190, range 0 to 189 and page 100.
  const int extent = pos + maxFar;
  int& sizeOffset = this->*axis.sizeOffset;
  int& oldPos = this->*axis.oldPos;
  oldPos = pos;
  bool show;
  // The range changes without a relayout inside; the children are then moved once, by what
  // the bar's position finally changed, whether the bar clamped it or it was set here.
  FInCheckScrollBars = true;
  if (w < extent) {
    show = true;
    // The box grew while scrolled and the content now ends inside it, so the position drops by the
    // growth, at most to 0. Example: pos 40, grown 30, far edge 90 in a client of 100 gives
    // position 10.
    if (pos > 0 && maxFar < w && sizeOffset > 0) {
      sizeOffset = std::min(sizeOffset, pos);
      bar->SetRange(0, extent - 1, w, pos - sizeOffset);
    } else if (sizeOffset != 0 || extent - 1 >= bar->Max() || pos <= 0 || maxFar >= w) {
      bar->SetRange(0, extent - 1, w, pos);
    } else {
      // The range shrank and the content ends before the far edge, so the gap is closed, at most
      // to position 0. Example: client 100, far edge 80, pos 40 gives position 20.
      const int offset = std::min(w - maxFar, pos);
      bar->SetRange(0, extent - 1, w, pos - offset);
    }
  } else {
    show = false;
    // The content fits, so the range is empty with page 0; the position is clamped to 0, which
    // moves the children back to the start below.
    bar->SetRange(0, 0, 0, 0);
  }
  // The growth is used by one range computation only.
  sizeOffset = 0;
  FInCheckScrollBars = false;
  bar = this->*axis.bar;  // a change handler may have taken the bar away
  if (bar == nullptr) return;
  if (bar->Position() != oldPos) {
    const int delta = bar->Position() - oldPos;
    oldPos = bar->Position();
    if (axis.horizontal) HScrollControls(delta);
    else VScrollControls(delta);
  }
  if (show == bar->Visible()) return;
  // An aligned box has its parent and then its own children laid out again for the shown or hidden
  // bar. The flag keeps those AlignControls calls from recomputing ranges meanwhile.
  FInCheckScrollBars = true;
  bar->SetVisible(show);
  if (Align() != alNone && Parent() != nullptr) {
    TRect parentRect = Parent()->ClientRect();
    Parent()->AlignControls(nullptr, parentRect);
    TRect own = ClientRect();
    TKvSkinPanel::AlignControls(nullptr, own);
  }
  FInCheckScrollBars = false;
}

void TKvSkinScrollBox::HScroll(int aPosition) {
  // Ignored while the bar has no page, that is while the content fits.
  if (FHScrollBar == nullptr || FHScrollBar->PageSize() == 0) return;
  FHScrollBar->SetPosition(aPosition);
}

void TKvSkinScrollBox::VScroll(int aPosition) {
  if (FVScrollBar == nullptr || FVScrollBar->PageSize() == 0) return;
  // Capped at Max minus PageSize: Max 189 with page 100 allows at most 89.
  FVScrollBar->SetPosition(std::min(aPosition, FVScrollBar->Max() - FVScrollBar->PageSize()));
}

// Near edge beyond the box: the near edges meet. Far edge beyond the box: the far edges meet,
// unless the child is larger than the box, which then shows its near edge.
void TKvSkinScrollBox::ScrollToControl(TControl* control) {
  if (control == nullptr || control->Parent() != this) return;
  if (FHScrollBar != nullptr && FHScrollBar->Visible()) {
    const int pos = FHScrollBar->Position();
    // Example: pos 50 and child Left -20 scroll to 30, minus any pending growth.
    if (control->Left() < 0) {
      HScroll(control->Left() + pos - FHSizeOffset);
    } else if (control->Left() + control->Width() > Width()) {
      // The overflow is capped by the child's Left so its near edge stays in view. Example: box
      // 100 wide, child at 10 and 200 wide: overflow min(110, 10) = 10, so the child's left edge
      // lands on 0.
      const int overflow = std::min(control->Left() + control->Width() - Width(), control->Left());
      HScroll(pos + overflow);
    }
  }
  if (FVScrollBar != nullptr && FVScrollBar->Visible()) {
    const int pos = FVScrollBar->Position();
    if (control->Top() < 0) {
      VScroll(control->Top() + pos - FVSizeOffset);
    } else if (control->Top() + control->Height() > Height()) {
      const int overflow = std::min(control->Top() + control->Height() - Height(), control->Top());
      VScroll(pos + overflow);
    }
  }
}

void TKvSkinScrollBox::ReChange() {
  SetHeight(Height() + 1);
  SetHeight(Height() - 1);
}

// --- layout

void TKvSkinScrollBox::SetBounds(int left, int top, int width, int height) {
  const int oldWidth = Width(), oldHeight = Height();
  TKvSkinPanel::SetBounds(left, top, width, height);
  // The growth since the last size, 0 when shrinking or on the first sizing; 200 to 260 wide gives
  // 60. Aligned boxes recompute ranges here, unaligned ones on WM_WINDOWPOSCHANGING.
  FHSizeOffset = oldWidth != 0 && Width() > oldWidth ? Width() - oldWidth : 0;
  if (Align() != alNone) GetHRange();
  FVSizeOffset = oldHeight != 0 && Height() > oldHeight ? Height() - oldHeight : 0;
  if (Align() != alNone) GetVRange();
}

// Aligned children are laid out in content coordinates.
void TKvSkinScrollBox::AdjustClientRect(TRect& rect) {
  // Example: vertical pos 40, Max 189, client 100 gives a rect that starts at -40 and is 189 high.
  int top = 0, height = ClientHeight();
  if (FVScrollBar != nullptr && FVScrollBar->Visible()) {
    top = -FVScrollBar->Position();
    height = std::max(FVScrollBar->Max(), ClientHeight());
  }
  int left = 0, width = ClientWidth();
  if (FHScrollBar != nullptr && FHScrollBar->Visible()) {
    left = -FHScrollBar->Position();
    width = std::max(FHScrollBar->Max(), ClientWidth());
  }
  rect = TRect{left, top, left + width, top + height};
  TKvSkinPanel::AdjustClientRect(rect);
}

void TKvSkinScrollBox::AlignControls(TControl* control, TRect& rect) {
  // Ranges are refreshed before the layout so AdjustClientRect sees the current positions.
  UpDateScrollRange();
  TKvSkinPanel::AlignControls(control, rect);
}

// --- messages

void TKvSkinScrollBox::WndProc(TMessage& m) {
  // As with the bar, a focusable box takes the focus before a left click is handled. Commands are
  // dropped during SetFocus, and a click that could not take the focus is dropped.
  if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && FCanFocused && !Designing(*this) &&
      !Focused()) {
    FClicksDisabled = true;
    if (CanFocus()) SetFocus();
    FClicksDisabled = false;
    if (!Focused()) return;
  }
  TKvSkinPanel::WndProc(m);
}

void TKvSkinScrollBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      if (!FClicksDisabled) TKvSkinPanel::Dispatch(m);
      return;
    case WM_WINDOWPOSCHANGING:
      // The ranges of an unaligned box follow its position and size changes here.
      if (HandleAllocated() && Align() == alNone) {
        GetVRange();
        GetHRange();
      }
      return;
    case CM_VISIBLECHANGED:
      TKvSkinPanel::Dispatch(m);
      // Hidden with the box; shown again only where the content needs them.
      for (TKvSkinScrollBar* bar : {FHScrollBar, FVScrollBar})
        if (bar != nullptr && !Visible()) bar->SetVisible(false);
      // Showing the box recomputes the ranges, which shows the bars its content needs.
      if (Visible()) UpDateScrollRange();
      return;
    default: TKvSkinPanel::Dispatch(m);
  }
}

}  // namespace kv
