// Caption-bar controls on the built-in skin: placement, states and clicks, groups, labels, the
// marquee, the shared timer, and the lifetime of controls that register by posted pointers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../controls/FormFixture.h"
#include "SkinFormFixture.h"
#include "controls/uKvMessages.h"
#include "controls/uKvSkinHelper.h"
#include "forms/uKvSkinFormsRegister.h"
#include "forms/uKvSkinNCButton.h"
#include "forms/uKvSkinNCImage.h"
#include "forms/uKvSkinNCLabel.h"
#include "forms/uKvSkinNCMessage.h"
#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {
namespace {

// An opaque colour that no control in these tests paints, so `Drawn` can treat every other pixel
// as drawn by a control.
constexpr TColor32 kBar = 0xFF3060A0u;  // the caption bar's colour in the tests
// The height of every bar buffer made by the test host and by `BarWith`, so the two kinds of
// bitmap can be compared pixel for pixel.
constexpr int kBarHeight = 27;

// Stands in for the skinned form, so that the controls are seen alone: takes the controls
// that register with its form, paints them into a caption-bar buffer and routes the mouse to
// them the way the skinned form does. Window commands are recorded, not carried out.
class TTestNCHost : public TKvHookWindowProc, public TKvNCCtrlHost {
 public:
  explicit TTestNCHost(TComponent* owner) : TKvHookWindowProc(owner) {}
  // Removes every entry for the control. The lifetime tests show a freed control calling this,
  // which is how it leaves the list.
  void UnlistNCCtrl(TKvSkinNCCtrlBase* ctrl) override { std::erase(FList, ctrl); }
  const std::vector<TKvSkinNCCtrlBase*>& NCCtrlList() const override { return FList; }

  // Paints in list order, so a later control covers an earlier one where they overlap. Hidden
  // controls are skipped, and the buffer's width follows the form's width.
  TBitmap32 PaintCaption() {
    TBitmap32 bar(DestForm()->Width(), kBarHeight);
    bar.Clear(kBar);
    for (TKvSkinNCCtrlBase* c : FList)
      if (c->Visible()) c->Paint(bar);
    return bar;
  }
  // Walks the list by index, reading the vector afresh on each pass, so a control added to it
  // during a move handler does not break the walk.
  void MouseMoved() {
    for (size_t i = 0; i < FList.size(); ++i) FList[i]->NCMouseMove({});
  }
  // The first visible control under the mouse that takes caption clicks gets the button.
  bool Route(bool down) {
    // Where controls overlap, list order decides which one gets the button. The failing-control
    // test puts two controls at (0, 0) for this reason.
    for (TKvSkinNCCtrlBase* c : FList) {
      if (!c->Visible() || !c->CursorEnter() || !c->TakesCaptionClick()) continue;
      if (down) c->LMouseDown();
      else c->LMouseUp();
      return true;
    }
    return false;
  }

  // The `WParam` of each `WM_SYSCOMMAND` the form received, in arrival order.
  std::vector<WPARAM> SysCommands;

 protected:
  void NewWndProc(TMessage& m) override {
    switch (m.Msg) {
      case MM_INSERTNCCTRL: {
        auto* c = reinterpret_cast<TKvSkinNCCtrlBase*>(m.WParam);
        // Registration arrives by a posted pointer. A control freed before the post is delivered
        // must not be listed, and a request repeated until taken must not list the control twice;
        // the lifetime tests check both.
        if (!TKvSkinNCCtrlBase::IsAlive(c) || std::ranges::find(FList, c) != FList.end()) return;
        FList.push_back(c);
        // Tells the control which host it has and that it is hooked. When the host is freed, the
        // control's parent object and hooked flag go back to null and false.
        c->SetParentObject(this);
        c->SetHooked(true);
        return;
      }
      case MM_NCINVALIDATE: return;  // the tests paint when they look
      case WM_SYSCOMMAND: SysCommands.push_back(m.WParam); return;
      // Every other message goes to the hook's normal handling.
      default: TKvHookWindowProc::NewWndProc(m);
    }
  }

 private:
  // Holds pointers only. The controls are owned by the form and remove themselves through
  // `UnlistNCCtrl`.
  std::vector<TKvSkinNCCtrlBase*> FList;
};

class NCCtrlTest : public SkinFormTest {
 protected:
  // A 500 by 300 window at (100, 100); the expected x positions in the tests below are worked from
  // this width of 500.
  NCCtrlTest() : SkinFormTest(Bounds(100, 100, 500, 300)) {
    // Lets picture names such as `KvSkinBtn_mini` resolve to skin images.
    InstallKvSkinImageLookup();
    form->SetColor(clWhite);
    // The host is owned by the form, so freeing the form also frees the host.
    host = new TTestNCHost(form);
    // Shows the form so it has a window. The posted registrations need that window, as the test
    // with a form shown later proves.
    Show();
  }
  // A control of class T owned by the form, registered with the host.
  template <class T>
  T* Add() {
    auto* c = new T(form);
    // A control asks for registration with a posted message. Pumping delivers it, so the control
    // is listed before this returns.
    desktop_.Pump();
    return c;
  }
  // The mouse at a point of the window (window coordinates), as the form reports a move.
  void Hover(TPoint p) {
    // The fake desktop works in screen coordinates, so the form's top-left is added. The host is
    // then told about the move, as the skinned form would report it.
    desktop_.MoveMouse(form->Left() + p.X, form->Top() + p.Y);
    host->MouseMoved();
  }
  void HoverCentre(TKvSkinNCCtrlBase* c) {
    const TRect r = c->ClientRect();
    // The centre's y is clamped at 0, so a control that starts above the window still gets a point
    // inside it.
    Hover({(r.Left + r.Right) / 2, std::max(0, (r.Top + r.Bottom) / 2)});
  }
  void ClickOn(TKvSkinNCCtrlBase* c) {
    HoverCentre(c);
    host->Route(true);
    host->Route(false);
  }
  bool Listed(TKvSkinNCCtrlBase* c) const {
    return std::ranges::find(host->NCCtrlList(), c) != host->NCCtrlList().end();
  }
  void Maximize() {
    form->SetWindowState(wsMaximized);
    desktop_.Pump();
  }

