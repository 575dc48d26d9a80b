// The virtual tree's keyboard, mouse and tool tips.
//
// Keys: Up / Down / Home / End / PgUp / PgDn move the focus over the shown rows (a page is the
// row area's height), Left collapses or goes to the parent, Right expands or goes to the first
// child, + and - (keypad or main keyboard) expand and collapse, Space toggles the focused
// node's check box. Moving the focus selects the node (Ctrl keeps the selection of a
// multi-selecting tree) and scrolls it into view. A left click on the expand button toggles
// the node, on the check box toggles the check, anywhere else on a row focuses and selects it;
// a double click toggles the node (toToggleOnDblClick).
//
// With toHotTrack the row under the pointer is the hot node until the pointer leaves it.
//
// Tool tips (HintMode hmTooltip with ShowHint): resting the pointer on a cell whose text is cut
// off shows the whole text after the application's hint pause; the tree answers CM_HINTSHOW
// with the text and the cell as the hint's area.
#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/VirtualTrees.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"

namespace kv {

namespace {
constexpr UINT kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkOemPlus = 0xBB, kVkOemMinus = 0xBD;
}  // namespace

void TBaseVirtualTree::MoveFocus(PVirtualNode node, TShiftState shift) {
  if (node == nullptr) return;
  auto alive = FAlive.Watch();
  SetFocusedNode(node);
  if (!*alive || FFocusedNode != node) return;
  if (Has(toMultiSelect) && (shift & ssCtrl) != 0) {
    SetSelected(node, !Selected(node));
  } else {
    if (Has(toMultiSelect) && !(FSelection.size() == 1 && FSelection[0] == node)) ClearSelection();
    if (*alive) SetSelected(node, true);
  }
  if (*alive) ScrollIntoView(node);
}

void TBaseVirtualTree::ToggleCheck(PVirtualNode node) {
  if (node == nullptr || node->CheckType == ctNone || !Has(toCheckSupport) || Has(toReadOnly) ||
      node->Has(vsDisabled))
    return;
  SetCheckState(node, IsChecked(node->CheckState) ? csUncheckedNormal : csCheckedNormal);
}

void TBaseVirtualTree::KeyDown(uint16_t& key, TShiftState shift) {
  auto alive = FAlive.Watch();
  TCustomControl::KeyDown(key, shift);
  if (!*alive || key == 0) return;
  PVirtualNode f = FFocusedNode != nullptr && FullyVisible(FFocusedNode) ? FFocusedNode : nullptr;
  PVirtualNode target = nullptr;
  const int page = RowsRect().Height();
  switch (key) {
    case VK_UP: target = f != nullptr ? GetPreviousVisible(f) : GetFirstVisible(); break;
    case VK_DOWN: target = f != nullptr ? GetNextVisible(f) : GetFirstVisible(); break;
    case VK_HOME: target = GetFirstVisible(); break;
    case VK_END: target = GetLastVisible(); break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (f == nullptr) {
        target = GetFirstVisible();
        break;
      }
      int64_t y = NodeTop(f) + (key == VK_NEXT ? page : -page);
      y = std::clamp<int64_t>(y, 0, std::max(RangeY() - 1, 0));
      int64_t top;
      target = NodeAtOffset(y, top);
      InitNode(target);
      if (target != nullptr && !Displayed(target)) target = nullptr;
      break;
    }
    case VK_LEFT:
      if (f != nullptr && f->Has(vsExpanded)) SetExpanded(f, false);
      else if (f != nullptr && f->Parent != FRoot) target = f->Parent;
      break;
    case VK_RIGHT:
      if (f != nullptr && HasChildren(f) && !f->Has(vsExpanded)) SetExpanded(f, true);
      else if (f != nullptr && f->Has(vsExpanded)) target = SettleFirstChild(f);
      break;
    case kVkAdd:
    case kVkOemPlus:
      if (f != nullptr) SetExpanded(f, true);
      break;
    case kVkSubtract:
    case kVkOemMinus:
      if (f != nullptr) SetExpanded(f, false);
      break;
    case VK_SPACE:
      if (f != nullptr) ToggleCheck(f);
      break;
    default: return;
  }
  // Moving keys that find nothing further keep the focused row, selected and in view.
  const bool moving = key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END || key == VK_PRIOR ||
                      key == VK_NEXT;
  if (target == nullptr && moving) target = f;
  if (*alive && target != nullptr) MoveFocus(target, shift);
  key = 0;
}

PVirtualNode TBaseVirtualTree::SettleFirstChild(PVirtualNode node) {
  PVirtualNode c = FirstShownChild(node);
  while (c != nullptr) {
    InitNode(c);
    if (c->Has(vsVisible)) return c;
    c = c->NextSibling;
    while (c != nullptr && !c->Has(vsVisible)) c = c->NextSibling;
  }
  return nullptr;
}

