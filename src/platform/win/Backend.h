// What a backend gives the window system: the clock, a way to wait for events, and a place
// to show top-level windows. The window system owns windows, z-order, hit testing and input
// routing; a backend feeds raw input at screen coordinates (Input.h) and presents surfaces.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/win/WinTypes.h"

namespace kv {

class TBitmap32;

enum class TWindowChange { Created, Destroyed, Moved, Shown, Hidden, ZOrder, Style, Region, Layered };

class TWindowBackend {
 public:
  virtual ~TWindowBackend() = default;
  virtual uint64_t TickCount() = 0;
  // A virtual clock moves forward; a real one sleeps.
  virtual void Sleep(uint32_t ms) = 0;
  // Called when the message loop has nothing to do: returns once input was fed, or at the
  // deadline tick (UINT64_MAX: none). A headless desktop runs its scripted steps here.
  virtual void WaitForEvents(uint64_t deadline) = 0;
  // A top-level window changed; the backend mirrors it.
  virtual void WindowChanged(HWND /*topLevel*/, TWindowChange /*what*/) {}
  // Pixels of a top-level window's surface changed inside rect (window coordinates).
  virtual void SurfaceUpdated(HWND /*topLevel*/, const TRect& /*rect*/) {}
  virtual void CursorChanged(HCURSOR /*cursor*/) {}
  virtual void CaptureChanged(HWND /*capture*/) {}
  // The move/size loop's outline (DragOutline in Input.h) appeared, moved or went away.
  virtual void DragOutlineChanged(const std::optional<TRect>& /*screenRect*/) {}
  // The system clipboard; a backend without one keeps the text inside the process.
  virtual bool SetClipboardText(const String& /*text*/) { return false; }
  virtual std::optional<String> ClipboardText() { return std::nullopt; }
  // Whether per-pixel translucency of layered windows is composited on screen (asked each
  // time; a backend re-reads it when it can change).
  virtual bool CompositionEnabled() { return true; }
};

// Installs the backend (not owned; null restores the built-in one: a virtual clock that
// never waits). Used by the backends and by tests.
void SetWindowBackend(TWindowBackend* backend);
TWindowBackend& WindowBackend();

// Destroys every window, empties the queue, and resets timers, hooks, capture, focus, input
// state and system parameters: a clean desktop for the next test.
void ResetWindowSystem();

}  // namespace kv
