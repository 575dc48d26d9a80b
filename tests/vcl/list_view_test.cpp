// The list view over the window system's list view: item rectangles, count per page and
// scroll information per view style, LVM_SCROLL and the scroll requests, the header's
// creation notice and layout, selection by mouse and keys, and columns and items in form
// files.
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "VclFixture.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/ListView.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv::test {

namespace {

// A 300 x 200 list view (client 296 x 196 inside its 2-pixel edge) on a borderless form.
class ListViewTest : public ControlTest {
 protected:
  // The window is not shown here, so each test adds its columns, items and view style first and
  // then calls Show.
  ListViewTest() {
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    lv = new TListView(form);
    lv->SetParent(form);
    lv->SetBounds(0, 0, 300, 200);
  }

  // The two columns make report rows 100 + 80 = 180 pixels wide, which is where the expected Right
  // of 180 and the horizontal range of 179 come from.
  void AddColumns() {
    for (int w : {100, 80}) lv->Columns()->Add()->SetWidth(w);
  }
  // Each item gets the caption "Item i" and one sub-item "Sub i", so the second column has text,
  // and CellW depends on these captions.
  void AddItems(int count) {
    for (int i = 0; i < count; ++i) {
      TListItem* item = lv->Items()->Add();
      item->SetCaption(Utf8ToString("Item " + std::to_string(i)));
      item->SubItems()->Add(Utf8ToString("Sub " + std::to_string(i)));
    }
  }
  // Pumping lets the pending creation, layout and painting messages run before the test measures
  // anything.
  void Show() {
    form->Show();
    desktop_.Pump();
  }
  HWND H() { return lv->Handle(); }
  // LVM_GETITEMRECT reads the wanted part from Left, and LVIR_BOUNDS asks for the whole row or
  // cell rather than only the icon or the label.
  TRect ItemRect(int index) {
    TRect r;
    r.Left = LVIR_BOUNDS;
    SendMessage(H(), LVM_GETITEMRECT, static_cast<WPARAM>(index), PtrToLParam(&r));
    return r;
  }
  // SIF_ALL asks for range, page and position together; the EXPECT fails the test when the bar has
  // no information.
  SCROLLINFO Info(int bar) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(H(), bar, si));
    return si;
  }
  int CountPerPage() { return static_cast<int>(SendMessage(H(), LVM_GETCOUNTPERPAGE, 0, 0)); }
  int TopIndex() { return static_cast<int>(SendMessage(H(), LVM_GETTOPINDEX, 0, 0)); }

  // The metrics the list view takes from its font.
  int Line() const { return TextHeight(lv->Font(), u"Ag"); }
  // With a 13-pixel line, rows are 17 pixels high and the header is 21.
  int RowH() const { return Line() + 4; }
  int HeaderH() const { return Line() + 8; }
  // List and small-icon cells: the widest caption + 12.
  int CellW() const {
    // Scans every item, so call it after AddItems; with no items it gives 12.
    int w = 0;
    for (int i = 0; i < lv->Items()->Count(); ++i)
      w = std::max(w, TextWidth(lv->Font(), lv->Items()->Items(i)->Caption()));
    return w + 12;
  }
  // The cell is 76 pixels wide and tall enough for a 32-pixel icon, two text lines and 10 more
  // pixels.
  TSize IconCell() const { return {76, 32 + 2 * Line() + 10}; }

  static constexpr int kClientW = 296, kClientH = 196;
  TForm* form = nullptr;
  TListView* lv = nullptr;
};

}  // namespace

TEST_F(ListViewTest, ItemRectanglesFollowTheViewStyle) {
  AddColumns();
  AddItems(40);
  Show();
  struct Case {
    TViewStyle style;
    int index;
    TRect expected;
  };
  // In list view a column holds `rows` items before the next column starts, and in small-icon view
  // a row holds `perRow` cells; with 17-pixel rows, rows = 196 / 17 = 11.
  const int rows = kClientH / RowH(), cellW = CellW(), perRow = kClientW / CellW();
  const TSize icon = IconCell();
  // In list view item `rows` starts the second column, so item rows + 1 is its second cell. In
  // icon view 3 cells of 76 fit in 296 pixels, so item 4 is the second cell of the second row.
  const Case cases[] = {
      {vsReport, 3, Rect(0, HeaderH() + 3 * RowH(), 180, HeaderH() + 4 * RowH())},
      {vsList, 3, Rect(0, 3 * RowH(), cellW, 4 * RowH())},
      {vsList, rows + 1, Rect(cellW, RowH(), 2 * cellW, 2 * RowH())},
      {vsSmallIcon, perRow + 1, Rect(cellW, RowH(), 2 * cellW, 2 * RowH())},
      {vsIcon, 4, Rect(icon.cx, icon.cy, 2 * icon.cx, 2 * icon.cy)},
  };
  // The same items are laid out again for each style, and a hit test 2 pixels inside the expected
  // rectangle must return that item, so GetItemAt agrees with LVM_GETITEMRECT.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    lv->SetViewStyle(c.style);
    EXPECT_EQ(ItemRect(c.index), c.expected);
    const TPoint inside{c.expected.Left + 2, c.expected.Top + 2};
    EXPECT_EQ(lv->GetItemAt(inside.X, inside.Y), lv->Items()->Items(c.index));
  }
}

