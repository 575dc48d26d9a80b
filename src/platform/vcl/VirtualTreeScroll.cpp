// The virtual tree's scrolling: offsets, the window's scroll information, the node at a
// position (stepped from the nearest known row), scrolling a node into view, and the scroll
// messages.
#include <algorithm>
#include <cstdlib>

#include "platform/vcl/VirtualTrees.h"
#include "platform/win/Scroll.h"

namespace kv {

TRect TBaseVirtualTree::RowsRect() const {
  // A negative client size counts as 0. The header height is capped at the client height, so the
  // rows rect is never inverted.
  const int w = std::max(ClientWidth(), 0), h = std::max(ClientHeight(), 0);
  return Rect(0, std::min(FHeader->ShownHeight(), h), w, h);
}

int TBaseVirtualTree::RangeX() const {
  const TVirtualTreeColumns* columns = FHeader->Columns();
  // With no columns, the range is the widest content edge seen while painting, and it only grows.
  return columns->Count() > 0 ? columns->TotalWidth() : FMeasuredWidth;
}

void TBaseVirtualTree::NoteContentWidth(int right) {
  // The pending flag marks the horizontal range as changed.
  if (FHeader->Columns()->Count() > 0 || right <= FMeasuredWidth) return;
  FMeasuredWidth = right;
  FRangeXPending = true;
}

void TBaseVirtualTree::SetOffsetXY(int x, int y) {
  const TRect rows = RowsRect();
  // Offsets stay in [min(0, view - range), 0]. Example: view 300, RangeY 1000 allows y in [-700,
  // 0]. A range smaller than the view allows only 0.
  y = std::clamp(y, std::min(0, rows.Height() - RangeY()), 0);
  x = std::clamp(x, std::min(0, rows.Width() - RangeX()), 0);
  const int dx = x - FOffsetX, dy = y - FOffsetY;
  if (dx == 0 && dy == 0) return;
  FOffsetX = x;
  FOffsetY = y;
  // Inside an update or a paint, the scroll bars are only marked pending, while OnScroll still
  // fires.
  if (FUpdateCount > 0 || FPainting) {
    FScrollBarsPending = true;
  } else {
    Invalidate();
    if (dy != 0) UpdateVerticalScrollBar(true);
    if (dx != 0) UpdateHorizontalScrollBar(true);
  }
  DoScroll(dx, dy);
}

void TBaseVirtualTree::ClampOffsets() { SetOffsetXY(FOffsetX, FOffsetY); }

void TBaseVirtualTree::DoScroll(int deltaX, int deltaY) { OnScroll(this, deltaX, deltaY); }

void TBaseVirtualTree::UpdateVerticalScrollBar(bool doRepaint) {
  if (!HandleAllocated() || FUpdateCount > 0) return;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  // The scroll position is the offset negated; nMax is range - 1 and the page is the view size, so
  // the thumb reaches the end exactly when the last pixel shows.
  si.nMax = RangeY() - 1;
  si.nPage = static_cast<UINT>(RowsRect().Height());
  si.nPos = -FOffsetY;
  SetScrollInfo(WindowHandle(), SB_VERT, si, doRepaint);
}

void TBaseVirtualTree::UpdateHorizontalScrollBar(bool doRepaint) {
  if (!HandleAllocated() || FUpdateCount > 0) return;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = RangeX() - 1;
  si.nPage = static_cast<UINT>(RowsRect().Width());
  si.nPos = -FOffsetX;
  SetScrollInfo(WindowHandle(), SB_HORZ, si, doRepaint);
}

void TBaseVirtualTree::UpdateScrollBars(bool doRepaint) {
  // Updating one bar can run code that destroys the control, so the watch is checked before
  // members are used again.
  auto alive = FAlive.Watch();
  UpdateVerticalScrollBar(doRepaint);
  if (*alive) UpdateHorizontalScrollBar(doRepaint);
}

void TBaseVirtualTree::EndUpdate() {
  // An unmatched EndUpdate is ignored. Only the outermost one clamps the offsets, sets the scroll
  // bars and repaints.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  FScrollBarsPending = false;
  auto alive = FAlive.Watch();
  ClampOffsets();
  if (*alive) UpdateScrollBars(false);
  if (*alive) Invalidate();
}

// The shown node whose row holds content line y, stepping from the nearest of the first row,
// the last row and the anchor; the found row becomes the anchor.
PVirtualNode TBaseVirtualTree::NodeAtOffset(int64_t y, int64_t& top) {
  // A y outside [0, RangeY) gives null and leaves top unchanged. The search starts from the first
  // row (top 0), the last row (top RangeY - its height) or the anchor, whichever is nearest, then
  // steps forward or back row by row. Example: y 950, RangeY 1000, last row 20 high gives lastTop
  // 980, which is nearer than 0, so it steps back from the last row.
  if (y < 0 || y >= RangeY()) return nullptr;
  PVirtualNode n = FirstShownChild(FRoot);
  int64_t t = 0;
  PVirtualNode last = LastShownIn(LastShownChild(FRoot));
  const int64_t lastTop = RangeY() - last->NodeHeight;
  if (std::llabs(lastTop - y) < std::llabs(t - y)) n = last, t = lastTop;
  if (FAnchor != nullptr && std::llabs(FAnchorTop - y) < std::llabs(t - y)) n = FAnchor, t = FAnchorTop;
  while (n != nullptr && y >= t + n->NodeHeight) {
    t += n->NodeHeight;
    n = NextShown(n);
  }
  while (n != nullptr && y < t) {
    n = PrevShown(n);
    if (n != nullptr) t -= n->NodeHeight;
  }
  if (n == nullptr) return nullptr;
  FAnchor = n;
  FAnchorTop = t;
  top = t;
  return n;
}

// The content top of a shown node's row: its parent's row end plus the rows of the shown
// siblings before it, summed from whichever end of the sibling list (or the anchor, when it
// is a sibling) lies nearer.
int64_t TBaseVirtualTree::NodeTop(PVirtualNode node) {
  // Returns the anchor's cached top when asked for the anchor node itself.
  if (FAnchor == node) return FAnchorTop;
  int64_t top = 0;
  for (PVirtualNode n = node; n != FRoot; n = n->Parent) {
    PVirtualNode p = n->Parent;
    const uint32_t i = n->Index;
    const uint32_t fromStart = i, fromEnd = p->ChildCount - i;
    // At the node's own level, a sibling anchor is used when it is nearer by index than either end
    // of the list. Its top is already absolute, so the walk stops there.
    if (n == node && FAnchor != nullptr && FAnchor->Parent == p &&
        static_cast<uint32_t>(std::abs(static_cast<int64_t>(FAnchor->Index) - i)) < std::min(fromStart, fromEnd)) {
      int64_t t = FAnchorTop;
      if (FAnchor->Index < i)
        for (PVirtualNode s = FAnchor; s != n; s = s->NextSibling) t += s->Has(vsVisible) ? s->TotalHeight : 0;
      else
        for (PVirtualNode s = n; s != FAnchor; s = s->NextSibling) t -= s->Has(vsVisible) ? s->TotalHeight : 0;
      top = t;
      break;
    }
    int64_t before = 0;
    if (fromStart <= fromEnd) {
      for (PVirtualNode s = p->FirstChild; s != n; s = s->NextSibling) before += s->Has(vsVisible) ? s->TotalHeight : 0;
    } else {
      int64_t after = 0;
      for (PVirtualNode s = n; s != nullptr; s = s->NextSibling) after += s->Has(vsVisible) ? s->TotalHeight : 0;
      // Counting from the end: the parent's total height minus its own row minus the shown
      // siblings from n on. Example: total 200, row 20, following 60 gives 120 before n.
      before = static_cast<int64_t>(p->TotalHeight) - p->NodeHeight - after;
    }
    // Children follow their parent's row, so the parent's own height is added; the root has no
    // row.
    top += before + (p == FRoot ? 0 : p->NodeHeight);
  }
  FAnchor = node;
  FAnchorTop = top;
  return top;
}

PVirtualNode TBaseVirtualTree::GetNodeAt(int x, int y) {
  int top;
  return GetNodeAt(x, y, top);
}

// x is not used. A y outside the rows area gives null. nodeTop is returned in window coordinates.
PVirtualNode TBaseVirtualTree::GetNodeAt(int, int y, int& nodeTop) {
  const TRect rows = RowsRect();
  if (y < rows.Top || y >= rows.Bottom) return nullptr;
  int64_t top = 0;
  PVirtualNode n = NodeAtOffset(static_cast<int64_t>(y) - rows.Top - FOffsetY, top);
  nodeTop = n != nullptr ? static_cast<int>(top + FOffsetY + rows.Top) : 0;
  return n;
}

TRect TBaseVirtualTree::GetDisplayRect(PVirtualNode node) {
  if (!Displayed(node)) return TRect{};
  const TRect rows = RowsRect();
  const int top = static_cast<int>(NodeTop(node) + FOffsetY + rows.Top);
  const int width = std::max(RangeX(), rows.Width() - FOffsetX);
  return Rect(FOffsetX, top, FOffsetX + width, top + node->NodeHeight);
}

bool TBaseVirtualTree::ScrollIntoView(PVirtualNode node, bool center) {
  // Fails when the node or any ancestor is hidden; otherwise it expands every ancestor.
  if (node == nullptr || node == FRoot || !node->Has(vsVisible)) return false;
  for (PVirtualNode p = node->Parent; p != FRoot; p = p->Parent)
    if (!p->Has(vsVisible)) return false;
  for (PVirtualNode p = node->Parent; p != FRoot; p = p->Parent) SetExpanded(p, true);
  if (!Displayed(node)) return false;
  const int64_t top = NodeTop(node);
  const int h = node->NodeHeight;
  const int rows = RowsRect().Height();
  int64_t y = FOffsetY;
  // Centres the row, or scrolls as little as needed. A row above the view, or taller than the
  // view, goes to the top; a row below the view goes to the bottom. Example: view 300, top 500,
  // height 20, FOffsetY -100: 420 > 300, so y = 300 - 520 = -220.
  if (center) y = -(top - (rows - h) / 2);
  else if (top + FOffsetY < 0 || h > rows) y = -top;
  else if (top + h + FOffsetY > rows) y = rows - (top + h);
  SetOffsetY(static_cast<int>(std::clamp<int64_t>(y, -RangeY(), 0)));
  return true;
}

void TBaseVirtualTree::WMScroll(TMessage& m, bool vertical) {
  const int code = LOWORD(m.WParam);
  const int line = vertical ? FVerticalIncrement : FHorizontalIncrement;
  const TRect rows = RowsRect();
  const int page = vertical ? rows.Height() : rows.Width();
  // Scroll positions are positive while offsets are negative, so the position is the offset
  // negated here and negated back when set.
  const int current = vertical ? -FOffsetY : -FOffsetX;
  int pos = current;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION: pos = HIWORD(m.WParam); break;
    case SB_THUMBTRACK: {
      // The whole track position (the message carries 16 bits only).
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      pos = HandleAllocated() && GetScrollInfo(WindowHandle(), vertical ? SB_VERT : SB_HORZ, si)
                ? si.nTrackPos
                : static_cast<int>(HIWORD(m.WParam));
      break;
    }
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = vertical ? RangeY() : RangeX(); break;
    default: break;
  }
  if (vertical) SetOffsetY(-pos);
  else SetOffsetX(-pos);
  m.Result = 0;
}

bool TBaseVirtualTree::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, delta, mousePos)) return true;
  // Three rows of the default height per notch, as the platform's wheel setting gives.
  const int pixels = delta * 3 * FDefaultNodeHeight / 120;
  if ((shift & ssShift) != 0) SetOffsetX(FOffsetX + pixels);
  else SetOffsetY(FOffsetY + pixels);
  return true;
}

}  // namespace kv
