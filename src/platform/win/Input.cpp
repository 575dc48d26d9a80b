// The raw input queue and its consumption by the message loop. Raw events are turned into
// messages one at a time when the loop asks for input, so hit testing, capture and focus are
// those of that moment, as the platform does it.
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/InputImpl.h"
#include "platform/win/MessageLoop.h"

namespace kv {

namespace win {

TInputState& InputState() {
  static TInputState s;
  return s;
}

namespace {

DWORD Now() { return static_cast<DWORD>(WindowBackend().TickCount()); }

void Feed(TRawInput e) {
  e.time = Now();
  InputState().raw.push_back(std::move(e));
}

void SetKey(TKeyState& keys, UINT vk, bool down) {
  uint8_t& k = keys[vk & 0xFF];
  // Caps Lock toggles on each press; the platform keeps that bit for every key.
  if (down && (k & 0x80) == 0) k ^= 0x01;
  k = static_cast<uint8_t>(down ? (k | 0x80) : (k & ~0x80));
}

UINT ButtonKey(TMouseButton b) {
  switch (b) {
    case TMouseButton::Left: return VK_LBUTTON;
    case TMouseButton::Right: return VK_RBUTTON;
    case TMouseButton::Middle: return VK_MBUTTON;
  }
  return VK_LBUTTON;
}

void Cook(const TRawInput& e) {
  switch (e.kind) {
    case TRawInput::TKind::Move:
    case TRawInput::TKind::FakeMove:
    case TRawInput::TKind::Button:
    case TRawInput::TKind::Wheel: CookMouse(e); break;
    case TRawInput::TKind::Key: CookKey(e); break;
    case TRawInput::TKind::Text: CookText(e); break;
  }
}

bool Matches(const MSG& m, HWND filter, UINT minMsg, UINT maxMsg) {
  if (filter != nullptr && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  return (minMsg == 0 && maxMsg == 0) || (m.message >= minMsg && m.message <= maxMsg);
}

}  // namespace

void PushCooked(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD time, TPoint pt) {
  TCookedInput c;
  c.msg.hwnd = hwnd;
  c.msg.message = msg;
  c.msg.wParam = wParam;
  c.msg.lParam = lParam;
  c.msg.time = time;
  c.msg.pt = pt;
  c.keys = InputState().cookKeys;
  InputState().cooked.push_back(c);
}

WPARAM MouseKeyFlags(const TKeyState& keys) {
  WPARAM f = 0;
  if (keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

bool NextInputMessage(MSG& msg, HWND filter, bool remove, UINT minMsg, UINT maxMsg) {
  TInputState& s = InputState();
  // Raw events are only turned into messages when nothing made earlier is wanted, so each is
  // routed as late as possible; those that make no message (a move to the same point) are
  // consumed on the way.
  for (;;) {
    for (auto it = s.cooked.begin(); it != s.cooked.end(); ++it) {
      if (!Matches(it->msg, filter, minMsg, maxMsg)) continue;
      msg = it->msg;
      if (remove) {
        s.syncKeys = it->keys;
        s.cooked.erase(it);
      }
      return true;
    }
    if (s.raw.empty()) return false;
    TRawInput e = std::move(s.raw.front());
    s.raw.pop_front();
    if (e.kind == TRawInput::TKind::Button) SetKey(s.cookKeys, ButtonKey(e.button), e.down);
    Cook(e);
  }
}

bool HasPendingInput() {
  const TInputState& s = InputState();
  return !s.raw.empty() || !s.cooked.empty();
}

void ResetInputState() {
  InputState() = TInputState();
  ResetFocusState();
  ResetCursorState();
  ResetImeState();
  ResetClipboardState();
  ResetMoveSizeState();
}

void QueueFakeMove() {
  TRawInput e;
  e.kind = TRawInput::TKind::FakeMove;
  e.pt = InputState().cursorPos;
  Feed(std::move(e));
}

void SetCookKey(UINT vk, bool down) { SetKey(InputState().cookKeys, vk, down); }

}  // namespace win

using win::InputState;
using win::TRawInput;

void QueueMouseMove(TPoint screen) {
  InputState().cursorPos = screen;
  TRawInput e;
  e.kind = TRawInput::TKind::Move;
  e.pt = screen;
  win::Feed(std::move(e));
}

void QueueMouseButton(TMouseButton button, bool down, TPoint screen) {
  win::TInputState& s = InputState();
  s.cursorPos = screen;
  win::SetKey(s.asyncKeys, win::ButtonKey(button), down);
  TRawInput e;
  e.kind = TRawInput::TKind::Button;
  e.button = button;
  e.down = down;
  e.pt = screen;
  win::Feed(std::move(e));
}

void QueueMouseWheel(int delta, TPoint screen, bool horizontal) {
  TRawInput e;
  e.kind = TRawInput::TKind::Wheel;
  e.delta = delta;
  e.horizontal = horizontal;
  e.pt = screen;
  win::Feed(std::move(e));
}

void QueueKey(UINT vk, bool down) {
  win::SetKey(InputState().asyncKeys, vk, down);
  TRawInput e;
  e.kind = TRawInput::TKind::Key;
  e.vk = vk & 0xFF;
  e.down = down;
  win::Feed(std::move(e));
}

void QueueText(const String& text) {
  if (text.empty()) return;
  TRawInput e;
  e.kind = TRawInput::TKind::Text;
  e.text = text;
  win::Feed(std::move(e));
}

short GetKeyState(int vk) {
  const uint8_t k = InputState().syncKeys[static_cast<size_t>(vk) & 0xFF];
  // The platform sign-extends the down bit, so a pressed key reads as a negative number.
  return static_cast<short>(((k & 0x80) != 0 ? 0xFF80 : 0) | (k & 0x01));
}

short GetAsyncKeyState(int vk) {
  const uint8_t k = InputState().asyncKeys[static_cast<size_t>(vk) & 0xFF];
  return static_cast<short>((k & 0x80) != 0 ? 0x8000 : 0);
}

bool GetCursorPos(TPoint& out) {
  out = InputState().cursorPos;
  return true;
}

bool SetCursorPos(int32_t x, int32_t y) {
  QueueMouseMove({x, y});
  return true;
}

UINT GetDoubleClickTime() { return InputState().doubleClickTime; }

bool SetDoubleClickTime(UINT ms) {
  // Zero restores the default, as on the platform.
  InputState().doubleClickTime = ms == 0 ? 500 : ms;
  return true;
}

}  // namespace kv
