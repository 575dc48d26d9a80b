// The message queue, sending, posting, the loop, window procedures with their subclass chain,
// the call-window-procedure hook, and registered message numbers.
#include <algorithm>
#include <deque>
#include <map>

#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowImpl.h"

namespace kv {
namespace {

// Serial orders hooks against each other, newest highest; it comes from the same counter as
// subclass serials.
struct THook {
  HHOOK handle;
  HOOKPROC proc;
  uint64_t serial;
};

// The subclass procedure running for a window, so DefSubclassProc knows which is next.
struct TSubclassFrame {
  HWND hwnd;
  uint64_t serial;
};

// Loop state of the one thread, shared by every function here; ResetLoopState clears most of it
// but leaves registered names, the serial and handle counters and the last message time and
// position.
struct TLoopState {
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  std::vector<THook> hooks;
  uint64_t nextSerial = 1;
  uintptr_t nextHookHandle = 0x20000;
  std::vector<TSubclassFrame> subclassFrames;
  int sendDepth = 0;
  DWORD lastTime = 0;
  TPoint lastPos;
  std::map<String, UINT> registered;
  TMessageFilter filter = nullptr;
  TIdleHook idle = nullptr;
  bool inIdle = false;
  UINT nextRegistered = 0xC000;
};

TLoopState& S() {
  static TLoopState s;
  return s;
}

// A range of 0 to 0 means every message, as in GetMessage and PeekMessage.
bool InRange(UINT msg, UINT minMsg, UINT maxMsg) {
  if (minMsg == 0 && maxMsg == 0) return true;
  return msg >= minMsg && msg <= maxMsg;
}

bool MatchesFilter(HWND msgHwnd, HWND filter) {
  if (filter == nullptr) return true;
  // A filter of -1 selects only thread messages, those posted with a null hwnd.
  if (filter == reinterpret_cast<HWND>(-1)) return msgHwnd == nullptr;
  return msgHwnd == filter;
}

// The window procedure with its subclass chain on top: the newest subclass below `below`
// (a serial; UINT64_MAX for the top of the chain), or the window's own procedure.
LRESULT CallChainBelow(win::TWnd& w, uint64_t below, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Picks the highest serial below `below`. Example: subclasses with serials 3, 7 and 9 and below
  // = 9 give 7; with below = 3 none is found and the window procedure runs.
  const win::TSubclass* next = nullptr;
  for (const win::TSubclass& s : w.subclasses)
    if (s.serial < below && (next == nullptr || s.serial > next->serial)) next = &s;
  if (next == nullptr) {
    WNDPROC proc = w.wndProc;
    return proc != nullptr ? proc(w.handle, msg, wParam, lParam) : DefWindowProc(w.handle, msg, wParam, lParam);
  }
  const win::TSubclass call = *next;  // the entry may go away while it runs
  // The frame tells DefSubclassProc, called from inside proc, where this call sits in the chain;
  // Pop removes it however proc returns, so nested sends keep frames balanced.
  S().subclassFrames.push_back({w.handle, call.serial});
  struct Pop {
    ~Pop() { S().subclassFrames.pop_back(); }
  } pop;
  return call.proc(w.handle, msg, wParam, lParam, call.id, call.refData);
}

LRESULT CallWindow(win::TWnd& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallChainBelow(w, UINT64_MAX, msg, wParam, lParam);
}

// Only the newest hook is called here; older ones run only if each hook passes on with
// CallNextHookEx.
void CallHooks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (S().hooks.empty()) return;
  CWPSTRUCT cwp;
  cwp.hwnd = hwnd;
  cwp.message = msg;
  cwp.wParam = wParam;
  cwp.lParam = lParam;
  // A copy, so a hook that unhooks itself does not leave a dangling reference into the vector.
  const THook top = S().hooks.back();
  top.proc(HC_ACTION, 1, PtrToLParam(&cwp));
}

// Time and pointer position are stamped at retrieval, not at posting, and become what
// GetMessageTime and GetMessagePos report.
void Retrieved(MSG& msg) {
  msg.time = static_cast<DWORD>(GetTickCount64());
  GetCursorPos(msg.pt);
  S().lastTime = msg.time;
  S().lastPos = msg.pt;
}

}  // namespace

namespace win {

// Messages posted to a window still in the queue would otherwise be dispatched to a handle that no
// longer names it.
void DropPostedMessages(HWND hwnd) {
  auto& q = S().posted;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
          q.end());
}