void TBaseVirtualTree::MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) {
  auto alive = FAlive.Watch();
  if (button == mbLeft && CanFocus() && !Focused()) SetFocus();
  if (!*alive) return;
  TCustomControl::MouseDown(button, shift, x, y);
  if (!*alive || button != mbLeft) return;
  PVirtualNode n = GetNodeAt(x, y);
  if (n == nullptr) return;
  InitNode(n);
  if (!*alive || !Displayed(n)) return;
  const int cx = x - FOffsetX;
  const TColumnIndex column = FHeader->Columns()->ColumnAt(cx);
  if (column == MainColumn()) {
    const int left = MainColumn() == NoColumn ? 0 : FHeader->Columns()->Items(0)->Left();
    const TRowLayout row = LayoutRow(n);
    if (row.ButtonLeft >= 0 && cx >= left + row.ButtonLeft && cx < left + row.ButtonLeft + FIndent) {
      // The second press of a double click is the double click's, which toggles by itself.
      if ((shift & ssDouble) == 0) ToggleNode(n);
      return;
    }
    if (row.CheckLeft >= 0 && cx >= left + row.CheckLeft && cx < left + row.CheckLeft + FIndent) {
      ToggleCheck(n);
      return;
    }
  }
  FFocusedColumn = column;
  MoveFocus(n, shift);
}

void TBaseVirtualTree::DblClick() {
  auto alive = FAlive.Watch();
  TCustomControl::DblClick();
  if (!*alive || !Has(toToggleOnDblClick)) return;
  TPoint p;
  GetCursorPos(p);
  p = ScreenToClient(p);
  PVirtualNode n = GetNodeAt(p.X, p.Y);
  if (n == nullptr || !HasChildren(n)) return;
  const TRowLayout row = LayoutRow(n);
  const int cx = p.X - FOffsetX;
  if (row.CheckLeft >= 0 && cx >= row.CheckLeft && cx < row.CheckLeft + FIndent) return;
  ToggleNode(n);
}

void TBaseVirtualTree::MouseMove(TShiftState shift, int x, int y) {
  auto alive = FAlive.Watch();
  TCustomControl::MouseMove(shift, x, y);
  if (!*alive) return;
  TrackHot(Has(toHotTrack) ? GetNodeAt(x, y) : nullptr);
  TrackHint(x, y);
}

void TBaseVirtualTree::TrackHot(PVirtualNode node) {
  if (node == FHotNode) return;
  InvalidateNode(FHotNode);
  FHotNode = node;
  InvalidateNode(node);
}

void TBaseVirtualTree::DoEnter() {
  InvalidateSelection();
  TCustomControl::DoEnter();
}

void TBaseVirtualTree::DoExit() {
  InvalidateSelection();
  TCustomControl::DoExit();
}

void TBaseVirtualTree::InvalidateSelection() {
  for (PVirtualNode s : FSelection) InvalidateNode(s);
  InvalidateNode(FFocusedNode);
}

// --- tool tips for cut-off cells

void TBaseVirtualTree::TrackHint(int x, int y) {
  if (FHintMode != hmTooltip || !ShowHint() || !HandleAllocated()) return;
  PVirtualNode n = GetNodeAt(x, y);
  const TColumnIndex column = FHeader->Columns()->ColumnAt(x - FOffsetX);
  if (n == FHintNode && column == FHintColumn) return;
  const bool wasShowing = FHintNode != nullptr;
  FHintNode = n;
  FHintColumn = column;
  KillTimer(WindowHandle(), kHintTimer);
  if (wasShowing) Application().CancelHint();
  if (n != nullptr && !DoGetCellHint(n, column).empty())
    SetTimer(WindowHandle(), kHintTimer, static_cast<UINT>(std::max(Application().HintPause(), 10)));
}

void TBaseVirtualTree::HintTimer() {
  KillTimer(WindowHandle(), kHintTimer);
  TPoint p;
  GetCursorPos(p);
  const TPoint c = ScreenToClient(p);
  if (FHintNode != nullptr && GetNodeAt(c.X, c.Y) == FHintNode) Application().ActivateHint(p);
}

void TBaseVirtualTree::CMHintShow(TMessage& m) {
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  if (FHintMode != hmTooltip || info == nullptr) {
    TCustomControl::Dispatch(m);
    return;
  }
  int top = 0;
  PVirtualNode n = GetNodeAt(info->CursorPos.X, info->CursorPos.Y, top);
  const TColumnIndex column = FHeader->Columns()->ColumnAt(info->CursorPos.X - FOffsetX);
  const String text = n != nullptr ? DoGetCellHint(n, column) : String();
  if (text.empty()) {
    m.Result = 1;
    return;
  }
  int left, right;
  ColumnBounds(column, left, right);
  info->HintStr = text;
  info->CursorRect = Rect(left + FOffsetX, top, right + FOffsetX, top + n->NodeHeight);
  m.Result = 0;
}

String TCustomVirtualStringTree::DoGetCellHint(PVirtualNode node, TColumnIndex column) {
  const TRowLayout row = LayoutRow(node);
  int left, right;
  ColumnBounds(column, left, right);
  const int contentLeft = column == MainColumn() ? left + row.ContentLeft : left + Margin();
  const int visibleRight = std::min(right, RowsRect().Width() - OffsetX());
  if (contentLeft + DoGetNodeWidth(node, column) <= visibleRight) return String();
  return Text(node, column);
}

}  // namespace kv
