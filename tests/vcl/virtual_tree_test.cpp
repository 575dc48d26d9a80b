// The virtual trees: lazy initialisation, expand / collapse and hidden nodes with the totals
// and scroll information they change, navigation, offsets, painting only what shows, the
// keyboard and mouse, check boxes and node data.
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/VirtualTrees.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv::test {

namespace {

// A 200 x 100 string tree without a border on a form; rows are 18 pixels high, so 5.5 rows
// show. Root nodes whose index is a multiple of 10 have 3 children (told by OnInitChildren).
class VirtualTreeTest : public ControlTest {
 protected:
  VirtualTreeTest() {
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    tree = new TVirtualStringTree(form);
    tree->SetParent(form);
    tree->SetBorderStyle(bsNone);
    tree->SetBounds(0, 0, 200, 100);
    tree->OnInitNode = [this](TBaseVirtualTree*, PVirtualNode parent, PVirtualNode node, TVirtualNodeInitStates& s) {
      ++inits;
      if (parent == nullptr && node->Index % 10 == 0) s |= ivsHasChildren;
    };
    tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& count) { count = 3; };
    tree->OnGetText = [this](TBaseVirtualTree*, PVirtualNode node, TColumnIndex, TVSTTextType, String& text) {
      ++texts;
      text = Utf8ToString(Name(node));
    };
  }
  void Show() {
    form->Show();
    desktop_.Pump();
  }
  // "3" for the fourth root node, "10.2" for the third child of root node 10.
  static std::string Name(PVirtualNode node) {
    std::string s = std::to_string(node->Index);
    for (PVirtualNode p = node->Parent; p != nullptr && p->Parent != nullptr; p = p->Parent)
      s = std::to_string(p->Index) + "." + s;
    return s;
  }
  PVirtualNode Root(uint32_t index) {
    PVirtualNode n = tree->GetFirst();
    for (uint32_t i = 0; i < index; ++i) n = tree->GetNextSibling(n);
    return n;
  }
  SCROLLINFO Info(int bar) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(tree->WindowHandle(), bar, si));
    return si;
  }
  void Repaint() {
    tree->Invalidate();
    desktop_.Pump();
  }
  void ClickAt(int x, int y) {
    const TPoint p = tree->ClientToScreen({x, y});
    desktop_.Click(p.X, p.Y);
  }

  TForm* form = nullptr;
  TVirtualStringTree* tree = nullptr;
  int inits = 0;
  int texts = 0;
};

}  // namespace

TEST_F(VirtualTreeTest, NodesAreInitialisedAndAskedForTextOnlyWhenTheyShow) {
  tree->SetRootNodeCount(1000);
  EXPECT_EQ(inits, 0);
  EXPECT_EQ(tree->VisibleCount(), 1000u);
  EXPECT_EQ(tree->RangeY(), 18000);
  Show();
  // Six rows show (the sixth in part): no other node was initialised or asked for its text.
  EXPECT_EQ(inits, 6);
  EXPECT_EQ(texts, 6);
  EXPECT_EQ(tree->PaintedRows(), 6u);
  texts = 0;
  tree->SetOffsetY(-500 * 18);
  desktop_.Pump();
  EXPECT_EQ(texts, 6);
  EXPECT_EQ(inits, 12);
  EXPECT_EQ(Name(tree->GetNodeAt(5, 0)), "500");
}

TEST_F(VirtualTreeTest, ExpandingAndCollapsingChangeTheHeightAndTheScrollInformation) {
  tree->SetRootNodeCount(20);
  Show();
  EXPECT_EQ(Info(SB_VERT).nMax, 20 * 18 - 1);
  PVirtualNode n = Root(10);
  ASSERT_TRUE(tree->HasChildren(n));
  EXPECT_EQ(tree->ChildCount(n), 0u);  // not asked yet
  tree->SetExpanded(n, true);
  EXPECT_EQ(tree->ChildCount(n), 3u);
  EXPECT_EQ(tree->VisibleCount(), 23u);
  EXPECT_EQ(tree->RangeY(), 23 * 18);
  SCROLLINFO si = Info(SB_VERT);
  EXPECT_EQ(si.nMax, 23 * 18 - 1);
  EXPECT_EQ(si.nPage, 100u);
  EXPECT_EQ(Name(tree->GetNextVisible(n)), "10.0");
  tree->SetOffsetY(-1000);  // to the end
  EXPECT_EQ(tree->OffsetY(), 100 - 23 * 18);
  tree->SetExpanded(n, false);
  EXPECT_EQ(tree->RangeY(), 20 * 18);
  EXPECT_EQ(tree->OffsetY(), 100 - 20 * 18);  // clamped back into the smaller range
  EXPECT_EQ(Info(SB_VERT).nPos, 20 * 18 - 100);
  // A node that loses its children while open closes, and their rows go with them.
  tree->SetExpanded(n, true);
  tree->DeleteChildren(n);
  EXPECT_FALSE(tree->Expanded(n));
  EXPECT_EQ(tree->VisibleCount(), 20u);
  EXPECT_EQ(tree->RangeY(), 20 * 18);
}

