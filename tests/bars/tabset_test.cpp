// The skinned tab set: close buttons (forbidden ones, handlers that delete their tab) and
// reordering tabs by dragging, driven by injected input on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ToolbarFixture.h"
#include "bars/uKvSkinTabset.h"
#include "platform/win/WinConsts.h"

namespace kv::test {
namespace {

class TabsetTest : public BarFormTest {
 protected:
  static constexpr int kTabWidth = 90;
  TKvSkinTabset* AddTabs(int count) {
    tabs = AddBar<TKvSkinTabset>(400, count);
    tabs->SetButtonWidth(kTabWidth);  // four fit: no scroll buttons
    originals.clear();
    for (int i = 0; i < count; ++i) {
      originals.push_back(tabs->Items()->Items(i));
      originals.back()->SetGroupIndex(1);  // one selected tab at a time
    }
    return tabs;
  }
  // The captions in collection order.
  std::vector<String> Order() const {
    std::vector<String> order;
    for (int i = 0; i < tabs->Items()->Count(); ++i) order.push_back(tabs->Items()->Items(i)->Text()->Text());
    return order;
  }
  // Presses at `from`, moves to `to` in 10-pixel steps with a tick between them, releases.
  void Drag(TPoint from, TPoint to, bool cancel = false) {
    MoveTo(from);
    desktop_.Press();
    const int steps = std::max(1, std::abs(to.X - from.X) / 10);
    for (int i = 1; i <= steps; ++i) {
      MoveTo(Point(from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps));
      desktop_.Advance(10);
    }
    if (cancel) desktop_.PressKey(VK_ESCAPE);
    desktop_.Release();
    desktop_.Advance(10);
  }
  TKvSkinTabset* tabs = nullptr;
  std::vector<TKvSkinToolbarItem*> originals;
};

TEST_F(TabsetTest, DraggingTheFirstTabOfFourOntoTheThirdMovesItToIndexTwo) {
  AddTabs(4);
  tabs->SetAllowDragTab(true);
  int clicks = 0, ends = 0;
  tabs->OnItemClick = [&](TObject*, int) { ++clicks; };
  tabs->OnEndDrag = [&](TObject*, TObject*, int, int) { ++ends; };
  Show();
  tabs->LayoutItems();
  const TPoint third = ItemPoint(tabs, 2);
  Drag(ItemPoint(tabs, 0), third);
  EXPECT_EQ(Order(), (std::vector<String>{u"B1", u"B2", u"B0", u"B3"}));
  EXPECT_EQ(tabs->Items()->Items(2), originals[0]);
  EXPECT_TRUE(originals[0]->Visible());
  EXPECT_EQ(tabs->DragPlaceholder(), nullptr);
  EXPECT_EQ(tabs->DragItemIndex(), -1);
  EXPECT_EQ(clicks, 0);  // a drag is not a click
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(tabs->FocusItemIndex(), 2);  // the pressed tab, where it went

  Drag(ItemPoint(tabs, 3), ItemPoint(tabs, 0));  // and back to the left: the last one first
  EXPECT_EQ(Order(), (std::vector<String>{u"B3", u"B1", u"B2", u"B0"}));
}

// While the pointer is over the tab set a placeholder shows where the tab would land; Esc, or
// a release outside, leaves the order as it was.
TEST_F(TabsetTest, ACancelledDragLeavesTheOrder) {
  AddTabs(4);
  tabs->SetAllowDragTab(true);
  Show();
  tabs->LayoutItems();
  MoveTo(ItemPoint(tabs, 0));
  desktop_.Press();
  MoveTo(ItemPoint(tabs, 2));
  desktop_.Advance(10);
  ASSERT_NE(tabs->DragPlaceholder(), nullptr);
  EXPECT_FALSE(originals[0]->Visible());
  EXPECT_FALSE(tabs->DragPlaceholder()->Text()->Visible());
  desktop_.PressKey(VK_ESCAPE);
  desktop_.Release();
  EXPECT_EQ(Order(), (std::vector<String>{u"B0", u"B1", u"B2", u"B3"}));
  EXPECT_TRUE(originals[0]->Visible());
  Drag(ItemPoint(tabs, 0), form->ClientToScreen(Point(200, 200)));
  EXPECT_EQ(Order(), (std::vector<String>{u"B0", u"B1", u"B2", u"B3"}));
  EXPECT_EQ(tabs->Items()->Count(), 4);
}

TEST_F(TabsetTest, AForbiddenCloseButtonIsNeitherDrawnNorHot) {
  AddTabs(3);
  tabs->SetCloseButtonVisible(true);
  tabs->OnPaintCloseButton = [](TObject*, TKvSkinToolbarItem* item, bool& allow) { allow = item->Index() != 0; };
  std::vector<int> closed;
  tabs->OnCloseButtonClick = [&](TObject*, int i) { closed.push_back(i); };
  Show();
  tabs->LayoutItems();
  EXPECT_TRUE(tabs->CloseButtonRect(0).IsEmpty());
  const TRect allowed = tabs->CloseButtonRect(1);
  ASSERT_FALSE(allowed.IsEmpty());
  // Where tab 0's button would be: the same place in its tab.
  const TRect corner = Rect(allowed.Left - kTabWidth, allowed.Top, allowed.Right - kTabWidth, allowed.Bottom);
  MoveTo(Centre(tabs, corner));
  EXPECT_EQ(tabs->HotItemIndex(), 0);
  EXPECT_EQ(tabs->CloseButtonHotIndex(), -1);
  // Tab 0's corner looks as it does without close buttons; tab 1's does not.
  const auto corners = [&] {
    MoveTo(form->ClientToScreen(Point(200, 200)));
    tabs->Repaint();
    std::vector<TColor32> pixels;
    for (const TRect& r : {corner, allowed})
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) pixels.push_back(tabs->BodyBuffer().Pixel(x, y));
    return pixels;
  };
  const std::vector<TColor32> with = corners();
  tabs->SetCloseButtonVisible(false);
  const std::vector<TColor32> without = corners();
  tabs->SetCloseButtonVisible(true);
  const size_t half = with.size() / 2;
  EXPECT_TRUE(std::equal(with.begin(), with.begin() + half, without.begin()));
  EXPECT_FALSE(std::equal(with.begin() + half, with.end(), without.begin() + half));
  ClickAt(Centre(tabs, corner));
  EXPECT_TRUE(closed.empty());
  EXPECT_TRUE(tabs->Items()->Items(0)->Down());  // an ordinary press on the tab
  MoveTo(Centre(tabs, allowed));
  EXPECT_EQ(tabs->CloseButtonHotIndex(), 1);
  ClickAt(Centre(tabs, allowed));
  EXPECT_EQ(closed, (std::vector<int>{1}));
}

// The normal use of the close button: its handler deletes the tab. Every index then points
// at the tab it pointed at before, or is cleared.
TEST_F(TabsetTest, DeletingATabFromItsCloseButtonLeavesValidIndexes) {
  AddTabs(4);
  tabs->SetCloseButtonVisible(true);
  tabs->OnCloseButtonClick = [&](TObject*, int i) { tabs->Items()->Delete(i); };
  Show();
  tabs->LayoutItems();
  ClickAt(ItemPoint(tabs, 2));
  ASSERT_EQ(tabs->FocusItemIndex(), 2);
  ClickAt(Centre(tabs, tabs->CloseButtonRect(1)));
  EXPECT_EQ(Order(), (std::vector<String>{u"B0", u"B2", u"B3"}));
  EXPECT_EQ(tabs->FocusItemIndex(), 1);
  EXPECT_TRUE(tabs->Items()->Items(1)->Down());
  // The tab that slid under the pointer is the hot one, close button included.
  EXPECT_EQ(tabs->HotItemIndex(), 1);
  EXPECT_EQ(tabs->CloseButtonHotIndex(), 1);
  tabs->Repaint();
  tabs->LayoutItems();
  ClickAt(Centre(tabs, tabs->CloseButtonRect(1)));  // now the focused tab itself
  EXPECT_EQ(Order(), (std::vector<String>{u"B0", u"B3"}));
  EXPECT_EQ(tabs->FocusItemIndex(), -1);
  tabs->Repaint();
  tabs->LayoutItems();
  MoveTo(ItemPoint(tabs, 1));
  EXPECT_EQ(tabs->HotItemIndex(), 1);
}

}  // namespace
}  // namespace kv::test
