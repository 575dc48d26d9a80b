// TMargins and TSizeConstraints: small persistent parts of every control.
#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"

namespace kv {

KV_IMPLEMENT_CLASS(TMargins)
KV_IMPLEMENT_CLASS(TSizeConstraints)

void TMargins::Publish(TPublisher& p) {
  // Each margin defaults to 3.
  p.Integer("Left", &TMargins::Left, &TMargins::SetLeft).Default(3);
  p.Integer("Top", &TMargins::Top, &TMargins::SetTop).Default(3);
  p.Integer("Right", &TMargins::Right, &TMargins::SetRight).Default(3);
  p.Integer("Bottom", &TMargins::Bottom, &TMargins::SetBottom).Default(3);
}

// OnChange fires only on a real change; TControl hooks it to realign while AlignWithMargins is on.
void TMargins::Change(int& field, int v) {
  if (field == v) return;
  field = v;
  if (OnChange) OnChange();
}

// A source that is not a TMargins goes to the base Assign.
void TMargins::Assign(const TPersistent* source) {
  const auto* m = dynamic_cast<const TMargins*>(source);
  if (m == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // All four values are copied with a single OnChange, and only when any of them differed.
  const bool changed = FLeft != m->FLeft || FTop != m->FTop || FRight != m->FRight || FBottom != m->FBottom;
  FLeft = m->FLeft;
  FTop = m->FTop;
  FRight = m->FRight;
  FBottom = m->FBottom;
  if (changed && OnChange) OnChange();
}

void TSizeConstraints::Publish(TPublisher& p) {
  p.Integer("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
  p.Integer("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
  p.Integer("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
  p.Integer("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

void TSizeConstraints::Change(int& field, int v) {
  // Negative limits become 0; a maximum of 0 means no limit, as Constrain shows.
  v = std::max(v, 0);
  if (field == v) return;
  field = v;
  if (OnChange) OnChange();
}

void TSizeConstraints::Assign(const TPersistent* source) {
  const auto* c = dynamic_cast<const TSizeConstraints*>(source);
  if (c == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  FMinWidth = c->FMinWidth;
  FMinHeight = c->FMinHeight;
  FMaxWidth = c->FMaxWidth;
  FMaxHeight = c->FMaxHeight;
  // Unlike TMargins, OnChange fires even when nothing differs, and TControl then reapplies its
  // bounds.
  if (OnChange) OnChange();
}

// Maxima apply first and minima last, so a minimum above the maximum wins. For example, width 100
// with MinWidth 50 and MaxWidth 40 gives 50.
void TSizeConstraints::Constrain(int& width, int& height) const {
  if (FMaxWidth > 0) width = std::min(width, FMaxWidth);
  if (FMaxHeight > 0) height = std::min(height, FMaxHeight);
  width = std::max(width, FMinWidth);
  height = std::max(height, FMinHeight);
}

// Maps the MK_ flags of a mouse message's WParam to a shift set; only Shift, Ctrl and the three
// buttons are mapped.
TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState s = 0;
  if ((keys & MK_SHIFT) != 0) s |= ssShift;
  if ((keys & MK_CONTROL) != 0) s |= ssCtrl;
  if ((keys & MK_LBUTTON) != 0) s |= ssLeft;
  if ((keys & MK_RBUTTON) != 0) s |= ssRight;
  if ((keys & MK_MBUTTON) != 0) s |= ssMiddle;
  return s;
}

}  // namespace kv