  TTestNCHost* host = nullptr;
};

// The smallest rectangle holding every pixel that is not the caption bar's colour.
TRect Drawn(const TBitmap32& bar) {
  // Starts inverted, with left at the width and right at 0. If nothing differs from the bar, the
  // result stays empty, which the removal test relies on.
  TRect r = Rect(bar.Width(), bar.Height(), 0, 0);
  for (int y = 0; y < bar.Height(); ++y)
    for (int x = 0; x < bar.Width(); ++x) {
      if (bar.Pixel(x, y) == kBar) continue;
      r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
      r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
    }
  return r;
}

// The bar with `frame` drawn at (x, y), as a button draws its state frame.
TBitmap32 BarWith(int width, const TKvSkinImage* frame, int x, int y) {
  TBitmap32 bar(width, kBarHeight);
  bar.Clear(kBar);
  // A null frame leaves a plain bar, which is what an unpainted caption looks like.
  if (frame != nullptr) bar.Draw(x, y, *frame);
  return bar;
}

// A loose test for red, so a pixel need not equal the font colour exactly to count.
bool Reddish(TColor32 c) { return RedComponent(c) > 200 && GreenComponent(c) < 80 && BlueComponent(c) < 80; }

bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
  // Bitmaps of different sizes never match; this check also keeps the pixel loop inside both
  // bitmaps.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// --- system buttons

TEST_F(NCCtrlTest, SystemButtonsSitEdgeToEdgeFromTheRightByKind) {
  struct Case {
    TSystemButtonKind kind;
    const char16_t* image;
    int x, width;
  };
  // The three kinds sit edge to edge from the right. Close takes 460 to 499 on the 500-wide form,
  // maximise ends at 460 (432 + 28), and minimise ends at 432 (404 + 28).
  for (const Case& c : {Case{bkClose, u"KvSkinBtn_close", 460, 39}, Case{bkMinimize, u"KvSkinBtn_mini", 404, 28},
                        Case{bkMaximize, u"KvSkinBtn_max", 432, 28}}) {
    auto* b = Add<TKvSkinSystemButton>();
    b->SetKind(c.kind);
    EXPECT_EQ(b->Picture()->Image(), c.image);
    // The buttons start one pixel above the window (top -1). A width of 39 gives a right edge of
    // 499 for close.
    EXPECT_EQ(b->ClientRect(), Rect(c.x, -1, c.x + c.width, 18)) << int(c.kind);
    EXPECT_TRUE(SamePixels(host->PaintCaption(), BarWith(500, b->Picture()->Frame(0), c.x, -1))) << int(c.kind);
    // Each case frees its button, so every kind is placed in an empty list, where it takes the
    // default slot for its kind.
    b->Free();
  }
}

TEST_F(NCCtrlTest, SystemButtonWithoutDefaultPlacementKeepsItsPlaceWhenTheKindChanges) {
  auto* b = Add<TKvSkinSystemButton>();
  // With default placement off, changing the kind swaps only the picture and leaves the x value as
  // set.
  b->Pos()->SetUseDefault(false);
  b->Pos()->SetXValue(200);
  b->SetKind(bkMinimize);
  EXPECT_EQ(b->Pos()->XValue(), 200);
  EXPECT_EQ(b->Picture()->Image(), u"KvSkinBtn_mini");
}

TEST_F(NCCtrlTest, SystemButtonsSendTheirWindowCommands) {
  auto* close = Add<TKvSkinSystemButton>();
  auto* minimize = Add<TKvSkinSystemButton>();
  minimize->SetKind(bkMinimize);
  auto* maximize = Add<TKvSkinSystemButton>();
  maximize->SetKind(bkMaximize);
  // The clicks happen in this order, so the commands must be recorded in the same order.
  for (TKvSkinSystemButton* b : {close, minimize, maximize}) ClickOn(b);
  EXPECT_EQ(host->SysCommands, (std::vector<WPARAM>{SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE}));
}

TEST_F(NCCtrlTest, MaximizeButtonShowsRestoreWhileMaximisedAndRestores) {
  auto* b = Add<TKvSkinSystemButton>();
  b->SetKind(bkMaximize);
  Maximize();
  // Stops here if the window did not really maximise, since every expectation below depends on
  // that.
  ASSERT_NE(GetWindowLong(form->Handle(), GWL_STYLE) & WS_MAXIMIZE, 0);
  const TBitmap32 bar = host->PaintCaption();
  EXPECT_EQ(b->Picture()->Image(), u"KvSkinBtn_restore");
  // Maximised, the button moves one unit towards the corner (its values less one).
  const int x = form->Width() - 67;
  // The default x value of the maximise button is 68 (500 - 432). Maximised it becomes 67 from the
  // right edge, and its top goes from -1 to -2.
  EXPECT_TRUE(SamePixels(bar, BarWith(bar.Width(), b->Picture()->Frame(0), x, -2)));
  ClickOn(b);
  EXPECT_EQ(host->SysCommands, (std::vector<WPARAM>{SC_RESTORE}));

  form->SetWindowState(wsNormal);
  desktop_.Pump();
  // Painting is where the button takes up the new window state, so the picture and position are
  // read after it.
  host->PaintCaption();
  EXPECT_EQ(b->Picture()->Image(), u"KvSkinBtn_max");
  // Back in the normal state, the stored value is the normal one, 68, not the 67 used while
  // maximised.
  EXPECT_EQ(b->Pos()->XValue(), 68);
}

// --- buttons

TEST_F(NCCtrlTest, HoverPressAndReleaseDriveTheButtonState) {
  auto* b = Add<TKvSkinNCButton>();
  b->Picture()->SetImage(u"KvSkinBtn_mini");
  b->Pos()->SetXValue(50);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  // The button takes its size from one frame of the picture, 28 by 19, placed at the given x of
  // 50.
  EXPECT_EQ(b->ClientRect(), Rect(50, 0, 78, 19));
  HoverCentre(b);
  EXPECT_EQ(b->State(), bsHot);
  EXPECT_TRUE(SamePixels(host->PaintCaption(), BarWith(500, b->Picture()->Frame(1), 50, 0)));
  host->Route(true);
  EXPECT_EQ(b->State(), bsPressed);
  EXPECT_TRUE(SamePixels(host->PaintCaption(), BarWith(500, b->Picture()->Frame(2), 50, 0)));
  // A release over the button fires `OnClick` once and returns the button to hot, not to normal,
  // because the mouse is still over it.
  host->Route(false);
  EXPECT_EQ(b->State(), bsHot);
  EXPECT_EQ(clicks, 1);
  // (10, 100) lies below the caption bar, so the control sees the mouse leave.
  Hover({10, 100});
  EXPECT_EQ(b->State(), bsNormal);
  EXPECT_FALSE(b->CursorEnter());
}

TEST_F(NCCtrlTest, GroupMembersReleaseEachOtherAndAllowAllUpToggles) {
  auto* first = Add<TKvSkinNCButton>();
  auto* second = Add<TKvSkinNCButton>();
  auto* other = Add<TKvSkinNCButton>();
  // `first` and `second` share group 1, while `other` is alone in group 2.
  for (auto [b, x, group] : {std::tuple{first, 10, 1}, std::tuple{second, 40, 1}, std::tuple{other, 70, 2}}) {
    b->Picture()->SetImage(u"KvSkinBtn_mini");
    b->Pos()->SetXValue(x);
    b->SetGroupIndex(group);
  }
  // `other` goes down first, so the later clicks in group 1 can be shown to leave it alone.
  ClickOn(other);
  ClickOn(first);
  EXPECT_TRUE(first->Down());
  ClickOn(second);
  EXPECT_FALSE(first->Down());
  EXPECT_TRUE(second->Down());
  EXPECT_TRUE(other->Down()) << "another group is left alone";
  ClickOn(second);
  // A second click on the button that is already down does not raise it while `AllowAllUp` is off.
  EXPECT_TRUE(second->Down()) << "without AllowAllUp a group member stays down";

  second->SetAllowAllUp(true);
  ClickOn(second);
  EXPECT_FALSE(second->Down());
  EXPECT_EQ(second->State(), bsNormal);
  ClickOn(second);
  EXPECT_TRUE(second->Down());
  Hover({10, 100});
  // The state follows `Down` here: a raised button would go back to normal once the mouse left.
  EXPECT_EQ(second->State(), bsPressed) << "a button that is down stays pressed after the mouse left";
}

TEST_F(NCCtrlTest, DisabledButtonShowsItsDisabledFrameAndIgnoresTheMouse) {
  auto* b = Add<TKvSkinNCButton>();
  b->Picture()->SetImage(u"KvSkinBtn_close");
  // Picks frame index 2 as the disabled picture; the paint check below compares against exactly
  // that frame at (0, 0).
  b->Picture()->SetDisable(2);
  b->SetEnabled(false);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  HoverCentre(b);
  // A disabled button stays normal under the mouse, so it never shows the hot frame.
  EXPECT_EQ(b->State(), bsNormal);
  EXPECT_TRUE(SamePixels(host->PaintCaption(), BarWith(500, b->Picture()->Frame(2), 0, 0)));
  host->Route(true);
  host->Route(false);
  EXPECT_EQ(b->State(), bsNormal);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicks, 0);
}

