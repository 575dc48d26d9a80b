// The X11 backend: top-level windows of the window system shown as real X windows.
//
// Each visible top-level window gets one X window without decorations, since the library
// draws its own frames; child windows stay inside their top-level window's surface. Pop-ups
// that must not be managed (hints, menus, toasts) are override-redirect. Pixels reach the
// server through shared memory when it offers MIT-SHM. Mouse, keyboard, input-method and
// clipboard events come back as the window system's raw input.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Backend.h"

namespace kv {

class EX11Error : public Exception {
 public:
  using Exception::Exception;
};

namespace x11 {
struct TX11State;
}

class TX11Desktop : public TWindowBackend {
 public:
  // Connects to the display (empty: $DISPLAY) and installs itself as the backend on a clean
  // window system; raises EX11Error when the display cannot be opened.
  explicit TX11Desktop(const std::string& display = std::string());
  ~TX11Desktop() override;
  TX11Desktop(const TX11Desktop&) = delete;
  TX11Desktop& operator=(const TX11Desktop&) = delete;

  // Handles every event the server has sent and everything the window system has pending,
  // then pushes changed pixels. Returns without waiting.
  void Pump();
  // Pumps until `done` holds or timeoutMs passes on the real clock; true when it held.
  template <class Pred>
  bool PumpUntil(Pred done, uint32_t timeoutMs);
  // Waits for every request to reach the server and its answers to come back.
  void Sync();

  // What the server shows inside area (screen coordinates), read back from the root window;
  // with a compositing manager that is the composed picture.
  TBitmap32 Screenshot(const TRect& area);
  void SaveScreenshot(const std::string& pngPath, const TRect& area);

  bool Compositing() const;     // a compositing manager runs: layered windows get alpha
  bool WindowManager() const;   // an EWMH window manager runs
  bool SharedMemory() const;    // surfaces go through MIT-SHM
  // The X window that shows a top-level window (0 when it has none).
  unsigned long XWindowOf(HWND topLevel) const;

  // --- TWindowBackend
  uint64_t TickCount() override;
  void Sleep(uint32_t ms) override;
  void WaitForEvents(uint64_t deadline) override;
  void WindowChanged(HWND topLevel, TWindowChange what) override;
  void SurfaceUpdated(HWND topLevel, const TRect& rect) override;
  void CursorChanged(HCURSOR cursor) override;
  void CaptureChanged(HWND capture) override;
  bool SetClipboardText(const String& text) override;
  std::optional<String> ClipboardText() override;
  bool CompositionEnabled() override;
  void DragOutlineChanged(const std::optional<TRect>& screenRect) override;

 private:
  void HandleEvents();
  void Flush();

  std::unique_ptr<x11::TX11State> FState;
};

template <class Pred>
bool TX11Desktop::PumpUntil(Pred done, uint32_t timeoutMs) {
  const uint64_t end = TickCount() + timeoutMs;
  for (;;) {
    Pump();
    if (done()) return true;
    const uint64_t now = TickCount();
    if (now >= end) return false;
    WaitForEvents(std::min<uint64_t>(end, now + 10));
  }
}

}  // namespace kv
