// The skinned virtual trees: the bars follow the tree's scroll information, the tree follows
// its bars without copying back in between, the native bars never take room, the frame panel
// hears of focus and hover, and bars or panels that go away (or outlive the tree) are let go.
#include <string>

#include "SkinFormFixture.h"
#include "controls/uKvSkinPanel.h"
#include "forms/uKvSkinScrollBar.h"
#include "forms/uKvSkinVirtualTree.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/win/Scroll.h"

namespace kv::test {

namespace {

// A 150 x 200 string tree of 20 rows of 25 pixels (500 pixels) with a vertical bar beside it.
class SkinVirtualTreeTest : public SkinFormFixture {
 protected:
  SkinVirtualTreeTest() {
    tree = new TKvSkinVirtualStringTree(form);
    tree->SetParent(form);
    tree->SetBounds(10, 10, 150, 200);
    tree->SetDefaultNodeHeight(25);
    tree->SetRootNodeCount(20);
    bar = NewBar();
    tree->SetVScrollBar(bar);
  }
  TKvSkinScrollBar* NewBar() {
    auto* b = new TKvSkinScrollBar(form);
    b->SetParent(form);
    b->SetKind(sbVertical);
    b->SetBounds(160, 10, 10, 200);
    return b;
  }

  TKvSkinVirtualStringTree* tree = nullptr;
  TKvSkinScrollBar* bar = nullptr;
};

}  // namespace

TEST_F(SkinVirtualTreeTest, BindingABarResetsAndTakesIt) {
  EXPECT_EQ(bar->Max(), 0);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_TRUE(bar->AutoHide());
  EXPECT_EQ(bar->SmallChange(), 20);
  EXPECT_EQ(bar->BindingWinControl(), tree);
  EXPECT_TRUE(static_cast<bool>(bar->OnChange));
  EXPECT_EQ(tree->BorderStyle(), bsNone);
}

// Native information nMax 499, nPage 200, nPos 100 gives the bar that range and shows it; a
// page of 500 empties, disables and hides it.
TEST_F(SkinVirtualTreeTest, TheBarFollowsTheTreesScrollInformation) {
  Show();
  tree->SetOffsetY(-100);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(tree->WindowHandle(), SB_VERT, si));
  EXPECT_EQ(si.nMax, 499);
  EXPECT_EQ(si.nPage, 200u);
  EXPECT_EQ(si.nPos, 100);
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), 499);
  EXPECT_EQ(bar->PageSize(), 200);
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_TRUE(bar->Enabled());
  EXPECT_TRUE(bar->Visible());

  tree->SetHeight(500);
  EXPECT_EQ(bar->Max(), 0);
  EXPECT_EQ(bar->PageSize(), 0);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_FALSE(bar->Enabled());
  EXPECT_FALSE(bar->Visible());

  tree->SetHeight(200);
  EXPECT_TRUE(bar->Visible());
  tree->SetEnabled(false);  // a disabled tree only disables its bar
  EXPECT_FALSE(bar->Enabled());
  EXPECT_EQ(bar->Max(), 499);
  tree->SetEnabled(true);
  EXPECT_TRUE(bar->Enabled());
}

// Horizontally the bar needs a page below nMax: content 151 pixels wide in a 150 pixel view
// (nMax 150) keeps it hidden, 152 (nMax 151) shows it.
TEST_F(SkinVirtualTreeTest, TheHorizontalBarNeedsMoreThanOnePixelBeyondThePage) {
  TKvSkinScrollBar* hbar = NewBar();
  hbar->SetKind(sbHorizontal);
  tree->SetHScrollBar(hbar);
  TVirtualTreeColumn* column = tree->Header()->Columns()->Add();
  Show();
  const struct {
    int width;
    bool shown;
    int max;
  } cases[] = {{100, false, 0}, {151, false, 0}, {152, true, 151}, {400, true, 399}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    column->SetWidth(c.width);
    desktop.Pump();
    EXPECT_EQ(hbar->Visible(), c.shown);
    EXPECT_EQ(hbar->Enabled(), c.shown);
    EXPECT_EQ(hbar->Max(), c.max);
    EXPECT_EQ(hbar->PageSize(), c.shown ? 150 : 0);
  }
  hbar->SetPosition(100);
  EXPECT_EQ(tree->OffsetX(), -100);
}

