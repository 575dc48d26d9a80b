// Keys, the clipboard, the mouse selection and the read-only edit, driven through the
// desktop's input where the route matters.
#include "EditFixture.h"

namespace kv::test {
namespace {

using EditKeys = EditFormTest;

const String kPair = u"\U0001F600";  // one character, two code units

TEST_F(EditKeys, ASurrogatePairIsOneCharacterForEveryKey) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"a" + kPair + u"b");
  e->SetSelStart(1);
  desktop_.PressKey(VK_RIGHT);
  EXPECT_EQ(e->CursorPos(), 3);
  desktop_.PressKey(VK_LEFT);
  EXPECT_EQ(e->CursorPos(), 1);
  desktop_.PressKey(VK_DELETE);
  EXPECT_EQ(e->Text(), u"ab");
  e->SetText(u"a" + kPair + u"b");
  e->SetSelStart(3);
  desktop_.PressKey(VK_BACK);
  EXPECT_EQ(e->Text(), u"ab");
  EXPECT_EQ(e->CursorPos(), 1);
  // Typed pairs arrive as two characters and go in together.
  desktop_.Type(kPair);
  EXPECT_EQ(e->Text(), u"a" + kPair + u"b");
  EXPECT_EQ(e->CursorPos(), 3);
}

TEST_F(EditKeys, PositionsSetByCodeNeverFallInsideAPair) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"a" + kPair + u"b");
  e->SetSelStart(2);
  EXPECT_EQ(e->SelStart(), 1);
  e->SetSelLength(1);
  EXPECT_EQ(e->SelLength(), 2);
  e->SetCursorPos(2);
  EXPECT_NE(e->CursorPos(), 2);
}

TEST_F(EditKeys, CtrlArrowsStopAfterSpaces) {
  struct Case {
    int from;
    UINT key;
    int want;
  } const cases[] = {{6, VK_LEFT, 4}, {4, VK_LEFT, 0}, {0, VK_RIGHT, 4}, {4, VK_RIGHT, 7}};
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"foo bar");
  for (const Case& c : cases) {
    e->SetSelStart(c.from);
    Chord({VK_CONTROL}, c.key);
    EXPECT_EQ(e->CursorPos(), c.want) << "from " << c.from;
  }
}

TEST_F(EditKeys, ShiftExtendsTheSelectionFromTheCaret) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"hello world");
  e->SetSelStart(5);
  Chord({VK_SHIFT}, VK_LEFT);
  Chord({VK_SHIFT}, VK_LEFT);
  EXPECT_EQ(e->SelStart(), 3);
  EXPECT_EQ(e->SelLength(), 2);
  Chord({VK_SHIFT}, VK_END);  // the other end stays where the selection began
  EXPECT_EQ(e->SelText(), u" world");
  // A caret set by code afterwards does not select.
  e->SetCursorPos(1);
  EXPECT_EQ(e->SelLength(), 0);
  desktop_.PressKey(VK_HOME);
  EXPECT_EQ(e->CursorPos(), 0);
}

TEST_F(EditKeys, ClipboardKeysCopyCutAndPasteTheFirstLine) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"one two");
  e->SetSelStart(0);
  e->SetSelLength(3);
  Chord({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard(), u"one");
  Chord({VK_CONTROL}, 'X');
  EXPECT_EQ(e->Text(), u" two");
  EXPECT_TRUE(e->Modified());
  SetClipboard(u"first\r\nsecond\nthird");
  Chord({VK_CONTROL}, 'V');
  EXPECT_EQ(e->Text(), u"first two");
  SetClipboard(u"\nsecond");  // an empty first line inserts nothing
  Chord({VK_CONTROL}, 'V');
  EXPECT_EQ(e->Text(), u"first two");
}