TEST_F(NCCtrlTest, ButtonCaptionGrowsTheButtonAndUsesTheHotFontWhenHot) {
  auto* b = Add<TKvSkinNCButton>();
  b->SetCaption(u"A much longer caption");
  b->Font()->SetColor(clBlack);
  b->HotFont()->SetColor(clRed);
  b->Pos()->SetXValue(20);
  const TSize text = TextExtent(*b->Font(), b->Caption());
  const TRect drawn = Drawn(host->PaintCaption());
  // The caption widens the button to the text's measured width, whatever width the picture would
  // give.
  EXPECT_EQ(b->Pos()->Width(), text.cx);
  EXPECT_GE(drawn.Left, 20);
  EXPECT_LE(drawn.Right, 20 + text.cx);
  HoverCentre(b);
  const TBitmap32 hot = host->PaintCaption();
  bool red = false;
  // The search for red stays inside the rectangle the black text covered, so red pixels can only
  // come from the hot font.
  for (int x = drawn.Left; x < drawn.Right && !red; ++x)
    for (int y = drawn.Top; y < drawn.Bottom && !red; ++y) red = Reddish(hot.Pixel(x, y));
  EXPECT_TRUE(red);
}

TEST_F(NCCtrlTest, AButtonCursorIsShownWhileInsideAndGivenBack) {
  auto* b = Add<TKvSkinNCButton>();
  b->SetCursor(crHandPoint);
  HoverCentre(b);
  // Entering the button hooks the cursor, and leaving gives it back; the hooked cursor is only
  // read here.
  EXPECT_TRUE(gHookedCursor);
  Hover({300, 100});
  EXPECT_FALSE(gHookedCursor);
}

