// The memo over the window system's multi-line edit: keys and characters against text, caret
// and selection; read-only, the length limit, word wrap, scroll information, undo, the
// clipboard, notifications, lines, the input method and the colour question.
#include <algorithm>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv::test {

namespace {

// The memo has no border, so its 200 x 100 bounds are all client area; it is shown and focused
// before each test so that keys from the desktop reach it.
class MemoTest : public ControlTest {
 protected:
  MemoTest() {
    form = new TForm(&Application());
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBorderStyle(bsNone);
    memo->SetBounds(10, 10, 200, 100);
    // Notifications the memo hears back from its parent.
    TWndMethod inherited = memo->WindowProc;
    // CN_COMMAND is the parent's notification sent back to the memo; its high word is the EN_
    // code, recorded before the inherited handling.
    memo->WindowProc = [this, inherited](TMessage& m) {
      if (m.Msg == CN_COMMAND) notifications.push_back(HIWORD(m.WParam));
      inherited(m);
    };
    form->Show();
    memo->SetFocus();
    desktop_.Pump();
  }

  // The form goes before the members its memo reports into.
  ~MemoTest() override { form->Free(); }

  HWND Edit() { return memo->Handle(); }
  // EM_GETSEL gives the low end first, so a selection made leftwards from 3 to 1 reads (1, 3).
  std::pair<int, int> Sel() {
    int32_t from = 0, to = 0;
    SendMessage(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), PtrToLParam(&to));
    return {from, to};
  }
  // EM_SETSEL takes the anchor in wParam and the caret in lParam.
  void Select(int anchor, int caret) { SendMessage(Edit(), EM_SETSEL, static_cast<WPARAM>(anchor), caret); }
  // Modifiers go down around the key and come up in reverse order; pumping lets the resulting
  // messages run.
  void Key(UINT vk, bool shift = false, bool ctrl = false) {
    if (shift) desktop_.KeyDown(VK_SHIFT);
    if (ctrl) desktop_.KeyDown(VK_CONTROL);
    desktop_.PressKey(vk);
    if (ctrl) desktop_.KeyUp(VK_CONTROL);
    if (shift) desktop_.KeyUp(VK_SHIFT);
    desktop_.Pump();
  }
  void Type(const String& text) {
    desktop_.Type(text);
    desktop_.Pump();
  }
  // Counts the notifications of one code received since the vector was last cleared.
  int Count(uint16_t code) const { return static_cast<int>(std::count(notifications.begin(), notifications.end(), code)); }
  SCROLLINFO Info(int bar) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(Edit(), bar, si));
    return si;
  }
  // A memo text of `n` numbered lines.
  static String NumberedLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return Utf8ToString(text);
  }
  static String Clipboard() {
    OpenClipboard(nullptr);
    const std::optional<String> text = GetClipboardText();
    CloseClipboard();
    return text.value_or(u"<none>");
  }
  static void PutOnClipboard(const String& text) {
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardText(text);
    CloseClipboard();
  }

  TForm* form = nullptr;
  TMemo* memo = nullptr;
  std::vector<uint16_t> notifications;
};

struct TKeyStep {
  UINT vk = 0;  // 0: type `text`
  bool shift = false, ctrl = false;
  const char16_t* text = nullptr;
};

// The memo gets `text`, then selection `anchor` to `caret`, then the steps; the expected text and
// selection are checked after them.
struct InputCase {
  const char* name;
  const char16_t* text;
  int anchor, caret;
  std::vector<TKeyStep> steps;
  const char16_t* expected;
  int selFrom, selTo;
};

}  // namespace

