// The drop shadow behind a form: its picture, where its window goes, the resize margin it
// doubles as, and what it does with values a form file may carry.
#include <gtest/gtest.h>

#include <filesystem>

#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinFormShadow.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv::test {
namespace {

// A white borderless form at (200, 150), 400 x 300, with the skinned form's shadow settings.
class ShadowTest : public ::testing::Test {
 protected:
  ShadowTest() {
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetPosition(poDesigned);
    form->SetColor(clWhite);
    form->SetBoundsRect(Bounds(200, 150, 400, 300));
    form->Show();
    desktop.Pump();
    shadow.SetColor(0xFF000000);
    shadow.SetSize(20);
    shadow.SetAlpha(150);
    mask.SetSize(400, 300);
    mask.Clear(0xFF000000);
  }
  ~ShadowTest() override { DoneApplication(); }

  void Build() { shadow.Update(form->Handle(), 200, 150, 400, 300, &mask); }
  uint8_t A(int x, int y) const { return AlphaComponent(shadow.Bitmap().Pixel(x, y)); }
  TRect ShadowRect() const {
    TRect r;
    GetWindowRect(shadow.Handle(), r);
    return r;
  }

  THeadlessDesktop desktop;  // made first: the windows live on it
  TForm* form = nullptr;
  TKvFormShadow shadow;
  TBitmap32 mask;
};

TEST_F(ShadowTest, SurroundsTheFormShiftedDownAndLeavesItsAreaClear) {
  Build();
  EXPECT_EQ(shadow.Ext(), 44);
  EXPECT_TRUE(shadow.Visible());
  EXPECT_EQ(ShadowRect(), Bounds(156, 106, 488, 388));
  // Directly below its form.
  EXPECT_EQ(GetWindow(form->Handle(), GW_HWNDNEXT), shadow.Handle());

  int covered = 0;
  for (int y = 44; y < 344; ++y)
    for (int x = 44; x < 444; ++x) covered += A(x, y) != 0;
  EXPECT_EQ(covered, 0);
  // The shape sits two pixels lower: rows k above its top edge (46) match rows k below its
  // bottom edge (345) (to a unit: the picture's edges are not equally far); columns match
  // left and right.
  for (int k = 2; k <= 20; k += 6) EXPECT_NEAR(A(244, 45 - k), A(244, 346 + k), 1) << k;
  for (int k = 2; k <= 38; k += 6) EXPECT_EQ(A(43 - k, 194), A(444 + k, 194)) << k;
  EXPECT_GT(A(244, 346), A(244, 41));
  EXPECT_GT(A(244, 346), 0);
  EXPECT_EQ(A(0, 0), 0);
  EXPECT_LE(A(244, 345), 150);

  // On the screen: darker below the form than above it, the form itself untouched.
  const TBitmap32 shot = desktop.Screenshot();
  const TColor32 plain = desktop.DesktopColor();
  EXPECT_EQ(shot.Pixel(400, 300), clWhite32);
  EXPECT_LT(RedComponent(shot.Pixel(400, 453)), RedComponent(shot.Pixel(400, 146)));
  EXPECT_LT(RedComponent(shot.Pixel(400, 146)), RedComponent(plain));
  EXPECT_EQ(shot.Pixel(150, 100), plain);
  std::filesystem::create_directories(KV_PICTURE_DIR);
  desktop.SaveScreenshot(KV_PICTURE_DIR "/form_shadow.png");
}

TEST_F(ShadowTest, HitDirectionsAroundTheForm) {
  shadow.Prebuild(form->Handle(), 400, 300, &mask);
  ASSERT_EQ(shadow.Ext(), 44);
  const struct {
    int x, y, dir;
  } cases[] = {
      {10, 10, 4},  {200, 10, 3},   {460, 10, 5},  {10, 200, 1},  {200, 200, 0},
      {460, 200, 2}, {10, 360, 7},  {200, 360, 6}, {460, 360, 8}, {43, 43, 4},
      {44, 44, 0},   {443, 343, 0}, {444, 343, 2}, {443, 344, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(shadow.HitDir(c.x, c.y), c.dir) << c.x << "," << c.y;
}

TEST_F(ShadowTest, NotResizableLetsClicksThroughToTheWindowBelow) {
  auto* back = new TForm(&Application());
  back->SetBorderStyle(bsNone);
  back->SetPosition(poDesigned);
  back->SetBoundsRect(Bounds(0, 0, 1000, 800));
  back->Show();
  int backClicks = 0;
  back->OnMouseDown = [&](TObject*, TMouseButtonKind, TShiftState, int, int) { ++backClicks; };
  form->BringToFront();
  shadow.SetResizable(false);
  Build();
  desktop.Pump();
  EXPECT_EQ(SendMessage(shadow.Handle(), WM_NCHITTEST, 0, PointToLParam({400, 455})), HTTRANSPARENT);
  desktop.Click(400, 455);  // on the shadow below the form
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(form->BoundsRect(), Bounds(200, 150, 400, 300));
}

TEST_F(ShadowTest, DraggingTheMarginSizesTheOwner) {
  Build();
  EXPECT_EQ(SendMessage(shadow.Handle(), WM_NCHITTEST, 0, PointToLParam({400, 455})), HTCLIENT);
  desktop.MoveMouse(400, 455);
  EXPECT_EQ(desktop.ShownCursor(), LoadCursor(IDC_SIZENS));
  desktop.WhenIdle([&] { desktop.MoveMouse(400, 485); });
  desktop.WhenIdle([&] { desktop.Release(); });
  desktop.Press();
  desktop.Pump();
  EXPECT_EQ(desktop.PendingSteps(), 0u);
  EXPECT_EQ(form->BoundsRect(), Bounds(200, 150, 400, 330));

  // The left margin sizes from the left (where the shadow shows: its clear pixels let the
  // mouse through like any per-pixel-alpha window).
  Build();
  desktop.MoveMouse(190, 300);
  desktop.WhenIdle([&] { desktop.MoveMouse(170, 300); });
  desktop.WhenIdle([&] { desktop.Release(); });
  desktop.Press();
  desktop.Pump();
  EXPECT_EQ(form->BoundsRect(), Bounds(180, 150, 420, 330));
}

TEST_F(ShadowTest, StretchingKeepsTheCornersAndTheBuiltShadow) {
  Build();
  TBitmap32 built;
  built.Assign(&shadow.Bitmap());
  shadow.StretchTo(200, 150, 500, 350);
  EXPECT_EQ(ShadowRect(), Bounds(156, 106, 588, 438));
  EXPECT_EQ(shadow.Bitmap().Width(), 488);
  const TBitmap32* surface = WindowSurface(shadow.Handle());
  ASSERT_NE(surface, nullptr);
  for (int y = 0; y < 44; y += 7)
    for (int x = 0; x < 44; x += 7) {
      EXPECT_EQ(surface->Pixel(x, y), built.Pixel(x, y));
      EXPECT_EQ(surface->Pixel(587 - x, 437 - y), built.Pixel(487 - x, 387 - y));
    }
  EXPECT_EQ(surface->Pixel(294, 219), 0u);  // the centre stays empty
  EXPECT_EQ(surface->Pixel(294, 437 - 3), built.Pixel(244, 387 - 3));
  EXPECT_EQ(shadow.HitDir(560, 200), 2);  // the margin follows the new size
}

TEST_F(ShadowTest, MovesAndHidesWithoutRebuilding) {
  Build();
  shadow.Reposition(300, 250);
  EXPECT_EQ(ShadowRect(), Bounds(256, 206, 488, 388));
  shadow.Hide();
  EXPECT_FALSE(shadow.Visible());
  shadow.ShowAt(200, 150);
  EXPECT_TRUE(shadow.Visible());
  EXPECT_EQ(ShadowRect(), Bounds(156, 106, 488, 388));
  shadow.Hide();
  shadow.ShowBelow(form->Handle());
  EXPECT_TRUE(shadow.Visible());
  EXPECT_EQ(GetWindow(form->Handle(), GW_HWNDNEXT), shadow.Handle());
}

TEST_F(ShadowTest, WithoutCompositionNothingIsShown) {
  desktop.SetCompositionEnabled(false);
  Build();
  EXPECT_FALSE(shadow.Visible());
  desktop.SetCompositionEnabled(true);
  Build();
  EXPECT_TRUE(shadow.Visible());
  desktop.SetCompositionEnabled(false);  // the windows hear of it
  desktop.Pump();
  EXPECT_FALSE(shadow.Visible());
  shadow.StretchTo(200, 150, 500, 350);
  EXPECT_FALSE(shadow.Visible());
}

TEST_F(ShadowTest, OutOfRangeValuesAreClamped) {
  shadow.SetSize(-30);
  EXPECT_EQ(shadow.Size(), 0);
  shadow.SetSize(1 << 30);
  EXPECT_EQ(shadow.Size(), 200);
  shadow.SetOffsetX(-100000);
  shadow.SetOffsetY(1 << 30);
  EXPECT_EQ(shadow.OffsetX(), -200);
  EXPECT_EQ(shadow.OffsetY(), 200);
  Build();
  EXPECT_EQ(shadow.Ext(), 200 + 200 + 400 + 2);
  EXPECT_EQ(shadow.Bitmap().Width(), 400 + 2 * shadow.Ext());

  // Negative offsets with no blur stay inside the picture.
  shadow.SetSize(0);
  shadow.SetOffsetX(-200);
  shadow.SetOffsetY(-200);
  Build();
  EXPECT_EQ(shadow.Ext(), 402);
  EXPECT_EQ(shadow.Bitmap().Height(), 300 + 804);
}

TEST_F(ShadowTest, FormsBeyondTheBitmapCapGetNoShadow) {
  Build();
  ASSERT_TRUE(shadow.Visible());
  TBitmap32 wide(16384, 4);
  wide.Clear(0xFF000000);
  shadow.Update(form->Handle(), 0, 0, 16384, 4, &wide);
  EXPECT_TRUE(shadow.Bitmap().Empty());
  EXPECT_FALSE(shadow.Visible());
  shadow.StretchTo(0, 0, 20000, 20000);
  EXPECT_FALSE(shadow.Visible());
  // Nothing to build from.
  shadow.Update(form->Handle(), 0, 0, 0, 300, &mask);
  shadow.Update(form->Handle(), 0, 0, 400, 300, nullptr);
  EXPECT_FALSE(shadow.Visible());
}

// The skinned form drives its shadow: shown with the form, following its moves, hidden while
// maximised.
TEST_F(ShadowTest, SkinnedFormDrivesItsShadow) {
  auto* other = new TForm(&Application());
  other->SetPosition(poDesigned);
  other->SetBoundsRect(Bounds(300, 200, 400, 300));
  auto* skin = new TKvSkinForm(other);
  skin->SetShadowEnabled(true);
  other->Show();
  desktop.Pump();
  desktop.Advance(100);
  TKvFormShadow* s = skin->Shadow();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->Visible());
  TRect r;
  GetWindowRect(s->Handle(), r);
  EXPECT_EQ(r, Bounds(256, 156, 488, 388));
  other->SetBounds(320, 220, 400, 300);
  desktop.Pump();
  GetWindowRect(s->Handle(), r);
  EXPECT_EQ(r, Bounds(276, 176, 488, 388));
  other->SetWindowState(wsMaximized);
  desktop.Pump();
  EXPECT_FALSE(s->Visible());
}

// A rounded or plain rectangle's shadow is composed from a small template; it must be the
// picture the full build makes from the same mask, for forms smaller and larger than the
// template, any offset and blur, and after the settings change (one shadow for all cases).
TEST_F(ShadowTest, RoundRectShadowEqualsTheOneBuiltFromItsMask) {
  const struct {
    int w, h, radius, size, offsetX, offsetY;
    TColor32 color;
    uint8_t alpha;
  } cases[] = {
      {400, 300, 4, 20, 0, 2, 0xFF000000, 150},  {401, 300, 4, 20, 0, 2, 0xFF000000, 150},
      {37, 300, 4, 8, 0, 2, 0xFF000000, 110},    {38, 39, 4, 8, 0, 2, 0xFF000000, 110},
      {10, 8, 4, 8, 0, 2, 0xFF000000, 110},      {1, 1, 4, 8, 0, 2, 0xFF000000, 110},
      {300, 200, 0, 8, 0, 2, 0xFF000000, 110},   {19, 21, 0, 8, 0, 2, 0xFF000000, 110},
      {250, 90, 4, 5, -7, 3, 0xFF3366CC, 200},   {250, 90, 4, 5, 6, -9, 0xFF3366CC, 255},
      {120, 160, 12, 1, 0, 0, 0xFFFFFFFF, 90},   {120, 160, 4, 0, 3, 3, 0xFF000000, 110},
      {120, 160, 0, 0, 0, 0, 0xFF102030, 110},   {800, 600, 4, 8, 0, 2, 0xFF000000, 110},
  };
  TKvFormShadow composed, built;
  TBitmap32 shape;
  for (const auto& c : cases) {
    for (TKvFormShadow* s : {&composed, &built}) {
      s->SetSize(c.size);
      s->SetOffsetX(c.offsetX);
      s->SetOffsetY(c.offsetY);
      s->SetColor(c.color);
      s->SetAlpha(c.alpha);
    }
    if (c.radius > 0) {
      BuildRoundRectMask(shape, c.w, c.h, c.radius);
    } else {
      shape.SetSize(c.w, c.h);
      shape.Clear(0xFF000000);
    }
    composed.PrebuildRoundRect(form->Handle(), c.w, c.h, c.radius);
    built.Prebuild(form->Handle(), c.w, c.h, &shape);
    const TBitmap32& a = composed.Bitmap();
    const TBitmap32& b = built.Bitmap();
    ASSERT_EQ(composed.Ext(), built.Ext()) << c.w << "x" << c.h;
    ASSERT_EQ(a.Width(), b.Width()) << c.w << "x" << c.h;
    ASSERT_EQ(a.Height(), b.Height()) << c.w << "x" << c.h;
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) differing += a.Pixel(x, y) != b.Pixel(x, y);
    EXPECT_EQ(differing, 0) << c.w << "x" << c.h << " r" << c.radius << " size " << c.size << " offset "
                            << c.offsetX << "," << c.offsetY;
  }
}

TEST(RoundRectMask, OpaqueBlackWithClearCorners) {
  TBitmap32 m;
  BuildRoundRectMask(m, 40, 30, 4);
  ASSERT_EQ(m.Width(), 40);
  ASSERT_EQ(m.Height(), 30);
  EXPECT_EQ(m.Pixel(20, 15), 0xFF000000u);
  EXPECT_EQ(m.Pixel(0, 15), 0xFF000000u);
  EXPECT_EQ(m.Pixel(0, 0), 0u);
  EXPECT_EQ(m.Pixel(39, 29), 0u);
  EXPECT_GT(AlphaComponent(m.Pixel(1, 1)), 0);
  EXPECT_LT(AlphaComponent(m.Pixel(1, 1)), 255);
  BuildRoundRectMask(m, 0, 10, 4);
  EXPECT_TRUE(m.Empty());
}

}  // namespace
}  // namespace kv::test
