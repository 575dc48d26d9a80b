// The skinned tool bar on the built-in skin: layout, groups, drop-down parts, scrolling on the
// virtual clock, deleting items under the pointer, actions and streaming.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ToolbarFixture.h"
#include "bars/uKvSkinBarsRegister.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/ActnList.h"
#include "platform/win/System.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"

namespace kv::test {
namespace {

using ToolbarTest = BarFormTest;

struct WidthCase {
  const char* name;
  int space;
  std::vector<TToolbarItemKind> kinds;
  std::vector<int> widths;  // of the buttons, in order
};

// Shared widths fill the bar exactly, spaces included: the last button ends a space before
// the edge and nothing scrolls.
TEST_F(ToolbarTest, ZeroButtonWidthSharesTheBarLessTheSpaces) {
  const std::vector<WidthCase> cases = {
      {"no spacing", 0, {tkButton, tkButton, tkButton}, {66, 66, 68}},
      {"spacing", 3, {tkButton, tkButton, tkButton}, {62, 62, 64}},
      {"spacer", 3, {tkButton, tkSpacer, tkButton}, {92, 93}},
  };
  // Each case gets a fresh 200-wide bar that is freed at the end, so no case sees another's items.
  // With space 3 the row is 3+62+3+62+3+64+3 = 200, so the last button ends at 197. The odd pixels
  // go to the last button: 66+66+68 = 200. With a spacer the row is 3+92+3+3+3+93+3 = 200, the
  // spacer being as wide as the space.
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* bar = AddBar(200, 0);
    bar->SetButtonWidth(0);
    bar->SetSpaceSize(c.space);
    for (TToolbarItemKind kind : c.kinds) bar->Items()->Add()->SetKind(kind);
    bar->LayoutItems();
    std::vector<int> widths;
    // The rightmost edge over all items, spacers included, must stop exactly one space short of
    // 200.
    int right = 0;
    for (int i = 0; i < bar->Items()->Count(); ++i) {
      const TKvSkinToolbarItem* item = bar->Items()->Items(i);
      if (item->Kind() == tkButton) widths.push_back(item->Rect().Width());
      right = std::max(right, item->Rect().Right);
    }
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(right, 200 - c.space);
    EXPECT_FALSE(bar->EnabledScroll());
    bar->Free();
  }
}

// Items 0 and 1 share group 1, so they latch like radio buttons. Items 2 and 3 stay in group 0,
// and only 3 may be raised again by a second press.
TEST_F(ToolbarTest, GroupsLatchAndGroupZeroIsMomentary) {
  auto* bar = AddBar(300, 4);
  bar->Items()->Items(0)->SetGroupIndex(1);
  bar->Items()->Items(1)->SetGroupIndex(1);
  bar->Items()->Items(3)->SetAllowAllUp(true);
  std::vector<int> downs, clicks;
  bar->OnItemDown = [&](TObject*, int i) { downs.push_back(i); };
  bar->OnItemClick = [&](TObject*, int i) { clicks.push_back(i); };
  Show();
  bar->LayoutItems();
  auto down = [&](int i) { return bar->Items()->Items(i)->Down(); };

  ClickAt(ItemPoint(bar, 0));
  EXPECT_TRUE(down(0));
  ClickAt(ItemPoint(bar, 1));
  EXPECT_TRUE(down(1));
  EXPECT_FALSE(down(0));

  ClickAt(ItemPoint(bar, 3));  // all-up: the press latches it, the next one lets it up
  EXPECT_TRUE(down(3));
  // Pressing without releasing shows that Down is set on press and lowers the latched item 3 at
  // once, before the release raises item 2 again.
  MoveTo(ItemPoint(bar, 2));
  desktop_.Press();
  EXPECT_TRUE(down(2));
  EXPECT_FALSE(down(3));  // group 0 too: pressing one raises the others
  desktop_.Release();
  EXPECT_FALSE(down(2));  // momentary
  EXPECT_TRUE(down(1));   // another group is left alone
  // Item 2 appears in both lists although it is momentary. Each press raises OnItemDown and each
  // full click raises OnItemClick, once per item.
  EXPECT_EQ(downs, (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(clicks, (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(bar->FocusItemIndex(), 2);
}

// In a column the items stack from the top, a space apart, each centred across the bar.
TEST_F(ToolbarTest, MultiLineStacksTheItemsInAColumn) {
  // Worked numbers: the bar is 60 wide and the items 48, so they are centred at 6..54. The top
  // space is 3, item 0 runs 3..51, the spacer is 3 tall at 54..57, and item 2 starts one space
  // later at 60.
  auto* bar = AddBar(60, 2);
  bar->SetHeight(200);
  bar->SetMultiLine(true);
  bar->Items()->Insert(1)->SetKind(tkSpacer);
  bar->LayoutItems();
  EXPECT_EQ(bar->Items()->Items(0)->Rect(), Rect(6, 3, 54, 51));
  EXPECT_EQ(bar->Items()->Items(1)->Rect(), Rect(6, 54, 54, 57));
  EXPECT_EQ(bar->Items()->Items(2)->Rect(), Rect(6, 60, 54, 108));
  EXPECT_FALSE(bar->EnabledScroll());
}

TEST_F(ToolbarTest, ArrowKeysMoveTheDownItemWithinTheItems) {
  auto* bar = AddBar(300, 3);
  bar->SetAllowArrowKeys(true);
  EXPECT_TRUE(bar->TabStop());
  int focusChanges = 0;
  bar->OnItemFocusChanged = [&](TObject*) { ++focusChanges; };
  Show();
  bar->SetFocus();
  // Focus goes -1→0→1→2. The third right press stays at 2 without a change, and left goes to 1,
  // which gives the four changes.
  for (UINT key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT}) desktop_.PressKey(key);
  EXPECT_EQ(bar->FocusItemIndex(), 1);  // 0, 1, 2, still 2, then 1
  EXPECT_TRUE(bar->Items()->Items(1)->Down());
  EXPECT_FALSE(bar->Items()->Items(2)->Down());
  EXPECT_EQ(focusChanges, 4);
  // An index past the last item clears focus rather than clamping to the last item.
  bar->SetFocusItemIndex(7);  // outside the items: none
  EXPECT_EQ(bar->FocusItemIndex(), -1);
}

TEST_F(ToolbarTest, TheHintIsTheHotItemsHint) {
  auto* bar = AddBar(300, 2);
  bar->Items()->Items(1)->SetHint(u"Open a file");
  bar->SetHint(u"Tools");
  Show();
  bar->LayoutItems();
  // The info starts with the bar's own hint. CM_HINTSHOW replaces it with the hot item's hint,
  // even an empty one, and leaves it only when no item is hot.
  const auto hint = [&] {
    THintInfo info;
    info.HintStr = bar->Hint();
    bar->Perform(CM_HINTSHOW, 0, PtrToLParam(&info));
    return info.HintStr;
  };
  MoveTo(ItemPoint(bar, 1));
  EXPECT_EQ(bar->HotItemIndex(), 1);
  EXPECT_EQ(hint(), u"Open a file");
  MoveTo(ItemPoint(bar, 0));
  EXPECT_EQ(hint(), u"");
  MoveTo(form->ClientToScreen(Point(200, 200)));
  EXPECT_EQ(bar->HotItemIndex(), -1);
  EXPECT_EQ(hint(), u"Tools");
}

// gActiveHighDPI is global. It is saved when the fixture is built and restored in the destructor,
// so later tests see the value they started with.
class ToolbarDpiTest : public ToolbarTest, public ::testing::WithParamInterface<int> {
 protected:
  ~ToolbarDpiTest() override { gActiveHighDPI = FSavedHighDPI; }
  bool FSavedHighDPI = gActiveHighDPI;
};

// The drop-down part opens the menu at the scaled offset; clicking the button itself (no
// OnClick) opens it at the offset as it stands.
TEST_P(ToolbarDpiTest, DropdownPartOpensTheMenuAtTheScaledOffset) {
  const int ppi = GetParam();
  gActiveHighDPI = true;
  // The first monitor at 96 ppi has a work area shorter than its bounds. The second runs at 144
  // ppi. For the 144 case the form is moved to x 1200, onto the second monitor.
  SetMonitors({{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760), 96, true},
               {Rect(1000, 0, 2000, 800), Rect(1000, 0, 2000, 800), 144, false}});
  auto* bar = AddBar(300, 2);
  auto* menu = new TPopupMenu(form);
  bar->Items()->Items(1)->SetDropdownMenu(menu);
  std::vector<TPoint> shown;
  // Records the point each popup is shown at, and checks that it is the item's own menu.
  TPopupMenu::SetPopupMenuLoop([&](TPopupMenu& m, TPoint at) {
    EXPECT_EQ(&m, menu);
    shown.push_back(at);
  });
  Show();
  if (ppi == 144) form->SetBounds(1200, 100, 400, 300);
  bar->LayoutItems();
  const TKvSkinToolbarItem* item = bar->Items()->Items(1);
  const TRect r = item->Rect();
  // At 144 ppi the 48-pixel button becomes 72 tall, and the 16-pixel drop-down part becomes 24
  // wide at its right edge.
  EXPECT_EQ(r.Height(), MulDiv(48, ppi, 96));
  EXPECT_EQ(item->MenuButtonRect(), Rect(r.Right - MulDiv(16, ppi, 96), r.Top, r.Right, r.Bottom));
  ClickAt(ItemPoint(bar, 1, 4));
  ClickAt(Centre(bar, item->MenuButtonRect()));
  // At 144 ppi -4 scales to -6. At 96 both clicks give the same point, so only the 144 run tells
  // the two offsets apart.
  const int scaled = MulDiv(-4, ppi, 96);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], bar->ClientToScreen(Point(r.Left - 4, r.Bottom - 4)));
  EXPECT_EQ(shown[1], bar->ClientToScreen(Point(r.Left + scaled, r.Bottom + scaled)));
}

INSTANTIATE_TEST_SUITE_P(Dpi, ToolbarDpiTest, ::testing::Values(96, 144));

// Holding the front button scrolls a step every tick until the last item and its trailing
// space clear the scroll buttons; holding the back button comes back to exactly 0, whatever
// the step.
TEST_F(ToolbarTest, HeldScrollButtonsScrollOnTheClockWithinBounds) {
  // Eight items overflow 200 pixels, so scrolling is on. The offset starts at 0, so the back
  // button starts disabled.
  auto* bar = AddBar(200, 8);
  Show();
  bar->LayoutItems();
  ASSERT_TRUE(bar->EnabledScroll());
  EXPECT_TRUE(bar->BackScrollDisabled());
  EXPECT_FALSE(bar->FrontScrollDisabled());
  TKvSkinToolbarItem* last = bar->Items()->Items(7);
  MoveTo(Centre(bar, bar->GoFrontBtnRect()));
  EXPECT_EQ(bar->HotOtherBtn(), gbFront);
  EXPECT_EQ(bar->HotItemIndex(), -1);
  desktop_.Press();
  const int space = bar->SpaceSize();
  int expected = 0, steps = 0;
  // Each 10 ms tick while held moves the items 15 pixels. LayoutItems refreshes the rects read by
  // the loop condition. The 100-step cap only ends the loop if the condition never turns false.
  while (last->Rect().Right + space > bar->GoBackBtnRect().Left && steps < 100) {
    desktop_.Advance(10);
    bar->LayoutItems();
    expected -= 15;
    ++steps;
    ASSERT_EQ(bar->DispOffset().X, expected) << "step " << steps;
  }
  desktop_.Advance(100);  // the front button is disabled now: no more steps
  bar->LayoutItems();
  EXPECT_EQ(bar->DispOffset().X, expected);
  EXPECT_TRUE(bar->FrontScrollDisabled());
  EXPECT_LE(last->Rect().Right + space, bar->GoBackBtnRect().Left);
  // Scrolling stops at the first step that clears the button: one step fewer would still overlap.
  EXPECT_GT(last->Rect().Right + space + 15, bar->GoBackBtnRect().Left);
  desktop_.Release();

  // The offset reached is a multiple of 15, which steps of 20 need not divide. Going back must
  // clamp at 0 and never go positive on any tick.
  bar->SetScrollSize(20);  // steps that do not divide the way back
  MoveTo(Centre(bar, bar->GoBackBtnRect()));
  desktop_.Press();
  for (int i = 0; i < 40; ++i) {
    desktop_.Advance(10);
    ASSERT_LE(bar->DispOffset().X, 0);
  }
  desktop_.Release();
  EXPECT_EQ(bar->DispOffset().X, 0);
  bar->LayoutItems();
  EXPECT_TRUE(bar->BackScrollDisabled());
}

// Two front scrolls of 15 each give -30. The offset only returns to 0 once the remaining row,
// items of 51 plus the trailing 3, fits the 200-pixel bar.
TEST_F(ToolbarTest, DeletingWhileScrolledGoesBackOnceTheRestFits) {
  auto* bar = AddBar(200, 5);
  Show();
  bar->LayoutItems();
  bar->ScrollFront();
  bar->ScrollFront();
  ASSERT_EQ(bar->DispOffset().X, -30);
  bar->Items()->Delete(4);  // 4 x 51 + 3 still passes 200
  EXPECT_EQ(bar->DispOffset().X, -30);
  bar->Items()->Delete(3);  // 3 x 51 + 3 fits
  EXPECT_EQ(bar->DispOffset().X, 0);
  bar->ScrollBack();  // nothing left to scroll back
  EXPECT_EQ(bar->DispOffset().X, 0);
}

// One row: the index deleted, then the hot and focus indexes expected afterwards.
struct DeleteCase {
  int deleted;
  int hot, focus;  // afterwards
};

// Indexes follow their items when an item before them goes and are cleared when theirs goes.
TEST_F(ToolbarTest, DeletingItemsFixesTheHotAndFocusIndexes) {
  // The click leaves item 2 both hot and focused. Deleting 0, before it, shifts both to 1.
  // Deleting 2 clears both. Deleting 4, after it, leaves them at 2.
  for (const DeleteCase& c : {DeleteCase{0, 1, 1}, DeleteCase{2, -1, -1}, DeleteCase{4, 2, 2}}) {
    SCOPED_TRACE(c.deleted);
    auto* bar = AddBar(400, 5);
    Show();
    bar->LayoutItems();
    ClickAt(ItemPoint(bar, 2));
    ASSERT_EQ(bar->HotItemIndex(), 2);
    ASSERT_EQ(bar->FocusItemIndex(), 2);
    bar->Items()->Delete(c.deleted);
    EXPECT_EQ(bar->HotItemIndex(), c.hot);
    EXPECT_EQ(bar->FocusItemIndex(), c.focus);
    // The repaint after each delete draws with the adjusted indexes before the bar is freed.
    bar->Repaint();
    bar->Free();
  }
}

TEST_F(ToolbarTest, AClickHandlerMayDeleteItsOwnItem) {
  auto* bar = AddBar(400, 3);
  bar->OnItemClick = [&](TObject*, int i) { bar->Items()->Delete(i); };
  Show();
  bar->LayoutItems();
  ClickAt(ItemPoint(bar, 1));
  EXPECT_EQ(bar->Items()->Count(), 2);
  // Once the handler has deleted the clicked item, both indexes are cleared rather than left on
  // the item that slid into index 1. A later move over that item makes it hot normally.
  EXPECT_EQ(bar->HotItemIndex(), -1);
  EXPECT_EQ(bar->FocusItemIndex(), -1);
  bar->Repaint();
  MoveTo(ItemPoint(bar, 1));
  EXPECT_EQ(bar->HotItemIndex(), 1);
}

TEST_F(ToolbarTest, ActionLinkCarriesCaptionEnabledAndExecute) {
  auto* bar = AddBar(400, 2);
  auto* action = new TAction(form);
  action->SetCaption(u"Open");
  int executed = 0;
  action->OnExecute = [&](TObject*) { ++executed; };
  TKvSkinToolbarItem* fresh = bar->Items()->Items(0);
  TKvSkinToolbarItem* blank = bar->Items()->Items(1);
  blank->Text()->SetText(u"");
  fresh->SetAction(action);
  blank->SetAction(action);
  EXPECT_EQ(fresh->Text()->Text(), u"B0");  // a caption of its own is kept when linking
  EXPECT_EQ(blank->Text()->Text(), u"Open");
  action->SetCaption(u"Save");  // changes reach every linked item
  EXPECT_EQ(fresh->Text()->Text(), u"Save");
  Show();
  bar->LayoutItems();
  ClickAt(ItemPoint(bar, 0));
  EXPECT_EQ(executed, 1);
  action->SetEnabled(false);
  EXPECT_FALSE(fresh->Enabled());
  ClickAt(ItemPoint(bar, 0));
  EXPECT_EQ(executed, 1);
  // Freeing the action unlinks every item that used it, and the enabled state and caption stay as
  // they were.
  action->Free();
  EXPECT_EQ(fresh->Action(), nullptr);
  EXPECT_EQ(blank->Action(), nullptr);
  action = new TAction(form);  // a new action links as before
  blank->SetAction(action);
  action->SetCaption(u"Close");
  EXPECT_EQ(blank->Text()->Text(), u"Close");
}

TEST_F(ToolbarTest, ImagesAndMenusClearThemselvesWhenFreed) {
  auto* bar = AddBar(400, 1);
  // MakeIcons gives a one-icon list. The item shows icon 0 and a drop-down menu, so both
  // references are in use when they are freed.
  auto* icons = MakeIcons({0xFFFF0000u});
  auto* menu = new TPopupMenu(form);
  bar->SetImages(icons);
  bar->Items()->Items(0)->SetImageIndex(0);
  bar->Items()->Items(0)->SetDropdownMenu(menu);
  Show();
  icons->Free();
  menu->Free();
  EXPECT_EQ(bar->Images(), nullptr);
  EXPECT_EQ(bar->Items()->Items(0)->DropdownMenu(), nullptr);
  // Painting after both frees must go through without the freed list or menu.
  bar->Repaint();
}

TEST_F(ToolbarTest, ItemsStreamInFormFiles) {
  // Registration lets ReadComponent find the bar classes by name. The names given below let the
  // item's menu reference be written by name and resolved back to the same TPopupMenu.
  RegisterKvSkinBars();
  auto* bar = AddBar(400, 0);
  bar->SetName(u"Bar");
  auto* menu = new TPopupMenu(form);
  menu->SetName(u"Menu");
  form->SetName(u"BarForm");
  TKvSkinToolbarItem* item = bar->Items()->Add();
  item->Text()->SetText(u"Share");
  item->SetTextLayout(ilRight);
  item->SetGroupIndex(2);
  item->SetDropdownMenu(menu);
  bar->Items()->Add()->SetKind(tkSpacer);
  TMemoryStream stream;
  WriteComponent(stream, form);
  // The items are removed before reading, so the two items counted afterwards can only come from
  // the stream.
  item->Free();
  bar->Items()->Clear();
  stream.SetPosition(0);
  ReadComponent(stream, form);
  ASSERT_EQ(bar->Items()->Count(), 2);
  const TKvSkinToolbarItem* read = bar->Items()->Items(0);
  EXPECT_EQ(read->Text()->Text(), u"Share");
  EXPECT_EQ(read->TextLayout(), ilRight);
  EXPECT_EQ(read->GroupIndex(), 2);
  EXPECT_EQ(read->DropdownMenu(), menu);
  EXPECT_EQ(bar->Items()->Items(1)->Kind(), tkSpacer);
}

// Written to KV_PICTURE_DIR/toolbar.png for people to look at.
TEST_F(ToolbarTest, Picture) {
  form->SetBounds(10, 10, 420, 150);
  auto* icons = MakeIcons({0xFF2D89EFu, 0xFF00A300u, 0xFFE3A21Au, 0xFFB91D47u, 0xFF7E3878u});
  auto* bar = AddBar(400, 0, 10);
  bar->SetLeft(10);
  bar->SetImages(icons);
  bar->SetButtonWidth(64);
  // The empty caption at index 2 is the spacer. The image index skips it, so items 3, 4 and 5 use
  // icons 2, 3 and 4.
  const char16_t* captions[] = {u"Home", u"Open", u"", u"Save", u"Share", u"Print"};
  for (int i = 0; i < 6; ++i) {
    TKvSkinToolbarItem* item = bar->Items()->Add();
    item->Text()->SetText(captions[i]);
    item->SetImageIndex(i < 2 ? i : i - 1);
    if (i == 2) item->SetKind(tkSpacer);
  }
  bar->Items()->Items(3)->SetGroupIndex(1);
  bar->Items()->Items(3)->SetDown(true);
  bar->Items()->Items(4)->SetDropdownMenu(new TPopupMenu(form));
  bar->Items()->Items(5)->SetEnabled(false);
  // Seven auto-width items with text to the right of the icon overflow a 220-wide bar, which the
  // last expectation checks as scrolling enabled.
  auto* scrolled = AddBar(220, 0, 80);
  scrolled->SetLeft(10);
  scrolled->SetImages(icons);
  scrolled->SetButtonHeight(40);
  scrolled->SetHeight(44);
  for (int i = 0; i < 7; ++i) {
    TKvSkinToolbarItem* item = scrolled->Items()->Add();
    item->Text()->SetText(u"Item " + IntToStr(i));
    item->SetTextLayout(ilRight);
    item->SetImageIndex(i % 5);
  }
  scrolled->SetAutoButtonWidth(true);
  Show();
  bar->LayoutItems();
  MoveTo(ItemPoint(bar, 1));
  desktop_.Advance(50);
  std::filesystem::create_directories(KV_PICTURE_DIR);
  // This rectangle is the form's bounds, 10, 10, 420 × 150, in screen coordinates.
  desktop_.Screenshot(Rect(10, 10, 430, 160)).SaveToFile(Utf8ToString(KV_PICTURE_DIR "/toolbar.png"));
  EXPECT_TRUE(scrolled->EnabledScroll());
}

}  // namespace
}  // namespace kv::test
