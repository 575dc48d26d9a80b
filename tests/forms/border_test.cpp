// The layered picture border: where its four windows go, hiding and showing them, the
// caption-bar controls an opaque border carries, and the form events it chains.
#include <gtest/gtest.h>

#include <filesystem>

#include "controls/uKvMessages.h"
#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinFormsRegister.h"
#include "forms/uKvSkinNCButton.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {
namespace {

// Fully opaque, so any screen pixel covered by a border window reads exactly this colour and shows
// where the windows lie.
constexpr TColor32 kFrame = 0xFFC02060;

// A white borderless form at (100, 100), 400 x 300, with a border whose picture is one
// opaque colour.
class BorderTest : public ::testing::Test {
 protected:
  // The picture is installed before the form is shown. The border is made only after the form is
  // on screen, so each test starts with a border that is bound to a form but has no windows yet.
  BorderTest() {
    RegisterKvSkinForms();
    picture.SetSize(60, 134);
    picture.Clear(kFrame);
    // Only the border's picture name resolves; every other lookup gets nullptr, so any other skin
    // picture counts as missing.
    SetKvImageLookup([this](const TKvResID& id, bool) -> TKvSkinImage* {
      return id == u"KvSkinSlider_Aio_light_bkg" ? &picture : nullptr;
    });
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetPosition(poDesigned);
    form->SetColor(clWhite);
    form->SetBoundsRect(Bounds(100, 100, 400, 300));
    form->Show();
    desktop.Pump();
    border = new TKvFormLayerBorder(form);
    // InitFrame binds the border to the form; windows appear only with ShowWithForm.
    border->InitFrame(form);
  }
  ~BorderTest() override {
    DoneApplication();
    SetKvImageLookup(nullptr);
  }

  // Screen coordinates of a layer window, for comparing with Bounds(left, top, width, height).
  static TRect RectOf(TkvFormLayerWindow* w) {
    TRect r;
    GetWindowRect(w->Handle(), r);
    return r;
  }
  // Same order as the rects in the cases below, so one EXPECT_EQ checks all four windows.
  std::array<TRect, 4> Rects() const {
    return {RectOf(border->LeftBorder()), RectOf(border->TopBorder()), RectOf(border->RightBorder()),
            RectOf(border->BottomBorder())};
  }
  TColor32 ScreenPixel(int x, int y) const { return desktop.Screenshot(Bounds(x, y, 1, 1)).Pixel(0, 0); }

