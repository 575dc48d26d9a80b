// The password edit: cells of pictures instead of text, the text kept from the clipboard,
// the window text messages and the input method.
#include <string>

#include "EditFixture.h"
#include "edits/uKvSkinEditsRegister.h"
#include "edits/uKvSkinPasswordEdit.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv::test {
namespace {

class PasswordEditTest : public EditFormTest {
 protected:
  // The default skin's picture is 6 x 6, XSpace 2: cells of 8. The text starts at Space.Left 7
  // right of the keyboard button (X 4, 20 wide).
  static constexpr int kCell = 8;
  static constexpr int kTextLeft = 4 + 20 + 7;

  TKvSkinPasswordEdit* AddPassword(const String& text = u"secret") {
    auto* e = AddEdit<TKvSkinPasswordEdit>();
    desktop_.Type(text);
    return e;
  }
  // A pixel of the picture that is fully opaque: (x, y) inside the picture.
  static TPoint OpaquePixel(const TBitmap32& picture) {
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x)
        if ((picture.Pixel(x, y) >> 24) == 0xFF) return {x, y};
    return {-1, -1};
  }
};

TEST_F(PasswordEditTest, DefaultsAndTheKeyboardButton) {
  auto* e = new TKvSkinPasswordEdit(form);
  EXPECT_EQ(e->Width(), 140);
  EXPECT_EQ(e->PasswordChar(), u"KvSkinPasswordchar");
  EXPECT_FALSE(e->ShowPassword());
  EXPECT_EQ(e->XSpace(), 2);
  EXPECT_EQ(e->YSpace(), 4);
  EXPECT_EQ(e->Space()->Left(), 7);
  EXPECT_TRUE(e->BlockWinMsg());
  EXPECT_TRUE(e->DisableIME());
  ASSERT_EQ(e->EdItems()->Count(), 1);
  const TKvEditItem* keyboard = e->KeyboardItem();
  EXPECT_EQ(keyboard->Kind(), ikButton);
  EXPECT_EQ(keyboard->Image(), u"KvSkinKeyboard");
  EXPECT_EQ(keyboard->Pos()->X(), 4);
  EXPECT_EQ(keyboard->Pos()->Y(), 2);
  EXPECT_EQ(keyboard->Pos()->Align(), agLeft);
}

TEST_F(PasswordEditTest, KeyboardButtonFiresOnlyItsOwnClick) {
  auto* e = AddPassword(u"abc");
  int clicks = 0, changes = 0;
  e->KeyboardItem()->OnClick = [&](TObject*) { ++clicks; };
  e->OnChange = [&](TObject*) { ++changes; };
  ClickAt(e, 14, 12);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(e->Text(), u"abc");
}

// Copy, cut and the window text messages give nothing away, with the pictures shown and with
// the text shown as it is.
TEST_F(PasswordEditTest, TextNeverLeavesTheEdit) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "ShowPassword" : "pictures");
    auto* e = AddPassword();
    e->SetShowPassword(shown);
    SetClipboard(u"before");
    e->SelectAll();
    Chord({VK_CONTROL}, 'C');
    Chord({VK_CONTROL}, 'X');
    e->CopyToClipboard();
    e->CutToClipboard();
    EXPECT_EQ(Clipboard(), u"before");
    EXPECT_EQ(e->Text(), u"secret");
    const HWND hwnd = e->WindowHandle();
    EXPECT_EQ(GetWindowText(hwnd), u"");
    EXPECT_EQ(GetWindowTextLength(hwnd), 0);
    String buffer = u"untouched";
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXT, 100, PtrToLParam(&buffer)), 0);
    EXPECT_EQ(buffer, u"untouched");
    SetWindowText(hwnd, u"other");
    EXPECT_EQ(e->Text(), u"secret");
    // Pasting in is allowed.
    e->SelectAll();
    Chord({VK_CONTROL}, 'V');
    EXPECT_EQ(e->Text(), u"before");
    e->Free();
  }
}

// The input context is detached, so the input method can neither be reopened nor show a
// composition; committed text arrives as typed characters. A window made anew stays detached.
TEST_F(PasswordEditTest, InputMethodIsDetached) {
  auto* plain = AddEdit<TKvSkinEdit>(50, false);
  auto* e = AddEdit<TKvSkinPasswordEdit>();
  EXPECT_NE(ImmGetContext(plain->WindowHandle()), nullptr);
  EXPECT_EQ(ImmGetContext(e->WindowHandle()), nullptr);
  int compositions = 0;
  const TWndMethod inner = e->WindowProc;
  e->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_IME_STARTCOMPOSITION || m.Msg == WM_IME_COMPOSITION) ++compositions;
    inner(m);
  };
  ImeStartComposition();
  ImeUpdateComposition(u"pw");
  ImeCommit(u"pw");
  EXPECT_EQ(compositions, 0);
  EXPECT_EQ(e->Text(), u"pw");
  e->WindowProc = inner;

  e->RecreateWnd();
  desktop_.Pump();
  EXPECT_EQ(ImmGetContext(e->WindowHandle()), nullptr);
}