TEST_F(MemoTest, KeysAndCharactersEditTextCaretAndSelection) {
  // The pair takes units 1 and 2, so 'b' is at 3 and the caret at 3 sits just after the pair.
  const String emoji = u"a\U0001F600b";  // a, a surrogate pair, b
  // Positions count UTF-16 units with CR LF as two: in "ab\r\ncd" the second line runs from 4 to
  // 6, so down from column 2 of "abc\r\nabc" lands on 5 + 2 = 7.
  const InputCase cases[] = {
      {"typing", u"", 0, 0, {{0, false, false, u"abc"}}, u"abc", 3, 3},
      {"typing replaces the selection", u"hello", 0, 5, {{0, false, false, u"x"}}, u"x", 1, 1},
      {"backspace", u"abc", 3, 3, {{VK_BACK}}, u"ab", 2, 2},
      {"delete", u"abc", 0, 0, {{VK_DELETE}}, u"bc", 0, 0},
      {"delete removes the selection", u"abcd", 1, 3, {{VK_DELETE}}, u"ad", 1, 1},
      {"ctrl+backspace deletes the word before", u"one two", 7, 7, {{VK_BACK, false, true}}, u"one ", 4, 4},
      {"shift+left extends", u"abc", 3, 3, {{VK_LEFT, true}, {VK_LEFT, true}}, u"abc", 1, 3},
      {"left collapses a selection", u"abc", 0, 2, {{VK_LEFT}}, u"abc", 0, 0},
      {"right collapses a selection", u"abc", 0, 2, {{VK_RIGHT}}, u"abc", 2, 2},
      {"ctrl+left goes to the word start", u"one two", 7, 7, {{VK_LEFT, false, true}}, u"one two", 4, 4},
      {"ctrl+right goes to the next word", u"one two", 0, 0, {{VK_RIGHT, false, true}}, u"one two", 4, 4},
      {"ctrl+shift+right selects a word", u"one two", 0, 0, {{VK_RIGHT, true, true}}, u"one two", 0, 4},
      {"home", u"ab\r\ncd", 5, 5, {{VK_HOME}}, u"ab\r\ncd", 4, 4},
      {"end", u"ab\r\ncd", 4, 4, {{VK_END}}, u"ab\r\ncd", 6, 6},
      {"ctrl+home", u"ab\r\ncd", 5, 5, {{VK_HOME, false, true}}, u"ab\r\ncd", 0, 0},
      {"ctrl+end", u"ab\r\ncd", 0, 0, {{VK_END, false, true}}, u"ab\r\ncd", 6, 6},
      {"down keeps the column", u"abc\r\nabc", 2, 2, {{VK_DOWN}}, u"abc\r\nabc", 7, 7},
      {"up keeps the column", u"abc\r\nabc", 7, 7, {{VK_UP}}, u"abc\r\nabc", 2, 2},
      {"shift+down extends", u"abc\r\nabc", 2, 2, {{VK_DOWN, true}}, u"abc\r\nabc", 2, 7},
      {"right steps over a line break", u"ab\r\ncd", 2, 2, {{VK_RIGHT}}, u"ab\r\ncd", 4, 4},
      {"backspace removes a line break", u"ab\r\ncd", 4, 4, {{VK_BACK}}, u"abcd", 2, 2},
      {"enter inserts a line break", u"ab", 1, 1, {{VK_RETURN}}, u"a\r\nb", 3, 3},
      {"ctrl+a selects all", u"one\r\ntwo", 2, 2, {{'A', false, true}}, u"one\r\ntwo", 0, 8},
      {"left steps over a surrogate pair", emoji.c_str(), 3, 3, {{VK_LEFT}}, emoji.c_str(), 1, 1},
      {"right steps over a surrogate pair", emoji.c_str(), 1, 1, {{VK_RIGHT}}, emoji.c_str(), 3, 3},
      {"backspace removes a whole pair", emoji.c_str(), 3, 3, {{VK_BACK}}, u"ab", 1, 1},
      {"delete removes a whole pair", emoji.c_str(), 1, 1, {{VK_DELETE}}, u"ab", 1, 1},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Text and selection are reset for each case, so the cases do not depend on one another.
    memo->SetText(c.text);
    Select(c.anchor, c.caret);
    for (const TKeyStep& step : c.steps) {
      if (step.vk == 0) Type(step.text);
      else Key(step.vk, step.shift, step.ctrl);
    }
    EXPECT_EQ(StringToUtf8(memo->Text()), StringToUtf8(c.expected));
    EXPECT_EQ(Sel(), std::make_pair(c.selFrom, c.selTo));
  }
}

