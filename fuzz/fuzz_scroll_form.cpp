// Fuzz target: form files with skinned scroll bars, scroll boxes, memos, list views and
// trees, shown on a headless desktop, painted, hovered, pressed and held (arrows and tracks
// repeat), wheeled, typed into and resized.
// Reading may fail only with one of the library's exceptions, after which the reader has undone
// everything; whatever reads must show, paint and take input without fault, and free
// everything it made.
#include <algorithm>

#include "forms/uKvSkinFormsRegister.h"
#include "form_fuzz.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"

namespace {

kv::THeadlessDesktop& Desktop() { return kv::fuzz::FormDesktop<&kv::RegisterKvSkinForms>(); }

// The pointer sweeps three rows, pressing and holding at the end of each and dragging a
// little; the wheel turns both ways; keys scroll and type; then the form narrows and shortens,
// which changes every range.
void Exercise(kv::TForm& form) {
  if (form.ClientWidth() <= 0 || form.ClientHeight() <= 0) return;
  kv::THeadlessDesktop& desktop = Desktop();
  const kv::TPoint origin = form.ClientToScreen({0, 0});
  for (int row : {6, form.ClientHeight() / 2, form.ClientHeight() - 6}) {
    const int y = origin.Y + std::max(0, row);
    for (int x = 0; x < form.ClientWidth(); x += 16) desktop.MoveMouse(origin.X + x, y);
    desktop.Press();
    desktop.Advance(120);
    desktop.MoveMouse(origin.X + form.ClientWidth() / 3, y + 9);
    desktop.Release();
    desktop.Wheel(-240);
    desktop.Wheel(120);
    desktop.Advance(30);
  }
  for (kv::UINT key : {kv::VK_DOWN, kv::VK_NEXT, kv::VK_END, kv::VK_RIGHT, kv::VK_HOME, kv::VK_TAB})
    desktop.PressKey(key);
  desktop.Type(u"x\u4E2D\U0001F600");
  kv::SetWindowPos(form.WindowHandle(), nullptr, 0, 0, std::max(40, form.Width() / 3),
                   std::max(40, form.Height() / 2), kv::SWP_NOMOVE | kv::SWP_NOZORDER);
  desktop.Advance(80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::RunFramelessForm<&kv::RegisterKvSkinForms>(data, size, &Exercise);
  return 0;
}
