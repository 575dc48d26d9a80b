// TWinControl: alignment of children (alTop, alBottom, alLeft, alRight, alClient in that
// order, each side in the order of position) and anchors of the unaligned ones.
#include <algorithm>

#include "platform/rtl/Numeric.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv {

// Each call undoes one DisableAlign, and only the call that brings the level back to zero
// realigns. A call made at level zero does nothing, so an extra call cannot push the level below
// zero.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

// Lays out every child against the current client area. Passing nullptr means no single child
// started the alignment; AlignControls ignores that argument anyway.
void TWinControl::Realign() {
  TRect r = ClientRect();
  AlignControls(nullptr, r);
}

// When the window is visible, ScrollWindow moves the drawn pixels and the child windows together.
// Only children without a window of their own then need their fields shifted. When the window is
// hidden, each windowed child is moved by SetWindowPos instead.
void TWinControl::ScrollBy(int deltaX, int deltaY) {
  const bool visible = FHandle && IsWindowVisible(FHandle);
  if (visible) ScrollWindow(FHandle, deltaX, deltaY, nullptr, nullptr);
  for (TControl* control : FControls) {
    auto* win = dynamic_cast<TWinControl*>(control);
    if (!win || !win->HandleAllocated()) {
      control->FLeft += deltaX;
      control->FTop += deltaY;
    } else if (!visible) {
      SetWindowPos(win->FHandle, nullptr, win->FLeft + deltaX, win->FTop + deltaY, win->FWidth,
                   win->FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Invalidates the whole client area, erasing its background, so the strip that scrolling
  // uncovers is repainted.
  if (visible) ::kv::InvalidateRect(FHandle, nullptr, true);
  Realign();
}

void TWinControl::AlignControl(TControl* control) {
  // A child moved by the alignment in progress asks again; one pass is enough.
  if ((FControlState & csAligning) != 0) return;
  // While alignment is disabled, loading or destroying, this only records that alignment is owed.
  // AlignControls clears that flag when it finally runs, for example through EnableAlign.
  if (FAlignLevel > 0 || InState(csLoading) || InState(csDestroying)) {
    FControlState |= csAlignmentNeeded;
    return;
  }
  TRect r = ClientRect();
  AlignControls(control, r);
}

// Hook that AlignControls calls before laying out children. The default leaves the rectangle as
// the full client area, so an override can reserve space by shrinking it.
void TWinControl::AdjustClientRect(TRect&) {}

// Non-positive or unchanged values are ignored. Alignment stays disabled while the control and
// each child rescale, so the closing EnableAlign realigns once. The list is copied in case a child
// changes it.
void TWinControl::ScaleControlsForDpi(int newPPI) {
  if (newPPI <= 0 || newPPI == FCurrentPPI) return;
  DisableAlign();
  TControl::ScaleControlsForDpi(newPPI);
  const std::vector<TControl*> children = FControls;
  for (TControl* c : children) c->ScaleControlsForDpi(newPPI);
  EnableAlign();
}

namespace {

// Where a control of the given side sorts: the one nearer to that side comes first; the
// control being moved wins a tie, so dragging one past another reorders them.
bool Before(TAlign align, const TControl* a, const TControl* b) {
  // Sorts by the edge facing the side. For alBottom, a control at Top 80 with Height 20 (bottom
  // 100) sorts before one at Top 50 with Height 40 (bottom 90). A tie returns false, so
  // stable_sort keeps the FControls order.
  switch (align) {
    case alTop: return a->Top() < b->Top();
    case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
    case alLeft: return a->Left() < b->Left();
    case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
    default: return false;
  }
}

}  // namespace

// Each visible child of this side takes its slice of the remaining rectangle, and the rectangle
// shrinks by that slice, so later sides get what is left. Example: rect (0,0,200,100) and an alTop
// child of height 30 with no margins gives bounds (0,0,200,30), and rect.Top becomes 30.
void TWinControl::DoAlign(TAlign align, TRect& rect) {
  std::vector<TControl*> list;
  for (TControl* c : FControls)
    if (c->Align() == align && c->Visible()) list.push_back(c);
  std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) { return Before(align, a, b); });
  for (TControl* c : list) {
    int l = rect.Left, t = rect.Top, w = c->Width(), h = c->Height();
    const TMargins* mg = c->AlignWithMargins() ? &c->Margins() : nullptr;
    const int ml = mg ? mg->Left() : 0, mt = mg ? mg->Top() : 0;
    const int mr = mg ? mg->Right() : 0, mb = mg ? mg->Bottom() : 0;
    switch (align) {
      case alTop: w = rect.Width() - ml - mr; l += ml; t += mt; break;
      case alBottom: w = rect.Width() - ml - mr; l += ml; t = rect.Bottom - h - mb; break;
      case alLeft: h = rect.Height() - mt - mb; l += ml; t += mt; break;
      case alRight: h = rect.Height() - mt - mb; l = rect.Right - w - mr; t += mt; break;
      case alClient: w = rect.Width() - ml - mr; h = rect.Height() - mt - mb; l += ml; t += mt; break;
      default: break;
    }
    // Margins wider than the space left would give negative sizes; these are clamped to zero.
    w = std::max(w, 0);
    h = std::max(h, 0);
    c->FAnchorMove = true;
    c->SetBounds(l, t, w, h);
    c->FAnchorMove = false;
    // The constraints may have said otherwise: take what the control became.
    switch (align) {
      // The min and max stop the rectangle from inverting: a child larger than the space left
      // leaves an empty rectangle.
      case alTop: rect.Top = std::min(rect.Bottom, c->Top() + c->Height() + mb); break;
      case alBottom: rect.Bottom = std::max(rect.Top, c->Top() - mt); break;
      case alLeft: rect.Left = std::min(rect.Right, c->Left() + c->Width() + mr); break;
      case alRight: rect.Right = std::max(rect.Left, c->Left() - ml); break;
      default: break;
    }
  }
}

// The csAligning check stops re-entry when a child's SetBounds asks for alignment again. Done
// clears that flag even if an exception leaves the method.
void TWinControl::AlignControls(TControl*, TRect& rect) {
  if (FAlignLevel > 0) {
    FControlState |= csAlignmentNeeded;
    return;
  }
  if ((FControlState & csAligning) != 0) return;
  FControlState &= ~csAlignmentNeeded;
  FControlState |= csAligning;
  struct Done {
    TControlState& state;
    ~Done() { state &= ~csAligning; }
  } done{FControlState};
  AdjustClientRect(rect);
  // These are the full client sizes, read after AdjustClientRect; anchors measure against them,
  // not against the adjusted rect.
  const int pw = ClientWidth(), ph = ClientHeight();
  // Anchored controls keep their distances to the edges they are anchored to.
  for (TControl* c : FControls) {
    // Skips aligned children, children whose original parent size was never recorded (cx 0, which
    // would also divide by zero below) and the default left-top anchoring, which needs no change.
    if (c->Align() != alNone || c->FOriginalParentSize.cx == 0 ||
        (c->Anchors() == (akLeft | akTop)))
      continue;
    const TAnchors a = c->Anchors();
    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    if ((a & akRight) != 0) {
      // When anchored both left and right, the width stretches. Example: pw 300, Left 10,
      // FAnchorOrigin.X 20 gives a width of 270.
      if ((a & akLeft) != 0) w = pw - l - c->FAnchorOrigin.X;
      else l = pw - c->FAnchorOrigin.X - w;
    } else if ((a & akLeft) == 0) {
      // With neither horizontal anchor, the centre keeps its proportion. Example: Left 40, Width
      // 20, original width 200, new width 400 moves the centre from 50 to 100, so Left becomes 90.
      l = MulDiv(l + w / 2, pw, c->FOriginalParentSize.cx) - w / 2;
    }
    if ((a & akBottom) != 0) {
      if ((a & akTop) != 0) h = ph - t - c->FAnchorOrigin.Y;
      else t = ph - c->FAnchorOrigin.Y - h;
    } else if ((a & akTop) == 0) {
      t = MulDiv(t + h / 2, ph, c->FOriginalParentSize.cy) - h / 2;
    }
    c->FAnchorMove = true;
    c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
    c->FAnchorMove = false;
  }
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) DoAlign(a, rect);
}

}  // namespace kv