// Selecting changes no text, so a read-only edit selects (by code, keys and mouse) and
// copies; every change of the text is refused.
TEST_F(EditKeys, ReadOnlySelectsAndCopiesButDoesNotChange) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"fixed");
  e->SetReadOnly(true);
  e->SelectAll();
  EXPECT_EQ(e->SelText(), u"fixed");
  Chord({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard(), u"fixed");
  for (UINT key : {UINT{VK_BACK}, UINT{VK_DELETE}}) desktop_.PressKey(key);
  Chord({VK_CONTROL}, 'X');
  Chord({VK_CONTROL}, 'V');
  desktop_.Type(u"x");
  e->SetSelText(u"y");
  EXPECT_EQ(e->Text(), u"fixed");
  EXPECT_FALSE(e->Modified());
  e->SetSelStart(0);
  Chord({VK_SHIFT}, VK_RIGHT);
  EXPECT_EQ(e->SelLength(), 1);
}

TEST_F(EditKeys, DoubleClickSelectsAllAndHidesTheCaret) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"foo bar");
  const TPoint p = At(e, 30, 13);
  desktop_.DoubleClick(p.X, p.Y);
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_EQ(e->SelLength(), 7);
  EXPECT_EQ(e->CursorPos(), 7);
  EXPECT_FALSE(e->CaretShown());
  desktop_.Advance(2000);  // the blink stays stopped
  EXPECT_FALSE(e->CaretShown());
}

TEST_F(EditKeys, ClickPlacesTheCaretAndDragSelects) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"abcdefgh");
  const int x0 = 4;  // Space.Left: the text's origin
  const int w = TextWidth(e->Font(), u"abc");
  ClickAt(e, x0 + w + 1, 13);
  EXPECT_EQ(e->CursorPos(), 3);
  EXPECT_EQ(e->SelLength(), 0);
  const TPoint from = At(e, x0 + 1, 13), to = At(e, x0 + w + 1, 13);
  desktop_.MoveMouse(from.X, from.Y);
  desktop_.Press();
  desktop_.MoveMouse(to.X, to.Y);
  desktop_.Release();
  EXPECT_EQ(e->SelText(), u"abc");
}

TEST_F(EditKeys, BlinkTogglesWhileFocusedAndStopsWithoutFocus) {
  auto* e = AddEdit<TProbeEdit>();
  auto* other = AddEdit<TProbeEdit>(50, false);
  EXPECT_TRUE(e->CaretShown());
  desktop_.Advance(500);
  EXPECT_FALSE(e->CaretShown());
  desktop_.Advance(500);
  EXPECT_TRUE(e->CaretShown());
  desktop_.PressKey(VK_RIGHT);  // every caret move shows it again
  EXPECT_TRUE(e->CaretShown());
  other->SetFocus();
  desktop_.Advance(1000);
  EXPECT_FALSE(e->CaretShown());
}

// Modified follows the user's edits; there is no undo.
TEST_F(EditKeys, ModifiedFollowsUserEditsOnly) {
  auto* e = AddEdit<TProbeEdit>();
  e->SetText(u"abc");
  EXPECT_FALSE(e->Modified());
  desktop_.PressKey(VK_END);
  EXPECT_FALSE(e->Modified());
  desktop_.PressKey(VK_BACK);
  EXPECT_TRUE(e->Modified());
  e->SetText(u"new");
  EXPECT_FALSE(e->Modified());
  e->SetModified(true);
  EXPECT_TRUE(e->Modified());
  e->Clear();
  EXPECT_FALSE(e->Modified());
  e->Undo();
  EXPECT_FALSE(e->CanUndo());
}

TEST_F(EditKeys, OnChangeFiresOncePerChangeOfTheText) {
  auto* e = AddEdit<TProbeEdit>();
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  desktop_.Type(u"ab");
  desktop_.PressKey(VK_LEFT);
  desktop_.PressKey(VK_BACK);
  EXPECT_EQ(changes, 3);
  e->SetTextKind(tkNumInt);
  desktop_.Type(u"x");  // refused: no change
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace kv::test
