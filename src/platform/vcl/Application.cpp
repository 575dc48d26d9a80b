// TApplication: the message loop with the framework's pre-processing and idle work, the
// hidden application window with its hooks, and the process-wide objects.
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/ControlsImpl.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TApplication)

namespace {

// Created on first use by Application() and cleared by DoneApplication(). The loop hooks, the
// window procedure and the vcl links all test it for null, so they do nothing before creation or
// after teardown.
TApplication* gApplication = nullptr;
TScreen* gScreen = nullptr;
TMouse gMouse;

// Timer ids on the hidden window. HintTimerExpired tells show from hide by these ids. At most one
// runs at a time, because StartHintTimer stops the previous one first.
constexpr uintptr_t kHintShowTimer = 1;
constexpr uintptr_t kHintHideTimer = 2;

// Both hooks forward to the application only while one exists.
bool FilterHook(MSG& msg) { return gApplication != nullptr && gApplication->IsPreProcessMessage(msg); }
void IdleHook() {
  if (gApplication != nullptr) gApplication->Idle();
}

}  // namespace

LRESULT AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TApplication* app = gApplication;
  if (app == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Result starts at 0 and is returned only when a hook claims the message by returning true.
  TMessage m{msg, wParam, lParam, 0};
  // Hooks see every message of the application window first; the last hooked goes first.
  for (auto it = app->FHooks.rbegin(); it != app->FHooks.rend(); ++it) {
    const TWindowHook hook = it->second;
    if (hook(m)) return m.Result;
  }
  // wParam is the timer id. HintTimerExpired stops the running hint timer for any id, but acts
  // only on the two hint ids.
  if (msg == WM_TIMER) {
    app->HintTimerExpired(wParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Creating the application also installs the message filter and idle hooks, so neither runs before
// the first call. DoneApplication removes both.
TApplication& Application() {
  if (gApplication == nullptr) {
    gApplication = new TApplication(nullptr);
    SetMessageFilter(&FilterHook);
    SetIdleHook(&IdleHook);
  }
  return *gApplication;
}

// Created on first use, like the application, but without any hooks.
TScreen& Screen() {
  if (gScreen == nullptr) gScreen = new TScreen(nullptr);
  return *gScreen;
}

TMouse& Mouse() { return gMouse; }

// The application is freed while gApplication still points to it, so ControlDestroying calls made
// as its forms go are still routed to it and to the screen. Only then are the pointer and hooks
// cleared; the screen goes last.
void DoneApplication() {
  if (gApplication != nullptr) {
    TApplication* app = gApplication;
    app->Free();  // forms go with it
    gApplication = nullptr;
    SetMessageFilter(nullptr);
    SetIdleHook(nullptr);
  }
  if (gScreen != nullptr) {
    gScreen->Free();
    gScreen = nullptr;
  }
}

// ActivateHint calls this once to create FHintWindow, owned by the application.
THintWindowClass TApplication::HintWindowClass = [](TComponent* owner) { return new THintWindow(owner); };

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

// FHandle is cleared before DestroyWindow, so StopHintTimer and Handle() see no window while it is
// being destroyed.
TApplication::~TApplication() {
  if (FHandle != nullptr) {
    HWND h = FHandle;
    FHandle = nullptr;
    DestroyWindow(h);
  }
}

// Forces the hidden window to exist. Handle() would otherwise create it on demand, for example on
// the first hint timer.
void TApplication::Initialize() { Handle(); }

// On the first call this registers the class and creates a zero-size tool popup titled FTitle.
// Later calls return the same window.
HWND TApplication::Handle() {
  if (FHandle == nullptr) {
    WNDCLASS wc;
    wc.lpfnWndProc = &AppWndProc;
    wc.lpszClassName = u"TApplication";
    RegisterClass(wc);
    FHandle = CreateWindowEx(WS_EX_TOOLWINDOW, u"TApplication", FTitle, WS_POPUP, 0, 0, 0, 0, nullptr, 0);
  }
  return FHandle;
}

// Hooking an id again drops its old hook and moves it to the end, so from then on it is consulted
// first.
void TApplication::HookMainWindow(const TWindowHook& hook, const void* id) {
  UnhookMainWindow(id);
  FHooks.emplace_back(id, hook);
}

// Removes every hook with this id; an unknown id changes nothing.
void TApplication::UnhookMainWindow(const void* id) {
  FHooks.erase(std::remove_if(FHooks.begin(), FHooks.end(), [&](const auto& h) { return h.first == id; }),
               FHooks.end());
}

// Loops until FTerminated is set, by Terminate or by a WM_QUIT taken from the queue. Run never
// resets the flag, so after termination a second Run shows the form and returns at once.
void TApplication::Run() {
  FRunning = true;
  if (FMainForm != nullptr) FMainForm->Show();
  while (!FTerminated) HandleMessage();
  FRunning = false;
}

void TApplication::ProcessMessages() { ::kv::ProcessMessages(); }

// Handles at most one message per call. A WM_QUIT ends the loop instead of being dispatched.
// Messages consumed by pre-processing (released forms, keys a control took) skip translation and
// dispatch. With an empty queue it runs idle work, then blocks in WaitMessage unless that idle
// work called Terminate.
void TApplication::HandleMessage() {
  MSG msg;
  if (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      FTerminated = true;
      return;
    }
    if (!IsPreProcessMessage(msg)) {
      TranslateMessage(msg);
      DispatchMessage(msg);
    }
    return;
  }
  RunIdleHook();
  if (!FTerminated) WaitMessage();
}

// Posting WM_QUIT as well as setting the flag wakes a loop blocked in WaitMessage.
void TApplication::Terminate() {
  FTerminated = true;
  PostQuitMessage(0);
}

void TApplication::Minimize() {
  if (FMainForm != nullptr && FMainForm->HandleAllocated()) ShowWindow(FMainForm->WindowHandle(), SW_MINIMIZE);
}

void TApplication::Restore() {
  if (FMainForm != nullptr && FMainForm->HandleAllocated()) ShowWindow(FMainForm->WindowHandle(), SW_RESTORE);
}

// readlink does not null-terminate, so the returned length n is used. The last byte of buf is
// never filled. If the link can't be read, the result is an empty string.
String TApplication::ExeName() const {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return String();
  return Utf8ToString(std::string_view(buf, static_cast<size_t>(n)));
}

// The trailing slash is kept: "/opt/app/kv" gives "/opt/app/". A name without a slash gives an
// empty string.
String TApplication::ExeFolder() const {
  String name = ExeName();
  const size_t slash = name.find_last_of(u'/');
  return slash == String::npos ? String() : name.substr(0, slash + 1);
}

// --- the loop's pre-processing

bool TApplication::IsPreProcessMessage(MSG& msg) {
  // A CM_RELEASE whose window is not a form falls through to the hint and key checks.
  if (msg.message == CM_RELEASE) {
    // Freed here, outside any of the form's own message handlers.
    if (auto* form = dynamic_cast<TCustomForm*>(FindControl(msg.hwnd))) {
      form->Free();
      return true;
    }
  }
  // Any button message in this range hides the hint and stops its timers; the message itself is
  // still dispatched.
  if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK) CancelHint();
  return IsKeyMsg(msg);
}

// Keys go to the focused control first as CN_KEYDOWN / CN_CHAR, where the form's dialog keys
// may take them.
bool TApplication::IsKeyMsg(MSG& msg) {
  // Each of the four key and char messages maps to its CN_ counterpart. Other messages, and
  // windows with no control, are left for normal dispatch. A nonzero Perform result means the
  // control took the key, and the original message is dropped.
  UINT cn = 0;
  switch (msg.message) {
    case WM_KEYDOWN: cn = CN_KEYDOWN; break;
    case WM_SYSKEYDOWN: cn = CN_SYSKEYDOWN; break;
    case WM_CHAR: cn = CN_CHAR; break;
    case WM_SYSCHAR: cn = CN_SYSCHAR; break;
    default: return false;
  }
  TWinControl* c = FindControl(msg.hwnd);
  if (c == nullptr) return false;
  // Key presses hide a hint; character messages do not.
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) CancelHint();
  return c->Perform(cn, msg.wParam, msg.lParam) != 0;
}

