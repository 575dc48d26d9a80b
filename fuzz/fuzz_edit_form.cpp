// Fuzz target: form files with skinned edits (items, check item, filters, MaxLength, margins),
// shown on a headless desktop, hovered, clicked, double-clicked, dragged across, typed into
// (ASCII, CJK, a surrogate pair), edited with the editing keys and pasted into.
// Reading may fail only with one of the library's exceptions, after which the reader has undone
// everything; whatever reads must show, paint and take input without fault, and free
// everything it made.
#include <algorithm>

#include "edits/uKvSkinEditsRegister.h"
#include "form_fuzz.h"
#include "controls/uKvSkinCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/WinConsts.h"

namespace {

void RegisterClasses() {
  kv::RegisterKvSkinControls();
  kv::RegisterKvSkinEdits();
}

kv::THeadlessDesktop& Desktop() { return kv::fuzz::FormDesktop<&RegisterClasses>(); }

void Chord(kv::THeadlessDesktop& desktop, kv::UINT modifier, kv::UINT key) {
  desktop.KeyDown(modifier);
  desktop.PressKey(key);
  desktop.KeyUp(modifier);
}

// Two rows are swept, clicked, dragged across and double-clicked; between them the focused
// control gets typing, the editing keys, selections and pastes of a multi-line text.
void Exercise(kv::TForm& form) {
  if (form.ClientWidth() <= 0 || form.ClientHeight() <= 0) return;
  kv::THeadlessDesktop& desktop = Desktop();
  const kv::TPoint origin = form.ClientToScreen({0, 0});
  if (kv::OpenClipboard(nullptr)) {
    kv::EmptyClipboard();
    kv::SetClipboardText(u"-1.5e\U0001F600\r\nsecond");
    kv::CloseClipboard();
  }
  for (int row : {form.ClientHeight() / 4, form.ClientHeight() / 2}) {
    const int y = origin.Y + std::max(0, row);
    for (int x = 0; x < form.ClientWidth(); x += 16) desktop.MoveMouse(origin.X + x, y);
    desktop.Click(origin.X + form.ClientWidth() / 2, y);
    desktop.Type(u"a1-.\u4E2D\U0001F600 z");
    for (kv::UINT key : {kv::VK_LEFT, kv::VK_BACK, kv::VK_HOME, kv::VK_DELETE, kv::VK_END}) desktop.PressKey(key);
    Chord(desktop, kv::VK_SHIFT, kv::VK_LEFT);
    Chord(desktop, kv::VK_CONTROL, kv::VK_LEFT);
    Chord(desktop, kv::VK_CONTROL, 'V');
    Chord(desktop, kv::VK_CONTROL, 'X');
    desktop.MoveMouse(origin.X + 4, y);
    desktop.Press();
    desktop.MoveMouse(origin.X + form.ClientWidth() - 4, y);
    desktop.Release();
    desktop.DoubleClick(origin.X + form.ClientWidth() / 3, y);
    desktop.Advance(600);  // a blink
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::RunFramelessForm<&RegisterClasses>(data, size, &Exercise);
  return 0;
}
