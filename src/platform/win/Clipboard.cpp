// The clipboard (Unicode text only), through the backend's clipboard when it has one and a
// copy inside the process otherwise. Reading and writing need it open, as on the platform.
#include <optional>

#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/InputImpl.h"

namespace kv {

namespace win {

namespace {

struct TClipboardState {
  bool open = false;
  HWND owner = nullptr;
  std::optional<String> local;  // used when the backend keeps no clipboard
  // EmptyClipboard hides the backend's text until something new is put there, since a
  // backend cannot be told to forget its text.
  bool emptied = false;
};

TClipboardState& CB() {
  static TClipboardState s;
  return s;
}

std::optional<String> CurrentText() {
  const TClipboardState& s = CB();
  if (s.emptied) return std::nullopt;
  if (std::optional<String> t = WindowBackend().ClipboardText()) return t;
  return s.local;
}

}  // namespace

void ResetClipboardState() { CB() = TClipboardState(); }

void ForgetClipboardWindow(HWND hwnd) {
  if (CB().owner == hwnd) CB().owner = nullptr;
}

}  // namespace win

using win::CB;

bool OpenClipboard(HWND owner) {
  if (CB().open || (owner != nullptr && !IsWindow(owner))) return false;
  CB().open = true;
  CB().owner = owner;
  return true;
}

bool CloseClipboard() {
  if (!CB().open) return false;
  CB().open = false;
  return true;
}

bool EmptyClipboard() {
  if (!CB().open) return false;
  CB().local.reset();
  CB().emptied = true;
  return true;
}

bool SetClipboardText(const String& text) {
  if (!CB().open) return false;
  CB().emptied = false;
  if (WindowBackend().SetClipboardText(text)) CB().local.reset();
  else CB().local = text;
  return true;
}

std::optional<String> GetClipboardText() {
  if (!CB().open) return std::nullopt;
  return win::CurrentText();
}

bool IsClipboardFormatAvailable(UINT format) {
  return format == CF_UNICODETEXT && win::CurrentText().has_value();
}

}  // namespace kv