// --- idle work

void TApplication::Idle() {
  DoMouseIdle();
  if (OnIdle) OnIdle(this);
}

// CM_MOUSEENTER / CM_MOUSELEAVE for the control under the pointer. While a control holds the
// capture only that control hears about the pointer coming and going.
void TApplication::DoMouseIdle() {
  // Example: the pointer moves from A to B while A holds the capture. A gets CM_MOUSELEAVE, B gets
  // no CM_MOUSEENTER, yet FMouseControl still becomes B.
  TPoint p;
  GetCursorPos(p);
  TControl* control = FindDragTarget(p, true);
  TControl* capture = GetCaptureControl();
  // Returning here also skips re-arming TrackMouseEvent while the pointer stays over the same
  // control.
  if (control == FMouseControl) return;
  if (FMouseControl != nullptr && (capture == nullptr || capture == FMouseControl))
    FMouseControl->Perform(CM_MOUSELEAVE, 0, 0);
  FMouseControl = control;
  if (FMouseControl != nullptr && (capture == nullptr || capture == FMouseControl))
    FMouseControl->Perform(CM_MOUSEENTER, 0, 0);
  if (FHintControl != nullptr && FHintControl != FMouseControl) CancelHint();
  // The pointer may leave every window without another message: ask for one.
  if (FMouseControl != nullptr) {
    // A control without a window of its own is tracked through its parent's window.
    TWinControl* w = dynamic_cast<TWinControl*>(FMouseControl);
    if (w == nullptr) w = FMouseControl->Parent();
    if (w != nullptr && w->HandleAllocated()) {
      TRACKMOUSEEVENT tme;
      tme.dwFlags = TME_LEAVE;
      tme.hwndTrack = w->WindowHandle();
      TrackMouseEvent(tme);
    }
  }
}