// --- label and image

TEST_F(NCCtrlTest, LabelMeasuresItsTextOrItsMaxWidthAndCutsWithAnEllipsis) {
  auto* l = Add<TKvSkinNCLabel>();
  // A label starts at (5, 5).
  EXPECT_EQ(l->ClientRect().TopLeft(), Point(5, 5));
  l->SetCaption(u"A caption far too long to be shown in one hundred pixels");
  l->Font()->SetColor(clWhite);
  const TSize text = TextExtent(*l->Font(), l->Caption());
  // Without a maximum width, the label is exactly as large as its text.
  EXPECT_EQ(l->Width(), text.cx);
  EXPECT_EQ(l->Height(), text.cy);

  l->SetMaxWidth(100);
  l->SetEllipsisPosition(epEndEllipsis);
  // With a maximum width, the width is capped at that maximum even though the text is longer.
  EXPECT_EQ(l->Width(), 100);
  const TBitmap32 bar = host->PaintCaption();
  const TRect drawn = Drawn(bar);
  EXPECT_GE(drawn.Left, 5);
  EXPECT_LE(drawn.Right, 105);
  // The same text as DrawText cuts it in that width: it ends with the ellipsis.
  TBitmap32 expected(500, kBarHeight);
  expected.Clear(kBar);
  // The same rectangle the label uses: from (5, 5), 100 wide and one text line high, drawn in
  // opaque white.
  TRect r = Rect(5, 5, 105, 5 + text.cy);
  DrawText(expected, l->Caption(), r, DT_END_ELLIPSIS, *l->Font(), 0xFFFFFFFFu);
  EXPECT_TRUE(SamePixels(bar, expected));
}

TEST_F(NCCtrlTest, LabelAndImageTakeCaptionClicksOnlyWhileCapturingAndThenDragTheForm) {
  auto* l = Add<TKvSkinNCLabel>();
  l->SetCaption(u"Title");
  HoverCentre(l);
  // A capturing label takes the press and sends `SC_MOVE` plus `HTCAPTION`, which starts a drag of
  // the form.
  EXPECT_TRUE(host->Route(true));
  EXPECT_EQ(host->SysCommands, (std::vector<WPARAM>{SC_MOVE + static_cast<WPARAM>(HTCAPTION)}));
  l->SetCaptureMouse(false);
  // Once it stops capturing, no control takes the press, so `Route` reports that it found none.
  EXPECT_FALSE(host->Route(true));
  EXPECT_FALSE(l->BlocksCaptionDoubleClick());

  auto* i = Add<TKvSkinNCImage>();
  i->SetPicture(u"KvSkinBtn_mini");
  // The image starts at (2, 2) and takes the picture's whole size, 84 by 19, where a button with
  // the same picture is 28 wide.
  EXPECT_EQ(i->ClientRect(), Rect(2, 2, 86, 21));
  i->SetPicture(u"NoSuchPicture");
  // An unknown picture name leaves an empty rectangle at the image's place, not a failure.
  EXPECT_EQ(i->ClientRect(), Rect(2, 2, 2, 2));
}

TEST_F(NCCtrlTest, WhileMaximisedEveryControlMovesOneUnitUpAndLeft) {
  auto* b = Add<TKvSkinNCButton>();
  b->Picture()->SetImage(u"KvSkinBtn_mini");
  b->Pos()->SetXValue(30);
  b->Pos()->SetYValue(4);
  auto* i = Add<TKvSkinNCImage>();
  i->SetPicture(u"KvSkinBtn_close");
  Maximize();
  const TBitmap32 bar = host->PaintCaption();
  // The button's (30, 4) becomes (29, 3), and the image's default (2, 2) becomes (1, 1).
  EXPECT_EQ(b->ClientRect().TopLeft(), Point(29, 3));
  EXPECT_EQ(i->ClientRect().TopLeft(), Point(1, 1));
  // While maximised, the value read back is the shifted one.
  EXPECT_EQ(b->Pos()->XValue(), 29);
  // Values set while maximised are remembered as the normal ones.
  b->Pos()->SetXValue(40);
  host->PaintCaption();
  // The new normal value of 40 is shown at 39 while maximised.
  EXPECT_EQ(b->ClientRect().Left, 39);
  form->SetWindowState(wsNormal);
  desktop_.Pump();
  host->PaintCaption();
  // After restoring, the button is at 40, the value set while maximised, not at 30.
  EXPECT_EQ(b->ClientRect().TopLeft(), Point(40, 4));
  EXPECT_EQ(i->ClientRect().TopLeft(), Point(2, 2));
}

// --- the marquee

