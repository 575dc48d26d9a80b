// The alpha form: a borderless form drawn wholly from a skin picture with caption-bar controls
// on it, its sizing edges, clicks and drags, and controls dying while a frame is composed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/uKvMessages.h"
#include "forms/uKvSkinAlphaForm.h"
#include "forms/uKvSkinFormsRegister.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv::test {
namespace {

constexpr TColor32 kBackground = 0x80FF0000;  // half-transparent red
constexpr TColor32 kControl = 0xFF00C000;

std::vector<std::string> gPaintLog;

// A caption-bar control that fills its rectangle and logs that it painted.
class TLoggedCtrl : public TKvSkinNCCtrlBase {
 public:
  TLoggedCtrl(TComponent* owner, std::string name) : TKvSkinNCCtrlBase(owner), FName(std::move(name)) {}
  void Paint(TBitmap32& canvas) override {
    TKvSkinNCCtrlBase::Paint(canvas);
    gPaintLog.push_back(FName);
    canvas.FillRectS(ClientRect(), kControl);
  }

 private:
  std::string FName;
};

class AlphaFormTest : public ::testing::Test {
 protected:
  AlphaFormTest() {
    RegisterKvSkinForms();
    picture.SetSize(60, 134);
    picture.Clear(kBackground);
    SetKvImageLookup([this](const TKvResID& id, bool) -> TKvSkinImage* {
      return id == u"KvSkinPreview_bkg" ? &picture : nullptr;
    });
    form = new TForm(&Application());
    form->SetPosition(poDesigned);
    form->SetBoundsRect(Bounds(100, 100, 300, 200));
    alpha = new TKvSkinAlphaForm(form);
    alpha->SaveBitmap = &saved;
    gPaintLog.clear();
  }
  ~AlphaFormTest() override {
    DoneApplication();
    SetKvImageLookup(nullptr);
  }
  void Show() {
    form->Show();
    desktop.Pump();
    desktop.Advance(60);  // the draw after the controls registered
  }
  TLoggedCtrl* AddCtrl(const std::string& name, int x, int y) {
    auto* c = new TLoggedCtrl(form, name);
    c->Pos()->SetXValue(x);
    c->Pos()->SetYValue(y);
    return c;
  }
  LRESULT HitTest(int x, int y) {
    return SendMessage(form->Handle(), WM_NCHITTEST, 0, PointToLParam({form->Left() + x, form->Top() + y}));
  }