void ResetLoopState() {
  TLoopState& s = S();
  s.posted.clear();
  s.quit = false;
  s.quitCode = 0;
  s.hooks.clear();
  s.subclassFrames.clear();
  s.sendDepth = 0;
  s.filter = nullptr;
  s.idle = nullptr;
  s.inIdle = false;
}

}  // namespace win

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  win::TWndPtr w = win::Hold(hwnd);
  if (!w) return 0;
  // The destructor below undoes the increment on every return path, including the early one after
  // the hooks.
  ++S().sendDepth;
  struct Depth {
    ~Depth() { --S().sendDepth; }
  } depth;
  CallHooks(hwnd, msg, wParam, lParam);
  // A hook may have destroyed the window; Hold keeps the object alive, but its procedure is not
  // called any more.
  if (w->destroyed) return 0;
  return CallWindow(*w, msg, wParam, lParam);
}

int SendDepth() { return S().sendDepth; }

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null hwnd is always accepted and makes a thread message.
  if (hwnd != nullptr && win::Find(hwnd) == nullptr) return false;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  S().posted.push_back(m);
  return true;
}

bool PostThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessage(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  // The quit request is a flag, not a queue entry, so a second call only replaces the exit code.
  S().quit = true;
  S().quitCode = exitCode;
}

bool PeekMessage(MSG& msg, HWND filter, UINT minMsg, UINT maxMsg, UINT removeFlags) {
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  auto& q = S().posted;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!MatchesFilter(it->hwnd, filter) || !InRange(it->message, minMsg, maxMsg)) continue;
    msg = *it;
    if (remove) q.erase(it);
    Retrieved(msg);
    return true;
  }
  // Input is only turned into messages when the range can hold keyboard or mouse messages; a range
  // of 0 to 0 always can.
  const bool inputInRange = InRange(WM_KEYDOWN, minMsg, maxMsg) ||
                            InRange(WM_MOUSEMOVE, minMsg, maxMsg) ||
                            (minMsg <= WM_KEYDOWN && maxMsg >= WM_MOUSEMOVE) ||
                            (minMsg <= WM_NCMOUSEMOVE && maxMsg >= WM_NCMOUSEMOVE);
  if (inputInRange && win::NextInputMessage(msg, filter, remove, minMsg, maxMsg)) {
    // The input message already carries its own time and position, so Retrieved is not used.
    S().lastTime = msg.time;
    S().lastPos = msg.pt;
    return true;
  }
  // WM_QUIT comes only to an unfiltered peek; with PM_NOREMOVE the flag stays set and the next
  // peek sees it again.
  if (S().quit && filter == nullptr && InRange(WM_QUIT, minMsg, maxMsg)) {
    msg = MSG{};
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(S().quitCode);
    if (remove) S().quit = false;
    Retrieved(msg);
    return true;
  }
  if (InRange(WM_PAINT, minMsg, maxMsg) && win::NextPaintMessage(msg, filter)) {
    Retrieved(msg);
    return true;
  }
  if (InRange(WM_TIMER, minMsg, maxMsg) && win::NextTimerMessage(msg, filter, remove)) {
    Retrieved(msg);
    return true;
  }
  return false;
}

bool GetMessage(MSG& msg, HWND filter, UINT minMsg, UINT maxMsg) {
  // An empty queue runs the idle hook once, then peeks again because idle work may have posted;
  // only then does it block until an event or the next due timer.
  while (!PeekMessage(msg, filter, minMsg, maxMsg, PM_REMOVE)) {
    RunIdleHook();
    if (PeekMessage(msg, filter, minMsg, maxMsg, PM_REMOVE)) break;
    WindowBackend().WaitForEvents(win::NextTimerDue());
  }
  return msg.message != WM_QUIT;
}

void SetMessageFilter(TMessageFilter filter) { S().filter = filter; }

bool FilterMessage(MSG& msg) { return S().filter != nullptr && S().filter(msg); }

void SetIdleHook(TIdleHook hook) { S().idle = hook; }

void RunIdleHook() {
  // Idle work that itself pumps messages must not start another round of idle work.
  if (S().idle == nullptr || S().inIdle) return;
  S().inIdle = true;
  struct Reset {
    ~Reset() { S().inIdle = false; }
  } reset;
  S().idle();
}