class NCMessageTest : public NCCtrlTest {
 protected:
  // Paints once at the end, since the marquee's area is worked out as it paints.
  TKvSkinNCMessage* AddMessage(const String& text, int width, uint8_t step) {
    auto* m = Add<TKvSkinNCMessage>();
    m->SetText(text);
    m->SetWidth(width);
    m->SetStep(step);
    m->Font()->SetColor(clRed);
    host->PaintCaption();
    return m;
  }
  // One call advances the fake clock by 100, which moves the text exactly one step; the first
  // marquee test checks this.
  void Tick() { desktop_.Advance(100); }
};

TEST_F(NCMessageTest, TextEntersFromTheRightAndStopsOnceOutWithoutLoopMode) {
  TKvSkinNCMessage* m = AddMessage(u"Hello", 60, 7);
  m->SetLoopMode(false);
  const TRect area = m->MessageRect();
  // The area is 60 wide and ends at 350 (290 to 350), at y 5, and is one line of the font high.
  EXPECT_EQ(area, Rect(350 - 60, 5, 350, 5 + TextHeight(*m->Font(), u"Hello")));
  Tick();
  // After one tick the text has moved one step of 7 from the right end: 350 - 7 = 343.
  EXPECT_EQ(m->DispX(), area.Right - 7);
  // Bounded at 100 ticks, so a marquee that never stops fails the test instead of hanging it.
  for (int ticks = 1; m->Scrolling() && ticks < 100; ++ticks) Tick();
  const int textWidth = TextWidth(*m->Font(), u"Hello");
  EXPECT_FALSE(m->Scrolling());
  EXPECT_LT(m->DispX() + textWidth, area.Left);
  // The text stops on the first step that carries its right end past the area's left end, not one
  // step later.
  EXPECT_GE(m->DispX() + textWidth + 7, area.Left) << "stops at the first step past the left end";
  const int stoppedAt = m->DispX();
  // Once stopped, further ticks do not move the text.
  Tick();
  EXPECT_EQ(m->DispX(), stoppedAt);
}

TEST_F(NCMessageTest, LoopModeStartsAgainAtTheRightAndStepZeroMovesOnePixel) {
  TKvSkinNCMessage* m = AddMessage(u"Hi", 30, 0);
  // A step of 0 is stored as 1, so the text always moves.
  EXPECT_EQ(m->Step(), 1);
  const TRect area = m->MessageRect();
  Tick();
  EXPECT_EQ(m->DispX(), area.Right - 1);
  Tick();
  EXPECT_EQ(m->DispX(), area.Right - 2);
  m->SetStep(20);
  int last = m->DispX();
  // Ticks until `DispX` jumps up, which shows the wrap. `last` keeps the position just before the
  // jump, bounded at 20 ticks.
  for (int i = 0; i < 20 && m->DispX() <= last; ++i) {
    last = m->DispX();
    Tick();
  }
  EXPECT_EQ(m->DispX(), area.Right) << "past the left end the text starts again at the right";
  // The jump happens only after one more step of 20 would take the text past the area's left end.
  EXPECT_LT(last + TextWidth(*m->Font(), u"Hi") - 20, area.Left);
  EXPECT_TRUE(m->Scrolling());
}

TEST_F(NCMessageTest, TextIsDrawnOntoTheWindowInsideTheArea) {
  TKvSkinNCMessage* m = AddMessage(u"WWWW", 200, 50);
  // Three steps of 50 leave the wide "WWWW" part-way into the 200-pixel area.
  for (int i = 0; i < 3; ++i) Tick();
  const TRect area = m->MessageRect();
  const TBitmap32 shot = desktop_.Screenshot();
  auto redIn = [&](int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = area.Top; y < area.Bottom; ++y)
        if (Reddish(shot.Pixel(form->Left() + x, form->Top() + y))) return true;
    return false;
  };
  // This reads the real window, not the host's buffer: red must appear between the text's start
  // and the area's right end.
  EXPECT_TRUE(redIn(m->DispX(), area.Right));
  // Nothing red is drawn past the area's right end, nor before the text's current x.
  EXPECT_FALSE(redIn(area.Right, area.Right + 40));
  EXPECT_FALSE(redIn(area.Left - 40, m->DispX()));
}

// --- the shared timer and the mouse leaving the form

TEST_F(NCCtrlTest, LeavingTheFormReturnsAHotButtonToNormalWithinATick) {
  auto* b = Add<TKvSkinNCButton>();
  int leaves = 0;
  b->OnMouseLeave = [&](TObject*) { ++leaves; };
  HoverCentre(b);
  ASSERT_EQ(b->State(), bsHot);
  desktop_.MoveMouse(5, 5);  // off the form, without a move the form would report
  // The form reports no move off the form, so nothing changes until the shared timer ticks.
  EXPECT_EQ(b->State(), bsHot);
  desktop_.Advance(100);
  EXPECT_EQ(b->State(), bsNormal);
  // `OnMouseLeave` fires once per leave.
  EXPECT_EQ(leaves, 1);
}

// A control whose tick always fails.
class TFailingTickButton : public TKvSkinNCButton {
 public:
  explicit TFailingTickButton(TComponent* owner) : TKvSkinNCButton(owner) {}
  // Throws on every call, including each tick of the shared timer.
  void DoTimer(TObject*) override { throw Exception("tick failed"); }
};

