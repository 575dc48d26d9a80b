// The size grip in a form's corner: its mark, and sizing the form from the corner, neither of
// which happens while the form is maximised.
#include <gtest/gtest.h>

#include "forms/uKvSkinFormsRegister.h"
#include "forms/uKvSkinSizeGrip.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"

namespace kv::test {
namespace {

// An opaque colour that fills the 8x8 mark image and is also the colour counted in the grip's
// buffer.
constexpr TColor32 kMark = 0xFF00B000;

class SizeGripTest : public ::testing::Test {
 protected:
  SizeGripTest() {
    RegisterKvSkinForms();
    mark.SetSize(8, 8);
    mark.Clear(kMark);
    // The lookup captures this, so the destructor clears it; only the grip's default image id gets
    // the mark, and any other id gets nullptr.
    SetKvImageLookup([this](const TKvResID& id, bool) -> TKvSkinImage* {
      return id == u"KvSkinDrag_flag" ? &mark : nullptr;
    });
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetPosition(poDesigned);
    form->SetColor(clWhite);
    form->SetBoundsRect(Bounds(100, 100, 300, 200));
    grip = new TKvSkinSizeGrip(form);
    grip->SetParent(form);
    // With bsNone the 300x200 form's bounds are its client area, so this 20x20 grip covers its
    // bottom-right corner.
    grip->SetBounds(280, 180, 20, 20);
    form->Show();
    desktop.Pump();
  }
  ~SizeGripTest() override {
    DoneApplication();
    SetKvImageLookup(nullptr);
  }
  // Repaints first so the buffer reflects the current window state. A count of 64 means the whole
  // 8x8 mark was drawn; 0 means none was.
  int MarkPixels() {
    grip->Repaint();
    int n = 0;
    for (int y = 0; y < grip->Height(); ++y)
      for (int x = 0; x < grip->Width(); ++x) n += grip->Buffer().Pixel(x, y) == kMark;
    return n;
  }

  THeadlessDesktop desktop;  // made first: the windows live on it
  TKvSkinImage mark;
  TForm* form = nullptr;
  TKvSkinSizeGrip* grip = nullptr;
};

TEST_F(SizeGripTest, DefaultsAfterConstruction) {
  TKvSkinSizeGrip fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 20);
  EXPECT_EQ(fresh.Height(), 20);
  EXPECT_EQ(fresh.Anchors(), akRight | akBottom);
  EXPECT_EQ(fresh.Cursor(), crSizeNWSE);
  EXPECT_TRUE(fresh.AutoInvalidate());
  EXPECT_EQ(fresh.Image(), u"KvSkinDrag_flag");
}

TEST_F(SizeGripTest, DrawsItsMarkAndSizesTheFormFromTheCorner) {
  // The mark spans 11..18 on each axis, one pixel short of the 20-pixel edge, so pixel 19 stays
  // clear.
  EXPECT_EQ(MarkPixels(), 64);
  EXPECT_EQ(grip->Buffer().Pixel(11, 11), kMark);
  EXPECT_EQ(grip->Buffer().Pixel(18, 18), kMark);
  EXPECT_NE(grip->Buffer().Pixel(19, 19), kMark);
  EXPECT_TRUE(grip->Dragged());

  // The grip spans screen 380..400 by 280..300, so the press lands on its middle. The idle steps
  // run inside Press's sizing loop; moving by +30,+20 grows 300x200 to 330x220.
  desktop.MoveMouse(390, 290);
  desktop.WhenIdle([&] { desktop.MoveMouse(420, 310); });
  desktop.WhenIdle([&] { desktop.Release(); });
  desktop.Press();
  desktop.Pump();
  EXPECT_EQ(desktop.PendingSteps(), 0u);
  EXPECT_EQ(form->BoundsRect(), Bounds(100, 100, 330, 220));
  EXPECT_EQ(grip->BoundsRect(), Bounds(310, 200, 20, 20));  // anchored to the corner
}

TEST_F(SizeGripTest, MaximisedFormGetsNoMarkAndNoSizing) {
  form->SetWindowState(wsMaximized);
  desktop.Pump();
  EXPECT_EQ(MarkPixels(), 0);
  EXPECT_FALSE(grip->Dragged());
  const TRect before = form->BoundsRect();
  TPoint p{grip->Width() / 2, grip->Height() / 2};
  ClientToScreen(grip->Handle(), p);
  // Click returns only because no sizing loop starts here.
  desktop.Click(p.X, p.Y);  // a sizing loop would wait for steps that never come
  EXPECT_EQ(form->BoundsRect(), before);

  form->SetWindowState(wsNormal);
  desktop.Pump();
  EXPECT_EQ(MarkPixels(), 64);
}

}  // namespace
}  // namespace kv::test