  THeadlessDesktop desktop;  // made first: the windows live on it
  TKvSkinImage picture;
  TForm* form = nullptr;
  TKvFormLayerBorder* border = nullptr;
};

// Size defaults to 8 on each side. With InflateSize 5 on the left and top, and -5 on the right and
// bottom, each window reaches 8 outside the form and 5 into it: the left one spans x 92..105, 13
// wide.
TEST_F(BorderTest, WindowsSitAroundTheForm) {
  struct TCase {
    const char* name;
    bool transparent;
    TKvStretchKind stretch;
    std::array<TRect, 4> rects;  // left, top, right, bottom
  };
  // Transparent: the sides fit between the top and bottom windows (y 105..395, 290 tall). Tiled:
  // InflateSize is not applied, so each window is only its 8 outside pixels. Opaque: the sides run
  // the full 316 height and overlap the corners.
  const TCase cases[] = {
      {"transparent", true, skAuto,
       {Bounds(92, 105, 13, 290), Bounds(92, 92, 416, 13), Bounds(495, 105, 13, 290), Bounds(92, 395, 416, 13)}},
      {"transparent tiled", true, skTile,
       {Bounds(92, 100, 8, 300), Bounds(92, 92, 416, 8), Bounds(500, 100, 8, 300), Bounds(92, 400, 416, 8)}},
      {"opaque", false, skAuto,
       {Bounds(92, 92, 13, 316), Bounds(92, 92, 416, 13), Bounds(495, 92, 13, 316), Bounds(92, 395, 416, 13)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset on every pass, so each case starts from the same inflate values.
    border->InflateSize()->SetLeft(5), border->InflateSize()->SetTop(5);
    border->InflateSize()->SetRight(-5), border->InflateSize()->SetBottom(-5);
    border->SetTransparent(c.transparent);
    border->SetStretchKind(c.stretch);
    border->ShowWithForm(nullptr);
    ASSERT_NE(border->TopBorder(), nullptr);
    EXPECT_EQ(Rects(), c.rects);
    // The picture cut for a side matches its window's size, so none of it is stretched away.
    EXPECT_EQ(border->SideImage(mpflTop).Height(), c.rects[mpflTop].Height());
    EXPECT_EQ(border->SideImage(mpflLeft).Height(), c.rects[mpflLeft].Height());
    // Transparent windows let the mouse through; opaque ones never take activation.
    const LONG_PTR ex = GetWindowLongPtr(border->TopBorder()->Handle(), GWL_EXSTYLE);
    EXPECT_EQ((ex & WS_EX_TRANSPARENT) != 0, c.transparent);
    EXPECT_EQ((ex & WS_EX_NOACTIVATE) != 0, !c.transparent);
  }
  EXPECT_EQ(border->InflateSize()->Left(), 5);  // only a transparent tiled border zeroes them
}

// The default transparent border at 92..108 around a 400 x 300 form at 100. (95, 300) hits the
// left window, (300, 95) the top one and (300, 405) the bottom one.
TEST_F(BorderTest, ShowsThePictureAroundTheForm) {
  border->ShowWithForm(nullptr);
  EXPECT_EQ(ScreenPixel(95, 300), kFrame);
  EXPECT_EQ(ScreenPixel(300, 95), kFrame);
  EXPECT_EQ(ScreenPixel(300, 405), kFrame);
  EXPECT_EQ(ScreenPixel(300, 250), clWhite32);  // behind the form where they overlap
  EXPECT_EQ(ScreenPixel(80, 300), desktop.DesktopColor());
  std::filesystem::create_directories(KV_PICTURE_DIR);
  desktop.SaveScreenshot(KV_PICTURE_DIR "/form_border.png");
  // Click-through: a press on the border reaches the form's neighbourhood, not the border.
  EXPECT_NE(WindowFromPoint({95, 300}), border->LeftBorder()->Handle());
}

// A border of a stay-on-top form must itself be topmost. Otherwise the ordinary form brought
// forward would cover it.
TEST_F(BorderTest, StayOnTopFormKeepsItsWindowsInTheTopmostBandBehindIt) {
  auto* top = new TForm(&Application());
  top->SetBorderStyle(bsNone);
  top->SetPosition(poDesigned);
  top->SetFormStyle(fsStayOnTop);
  top->SetBoundsRect(Bounds(500, 300, 200, 100));
  top->Show();
  desktop.Pump();
  auto* b = new TKvFormLayerBorder(top);
  b->InitFrame(top);
  b->ShowWithForm(nullptr);
  form->BringToFront();  // an ordinary form cannot come above them
  desktop.Pump();
  for (TkvFormLayerWindow* w : {b->LeftBorder(), b->TopBorder(), b->RightBorder(), b->BottomBorder()})
    EXPECT_NE(GetWindowLongPtr(w->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // Walks the z-order down from the top form until the ordinary form. All four layer windows share
  // one window class and must lie between the two.
  HWND below = GetWindow(top->Handle(), GW_HWNDNEXT);
  int layers = 0;
  for (; below != nullptr && below != form->Handle(); below = GetWindow(below, GW_HWNDNEXT))
    layers += GetClassName(below) == GetClassName(b->TopBorder()->Handle());
  EXPECT_EQ(layers, 4);
  // Pixel 295 is within the top window (y 292..305) above the form's top edge at 300.
  EXPECT_EQ(ScreenPixel(600, 295), kFrame);
}

// The border's owner and its form differ. Freeing the form it frames must still destroy its
// windows and clear Form, even though the owner lives on.
TEST_F(BorderTest, BorderOwnedElsewhereGoesAwayWithItsForm) {
  auto* other = new TForm(&Application());
  other->SetBorderStyle(bsNone);
  other->SetBoundsRect(Bounds(500, 300, 200, 100));
  other->Show();
  auto* b = new TKvFormLayerBorder(form);  // owned by another form
  b->InitFrame(other);
  b->ShowWithForm(nullptr);
  const HWND top = b->TopBorderHandle();
  ASSERT_TRUE(IsWindowVisible(top));
  other->Free();
  EXPECT_FALSE(IsWindow(top));
  EXPECT_EQ(b->Form(), nullptr);
  // With no form, both calls must do nothing rather than make new windows.
  b->ShowWithForm(nullptr);
  b->MoveWithForm(0, 0);
  EXPECT_EQ(b->TopBorder(), nullptr);
}

TEST_F(BorderTest, FollowsTheFormAndReusesItsWindows) {
  border->ShowWithForm(nullptr);
  const HWND top = border->TopBorder()->Handle();
  form->SetBounds(300, 200, 400, 300);
  // MoveWithForm moves without resizing: the top window keeps 416 wide, at 300 - 8, 200 - 8.
  border->MoveWithForm(300, 200);
  EXPECT_EQ(RectOf(border->TopBorder()), Bounds(292, 192, 416, 13));
  form->SetBounds(300, 200, 500, 350);
  // A resize needs SetBoundsWithForm. The bottom window goes to 200 + 350 - 5 = 545, and its width
  // 500 + 16 = 516 also resizes the side picture.
  border->SetBoundsWithForm();
  EXPECT_EQ(RectOf(border->BottomBorder()), Bounds(292, 545, 516, 13));
  EXPECT_EQ(border->SideImage(mpflBottom).Width(), 516);

  // Repeated three times, to show that hiding and showing neither drift nor make new windows; the
  // handle is compared after the loop.
  for (int i = 0; i < 3; ++i) {
    border->Hide();
    EXPECT_EQ(ScreenPixel(350, 195), desktop.DesktopColor());  // in place, fully transparent
    border->MoveWithForm(0, 0);                                 // hidden: stays
    EXPECT_EQ(RectOf(border->TopBorder()), Bounds(292, 192, 516, 13));
    border->Show();
    EXPECT_EQ(ScreenPixel(350, 195), kFrame);
    border->ShowWithForm(nullptr);
  }
  EXPECT_EQ(border->TopBorder()->Handle(), top);
  // Destroys the windows; the border itself stays usable.
  border->FreeLayerWindow();
  EXPECT_EQ(border->TopBorder(), nullptr);
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(BorderTest, MaximisingHidesAndRestoringShows) {
  border->ShowWithForm(nullptr);
  ShowWindow(form->Handle(), SW_MAXIMIZE);
  // A maximised form needs no frame. SetBoundsWithForm hides the windows and reports the border as
  // not visible.
  border->SetBoundsWithForm();
  EXPECT_TRUE(border->TopBorder()->IsHided());
  EXPECT_FALSE(border->Visible());
  ShowWindow(form->Handle(), SW_RESTORE);
  border->ReAlign();
  EXPECT_FALSE(border->TopBorder()->IsHided());
  EXPECT_TRUE(border->Visible());
  // Minimizing twice then restoring once is enough to show the windows again, so the calls are not
  // counted.
  border->Minimizing();
  border->Minimizing();
  border->Restoring();
  EXPECT_FALSE(border->LeftBorder()->IsHided());
}

// Every call must cope with windows that were never made, since TopBorder stays nullptr.
TEST_F(BorderTest, NeverShownBorderTouchesNoWindows) {
  EXPECT_EQ(border->TopBorderHandle(), nullptr);
  border->Hide();
  border->Show();
  border->Minimizing();
  border->Restoring();
  border->ReAlign();
  border->SetBoundsWithForm();
  border->MoveWithForm(10, 10);
  border->CheckFormAlpha(true);
  border->SetAlphaBlend();
  border->FreeLayerWindow();
  // The handle is null, so the message reaches no window and returns 0.
  EXPECT_EQ(SendMessage(border->TopBorderHandle(), MM_NCINVALIDATE, 0, 0), 0);
  EXPECT_EQ(border->TopBorder(), nullptr);
  EXPECT_FALSE(border->Visible());
  // A border without a form does nothing at all.
  auto* loose = new TKvFormLayerBorder(nullptr);
  loose->ShowWithForm(nullptr);
  loose->SetBoundsWithForm();
  loose->ReAlign();
  EXPECT_EQ(loose->TopBorder(), nullptr);
  loose->Free();
}

// Each size is clamped as it is set. The bounds on the next lines show kMaxBorderSize as 512: a
// top of 1 << 30 gives a window 5 + 512 tall starting 512 above the form.
TEST_F(BorderTest, OutOfRangeSizesAreClamped) {
  border->Size()->SetLeft(-50);
  border->Size()->SetTop(1 << 30);
  border->InflateSize()->SetRight(-100000);
  EXPECT_EQ(border->Size()->Left(), 0);
  EXPECT_EQ(border->Size()->Top(), kMaxBorderSize);
  EXPECT_EQ(border->InflateSize()->Right(), -kMaxBorderSize);
  border->ShowWithForm(nullptr);
  // Size.Left is 0, so the top window starts at the form's left edge (100) and is 400 + 8 wide.
  EXPECT_EQ(RectOf(border->TopBorder()), Bounds(100, 100 - 512, 408, 5 + 512));
  // Right window width is Size.Right minus InflateSize.Right: 8 - (-512).
  EXPECT_EQ(RectOf(border->RightBorder()).Width(), 512 + 8);
}

// Values read from a form file pass through the same clamping as the setters: -100 becomes 0,
// 99999 becomes 512, -70000 becomes -512.
TEST_F(BorderTest, FormFileValuesAreKeptInRangeAndRoundTrip) {
  static const char kText[] = R"(object Border: TKvFormLayerBorder
  StretchKind = skTile
  Transparent = False
  Size.Left = -100
  Size.Top = 99999
  InflateSize.Left = 8
  InflateSize.Right = -70000
end
)";
  auto* b = new TKvFormLayerBorder(form);
  TMemoryStream in;
  in.WriteBuffer(kText, sizeof kText - 1);
  in.SetPosition(0);
  ReadComponent(in, b);
  EXPECT_EQ(b->StretchKind(), skTile);
  EXPECT_FALSE(b->Transparent());
  EXPECT_EQ(b->Size()->Left(), 0);
  EXPECT_EQ(b->Size()->Top(), kMaxBorderSize);
  // Size.Right is not in the text, so it keeps its default of 8.
  EXPECT_EQ(b->Size()->Right(), 8);
  EXPECT_EQ(b->InflateSize()->Right(), -kMaxBorderSize);

  // Written and read back into a fresh border, every value comes back (the two size sets
  // start from different values, so none of them is left out as a default).
  TMemoryStream out;
  WriteComponent(out, b);
  out.SetPosition(0);
  TKvFormLayerBorder copy(nullptr);
  ReadComponent(out, &copy);
  EXPECT_EQ(copy.InflateSize()->Left(), 8);
  // InflateSize.Top was never set, so the copy reads its default 5.
  EXPECT_EQ(copy.InflateSize()->Top(), 5);
  EXPECT_EQ(copy.InflateSize()->Right(), -kMaxBorderSize);
  EXPECT_EQ(copy.Size()->Top(), kMaxBorderSize);
  EXPECT_EQ(copy.StretchKind(), skTile);
}

// InitFrame replaces the form's OnClose and OnShow with the border's own, chaining the originals.
// A closed form makes ShowWithForm a no-op until the form is shown again.
TEST_F(BorderTest, ClosedFormKeepsTheBorderAwayUntilShownAgain) {
  int closes = 0, shows = 0;
  auto* fresh = new TForm(&Application());
  fresh->SetBorderStyle(bsNone);
  fresh->SetBoundsRect(Bounds(50, 50, 200, 100));
  // Bound by name, as a form file binds them.
  fresh->OnClose.BindAny(TCloseEvent::Handler([&](TObject*, TCloseAction&) { ++closes; }), "FormClose");
  fresh->OnShow.BindAny(TNotifyEvent::Handler([&](TObject*) { ++shows; }), "FormShow");
  auto* b = new TKvFormLayerBorder(fresh);
  b->InitFrame(fresh);
  // The form now holds the border's handler, which carries no method name.
  EXPECT_EQ(fresh->OnClose.MethodName(), "");
  fresh->Show();
  desktop.Pump();
  EXPECT_EQ(shows, 1);
  fresh->Close();
  desktop.Pump();
  EXPECT_EQ(closes, 1);
  b->ShowWithForm(nullptr);
  // Closed form: no windows are made.
  EXPECT_EQ(b->TopBorder(), nullptr);
  fresh->Show();
  desktop.Pump();
  b->ShowWithForm(nullptr);
  EXPECT_NE(b->TopBorder(), nullptr);

  // Freed, the border gives the form its own handlers back, names and all.
  b->Free();
  EXPECT_EQ(fresh->OnClose.MethodName(), "FormClose");
  EXPECT_EQ(fresh->OnShow.MethodName(), "FormShow");
  fresh->Close();
  EXPECT_EQ(closes, 2);
  fresh->Show();
  // Shows counts the earlier Show, the one after the close, and this one: 3.
  EXPECT_EQ(shows, 3);

  // A close the form's handler refuses leaves the border with the form.
  auto* b3 = new TKvFormLayerBorder(fresh);
  fresh->OnClose = [](TObject*, TCloseAction& a) { a = caNone; };
  b3->InitFrame(fresh);
  fresh->Close();
  b3->ShowWithForm(nullptr);
  EXPECT_NE(b3->TopBorder(), nullptr);
  b3->Free();
  // Restores the counting handler, by name, for the chaining case below.
  fresh->OnClose.BindAny(TCloseEvent::Handler([&](TObject*, TCloseAction&) { ++closes; }), "FormClose");

  // A handler chained over the border's stays when the border goes, and still works.
  auto* b2 = new TKvFormLayerBorder(fresh);
  b2->InitFrame(fresh);
  // The border's handler, which itself calls the counting one; the new outer handler wraps it.
  TCloseEvent::Handler below = fresh->OnClose.Get();
  int outer = 0;
  fresh->OnClose = [&, below](TObject* s, TCloseAction& a) {
    below(s, a);
    ++outer;
  };
  // The border must not restore the old handler over one chained on top. The outer handler stays,
  // and the call through below still reaches the counting handler.
  b2->Free();
  fresh->Close();
  EXPECT_EQ(outer, 1);
  // Closes goes from 2 to 3 through the chain.
  EXPECT_EQ(closes, 3);
}

// The skinned form drives its border: shown with the form, following its moves, hidden while
// maximised.
TEST_F(BorderTest, SkinnedFormDrivesItsBorder) {
  auto* other = new TForm(&Application());
  other->SetPosition(poDesigned);
  other->SetBoundsRect(Bounds(300, 200, 400, 300));
  // Only SetImageBorder links the border; the test never calls InitFrame or ShowWithForm itself.
  auto* skin = new TKvSkinForm(other);
  auto* b = new TKvFormLayerBorder(other);
  skin->SetImageBorder(b);
  other->Show();
  desktop.Pump();
  ASSERT_NE(b->TopBorder(), nullptr);
  // Showing the form shows the border: the top window is at 300 - 8, 200 - 8, 400 + 16 wide.
  EXPECT_EQ(RectOf(b->TopBorder()), Bounds(292, 192, 416, 13));
  other->SetBounds(350, 250, 400, 300);
  desktop.Pump();
  // A move of (50, 50) follows without a resize.
  EXPECT_EQ(RectOf(b->TopBorder()), Bounds(342, 242, 416, 13));
  other->SetBounds(350, 250, 500, 300);
  desktop.Pump();
  EXPECT_EQ(RectOf(b->TopBorder()), Bounds(342, 242, 516, 13));
  other->SetWindowState(wsMaximized);
  desktop.Pump();
  EXPECT_TRUE(b->TopBorder()->IsHided());
  other->SetWindowState(wsNormal);
  desktop.Pump();
  EXPECT_FALSE(b->TopBorder()->IsHided());
  // After restoring, the windows return at the last normal bounds.
  EXPECT_EQ(RectOf(b->TopBorder()), Bounds(342, 242, 516, 13));
}

// An opaque border under a skinned form, with a close button right-aligned on the caption.
class OpaqueBorderTest : public BorderTest {
 protected:
  // The close button is registered on the form's caption list, which Pump lets arrive before the
  // border is shown.
  OpaqueBorderTest() {
    skin = new TKvSkinForm(form);
    button = new TKvSkinSystemButton(form);
    button->SetKind(bkClose);
    button->Pos()->SetAlign(caRight);
    button->Pos()->SetXValue(40);
    button->Pos()->SetYValue(5);
    desktop.Pump();
    // Counts closes but refuses them, so the form stays and later steps can still use it.
    form->OnClose = [this](TObject*, TCloseAction& a) {
      ++closes;
      a = caNone;
    };
    // Only an opaque border carries caption controls, and a top side of 32 gives the button room.
    border->SetTransparent(false);
    border->Size()->SetTop(32);
  }
  // Passing the skinned form's control list lets ShowWithForm move those controls onto its
  // windows.
  void ShowBorder() { border->ShowWithForm(&skin->NCCtrlList()); }

  TKvSkinForm* skin = nullptr;
  TKvSkinSystemButton* button = nullptr;
  int closes = 0;
};

// FForm and FSourceForm are read directly: on the top window the control draws there but sends its
// commands to the real form.
TEST_F(OpaqueBorderTest, CaptionControlMovesOntoTheTopWindowAndCommandsTheForm) {
  ASSERT_EQ(skin->NCCtrlList().size(), 1u);
  ShowBorder();
  TkvFormLayerWindow* top = border->TopBorder();
  EXPECT_EQ(button->FForm, top);
  EXPECT_EQ(button->FSourceForm, form);
  // The right-aligned offset shrinks by 16 while the button is on the window (40 becomes 24) and
  // is restored when it leaves.
  EXPECT_EQ(button->Pos()->XValue(), 40 - 16);

  // A click on the button, on the top window, closes the real form.
  const TRect r = button->ClientRect();
  const TRect topRect = RectOf(top);
  // Centre of the button's rectangle, translated from the window's client to the screen.
  const TPoint at{topRect.Left + (r.Left + r.Right) / 2, topRect.Top + (r.Top + r.Bottom) / 2};
  desktop.MoveMouse(at.X, at.Y);
  EXPECT_TRUE(button->CursorEnter());
  desktop.Click(at.X, at.Y);
  EXPECT_EQ(closes, 1);

  // Dragging an empty part of a window moves the form.
  desktop.MoveMouse(topRect.Left + 100, topRect.Top + 20);
  desktop.WhenIdle([&] { desktop.MoveMouse(topRect.Left + 130, topRect.Top + 40); });
  desktop.WhenIdle([&] { desktop.Release(); });
  desktop.Press();
  desktop.Pump();
  // The press at (100, 20) in the window and the move by (30, 20) move the form from (100, 100) to
  // (130, 120).
  EXPECT_EQ(form->BoundsRect(), Bounds(130, 120, 400, 300));
}

// Each cycle must leave the offset at 24 on the window and 40 back on the form. Adjusting it twice
// or never would show here. Invalidating both the form and the top window checks that repainting
// does not move the control.
TEST_F(OpaqueBorderTest, NoDriftAcrossShowCyclesAndBackWhenFreed) {
  for (int i = 0; i < 3; ++i) {
    ShowBorder();
    border->Hide();
    border->Show();
    form->Perform(MM_NCINVALIDATE, 0, 0);
    SendMessage(border->TopBorderHandle(), MM_NCINVALIDATE, 0, 0);
    EXPECT_EQ(button->Pos()->XValue(), 24) << i;
    EXPECT_EQ(button->FForm, border->TopBorder());
    border->FreeLayerWindow();
    EXPECT_EQ(button->Pos()->XValue(), 40) << i;
    EXPECT_EQ(button->FForm, form);
    EXPECT_EQ(button->FSourceForm, nullptr);
  }
  // Changing sides moves it once to the other window.
  ShowBorder();
  // The side change applies at SetAlphaBlend, moving the button from the top to the bottom window
  // with the same offset.
  button->SetPutSide(skdBottom);
  border->SetAlphaBlend();
  EXPECT_EQ(button->FForm, border->BottomBorder());
  EXPECT_EQ(button->Pos()->XValue(), 24);
  // Freed with the windows up, the border hands the control back.
  border->Free();
  // Cleared so later code does not touch the freed border.
  border = nullptr;
  EXPECT_EQ(button->FForm, form);
  EXPECT_EQ(button->Pos()->XValue(), 40);
}

// For people to look at: the built-in skin's frame picture as an opaque border carrying the
// caption buttons.
TEST_F(OpaqueBorderTest, BuiltInSkinPicture) {
  InstallKvSkinImageLookup();
  for (auto [kind, x] : {std::pair{bkMinimize, 70}, std::pair{bkMaximize, 100}}) {
    auto* b = new TKvSkinSystemButton(form);
    b->SetKind(kind);
    b->Pos()->SetAlign(caRight);
    b->Pos()->SetXValue(x);
    b->Pos()->SetYValue(5);
  }
  desktop.Pump();
  ShowBorder();
  EXPECT_EQ(skin->NCCtrlList().size(), 3u);
  EXPECT_NE(ScreenPixel(300, 80), desktop.DesktopColor());
  std::filesystem::create_directories(KV_PICTURE_DIR);
  desktop.SaveScreenshot(KV_PICTURE_DIR "/form_border_opaque.png");
}

// The button dies while it sits on the top window. Repainting that window, freeing the windows and
// showing them again must all proceed without it.
TEST_F(OpaqueBorderTest, ControlFreedWhileOnAWindow) {
  ShowBorder();
  button->Free();
  button = nullptr;
  SendMessage(border->TopBorderHandle(), MM_NCINVALIDATE, 0, 0);
  border->FreeLayerWindow();
  ShowBorder();
  EXPECT_NE(border->TopBorder(), nullptr);
}

}  // namespace
}  // namespace kv::test