TEST_F(NCCtrlTest, OneFailingControlStopsNeitherTheTickNorTheMouseOfTheOthers) {
  auto* b = Add<TKvSkinNCButton>();
  auto* failing = Add<TFailingTickButton>();  // walked first: the tick goes from the last
  // The enter handler throws too, so the mouse path meets a failing control as well as the tick
  // path.
  failing->OnMouseEnter = [](TObject*) { throw Exception("enter failed"); };
  HoverCentre(b);  // both lie at (0, 0)
  EXPECT_TRUE(failing->CursorEnter());
  // `b` still became hot even though the control walked before it threw.
  EXPECT_EQ(b->State(), bsHot);
  desktop_.MoveMouse(5, 5);
  desktop_.Advance(100);
  EXPECT_EQ(b->State(), bsNormal);
}

// --- lifetime

TEST_F(NCCtrlTest, ControlFreedBeforeItsRegistrationArrivesIsNeverListed) {
  auto* gone = new TKvSkinNCButton(form);
  auto* kept = new TKvSkinNCButton(form);
  // The free happens before any pump, so `gone`'s posted registration arrives after `gone` is
  // already dead.
  gone->Free();
  desktop_.Pump();
  EXPECT_EQ(host->NCCtrlList(), std::vector<TKvSkinNCCtrlBase*>{kept});
  // Registration is asked for again until taken, and a control is listed once.
  desktop_.Advance(300);
  EXPECT_EQ(host->NCCtrlList().size(), 1u);
}

TEST_F(NCCtrlTest, ControlMadeBeforeTheFormHasAWindowRegistersOnceItHasOne) {
  // A second form, not yet shown and so without a window, with its own host.
  auto* later = new TForm(&Application());
  later->SetBorderStyle(bsNone);
  auto* laterHost = new TTestNCHost(later);
  auto* b = new TKvSkinNCButton(later);
  desktop_.Pump();
  // With no window, the pumped messages register nothing.
  EXPECT_TRUE(laterHost->NCCtrlList().empty());
  later->Show();
  desktop_.Advance(100);
  // After the form is shown, one tick brings the repeated request, and the host lists the control.
  EXPECT_EQ(laterHost->NCCtrlList(), std::vector<TKvSkinNCCtrlBase*>{b});
  EXPECT_TRUE(b->Hooked());
}

TEST_F(NCCtrlTest, ControlFreedByItsOwnerLeavesTheList) {
  auto* b = Add<TKvSkinNCButton>();
  auto* other = Add<TKvSkinNCButton>();
  ASSERT_TRUE(Listed(b));
  b->Free();
  // Freeing the control removes it from the host's list right away, with no pump.
  EXPECT_FALSE(Listed(b));
  EXPECT_FALSE(TKvSkinNCCtrlBase::IsAlive(b));
  HoverCentre(other);
  // The other control still takes clicks after a neighbour was freed.
  EXPECT_TRUE(host->Route(true));
}

TEST_F(NCCtrlTest, ControlsOutlivingTheirHostForgetIt) {
  auto* b = Add<TKvSkinNCButton>();
  host->Free();
  // Cleared so the fixture does not use the freed host.
  host = nullptr;
  EXPECT_EQ(b->ParentObject(), nullptr);
  EXPECT_FALSE(b->Hooked());
  b->Free();
}

TEST_F(NCCtrlTest, ControlRemovingItselfFromItsClickIsFreedOnlyAfterTheClick) {
  auto* b = Add<TKvSkinNCButton>();
  b->Picture()->SetImage(u"KvSkinBtn_mini");
  b->SetGroupIndex(1);
  bool aliveAfterLoop = false;
  b->OnClick = [&](TObject*) {
    b->RemoveSelf();
    // A handler that runs the message loop after asking for removal.
    desktop_.Advance(300);
    // Even though the message loop ran inside the handler, the control must still exist there.
    aliveAfterLoop = TKvSkinNCCtrlBase::IsAlive(b);
  };
  ClickOn(b);
  EXPECT_TRUE(aliveAfterLoop);
  ASSERT_TRUE(TKvSkinNCCtrlBase::IsAlive(b));
  EXPECT_TRUE(b->Down()) << "the click finished on a live control";
  // A control that asked for removal stops tracking the mouse, is not painted, and takes no
  // clicks.
  EXPECT_FALSE(b->CursorEnter());
  EXPECT_TRUE(Drawn(host->PaintCaption()).IsEmpty()) << "a control waiting for removal is not painted";
  EXPECT_FALSE(host->Route(true));
  desktop_.Advance(100);
  // The removal happens on the next tick after the click has finished.
  EXPECT_FALSE(TKvSkinNCCtrlBase::IsAlive(b));
  EXPECT_TRUE(host->NCCtrlList().empty());
}

TEST_F(NCCtrlTest, HubOutlivesItsTickWhenAHandlerFreesEveryControl) {
  auto* a = Add<TKvSkinNCButton>();
  Add<TKvSkinNCButton>();
  a->Pos()->SetXValue(100);
  // Freeing the form in the leave handler removes every control, and the host, while the shared
  // timer is ticking.
  a->OnMouseLeave = [&](TObject*) {
    form->Free();  // frees both controls (and the host) in the middle of the tick
    form = nullptr;
  };
  HoverCentre(a);
  // Hovering starts the shared timer hub.
  ASSERT_NE(gNCTimerHub(), nullptr);
  desktop_.MoveMouse(5, 5);
  desktop_.Advance(100);
  // The hub goes away once the last control is gone, even from inside its own tick.
  EXPECT_EQ(gNCTimerHub(), nullptr);
  // The next control starts a new hub that ticks.
  form = new TForm(&Application());
  form->SetBorderStyle(bsNone);
  form->SetBoundsRect(Bounds(100, 100, 500, 300));
  host = new TTestNCHost(form);
  Show();
  auto* b = Add<TKvSkinNCButton>();
  EXPECT_TRUE(Listed(b));
  HoverCentre(b);
  desktop_.MoveMouse(5, 5);
  desktop_.Advance(100);
  // A hub made afresh still ticks and ends the hover.
  EXPECT_EQ(b->State(), bsNormal);
}


