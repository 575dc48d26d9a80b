// The skinned control bases on a shown form: transparent backgrounds from a skinned parent,
// buffers of controls that stick out, the delayed refresh, the background events.
#include <gtest/gtest.h>

#include <memory>

#include "FormFixture.h"
#include "controls/uKvSkinCtrls.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "skin/uKvSkinIntf.h"

namespace kv::test {
namespace {

// Paints a pattern as its body and remembers what its buffer held before the body.
class TPatternControl : public TKvSkinCustomControl {
 public:
  using TKvSkinCustomControl::TKvSkinCustomControl;
  using TKvSkinCustomControl::FStopDrawBody;
  // Counts each body paint and copies the buffer as it arrives, which is the background drawn
  // before the body, so the tests can compare it.
  void DrawBody(TBitmap32& buffer) override {
    ++bodies;
    beforeBody.Assign(&buffer);
    if (pattern)
      for (int y = 0; y < buffer.Height(); ++y)
        for (int x = 0; x < buffer.Width(); ++x) buffer.SetPixel(x, y, Color32(x * 3 % 256, y * 5 % 256, 128));
  }
  bool pattern = false;
  int bodies = 0;
  TBitmap32 beforeBody;
};

class SkinCtrlsTest : public SkinFormTest {
 protected:
  // A 300 x 200 form holding a 200 x 120 panel at (20, 20) that paints the pattern, so the panel's
  // children sit on a background that differs pixel by pixel.
  SkinCtrlsTest() : SkinFormTest(Bounds(10, 10, 300, 200)) {
    panel = Add(form, 20, 20, 200, 120);
    panel->pattern = true;
  }
  TPatternControl* Add(TWinControl* parent, int l, int t, int w, int h) {
    return Place<TPatternControl>(parent, l, t, w, h);
  }
  TPatternControl* panel = nullptr;
};

TEST_F(SkinCtrlsTest, TransparentChildShowsItsSkinnedParentsBuffer) {
  auto* child = Add(panel, 30, 40, 50, 20);
  Show();
  ASSERT_EQ(child->beforeBody.Width(), 50);
  // Each sampled child pixel (x, y) must equal the panel's buffer at (30 + x, 40 + y), which is
  // the child's offset inside the panel.
  for (const TPoint p : {TPoint{0, 0}, TPoint{49, 19}, TPoint{17, 9}})
    EXPECT_EQ(child->beforeBody.Pixel(p.X, p.Y), panel->Buffer().Pixel(30 + p.X, 40 + p.Y)) << p.X << "," << p.Y;
  // Not transparent: the control's colour.
  child->SetTransparent(false);
  child->SetColor(clRed);
  child->Repaint();
  // Once transparency is off, the background comes from Color and not from the parent's buffer.
  EXPECT_EQ(child->beforeBody.Pixel(3, 3), Color32(clRed));
}

TEST_F(SkinCtrlsTest, ControlStickingOutRepaintsEveryTime) {
  auto* inside = Add(panel, 10, 10, 20, 20);
  // The right edge is at 190 + 20 = 210, past the panel's width of 200.
  auto* outside = Add(panel, 190, 10, 20, 20);  // 10 pixels past the panel's right edge
  Show();
  const int in = inside->bodies, out = outside->bodies;
  // A child wholly inside its parent keeps a valid buffer, so invalidating it repaints without
  // DrawBody. The child that sticks out has no valid buffer and runs DrawBody on every paint.
  EXPECT_TRUE(inside->BufferValid());
  EXPECT_FALSE(outside->BufferValid());
  for (TPatternControl* c : {inside, outside}) InvalidateRect(c->WindowHandle(), nullptr, false);
  desktop_.Pump();
  EXPECT_EQ(inside->bodies, in);
  EXPECT_EQ(outside->bodies, out + 1);
}

TEST_F(SkinCtrlsTest, DelayedRefreshWaitsForTheLastSize) {
  panel->SetDelayRefresh(true);
  Show();
  for (int i = 0; i < 4; ++i) {
    // Each resize sets FStopDrawBody again and restarts the wait. The flag is still set 5 ms after
    // the last resize and is cleared by 11 ms.
    panel->SetBounds(20, 20, 200 + i, 120);
    EXPECT_TRUE(panel->FStopDrawBody);
    desktop_.Advance(5);
  }
  EXPECT_TRUE(panel->FStopDrawBody);
  desktop_.Advance(6);
  EXPECT_FALSE(panel->FStopDrawBody);
}

TEST_F(SkinCtrlsTest, RefreshSubControlPostsToWindowedChildrenOnly) {
  auto* child = Add(panel, 5, 5, 20, 20);
  Show();
  int checks = 0;
  const TWndMethod old = child->WindowProc;
  // Wraps the child's WindowProc to count CWM_CheckParentBg and then forwards to the old
  // procedure; the old one is put back at the end.
  child->WindowProc = [&](TMessage& m) {
    checks += m.Msg == CWM_CheckParentBg;
    old(m);
  };
  // With true the windowed child gets no CWM_CheckParentBg, and with false it gets exactly one.
  // Each count is read after Pump because the message goes through the queue.
  panel->RefreshSubControl(true);
  desktop_.Pump();
  EXPECT_EQ(checks, 0);
  panel->RefreshSubControl(false);
  desktop_.Pump();
  EXPECT_EQ(checks, 1);
  child->WindowProc = old;
}

TEST_F(SkinCtrlsTest, HandledBackgroundIsKeptAndTheRestStillRuns) {
  int changed = 0;
  panel->pattern = false;
  // The handler fills the background with a fixed colour and marks it handled. The body then sees
  // that colour, OnBackgroundChanged still fires and DrawBody still runs.
  panel->OnBackgroundChanging = [](TObject*, TBitmap32* bg, bool& handled) {
    bg->Clear(0xFF123456u);
    handled = true;
  };
  panel->OnBackgroundChanged = [&](TObject*, TBitmap32*) { ++changed; };
  Show();
  EXPECT_EQ(panel->beforeBody.Pixel(7, 7), 0xFF123456u);
  EXPECT_GE(changed, 1);
  EXPECT_GE(panel->bodies, 1);
}

TEST_F(SkinCtrlsTest, EraseBackgroundDrawsOnlyWhenAsked) {
  panel->SetEraseBackground(true);
  Show();
  TBitmap32 target(200, 120);
  target.Clear(0xFF000000u);
  HDC dc = CreateBitmapDC(&target);
  // With lParam 0 the message returns 1 and leaves the DC black. With lParam 1 the panel's buffer
  // is drawn into it.
  EXPECT_EQ(SendMessage(panel->WindowHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  EXPECT_EQ(target.Pixel(50, 50), 0xFF000000u);
  SendMessage(panel->WindowHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 1);
  EXPECT_EQ(target.Pixel(50, 50), panel->Buffer().Pixel(50, 50));
  DeleteDC(dc);
}

}  // namespace
}  // namespace kv::test