// Two levels of two children under two roots: 2 + 4 + 8 rows fully expanded; a full collapse
// closes the inner nodes too, so opening a root shows its children closed.
TEST_F(VirtualTreeTest, FullExpandAndFullCollapseReachEveryLevel) {
  tree->OnInitNode = [](TBaseVirtualTree* t, PVirtualNode, PVirtualNode node, TVirtualNodeInitStates& s) {
    if (t->GetNodeLevel(node) < 2) s |= ivsHasChildren;
  };
  tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& count) { count = 2; };
  tree->SetRootNodeCount(2);
  Show();
  tree->FullExpand();
  EXPECT_EQ(tree->VisibleCount(), 14u);
  EXPECT_EQ(tree->RangeY(), 14 * 18);
  tree->FullCollapse();
  EXPECT_EQ(tree->VisibleCount(), 2u);
  tree->SetExpanded(Root(0), true);
  EXPECT_EQ(tree->VisibleCount(), 4u);
  tree->FullExpand(Root(1));
  EXPECT_EQ(tree->VisibleCount(), 10u);
}

TEST_F(VirtualTreeTest, HiddenNodesTakeNoRowsAndAreSkipped) {
  tree->SetRootNodeCount(10);
  Show();
  tree->SetExpanded(Root(0), true);  // 0, 0.0, 0.1, 0.2, 1 ...
  tree->SetIsVisible(Root(1), false);
  tree->SetIsVisible(tree->GetFirstChild(Root(0)), false);
  EXPECT_EQ(tree->VisibleCount(), 11u);
  EXPECT_EQ(tree->RangeY(), 11 * 18);
  std::vector<std::string> shown;
  for (PVirtualNode n = tree->GetFirstVisible(); n != nullptr; n = tree->GetNextVisible(n)) shown.push_back(Name(n));
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "0.1", "0.2", "2", "3", "4", "5", "6", "7", "8", "9"}));
  std::vector<std::string> back;
  for (PVirtualNode n = tree->GetLastVisible(); n != nullptr; n = tree->GetPreviousVisible(n)) back.push_back(Name(n));
  EXPECT_EQ(back.size(), shown.size());
  EXPECT_EQ(back.back(), "0");
  EXPECT_EQ(Name(tree->GetNodeAt(5, 3 * 18 + 2)), "2");
  tree->SetIsVisible(Root(1), true);
  EXPECT_EQ(Name(tree->GetNodeAt(5, 3 * 18 + 2)), "1");
  // Hiding a parent hides its shown children with it.
  tree->SetIsVisible(Root(0), false);
  EXPECT_EQ(tree->VisibleCount(), 9u);
  EXPECT_FALSE(tree->FullyVisible(tree->GetFirstChild(Root(0))->NextSibling));
}

TEST_F(VirtualTreeTest, OffsetsStayWithinTheContent) {
  tree->SetRootNodeCount(10);  // 180 pixels in a 100 pixel view
  Show();
  const struct {
    int set, expected;
  } cases[] = {{10, 0}, {-50, -50}, {-80, -80}, {-81, -80}, {-100000, -80}};
  for (const auto& c : cases) {
    tree->SetOffsetY(c.set);
    EXPECT_EQ(tree->OffsetY(), c.expected) << c.set;
  }
  tree->SetOffsetX(-10);  // nothing is wider than the view
  EXPECT_EQ(tree->OffsetX(), 0);
}

TEST_F(VirtualTreeTest, ScrollInformationFollowsRowsViewAndOffset) {
  const struct {
    uint32_t rows;
    int offset;
    int32_t nMax;
    UINT nPage;
    int32_t nPos;
  } cases[] = {
      {0, 0, 0, 1, 0},          // nothing: the page fills the empty range
      {3, 0, 53, 54, 0},        // fits: the page covers the whole range
      {100, 0, 1799, 100, 0},
      {100, -250, 1799, 100, 250},
      {100, -5000, 1799, 100, 1700},
  };
  Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    tree->SetRootNodeCount(c.rows);
    tree->SetOffsetY(c.offset);
    const SCROLLINFO si = Info(SB_VERT);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, c.nMax);
    EXPECT_EQ(si.nPage, c.nPage);
    EXPECT_EQ(si.nPos, c.nPos);
  }
}