  THeadlessDesktop desktop;  // made first: the windows live on it
  TKvSkinImage picture;
  TBitmap32 saved;
  TForm* form = nullptr;
  TKvSkinAlphaForm* alpha = nullptr;
};

TEST_F(AlphaFormTest, TakesOverTheWindow) {
  Show();
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_FALSE(form->Scaled());
  EXPECT_NE(GetWindowLongPtr(form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(GetWindowLongPtr(form->Handle(), GWL_STYLE) & WS_SYSMENU, 0);
}

TEST_F(AlphaFormTest, SizingEdgesAroundTheForm) {
  Show();
  alpha->SetHitTestWidth(10);
  const struct {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {295, 5, HTTOPRIGHT}, {5, 100, HTLEFT},       {150, 100, HTCLIENT},   {0, 0, HTTOPLEFT},
      {150, 5, HTTOP},      {295, 100, HTRIGHT},    {295, 195, HTBOTTOMRIGHT}, {150, 195, HTBOTTOM},
      {5, 195, HTBOTTOMLEFT}, {10, 10, HTCLIENT},
  };
  for (const auto& c : cases) EXPECT_EQ(HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  ShowWindow(form->Handle(), SW_MAXIMIZE);
  EXPECT_EQ(HitTest(5, 100), HTCLIENT);
  EXPECT_EQ(HitTest(0, 0), HTCLIENT);
}

TEST_F(AlphaFormTest, DrawsTheBackgroundAndTheControls) {
  AddCtrl("a", 20, 20);
  Show();
  ASSERT_EQ(alpha->NCCtrlList().size(), 1u);
  EXPECT_EQ(saved.Width(), 300);
  EXPECT_EQ(saved.Pixel(150, 150), kBackground);
  EXPECT_EQ(saved.Pixel(30, 30), kControl);
  const TBitmap32 shot = desktop.Screenshot();
  const TColor32 bg = desktop.DesktopColor();
  EXPECT_NEAR(RedComponent(shot.Pixel(250, 250)), (0xFF + RedComponent(bg)) / 2, 1);
  EXPECT_EQ(shot.Pixel(130, 130), kControl);
  EXPECT_EQ(shot.Pixel(90, 250), bg);
  std::filesystem::create_directories(KV_PICTURE_DIR);
  desktop.SaveScreenshot(KV_PICTURE_DIR "/alpha_form.png");
  // A new size draws again.
  form->SetBounds(100, 100, 200, 100);
  EXPECT_EQ(saved.Width(), 200);
  // A window made anew is layered again at the next frame.
  form->SetBorderStyle(bsSingle);
  form->SetBorderStyle(bsNone);
  alpha->Invalidate();
  EXPECT_NE(GetWindowLongPtr(form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(desktop.Screenshot().Pixel(130, 130), kControl);
}

TEST_F(AlphaFormTest, ControlsFreedWhileAFrameIsComposedAreSkipped) {
  AddCtrl("a", 20, 20);
  TLoggedCtrl* b = AddCtrl("b", 60, 20);
  AddCtrl("c", 100, 20);
  Show();
  ASSERT_EQ(alpha->NCCtrlList().size(), 3u);
  gPaintLog.clear();
  // Handled while the frame is being composed: b goes before its turn.
  PostMessage(form->Handle(), MM_DESTORYNCCTRL, reinterpret_cast<WPARAM>(b), 0);
  alpha->DrawSelf();
  EXPECT_EQ(gPaintLog, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(alpha->NCCtrlList().size(), 2u);
  EXPECT_EQ(saved.Pixel(70, 30), kBackground);
  // Requests naming a control that died, or one it does not list, change nothing.
  SendMessage(form->Handle(), MM_DESTORYNCCTRL, reinterpret_cast<WPARAM>(b), 0);
  SendMessage(form->Handle(), MM_INSERTNCCTRL, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(alpha->NCCtrlList().size(), 2u);
  TLoggedCtrl* loose = AddCtrl("loose", 0, 0);
  loose->Free();
  desktop.Pump();  // its own registration message arrives after it died
  EXPECT_EQ(alpha->NCCtrlList().size(), 2u);
}

TEST_F(AlphaFormTest, FormResizedWhileAFrameIsComposedKeepsItsNewSize) {
  AddCtrl("a", 20, 20);
  Show();
  PostMessage(form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  alpha->DrawSelf();
  TRect r;
  GetWindowRect(form->Handle(), r);
  EXPECT_GT(r.Width(), 300);
  EXPECT_EQ(r, form->BoundsRect());
  EXPECT_EQ(saved.Width(), r.Width());
}

TEST_F(AlphaFormTest, ComponentFreedWhileItComposesAFrame) {
  AddCtrl("a", 20, 20);
  Show();
  // The form is released (freeing the component) by messages handled inside the draw.
  form->Release();
  alpha->DrawSelf();
  desktop.Pump();
  EXPECT_EQ(Screen().FormCount(), 0);
}

TEST_F(AlphaFormTest, ClicksGoToControlsAndElsewhereDragTheForm) {
  TLoggedCtrl* a = AddCtrl("a", 20, 20);
  int downs = 0, ups = 0;
  a->OnLMouseDown = [&](TObject*) { ++downs; };
  a->OnLMouseUp = [&](TObject*) { ++ups; };
  Show();
  desktop.MoveMouse(130, 130);
  EXPECT_TRUE(a->CursorEnter());
  desktop.Click(130, 130);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(form->BoundsRect(), Bounds(100, 100, 300, 200));

  desktop.MoveMouse(250, 200);
  EXPECT_FALSE(a->CursorEnter());
  desktop.WhenIdle([&] { desktop.MoveMouse(280, 230); });
  desktop.WhenIdle([&] { desktop.Release(); });
  desktop.Press();
  desktop.Pump();
  EXPECT_EQ(form->BoundsRect(), Bounds(130, 130, 300, 200));
  EXPECT_EQ(downs, 1);

  alpha->SetEnabledMove(false);
  desktop.Click(250, 250);  // no drag: a move loop would wait for steps that never come
  EXPECT_EQ(form->BoundsRect(), Bounds(130, 130, 300, 200));
}

}  // namespace
}  // namespace kv::test