// --- on the skinned form, driven by the mouse

class NCOnSkinFormTest : public SkinFormFixture {
 protected:
  NCOnSkinFormTest() {
    // The same 500 by 300 window as the host tests, here on the real skinned form.
    form->SetBoundsRect(Bounds(100, 100, 500, 300));
    Show();
  }
  template <class T>
  T* Add() {
    auto* c = new T(form);
    // Delivers the posted registration to the skin, the skinned form's control host.
    desktop.Pump();
    return c;
  }
  // The mouse over the middle of a control (screen coordinates).
  TPoint Centre(TKvSkinNCCtrlBase* c) const {
    const TRect r = c->ClientRect();
    // Screen coordinates, with y clamped at 0 as in `HoverCentre`.
    return {form->Left() + (r.Left + r.Right) / 2, form->Top() + std::max(0, (r.Top + r.Bottom) / 2)};
  }
  TBitmap32 Shot(TKvSkinNCCtrlBase* c) const {
    TRect r = c->ClientRect();
    // `ClientRect` is in window coordinates, so it is offset by the form's position before the
    // screen is read.
    OffsetRect(r, form->Left(), form->Top());
    return desktop.Screenshot(r);
  }
};

TEST_F(NCOnSkinFormTest, HoverLightsTheButtonAndClicksMaximiseAndRestore) {
  auto* close = Add<TKvSkinSystemButton>();
  auto* maximize = Add<TKvSkinSystemButton>();
  maximize->SetKind(bkMaximize);
  // The skin lists the controls in the order they were made.
  ASSERT_EQ(skin->NCCtrlList(), (std::vector<TKvSkinNCCtrlBase*>{close, maximize}));
  desktop.Pump();
  const TBitmap32 normal = Shot(maximize);
  const TPoint p = Centre(maximize);
  desktop.MoveMouse(p.X, p.Y);
  EXPECT_EQ(maximize->State(), bsHot);
  EXPECT_EQ(close->State(), bsNormal);
  desktop.Pump();
  // The screen under the button changes once the hot frame is painted.
  EXPECT_FALSE(SamePixels(normal, Shot(maximize))) << "the hot frame is shown";

  desktop.Click(p.X, p.Y);
  // A real click on the real form maximises the window, and the picture becomes the restore one.
  ASSERT_TRUE(IsZoomed(Handle()));
  EXPECT_EQ(maximize->Picture()->Image(), u"KvSkinBtn_restore");
  // The button moves when the window maximises, so its centre is found again.
  const TPoint q = Centre(maximize);
  desktop.Click(q.X, q.Y);
  EXPECT_FALSE(IsZoomed(Handle()));
  EXPECT_EQ(maximize->Picture()->Image(), u"KvSkinBtn_max");
}

TEST_F(NCOnSkinFormTest, LeavingTheFormEndsTheHoverWithinATick) {
  auto* close = Add<TKvSkinSystemButton>();
  const TPoint p = Centre(close);
  desktop.MoveMouse(p.X, p.Y);
  ASSERT_EQ(close->State(), bsHot);
  // (1000, 800) is outside the form; only the tick can end the hover.
  desktop.MoveMouse(1000, 800);
  desktop.Advance(100);
  EXPECT_EQ(close->State(), bsNormal);
}

TEST_F(NCOnSkinFormTest, HintShowsBelowRightOfTheCursorWhileInside) {
  auto* close = Add<TKvSkinSystemButton>();
  close->SetHint(u"Close");
  const TPoint p = Centre(close);
  desktop.MoveMouse(p.X, p.Y);
  // Some window other than the form lies 18 pixels right of and below the cursor, and that window
  // is taken to be the hint.
  const HWND hint = WindowFromPoint({p.X + 18, p.Y + 18});
  ASSERT_NE(hint, nullptr);
  EXPECT_NE(hint, Handle());
  // At 14 pixels the point is still on the form, so the hint begins between the two offsets.
  EXPECT_EQ(WindowFromPoint({p.X + 14, p.Y + 14}), Handle());
  // Into the client area, where the form reports no non-client moves: the tick ends the hover.
  desktop.MoveMouse(p.X - 100, p.Y + 100);
  desktop.Advance(100);
  EXPECT_EQ(close->State(), bsNormal);
  // Once the hover ends, the hint window is gone or hidden.
  EXPECT_FALSE(IsWindow(hint) && IsWindowVisible(hint));
}

TEST_F(NCOnSkinFormTest, CloseButtonClosesTheForm) {
  auto* close = Add<TKvSkinSystemButton>();
  const TPoint p = Centre(close);
  // The form's own close handling hides it.
  desktop.Click(p.X, p.Y);
  EXPECT_FALSE(form->Visible());
}