TEST_F(VirtualTreeTest, ScrollMessagesAndTheWheelMoveTheOffset) {
  tree->SetRootNodeCount(100);
  Show();
  SendMessage(tree->WindowHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(tree->OffsetY(), -20);
  SendMessage(tree->WindowHandle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(tree->OffsetY(), -120);
  SendMessage(tree->WindowHandle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 700), 0);
  EXPECT_EQ(tree->OffsetY(), -700);
  SendMessage(tree->WindowHandle(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(tree->OffsetY(), 100 - 1800);
  SendMessage(tree->WindowHandle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(tree->OffsetY(), 0);
  const TPoint p = tree->ClientToScreen({20, 20});
  desktop_.MoveMouse(p.X, p.Y);
  desktop_.Wheel(-120);
  EXPECT_EQ(tree->OffsetY(), -3 * 18);
}

TEST_F(VirtualTreeTest, KeysMoveTheFocusOverTheShownRows) {
  const struct {
    const char* from;
    UINT key;
    const char* to;
  } cases[] = {
      // Root 0 is expanded: the rows are 0, 0.0, 0.1, 0.2, 1, 2 ... 29; a page is 100 pixels.
      {"1", VK_DOWN, "2"},   {"1", VK_UP, "0.2"},   {"0", VK_UP, "0"},     {"5", VK_HOME, "0"},
      {"5", VK_END, "29"},   {"0", VK_NEXT, "2"},   {"12", VK_PRIOR, "6"}, {"0", VK_RIGHT, "0.0"},
      {"0.2", VK_DOWN, "1"}, {"0.1", VK_LEFT, "0"}, {"29", VK_NEXT, "29"}, {"29", VK_DOWN, "29"},
  };
  tree->SetRootNodeCount(30);
  Show();
  tree->SetFocus();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " key " + std::to_string(c.key));
    tree->FullCollapse();
    tree->SetExpanded(Root(0), true);
    // Find the starting node by name.
    PVirtualNode start = nullptr;
    for (PVirtualNode n = tree->GetFirstVisible(); n != nullptr && start == nullptr; n = tree->GetNextVisible(n))
      if (Name(n) == c.from) start = n;
    ASSERT_NE(start, nullptr);
    tree->SetFocusedNode(start);
    desktop_.PressKey(c.key);
    ASSERT_NE(tree->FocusedNode(), nullptr);
    EXPECT_EQ(Name(tree->FocusedNode()), c.to);
    EXPECT_TRUE(tree->Selected(tree->FocusedNode()));
    // The focused row is in view.
    const TRect r = tree->GetDisplayRect(tree->FocusedNode());
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Bottom, 100);
  }
}

TEST_F(VirtualTreeTest, LeftRightPlusAndMinusExpandAndCollapse) {
  tree->SetRootNodeCount(5);
  Show();
  tree->SetFocus();
  tree->SetFocusedNode(Root(0));
  desktop_.PressKey(VK_RIGHT);
  EXPECT_TRUE(tree->Expanded(Root(0)));
  desktop_.PressKey(VK_LEFT);
  EXPECT_FALSE(tree->Expanded(Root(0)));
  desktop_.PressKey(0x6B);  // keypad +
  EXPECT_TRUE(tree->Expanded(Root(0)));
  desktop_.PressKey(0x6D);  // keypad -
  EXPECT_FALSE(tree->Expanded(Root(0)));
}

TEST_F(VirtualTreeTest, ClicksSelectToggleAndCheck) {
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() | toCheckSupport);
  std::vector<std::string> checked;
  tree->OnInitNode = [](TBaseVirtualTree* t, PVirtualNode parent, PVirtualNode node, TVirtualNodeInitStates& s) {
    if (parent == nullptr && node->Index == 0) s |= ivsHasChildren;
    t->SetCheckType(node, ctCheckBox);
  };
  tree->OnChecked = [&](TBaseVirtualTree*, PVirtualNode n) { checked.push_back(Name(n)); };
  tree->SetRootNodeCount(4);
  Show();
  // Row 0: button slot 0..18, check box 18..36, text from 40.
  ClickAt(9, 9);
  EXPECT_TRUE(tree->Expanded(Root(0)));
  ClickAt(45, 18 + 9);  // check box of 0.0 (one level in: 36..54)
  EXPECT_EQ(checked, std::vector<std::string>{"0.0"});
  EXPECT_EQ(tree->CheckedCount(), 1u);
  EXPECT_EQ(tree->FocusedNode(), nullptr);  // a check does not move the focus
  ClickAt(80, 4 * 18 + 9);  // the text of root 1
  ASSERT_NE(tree->FocusedNode(), nullptr);
  EXPECT_EQ(Name(tree->FocusedNode()), "1");
  EXPECT_TRUE(tree->Selected(Root(1)));
  desktop_.PressKey(VK_SPACE);
  EXPECT_EQ(checked, (std::vector<std::string>{"0.0", "1"}));
  EXPECT_TRUE(IsChecked(tree->CheckState(Root(1))));
  desktop_.PressKey(VK_SPACE);
  EXPECT_FALSE(IsChecked(tree->CheckState(Root(1))));
  EXPECT_EQ(tree->CheckedCount(), 1u);
  ClickAt(80, 2 * 18 + 9);  // 0.1: selecting it leaves 1 unselected
  EXPECT_FALSE(tree->Selected(Root(1)));
  EXPECT_EQ(tree->SelectedCount(), 1u);
  // Hot tracking follows the pointer over the rows and ends when it leaves the tree.
  tree->TreeOptions()->SetPaintOptions(tree->TreeOptions()->PaintOptions() | toHotTrack);
  const TPoint over = tree->ClientToScreen({80, 3 * 18 + 9});
  desktop_.MoveMouse(over.X, over.Y);
  ASSERT_NE(tree->HotNode(), nullptr);
  EXPECT_EQ(Name(tree->HotNode()), "0.2");
  desktop_.MoveMouse(over.X + 300, over.Y);
  EXPECT_EQ(tree->HotNode(), nullptr);
}

