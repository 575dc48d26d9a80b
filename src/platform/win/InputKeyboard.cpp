// Keyboard messages from raw key events, typed text, and the character a key press types
// (TranslateMessage's work).
#include <optional>

#include "platform/win/InputImpl.h"
#include "platform/win/MessageLoop.h"

namespace kv::win {

namespace {

bool Down(const TKeyState& k, UINT vk) { return (k[vk] & 0x80) != 0; }

// The cursor and navigation keys of the extended block carry bit 24 of lParam. Scan codes
// (bits 16-23) are not modelled and stay 0.
bool IsExtendedKey(UINT vk) {
  return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE;
}

LPARAM KeyLParam(UINT vk, bool down, bool wasDown, bool alt) {
  uint32_t l = 1;  // repeat count: every raw event is one stroke
  if (IsExtendedKey(vk)) l |= 1u << 24;
  if (alt) l |= 1u << 29;
  if (wasDown) l |= 1u << 30;
  if (!down) l |= 1u << 31;
  return static_cast<LPARAM>(l);
}

// Printable keys of a US layout that are neither letters nor digits: (vk, plain, shifted).
struct TSymbolKey {
  UINT vk;
  char16_t plain;
  char16_t shifted;
};
constexpr TSymbolKey kSymbolKeys[] = {
    {0xBA, u';', u':'}, {0xBB, u'=', u'+'}, {0xBC, u',', u'<'},  {0xBD, u'-', u'_'},
    {0xBE, u'.', u'>'}, {0xBF, u'/', u'?'}, {0xC0, u'`', u'~'},  {0xDB, u'[', u'{'},
    {0xDC, u'\\', u'|'}, {0xDD, u']', u'}'}, {0xDE, u'\'', u'"'}, {0x6A, u'*', u'*'},
    {0x6B, u'+', u'+'}, {0x6D, u'-', u'-'}, {0x6E, u'.', u'.'},  {0x6F, u'/', u'/'},
};

std::optional<char16_t> ControlKeyChar(UINT vk, bool ctrl) {
  switch (vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return ctrl ? u'\n' : u'\r';
    case VK_BACK: return ctrl ? char16_t{0x7F} : u'\b';
    case VK_TAB: return u'\t';
    case VK_ESCAPE: return char16_t{0x1B};
    default: return std::nullopt;
  }
}

// The character a key types with the key state of the message being translated; Ctrl with a
// letter gives the control character (Ctrl+A = 1) as on the platform.
std::optional<char16_t> KeyChar(UINT vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl && !alt) return static_cast<char16_t>(vk - 'A' + 1);
    return static_cast<char16_t>(shift != caps ? vk : vk - 'A' + 'a');
  }
  if (ctrl && !alt) return ControlKeyChar(vk, true);
  if (vk >= '0' && vk <= '9')
    return shift ? u")!@#$%^&*("[vk - '0'] : static_cast<char16_t>(vk);
  if (vk >= 0x60 && vk <= 0x69) return static_cast<char16_t>(u'0' + (vk - 0x60));  // numpad
  for (const TSymbolKey& k : kSymbolKeys)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return ControlKeyChar(vk, false);
}

}  // namespace

void CookKey(const TRawInput& e) {
  TInputState& s = InputState();
  const bool wasDown = Down(s.cookKeys, e.vk);
  SetCookKey(e.vk, e.down);
  const bool alt = e.vk == VK_MENU || Down(s.cookKeys, VK_MENU);
  bool sys = (alt && !Down(s.cookKeys, VK_CONTROL)) || e.vk == VK_F10;
  HWND target = GetFocus();
  if (target == nullptr) {
    // With nothing focused the active window gets the keys as system keys.
    target = GetActiveWindow();
    sys = true;
  }
  if (target == nullptr) return;
  const UINT msg = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  PushCooked(target, msg, e.vk, KeyLParam(e.vk, e.down, wasDown, alt), e.time, s.cursorPos);
}

void CookText(const TRawInput& e) {
  const HWND target = GetFocus();
  if (target == nullptr) return;
  for (char16_t c : e.text) PushCooked(target, WM_CHAR, c, 1, e.time, InputState().cursorPos);
}

bool TranslateKeyMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  const std::optional<char16_t> c = KeyChar(static_cast<UINT>(msg.wParam));
  if (!c) return false;
  return PostMessage(msg.hwnd, msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, *c, msg.lParam);
}

}  // namespace kv::win

namespace kv {

bool TranslateMessage(const MSG& msg) { return win::TranslateKeyMessage(msg); }

}  // namespace kv