TEST_F(NCOnSkinFormTest, MaximisedImageMovesAlsoByTheFrameWidth) {
  // A 10 by 10 magenta picture that is easy to find on the screen.
  TKvSkinImage square;
  square.SetSize(10, 10);
  square.Clear(0xFFFF00FFu);
  // Gives the test square by name and sends every other name to the skin's resource manager.
  SetKvImageLookup([&](const TKvResID& id, bool dpi) {
    return id == u"TestSquare" ? &square : TKvSkinResManagerObj()->GetImageByName(id, dpi);
  });
  struct TRestore {
    // Puts the default lookup back even when an `ASSERT` ends the test early, because the
    // destructor still runs.
    ~TRestore() { InstallKvSkinImageLookup(); }
  } restore;
  auto* i = Add<TKvSkinNCImage>();
  i->SetPicture(u"TestSquare");
  auto magentaColumns = [&] {
    // One row of pixels at y 5 across the first 20 columns of the window.
    const TBitmap32 shot = desktop.Screenshot(Bounds(form->Left(), form->Top() + 5, 20, 1));
    std::vector<int> xs;
    for (int x = 0; x < 20; ++x)
      if (shot.Pixel(x, 0) == 0xFFFF00FFu) xs.push_back(x);
    return xs;
  };
  desktop.Pump();
  // Normal: the image's default x of 2 gives columns 2 to 11.
  EXPECT_EQ(magentaColumns(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  ShowWindow(Handle(), SW_MAXIMIZE);
  desktop.Advance(100);
  // The expected columns below are worked from a frame width of 2.
  ASSERT_EQ(skin->OldFramWidth(), 2);
  // One unit for every control, the frame width (2) for images: from x = -1.
  EXPECT_EQ(magentaColumns(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// A title bar as an application builds it, written out for people to look at.
TEST_F(NCOnSkinFormTest, TitleBarPicture) {
  auto* title = Add<TKvSkinNCLabel>();
  title->SetCaption(u"Caption-bar controls");
  title->Font()->SetColor(clWhite);
  title->Pos()->SetXValue(92);
  auto* icon = Add<TKvSkinNCImage>();
  icon->SetPicture(u"KvSkinBtn_mini");
  icon->Pos()->SetXValue(4);
  icon->Pos()->SetYValue(4);
  // Each kind takes its default slot at the right, whatever order they are made in.
  for (TSystemButtonKind kind : {bkClose, bkMaximize, bkMinimize}) Add<TKvSkinSystemButton>()->SetKind(kind);
  auto* message = Add<TKvSkinNCMessage>();
  message->SetText(u"News scrolls here");
  message->SetWidth(150);
  message->Font()->SetColor(clYellow);
  desktop.Pump();
  // Twelve steps scroll the message into view before the picture is taken.
  for (int i = 0; i < 12; ++i) desktop.Advance(100);
  std::filesystem::create_directories(KV_PICTURE_DIR);
  // The top 40 rows of the window, which cover the whole caption bar.
  const TBitmap32 bar = desktop.Screenshot(Bounds(form->Left(), form->Top(), form->Width(), 40));
  bar.SaveToFile(S(KV_PICTURE_DIR "/nc_title_bar.png"));
}

// --- streaming

TEST(NCCtrlStreaming, DefaultsAreLeftOutAndPlacesAlwaysWritten) {
  // Streaming needs a desktop and the registered classes, but no form.
  THeadlessDesktop desktop;
  RegisterKvSkinForms();
  auto text = [](TComponent* c) {
    TMemoryStream m;
    WriteComponentText(m, c);
    return std::string(m.Bytes().begin(), m.Bytes().end());
  };
  // Made with no owner so it never registers with a host; `TOwned` frees it.
  TOwned<TKvSkinSystemButton> b(new TKvSkinSystemButton(nullptr));
  const std::string plain = text(b.get());
  // Position values are written even when they hold their defaults.
  for (const char* name : {"Pos.Align = caRight", "Pos.XValue = 40", "Pos.YValue = -1", "Pos.UseDefault = True"})
    EXPECT_NE(plain.find(name), std::string::npos) << name << "\n" << plain;
  // Properties still at their defaults are left out of the text.
  for (const char* name : {"Kind", "Enabled", "Visible", "PutSide", "CloseImage", "Down"})
    EXPECT_EQ(plain.find(name), std::string::npos) << name << "\n" << plain;

  TOwned<TKvSkinNCMessage> m(new TKvSkinNCMessage(nullptr));
  m->SetLoopMode(false);
  m->SetWidth(120);
  const std::string changed = text(m.get());
  TOwned<TKvSkinNCMessage> copy(new TKvSkinNCMessage(nullptr));
  // Reads the text written above back into a fresh message control.
  TMemoryStream s(std::vector<uint8_t>(changed.begin(), changed.end()));
  ReadComponent(s, copy.get());
  EXPECT_FALSE(copy->LoopMode());
  EXPECT_EQ(copy->Width(), 120);
  // Properties not written keep their defaults in the copy: a speed of 100 and the hand cursor.
  EXPECT_EQ(copy->Speed(), 100u);
  EXPECT_EQ(copy->Cursor(), crHandPoint);

  // Sizes from a form file cannot make the controls allocate without limit.
  m->SetWidth(2000000000);
  // An oversized width is capped at 16384 or less.
  EXPECT_LE(m->Width(), 16384);
  TOwned<TKvSkinNCLabel> l(new TKvSkinNCLabel(nullptr));
  l->SetMaxWidth(-5);
  // A negative maximum width counts as no limit, so the label measures its default text.
  EXPECT_EQ(l->Width(), TextWidth(*l->Font(), u"NCLabel"));
}

}  // namespace
}  // namespace kv::test