// Drops every reference the application keeps to a dying control, so idle, hint and capture code
// does not follow it afterwards.
void TApplication::ControlDestroying(TControl* control) {
  if (FMouseControl == control) FMouseControl = nullptr;
  if (FHintControl == control) CancelHint();
  if (FMainForm == control) FMainForm = nullptr;
  if (GetCaptureControl() == control) SetCaptureControl(nullptr);
}

// --- hints

void TApplication::SetShowHint(bool value) {
  // Turning hints off also hides one already on screen.
  FShowHint = value;
  if (!value) CancelHint();
}

// OnHint fires only when the text changes. Moving between controls that share a hint fires it
// once.
void TApplication::SetHint(const String& value) {
  if (FHint == value) return;
  FHint = value;
  if (OnHint) OnHint(this);
}

// A delay of 0 or less becomes 1.
void TApplication::StartHintTimer(int ms, uintptr_t id) {
  StopHintTimer();
  SetTimer(Handle(), id, static_cast<UINT>(std::max(ms, 1)));
  FHintTimer = id;
}

// The id is cleared even when there is no window to kill a timer on.
void TApplication::StopHintTimer() {
  if (FHintTimer != 0 && FHandle != nullptr) KillTimer(FHandle, FHintTimer);
  FHintTimer = 0;
}

// SetHint runs on every mouse message, even for the current hint control. For a new control the
// old hint is hidden. A control that wants a hint starts the show timer. A control with no hint,
// or with ShowHint off, clears FHintControl and stops the timer.
void TApplication::HintMouseMessage(TControl* control, TMessage&) {
  SetHint(control->Hint());
  const bool wants = FShowHint && control->ShowHint() && !control->Hint().empty();
  if (control == FHintControl) return;
  // Moving from one hint to the next shows the next one after the short pause.
  const bool wasActive = FHintActive;
  HideHint();
  FHintControl = wants ? control : nullptr;
  if (FHintControl != nullptr) StartHintTimer(wasActive ? FHintShortPause : FHintPause, kHintShowTimer);
  else StopHintTimer();
}

// The timer is stopped first, so each expiry acts once. Hiding keeps FHintControl, so the same
// control shows no new hint until the pointer leaves it.
void TApplication::HintTimerExpired(uintptr_t id) {
  StopHintTimer();
  if (id == kHintShowTimer && FHintControl != nullptr) {
    TPoint p;
    GetCursorPos(p);
    ActivateHint(p);
  } else if (id == kHintHideTimer) {
    HideHint();
  }
}

