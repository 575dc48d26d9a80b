// The tool bar's reactions to the mouse, the keyboard and hint requests.
#include <algorithm>

#include "bars/uKvSkinToolbar.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/WinConsts.h"

namespace kv {

// CM_MOUSELEAVE goes to the panel first and then clears the hot state outside design time.
// WM_GETDLGCODE asks for the arrow keys only when AllowArrowKeys is set, so that KeyDown receives
// them instead of the dialog manager using them to move focus.
void TKvSkinCustomToolbar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSELEAVE:
      TKvSkinCustomPanel::Dispatch(m);
      if (!Designing(*this)) MouseLeft();
      return;
    case CM_HINTSHOW: CMHintShow(m); return;
    case WM_GETDLGCODE: m.Result = FAllowArrowKeys ? DLGC_WANTARROWS : 0; return;
    default: TKvSkinCustomPanel::Dispatch(m);
  }
}

void TKvSkinCustomToolbar::MouseLeft() { SetHotItem(-1, gbNone); }

// The hot item's hint instead of the bar's own.
void TKvSkinCustomToolbar::CMHintShow(TMessage& m) {
  // With no hot item, ItemAt(-1) is null and the bar's own hint text stays.
  if (const TKvSkinToolbarItem* item = ItemAt(FHotItemIndex)) reinterpret_cast<THintInfo*>(m.LParam)->HintStr = item->Hint();
  m.Result = 0;
}

TOtherButtonKind TKvSkinCustomToolbar::ScrollButtonAt(TPoint p) const {
  // Hidden or disabled scroll buttons never report a hit, so their rectangles from the last layout
  // are ignored.
  if (!FEnabledScroll || !FScrollButtonVisible) return gbNone;
  if (PtInRect(FGoBackBtnRect, p)) return gbBack;
  if (PtInRect(FGoFrontBtnRect, p)) return gbFront;
  return gbNone;
}

void TKvSkinCustomToolbar::SetHotItem(int index, TOtherButtonKind other) {
  // MouseMove calls this on every move, and the early return avoids a repaint when nothing
  // changed.
  if (index == FHotItemIndex && other == FHotOtherBtn) return;
  const bool itemChanged = index != FHotItemIndex;
  FHotItemIndex = index;
  FHotOtherBtn = other;
  Invalidate();
  // If only the extra part changed (for example, moving onto the drop-down part of the same item),
  // the bar repaints but the hint is left alone.
  if (!itemChanged || !ShowHint() || Designing(*this)) return;
  // The hint window shows one text per control: it is taken down and shown again for the
  // new item.
  Application().CancelHint();
  if (const TKvSkinToolbarItem* item = ItemAt(index); item != nullptr && !item->Hint().empty()) {
    TPoint cursor;
    GetCursorPos(cursor);
    Application().ActivateHint(cursor);
  }
}

void TKvSkinCustomToolbar::MouseMove(TShiftState shift, int x, int y) {
  TKvSkinCustomPanel::MouseMove(shift, x, y);
  if (Designing(*this)) return;
  const TPoint p = Point(x, y);
  TOtherButtonKind other = ScrollButtonAt(p);
  int hot = -1;
  if (other == gbNone) {
    // The first match wins, like GetItemAt, but disabled items are skipped here, so a disabled
    // item never becomes hot.
    for (int i = 0; i < FItems->Count() && hot < 0; ++i) {
      const TKvSkinToolbarItem* item = FItems->Items(i);
      if (item->Visible() && item->Enabled() && PtInRect(item->Rect(), p)) hot = i;
    }
    if (const TKvSkinToolbarItem* item = ItemAt(hot); item != nullptr && item->DropdownMenu() != nullptr &&
                                                        PtInRect(item->MenuButtonRect(), p))
      other = gbMenu;
  }
  SetHotItem(hot, other);
}