TEST_F(VirtualTreeTest, NodeDataIsZeroedAndFinalisedWhenNodesGo) {
  struct TItem {
    String* text;
  };
  tree->SetNodeDataSize(sizeof(TItem));
  int freed = 0;
  tree->OnFreeNode = [&](TBaseVirtualTree* t, PVirtualNode n) {
    ++freed;
    delete t->GetNodeData<TItem>(n)->text;
  };
  for (int i = 0; i < 5; ++i) {
    PVirtualNode n = tree->AddChild(nullptr);
    auto* item = tree->GetNodeData<TItem>(n);
    EXPECT_EQ(item->text, nullptr);
    item->text = new String(u"item");
  }
  EXPECT_THROW(tree->SetNodeDataSize(16), EInvalidOperation);
  tree->DeleteNode(Root(2));
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(tree->RootNodeCount(), 4u);
  EXPECT_EQ(Root(2)->Index, 2u);  // the later siblings moved up
  tree->Clear();
  EXPECT_EQ(freed, 5);
  EXPECT_EQ(tree->RangeY(), 0);
  tree->SetNodeDataSize(16);  // allowed again on an empty tree
}

TEST_F(VirtualTreeTest, DeletingAFocusedSubtreeForgetsTheFocusAndSelection) {
  tree->SetRootNodeCount(20);
  Show();
  tree->SetExpanded(Root(10), true);
  PVirtualNode child = tree->GetFirstChild(Root(10));
  tree->SetFocusedNode(child);
  tree->SetSelected(child, true);
  int changes = 0;
  tree->OnChange = [&](TBaseVirtualTree*, PVirtualNode) { ++changes; };
  tree->DeleteNode(Root(10));
  EXPECT_EQ(tree->FocusedNode(), nullptr);
  EXPECT_EQ(tree->SelectedCount(), 0u);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(tree->VisibleCount(), 19u);
}

