// The skinned scroll bar's reactions: hot tracking, pressing arrows, thumb and track, the
// repetition while a press is held, the wheel, keys and focus.
#include <algorithm>

#include "forms/uKvSkinScrollBar.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"

namespace kv {

namespace {
// A press arms the repeat timer at kFirstRepeatMs, but that first tick only re-arms it at
// kRepeatMs (WaitMode in RepeatTick). So a held arrow or track steps once on the press and then
// every 50 ms.
constexpr UINT kFirstRepeatMs = 11, kRepeatMs = 50;
}  // namespace

// Mouse enter and leave, size and focus messages reach the base handler first and are then
// followed up here. Left clicks go through the focus check, and timer ticks are handled only by
// WMTimer.
void TKvSkinScrollBar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TKvSkinCustomControl::Dispatch(m);
      if (!Designing(*this)) MouseEnterLeave(m.Msg == CM_MOUSEENTER);
      return;
    case WM_TIMER: WMTimer(m); return;
    case WM_SIZE:
      TKvSkinCustomControl::Dispatch(m);
      ForceThickness();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: TakeFocusOnClick(m); return;
    case CN_COMMAND:
      // CN_COMMAND is swallowed while TakeFocusOnClick is moving the focus.
      if (!FClicksDisabled) TKvSkinCustomControl::Dispatch(m);
      return;
    case CM_WANTSPECIALKEY:
      // A focusable bar claims the arrow keys (VK_LEFT to VK_DOWN are one contiguous range of
      // codes) so that they reach KeyDown.
      if (FCanFocused && m.WParam >= VK_LEFT && m.WParam <= VK_DOWN) {
        m.Result = 1;
        return;
      }
      TKvSkinCustomControl::Dispatch(m);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TKvSkinCustomControl::Dispatch(m);
      // The arrows stay shown while the bar has the focus, so gaining or losing it needs a
      // repaint.
      Invalidate();
      return;
    default: TKvSkinCustomControl::Dispatch(m);
  }
}

// A focusable bar takes the focus before the click counts; a click that could not take it is
// dropped.
void TKvSkinScrollBar::TakeFocusOnClick(TMessage& m) {
  if (FCanFocused && !Designing(*this) && !Focused() && CanFocus()) {
    // The flag is set only around the SetFocus call, so commands raised during the focus change
    // are dropped by Dispatch.
    FClicksDisabled = true;
    SetFocus();
    FClicksDisabled = false;
    if (!Focused()) return;
  }
  TKvSkinCustomControl::Dispatch(m);
}

void TKvSkinScrollBar::MouseEnterLeave(bool enter) {
  FMouseInClientRect = enter;
  if (!enter) {
    // On leaving, the hot button loses its hot state unless it holds the capture or the thumb is
    // being dragged. TimerMode 4 is a held track press past the thumb.
    if (ActiveButton >= 0 && ActiveButton != CaptureButton && !FDown) {
      FButtons[ActiveButton].MouseIn = false;
      ActiveButton = -1;
    }
    if (MouseD && TimerMode == 4) StopTimer();
  }
  Invalidate();
}

void TKvSkinScrollBar::TestActive(int x, int y) {
  int found = -1;
  // The first button under the point wins, in the order thumb, up, down. While a button holds the
  // capture only it can be hot. Leave is sent before enter, and nothing is sent when the hot
  // button stays the same.
  for (int i = THUMB; i < BUTCOUNT; ++i) {
    if (PtInRect(FButtons[i].Rect, TPoint{x, y})) {
      found = i;
      break;
    }
  }
  if (CaptureButton >= 0 && found != CaptureButton) found = -1;
  if (found == ActiveButton) return;
  OldActiveButton = ActiveButton;
  ActiveButton = found;
  if (OldActiveButton >= 0) ButtonLeave(OldActiveButton);
  if (ActiveButton >= 0) ButtonEnter(ActiveButton);
}

// A held arrow pauses while the pointer is off it and resumes when it comes back.
void TKvSkinScrollBar::ButtonLeave(int index) {
  FButtons[index].MouseIn = false;
  if (index != THUMB && FButtons[index].Down && HandleAllocated()) KillTimer(WindowHandle(), kRepeatTimer);
  Invalidate();
}