void WaitMessage() {
  MSG msg;
  while (!PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE))
    WindowBackend().WaitForEvents(win::NextTimerDue());
}

LRESULT DispatchMessage(const MSG& msg) {
  // A timer with a TIMERPROC carries it in lParam and calls it directly, never reaching the window
  // procedure.
  if (msg.message == WM_TIMER && msg.lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg.lParam);
    proc(msg.hwnd, WM_TIMER, msg.wParam, static_cast<DWORD>(GetTickCount64()));
    return 0;
  }
  win::TWndPtr w = win::Hold(msg.hwnd);
  if (!w) return 0;
  return CallWindow(*w, msg.message, msg.wParam, msg.lParam);
}

DWORD GetMessageTime() { return S().lastTime; }
TPoint GetMessagePos() { return S().lastPos; }

bool ProcessMessages() {
  MSG msg;
  // Idle work may post more; a few rounds settle it, a hook that always posts cannot spin.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (msg.message == WM_QUIT) {
        // Re-posted so the enclosing loop also sees WM_QUIT and ends.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      if (FilterMessage(msg)) continue;
      TranslateMessage(msg);
      DispatchMessage(msg);
    }
    if (!any && round > 0) break;
    RunIdleHook();
  }
  return true;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

bool SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, uintptr_t id, uintptr_t refData) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr || proc == nullptr) return false;
  for (win::TSubclass& s : w->subclasses)
    if (s.proc == proc && s.id == id) {
      s.refData = refData;
      return true;
    }
  // The new entry gets the highest serial, so it is called first by CallWindow.
  w->subclasses.push_back({proc, id, refData, S().nextSerial++});
  return true;
}

bool RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, uintptr_t id) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return false;
  auto& v = w->subclasses;
  auto it = std::find_if(v.begin(), v.end(),
                         [&](const win::TSubclass& s) { return s.proc == proc && s.id == id; });
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}

LRESULT DefSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  win::TWndPtr w = win::Hold(hwnd);
  if (!w) return 0;
  // The innermost frame of this window names the subclass running now; the next one called has a
  // lower serial. Serials start at 1, so 0 means no frame was found.
  uint64_t below = 0;
  for (auto it = S().subclassFrames.rbegin(); it != S().subclassFrames.rend(); ++it)
    if (it->hwnd == hwnd) {
      below = it->serial;
      break;
    }
  // Called outside any subclass procedure of this window: there is nothing below to skip.
  if (below == 0) below = UINT64_MAX;
  return CallChainBelow(*w, below, msg, wParam, lParam);
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc) {
  if (idHook != WH_CALLWNDPROC || proc == nullptr) return nullptr;
  // Handles count up from 0x20000 in steps of 2 and are never reused.
  THook h{reinterpret_cast<HHOOK>(S().nextHookHandle), proc, S().nextSerial++};
  S().nextHookHandle += 2;
  S().hooks.push_back(h);
  return h.handle;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  auto& v = S().hooks;
  auto it = std::find_if(v.begin(), v.end(), [&](const THook& h) { return h.handle == hook; });
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& v = S().hooks;
  auto it = std::find_if(v.begin(), v.end(), [&](const THook& h) { return h.handle == hook; });
  // A hook removed while running still passes on to the ones installed before it.
  uint64_t serial = it != v.end() ? it->serial : 0;
  const THook* next = nullptr;
  for (const THook& h : v)
    if (h.serial < serial && (next == nullptr || h.serial > next->serial)) next = &h;
  if (next == nullptr) return 0;
  const THook call = *next;
  return call.proc(code, wParam, lParam);
}

UINT RegisterWindowMessage(const String& name) {
  // Names compare without regard to case, as the key is upper-cased; an empty name gets 0.
  if (name.empty()) return 0;
  const String key = UpperCase(name);
  auto it = S().registered.find(key);
  if (it != S().registered.end()) return it->second;
  // Numbers are handed out from 0xC000 upward. Example: when the counter reaches 0xCB59 the name
  // gets 0xCB5C and the next new name 0xCB5D.
  UINT n = S().nextRegistered++;
  // Keep clear of the library's fixed numbers in this range.
  if (n >= 0xCB59 && n <= 0xCB5B) {
    n = 0xCB5C;
    S().nextRegistered = n + 1;
  }
  S().registered[key] = n;
  return n;
}

}  // namespace kv