TEST_F(ListViewTest, CountPerPageAndScrollInformationPerViewStyle) {
  AddColumns();
  AddItems(100);
  Show();
  const int rows = kClientH / RowH();
  struct Case {
    TViewStyle style;
    int perPage;
    int vMax, vPage, hMax, hPage;
  };
  // Three 76-pixel icons fit in a row, so 100 items need (100 + 2) / 3 = 34 rows.
  const int iconRows = (100 + 2) / 3;
  // Report view counts items vertically and pixels horizontally. List view has no vertical range
  // and counts columns: with 11 rows, 100 items fill 10 columns, so hMax is 9. Icon view reports
  // every item as on the page and counts pixels on both bars.
  const Case cases[] = {
      {vsReport, (kClientH - HeaderH()) / RowH(), 99, (kClientH - HeaderH()) / RowH(), 179, kClientW},
      {vsList, rows * (kClientW / CellW()), 0, 0, (100 + rows - 1) / rows - 1, kClientW / CellW()},
      {vsIcon, 100, iconRows * IconCell().cy - 1, kClientH, 3 * IconCell().cx - 1, kClientW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    lv->SetViewStyle(c.style);
    EXPECT_EQ(CountPerPage(), c.perPage);
    const SCROLLINFO v = Info(SB_VERT), h = Info(SB_HORZ);
    EXPECT_EQ(v.nMax, c.vMax);
    // A page is never larger than range + 1, so list view's empty vertical range of 0 expects a
    // page of min(0, 1) = 0.
    EXPECT_EQ(static_cast<int>(v.nPage), std::min(c.vPage, c.vMax + 1));
    EXPECT_EQ(h.nMax, c.hMax);
    EXPECT_EQ(static_cast<int>(h.nPage), std::min(c.hPage, c.hMax + 1));
    EXPECT_EQ(v.nPos, 0);
  }
}

// Report view: dy in pixels becomes whole rows (halves away from zero); the position stays in
// its range. List view: dx becomes whole columns. Icon views scroll by pixels.
TEST_F(ListViewTest, ScrollMovesByRowsColumnsOrPixels) {
  AddColumns();
  AddItems(100);
  lv->SetViewStyle(vsReport);
  Show();
  const int rowH = RowH(), page = CountPerPage();
  struct Step {
    int dy;
    int top;
  };
  // With 17-pixel rows, 9 pixels is more than half a row and adds one row (3 to 4), while 7 pixels
  // adds none. The two 1000-row moves clamp at 100 - page and at 0.
  const Step steps[] = {{3 * rowH, 3},  {rowH / 2 + rowH % 2, 4},  {rowH / 2 - 1, 4},
                        {-2 * rowH, 2}, {1000 * rowH, 100 - page}, {-1000 * rowH, 0}};
  for (const Step& s : steps) {
    lv->Scroll(0, s.dy);
    EXPECT_EQ(TopIndex(), s.top) << s.dy;
    EXPECT_EQ(Info(SB_VERT).nPos, s.top);
  }
  // Back at the top, item 0 sits directly under the header.
  EXPECT_EQ(ItemRect(0).Top, HeaderH());
  // Report view scrolls sideways by pixels, so 30 pixels shifts item 0 left by exactly 30.
  lv->Columns()->Items(0)->SetWidth(520);  // 600 wide in all
  lv->Scroll(30, 0);
  EXPECT_EQ(Info(SB_HORZ).nPos, 30);
  EXPECT_EQ(ItemRect(0).Left, -30);

  lv->SetViewStyle(vsList);
  const int rows = kClientH / RowH();
  // Two cell widths in pixels become two columns, so the top item is the first one of the third
  // column and is drawn at the origin.
  lv->Scroll(2 * CellW(), 0);
  EXPECT_EQ(Info(SB_HORZ).nPos, 2);
  EXPECT_EQ(TopIndex(), 2 * rows);
  EXPECT_EQ(ItemRect(2 * rows), Rect(0, 0, CellW(), RowH()));

  // Icon view moves by 25 pixels and still reports 0 as its top index.
  lv->SetViewStyle(vsIcon);
  lv->Scroll(0, 25);
  EXPECT_EQ(Info(SB_VERT).nPos, 25);
  EXPECT_EQ(ItemRect(0).Top, -25);
  EXPECT_EQ(TopIndex(), 0);
}

TEST_F(ListViewTest, ScrollRequestsMoveByLinesPagesAndThumb) {
  AddColumns();
  AddItems(100);
  lv->SetViewStyle(vsReport);
  lv->Columns()->Items(0)->SetWidth(520);  // 600 wide in all
  Show();
  const int page = CountPerPage();
  struct Step {
    UINT msg;
    WPARAM request;
    int pos;
  };
  // A line is one row and a page is CountPerPage rows; the thumb position travels in the high
  // word, and SB_BOTTOM stops at 100 - page. Sideways, a line is 8 pixels and a page right ends at
  // the far edge, 600 - 296 = 304.
  const Step report[] = {{WM_VSCROLL, SB_LINEDOWN, 1},
                         {WM_VSCROLL, SB_PAGEDOWN, 1 + page},
                         {WM_VSCROLL, SB_LINEUP, page},
                         {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 50},
                         {WM_VSCROLL, SB_BOTTOM, 100 - page},
                         {WM_VSCROLL, SB_TOP, 0},
                         {WM_HSCROLL, SB_LINERIGHT, 8},
                         {WM_HSCROLL, SB_PAGERIGHT, 600 - kClientW},
                         {WM_HSCROLL, SB_LINELEFT, 600 - kClientW - 8}};
  for (const Step& s : report) {
    SendMessage(H(), s.msg, s.request, 0);
    EXPECT_EQ(Info(s.msg == WM_VSCROLL ? SB_VERT : SB_HORZ).nPos, s.pos) << s.request;
  }
  // The list view scrolls sideways by columns.
  lv->SetViewStyle(vsList);
  // Each horizontal line request in list view moves one whole column of `rows` items.
  const int rows = kClientH / RowH();
  SendMessage(H(), WM_HSCROLL, SB_LINERIGHT, 0);
  SendMessage(H(), WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(TopIndex(), 2 * rows);
  SendMessage(H(), WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_EQ(TopIndex(), rows);
}

TEST_F(ListViewTest, EnsureVisibleScrollsJustEnough) {
  AddColumns();
  AddItems(100);
  lv->SetViewStyle(vsReport);
  Show();
  // An item below the page becomes its last row; with a page of 10, item 50 gives top 41. An item
  // above becomes the top row, and an item already visible (12 with top 10) causes no scroll.
  const int page = CountPerPage();
  lv->Items()->Items(50)->MakeVisible(false);
  EXPECT_EQ(TopIndex(), 50 - page + 1);
  lv->Items()->Items(51)->MakeVisible(false);
  EXPECT_EQ(TopIndex(), 51 - page + 1);
  lv->Items()->Items(10)->MakeVisible(false);
  EXPECT_EQ(TopIndex(), 10);
  lv->Items()->Items(12)->MakeVisible(false);
  EXPECT_EQ(TopIndex(), 10);
}

// The header is made with the report view and announced to the list view like any child; it
// lays itself out above the items and answers for its items.
TEST_F(ListViewTest, HeaderIsAnnouncedAndLaysItselfOut) {
  AddColumns();
  AddItems(3);
  lv->SetViewStyle(vsReport);
  std::vector<HWND> created;
  TWndMethod previous = lv->WindowProc;
  // Installed before Show, so the header's creation during window creation is caught; LParam of
  // WM_PARENTNOTIFY with WM_CREATE carries the new child's handle.
  lv->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_PARENTNOTIFY && LOWORD(m.WParam) == WM_CREATE) created.push_back(reinterpret_cast<HWND>(m.LParam));
    previous(m);
  };
  Show();
  const auto header = reinterpret_cast<HWND>(SendMessage(H(), LVM_GETHEADER, 0, 0));
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0], header);
  EXPECT_EQ(GetClassName(header), u"SysHeader32");
  EXPECT_TRUE(IsWindowVisible(header));

  // Given a 200 x 100 area, the header takes a HeaderH strip across the top at full width and
  // moves the area's top down past it, and the items start at that same offset.
  TRect prc = Rect(0, 0, 200, 100);
  WINDOWPOS pos;
  HDLAYOUT layout{&prc, &pos};
  ASSERT_NE(SendMessage(header, HDM_LAYOUT, 0, PtrToLParam(&layout)), 0);
  EXPECT_EQ(pos.x, 0);
  EXPECT_EQ(pos.y, 0);
  EXPECT_EQ(pos.cx, 200);
  EXPECT_EQ(pos.cy, HeaderH());
  EXPECT_EQ(prc.Top, HeaderH());
  EXPECT_EQ(ItemRect(0).Top, HeaderH());

  // One header item per column; the second item spans 100 to 180.
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
  TRect r;
  SendMessage(header, HDM_GETITEMRECT, 1, PtrToLParam(&r));
  EXPECT_EQ(r, Rect(100, 0, 180, HeaderH()));
  int order[2] = {-1, -1};
  ASSERT_NE(SendMessage(header, HDM_GETORDERARRAY, 2, PtrToLParam(order)), 0);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 1);
  // Swapping the order puts column 1 first, at 0 to 80. An array that is not a permutation is
  // refused with 0.
  int swapped[2] = {1, 0};
  ASSERT_NE(SendMessage(header, HDM_SETORDERARRAY, 2, PtrToLParam(swapped)), 0);
  SendMessage(header, HDM_GETITEMRECT, 1, PtrToLParam(&r));
  EXPECT_EQ(r, Rect(0, 0, 80, HeaderH()));
  int notAPermutation[2] = {1, 1};
  EXPECT_EQ(SendMessage(header, HDM_SETORDERARRAY, 2, PtrToLParam(notAPermutation)), 0);

  // The header follows the horizontal scroll; without headers the items start at the top.
  lv->Columns()->Items(0)->SetWidth(520);
  // Scrolling 20 pixels moves the header window 20 pixels left of the list view's client origin.
  lv->Scroll(20, 0);
  TRect hr;
  GetWindowRect(header, hr);
  EXPECT_EQ(hr.Left, lv->ClientToScreen({-20, 0}).X);
  lv->SetShowColumnHeaders(false);
  EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(SendMessage(H(), LVM_GETHEADER, 0, 0))));
  EXPECT_EQ(ItemRect(0).Top, 0);
  // The wrapper captures locals by reference, so it is removed before the test returns.
  lv->WindowProc = previous;
}

