// The skinned form: frame geometry, hit testing, regions, window states, painting.
#include <gtest/gtest.h>

#include <stdexcept>

#include "SkinFormFixture.h"
#include "controls/uKvMessages.h"
#include "forms/uKvSkinFormShadow.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/FormTree.h"
#include "platform/rtl/Stream.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvSkinRes.h"

namespace kv::test {

namespace {

struct THitCase {
  int x, y;
  LRESULT want;
};

}  // namespace

using SkinFormTest = SkinFormFixture;

TEST_F(SkinFormTest, RegisteringTwiceIsHarmless) {
  RegisterKvSkinForms();
  RegisterKvSkinForms();
  EXPECT_NO_THROW(FindClass("TKvSkinForm"));
}

TEST_F(SkinFormTest, HitTestOfAResizableForm) {
  Show();
  const THitCase cases[] = {{2, 2, HTTOPLEFT},      {200, 2, HTTOP},     {398, 150, HTRIGHT},
                            {200, 15, HTCAPTION},   {3, 150, HTLEFT},    {200, 150, HTCLIENT},
                            {398, 298, HTBOTTOMRIGHT}, {1, 298, HTBOTTOMLEFT}, {200, 297, HTBOTTOM}};
  for (const THitCase& c : cases) EXPECT_EQ(HitTest(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(SkinFormTest, HitTestOfASingleBorderForm) {
  form->SetBorderStyle(bsSingle);
  Show();
  const THitCase cases[] = {{2, 2, HTCAPTION}, {1, 150, HTNOWHERE}, {3, 150, HTCLIENT}, {200, 299, HTNOWHERE}};
  for (const THitCase& c : cases) EXPECT_EQ(HitTest(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(SkinFormTest, MaximisedFormHasNoSizingEdges) {
  Show();
  ShowWindow(Handle(), SW_MAXIMIZE);
  desktop.Pump();
  const TRect r = WindowRect();
  for (const TPoint p : {TPoint{1, 1}, TPoint{r.Width() - 2, 100}, TPoint{100, r.Height() - 1}, TPoint{1, r.Height() - 1}})
    EXPECT_TRUE(HitTest(p.X, p.Y) < HTLEFT || HitTest(p.X, p.Y) > HTBOTTOMRIGHT) << p.X << "," << p.Y;
}

TEST_F(SkinFormTest, ClientRectangleFollowsTheFrame) {
  Show();
  TRect r = Rect(0, 0, 400, 300);
  SendMessage(Handle(), WM_NCCALCSIZE, 0, PtrToLParam(&r));
  EXPECT_EQ(r, Rect(2, 27, 398, 298));
  ShowWindow(Handle(), SW_MAXIMIZE);
  desktop.Pump();
  r = Rect(0, 0, 400, 300);
  SendMessage(Handle(), WM_NCCALCSIZE, 0, PtrToLParam(&r));
  EXPECT_EQ(r, Rect(0, 27, 400, 300));
}

TEST_F(SkinFormTest, FrameWidthSetter) {
  skin->SetFramWidth(-3);
  EXPECT_EQ(skin->FramWidth(), 2);
  skin->SetFramWidth(0);
  EXPECT_EQ(skin->FramWidth(), 0);
  EXPECT_TRUE(skin->FlatFrame());
}

// Which corners of the window region are cut away.
TEST_F(SkinFormTest, RegionCorners) {
  struct TCase {
    int frame;
    bool flat, maximise;
    bool topCut, bottomCut;
  } cases[] = {{2, false, false, true, true}, {1, false, false, true, false}, {1, true, false, true, true},
               {2, false, true, false, false}};
  for (const TCase& c : cases) {
    NewForm();
    TForm* f = form;
    skin->SetFramWidth(c.frame);
    skin->SetFlatFrame(c.flat);
    f->Show();
    if (c.maximise) ShowWindow(f->WindowHandle(), SW_MAXIMIZE);
    desktop.Pump();
    const TRect r = Bounds(0, 0, f->Width(), f->Height());
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(f->WindowHandle(), rgn), 0);
    EXPECT_EQ(!PtInRegion(rgn, 0, 0), c.topCut) << c.frame;
    EXPECT_EQ(!PtInRegion(rgn, r.Width() - 1, 0), c.topCut) << c.frame;
    EXPECT_EQ(!PtInRegion(rgn, 0, r.Height() - 1), c.bottomCut) << c.frame;
    EXPECT_TRUE(PtInRegion(rgn, r.Width() / 2, r.Height() / 2));
    DeleteObject(rgn);
  }
}

// Maximising must not lose the designed frame: after restore the frame, the rounded region
// and the frame lines come back.
TEST_F(SkinFormTest, MaximiseAndRestoreBringTheFrameBack) {
  Show();
  const TColor32 frameLine = ScreenPixel(0, 150);
  for (int round = 0; round < 2; ++round) {
    SendMessage(Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    desktop.Advance(100);
    EXPECT_EQ(skin->FramWidth(), 0);
    EXPECT_EQ(form->ClientWidth(), 1920);
    SendMessage(Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    desktop.Advance(100);
    EXPECT_EQ(skin->FramWidth(), 2);
    EXPECT_EQ(WindowRect(), Bounds(0, 0, 400, 300));
    EXPECT_EQ(form->ClientWidth(), 396);
    EXPECT_EQ(form->ClientHeight(), 271);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(Handle(), rgn);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    DeleteObject(rgn);
    EXPECT_EQ(ScreenPixel(0, 150), frameLine);
  }
}

// A size change repaints the caption and frame at their new places with the window's own
// painting (no extra request).
TEST_F(SkinFormTest, FrameFollowsASizeChange) {
  skin->SetTitlerColor(static_cast<TColor>(0x0000FF));
  Show();
  SetWindowPos(Handle(), nullptr, 0, 0, 460, 340, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(Handle());
  EXPECT_GT(RedComponent(ScreenPixel(440, 3)), 240);  // caption where the window grew
  EXPECT_LT(BlueComponent(ScreenPixel(459, 200)), BlueComponent(ScreenPixel(440, 200)));  // right frame line
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetWindowRgn(Handle(), rgn);
  EXPECT_FALSE(PtInRegion(rgn, 459, 339));  // the rounded corner moved along
  EXPECT_TRUE(PtInRegion(rgn, 455, 335));
  DeleteObject(rgn);
}

TEST_F(SkinFormTest, MinimumTrackSize) {
  Show();
  MINMAXINFO mmi;
  SendMessage(Handle(), WM_GETMINMAXINFO, 0, PtrToLParam(&mmi));
  EXPECT_EQ(mmi.ptMinTrackSize, (TPoint{120, 27 + 6}));
  skin->SetFlatFrame(true);
  SendMessage(Handle(), WM_GETMINMAXINFO, 0, PtrToLParam(&mmi));
  EXPECT_EQ(mmi.ptMinTrackSize, (TPoint{120, 27 + 30}));
}

TEST_F(SkinFormTest, MaximisedFillsTheWorkAreaAndDoesNotGrowOnShow) {
  Show();
  ShowWindow(Handle(), SW_MAXIMIZE);
  desktop.Advance(100);
  EXPECT_EQ(WindowRect(), Rect(0, 0, 1920, 1040));
  for (int i = 0; i < 3; ++i) {
    form->Hide();
    desktop.Pump();
    form->Show();
    desktop.Advance(100);
    EXPECT_EQ(WindowRect(), Rect(0, 0, 1920, 1040));
  }
}

TEST_F(SkinFormTest, DesignedMaximisedFormUsesOnePixelLessAndNoFrame) {
  NewForm([](TForm* f) { f->SetWindowState(wsMaximized); });
  Show();
  EXPECT_EQ(WindowRect(), Rect(0, 0, 1920, 1039));
  EXPECT_EQ(skin->FramWidth(), 0);
}

// Showing masks the form with alpha 0 until it has painted; whatever the order of show, hide
// and minimise, the form's own alpha settings come back.
TEST_F(SkinFormTest, ShowingMaskAlwaysComesOff) {
  form->SetAlphaBlend(true);
  form->SetAlphaBlendValue(200);
  form->Show();  // the mask goes on; its end is posted
  EXPECT_EQ(form->AlphaBlendValue(), 0);
  form->Hide();
  form->Show();  // again before the posted message arrived
  desktop.Pump();
  EXPECT_TRUE(form->AlphaBlend());
  EXPECT_EQ(form->AlphaBlendValue(), 200);
  SendMessage(Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessage(Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessage(Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  desktop.Advance(100);
  EXPECT_EQ(form->AlphaBlendValue(), 200);
  EXPECT_FALSE(IsIconic(Handle()));
  // Restored by other means than the system command (the window manager, ShowWindow).
  ShowWindow(Handle(), SW_MINIMIZE);
  desktop.Advance(100);
  ShowWindow(Handle(), SW_RESTORE);
  desktop.Advance(100);
  EXPECT_TRUE(form->AlphaBlend());
  EXPECT_EQ(form->AlphaBlendValue(), 200);
  EXPECT_NE(ScreenPixel(200, 150), desktop.DesktopColor());
}

TEST_F(SkinFormTest, ShadowMarginSizesOnlyResizableForms) {
  for (TFormBorderStyle bs : {bsSizeable, bsSingle}) {
    NewForm([&](TForm* f) { f->SetBorderStyle(bs); });
    skin->SetShadowEnabled(true);
    Show();
    desktop.Advance(100);
    EXPECT_EQ(skin->Shadow()->Resizable(), bs == bsSizeable);
  }
}

TEST_F(SkinFormTest, DoubleClickOnTheCaptionToggles) {
  struct TCase {
    TFormBorderStyle style;
    TBorderIcons icons;
    bool toggles;
  } cases[] = {{bsSizeable, biSystemMenu | biMaximize, true},
               {bsSingle, biSystemMenu | biMaximize, true},
               {bsSizeable, biSystemMenu, false},
               {bsDialog, biSystemMenu | biMaximize, false}};
  for (const TCase& c : cases) {
    NewForm([&](TForm* f) {
      f->SetBorderStyle(c.style);
      f->SetBorderIcons(c.icons);
    });
    Show();
    // The message a double click on the caption gives (a real press there would first start
    // the move loop, which waits for the release).
    auto doubleClick = [&] { SendMessage(Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(200, 12)); };
    doubleClick();
    EXPECT_EQ(IsZoomed(Handle()), c.toggles) << c.style;
    doubleClick();
    EXPECT_FALSE(IsZoomed(Handle()));
  }
}

TEST_F(SkinFormTest, AltAloneReachesTheForm) {
  Show();
  EXPECT_EQ(form->Perform(CM_DIALOGCHAR, VK_MENU, 0), 1);
}

TEST_F(SkinFormTest, Tag99999LeavesTheGlobalStyleAlone) {
  Show();
  const TColor before = gKvFormStyle->Color();
  skin->SetColor(static_cast<TColor>(0x123456));
  skin->SetTag(99999);
  skin->Repaint();
  EXPECT_EQ(gKvFormStyle->Color(), before);
  skin->SetTag(0);
  skin->Repaint();
  EXPECT_EQ(gKvFormStyle->Color(), static_cast<TColor>(0x123456));
  gKvFormStyle->SetColor(before);
}

// The caption shows the top of the caption-to-client gradient; the frame has its lines.
TEST_F(SkinFormTest, CaptionAndFramePixels) {
  skin->SetTitlerColor(static_cast<TColor>(0x0000FF));  // red caption
  skin->SetColor(static_cast<TColor>(0xFF0000));        // blue client
  Show();
  const TColor32 top = ScreenPixel(200, 3);
  const TColor32 low = ScreenPixel(200, 26);
  EXPECT_GT(RedComponent(top), 240);
  EXPECT_LT(BlueComponent(top), 15);
  EXPECT_LT(RedComponent(low), RedComponent(top));
  EXPECT_GT(BlueComponent(low), BlueComponent(top));
  // The outer frame line is translucent black over the background, darker than inside.
  const TColor32 line = ScreenPixel(0, 150), inside = ScreenPixel(10, 150);
  EXPECT_LT(BlueComponent(line), BlueComponent(inside));
}

// Values a form file may hold must not make the form allocate without limit or crash.
TEST_F(SkinFormTest, ExtremeValuesFromAFormFile) {
  skin->SetTitleHeight(1000000);
  skin->SetGradientHeight(2000000000);
  skin->SetHitTestWidth(-50);
  skin->SetShadowSize(-20);
  EXPECT_EQ(skin->ShadowSize(), 0);
  skin->SetShadowSize(100000);
  EXPECT_EQ(skin->ShadowSize(), kMaxShadowSize);
  skin->SetShadowEnabled(true);
  Show();
  skin->Repaint();
  EXPECT_TRUE(IsWindowVisible(Handle()));
}

// Two rebuilds of the shadow within 50 ms: the first at once, the second 60 ms later.
TEST_F(SkinFormTest, ShadowRebuildIsThrottled) {
  skin->SetShadowEnabled(true);
  Show();
  desktop.Advance(100);
  const int ext = skin->Shadow()->Ext();
  EXPECT_EQ(skin->Shadow()->Bitmap().Width(), 400 + 2 * ext);
  SetWindowPos(Handle(), nullptr, 0, 0, 420, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(skin->Shadow()->Bitmap().Width(), 420 + 2 * ext);
  desktop.Advance(10);
  SetWindowPos(Handle(), nullptr, 0, 0, 440, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(skin->Shadow()->Bitmap().Width(), 420 + 2 * ext);
  desktop.Advance(70);
  EXPECT_EQ(skin->Shadow()->Bitmap().Width(), 440 + 2 * ext);
  // A final update rebuilds at once whatever the time.
  SetWindowPos(Handle(), nullptr, 0, 0, 460, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  skin->UpdateFormShadow(true);
  EXPECT_EQ(skin->Shadow()->Bitmap().Width(), 460 + 2 * ext);
}

TEST_F(SkinFormTest, ShadowLiesAroundTheFormAndNotUnderIt) {
  form->SetBoundsRect(Bounds(200, 200, 400, 300));
  skin->SetShadowEnabled(true);
  Show();
  desktop.Advance(100);
  HWND shadow = skin->Shadow()->Handle();
  ASSERT_TRUE(IsWindowVisible(shadow));
  TRect r;
  GetWindowRect(shadow, r);
  const int ext = skin->Shadow()->Ext();
  EXPECT_EQ(r, Rect(200 - ext, 200 - ext, 600 + ext, 500 + ext));
  const TColor32 desk = desktop.DesktopColor();
  // Below the form the shadow darkens the desktop (offset 2 px down); far away it does not.
  EXPECT_NE(ScreenPixel(400, 505), desk);
  EXPECT_EQ(ScreenPixel(400, 200 - ext + 1), desk);
  form->Hide();
  desktop.Pump();
  EXPECT_FALSE(IsWindowVisible(shadow));
}

// A form file's client size is the client size the skinned frame leaves.
TEST_F(SkinFormTest, ClientSizeFromAFormFile) {
  form->Free();
  const std::string text =
      "object Form1: TForm\n  Left = 0\n  Top = 0\n  ClientWidth = 320\n  ClientHeight = 200\n"
      "  object KvSkinForm1: TKvSkinForm\n  end\nend\n";
  TMemoryStream in;
  in.Write(text.data(), static_cast<int64_t>(text.size()));
  in.SetPosition(0);
  form = new TForm(&Application());
  ReadComponentTree(ReadFormTree(in), form);
  Show();
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 200);
  EXPECT_EQ(WindowRect().Width(), 324);
  EXPECT_EQ(WindowRect().Height(), 229);
}

// The form's drag-full-windows choice applies for one caption press and the system setting
// comes back however the press ends.
TEST_F(SkinFormTest, DragFullWindowsOverrideIsUndoneHoweverThePressEnds) {
  skin->Options()->SetDragFullWindows(wkDisable);
  Show();
  auto setting = [] {
    bool on = false;
    SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &on, 0);
    return on;
  };
  ASSERT_TRUE(setting());
  bool during = true;
  desktop.MoveMouse(200, 12);
  desktop.WhenIdle([&] {
    during = setting();
    desktop.Release();
  });
  desktop.Press();
  EXPECT_FALSE(during);
  EXPECT_TRUE(setting());
  desktop.Advance(1000);  // not a double click
  desktop.WhenIdle([] { throw std::runtime_error("the loop ends abnormally"); });
  EXPECT_THROW(desktop.Press(), std::runtime_error);
  EXPECT_TRUE(setting());
  desktop.Release();
}

}  // namespace kv::test
