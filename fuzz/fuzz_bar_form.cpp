// Fuzz target: form files with tool bars, tab sets and page controls, shown on a headless
// desktop, painted, hovered, clicked, held (the scroll arrows repeat), keyed and resized.
// Reading may fail only with one of the library's exceptions, after which the reader has undone
// everything; whatever reads must show, paint and take input without fault, and free
// everything it made.
#include <algorithm>

#include "bars/uKvSkinBarsRegister.h"
#include "form_fuzz.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"

namespace {

kv::THeadlessDesktop& Desktop() { return kv::fuzz::FormDesktop<&kv::RegisterKvSkinBars>(); }

// Bars sit at the edges, pages fill the middle: the pointer crosses a row near the top, the
// middle and one near the bottom, pressing and holding at the end of each; arrow keys and
// Tab follow, then the form is made narrower, which makes bars scroll.
void Exercise(kv::TForm& form) {
  if (form.ClientWidth() <= 0 || form.ClientHeight() <= 0) return;
  kv::THeadlessDesktop& desktop = Desktop();
  const kv::TPoint origin = form.ClientToScreen({0, 0});
  for (int row : {12, form.ClientHeight() / 2, form.ClientHeight() - 12}) {
    const int y = origin.Y + std::max(0, row);
    for (int x = 0; x < form.ClientWidth(); x += 16) desktop.MoveMouse(origin.X + x, y);
    desktop.Press();
    desktop.Advance(120);
    desktop.MoveMouse(origin.X + form.ClientWidth() / 3, y + 3);
    desktop.Release();
    desktop.Advance(30);
  }
  for (kv::UINT key : {kv::VK_RIGHT, kv::VK_LEFT, kv::VK_DOWN, kv::VK_TAB}) desktop.PressKey(key);
  kv::SetWindowPos(form.WindowHandle(), nullptr, 0, 0, std::max(40, form.Width() / 3), form.Height(),
                   kv::SWP_NOMOVE | kv::SWP_NOZORDER);
  desktop.Advance(50);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::RunFramelessForm<&kv::RegisterKvSkinBars>(data, size, &Exercise);
  return 0;
}
