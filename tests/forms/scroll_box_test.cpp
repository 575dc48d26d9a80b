// The skinned scroll box: ranges computed from the children, the children following the bars
// exactly once per change, growth while scrolled, and bars that outlive the box.
#include "ScrollFixture.h"
#include "forms/uKvSkinScrollBox.h"

namespace kv::test {

class ScrollBoxTest : public ScrollFixture {
 protected:
  ScrollBoxTest() {
    box = Place<TKvSkinScrollBox>(form, 0, 0, 150, 150);
    hbar = Bar(sbHorizontal, 0, 160, 150);
    box->SetHScrollBar(hbar);
  }
  TControl* Child(int left, int width) {
    auto* child = new TKvSkinPanel(form);
    child->SetBounds(left, 10, width, 40);
    child->SetParent(box);
    return child;
  }
  TKvSkinScrollBox* box = nullptr;
  TKvSkinScrollBar* hbar = nullptr;
};

TEST_F(ScrollBoxTest, ContentWiderThanTheBoxShowsTheBarAndShrinkingMovesItBack) {
  Show();
  TControl* child = Child(10, 390);
  box->GetHRange();
  EXPECT_TRUE(hbar->Visible());
  EXPECT_EQ(hbar->Max(), 399);
  EXPECT_EQ(hbar->PageSize(), 150);
  EXPECT_EQ(hbar->Position(), 0);

  hbar->SetPosition(70);
  EXPECT_EQ(child->Left(), -60);

  child->SetWidth(100);  // extent 70 + 40 = 110 fits in 150
  box->GetHRange();
  EXPECT_EQ(child->Left(), 10);
  EXPECT_FALSE(hbar->Visible());
  EXPECT_EQ(hbar->Max(), 0);
  EXPECT_EQ(hbar->PageSize(), 0);
  EXPECT_EQ(hbar->Position(), 0);
}

// The box grew by 30 while scrolled to 50 with its content ending at 140 of 180: the range
// allows at most 10, so the content moves by the 40 the position really changed, once, and
// then ends exactly at the box's right edge.
TEST_F(ScrollBoxTest, GrowingWhileScrolledMovesTheChildrenOnceByThePositionChange) {
  Show();
  box->SetBounds(0, 0, 180, 150);  // grew by 30; unaligned, so the offset waits
  hbar->SetRange(0, 500, 180, 50);
  auto* child = new TKvSkinPanel(form);
  child->SetBounds(-40, 10, 180, 40);
  child->SetParent(box);
  int changes = 0;
  auto follow = hbar->OnChange;
  hbar->OnChange = [&](TObject* s) {
    ++changes;
    follow(s);
  };
  box->GetHRange();
  EXPECT_EQ(hbar->Max(), 189);
  EXPECT_EQ(hbar->PageSize(), 180);
  EXPECT_EQ(hbar->Position(), 10);
  EXPECT_EQ(child->Left(), 0);
  EXPECT_EQ(child->Left() + child->Width(), box->ClientWidth());
  // A second computation right after changes nothing.
  changes = 0;
  box->GetHRange();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(hbar->Position(), 10);
  EXPECT_EQ(child->Left(), 0);
}

TEST_F(ScrollBoxTest, HScrollMovesTheChildrenOnceByTheChange) {
  Show();
  TControl* child = Child(10, 390);
  box->GetHRange();
  box->HScroll(50);
  EXPECT_EQ(child->Left(), -40);
  box->HScroll(80);
  EXPECT_EQ(child->Left(), -70);
  EXPECT_EQ(hbar->Position(), 80);
}

TEST_F(ScrollBoxTest, ScrollToControlBringsAChildIntoView) {
  Show();
  Child(10, 100);
  TControl* far = Child(300, 60);
  box->GetHRange();
  box->ScrollToControl(far);
  EXPECT_EQ(far->Left() + far->Width(), box->Width());
  box->ScrollToControl(box->Controls(0));
  EXPECT_EQ(box->Controls(0)->Left(), 0);
}

TEST_F(ScrollBoxTest, AlignedChildrenAreLaidOutInContentCoordinates) {
  auto* vbar = Bar(sbVertical, 160, 0, 150);
  box->SetVScrollBar(vbar);
  Show();
  auto* tall = new TKvSkinPanel(form);
  tall->SetBounds(0, 0, 50, 400);
  tall->SetParent(box);
  box->GetVRange();
  vbar->SetPosition(100);
  auto* top = new TKvSkinPanel(form);
  top->SetParent(box);
  top->SetHeight(20);
  top->SetAlign(alTop);
  EXPECT_EQ(top->Top(), -100);
}

TEST_F(ScrollBoxTest, BarsThatOutliveTheBoxNoLongerCallIt) {
  Show();
  Child(10, 390);
  box->GetHRange();
  box->Free();
  box = nullptr;
  hbar->SetPosition(40);  // must not reach the freed box
  hbar->SetRange(0, 10, 0, 0);
  EXPECT_EQ(hbar->Position(), 0);
}

TEST_F(ScrollBoxTest, BarFreedBeforeTheBoxIsForgotten) {
  Show();
  Child(10, 390);
  hbar->Free();
  EXPECT_EQ(box->HScrollBar(), nullptr);
  box->UpDateScrollRange();
  box->HScroll(20);
}

TEST_F(ScrollBoxTest, ReplacedBarIsReleased) {
  Show();
  Child(10, 390);
  auto* other = Bar(sbHorizontal, 0, 180, 150);
  box->SetHScrollBar(other);
  EXPECT_FALSE(static_cast<bool>(hbar->OnChange));
  EXPECT_TRUE(other->Visible());
}

}  // namespace kv::test