void TKvSkinScrollBar::ButtonEnter(int index) {
  FButtons[index].MouseIn = true;
  if (index != THUMB && FButtons[index].Down && HandleAllocated())
    SetTimer(WindowHandle(), kRepeatTimer, kRepeatMs);
  Invalidate();
}

void TKvSkinScrollBar::StepBy(int delta) {
  // The sum is taken in 64 bits and clamped to the int range, so INT32_MAX plus 1 stays INT32_MAX
  // instead of wrapping.
  SetPosition(static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(FPosition) + delta, INT32_MIN, INT32_MAX)));
}

void TKvSkinScrollBar::PageStep(bool up) {
  // Up pages toward Min. The page event follows the step and is skipped if the step's change
  // handlers destroyed the bar.
  auto watch = FAlive.Watch();
  StepBy(up ? -FLargeChange : FLargeChange);
  if (!*watch) return;
  TNotifyEvent& event = up ? OnPageUp : OnPageDown;
  if (event) event(this);
}

void TKvSkinScrollBar::ButtonDown(int index) {
  FButtons[index].Down = true;
  Invalidate();
  // A click handler on an arrow replaces the default SmallChange step, here and on every repeat
  // tick. TimerMode 1 and 2 tell RepeatTick which arrow is held.
  switch (index) {
    case UPBUTTON:
      TimerMode = 2;
      if (HandleAllocated()) SetTimer(WindowHandle(), kRepeatTimer, kFirstRepeatMs);
      if (OnUpButtonClick) OnUpButtonClick(this);
      else StepBy(FSmallChange);
      return;
    case DOWNBUTTON:
      TimerMode = 1;
      if (HandleAllocated()) SetTimer(WindowHandle(), kRepeatTimer, kFirstRepeatMs);
      if (OnDownButtonClick) OnDownButtonClick(this);
      else StepBy(-FSmallChange);
      return;
    default:
      // A thumb press records the pointer coordinate, thumb offset and position at the start of
      // the drag that MouseMove continues.
      OMPos = Vertical() ? MY : MX;
      OldBOffset = BOffset;
      OldPosition = FPosition;
      FDown = true;
  }
}

void TKvSkinScrollBar::ButtonUp(int index) {
  FButtons[index].Down = false;
  // A released button stays hot while the pointer is still on it. Releasing the thumb ends the
  // drag; releasing an arrow stops its repetition.
  if (index != ActiveButton) FButtons[index].MouseIn = false;
  if (index == THUMB) FDown = false;
  else if (HandleAllocated()) KillTimer(WindowHandle(), kRepeatTimer);
  Invalidate();
}

void TKvSkinScrollBar::MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) {
  auto watch = FAlive.Watch();
  // The base handler may free the bar, in which case nothing else runs. Only the left button acts.
  TKvSkinCustomControl::MouseDown(button, shift, x, y);
  if (!*watch || button != mbLeft) return;
  MouseD = true;
  MX = x;
  MY = y;
  CalcRects();
  TimerMode = 0;
  WaitMode = true;
  // A disabled bar starts the search at UPBUTTON, so the thumb cannot be dragged but the arrows
  // still work.
  for (int i = Enabled() ? THUMB : UPBUTTON; i < BUTCOUNT; ++i) {
    if (PtInRect(FButtons[i].Rect, TPoint{x, y})) {
      CaptureButton = i;
      ButtonDown(i);
      return;
    }
  }
  if (!Enabled() || !PtInRect(NewTrackArea, TPoint{x, y})) return;
  // A press on the track before the thumb pages toward Min (mode 3), after it toward Max (mode 4).
  // Example: vertical bar, thumb top 40, press at y 20 gives mode 3 and Position minus
  // LargeChange.
  const bool before = Vertical() ? y < FButtons[THUMB].Rect.Top : x < FButtons[THUMB].Rect.Left;
  TimerMode = before ? 3 : 4;
  if (HandleAllocated()) SetTimer(WindowHandle(), kRepeatTimer, kFirstRepeatMs);
  PageStep(before);
}

