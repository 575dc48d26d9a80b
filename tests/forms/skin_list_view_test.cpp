// The skinned list view: the list's scroll state copied into the bars per view style, the bars
// scrolling the list, the header taken over (layout at two DPIs, width, painting, caption
// placement), CorrectTextbyWidth, and bars and lists that outlive each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/FormFixture.h"
#include "forms/uKvSkinListView.h"
#include "forms/uKvSkinScrollBar.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/Numeric.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"
#include "skin/uKvSkinIntf.h"

namespace kv::test {
namespace {

// A report-view list view at the form's corner whose client shows 20 whole rows below the
// 25-pixel header (items from y = 27), a vertical bar at its right and a horizontal bar below.
class SkinListViewTest : public SkinFormTest {
 protected:
  SkinListViewTest() {
    lv = Place<TKvSkinListView>(form, 0, 0, 300, 100);
    lv->SetHeight(27 + 20 * RowH() + RowH() / 2);
    lv->SetViewStyle(vsReport);
    for (int w : {150, 100}) lv->Columns()->Add()->SetWidth(w);
    vbar = Place<TKvSkinScrollBar>(form, 300, 0, 10, 200);
    vbar->SetKind(sbVertical);
    hbar = Place<TKvSkinScrollBar>(form, 0, 280, 300, 10);
  }

  int RowH() const { return TextHeight(lv->Font(), u"Ag") + 4; }
  void AddItems(int count) {
    lv->Items()->BeginUpdate();
    for (int i = 0; i < count; ++i) lv->Items()->Add()->SetCaption(Utf8ToString("Row " + std::to_string(i)));
    lv->Items()->EndUpdate();
  }
  void Bind() {
    lv->SetVScrollBar(vbar);
    lv->SetHScrollBar(hbar);
  }
  HWND Header() const { return reinterpret_cast<HWND>(SendMessage(lv->WindowHandle(), LVM_GETHEADER, 0, 0)); }
  int TopIndex() const { return static_cast<int>(SendMessage(lv->WindowHandle(), LVM_GETTOPINDEX, 0, 0)); }

  TKvSkinListView* lv = nullptr;
  TKvSkinScrollBar* vbar = nullptr;
  TKvSkinScrollBar* hbar = nullptr;
};

}  // namespace

TEST_F(SkinListViewTest, ReportViewRangeGoesToTheVerticalBar) {
  AddItems(100);
  Bind();
  Show();
  ASSERT_EQ(lv->VisibleRowCount(), 20);
  EXPECT_TRUE(vbar->Visible());
  EXPECT_EQ(vbar->Min(), 0);
  EXPECT_EQ(vbar->Max(), 99);
  EXPECT_EQ(vbar->PageSize(), 20);
  EXPECT_EQ(vbar->Position(), 0);
  EXPECT_EQ(vbar->SmallChange(), 1);
  EXPECT_EQ(vbar->LargeChange(), 20);
  // The columns fit: no horizontal bar.
  EXPECT_FALSE(hbar->Visible());
  // The list scrolled by itself (keys): the bar follows.
  lv->SetFocus();
  desktop_.PressKey(VK_END);
  EXPECT_EQ(vbar->Position(), 80);

  lv->Items()->Clear();
  AddItems(10);
  desktop_.Pump();
  EXPECT_FALSE(vbar->Visible());
}

// Pixel ranges: the icon view both ways with half an item per step; the report view sideways
// once the columns are wider than the list.
TEST_F(SkinListViewTest, PixelRangesGoToTheBars) {
  AddItems(100);
  lv->SetViewStyle(vsIcon);
  Bind();
  Show();
  int32_t min = 0, max = 0;
  GetScrollRange(lv->Handle(), SB_VERT, min, max);
  ASSERT_GT(max, lv->Height());
  EXPECT_TRUE(vbar->Visible());
  EXPECT_EQ(vbar->Max(), max);
  EXPECT_EQ(vbar->PageSize(), lv->Height());
  const int half = lv->Items()->Items(0)->DisplayRect(drBounds).Height() / 2;
  EXPECT_EQ(vbar->SmallChange(), half);
  EXPECT_EQ(vbar->LargeChange(), half);
  // The bar scrolls the icons by pixels.
  vbar->SetPosition(40);
  EXPECT_EQ(GetScrollPos(lv->Handle(), SB_VERT), 40);
  EXPECT_EQ(lv->Items()->Items(0)->DisplayRect(drBounds).Top, -40);

  lv->SetViewStyle(vsReport);
  lv->Columns()->Items(0)->SetWidth(500);  // 600 wide in all
  desktop_.Pump();
  EXPECT_TRUE(hbar->Visible());
  EXPECT_EQ(hbar->Max(), 599);
  EXPECT_EQ(hbar->PageSize(), lv->Width());
  hbar->SetPosition(50);
  EXPECT_EQ(lv->Items()->Items(0)->DisplayRect(drBounds).Left, -50);
}

// An aligned list makes room for a bar that shows and takes it back when it hides.
TEST_F(SkinListViewTest, AnAlignedListMakesRoomForItsBar) {
  vbar->SetAlign(alRight);
  lv->SetAlign(alClient);
  AddItems(100);
  Bind();
  Show();
  ASSERT_TRUE(vbar->Visible());
  EXPECT_EQ(lv->Width(), form->ClientWidth() - vbar->Width());
  lv->Items()->Clear();
  AddItems(3);
  desktop_.Pump();
  EXPECT_FALSE(vbar->Visible());
  EXPECT_EQ(lv->Width(), form->ClientWidth());
}

TEST_F(SkinListViewTest, TheVerticalBarScrollsTheListByRows) {
  AddItems(100);
  Bind();
  Show();
  std::vector<TObject*> senders;
  lv->OnScrollBarChange = [&](TObject* sender) { senders.push_back(sender); };
  vbar->SetPosition(30);
  EXPECT_EQ(TopIndex(), 30);
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], vbar);
  vbar->SetPosition(25);
  EXPECT_EQ(TopIndex(), 25);
  desktop_.Pump();
  EXPECT_EQ(vbar->Position(), 25);
}

