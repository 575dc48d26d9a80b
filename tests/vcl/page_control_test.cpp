// The page control over the window system's tab control: geometry per tab position, hidden
// tabs, refused and allowed changes, Ctrl+Tab, and pages in form files.
#include <string>

#include "ControlFixture.h"
#include "VclFixture.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv::test {

namespace {

// Fixture: each test gets a borderless form with a 300 x 200 page control at its origin, so the
// page control's client coordinates match the expected rectangles below directly.
class PageControlTest : public ControlTest {
 protected:
  PageControlTest() {
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    pages = new TPageControl(form);
    pages->SetParent(form);
    pages->SetBounds(0, 0, 300, 200);
  }

  // The sheet is owned by the form, not by the page control, and joins the control only through
  // SetPageControl. This is why freeing the page control in the last test leaves the sheets alive.
  TTabSheet* AddPage(const char16_t* caption) {
    auto* page = new TTabSheet(form);
    page->SetPageControl(pages);
    page->SetCaption(caption);
    return page;
  }
  void AddPages(int count) {
    // Captions run "Page 0", "Page 1", and so on. `sheets[i]` stays page index i as long as no
    // page is added through AddPage alone.
    for (int i = 0; i < count; ++i) sheets.push_back(AddPage(Utf8ToString("Page " + std::to_string(i)).c_str()));
  }
  // Pumping after Show lets the handles, layout and first paint finish before any rectangle is
  // read.
  void Show() {
    form->Show();
    desktop_.Pump();
  }
  // A click at a client point of the page control.
  void ClickAt(TPoint p) {
    p = pages->ClientToScreen(p);
    desktop_.Click(p.X, p.Y);
  }
  // `tabIndex` counts only the tabs shown, so with a hidden tab it differs from the page index.
  void ClickTab(int tabIndex) {
    const TRect r = pages->TabRect(tabIndex);
    ClickAt({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }

  TForm* form = nullptr;
  TPageControl* pages = nullptr;
  std::vector<TTabSheet*> sheets;
};

// Expected rectangles for one tab position, in the page control's client coordinates.
struct GeometryCase {
  TTabPosition position;
  TRect firstTab, secondTab, display;
};

}  // namespace

// Fixed 60 x 20 tabs on a 300 x 200 control: the tabs 2 pixels in from the corner of their
// side, the page area 4 pixels in from the frame and past the row of tabs.
TEST_F(PageControlTest, TabAndPageRectanglesFollowTheTabPosition) {
  // Worked numbers: on top, tab 0 spans x 2..62 and y 2..22, and the page starts at 22 + 2 = 24.
  // At the bottom, tabs start at 200 - 2 - 20 = 178 and the page ends 2 above them at 176. On the
  // right, tabs start at 300 - 2 - 20 = 278.
  const GeometryCase cases[] = {
      {tpTop, Rect(2, 2, 62, 22), Rect(62, 2, 122, 22), Rect(4, 24, 296, 196)},
      {tpBottom, Rect(2, 178, 62, 198), Rect(62, 178, 122, 198), Rect(4, 4, 296, 176)},
      {tpLeft, Rect(2, 2, 22, 62), Rect(2, 62, 22, 122), Rect(24, 4, 296, 196)},
      {tpRight, Rect(278, 2, 298, 62), Rect(278, 62, 298, 122), Rect(4, 4, 276, 196)},
  };
  AddPages(3);
  pages->SetTabWidth(60);
  pages->SetTabHeight(20);
  pages->SetActivePage(sheets[0]);
  Show();
  for (const GeometryCase& c : cases) {
    // Failures are labelled with the enum's numeric value.
    SCOPED_TRACE(static_cast<int>(c.position));
    pages->SetTabPosition(c.position);
    EXPECT_EQ(pages->TabRect(0), c.firstTab);
    EXPECT_EQ(pages->TabRect(1), c.secondTab);
    EXPECT_EQ(pages->DisplayRect(), c.display);
    // The active sheet follows a change of position at once, without a pump.
    EXPECT_EQ(sheets[0]->BoundsRect(), c.display);
    // A point one pixel inside the second tab hits tab 1, and a point in the page area hits no
    // tab.
    EXPECT_EQ(pages->IndexOfTabAt(c.secondTab.Left + 1, c.secondTab.Top + 1), 1);
    EXPECT_EQ(pages->IndexOfTabAt(c.display.Left + 5, c.display.Top + 5), -1);
  }
  // Asking for tab 3 when only tabs 0..2 exist gives an empty rectangle.
  EXPECT_TRUE(pages->TabRect(3).IsEmpty());
}

// Five 60-pixel tabs in 196 pixels make two rows, stretched to the width; the selected tab's
// row lies next to the page.
TEST_F(PageControlTest, MultiLineRowsTurnSoTheSelectedRowTouchesThePage) {
  // 200 - 2 * 2 = 196 pixels fit three 60-pixel tabs (180), so five tabs make rows of 3 and 2.
  // Stretched, the first row gives about 196 / 3 pixels per tab: tab 0 is 2..67 and tab 2 ends at
  // 198. Ragged, tab 2 ends at 2 + 3 * 60 = 182.
  pages->SetWidth(200);
  AddPages(5);
  pages->SetTabWidth(60);
  pages->SetTabHeight(20);
  pages->SetMultiLine(true);
  pages->SetActivePage(sheets[0]);
  Show();
  EXPECT_EQ(pages->RowCount(), 2);
  EXPECT_EQ(pages->DisplayRect().Top, 4 + 2 * 20);
  EXPECT_EQ(pages->TabRect(0), Rect(2, 22, 67, 42));
  EXPECT_EQ(pages->TabRect(2).Right, 198);
  // Tab 3 is in the other row, which lies on top because sheet 0's row touches the page.
  EXPECT_EQ(pages->TabRect(3).Top, 2);
  // Selecting a tab in the second row swaps the two rows.
  pages->SetActivePage(sheets[4]);
  EXPECT_EQ(pages->TabRect(3).Top, 22);
  EXPECT_EQ(pages->TabRect(0).Top, 2);
  pages->SetRaggedRight(true);
  EXPECT_EQ(pages->TabRect(2).Right, 182);
}

TEST_F(PageControlTest, TabsWithoutAWidthAreAsWideAsTheirCaptions) {
  AddPage(u"A");
  AddPage(u"A much longer caption");
  Show();
  EXPECT_GT(pages->TabRect(1).Width(), pages->TabRect(0).Width() + 50);
  EXPECT_EQ(pages->TabRect(1).Left, pages->TabRect(0).Right);
  // The item size answers with the size it replaces.
  const LRESULT old = SendMessage(pages->Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(70, 24));
  EXPECT_EQ(old, MAKELPARAM(0, 0));
  EXPECT_EQ(SendMessage(pages->Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(0, 0)), MAKELPARAM(70, 24));
}

// With sheets[1] hidden, tab indexes 0 and 1 map to pages 0 and 2, while page indexes stay
// unchanged.
TEST_F(PageControlTest, HiddenTabsAreLeftOutOfTheVisibleIndexes) {
  AddPages(3);
  pages->SetActivePage(sheets[0]);
  sheets[1]->SetTabVisible(false);
  Show();
  EXPECT_EQ(pages->TabCount(), 2);
  EXPECT_EQ(SendMessage(pages->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(sheets[1]->TabIndex(), -1);
  EXPECT_EQ(sheets[2]->TabIndex(), 1);
  EXPECT_EQ(sheets[2]->PageIndex(), 2);
  ClickTab(1);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_EQ(pages->TabIndex(), 1);
  // Only the active page's sheet is visible.
  EXPECT_TRUE(sheets[2]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());
  // Showing the tab again puts it back in its page's place.
  sheets[1]->SetTabVisible(true);
  // The shown tab lands between pages 0 and 2, so the active sheets[2] moves to tab 2.
  EXPECT_EQ(pages->TabIndex(), 2);
  // Hiding the active page's tab hands over to the next page with a tab.
  sheets[2]->SetTabVisible(false);
  // No page follows sheets[2], so here the handover lands on sheets[0], not on sheets[1].
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_EQ(pages->TabIndex(), 0);
}

// The handler's flag decides whether a click may change the page, and OnChange fires only on a
// change that happens.
TEST_F(PageControlTest, OnChangingDecidesAClickOnATab) {
  AddPages(3);
  pages->SetActivePage(sheets[0]);
  bool allow = false;
  int changing = 0, changed = 0;
  pages->OnChanging = [&](TObject*, bool& a) {
    ++changing;
    a = allow;
  };
  pages->OnChange = [&](TObject*) { ++changed; };
  Show();
  // Refused: OnChanging ran once, OnChange did not, and the page and tab index stay put.
  ClickTab(1);
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_EQ(pages->TabIndex(), 0);
  allow = true;
  ClickTab(1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  // A click on the selected tab and a selection from code ask nobody.
  ClickTab(1);
  // Neither call reaches OnChanging or OnChange, so the counts stay at 2 and 1.
  pages->SetTabIndex(2);
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 1);
}

// With sheets[2] hidden the cycle is 0, 1, 3. Ctrl+Tab wraps from 3 to 0, and Ctrl+Shift+Tab walks
// it backwards.
TEST_F(PageControlTest, CtrlTabAndArrowsWalkTheVisibleTabs) {
  AddPages(4);
  sheets[2]->SetTabVisible(false);
  pages->SetActivePage(sheets[0]);
  Show();
  pages->SetFocus();
  desktop_.Pump();
  auto ctrlTab = [&](bool shift) {
    desktop_.KeyDown(VK_CONTROL);
    if (shift) desktop_.KeyDown(VK_SHIFT);
    desktop_.PressKey(VK_TAB);
    if (shift) desktop_.KeyUp(VK_SHIFT);
    desktop_.KeyUp(VK_CONTROL);
    // The lambda returns the page index, not the tab index, so 3 means sheets[3].
    return pages->ActivePageIndex();
  };
  EXPECT_EQ(ctrlTab(false), 1);
  EXPECT_EQ(ctrlTab(false), 3);
  EXPECT_EQ(ctrlTab(false), 0);
  EXPECT_EQ(ctrlTab(true), 3);
  EXPECT_EQ(ctrlTab(true), 1);
  // Arrows move between the tabs shown, as a click does.
  desktop_.PressKey(VK_RIGHT);
  EXPECT_EQ(pages->ActivePageIndex(), 3);
  desktop_.PressKey(VK_LEFT);
  desktop_.PressKey(VK_LEFT);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  // With the third argument false, the hidden sheets[2] is found. From null, the first call gives
  // the first page and the second the last.
  EXPECT_EQ(pages->FindNextPage(sheets[1], true, false), sheets[2]);
  EXPECT_EQ(pages->FindNextPage(nullptr, true, true), sheets[0]);
  EXPECT_EQ(pages->FindNextPage(nullptr, false, true), sheets[3]);
}

// Owner-drawn tabs are left to OnDrawTab, once per tab shown; images come from the pages.
TEST_F(PageControlTest, OwnerDrawnTabsAndImagesComeFromTheControl) {
  // The hidden sheets[1] leaves two tabs. Active sheets[2] is tab 1, so the draws expected are tab
  // 0 inactive and tab 1 active.
  AddPages(3);
  sheets[1]->SetTabVisible(false);
  sheets[2]->SetImageIndex(5);
  pages->SetActivePage(sheets[2]);
  pages->SetOwnerDraw(true);
  std::vector<std::pair<int, bool>> drawn;
  pages->OnDrawTab = [&](TCustomTabControl* control, int index, const TRect& r, bool active) {
    EXPECT_EQ(control, pages);
    EXPECT_EQ(r, pages->TabRect(index));
    drawn.emplace_back(index, active);
  };
  Show();
  // Draws from the first paint are dropped, so only Repaint's calls are counted.
  drawn.clear();
  pages->Repaint();
  EXPECT_EQ(drawn, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
  TCITEM item;
  item.mask = TCIF_IMAGE | TCIF_TEXT;
  // Tab index 1 reports page 2's image index and caption.
  ASSERT_EQ(SendMessage(pages->Handle(), TCM_GETITEM, 1, PtrToLParam(&item)), 1);
  EXPECT_EQ(item.iImage, 5);
  EXPECT_EQ(item.pszText, u"Page 2");
  // Once set, the OnGetImageIndex answer wins over the page's own ImageIndex.
  pages->OnGetImageIndex = [](TObject*, int, int& image) { image = 7; };
  sheets[0]->SetImageIndex(1);
  ASSERT_EQ(SendMessage(pages->Handle(), TCM_GETITEM, 1, PtrToLParam(&item)), 1);
  EXPECT_EQ(item.iImage, 7);
}

namespace {

// The form text has tabs at the bottom, Second active, and Third with its tab hidden.
const char kPagesForm[] = R"(object PagesForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Pages: TPageControl
    Left = 8
    Top = 8
    Width = 300
    Height = 200
    ActivePage = Second
    TabPosition = tpBottom
    object First: TTabSheet
      Caption = 'First'
    end
    object Second: TTabSheet
      Caption = 'Second'
      ImageIndex = 1
    end
    object Third: TTabSheet
      Caption = 'Third'
      TabVisible = False
    end
  end
end
)";

}  // namespace

TEST_F(PageControlTest, PagesOfAFormFileLoadAndWriteBack) {
  auto* loaded = new TForm(&Application());
  VclTest::ReadText(kPagesForm, loaded);
  auto* pc = dynamic_cast<TPageControl*>(loaded->FindComponent(u"Pages"));
  ASSERT_NE(pc, nullptr);
  ASSERT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(pc->Pages(0)->Name(), u"First");
  EXPECT_EQ(pc->Pages(2)->Name(), u"Third");
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  // Third's hidden tab leaves two tabs, and Second is tab 1.
  EXPECT_EQ(pc->TabCount(), 2);
  EXPECT_EQ(pc->TabIndex(), 1);
  EXPECT_FALSE(pc->Pages(0)->Visible());
  EXPECT_TRUE(pc->Pages(1)->Visible());
  EXPECT_EQ(pc->Pages(1)->ImageIndex(), 1);
  loaded->Show();
  desktop_.Pump();
  EXPECT_EQ(pc->TabIndex(), 1);
  EXPECT_EQ(pc->Pages(1)->BoundsRect(), pc->DisplayRect());

  // Written back: the active page is named, the sheets carry no PageControl property (nesting
  // gives it), and no Visible lines appear.
  const std::string written = VclTest::Text(loaded);
  EXPECT_NE(written.find("ActivePage = Second"), std::string::npos);
  EXPECT_EQ(written.find("PageControl ="), std::string::npos);
  EXPECT_EQ(written.find("  Visible = "), std::string::npos) << written;
  loaded->Free();
  auto* again = new TForm(&Application());
  VclTest::ReadText(written, again);
  again->Show();
  desktop_.Pump();
  // Reading the written text and writing it again gives the same text.
  EXPECT_EQ(VclTest::Text(again), written);
  auto* pc2 = dynamic_cast<TPageControl*>(again->FindComponent(u"Pages"));
  ASSERT_NE(pc2, nullptr);
  EXPECT_EQ(pc2->ActivePage()->Name(), u"Second");
  EXPECT_FALSE(pc2->Pages(2)->TabVisible());
}

// Freeing the active sheets[1] makes sheets[2] active. Moving sheets[0] to index 1 puts sheets[2]
// first, so the tab index becomes 0.
TEST_F(PageControlTest, PagesLeaveAndFreeCleanly) {
  AddPages(3);
  pages->SetActivePage(sheets[1]);
  Show();
  sheets[1]->Free();
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  sheets[0]->SetPageIndex(1);
  EXPECT_EQ(pages->Pages(1), sheets[0]);
  EXPECT_EQ(pages->TabIndex(), 0);
  pages->Free();  // the pages stay with their owner, without a page control
  // A sheet left without a page control reports no page control and page index -1.
  EXPECT_EQ(sheets[0]->PageControl(), nullptr);
  EXPECT_EQ(sheets[0]->PageIndex(), -1);
}

}  // namespace kv::test
