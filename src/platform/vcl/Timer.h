// TTimer: a component that calls OnTimer every Interval milliseconds from the message loop.
#pragma once

#include <cstdint>

#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

namespace kv {

// All timers share one hidden window, made with the first running timer and destroyed with
// the last; each running timer has its own window-timer identifier on it. The timer runs
// while Enabled, Interval > 0 and OnTimer is assigned; changing any of them restarts it
// (the next tick counts from the change). Freeing the timer inside its own OnTimer is safe.
class TTimer : public TComponent {
  KV_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent::Handler handler);
  // Whether a window timer is running for it now.
  bool Running() const { return FId != 0; }

  static void Publish(TPublisher& p);

 protected:
  void Loaded() override;
  // Calls OnTimer; the window procedure calls it on WM_TIMER.
  virtual void Timer();

 private:
  friend struct TTimerWindow;
  void Update();
  void Stop();

  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  uintptr_t FId = 0;  // the window timer's identifier while running
};

}  // namespace kv