TEST_F(MemoTest, SelectingWithTheMouse) {
  memo->SetText(u"one two three");
  // Screen points a little right of a character boundary.
  auto at = [&](int index) {
    // EM_POSFROMCHAR gives the top-left of a character; offsetting by (1, 3) lands inside the cell
    // just right of that boundary, and index 13 is the end of the text.
    const TPoint p = LParamToPoint(SendMessage(Edit(), EM_POSFROMCHAR, static_cast<WPARAM>(index), 0));
    return memo->ClientToScreen({p.X + 1, p.Y + 3});
  };
  const TPoint four = at(4), six = at(6), thirteen = at(13);
  desktop_.Click(six.X, six.Y);
  desktop_.Pump();
  EXPECT_EQ(Sel(), std::make_pair(6, 6));
  desktop_.MoveMouse(four.X, four.Y);
  desktop_.Press();
  desktop_.MoveMouse(thirteen.X, thirteen.Y);
  desktop_.Release();
  desktop_.Pump();
  EXPECT_EQ(Sel(), std::make_pair(4, 13));
  // A double-click selects the word under it without its trailing blank.
  desktop_.DoubleClick(six.X, six.Y);
  desktop_.Pump();
  EXPECT_EQ(Sel(), std::make_pair(4, 7));  // the word "two"
}

TEST_F(MemoTest, ReadOnlyRefusesEveryChangeButCopy) {
  // The delete and typing keys, cut, paste and the edit messages all leave the text alone; the
  // clipboard still holding "pasted" shows that the cut also copied nothing.
  memo->SetText(u"one two");
  memo->SetReadOnly(true);
  Select(0, 3);
  PutOnClipboard(u"pasted");
  Key(VK_DELETE);
  Key(VK_BACK);
  Type(u"x");
  Key(VK_RETURN);
  Key('X', false, true);
  Key('V', false, true);
  for (UINT msg : {WM_CUT, WM_PASTE, WM_CLEAR, WM_UNDO}) SendMessage(Edit(), msg, 0, 0);
  EXPECT_EQ(memo->Text(), u"one two");
  EXPECT_EQ(Clipboard(), u"pasted");
  Key('C', false, true);
  EXPECT_EQ(Clipboard(), u"one");
  EXPECT_EQ(Count(EN_CHANGE), 1);  // the SetText only
}

TEST_F(MemoTest, MaxLengthCutsInsertionsOnWholeCharacters) {
  // Typing "defg" after "abc" with a limit of 5 keeps only "de". A pasted pair with one unit left
  // adds nothing, and "x\r\ny" keeps only the x rather than half of the break.
  memo->SetMaxLength(5);
  memo->SetText(u"abc");
  Select(3, 3);
  Type(u"defg");
  EXPECT_EQ(memo->Text(), u"abcde");
  EXPECT_GE(Count(EN_MAXTEXT), 1);
  memo->SetText(u"abcd");
  Select(4, 4);
  PutOnClipboard(u"\U0001F600");  // a pair needs two units; one is left
  memo->PasteFromClipboard();
  EXPECT_EQ(memo->Text(), u"abcd");
  PutOnClipboard(u"x\r\ny");  // the break would be split
  memo->PasteFromClipboard();
  EXPECT_EQ(memo->Text(), u"abcdx");
}

