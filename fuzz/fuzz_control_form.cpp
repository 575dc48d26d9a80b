// Fuzz target: form files with the library's skinned controls, shown on a headless desktop,
// painted, hovered and clicked. Reading may fail only with one of the library's exceptions
// (a bad stream, an unknown class, a bad name, a value a property refuses, a control too large
// to buffer, a control made its own parent), after which the reader has undone everything;
// whatever reads must show, paint and take input without fault, and free everything it made.
#include <algorithm>

#include "form_fuzz.h"
#include "controls/uKvSkinCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

kv::THeadlessDesktop& Desktop() { return kv::fuzz::FormDesktop<&kv::RegisterKvSkinControls>(); }

// The pointer crosses the form's middle row, and the left button goes down and up halfway.
void Exercise(kv::TForm& form) {
  if (form.ClientWidth() <= 0 || form.ClientHeight() <= 0) return;
  kv::THeadlessDesktop& desktop = Desktop();
  const kv::TPoint origin = form.ClientToScreen({0, 0});
  const int y = origin.Y + form.ClientHeight() / 2;
  for (int x = 0; x < form.ClientWidth(); x += 16) desktop.MoveMouse(origin.X + x, y);
  desktop.MoveMouse(origin.X + form.ClientWidth() / 2, y);
  desktop.Press();
  desktop.Advance(400);  // past the buttons' repeat delay
  desktop.Release();
  desktop.Advance(100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::RunFramelessForm<&kv::RegisterKvSkinControls>(data, size, &Exercise);
  return 0;
}
