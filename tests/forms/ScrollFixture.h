// A borderless form at the screen's origin on a headless desktop, the skin's pictures
// installed, for tests of the scroll bar and the controls that host it.
#pragma once

#include <gtest/gtest.h>

#include "forms/uKvSkinFormsRegister.h"
#include "forms/uKvSkinScrollBar.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {

class ScrollFixture : public ::testing::Test {
 protected:
  ScrollFixture() {
    InstallKvSkinImageLookup();
    RegisterKvSkinForms();
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetPosition(poDesigned);
    form->SetBoundsRect(Bounds(0, 0, 500, 400));
  }
  ~ScrollFixture() override { DoneApplication(); }

  template <class T>
  T* Place(TWinControl* parent, int l, int t, int w, int h) {
    auto* c = new T(form);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
  }
  // A bar of the given kind on the form; a vertical bar is as wide as its track picture.
  TKvSkinScrollBar* Bar(TScrollBarKind kind, int l, int t, int length) {
    auto* bar = new TKvSkinScrollBar(form);
    bar->SetParent(form);
    bar->SetKind(kind);
    if (kind == sbVertical) bar->SetBounds(l, t, 10, length);
    else bar->SetBounds(l, t, length, 10);
    return bar;
  }
  void Show() {
    form->Show();
    desktop.Pump();
  }

  THeadlessDesktop desktop;  // made first: the form's windows live on it
  TForm* form = nullptr;
};

}  // namespace kv::test