// The list view scrolls sideways one column per unit of the bar.
TEST_F(SkinListViewTest, ListViewBarSendsOneLinePerUnit) {
  AddItems(300);
  lv->SetViewStyle(vsList);
  Bind();
  Show();
  ASSERT_TRUE(hbar->Visible());
  EXPECT_FALSE(vbar->Visible());
  std::vector<WPARAM> sent;
  TWndMethod previous = lv->WindowProc;
  lv->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_HSCROLL) sent.push_back(m.WParam);
    previous(m);
  };
  hbar->SetPosition(2);
  sent.clear();
  hbar->SetPosition(5);
  EXPECT_EQ(sent, (std::vector<WPARAM>(3, SB_LINERIGHT)));
  sent.clear();
  hbar->SetPosition(2);
  EXPECT_EQ(sent, (std::vector<WPARAM>(3, SB_LINELEFT)));
  EXPECT_EQ(GetScrollPos(lv->Handle(), SB_HORZ), 2);
  lv->WindowProc = previous;
}

// The header is the component's: 25 pixels high, items from 27, 25 pixels wider than the list.
TEST_F(SkinListViewTest, TheHeaderIsTakenOverAndLaidOut) {
  AddItems(3);
  Show();
  const HWND header = Header();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(lv->HeaderHandle(), header);
  TRect r;
  GetWindowRect(header, r);
  EXPECT_EQ(r.Height(), 25);
  EXPECT_EQ(r.Width(), lv->Width() + 25);
  TRect item;
  item.Left = LVIR_BOUNDS;
  SendMessage(lv->Handle(), LVM_GETITEMRECT, 0, PtrToLParam(&item));
  EXPECT_EQ(item.Top, 27);
  // A header made anew is taken over; the old one is let go with its window.
  lv->SetShowColumnHeaders(false);
  EXPECT_EQ(lv->HeaderHandle(), nullptr);
  lv->SetShowColumnHeaders(true);
  desktop_.Pump();
  EXPECT_NE(Header(), header);
  EXPECT_EQ(lv->HeaderHandle(), Header());
}

class SkinListViewDpiTest : public SkinListViewTest, public testing::WithParamInterface<int> {
 protected:
  ~SkinListViewDpiTest() override { gActiveHighDPI = saved_; }
  bool saved_ = gActiveHighDPI;
};

TEST_P(SkinListViewDpiTest, HeaderLayoutFollowsTheDpi) {
  const int ppi = GetParam();
  gActiveHighDPI = ppi != 96;
  SetMonitors({{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760), 96, true},
               {Rect(1000, 0, 2000, 800), Rect(1000, 0, 2000, 800), 144, false}});
  Show();
  if (ppi == 144) form->SetBounds(1200, 100, 600, 450);
  TRect prc = Rect(0, 0, 300, 200);
  WINDOWPOS pos;
  HDLAYOUT layout{&prc, &pos};
  SendMessage(Header(), HDM_LAYOUT, 0, PtrToLParam(&layout));
  const int expected = ppi == 96 ? 25 : 38;
  EXPECT_EQ(pos.cy, expected);
  EXPECT_EQ(prc.Top, expected + 2);
}

INSTANTIATE_TEST_SUITE_P(Dpi, SkinListViewDpiTest, testing::Values(96, 144));