TEST_F(ListViewTest, ColumnClickReachesTheControl) {
  AddColumns();
  lv->SetViewStyle(vsReport);
  TListColumn* clicked = nullptr;
  lv->OnColumnClick = [&](TObject*, TListColumn* c) { clicked = c; };
  Show();
  // x = 120 lies in the second column (100 to 180), halfway down the header.
  const TPoint p = lv->ClientToScreen({120, HeaderH() / 2});
  desktop_.Click(p.X, p.Y);
  EXPECT_EQ(clicked, lv->Columns()->Items(1));
}

TEST_F(ListViewTest, SelectionByMouseAndKeys) {
  AddColumns();
  AddItems(100);
  lv->SetViewStyle(vsReport);
  std::vector<std::pair<int, bool>> selections;
  lv->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    selections.emplace_back(item->Index(), selected);
  };
  Show();
  const TRect r2 = ItemRect(2);
  // Ten pixels into row 2; the single OnSelectItem call shows that nothing was selected before the
  // click.
  const TPoint p = lv->ClientToScreen({r2.Left + 10, r2.Top + 2});
  desktop_.Click(p.X, p.Y);
  EXPECT_EQ(lv->Selected(), lv->Items()->Items(2));
  EXPECT_TRUE(lv->Items()->Items(2)->Focused());
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0], std::make_pair(2, true));

  // Down moves focus and selection together, so item 2 loses its selection.
  desktop_.PressKey(VK_DOWN);
  EXPECT_EQ(lv->ItemIndex(), 3);
  EXPECT_EQ(lv->SelCount(), 1);
  EXPECT_FALSE(lv->Items()->Items(2)->Selected());

  // Single selection: selecting from code keeps one item selected too.
  lv->Items()->Items(7)->SetSelected(true);
  EXPECT_EQ(lv->SelCount(), 1);

  // With multi-select, shift plus two downs from item 3 extends over items 3 to 5, and focus ends
  // on 5.
  lv->SetMultiSelect(true);
  lv->SetItemIndex(3);
  desktop_.KeyDown(VK_SHIFT);
  desktop_.PressKey(VK_DOWN);
  desktop_.PressKey(VK_DOWN);
  desktop_.KeyUp(VK_SHIFT);
  EXPECT_EQ(lv->SelCount(), 3);
  EXPECT_EQ(lv->ItemFocused(), lv->Items()->Items(5));

  // End goes to the last item and scrolls it into view.
  desktop_.PressKey(VK_END);
  EXPECT_EQ(lv->ItemIndex(), 99);
  EXPECT_EQ(TopIndex(), 100 - CountPerPage());
  // A click below the last item clears the selection.
  lv->SetViewStyle(vsList);
  // The point is taken before the items are replaced; with two items in list view, the
  // bottom-right corner of the client is empty space.
  lv->Scroll(-100000, 0);
  const TPoint empty = lv->ClientToScreen({kClientW - 2, kClientH - 2});
  lv->Items()->Clear();
  AddItems(2);
  lv->Items()->Items(0)->SetSelected(true);
  desktop_.Click(empty.X, empty.Y);
  EXPECT_EQ(lv->SelCount(), 0);
}

