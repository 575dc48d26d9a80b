// The skinned scroll bar: its geometry, the clamping of range, page and position with the
// events they raise, and pressing arrows, track and thumb on the virtual clock.
#include <vector>

#include "ScrollFixture.h"
#include "forms/uKvSkinScrollBox.h"
#include "platform/win/WinConsts.h"

namespace kv::test {

class ScrollBarTest : public ScrollFixture {
 protected:
  ScrollBarTest() {
    bar = Bar(sbVertical, 20, 20, 200);
    bar->OnChange = [this](TObject*) { ++changes; };
  }
  // Screen point of a bar-relative point (the form is at the origin, without a frame).
  void MoveTo(int x, int y) { desktop.MoveMouse(20 + x, 20 + y); }
  TKvSkinScrollBar* bar = nullptr;
  int changes = 0;
};

TEST_F(ScrollBarTest, VerticalGeometryFollowsRangePageAndPosition) {
  struct Case {
    int pageSize, position;
    TRect thumb;
  };
  // Without a page the thumb has its minimum length; with a page it is raised to it too
  // (Round(182 x 10 / 101) = 18 < 21), and it travels over the range less the page.
  const std::vector<Case> cases = {
      {0, 50, TRect{0, 90, 10, 110}},
      {10, 50, TRect{0, 98, 10, 118}},
      {0, 0, TRect{0, 9, 10, 29}},
      {0, 100, TRect{0, 171, 10, 191}},
      {50, 0, TRect{0, 9, 10, 99}},
  };
  for (const Case& c : cases) {
    bar->SetRange(0, 100, c.pageSize, c.position);
    bar->CalcRects();
    EXPECT_EQ(bar->Button(TKvSkinScrollBar::THUMB).Rect, c.thumb) << c.pageSize << " " << c.position;
  }
  EXPECT_EQ(bar->Button(TKvSkinScrollBar::DOWNBUTTON).Rect, (TRect{0, 0, 10, 9}));
  EXPECT_EQ(bar->Button(TKvSkinScrollBar::UPBUTTON).Rect, (TRect{0, 191, 10, 200}));
  EXPECT_EQ(bar->TrackArea(), (TRect{0, 9, 10, 191}));
}

TEST_F(ScrollBarTest, PageLargerThanRangePutsTheThumbAtTheStartOrTheRightEnd) {
  bar->SetRange(0, 10, 50, 0);
  bar->CalcRects();
  EXPECT_EQ(bar->Button(TKvSkinScrollBar::THUMB).Rect.Top, 9);
  EXPECT_EQ(bar->Position(), 0);

  TKvSkinScrollBar* horz = Bar(sbHorizontal, 40, 250, 200);
  horz->SetRange(0, 10, 50, 0);
  horz->CalcRects();
  EXPECT_EQ(horz->Button(TKvSkinScrollBar::THUMB).Rect.Right, 191);
}

TEST_F(ScrollBarTest, ThicknessFollowsTheTrackPicture) {
  Show();
  EXPECT_EQ(bar->Width(), 10);
  bar->SetBounds(20, 20, 30, 200);
  EXPECT_EQ(bar->Width(), 10);
  TKvSkinScrollBar* horz = Bar(sbHorizontal, 40, 250, 200);
  horz->SetBounds(40, 250, 200, 40);
  EXPECT_EQ(horz->Height(), 10);
}

TEST_F(ScrollBarTest, PositionIsClampedAndRaisesOnChangeOnlyWhenItMoves) {
  bar->SetRange(0, 100, 10, 0);
  changes = 0;
  bar->SetPosition(500);
  EXPECT_EQ(bar->Position(), 91);
  EXPECT_EQ(changes, 1);
  bar->SetPosition(91);
  EXPECT_EQ(changes, 1);
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(changes, 2);
  // SetRange stores a valid position without an event, and clamps an invalid one with one.
  bar->SetRange(0, 100, 10, 40);
  EXPECT_EQ(changes, 2);
  bar->SetRange(0, 100, 10, 95);
  EXPECT_EQ(bar->Position(), 91);
  EXPECT_EQ(changes, 3);
}

TEST_F(ScrollBarTest, RangeSettersKeepValidPositionsWithAMinimumAboveZero) {
  struct Case {
    const char* name;
    int min, max, page, position;
    bool pageLast;  // the page is set after the position (as a stream may order them)
    int expected;
  };
  const std::vector<Case> cases = {
      // 150 is valid in 100..200 with a page of 20; it must not be moved.
      {"max with minimum", 100, 200, 20, 150, false, 150},
      // A page set after a position near the end is kept and the position follows it.
      {"page after position", 0, 100, 10, 95, true, 91},
      // A page larger than the range never puts the position below the minimum.
      {"page beyond range", 10, 20, 50, 15, false, 10},
  };
  for (const Case& c : cases) {
    auto* b = new TKvSkinScrollBar(form);
    b->SetMin(c.min);
    b->SetMax(c.max);
    if (c.pageLast) {
      b->SetPosition(c.position);
      b->SetPageSize(c.page);
    } else {
      b->SetPageSize(c.page);
      b->SetPosition(c.position);
      b->SetMax(c.max);
    }
    EXPECT_EQ(b->Position(), c.expected) << c.name;
    EXPECT_GE(b->Position(), b->Min()) << c.name;
    EXPECT_GT(b->PageSize(), 0) << c.name;
    b->Free();
  }
}

TEST_F(ScrollBarTest, AutoHideShowsTheBarExactlyWhileThereIsAPage) {
  bar->SetAutoHide(true);
  EXPECT_FALSE(bar->Visible());
  bar->SetRange(0, 100, 10, 0);
  EXPECT_TRUE(bar->Visible());
  bar->SetRange(0, 100, 0, 0);
  EXPECT_FALSE(bar->Visible());
}

TEST_F(ScrollBarTest, HeldArrowRepeatsAfterAWaitAndPausesOffTheArrow) {
  Show();
  bar->SetRange(0, 1000, 0, 0);
  MoveTo(5, 195);  // the bottom arrow increases the position
  desktop.Press();
  EXPECT_EQ(bar->Position(), 1);  // one step at once
  desktop.Advance(60);
  EXPECT_EQ(bar->Position(), 1);
  desktop.Advance(2);
  EXPECT_EQ(bar->Position(), 2);  // 11 ms wait, then 50 ms steps: the second at 61 ms
  desktop.Advance(50);
  EXPECT_EQ(bar->Position(), 3);
  MoveTo(5, 100);  // off the arrow: paused
  desktop.Advance(200);
  EXPECT_EQ(bar->Position(), 3);
  MoveTo(5, 195);  // back: resumed
  desktop.Advance(50);
  EXPECT_EQ(bar->Position(), 4);
  desktop.Release();
  desktop.Advance(200);
  EXPECT_EQ(bar->Position(), 4);
}

TEST_F(ScrollBarTest, TrackPressPagesUntilTheThumbReachesThePointer) {
  Show();
  bar->SetRange(0, 100, 10, 0);
  bar->SetLargeChange(10);
  int pageDowns = 0;
  bar->OnPageDown = [&](TObject*) { ++pageDowns; };
  MoveTo(5, 150);
  desktop.Press();
  EXPECT_EQ(bar->Position(), 10);
  desktop.Advance(1000);
  desktop.Release();
  bar->CalcRects();
  const TRect thumb = bar->Button(TKvSkinScrollBar::THUMB).Rect;
  EXPECT_LE(thumb.Top, 150);
  EXPECT_GE(thumb.Bottom, 150 - 10);
  EXPECT_EQ(pageDowns, bar->Position() / 10);
}

TEST_F(ScrollBarTest, DraggingTheThumbMapsTheTrackOntoTheRange) {
  Show();
  bar->SetRange(0, 100, 0, 0);
  int lastChanges = 0;
  bar->OnLastChange = [&](TObject*) { ++lastChanges; };
  MoveTo(5, 15);  // on the thumb at the top
  desktop.Press();
  MoveTo(5, 15 + 81);  // half of the 162-pixel travel
  EXPECT_EQ(bar->Position(), 50);
  MoveTo(5, 400);  // far beyond the end: clamped
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(lastChanges, 0);
  desktop.Release();
  EXPECT_EQ(lastChanges, 1);
}

TEST_F(ScrollBarTest, RightClickRaisesOnMouseDownOnceAndDoesNotScroll) {
  Show();
  bar->SetRange(0, 100, 0, 50);
  int downs = 0;
  bar->OnMouseDown = [&](TObject*, TMouseButtonKind, TShiftState, int, int) { ++downs; };
  MoveTo(5, 195);
  desktop.Click(20 + 5, 20 + 195, TMouseButton::Right);
  desktop.Advance(200);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(bar->Position(), 50);
}

TEST_F(ScrollBarTest, FocusedBarTakesArrowKeysAndTheWheel) {
  bar->SetCanFocused(true);
  Show();
  bar->SetRange(0, 100, 0, 50);
  bar->SetFocus();
  desktop.Pump();
  desktop.PressKey(VK_DOWN);
  EXPECT_EQ(bar->Position(), 51);
  desktop.PressKey(VK_UP);
  desktop.PressKey(VK_UP);
  EXPECT_EQ(bar->Position(), 49);
  MoveTo(5, 100);
  desktop.Wheel(-120);
  EXPECT_EQ(bar->Position(), 50);
}

TEST_F(ScrollBarTest, DisabledBarDrawsNoThumb) {
  Show();
  bar->SetRange(0, 100, 0, 50);
  auto thumbPixel = [&] {
    desktop.Pump();
    return desktop.Screenshot(Bounds(20 + 5, 20 + 100, 1, 1)).Pixel(0, 0);
  };
  const TColor32 enabled = thumbPixel();
  bar->SetEnabled(false);
  EXPECT_NE(thumbPixel(), enabled);
}

TEST_F(ScrollBarTest, BindingIsForgottenAndAMissingTrackPictureLeavesNoWidth) {
  auto* host = Place<TKvSkinScrollBox>(form, 0, 0, 50, 50);
  bar->SetBindingWinControl(host);
  host->Free();
  EXPECT_EQ(bar->BindingWinControl(), nullptr);
  Show();
  bar->SetImage(0, u"");  // without its track picture a vertical bar has no width
  bar->SetBounds(20, 20, 10, 150);
  desktop.Pump();
  EXPECT_EQ(bar->Width(), 0);
}

}  // namespace kv::test