// A page scroll in a tree of a million rows paints what shows and finds its rows near the
// last ones, wherever the view is.
TEST_F(VirtualTreeTest, AMillionRowsScrollByAPage) {
  tree->SetRootNodeCount(1000000);
  Show();
  tree->SetOffsetY(-18 * 700000);
  desktop_.Pump();
  EXPECT_EQ(Name(tree->GetNodeAt(5, 0)), "700000");
  const uint64_t painted = tree->PaintedRows();
  SendMessage(tree->WindowHandle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  desktop_.Pump();
  EXPECT_LE(tree->PaintedRows() - painted, 7u);
  EXPECT_EQ(Name(tree->GetNodeAt(5, 0)), "700005");
  EXPECT_EQ(Name(tree->GetNodeAt(5, 99)), "700011");
  // Rows added below the view leave it alone; rows added above push its rows down.
  tree->SetExpanded(Root(999990), true);
  EXPECT_EQ(Name(tree->GetNodeAt(5, 0)), "700005");
  tree->SetExpanded(Root(10), true);
  EXPECT_EQ(Name(tree->GetNodeAt(5, 0)), "700002");
  tree->SetOffsetY(-1000000000);
  EXPECT_EQ(Name(tree->GetNodeAt(5, 99)), "999999");
}

TEST_F(VirtualTreeTest, CutOffTextsAnswerTheHintQuestion) {
  tree->SetHintMode(hmTooltip);
  tree->SetShowHint(true);
  tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode node, TColumnIndex, TVSTTextType, String& text) {
    text = node->Index == 0 ? String(u"a rather long text that does not fit the narrow tree") : String(u"short");
  };
  tree->SetRootNodeCount(3);
  Show();
  auto ask = [&](int y) {
    THintInfo info;
    info.CursorPos = {60, y};
    const LRESULT refused = tree->Perform(CM_HINTSHOW, 0, PtrToLParam(&info));
    return refused != 0 ? String() : info.HintStr;
  };
  EXPECT_EQ(ask(9), u"a rather long text that does not fit the narrow tree");
  EXPECT_EQ(ask(18 + 9), u"");
  // Resting the pointer on the cut-off row shows it after the hint pause; a short row shows
  // nothing.
  const TPoint p = tree->ClientToScreen({60, 9});
  desktop_.MoveMouse(p.X, p.Y);
  desktop_.Advance(static_cast<uint32_t>(Application().HintPause()) + 50);
  THintWindow* hint = Application().HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->HandleAllocated());
  EXPECT_EQ(hint->Caption(), u"a rather long text that does not fit the narrow tree");
  const TPoint q = tree->ClientToScreen({60, 18 + 9});
  desktop_.MoveMouse(q.X, q.Y);
  desktop_.Advance(static_cast<uint32_t>(Application().HintPause()) + 50);
  EXPECT_FALSE(hint->HandleAllocated());
}

// Options, colours, header columns and the node count go through a form stream and back; a
// stream cannot ask for more nodes than the cap.
TEST_F(VirtualTreeTest, TreesGoThroughFormStreams) {
  tree->SetDefaultNodeHeight(25);
  tree->SetRootNodeCount(7);
  tree->SetDefaultText(u"Row");
  tree->SetHintMode(hmTooltip);
  tree->TreeOptions()->SetPaintOptions(toShowHorzGridLines);
  tree->TreeOptions()->SetSelectionOptions(toFullRowSelect);
  tree->Colors()->SetColor(TVTColors::GridLineColor, static_cast<TColor>(0xF3F3F3));
  tree->Header()->Columns()->Add()->SetText(u"Caption");
  tree->Header()->Columns()->Items(0)->SetWidth(120);
  tree->Header()->SetOptions(hoVisible);
  TMemoryStream out;
  WriteComponentText(out, tree);
  const std::string text(out.Bytes().begin(), out.Bytes().end());
  EXPECT_NE(text.find("RootNodeCount = 7"), std::string::npos) << text;
  auto* copy = new TVirtualStringTree(form);
  TMemoryStream in(std::vector<uint8_t>(text.begin(), text.end()));
  ReadComponent(in, copy);
  EXPECT_EQ(copy->RootNodeCount(), 7u);
  EXPECT_EQ(copy->RangeY(), 7 * 25);
  EXPECT_EQ(copy->DefaultText(), u"Row");
  EXPECT_EQ(copy->HintMode(), hmTooltip);
  EXPECT_EQ(copy->TreeOptions()->PaintOptions(), static_cast<TVTPaintOptions>(toShowHorzGridLines));
  EXPECT_EQ(copy->TreeOptions()->SelectionOptions(), static_cast<TVTSelectionOptions>(toFullRowSelect));
  EXPECT_EQ(copy->Colors()->Color(TVTColors::GridLineColor), static_cast<TColor>(0xF3F3F3));
  ASSERT_EQ(copy->Header()->Columns()->Count(), 1);
  EXPECT_EQ(copy->Header()->Columns()->Items(0)->Text(), u"Caption");
  EXPECT_EQ(copy->Header()->Columns()->Items(0)->Width(), 120);
  EXPECT_EQ(copy->RangeX(), 120);
  EXPECT_NE(GetClass("TVirtualStringTree"), nullptr);  // form files may name both trees
  EXPECT_NE(GetClass("TVirtualDrawTree"), nullptr);

  const std::string huge = "object T: TVirtualStringTree\n  RootNodeCount = 100000000\nend\n";
  auto* other = new TVirtualStringTree(form);
  TMemoryStream bad(std::vector<uint8_t>(huge.begin(), huge.end()));
  EXPECT_ANY_THROW(ReadComponent(bad, other));
  EXPECT_EQ(other->RootNodeCount(), 0u);
}

}  // namespace kv::test
