// The button's reactions to the mouse, the keyboard and focus changes.
#include "controls/uKvCustomButton.h"

#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"

namespace kv {

void TKvSkinCustomButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
      TKvSkinCustomControl::Dispatch(m);
      if (FIgnoreMouse || Designing(*this)) return;
      FMouseIn = true;
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TKvSkinCustomControl::Dispatch(m);
      if (FIgnoreMouse || Designing(*this)) return;
      FMouseDown = FMouseIn = FMouseInDropdownMenuRect = FPressedInDropdownMenuRect = false;
      Invalidate();
      return;
    case WM_MOUSEMOVE: WMMouseMove(m); return;
    case WM_LBUTTONDOWN: WMLButtonDown(m); return;
    case WM_LBUTTONUP: WMLButtonUp(m); return;
    case CM_FONTCHANGED:
      TKvSkinCustomControl::Dispatch(m);
      Invalidate();
      return;
    case CM_DIALOGKEY: CMDialogKey(m); return;
    case CM_DIALOGCHAR: CMDialogChar(m); return;
    case CM_FOCUSCHANGED: CMFocusChanged(m); return;
    default: TKvSkinCustomControl::Dispatch(m);
  }
}

// A group member that is up goes down on the press unless the group lets all be up.
void TKvSkinCustomButton::MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) {
  TKvSkinCustomControl::MouseDown(button, shift, x, y);
  if (FIgnoreMouse) return;
  if (FGroupIndex > 0 && !FDown && !FAllowAllUp) SetDown(true);
}

void TKvSkinCustomButton::WMMouseMove(TMessage& m) {
  TKvSkinCustomControl::Dispatch(m);
  if (FIgnoreMouse || FDropdownMenu == nullptr) return;
  const bool inside = PtInRect(FDropdownMenuRect, LParamToPoint(m.LParam));
  if (inside == FMouseInDropdownMenuRect) return;
  FMouseInDropdownMenuRect = inside;
  Invalidate();
}

void TKvSkinCustomButton::WMLButtonDown(TMessage& m) {
  if (!SurvivesCall([&] { TKvSkinCustomControl::Dispatch(m); }) || FIgnoreMouse) return;
  if (FMouseInDropdownMenuRect) {
    OpenDropdownMenu();
    return;
  }
  if (PtInRect(FDropdownMenuRect, LParamToPoint(m.LParam))) return;
  const bool openMenu = !OnClick && FDropdownMenu != nullptr;
  FRepeatDelayTimer->SetEnabled(true);
  FMouseDown = true;
  if (!FDown && !FAllowAllUp) {
    FMouseIn = true;
    SetDown(true);
  }
  Invalidate();
  if (openMenu) OpenDropdownMenu();
}

// The menu runs its own loop and takes the mouse, so the button-up that would end this press
// never reaches the button: the press ends here when the menu closes.
void TKvSkinCustomButton::OpenDropdownMenu() {
  TPopupMenu* menu = FDropdownMenu;
  if (menu == nullptr) return;
  FPressedInDropdownMenuRect = true;
  Invalidate();
  const TPoint offset = FDropdownMenuOffset->Scaled();
  TPoint at = Point(Left() + offset.X, Top() + Height() + offset.Y);
  if (Parent() != nullptr) at = Parent()->ClientToScreen(at);
  menu->SetPopupComponent(this);
  if (!SurvivesCall([&] { menu->Popup(at.X, at.Y); })) return;
  StopTimers();
  FMouseDown = FPressedInDropdownMenuRect = false;
  SetDown(false);
  FMouseIn = CursorOverSelf();
  if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
  Invalidate();
}

void TKvSkinCustomButton::WMLButtonUp(TMessage& m) {
  if (!SurvivesCall([&] { TKvSkinCustomControl::Dispatch(m); }) || FIgnoreMouse) return;
  StopTimers();
  const bool wasDown = FDown;
  FMouseDown = false;
  FMouseIn = CursorOverSelf();
  bool click = false;
  if (FGroupIndex == 0) {
    if (FMouseIn) {
      SetDown(false);
      click = wasDown || FDropdownMenu == nullptr;
    } else {
      FDown = false;
    }
  } else if (FMouseIn) {
    SetDown(FAllowAllUp ? !FDown : true);
    click = true;
  }
  if (FDropdownMenu != nullptr) FPressedInDropdownMenuRect = false;
  if (HandleAllocated() && Visible()) Invalidate();
  if (click) Click();
}

// Keys and the focus on click come after the inherited processing, and only for a button
// that takes the focus.
void TKvSkinCustomButton::WndProc(TMessage& m) {
  const UINT msg = m.Msg;
  if (msg != WM_KEYDOWN && msg != WM_KEYUP && msg != WM_LBUTTONDOWN && msg != WM_LBUTTONDBLCLK) {
    TKvSkinCustomControl::WndProc(m);  // paints and the like: nothing to do afterwards
    return;
  }
  if (!SurvivesCall([&] { TKvSkinCustomControl::WndProc(m); }) || !FCanFocused) return;
  switch (msg) {
    case WM_KEYDOWN:
      if (m.WParam == VK_SPACE) SetDown(true);
      else if (m.WParam == VK_RETURN) Click();
      break;
    case WM_KEYUP:
      if (m.WParam == VK_SPACE) {
        SetDown(false);
        Click();
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!FIgnoreMouse && !Designing(*this) && !Focused() && CanFocus()) SetFocus();
      break;
    default: break;
  }
}

// Enter for the active (focused or default) button, Esc for the cancel button.
void TKvSkinCustomButton::CMDialogKey(TMessage& m) {
  const bool enter = m.WParam == VK_RETURN && FActive && Enabled();
  const bool esc = m.WParam == VK_ESCAPE && FCancel && (KeyDataToShiftState(m.LParam) & (ssShift | ssCtrl | ssAlt)) == 0 &&
                   CanFocus();
  if (FCanFocused && (enter || esc)) {
    Click();
    m.Result = 1;
    return;
  }
  TKvSkinCustomControl::Dispatch(m);
}

// The accelerator clicks, but presses closer than kAccelRepeatGuard make one click unless the
// button repeats while held.
void TKvSkinCustomButton::CMDialogChar(TMessage& m) {
  if (FCanFocused && IsAccel(static_cast<uint32_t>(m.WParam), Caption()) && CanFocus()) {
    if (GetTickCount64() - FLastClick > kAccelRepeatGuard || FCycleDownClick) Click();
    m.Result = 1;
    return;
  }
  TKvSkinCustomControl::Dispatch(m);
}

void TKvSkinCustomButton::CMFocusChanged(TMessage& m) {
  auto* sender = dynamic_cast<TKvSkinCustomButton*>(reinterpret_cast<TWinControl*>(m.LParam));
  FActive = sender != nullptr ? sender == this : FDefault;
  if (FCanFocused && FDefault) {
    if (sender != nullptr && sender != this && FMouseIn) {
      FMouseIn = false;
      Invalidate();
    } else if (sender == nullptr && !FMouseIn) {
      Invalidate();
    }
  }
  TKvSkinCustomControl::Dispatch(m);
}

}  // namespace kv
