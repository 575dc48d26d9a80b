#include "platform/vcl/Timer.h"

#include <map>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/VclConsts.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TTimer)

namespace {
const bool kRegistered = (RegisterClass<TTimer>(), true);
const char16_t kWindowClass[] = u"KvTimerWindow";
}  // namespace

// The hidden window that receives every timer's WM_TIMER. Timers are found by identifier, so
// a message for a timer that has just stopped (or was freed) finds nothing and is dropped.
struct TTimerWindow {
  static HWND& Handle() {
    static HWND handle = nullptr;
    return handle;
  }
  static std::map<uintptr_t, TTimer*>& Timers() {
    static std::map<uintptr_t, TTimer*> timers;
    return timers;
  }
  static uintptr_t NewId() {
    static uintptr_t next = 0;
    return ++next;
  }

  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TIMER) return DefWindowProc(hwnd, msg, wParam, lParam);
    const auto it = Timers().find(wParam);
    if (it == Timers().end()) KillTimer(hwnd, wParam);
    else it->second->Timer();  // may free the timer: nothing here touches it afterwards
    return 0;
  }

  // The window, made when there is none (the window system may also have been reset since).
  static HWND Get() {
    HWND& h = Handle();
    if (h && IsWindow(h)) return h;
    EnsureWindowClass(kWindowClass, &Proc);
    h = CreateWindowEx(0, kWindowClass, String(), WS_POPUP, 0, 0, 0, 0, nullptr, 0);
    return h;
  }

  static void ReleaseIfIdle() {
    HWND& h = Handle();
    if (!Timers().empty() || !h) return;
    if (IsWindow(h)) DestroyWindow(h);
    h = nullptr;
  }
};

void TTimer::Publish(TPublisher& p) {
  p.Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(1);
  p.Integer("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  p.Event("OnTimer", &TTimer::FOnTimer);
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() { Stop(); }

void TTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  Update();
}

void TTimer::SetInterval(uint32_t value) {
  if (value == FInterval) return;
  FInterval = value;
  Update();
}

void TTimer::SetOnTimer(TNotifyEvent::Handler handler) {
  FOnTimer = std::move(handler);
  Update();
}

// Streams bind OnTimer without the setter: start once everything is read.
void TTimer::Loaded() {
  TComponent::Loaded();
  Update();
}

void TTimer::Timer() {
  // A copy: the handler may free this timer, and with it FOnTimer.
  const TNotifyEvent::Handler handler = FOnTimer.Get();
  if (handler) handler(this);
}

void TTimer::Update() {
  if (InState(csLoading)) return;
  if (!FEnabled || FInterval == 0 || !FOnTimer || InState(csDesigning)) return Stop();
  HWND window = TTimerWindow::Get();
  if (FId == 0) {
    FId = TTimerWindow::NewId();
    TTimerWindow::Timers()[FId] = this;
  }
  if (!window || SetTimer(window, FId, FInterval) == 0) {
    Stop();
    throw EOutOfMemory(consts::SNoTimers);
  }
}

void TTimer::Stop() {
  if (FId == 0) return;
  if (HWND h = TTimerWindow::Handle(); h && IsWindow(h)) KillTimer(h, FId);
  TTimerWindow::Timers().erase(FId);
  FId = 0;
  TTimerWindow::ReleaseIfIdle();
}

}  // namespace kv