// Sections in the header colours: background, a separator at each section's right edge and a
// line along the bottom, also under the strip right of the last section.
TEST_F(SkinListViewTest, TheHeaderPaintsFlatSections) {
  lv->SetHeaderBgColor(static_cast<TColor>(0x00C0FF));
  lv->SetHeaderPenColor(static_cast<TColor>(0xFF0000));
  Show();
  const TColor32 bg = Color32(static_cast<TColor>(0x00C0FF)), pen = Color32(static_cast<TColor>(0xFF0000));
  auto at = [&](int x, int y) {
    const TPoint p = lv->ClientToScreen({x, y});
    return desktop_.Screenshot(Bounds(p.X, p.Y, 1, 1)).Pixel(0, 0);
  };
  EXPECT_EQ(at(2, 2), bg);
  EXPECT_EQ(at(149, 5), pen);
  EXPECT_EQ(at(60, 24), pen);
  EXPECT_EQ(at(280, 5), bg);  // the strip
  EXPECT_EQ(at(280, 24), pen);
}

TEST(CorrectTextbyWidthTest, ShortensWithAnEllipsis) {
  TBitmap bmp;
  bmp.SetSize(10, 10);
  TCanvas* c = bmp.Canvas();
  const int full = c->TextWidth(u"abcdef"), two = c->TextWidth(u"ab..."), dots = c->TextWidth(u"...");
  struct Case {
    int width;
    const char16_t* expected;
  };
  const Case cases[] = {
      {full, u"abcdef"}, {full + 10, u"abcdef"}, {two, u"ab..."}, {dots, u"..."}, {dots - 1, u"..."}, {0, u"..."},
  };
  for (const Case& k : cases) {
    String s = u"abcdef";
    CorrectTextbyWidth(c, s, k.width);
    EXPECT_EQ(s, k.expected) << k.width;
  }
  String empty;
  CorrectTextbyWidth(c, empty, 0);
  EXPECT_EQ(empty, u"");
}

// The caption is centred vertically; with an odd font height it sits one pixel higher.
TEST_F(SkinListViewTest, HeaderCaptionTopFollowsTheFontHeightParity) {
  const TColor bgColor = static_cast<TColor>(0xFFFFFF);
  lv->SetHeaderBgColor(bgColor);
  lv->SetHeaderPenColor(bgColor);
  lv->Font().SetColor(clBlack);
  lv->Columns()->Items(0)->SetCaption(u"Hg");
  // The first row with ink when the text's cell starts at y = 0.
  auto inkTop = [&](TBitmap& bmp) {
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x)
        if (bmp.Canvas()->Pixel(x, y) != bgColor) return y;
    return -1;
  };
  for (int height : {-13, -12}) {
    SCOPED_TRACE(height);
    lv->Font().SetHeight(height);
    TBitmap section;
    section.SetSize(100, 25);
    lv->DrawHeaderSection(*section.Canvas(), lv->Columns()->Items(0), Rect(0, 0, 100, 25));
    TBitmap reference;
    reference.SetSize(100, 25);
    TCanvas* c = reference.Canvas();
    c->Brush()->SetColor(bgColor);
    c->FillRect(Rect(0, 0, 100, 25));
    c->SetFont(&lv->Font());
    c->Brush()->SetStyle(bsClear);
    c->TextOut(5, 0, u"Hg");
    const int centred = 25 / 2 - c->TextHeight(u"Hg") / 2;
    EXPECT_EQ(inkTop(section) - inkTop(reference), height % 2 != 0 ? centred - 1 : centred);
  }
}

// A list freed before its bar leaves the bar's event alone only when it is not its own.
TEST_F(SkinListViewTest, BarsAndListsOutliveEachOther) {
  AddItems(100);
  Bind();
  Show();
  // A bar that is replaced is let go.
  lv->SetHScrollBar(nullptr);
  EXPECT_FALSE(hbar->OnChange);
  lv->Free();
  lv = nullptr;
  EXPECT_FALSE(vbar->OnChange);
  vbar->SetPosition(10);  // nothing left to call

  // Someone else's handler stays.
  auto* other = Place<TKvSkinListView>(form, 0, 0, 200, 200);
  int calls = 0;
  other->SetVScrollBar(hbar);
  hbar->OnChange = [&](TObject*) { ++calls; };
  other->Free();
  hbar->SetPosition(hbar->Position() + 1);
  EXPECT_EQ(calls, 1);

  // A bar freed first is forgotten.
  auto* third = Place<TKvSkinListView>(form, 0, 0, 200, 200);
  third->SetVScrollBar(vbar);
  vbar->Free();
  EXPECT_EQ(third->VScrollBar(), nullptr);
  third->UpDateScrollBars();
}

}  // namespace kv::test