TEST_F(MemoTest, WordWrapBreaksLongLinesIntoRows) {
  String words;
  // Thirty "word " pieces make one 150-character line, too long for a 200-pixel memo.
  for (int i = 0; i < 30; ++i) words += u"word ";
  memo->SetText(words + u"\r\nshort");
  const int wrapped = static_cast<int>(SendMessage(Edit(), EM_GETLINECOUNT, 0, 0));
  EXPECT_GT(wrapped, 3);
  // Lines() counts wrapped rows, the same number as EM_GETLINECOUNT.
  EXPECT_EQ(memo->Lines().Count(), wrapped);
  EXPECT_EQ(memo->Lines().Strings(wrapped - 1), u"short");
  // Every row but the last fits the width and ends after a blank.
  for (int row = 0; row + 2 < wrapped; ++row) EXPECT_EQ(memo->Lines().Strings(row).back(), u' ');
  // A wider memo wraps into fewer rows, and with wrapping off only the two real lines remain.
  memo->SetWidth(400);
  EXPECT_LT(SendMessage(Edit(), EM_GETLINECOUNT, 0, 0), wrapped);
  memo->SetWordWrap(false);
  EXPECT_EQ(SendMessage(Edit(), EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(memo->Text(), words + u"\r\nshort");  // made again with its text
}

TEST_F(MemoTest, VerticalScrollInformationFollowsRequests) {
  memo->SetScrollBars(ssVertical);
  memo->SetText(NumberedLines(100));
  const int visible = static_cast<int>(Info(SB_VERT).nPage);
  ASSERT_GT(visible, 2);
  EXPECT_EQ(Info(SB_VERT).nMax, 99);
  EXPECT_EQ(Info(SB_VERT).nMin, 0);
  struct Step {
    int code, thumb, pos;
  };
  // With 10 visible lines: a page down from 1 reaches 11, SB_BOTTOM stops at 90, a line past
  // either end stays put, and thumb 99 clamps to 90.
  const Step steps[] = {
      {SB_LINEDOWN, 0, 1},  {SB_LINEDOWN, 0, 2},          {SB_LINEUP, 0, 1},
      {SB_PAGEDOWN, 0, 1 + visible},  {SB_PAGEUP, 0, 1},  {SB_BOTTOM, 0, 100 - visible},
      {SB_LINEDOWN, 0, 100 - visible}, {SB_TOP, 0, 0},    {SB_LINEUP, 0, 0},
      {SB_THUMBPOSITION, 50, 50},     {SB_THUMBTRACK, 20, 20}, {SB_THUMBPOSITION, 99, 100 - visible},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    notifications.clear();
    const int before = Info(SB_VERT).nPos;
    SendMessage(Edit(), WM_VSCROLL, MAKEWPARAM(static_cast<uint32_t>(s.code), static_cast<uint32_t>(s.thumb)), 0);
    EXPECT_EQ(Info(SB_VERT).nPos, s.pos);
    EXPECT_EQ(SendMessage(Edit(), EM_GETFIRSTVISIBLELINE, 0, 0), s.pos);
    // EN_VSCROLL comes only when the position actually changed.
    EXPECT_EQ(Count(EN_VSCROLL), before != s.pos ? 1 : 0);
  }
  SendMessage(Edit(), WM_VSCROLL, SB_TOP, 0);
  SendMessage(Edit(), EM_LINESCROLL, 0, 5);  // relative
  EXPECT_EQ(Info(SB_VERT).nPos, 5);
  // The caret brought into view scrolls too.
  Select(0, 0);
  Key(VK_END, false, true);
  EXPECT_EQ(Info(SB_VERT).nPos, 100 - visible);
}

TEST_F(MemoTest, HorizontalScrollInformationCountsPixels) {
  memo->SetScrollBars(ssBoth);
  memo->SetText(u"short\r\n" + String(200, u'm'));
  const SCROLLINFO h = Info(SB_HORZ);
  // The horizontal bar counts pixels, with the client width as its page. SB_BOTTOM goes to nMax -
  // nPage + 1, the last position at which a whole page still fits.
  EXPECT_EQ(static_cast<int>(h.nPage), memo->ClientWidth());
  EXPECT_GT(h.nMax, memo->ClientWidth());
  SendMessage(Edit(), WM_HSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(Info(SB_HORZ).nPos, h.nMax - static_cast<int>(h.nPage) + 1);
  EXPECT_EQ(Count(EN_HSCROLL), 1);
  SendMessage(Edit(), WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_LT(Info(SB_HORZ).nPos, h.nMax - static_cast<int>(h.nPage) + 1);
  // A text that fits shrinks the range to a page and returns the position to 0.
  memo->SetText(u"short");
  EXPECT_LE(Info(SB_HORZ).nMax, static_cast<int>(Info(SB_HORZ).nPage));
  EXPECT_EQ(Info(SB_HORZ).nPos, 0);
}

TEST_F(MemoTest, ThumbPositionsBeyondSixteenBitsComeFromTheTrackPosition) {
  memo->SetScrollBars(ssVertical);
  memo->SetText(NumberedLines(70000));
  const int target = 66000;
  // 66000 does not fit in the message's 16 bits (it sends 66000 - 65536 = 464), so the memo must
  // take the thumb position from the track position set here.
  SetScrollTrackPos(Edit(), SB_VERT, target);
  SendMessage(Edit(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, target & 0xFFFF), 0);
  EXPECT_EQ(Info(SB_VERT).nPos, target);
  // Without a track position the message's 16 bits count.
  SendMessage(Edit(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0);
  EXPECT_EQ(Info(SB_VERT).nPos, 7);
}

TEST_F(MemoTest, UndoTogglesTheLastChange) {
  // A fresh SetText leaves nothing to undo; a second Undo redoes the change, and Ctrl+Z also
  // restores the selection the deletion removed.
  memo->SetText(u"one");
  Select(3, 3);
  EXPECT_FALSE(memo->CanUndo());
  Type(u" two");
  EXPECT_EQ(memo->Text(), u"one two");
  memo->Undo();
  EXPECT_EQ(memo->Text(), u"one");  // the typing is one change
  memo->Undo();
  EXPECT_EQ(memo->Text(), u"one two");
  Select(0, 3);
  Key(VK_DELETE);
  EXPECT_EQ(memo->Text(), u" two");
  Key('Z', false, true);
  EXPECT_EQ(memo->Text(), u"one two");
  EXPECT_EQ(Sel(), std::make_pair(0, 3));  // the selection as it was
  memo->SetText(u"new");
  EXPECT_FALSE(memo->CanUndo());
}

TEST_F(MemoTest, ClipboardRoundTrip) {
  // Ctrl+X cuts "two" and Ctrl+V pastes it at 0; the copied "two" is then pasted at the end.
  memo->SetText(u"one two");
  Select(4, 7);
  Key('X', false, true);
  EXPECT_EQ(Clipboard(), u"two");
  EXPECT_EQ(memo->Text(), u"one ");
  Select(0, 0);
  Key('V', false, true);
  EXPECT_EQ(memo->Text(), u"twoone ");
  Select(0, 3);
  memo->CopyToClipboard();
  Select(7, 7);
  memo->PasteFromClipboard();
  EXPECT_EQ(memo->Text(), u"twoone two");
  // A bare LF and a bare CR in pasted text both become CR LF.
  PutOnClipboard(u"a\nb\rc");
  memo->SelectAll();
  memo->PasteFromClipboard();
  EXPECT_EQ(memo->Text(), u"a\r\nb\r\nc");
}

TEST_F(MemoTest, ChangesNotifyTheMemo) {
  // Five changes: the SetText, each of the two typed characters, Lines().Add and SetSelText, each
  // seen once by OnChange and once as EN_CHANGE.
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  memo->SetText(u"a");
  Type(u"bc");
  memo->Lines().Add(u"line");
  memo->SetSelText(u"x");
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(Count(EN_CHANGE), 5);
  EXPECT_TRUE(memo->Modified());
  // Typing past the bottom scrolls the view: EN_VSCROLL.
  memo->SetText(NumberedLines(3));
  notifications.clear();
  const int end = static_cast<int>(memo->Text().size());
  Select(end, end);
  for (int i = 0; i < 20; ++i) Key(VK_RETURN);
  EXPECT_GE(Count(EN_VSCROLL), 1);
}

TEST_F(MemoTest, LinesEditTheTextWithAndWithoutAWindow) {
  for (bool windowed : {true, false}) {
    SCOPED_TRACE(windowed);
    // The second pass uses a memo that was never given a parent, so Lines works on text with no
    // edit window.
    TMemo* m = windowed ? memo : new TMemo(form);
    TStrings& lines = m->Lines();
    // Clearing first drops the fixture memo's earlier text; each added line ends with CR LF, as
    // the expected text shows.
    lines.Clear();
    lines.Add(u"one");
    lines.Add(u"three");
    lines.Insert(1, u"two");
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(m->Text(), u"one\r\ntwo\r\nthree\r\n");
    lines.SetStrings(0, u"ONE");
    lines.Delete(2);
    EXPECT_EQ(lines.Text(), u"ONE\r\ntwo\r\n");
    EXPECT_THROW(lines.Get(5), EStringListError);
    // The fixture memo is freed with its form, and only the extra memo is freed here.
    if (!windowed) m->Free();
  }
}

TEST_F(MemoTest, DialogKeysFollowWantReturnsAndWantTabs) {
  memo->SetText(u"");
  // With WantReturns off, Enter inserts nothing; with WantTabs and WantReturns on, Tab and Enter
  // are inserted.
  memo->SetWantReturns(false);
  Key(VK_RETURN);
  EXPECT_EQ(memo->Text(), u"");
  memo->SetWantReturns(true);
  memo->SetWantTabs(true);
  Key(VK_TAB);
  Key(VK_RETURN);
  EXPECT_EQ(memo->Text(), u"\t\r\n");
}

TEST_F(MemoTest, ComposedTextIsInserted) {
  memo->SetText(u"");
  // The composition string "zh" is not kept; only the committed text is inserted, and Backspace
  // then removes the surrogate pair as a whole.
  ImeStartComposition();
  ImeUpdateComposition(u"zh");
  ImeCommit(u"\u4E2D\u6587\U0001F600");
  desktop_.Pump();
  EXPECT_EQ(memo->Text(), u"\u4E2D\u6587\U0001F600");
  Key(VK_BACK);
  EXPECT_EQ(memo->Text(), u"\u4E2D\u6587");
}

// The background is what the colour question answers: a brush fills, the null brush leaves
// what was there.
TEST_F(MemoTest, NullBrushLeavesTheBackground) {
  memo->SetText(u"");
  memo->SetColor(clYellow);
  TBitmap32 target;
  target.SetSize(memo->Width(), memo->Height());
  // Each paint fills the bitmap red, then paints the memo into it through a DC and reads a pixel
  // near the bottom-right corner, away from any text.
  auto paint = [&] {
    target.Clear(Color32(clRed));
    HDC dc = CreateBitmapDC(&target);
    SendMessage(Edit(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    DeleteDC(dc);
    return target.Pixel(memo->Width() - 5, memo->Height() - 5);
  };
  EXPECT_EQ(paint(), Color32(clYellow));
  TWndMethod inherited = memo->WindowProc;
  // The override runs after the inherited handling, so its null brush replaces the memo's brush
  // and the red underneath stays.
  memo->WindowProc = [inherited](TMessage& m) {
    inherited(m);
    if (m.Msg == CN_CTLCOLOREDIT) m.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  };
  EXPECT_EQ(paint(), Color32(clRed));
}

}  // namespace kv::test