TEST_F(ListViewTest, ItemChangesReachTheWindow) {
  AddColumns();
  AddItems(3);
  lv->SetViewStyle(vsReport);
  Show();
  lv->Items()->Items(1)->SetCaption(u"Renamed");
  lv->Items()->Items(1)->SubItems()->SetStrings(0, u"Other");
  // LVM_GETITEM with LVIF_TEXT reads back what the window holds, so the captions and sub-items set
  // through the items must already have reached it.
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = 1;
  SendMessage(H(), LVM_GETITEM, 0, PtrToLParam(&item));
  EXPECT_EQ(item.pszText, u"Renamed");
  item.iSubItem = 1;
  SendMessage(H(), LVM_GETITEM, 0, PtrToLParam(&item));
  EXPECT_EQ(item.pszText, u"Other");
  // SetIndex(0) moves item 2 to the front, so window row 0 now reads "Item 2".
  lv->Items()->Items(2)->SetIndex(0);
  item.iItem = 0;
  item.iSubItem = 0;
  SendMessage(H(), LVM_GETITEM, 0, PtrToLParam(&item));
  EXPECT_EQ(item.pszText, u"Item 2");
  lv->Items()->Delete(0);
  EXPECT_EQ(SendMessage(H(), LVM_GETITEMCOUNT, 0, 0), 2);
  // Selection survives a new window.
  lv->Items()->Items(1)->SetSelected(true);
  lv->SetMultiSelect(true);
  lv->RecreateWnd();
  EXPECT_TRUE(lv->Items()->Items(1)->Selected());
}

