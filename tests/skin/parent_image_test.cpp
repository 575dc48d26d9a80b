// Capturing what lies behind a control: painting an unskinned parent and the graphic siblings
// below the control, a skinned parent's own picture, and the edges (no parent, design time,
// a parent whose painting fails).
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "skin/uKvSkinGraphics.h"

namespace kv::test {
namespace {

// A panel painted in its colour, with a blue 10 x 10 square at (30, 30) of its client; it
// notes whether it painted as a copy, and can be made to fail.
class TPlainPanel : public TCustomControl {
 public:
  explicit TPlainPanel(TComponent* owner) : TCustomControl(owner) {
    SetControlStyle(ControlStyle() | csAcceptsControls);
  }
  bool paintedAsCopy = false;
  bool fail = false;

 protected:
  void Paint() override {
    paintedAsCopy = (ControlState() & csPaintCopy) != 0;
    if (fail) throw std::runtime_error("paint failed");
    Canvas().Brush()->SetColor(Color());
    Canvas().FillRect(ClientRect());
    Canvas().Brush()->SetColor(clBlue);
    Canvas().FillRect(Rect(30, 30, 40, 40));
  }
};

class TSquare : public TGraphicControl {
 public:
  explicit TSquare(TComponent* owner) : TGraphicControl(owner) {}

 protected:
  void Paint() override {
    Canvas().Brush()->SetColor(Color());
    Canvas().FillRect(ClientRect());
  }
};

class ParentImageTest : public ::testing::Test {
 protected:
  ParentImageTest() {
    form = new TForm(&Application());
    form->SetBounds(0, 0, 200, 200);
    panel = new TPlainPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 100, 100);
    panel->SetColor(clWhite);
    below = AddSquare(20, 20, clRed);    // overlaps the control, below it
    control = new TSquare(form);
    control->SetParent(panel);
    control->SetBounds(25, 25, 20, 20);
    above = AddSquare(25, 25, clGreen);  // above the control: never part of its background
    form->Show();
  }
  ~ParentImageTest() override {
    SetKvParentBackgroundLookup(nullptr);
    DoneApplication();
  }

  TSquare* AddSquare(int x, int y, TColor color) {
    auto* s = new TSquare(form);
    s->SetParent(panel);
    s->SetBounds(x, y, 10, 10);
    s->SetColor(color);
    return s;
  }

  TBitmap32 Capture(const TRect& r) {
    TBitmap32 dest(r.Width(), r.Height());
    dest.Clear(0);
    GetParentImage(control, &dest, r);
    return dest;
  }

  THeadlessDesktop desktop;
  TForm* form;
  TPlainPanel* panel;
  TSquare *below, *control, *above;
};

TEST_F(ParentImageTest, PaintsTheParentAndTheGraphicSiblingsBelow) {
  const TBitmap32 dest = Capture(control->BoundsRect());
  EXPECT_EQ(dest.Pixel(0, 0), clRed32);     // (25, 25): the red square below
  EXPECT_EQ(dest.Pixel(10, 10), Color32(clBlue));  // (35, 35): the panel's own painting
  EXPECT_EQ(dest.Pixel(19, 19), clWhite32);  // (44, 44): the panel's colour; green never shows
  EXPECT_TRUE(panel->paintedAsCopy);
  EXPECT_EQ(panel->ControlState() & csPaintCopy, 0u);
}

TEST_F(ParentImageTest, ShiftedRectangleShiftsTheCutOut) {
  // The control's bounds moved by (5, 5), as a control's background offsets do.
  const TBitmap32 dest = Capture(Bounds(30, 30, 20, 20));
  EXPECT_EQ(dest.Pixel(0, 0), Color32(clBlue));
  EXPECT_EQ(dest.Pixel(12, 12), clWhite32);
}

TEST_F(ParentImageTest, WithoutAParentEverythingIsWhite) {
  control->SetParent(nullptr);
  const TBitmap32 dest = Capture(Rect(0, 0, 4, 4));
  EXPECT_EQ(dest.Pixel(3, 3), clWhite32);
  TBitmap canvasDest;
  canvasDest.SetSize(4, 4);
  canvasDest.Canvas()->Brush()->SetColor(clBlack);
  canvasDest.Canvas()->FillRect(Rect(0, 0, 4, 4));
  GetParentImage(control, canvasDest.Canvas(), Rect(10, 10, 12, 12));
  EXPECT_EQ(canvasDest.Canvas()->Pixel(1, 1), clWhite);
  EXPECT_EQ(canvasDest.Canvas()->Pixel(3, 3), clBlack);  // only aRect's size
}

TEST_F(ParentImageTest, SkinnedParentGivesItsPictureExceptAtDesignTime) {
  TBitmap32 picture(100, 100);
  picture.Clear(clGray32);
  picture.SetPixel(30, 27, clLime32);
  TWinControl* asked = nullptr;
  SetKvParentBackgroundLookup([&](TWinControl* parent, bool fromCanvas, TKvParentBackground& out) {
    asked = parent;
    if (fromCanvas) return false;
    out.Picture = &picture;
    out.Shift = TPoint{2, 0};
    return true;
  });
  const TBitmap32 dest = Capture(control->BoundsRect());
  EXPECT_EQ(asked, panel);
  EXPECT_EQ(dest.Pixel(3, 2), clLime32);  // (25 + 3 + 2, 25 + 2)
  EXPECT_EQ(dest.Pixel(0, 0), clGray32);
  EXPECT_FALSE(panel->paintedAsCopy);

  // The canvas form is not answered here, so it paints.
  TBitmap viaCanvas;
  viaCanvas.SetSize(20, 20);
  GetParentImage(control, viaCanvas.Canvas(), control->BoundsRect());
  EXPECT_EQ(viaCanvas.Canvas()->Pixel(0, 0), clRed);

  control->SetDesigning(true);
  EXPECT_EQ(Capture(control->BoundsRect()).Pixel(0, 0), clRed32);
}

TEST_F(ParentImageTest, FailingParentLeavesNoFlagsBehind) {
  panel->fail = true;
  TBitmap32 dest(20, 20);
  EXPECT_THROW(GetParentImage(control, &dest, control->BoundsRect()), std::runtime_error);
  EXPECT_EQ(panel->ControlState() & csPaintCopy, 0u);
  panel->fail = false;
  EXPECT_EQ(Capture(control->BoundsRect()).Pixel(0, 0), clRed32);
}

TEST_F(ParentImageTest, ExAlwaysPaintsOverTheControlsBounds) {
  SetKvParentBackgroundLookup([](TWinControl*, bool, TKvParentBackground&) { return false; });
  TBitmap b;
  b.SetSize(20, 20);
  GetParentImageEx(control, b.Canvas());
  EXPECT_EQ(b.Canvas()->Pixel(0, 0), clRed);
  GetParentImageEx(nullptr, b.Canvas());
  EXPECT_EQ(b.Canvas()->Pixel(0, 0), clWhite);
}

}  // namespace
}  // namespace kv::test