void TKvSkinScrollBar::MouseMove(TShiftState shift, int x, int y) {
  MX = x;
  MY = y;
  TestActive(x, y);
  if (FDown) {
    const int coordinate = Vertical() ? y : x;
    auto watch = FAlive.Watch();
    // Without a page, the pointer's travel (coordinate minus OMPos) is added to the thumb's start
    // offset: OldBOffset 30, OMPos 50, y 60 gives CalcValue(40). With a page, the travel alone is
    // passed.
    if (FPageSize <= 0) SetPosition(CalcValue(coordinate + OldBOffset - OMPos));
    else SetPosition(CalcValue(coordinate - OMPos));
    if (!*watch) return;
  }
  TKvSkinCustomControl::MouseMove(shift, x, y);
}

void TKvSkinScrollBar::MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) {
  auto watch = FAlive.Watch();
  TKvSkinCustomControl::MouseUp(button, shift, x, y);
  if (!*watch || button != mbLeft) return;
  MouseD = false;
  // Track repetition (modes 3 and 4) stops here; an arrow's timer is killed by ButtonUp.
  if (TimerMode > 2) StopTimer();
  const int captured = CaptureButton;
  CaptureButton = -1;
  if (captured < 0) return;
  ButtonUp(captured);
  // OnLastChange is raised once per release, and only after a thumb press.
  if (captured == THUMB && OnLastChange) OnLastChange(this);
}

bool TKvSkinScrollBar::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  if (TKvSkinCustomControl::DoMouseWheel(shift, delta, mousePos)) return true;
  // Only a focused bar scrolls itself. A delta of 0 or less increases the position.
  if (!IsFocused()) return false;
  StepBy(delta <= 0 ? FSmallChange : -FSmallChange);
  return true;
}

void TKvSkinScrollBar::KeyDown(uint16_t& key, TShiftState shift) {
  auto watch = FAlive.Watch();
  TKvSkinCustomControl::KeyDown(key, shift);
  if (!*watch || !FCanFocused) return;
  // Left and up decrease the position by SmallChange; right and down increase it.
  if (key == VK_LEFT || key == VK_UP) StepBy(-FSmallChange);
  else if (key == VK_RIGHT || key == VK_DOWN) StepBy(FSmallChange);
}

void TKvSkinScrollBar::RepeatTick() {
  // The first tick after a press only switches to the steady interval.
  if (WaitMode) {
    WaitMode = false;
    SetTimer(WindowHandle(), kRepeatTimer, kRepeatMs);
    return;
  }
  switch (TimerMode) {
    case 1:
      if (OnDownButtonClick) OnDownButtonClick(this);
      else StepBy(-FSmallChange);
      return;
    case 2:
      if (OnUpButtonClick) OnUpButtonClick(this);
      else StepBy(FSmallChange);
      return;
    case 3:
    case 4: {
      TestActive(MX, MY);
      // Each tick recomputes the thumb from the new position and pages again only while the thumb
      // has not reached the last pointer position. Example: vertical, mode 4, thumb bottom 80, MY
      // 100 pages down again; once the bottom passes 100 the timer stops.
      CalcRects();
      const TRect& thumb = FButtons[THUMB].Rect;
      const bool up = TimerMode == 3;
      const bool go = up ? (Vertical() ? MY < thumb.Top : MX < thumb.Left)
                         : (Vertical() ? MY > thumb.Bottom : MX > thumb.Right);
      if (go) PageStep(up);
      else StopTimer();
      return;
    }
    default: StopTimer();
  }
}

void TKvSkinScrollBar::WMTimer(TMessage& m) {
  switch (m.WParam) {
    case kRepeatTimer: RepeatTick(); return;
    case kChangeTimer:
      // The change timer is one-shot: it is killed before OnChange can run.
      KillTimer(WindowHandle(), kChangeTimer);
      DoChange();
      return;
    case kRelayoutTimer: {
      // A one-pixel nudge makes an aligned parent lay its children out again.
      KillTimer(WindowHandle(), kRelayoutTimer);
      const int h = Height();
      SetBounds(Left(), Top(), Width(), h - 1);
      SetBounds(Left(), Top(), Width(), h);
      return;
    }
    default: TKvSkinCustomControl::Dispatch(m);
  }
}

}  // namespace kv
