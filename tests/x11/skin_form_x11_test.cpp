// A skinned form on a real X server with a compositing manager: its caption drags it, its
// system buttons maximise, restore and close it, and its shadow lets clicks through except on
// the resize margin next to the form.
#include "XvfbFixture.h"
#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinFormShadow.h"
#include "forms/uKvSkinFormsRegister.h"
#include "forms/uKvSkinNCButton.h"
#include "platform/vcl/Forms.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {

class SkinFormX11Test : public XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped()) return;
    if (!StartCompositor()) GTEST_SKIP() << "xcompmgr is not installed";
    InstallKvSkinImageLookup();
    RegisterKvSkinForms();
    MoveMouse(2, 2);
    below_ = new TForm(&Application());
    below_->SetPosition(poDesigned);
    below_->SetBorderStyle(bsNone);
    below_->SetBoundsRect(Bounds(0, 0, 900, 700));
    below_->OnMouseDown = [this](TObject*, TMouseButtonKind, TShiftState, int, int) { ++belowClicks_; };
    below_->Show();
    form_ = new TForm(&Application());
    form_->SetPosition(poDesigned);
    form_->SetBoundsRect(Bounds(200, 150, 400, 300));
    skin_ = new TKvSkinForm(form_);
    skin_->SetShadowEnabled(true);
    for (TSystemButtonKind kind : {bkMinimize, bkMaximize, bkClose}) {
      auto* b = new TKvSkinSystemButton(form_);
      b->SetKind(kind);
    }
    form_->Show();
    hwnd_ = form_->WindowHandle();
    Settle(300);
  }
  void TearDown() override {
    if (form_ != nullptr) form_->Free();
    if (below_ != nullptr) below_->Free();
    DoneApplication();
    XvfbTest::TearDown();
  }

  TForm* below_ = nullptr;
  TForm* form_ = nullptr;
  TKvSkinForm* skin_ = nullptr;
  HWND hwnd_ = nullptr;
  int belowClicks_ = 0;
};

TEST_F(SkinFormX11Test, CaptionDragMovesTheWindow) {
  const TRect start = WindowRect(hwnd_);
  Drag({start.Left + 150, start.Top + 12}, {start.Left + 250, start.Top + 72});
  TRect moved = start;
  OffsetRect(moved, 100, 60);
  EXPECT_EQ(WindowRect(hwnd_), moved);
  // The shadow followed: it lies around the moved form.
  Settle(100);
  const int ext = skin_->Shadow()->Ext();
  EXPECT_EQ(WindowRect(skin_->Shadow()->Handle()).TopLeft(), (TPoint{moved.Left - ext, moved.Top - ext}));
}

TEST_F(SkinFormX11Test, MaximiseButtonFillsTheWorkAreaAndRestores) {
  const TRect start = WindowRect(hwnd_);
  MONITORINFO mi;
  GetMonitorInfo(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), mi);
  Click(start.Right - 68 + 14, start.Top + 8);  // the maximise button, 28 x 19 at W - 68
  Settle(200);
  EXPECT_TRUE(IsZoomed(hwnd_));
  EXPECT_EQ(WindowRect(hwnd_), mi.rcWork);
  const TRect max = WindowRect(hwnd_);
  Click(max.Right - 68 + 14, max.Top + 8);  // now the restore button
  Settle(200);
  EXPECT_FALSE(IsZoomed(hwnd_));
  EXPECT_EQ(WindowRect(hwnd_), start);
}

TEST_F(SkinFormX11Test, CloseButtonCloses) {
  const TRect r = WindowRect(hwnd_);
  Click(r.Right - 40 + 20, r.Top + 8);
  Settle(100);
  EXPECT_FALSE(form_->Visible());
}

TEST_F(SkinFormX11Test, ShadowPassesClicksThroughExceptOnItsMargin) {
  const TRect r = WindowRect(hwnd_);
  ASSERT_TRUE(IsWindowVisible(skin_->Shadow()->Handle()));
  // Right next to the form the shadow is drawn and is a resize margin.
  Drag({r.Right + 3, r.Top + 150}, {r.Right + 63, r.Top + 150});
  EXPECT_EQ(WindowRect(hwnd_).Width(), r.Width() + 60);
  EXPECT_EQ(belowClicks_, 0);
  // Far out in the shadow's window nothing is drawn: the click reaches the window below.
  // (Last: the click activates and raises that window.)
  Settle(100);
  Click(r.Left - skin_->Shadow()->Ext() + 2, r.Top + 150);
  EXPECT_EQ(belowClicks_, 1);
}

}  // namespace kv::test
