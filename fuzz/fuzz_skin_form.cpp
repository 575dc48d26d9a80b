// Fuzz target: form files with a skinned form, caption-bar controls, a layered border, a
// shadow or an alpha form, shown on a headless desktop with their frames. Reading may fail
// only with one of the library's exceptions, after which the reader has undone everything;
// whatever reads must show, paint, follow the pointer over its caption, change window state
// and size, and free everything it made, without fault.
#include <algorithm>

#include "form_fuzz.h"
#include "forms/uKvSkinAlphaForm.h"
#include "forms/uKvSkinFormsRegister.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"

namespace {

kv::THeadlessDesktop& Desktop() { return kv::fuzz::FormDesktop<&kv::RegisterKvSkinForms>(); }

// The pointer crosses the caption row and the client; a click goes to the client of a skinned
// form only (a press on a caption, a border or anywhere on an alpha form starts the move loop,
// which waits for input a fuzzer never gives). Then the window is sized, maximised,
// minimised, restored, hidden and shown.
void Exercise(kv::TForm& form) {
  kv::THeadlessDesktop& desktop = Desktop();
  const kv::HWND h = form.WindowHandle();
  if (h == nullptr) return;
  kv::TRect r;
  kv::GetWindowRect(h, r);
  for (int x = r.Left; x < r.Right; x += 16) desktop.MoveMouse(x, r.Top + 8);
  desktop.Advance(150);
  bool alphaForm = false;
  for (int i = 0; i < form.ComponentCount(); ++i) alphaForm |= dynamic_cast<kv::TKvSkinAlphaForm*>(form.Components(i)) != nullptr;
  if (!alphaForm && form.ClientWidth() > 0 && form.ClientHeight() > 0) {
    const kv::TPoint c = form.ClientToScreen({form.ClientWidth() / 2, form.ClientHeight() / 2});
    desktop.Click(c.X, c.Y);
  }
  kv::SetWindowPos(h, nullptr, 0, 0, r.Width() + 37, r.Height() + 21, kv::SWP_NOMOVE | kv::SWP_NOZORDER);
  desktop.Advance(100);
  for (int cmd : {kv::SW_MAXIMIZE, kv::SW_RESTORE, kv::SW_MINIMIZE, kv::SW_RESTORE, kv::SW_HIDE, kv::SW_SHOW}) {
    if (!kv::IsWindow(h)) return;
    kv::ShowWindow(h, cmd);
    desktop.Advance(60);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Desktop();
  auto* form = new kv::TForm(&kv::Application());
  if (kv::fuzz::ReadFormFile(data, size, *form)) {
    form->SetBounds(std::clamp(form->Left(), -100, 1000), std::clamp(form->Top(), -100, 600),
                    std::min(form->Width(), 900), std::min(form->Height(), 700));
    form->Show();
    Desktop().Pump();
    Exercise(*form);
  }
  form->Free();
  Desktop().Pump();
  return 0;
}