namespace {
// The second column has no Width, and the test expects it to load as 50.
const char* const kListForm = R"(object Form1: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object List: TListView
    Left = 8
    Top = 8
    Width = 300
    Height = 200
    Columns = <
      item
        Caption = 'Name'
        Width = 120
      end
      item
        Alignment = taRightJustify
        Caption = 'Size'
      end>
    Items = <
      item
        Caption = 'a.txt'
        SubItems.Strings = (
          '12')
      end
      item
        Caption = 'b.txt'
        ImageIndex = 2
        SubItems.Strings = (
          '7')
      end>
    ViewStyle = vsReport
  end
end
)";

}  // namespace

// The form is read, checked, shown and written; the written text is read into a new form, and
// writing that form must reproduce the same text.
TEST_F(ListViewTest, ColumnsAndItemsOfAFormFileLoadAndWriteBack) {
  auto* loaded = new TForm(&Application());
  VclTest::ReadText(kListForm, loaded);
  auto* list = dynamic_cast<TListView*>(loaded->FindComponent(u"List"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Columns()->Count(), 2);
  EXPECT_EQ(list->Columns()->Items(1)->Alignment(), taRightJustify);
  EXPECT_EQ(list->Columns()->Items(1)->Width(), 50);
  ASSERT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(list->Items()->Items(1)->ImageIndex(), 2);
  EXPECT_EQ(list->Items()->Items(1)->SubItems()->Strings(0), u"7");
  loaded->Show();
  desktop_.Pump();
  EXPECT_EQ(SendMessage(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 2);
  // The width read from the form file has reached the window's first column.
  EXPECT_EQ(SendMessage(list->Handle(), LVM_GETCOLUMNWIDTH, 0, 0), 120);
  const std::string written = VclTest::Text(loaded);
  // The first form is freed before the text is read into the second one.
  loaded->Free();
  auto* again = new TForm(&Application());
  VclTest::ReadText(written, again);
  again->Show();
  desktop_.Pump();
  EXPECT_EQ(VclTest::Text(again), written);
  again->Free();
}

}  // namespace kv::test
