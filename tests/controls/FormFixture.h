// A borderless form on a headless desktop, for tests that drive the skinned controls.
#pragma once

#include <gtest/gtest.h>

#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"

namespace kv::test {

class SkinFormTest : public ::testing::Test {
 protected:
  explicit SkinFormTest(const TRect& bounds = Bounds(10, 10, 400, 300)) {
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetBoundsRect(bounds);
  }
  ~SkinFormTest() override { DoneApplication(); }

  // A new control of class T, owned by the form, on `parent` at the given bounds.
  template <class T>
  T* Place(TWinControl* parent, int l, int t, int w, int h) {
    auto* c = new T(form);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
  }
  void Show() {
    form->Show();
    desktop_.Pump();
  }

  THeadlessDesktop desktop_;  // made first: the form's windows live on it
  TForm* form = nullptr;
};

}  // namespace kv::test