void TKvSkinCustomToolbar::MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) {
  // The watch is taken before the base handler runs, because a user OnMouseDown may destroy the
  // bar.
  const auto alive = FAlive.Watch();
  TKvSkinCustomPanel::MouseDown(button, shift, x, y);
  if (!*alive || Designing(*this) || button != mbLeft) return;
  // Taking focus here lets the arrow keys work right after a click.
  if (FAllowArrowKeys && !Focused() && CanFocus()) SetFocus();
  // Holding a scroll button runs the scroll timer until MouseUp stops it.
  if (ScrollButtonHot()) {
    FDownOtherBtn = FHotOtherBtn;
    FTimer->SetEnabled(true);
    Invalidate();
    return;
  }
  // A click on empty space sets the focus index to -1. GetItemAt does not check Enabled, so a
  // disabled item can still take focus.
  FFocusItemIndex = GetItemAt(Point(x, y));
  TKvSkinToolbarItem* item = ItemAt(FFocusItemIndex);
  if (item == nullptr) return;
  // A press on the drop-down part only records gbMenu; the menu opens on release.
  if (FHotOtherBtn == gbMenu && FHotItemIndex == FFocusItemIndex) {
    FDownOtherBtn = gbMenu;
    Invalidate();
    return;
  }
  if (!item->Enabled() || item->Kind() != tkButton) return;
  if (item->AllowAllUp()) item->SetDown(!item->Down());
  else DoSetItemDown();
}

// A release on the drop-down part opens the menu at the scaled offset; a release elsewhere
// lets a momentary (group 0) button up and clicks the item when the pointer is still on it.
void TKvSkinCustomToolbar::MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) {
  const auto alive = FAlive.Watch();
  TKvSkinCustomPanel::MouseUp(button, shift, x, y);
  if (!*alive || Designing(*this) || button != mbLeft) return;
  // Any left release stops the timer, wherever the pointer is.
  FTimer->SetEnabled(false);
  const TOtherButtonKind pressed = FDownOtherBtn;
  FDownOtherBtn = gbNone;
  TKvSkinToolbarItem* item = ItemAt(FFocusItemIndex);
  // Releases that end a scroll-button press skip the items entirely.
  if (item != nullptr && (pressed == gbNone || pressed == gbMenu)) {
    // The release point decides this, so a press on the main part released over the menu part also
    // opens the menu.
    if (item->DropdownMenu() != nullptr && PtInRect(item->MenuButtonRect(), Point(x, y))) {
      Invalidate();
      PopupItemMenu(item, DropdownMenuOffset()->Scaled());
      return;
    }
    // FDown is written directly, bypassing SetDown's group and focus handling. Group buttons and
    // AllowAllUp buttons stay down.
    if (item->Down() && item->GroupIndex() == 0 && !item->AllowAllUp()) item->FDown = false;
    // FHotItemIndex follows the pointer. For example, pressing item 2 and releasing over item 3
    // gives hot 3 ≠ focus 2, so no click happens.
    if (FFocusItemIndex == FHotItemIndex && item->Enabled() && item->Kind() == tkButton) {
      item->Click();
      // A click handler may free the bar; the return skips Invalidate on a dead object.
      if (!*alive) return;
    }
  }
  Invalidate();
}

void TKvSkinCustomToolbar::PopupItemMenu(TKvSkinToolbarItem* item, TPoint offset) {
  TPopupMenu* menu = item->DropdownMenu();
  if (menu == nullptr) return;
  // For example, a rectangle with Left 10 and Bottom 40 plus an offset of (0,2) gives client
  // (10,42), which is then converted to screen coordinates.
  const TPoint at = ClientToScreen(Point(item->Rect().Left + offset.X, item->Rect().Bottom + offset.Y));
  menu->SetPopupComponent(this);
  menu->Popup(at.X, at.Y);
}

void TKvSkinCustomToolbar::KeyDown(uint16_t& key, TShiftState shift) {
  TKvSkinCustomPanel::KeyDown(key, shift);
  if (!FAllowArrowKeys) return;
  // With MultiLine set, Up and Down step the focus instead of Left and Right.
  const uint16_t back = FMultiLine ? VK_UP : VK_LEFT, front = FMultiLine ? VK_DOWN : VK_RIGHT;
  if (key == back) MoveFocus(-1);
  else if (key == front) MoveFocus(1);
}

void TKvSkinCustomToolbar::MoveFocus(int delta) {
  if (FItems->Count() == 0) return;
  // Starting from -1 with delta -1 gives clamp(-2,0,n-1)=0, and the last item stays put. Spacers
  // and hidden items are not skipped.
  FFocusItemIndex = std::clamp(FFocusItemIndex + delta, 0, FItems->Count() - 1);
  DoSetItemDown();
}

}  // namespace kv
