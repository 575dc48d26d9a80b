/*
 * Runs the headless desktop's virtual clock, its scripted idle steps and its injected input.
 * FWaitDepth ties these together: it counts the WhenIdle steps running inside WaitForEvents. While
 * it is above zero, Advance only moves the clock and input calls only queue their messages, so the
 * waiting loop handles them. At depth zero, both pump the messages themselves. Buttons and the
 * wheel act at FMouse, which is where the last move left the pointer.
 */
#include "platform/backend/headless/HeadlessDesktop.h"

#include <algorithm>
#include <limits>

#include "platform/win/MessageLoop.h"
#include "platform/win/WinConsts.h"
#include "platform/win/WindowImpl.h"

namespace kv {

std::vector<TMonitorDesc> THeadlessDesktop::DefaultMonitors() {
  TMonitorDesc m;
  m.bounds = Rect(0, 0, 1920, 1080);
  // The work area is 40 pixels shorter than the bounds, which leaves room for a task bar at the
  // bottom.
  m.workArea = Rect(0, 0, 1920, 1040);
  m.dpi = 96;
  m.primary = true;
  return {m};
}

THeadlessDesktop::THeadlessDesktop(const std::vector<TMonitorDesc>& monitors) {
  // Starts from a clean window system before installing itself as the backend.
  ResetWindowSystem();
  SetWindowBackend(this);
  SetMonitors(monitors);
}

THeadlessDesktop::~THeadlessDesktop() {
  ResetWindowSystem();
  SetWindowBackend(nullptr);
}

// Sleeping only moves the virtual clock; nothing is handled meanwhile.
void THeadlessDesktop::Sleep(uint32_t ms) { FNow += ms; }

void THeadlessDesktop::SetCompositionEnabled(bool on) {
  if (on == FComposition) return;
  FComposition = on;
  NotifyCompositionChanged();
}

void THeadlessDesktop::Advance(uint32_t ms) {
  const uint64_t target = FNow + ms;
  if (FWaitDepth > 0) {
    // A waiting loop takes what fell due as soon as this step returns.
    FNow = target;
    return;
  }
  Pump();
  // Example: with FNow at 10000, Advance(100) and timers due at 10030 and 10200, the loop stops at
  // 10030 and pumps, then breaks because 10200 is past 10100; the clock ends at 10100 with one
  // last pump. The max keeps an overdue timer from moving the clock backwards.
  for (;;) {
    const uint64_t due = win::NextTimerDue();
    if (due > target) break;
    FNow = std::max(FNow, due);
    Pump();
  }
  FNow = target;
  Pump();
}

void THeadlessDesktop::WhenIdle(std::function<void()> step) { FSteps.push_back(std::move(step)); }

void THeadlessDesktop::WaitForEvents(uint64_t /*deadline*/) {
  if (FSteps.empty())
    throw EHeadlessIdle(
        "The headless desktop has nothing left to do while a message loop waits "
        "(queue a step with WhenIdle)");
  std::function<void()> step = std::move(FSteps.front());
  FSteps.pop_front();
  // Raising the depth makes input and Advance inside the step leave their messages to the waiting
  // loop; the catch lowers it again, so a step that throws keeps the count balanced.
  ++FWaitDepth;
  try {
    step();
  } catch (...) {
    --FWaitDepth;
    throw;
  }
  --FWaitDepth;
}

void THeadlessDesktop::Pump() { ProcessMessages(); }

void THeadlessDesktop::AfterInput() {
  if (FWaitDepth == 0) Pump();
}

void THeadlessDesktop::MoveMouse(int32_t x, int32_t y) {
  FMouse = {x, y};
  QueueMouseMove(FMouse);
  AfterInput();
}

void THeadlessDesktop::Press(TMouseButton button) {
  QueueMouseButton(button, true, FMouse);
  AfterInput();
}

void THeadlessDesktop::Release(TMouseButton button) {
  QueueMouseButton(button, false, FMouse);
  AfterInput();
}

void THeadlessDesktop::Click(int32_t x, int32_t y, TMouseButton button) {
  MoveMouse(x, y);
  Press(button);
  Release(button);
}

void THeadlessDesktop::DoubleClick(int32_t x, int32_t y) {
  Click(x, y);
  Click(x, y);
}

void THeadlessDesktop::Wheel(int delta) {
  QueueMouseWheel(delta, FMouse);
  AfterInput();
}

void THeadlessDesktop::KeyDown(UINT vk) {
  QueueKey(vk, true);
  AfterInput();
}

void THeadlessDesktop::KeyUp(UINT vk) {
  QueueKey(vk, false);
  AfterInput();
}

void THeadlessDesktop::PressKey(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

namespace {
// The key that types c on a US layout, with whether Shift is needed; 0 when none does.
std::pair<UINT, bool> KeyForChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return {static_cast<UINT>(c - u'a' + 'A'), false};
  if (c >= u'A' && c <= u'Z') return {static_cast<UINT>(c), true};
  if (c >= u'0' && c <= u'9') return {static_cast<UINT>(c), false};
  if (c == u' ') return {VK_SPACE, false};
  if (c == u'\r' || c == u'\n') return {VK_RETURN, false};
  if (c == u'\t') return {VK_TAB, false};
  if (c == u'\b') return {VK_BACK, false};
  return {0, false};
}
}  // namespace

void THeadlessDesktop::Type(const String& text) {
  for (char16_t c : text) {
    auto [vk, shift] = KeyForChar(c);
    // Characters with no key here, such as punctuation, are queued as text rather than as key
    // presses.
    if (vk == 0) {
      QueueText(String(1, c));
      AfterInput();
      continue;
    }
    if (shift) KeyDown(VK_SHIFT);
    PressKey(vk);
    if (shift) KeyUp(VK_SHIFT);
  }
}

bool THeadlessDesktop::SetClipboardText(const String& text) {
  FClipboard = text;
  return true;
}

std::optional<String> THeadlessDesktop::ClipboardText() { return FClipboard; }

}  // namespace kv