// Each unit is one cell; a click goes to the nearest cell boundary.
TEST_F(PasswordEditTest, ClicksLandOnTheNearestCellBoundary) {
  auto* e = AddPassword(u"abcdef");
  EXPECT_EQ(e->GetTextWidth(1, 3, u""), 3 * kCell);
  EXPECT_EQ(e->GetTextWidth(5, 10, u""), 2 * kCell);  // what is left from the fifth unit
  EXPECT_EQ(e->GetTextHeight(), 12);                  // twice the picture
  struct Case {
    int x;
    int caret;
  };
  const Case cases[] = {
      {2 * kCell + 5, 3},   // 5 pixels into the third cell: after the third character
      {2 * kCell + 3, 2},   // 3 pixels into it: after the second
      {2 * kCell + 4, 2},   // half way: ties go to the even boundary
      {3 * kCell + 4, 4},
      {-10, 0},             // left of the text
      {150, 6},             // right of the text: its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    desktop_.Advance(1000);  // no double click
    ClickAt(e, kTextLeft + c.x, 13);
    EXPECT_EQ(e->CursorPos(), c.caret);
  }
}

TEST_F(PasswordEditTest, PicturesAreDrawnCellByCell) {
  auto* e = AddPassword(u"abc");
  const TKvSkinImage* picture = KvGetImageByName(u"KvSkinPasswordchar", true);
  ASSERT_NE(picture, nullptr);
  const TPoint p = OpaquePixel(*picture);
  ASSERT_GE(p.X, 0);
  e->SetSelStart(0);
  e->Repaint();
  const int top = 6 + 4;  // Space.Top + YSpace
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e->Buffer().Pixel(kTextLeft + i * kCell + p.X, top + p.Y), picture->Pixel(p.X, p.Y));
  EXPECT_EQ(e->Buffer().Pixel(kTextLeft + 3 * kCell + p.X, top + p.Y), clWhite32);
  // Selected cells: the picture turns white on the highlight.
  e->SelectAll();
  e->Repaint();
  EXPECT_EQ(e->Buffer().Pixel(kTextLeft + kCell + p.X, top + p.Y), clWhite32);
  EXPECT_EQ(e->Buffer().Pixel(kTextLeft + kCell - 1, top), Color32(clHighlight));
}

// With Space off the pictures are centred; painting works out the selection's offset for
// itself and leaves the published YSpace alone, so every cell's box sits at the same height.
TEST_F(PasswordEditTest, PaintingLeavesYSpaceAlone) {
  auto* e = AddPassword(u"ab");
  e->Space()->SetActive(false);
  e->SetYSpace(0);
  e->SelectAll();
  e->Repaint();
  e->Repaint();
  EXPECT_EQ(e->YSpace(), 0);
  const TColor32 highlight = Color32(clHighlight);
  const int left = 4 + 20 + CST_BorderOffset;
  auto topOfBox = [&](int x) {
    for (int y = 0; y < e->Height(); ++y)
      if (e->Buffer().Pixel(x, y) == highlight) return y;
    return -1;
  };
  const int first = topOfBox(left - 1), second = topOfBox(left + kCell - 1);
  EXPECT_GE(first, 0);
  EXPECT_EQ(first, second);
}

TEST_F(PasswordEditTest, ShowPasswordMeasuresTheText) {
  auto* e = AddPassword(u"abc");
  e->SetShowPassword(true);
  EXPECT_EQ(e->GetTextWidth(1, 3, u""), TextWidth(e->Font(), u"abc"));
  e->SetShowPassword(false);
  EXPECT_EQ(e->GetTextWidth(1, 3, u""), 3 * kCell);
}

// Without its picture every character is an empty cell of XSpace pixels.
TEST_F(PasswordEditTest, MissingPictureLeavesEmptyCells) {
  auto* e = AddPassword(u"abcd");
  e->SetPasswordChar(u"NoSuchPicture");
  e->SetXSpace(5);
  EXPECT_EQ(e->GetTextWidth(1, 4, u""), 20);
  e->Repaint();
  EXPECT_EQ(e->CursorXPos(), kTextLeft + 4 * 5);
}

TEST_F(PasswordEditTest, PropertiesStream) {
  RegisterKvSkinEdits();
  form->SetName(u"LoginForm");
  auto* e = Place<TKvSkinPasswordEdit>(form, 10, 10, 160, 26);
  e->SetName(u"Password");
  e->SetXSpace(3);
  e->SetShowPassword(true);
  TMemoryStream stream;
  WriteComponentText(stream, form);
  const std::string text(stream.Bytes().begin(), stream.Bytes().end());
  EXPECT_NE(text.find("XSpace = 3"), std::string::npos);
  EXPECT_NE(text.find("ShowPassword = True"), std::string::npos);
  EXPECT_EQ(text.find("YSpace"), std::string::npos);
  EXPECT_EQ(text.find("DisableIME"), std::string::npos);
  e->Free();
  stream.SetPosition(0);
  ReadComponent(stream, form);
  auto* read = dynamic_cast<TKvSkinPasswordEdit*>(form->FindComponent(u"Password"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->XSpace(), 3);
  EXPECT_TRUE(read->ShowPassword());
  EXPECT_EQ(read->EdItems()->Count(), 1);
}

}  // namespace
}  // namespace kv::test
