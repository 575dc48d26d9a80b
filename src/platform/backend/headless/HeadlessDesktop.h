// The headless backend: a virtual desktop on which programs run as a user would use them.
// Time is virtual and only moves when a test says so; input is injected at screen
// coordinates and goes through hit testing like a real pointer; the screen is composited from
// the windows' surfaces and can be saved as PNG.
//
// Nested message loops (modal forms, the move/size loop, menus) wait inside the loop; while
// they wait, the desktop runs the steps queued with WhenIdle, one per wait. A loop that waits
// with no step left raises EHeadlessIdle instead of hanging the test.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/System.h"

namespace kv {

class EHeadlessIdle : public Exception {
 public:
  using Exception::Exception;
};

class THeadlessDesktop : public TWindowBackend {
 public:
  // One 1920 x 1080 monitor at 96 DPI with a 40-pixel task bar at the bottom.
  static std::vector<TMonitorDesc> DefaultMonitors();

  // Installs itself as the backend on a clean window system; the destructor destroys every
  // window and restores the built-in backend.
  explicit THeadlessDesktop(const std::vector<TMonitorDesc>& monitors = DefaultMonitors());
  ~THeadlessDesktop() override;
  THeadlessDesktop(const THeadlessDesktop&) = delete;
  THeadlessDesktop& operator=(const THeadlessDesktop&) = delete;

  // --- the clock
  uint64_t Now() const { return FNow; }
  // Moves virtual time forward by ms, stopping at every due timer and handling what is
  // pending there (outside a loop); inside a WhenIdle step it only moves the clock and the
  // waiting loop handles what fell due.
  void Advance(uint32_t ms);

  // --- scripted steps for nested loops
  void WhenIdle(std::function<void()> step);
  size_t PendingSteps() const { return FSteps.size(); }

  // --- input. Outside a loop's wait each call also handles the messages it caused.
  void MoveMouse(int32_t x, int32_t y);
  void Press(TMouseButton button = TMouseButton::Left);
  void Release(TMouseButton button = TMouseButton::Left);
  void Click(int32_t x, int32_t y, TMouseButton button = TMouseButton::Left);
  void DoubleClick(int32_t x, int32_t y);
  void Wheel(int delta);
  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  void PressKey(UINT vk);  // down and up
  void Type(const String& text);  // characters as key presses where a key exists, else text
  TPoint MousePos() const { return FMouse; }
  // Handles everything pending (messages, input, paints, due timers).
  void Pump();

  // --- the screen
  TBitmap32 Screenshot() const;
  TBitmap32 Screenshot(const TRect& area) const;
  void SaveScreenshot(const std::string& pngPath) const;
  TColor32 DesktopColor() const { return FDesktopColor; }
  void SetDesktopColor(TColor32 c) { FDesktopColor = c; }

  // --- TWindowBackend
  uint64_t TickCount() override { return FNow; }
  void Sleep(uint32_t ms) override;
  void WaitForEvents(uint64_t deadline) override;
  bool SetClipboardText(const String& text) override;
  std::optional<String> ClipboardText() override;
  void CursorChanged(HCURSOR cursor) override { FCursor = cursor; }
  bool CompositionEnabled() override { return FComposition; }
  // Composition is on by default; turning it off or on tells the top-level windows.
  void SetCompositionEnabled(bool on);
  HCURSOR ShownCursor() const { return FCursor; }

 private:
  void AfterInput();

  uint64_t FNow = 10000;
  std::deque<std::function<void()>> FSteps;
  int FWaitDepth = 0;
  TPoint FMouse{0, 0};
  TColor32 FDesktopColor = 0xFF3A6EA5;
  std::optional<String> FClipboard;
  HCURSOR FCursor = nullptr;
  bool FComposition = true;
};

}  // namespace kv
