// Message boxes on a headless desktop with the built-in skin. A box is shown modally; the
// steps a test queues run while it waits, with `box` set to the box being shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "controls/uKvSkinButton.h"
#include "forms/uKvSkinFormsRegister.h"
#include "notify/uKvSkinMessageBox.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {

class MessageBoxFixture : public ::testing::Test {
 protected:
  MessageBoxFixture() {
    InstallKvSkinImageLookup();
    RegisterKvSkinForms();
    SetKvMessageBoxShowHook([this](TKvSkinMessageForm* f) { box = f; });
  }
  ~MessageBoxFixture() override {
    SetKvMessageBoxShowHook(nullptr);
    DoneApplication();
  }
  // Runs `step` while the next box waits.
  void WhenShown(std::function<void()> step) { desktop.WhenIdle(std::move(step)); }
  // The screen point at the middle of a control.
  static TPoint Middle(const TControl* c) { return c->ClientToScreen(TPoint{c->Width() / 2, c->Height() / 2}); }
  void ClickOn(const TControl* c) {
    const TPoint p = Middle(c);
    desktop.Click(p.X, p.Y);
  }
  void PressCtrl(UINT vk) {
    desktop.KeyDown(VK_CONTROL);
    desktop.PressKey(vk);
    desktop.KeyUp(VK_CONTROL);
  }
  // Ends the box with `result` (for boxes whose keys would not close them).
  void CloseWith(TModalResult result) {
    box->SetModalResult(result);
    Wake();
  }
  // The modal loop looks at its result once a message arrives.
  void Wake() { PostMessage(box->WindowHandle(), WM_NULL, 0, 0); }

  THeadlessDesktop desktop;
  TKvSkinMessageForm* box = nullptr;
};

}  // namespace kv::test