// With no hint control set, the control under the point is used, so a hint can be shown for any
// screen position.
void TApplication::ActivateHint(TPoint cursorPos) {
  if (FHintControl == nullptr) {
    FHintControl = FindDragTarget(cursorPos, false);
    if (FHintControl == nullptr) return;
  }
  THintInfo info;
  info.HintControl = FHintControl;
  info.HintStr = FHintControl->Hint();
  info.CursorPos = FHintControl->ScreenToClient(cursorPos);
  info.CursorRect = FHintControl->ClientRect();
  info.HintColor = FHintColor;
  info.HideTimeout = FHintHidePause;
  // CM_HINTSHOW may change the text, colour, max width and timeout in info. A nonzero result or an
  // emptied text cancels the hint.
  if (FHintControl->Perform(CM_HINTSHOW, 0, PtrToLParam(&info)) != 0 || info.HintStr.empty()) return;
  if (FHintWindow == nullptr) FHintWindow = HintWindowClass(this);
  FHintWindow->SetColor(info.HintColor);
  // A HintMaxWidth of 0 or less falls back to 300.
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth > 0 ? info.HintMaxWidth : 300, info.HintStr, info.HintData);
  // Below the pointer, kept on the monitor.
  const TRect work = Screen().MonitorFromPoint(cursorPos)->WorkareaRect();
  int x = cursorPos.X, y = cursorPos.Y + GetSystemMetrics(SM_CYCURSOR) - 12;
  // Example: work area 0..1920, hint 200 wide, pointer at x 1800 gives x 1720. A hint wider than
  // the area sticks to the left edge.
  x = std::clamp(x, work.Left, std::max(work.Left, work.Right - r.Width()));
  // A hint that would run past the bottom goes above the pointer instead, 4 pixels clear of it.
  if (y + r.Height() > work.Bottom) y = cursorPos.Y - r.Height() - 4;
  OffsetRect(r, x, y);
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintActive = true;
  // A timeout of 0 leaves the hint up until it is cancelled.
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, kHintHideTimer);
}

void TApplication::HideHint() {
  // The hint window object is kept for reuse; only its handle is released.
  if (FHintWindow != nullptr && FHintWindow->HandleAllocated()) FHintWindow->ReleaseHandle();
  FHintActive = false;
}

void TApplication::CancelHint() {
  StopHintTimer();
  HideHint();
  FHintControl = nullptr;
}

// --- links used by the control classes

namespace vcl {

// Forwards only to the application and screen objects that already exist; it never creates them.
void ControlDestroying(TControl* control) {
  if (gApplication != nullptr) gApplication->ControlDestroying(control);
  if (gScreen != nullptr) {
    if (gScreen->ActiveControl() == control) gScreen->SetActiveControl(nullptr);
  }
}

void HintMouseMessage(TControl* control, TMessage& message) {
  if (gApplication != nullptr) gApplication->HintMouseMessage(control, message);
}

void EnsureWindowClass(const TCreateParams& params) {
  WNDCLASS existing;
  if (GetClassInfo(params.WinClassName, existing)) return;
  WNDCLASS wc = params.WindowClass;
  wc.lpszClassName = params.WinClassName;
  RegisterClass(wc);
}

// Without a screen object this reports crDefault and creates none, unlike CursorHandle.
TCursor ScreenCursor() { return gScreen != nullptr ? gScreen->Cursor() : crDefault; }

HCURSOR CursorHandle(TCursor cursor) { return Screen().Cursors(cursor); }

TWinControl* ParentForm(TControl* control) { return GetParentForm(control); }

// A visible but inactive parent form is activated before the control's window takes focus.
void FocusControl(TWinControl* control) {
  TCustomForm* form = GetParentForm(control);
  if (form != nullptr && !form->Active() && form->HandleAllocated() && IsWindowVisible(form->WindowHandle()))
    SetActiveWindow(form->WindowHandle());
  ::kv::SetFocus(control->Handle());
}

// Controls without a parent form are ignored.
void FocusChanged(TWinControl* control) {
  if (TCustomForm* form = GetParentForm(control)) form->SetFocusedControl(control);
}

// Only a form with KeyPreview on previews keys, and never its own messages. A handler that changes
// the key has the change written back into m for the control; setting it to 0 makes this return
// true. WM_SYSCHAR is not previewed.
bool FormPreviewsKey(TWinControl* control, TMessage& m) {
  TCustomForm* form = GetParentForm(control);
  if (form == nullptr || form == control || !form->KeyPreview()) return false;
  // The form's own key handling runs first and may swallow the key.
  const TShiftState shift = KeyDataToShiftState(m.LParam);
  if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) {
    uint16_t key = static_cast<uint16_t>(m.WParam);
    if (form->OnKeyDown) form->OnKeyDown(form, key, shift);
    m.WParam = key;
    return key == 0;
  }
  if (m.Msg == WM_KEYUP || m.Msg == WM_SYSKEYUP) {
    uint16_t key = static_cast<uint16_t>(m.WParam);
    if (form->OnKeyUp) form->OnKeyUp(form, key, shift);
    m.WParam = key;
    return key == 0;
  }
  if (m.Msg == WM_CHAR) {
    char16_t c = static_cast<char16_t>(m.WParam);
    if (form->OnKeyPress) form->OnKeyPress(form, c);
    m.WParam = c;
    return c == 0;
  }
  return false;
}

}  // namespace vcl
}  // namespace kv