TEST_F(SkinVirtualTreeTest, MovingTheBarScrollsTheTreeOnceWithoutCopyingBack) {
  Show();
  int changes = 0;
  int scrolls = 0;
  tree->OnScrollBarChange = [&](TObject* sender) {
    ++changes;
    EXPECT_EQ(sender, bar);
    EXPECT_EQ(tree->OffsetY(), -120);
  };
  tree->OnScroll = [&](TBaseVirtualTree*, int, int dy) {
    ++scrolls;
    EXPECT_EQ(dy, -120);
    EXPECT_TRUE(tree->LockUpdate());  // the tree's own scroll does not re-synchronise the bars
    EXPECT_EQ(tree->UpdateCount(), 1);
  };
  bar->SetPosition(120);
  EXPECT_EQ(tree->OffsetY(), -120);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(scrolls, 1);
  EXPECT_FALSE(tree->LockUpdate());
  EXPECT_EQ(tree->UpdateCount(), 0);
  EXPECT_EQ(bar->Position(), 120);
  // Scrolling the tree itself moves the bar.
  tree->OnScroll = nullptr;
  SendMessage(tree->WindowHandle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(changes, 1);
}

TEST_F(SkinVirtualTreeTest, ABarThatOutlivesItsTreeNoLongerCallsIt) {
  Show();
  tree->Free();
  EXPECT_FALSE(static_cast<bool>(bar->OnChange));
  EXPECT_EQ(bar->BindingWinControl(), nullptr);
  bar->SetRange(0, 100, 10, 0);
  bar->SetPosition(50);  // nobody left to scroll
  EXPECT_EQ(bar->Position(), 50);
}

TEST_F(SkinVirtualTreeTest, ReplacedOrUnsetBarsAreLetGoButForeignHandlersStay) {
  TKvSkinScrollBar* second = NewBar();
  tree->SetVScrollBar(second);
  EXPECT_FALSE(static_cast<bool>(bar->OnChange));
  EXPECT_EQ(bar->BindingWinControl(), nullptr);
  EXPECT_EQ(second->BindingWinControl(), tree);
  int own = 0;
  second->OnChange = [&](TObject*) { ++own; };  // the application took the event over
  tree->SetVScrollBar(nullptr);
  second->SetRange(0, 100, 10, 0);
  second->SetPosition(5);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(tree->OffsetY(), 0);
}

TEST_F(SkinVirtualTreeTest, DestroyedBarsAndPanelsAreForgotten) {
  auto* panel = new TKvSkinBorderPanel(form);
  tree->SetKvSkinBorderPanel(panel);
  Show();
  bar->Free();
  EXPECT_EQ(tree->VScrollBar(), nullptr);
  panel->Free();
  EXPECT_EQ(tree->KvSkinBorderPanel(), nullptr);
  tree->SetOffsetY(-50);  // later synchronisations skip the missing bar
  tree->SetFocus();
  EXPECT_EQ(tree->OffsetY(), -50);
}

TEST_F(SkinVirtualTreeTest, TheNativeBarsTakeNoRoom) {
  Show();
  const auto style = [&] { return static_cast<uint32_t>(GetWindowLongPtr(tree->WindowHandle(), GWL_STYLE)); };
  EXPECT_EQ(style() & (WS_VSCROLL | WS_HSCROLL), 0u);
  SetWindowLongPtr(tree->WindowHandle(), GWL_STYLE, static_cast<LONG_PTR>(style() | WS_VSCROLL));
  SetWindowPos(tree->WindowHandle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  EXPECT_EQ(style() & (WS_VSCROLL | WS_HSCROLL), 0u);
  EXPECT_EQ(tree->ClientWidth(), 150);
}

TEST_F(SkinVirtualTreeTest, TheFramePanelHearsOfFocusAndHover) {
  auto* panel = new TKvSkinBorderPanel(form);
  panel->SetParent(form);
  panel->SetBounds(200, 10, 50, 50);
  tree->SetKvSkinBorderPanel(panel);
  EXPECT_FALSE(panel->CMMouse());
  auto* other = new TKvSkinVirtualStringTree(form);
  other->SetParent(form);
  other->SetBounds(260, 10, 50, 50);
  Show();
  tree->SetFocus();
  EXPECT_TRUE(panel->InControl());
  other->SetFocus();
  EXPECT_FALSE(panel->InControl());
  int entered = 0;
  tree->OnMouseEnter = [&](TObject*) { ++entered; };
  desktop.MoveMouse(form->Left() + 30, form->Top() + 50 + tree->Top());
  desktop.Pump();
  EXPECT_TRUE(panel->OverControl());
  EXPECT_EQ(entered, 1);
  desktop.MoveMouse(form->Left() + 380, form->Top() + 280);
  desktop.Pump();
  EXPECT_FALSE(panel->OverControl());
}

TEST_F(SkinVirtualTreeTest, TheDrawTreeHostsItsBarTheSameWay) {
  auto* draw = new TKvSkinVirtualDrawTree(form);
  draw->SetParent(form);
  draw->SetBounds(200, 10, 100, 100);
  draw->SetRootNodeCount(50);  // 900 pixels
  TKvSkinScrollBar* b = NewBar();
  draw->SetVScrollBar(b);
  int drawn = 0;
  draw->OnDrawNode = [&](TBaseVirtualTree*, const TVTPaintInfo&) { ++drawn; };
  Show();
  EXPECT_EQ(b->Max(), 899);
  EXPECT_EQ(b->PageSize(), 100);
  EXPECT_GT(drawn, 0);
  EXPECT_LE(drawn, 6 * 2);  // the rows that show (painted at most twice)
  b->SetPosition(300);
  EXPECT_EQ(draw->OffsetY(), -300);
}

// A form file names the bar and the frame; the bar is bound once the whole file is read and
// shows once the tree and the panel show.
TEST_F(SkinVirtualTreeTest, AFormFileBindsTheBarAndTheFrameByName) {
  const std::string text =
      "object F: TForm\n"
      "  object Frame: TKvSkinBorderPanel\n    Left = 0\n    Top = 0\n    Width = 200\n    Height = 100\n"
      "    object VBar: TKvSkinScrollBar\n      Align = alRight\n      Kind = sbVertical\n    end\n"
      "    object Tree: TKvSkinVirtualStringTree\n      Align = alClient\n      RootNodeCount = 40\n"
      "      KvSkinBorderPanel = Frame\n      VScrollBar = VBar\n    end\n"
      "  end\n"
      "end\n";
  NewForm();
  TMemoryStream m(std::vector<uint8_t>(text.begin(), text.end()));
  ReadComponent(m, form);
  auto* loaded = dynamic_cast<TKvSkinVirtualStringTree*>(form->FindComponent(u"Tree"));
  ASSERT_NE(loaded, nullptr);
  auto* vbar = dynamic_cast<TKvSkinScrollBar*>(form->FindComponent(u"VBar"));
  ASSERT_EQ(loaded->VScrollBar(), vbar);
  EXPECT_EQ(loaded->KvSkinBorderPanel(), form->FindComponent(u"Frame"));
  Show();
  EXPECT_TRUE(vbar->Visible());
  EXPECT_TRUE(vbar->Showing());  // shown although its panel was still being shown at the first sync
  EXPECT_EQ(vbar->Max(), 40 * 18 - 1);
  EXPECT_EQ(vbar->PageSize(), loaded->ClientHeight());
}

}  // namespace kv::test
