// The caption-bar edit: its host follows the form, hides with it, takes a new snapshot of the
// caption bar after the caption is painted again, keeps working whatever order edits on one
// form are freed in, and takes typed text.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "SkinFormFixture.h"
#include "forms/uKvSkinNCEdit.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Input.h"

namespace kv::test {
namespace {

class NCEditTest : public SkinFormFixture {
 protected:
  TKvSkinNCEdit* AddEdit(int xValue = 6) {
    auto* e = new TKvSkinNCEdit(form);
    e->Pos()->SetXValue(xValue);
    return e;
  }
  // Shows the form and lets the controls register and place their hosts.
  void ShowAndSettle() {
    Show();
    desktop.Advance(250);
  }
  static TRect HostRect(const TKvSkinNCEdit* e) {
    TRect r;
    GetWindowRect(e->Host()->Handle(), r);
    return r;
  }
  // Where the edit's host must be: over its place in the caption bar.
  TRect ExpectedRect(const TKvSkinNCEdit* e) const {
    const TRect f = WindowRect();
    return Bounds(f.Left + e->Pos()->X(), f.Top + e->Pos()->Y(), e->Width(), e->Height());
  }
  // The form window's own pixel (the caption bar, not what covers it on the screen).
  TColor WindowPixel(int x, int y) const {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(1, 1);
    const HDC dc = GetWindowDC(Handle());
    BitBlt(b.Canvas()->Handle(), 0, 0, 1, 1, dc, x, y, SRCCOPY);
    ReleaseDC(Handle(), dc);
    return b.Canvas()->Pixel(0, 0);
  }
};

TEST_F(NCEditTest, HostFloatsOverItsPlaceAndFollowsMovesAndSizes) {
  TKvSkinNCEdit* left = AddEdit();
  TKvSkinNCEdit* right = AddEdit(200);
  right->Pos()->SetAlign(caRight);
  ShowAndSettle();
  ASSERT_NE(left->Host(), nullptr);
  EXPECT_TRUE(IsWindowVisible(left->Host()->Handle()));
  EXPECT_EQ(HostRect(left), ExpectedRect(left));
  EXPECT_EQ(HostRect(left).Width(), 160);
  EXPECT_EQ(GetActiveWindow(), Handle());  // showing the hosts took no activation
  EXPECT_EQ(ScreenPixel(HostRect(left).Left + 80, HostRect(left).Top + 11), 0xFFFFFFFFu);  // the edit shows
  SetWindowPos(Handle(), nullptr, 150, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(HostRect(left), ExpectedRect(left));
  EXPECT_EQ(HostRect(right), ExpectedRect(right));
  form->SetBounds(150, 80, 600, 300);
  EXPECT_EQ(HostRect(right).Left, 150 + 600 - 200);
  right->SetWidth(90);
  EXPECT_EQ(HostRect(right).Width(), 90);
}

TEST_F(NCEditTest, HostHidesWithTheForm) {
  TKvSkinNCEdit* e = AddEdit();
  ShowAndSettle();
  const HWND host = e->Host()->Handle();
  ShowWindow(Handle(), SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(host));
  ShowWindow(Handle(), SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(host));
  form->Hide();
  EXPECT_FALSE(IsWindowVisible(host));
  form->Show();
  desktop.Pump();
  EXPECT_TRUE(IsWindowVisible(host));
  e->SetVisible(false);
  desktop.Advance(150);
  EXPECT_FALSE(IsWindowVisible(host));
}

// The snapshot is the caption bar under the edit as it was last painted.
TEST_F(NCEditTest, CaptionRepaintTakesANewSnapshot) {
  TKvSkinNCEdit* e = AddEdit();
  ShowAndSettle();
  const int x = e->Pos()->X() + 100, y = e->Pos()->Y() + 1;
  const TColor before = WindowPixel(x, y);
  ASSERT_NE(e->Host()->FBg, nullptr);
  EXPECT_EQ(e->Host()->FBg->Canvas()->Pixel(100, 1), before);
  skin->SetTitlerColor(before == clRed ? clGreen : clRed);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  desktop.Pump();
  const TColor after = WindowPixel(x, y);
  ASSERT_NE(after, before) << "the caption bar did not change colour";
  EXPECT_EQ(e->Host()->FBg->Canvas()->Pixel(100, 1), after);
}

// Several edits hook one form; freeing them in any order leaves the others following it.
TEST_F(NCEditTest, EditsUnhookInAnyOrder) {
  std::vector<int> order = {0, 1, 2};
  do {
    NewForm();
    std::vector<TKvSkinNCEdit*> edits = {AddEdit(6), AddEdit(180), AddEdit(360)};
    ShowAndSettle();
    std::vector<bool> alive(edits.size(), true);
    int shift = 0;
    for (int gone : order) {
      edits[static_cast<size_t>(gone)]->Free();
      alive[static_cast<size_t>(gone)] = false;
      shift += 20;
      SetWindowPos(Handle(), nullptr, shift, shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      for (size_t i = 0; i < edits.size(); ++i)
        if (alive[i]) {
          EXPECT_EQ(HostRect(edits[i]), ExpectedRect(edits[i])) << "edit " << i << " after freeing " << gone;
        }
    }
    // The form's own skinning still answers: the caption is hit-tested as such.
    EXPECT_EQ(HitTest(250, 10), HTCAPTION);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(NCEditTest, FreeingTheFormFreesItsEdits) {
  TKvSkinNCEdit* e = AddEdit();
  ShowAndSettle();
  const HWND host = e->Host()->Handle();
  form->Free();
  form = nullptr;
  EXPECT_FALSE(IsWindow(host));
}

TEST_F(NCEditTest, TypingReachesTheEdit) {
  TKvSkinNCEdit* e = AddEdit();
  int changes = 0;
  e->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, e);
    ++changes;
  };
  int enters = 0;
  String pressed;
  e->OnEnter = [&](TObject*) { ++enters; };
  // The inner edit's events reach the caption-bar edit's handlers, which may change the key.
  e->OnKeyPress = [&](TObject* sender, char16_t& key) {
    EXPECT_EQ(sender, e->Edit());
    pressed += key;
    if (key == u'!') key = u'?';
  };
  ShowAndSettle();
  const TRect r = HostRect(e);
  desktop.Click(r.Left + 20, r.Top + r.Height() / 2);
  EXPECT_EQ(GetFocus(), e->Edit()->Handle());
  EXPECT_EQ(enters, 1);
  desktop.Type(u"find me!");
  EXPECT_EQ(e->Text(), u"find me?");
  EXPECT_EQ(pressed, u"find me!");
  EXPECT_EQ(changes, 8);
  e->SelectAll();
  EXPECT_EQ(e->Edit()->SelLength(), 8);
  e->Clear();
  EXPECT_EQ(e->Text(), u"");
}

// A form file sets the inner edit through the caption-bar edit; a size from the file cannot
// make the snapshot allocate without limit.
TEST_F(NCEditTest, StreamedPropertiesReachTheInnerEdit) {
  const std::string text =
      "object SearchEdit: TKvSkinNCEdit\n"
      "  TextHint = 'Search'\n"
      "  MaxLength = 5\n"
      "  TextKind = tkEN\n"
      "  Width = 2000000000\n"
      "  Transparent = False\n"
      "end\n";
  TMemoryStream s(std::vector<uint8_t>(text.begin(), text.end()));
  auto* e = new TKvSkinNCEdit(form);
  ReadComponent(s, e);
  EXPECT_EQ(e->Edit()->TextHint(), u"Search");
  EXPECT_EQ(e->Edit()->MaxLength(), 5);
  EXPECT_EQ(e->Edit()->TextKind(), tkEN);
  EXPECT_FALSE(e->Transparent());
  EXPECT_LE(e->Width(), 16384);
  e->SetText(u"ab1cdefg");
  EXPECT_EQ(e->Text(), u"abcd");  // cut to five units, then filtered
}

}  // namespace
}  // namespace kv::test
