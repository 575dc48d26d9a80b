// A form with a TKvSkinForm on a headless desktop (one 1920 x 1080 monitor, work area
// 1920 x 1040, 96 DPI), the skin's pictures installed.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinFormsRegister.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {

class SkinFormFixture : public ::testing::Test {
 protected:
  SkinFormFixture() {
    InstallKvSkinImageLookup();
    RegisterKvSkinForms();
    NewForm();
  }
  // Frees the form and makes a new one at (0, 0), 400 x 300; `before` sets the form up
  // before its skinned-form component is made (as a form file would).
  void NewForm(const std::function<void(TForm*)>& before = nullptr) {
    if (form != nullptr) form->Free();
    form = new TForm(&Application());
    form->SetPosition(poDesigned);
    form->SetBoundsRect(Bounds(0, 0, 400, 300));
    if (before) before(form);
    skin = new TKvSkinForm(form);
  }
  ~SkinFormFixture() override { DoneApplication(); }

  void Show() {
    form->Show();
    desktop.Pump();
  }
  HWND Handle() const { return form->WindowHandle(); }
  // Window-relative hit test (the form is at the screen's origin unless moved).
  LRESULT HitTest(int x, int y) {
    return SendMessage(Handle(), WM_NCHITTEST, 0, MAKELPARAM(form->Left() + x, form->Top() + y));
  }
  TRect WindowRect() const {
    TRect r;
    GetWindowRect(form->WindowHandle(), r);
    return r;
  }
  TColor32 ScreenPixel(int x, int y) const { return desktop.Screenshot(Bounds(x, y, 1, 1)).Pixel(0, 0); }

  THeadlessDesktop desktop;  // made first: the form's windows live on it
  TForm* form = nullptr;
  TKvSkinForm* skin = nullptr;
};

}  // namespace kv::test
