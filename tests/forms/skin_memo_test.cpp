// The skinned memo and its bars: the range copied from the edit, the wheel, read-only
// dropping, the framed composite, positions past 16 bits, the last position, and bars that
// outlive or leave their memo.
#include <string>
#include <vector>

#include "SkinFormFixture.h"
#include "forms/uKvSkinMemo.h"
#include "platform/win/Input.h"
#include "platform/win/Scroll.h"

namespace kv::test {

namespace {

class SkinMemoTest : public SkinFormFixture {
 protected:
  SkinMemoTest() {
    memo = new TKvSkinMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 10, 200, 120);
    vbar = NewBar(sbVertical);
    hbar = NewBar(sbHorizontal);
    memo->SetVScrollBar(vbar);
    memo->SetHScrollBar(hbar);
    Show();
  }

  TKvSkinScrollBar* NewBar(TScrollBarKind kind) {
    auto* bar = new TKvSkinScrollBar(form);
    bar->SetParent(form);
    bar->SetKind(kind);
    bar->SetAutoHide(true);
    return bar;
  }
  HWND Edit() { return memo->Handle(); }
  int FirstVisible() { return static_cast<int>(SendMessage(Edit(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
  static String Lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? "\r\n" : "") + std::to_string(i);
    return Utf8ToString(text);
  }

  TKvSkinMemo* memo = nullptr;
  TKvSkinScrollBar* vbar = nullptr;
  TKvSkinScrollBar* hbar = nullptr;
};

struct RangeCase {
  int bar, nMax, nPage, nPos;
  int min, max, page, position;
  bool enabled;
};

}  // namespace

TEST_F(SkinMemoTest, BindingSetsScrollBarsAndEmptiesTheBar) {
  EXPECT_EQ(memo->ScrollBars(), ssBoth);
  EXPECT_EQ(memo->BorderStyle(), bsNone);
  auto* lone = new TKvSkinMemo(form);
  lone->SetVScrollBar(NewBar(sbVertical));
  EXPECT_EQ(lone->ScrollBars(), ssVertical);
  EXPECT_EQ(lone->VScrollBar()->Max(), 0);
}

TEST_F(SkinMemoTest, BarsCopyTheEditsScrollInformation) {
  const RangeCase cases[] = {
      {SB_VERT, 9, 10, 0, 0, 0, 0, 0, false},
      {SB_VERT, 10, 10, 1, 0, 10, 10, 1, true},
      {SB_VERT, 499, 200, 100, 0, 499, 200, 100, true},
      {SB_HORZ, 10, 10, 0, 0, 0, 0, 0, false},
      {SB_HORZ, 11, 10, 2, 0, 11, 10, 2, true},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.nMax * 1000 + c.bar);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = c.nMax;
    si.nPage = static_cast<UINT>(c.nPage);
    si.nPos = c.nPos;
    SetScrollInfo(Edit(), c.bar, si, false);
    memo->UpDateScrollRange();
    TKvSkinScrollBar* bar = c.bar == SB_VERT ? vbar : hbar;
    EXPECT_EQ(bar->Min(), c.min);
    EXPECT_EQ(bar->Max(), c.max);
    EXPECT_EQ(bar->PageSize(), c.page);
    EXPECT_EQ(bar->Position(), c.position);
    EXPECT_EQ(bar->Enabled(), c.enabled);
    EXPECT_EQ(bar->Visible(), c.page != 0);  // AutoHide
  }
  // A disabled memo disables its bars and changes nothing else.
  vbar->SetRange(0, 50, 10, 5);
  memo->SetEnabled(false);
  EXPECT_FALSE(vbar->Enabled());
  EXPECT_EQ(vbar->Max(), 50);
}

TEST_F(SkinMemoTest, EveryWheelMessageIsOneLineScroll) {
  struct WheelCase {
    int delta, code;
  };
  const WheelCase cases[] = {{120, SB_LINEUP}, {-240, SB_LINEDOWN}, {0, SB_LINEDOWN}};
  std::vector<int> codes;
  TWndMethod inherited = memo->WindowProc;
  memo->WindowProc = [&codes, inherited](TMessage& m) {
    if (m.Msg == WM_VSCROLL) codes.push_back(LOWORD(m.WParam));
    inherited(m);
  };
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(c.delta);
    codes.clear();
    SendMessage(Edit(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint32_t>(c.delta) & 0xFFFF), 0);
    EXPECT_EQ(codes, std::vector<int>{c.code});
  }
}

TEST_F(SkinMemoTest, ReadOnlyDropsChangesButCopies) {
  memo->SetText(u"one two");
  memo->SetReadOnly(true);
  SendMessage(Edit(), EM_SETSEL, 0, 3);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardText(u"clip");
  CloseClipboard();
  struct Msg {
    UINT msg;
    WPARAM wParam;
  };
  const Msg dropped[] = {{WM_KEYDOWN, VK_DELETE}, {WM_CHAR, 'x'}, {WM_CHAR, 8}, {WM_CUT, 0},
                         {WM_PASTE, 0},           {WM_CLEAR, 0},  {WM_UNDO, 0}};
  for (const Msg& m : dropped) {
    SendMessage(Edit(), m.msg, m.wParam, 0);
    EXPECT_EQ(memo->Text(), u"one two");
  }
  SendMessage(Edit(), WM_CHAR, 3, 0);
  OpenClipboard(nullptr);
  EXPECT_EQ(GetClipboardText().value_or(u""), u"one");
  CloseClipboard();
}

// Faults mended: the whole position reaches the edit, and the bar's last position shows the
// last line at the bottom.
TEST_F(SkinMemoTest, BarPositionsBeyondSixteenBitsScrollTheMemo) {
  memo->SetText(Lines(70000));
  ASSERT_GT(vbar->Max(), 65535);
  vbar->SetPosition(66000);
  EXPECT_EQ(FirstVisible(), 66000);
  vbar->SetPosition(65536 + 7);
  EXPECT_EQ(FirstVisible(), 65536 + 7);
}

TEST_F(SkinMemoTest, TheLastBarPositionShowsTheLastLine) {
  memo->SetText(Lines(100));
  const int last = vbar->Max() - vbar->PageSize() + 1;
  vbar->SetPosition(last);
  EXPECT_EQ(vbar->Position(), last);
  EXPECT_EQ(FirstVisible() + vbar->PageSize() - 1, 99);  // the last row at the bottom
  // And the edit's own end (Ctrl+End) is the bar's last position.
  vbar->SetPosition(0);
  memo->SetFocus();
  desktop.KeyDown(VK_CONTROL);
  desktop.PressKey(VK_END);
  desktop.KeyUp(VK_CONTROL);
  desktop.Pump();
  EXPECT_EQ(vbar->Position(), last);
}

TEST_F(SkinMemoTest, BarScrollsTheMemoAndReportsTheBar) {
  memo->SetText(Lines(100));
  std::vector<TObject*> senders;
  memo->OnScrollBarChange = [&](TObject* s) { senders.push_back(s); };
  vbar->SetPosition(30);
  EXPECT_EQ(FirstVisible(), 30);
  EXPECT_EQ(senders, std::vector<TObject*>{vbar});
  // The memo scrolled by itself: the bar follows without calling back.
  SendMessage(Edit(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(vbar->Position(), 31);
  EXPECT_EQ(senders.size(), 1u);
}

TEST_F(SkinMemoTest, BarsLeftOrOutlivingTheMemoNoLongerCallIt) {
  // A bar replaced keeps no handler of the memo.
  TKvSkinScrollBar* other = NewBar(sbVertical);
  memo->SetVScrollBar(other);
  EXPECT_FALSE(vbar->OnChange);
  EXPECT_TRUE(other->OnChange);
  // A handler another control put on the bar meanwhile stays when the memo lets go.
  bool taken = false;
  other->OnChange = [&](TObject*) { taken = true; };
  memo->SetVScrollBar(nullptr);
  other->SetRange(0, 100, 10, 0);
  other->SetPosition(5);
  EXPECT_TRUE(taken);
  // A bar that outlives its memo.
  memo->SetVScrollBar(vbar);
  memo->Free();
  memo = nullptr;
  EXPECT_FALSE(vbar->OnChange);
  EXPECT_FALSE(hbar->OnChange);
  vbar->SetRange(0, 100, 10, 0);
  vbar->SetPosition(50);  // nothing to call
  EXPECT_EQ(vbar->Position(), 50);
}

TEST_F(SkinMemoTest, ADestroyedBarIsForgotten) {
  vbar->Free();
  EXPECT_EQ(memo->VScrollBar(), nullptr);
  memo->SetText(Lines(50));  // synchronises the horizontal bar only
  EXPECT_EQ(memo->HScrollBar(), hbar);
}

TEST_F(SkinMemoTest, TransparentAnswersTheNullBrush) {
  HDC dc = GetDC(Edit());
  EXPECT_NE(SendMessage(form->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Edit())),
            reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
  memo->SetTransparent(true);
  for (UINT msg : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC})
    EXPECT_EQ(SendMessage(form->Handle(), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Edit())),
              reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
  ReleaseDC(Edit(), dc);
}

TEST_F(SkinMemoTest, FocusAndHoverFrameTheBorderPanel) {
  auto* panel = new TKvSkinBorderPanel(form);
  memo->SetKvSkinBorderPanel(panel);
  memo->Perform(CM_ENTER, 0, 0);
  EXPECT_TRUE(panel->InControl());
  memo->Perform(CM_EXIT, 0, 0);
  EXPECT_FALSE(panel->InControl());
  memo->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(panel->OverControl());
  panel->Free();
  EXPECT_EQ(memo->KvSkinBorderPanel(), nullptr);
  memo->Perform(CM_MOUSELEAVE, 0, 0);  // nothing to tell
}

TEST_F(SkinMemoTest, MemoExShowsTheVerticalBarOnlyWhenNeeded) {
  auto* ex = new TKvSkinMemoEx(form);
  ex->SetParent(form);
  ex->SetBounds(220, 10, 160, 120);
  desktop.Pump();
  ex->Memo()->Lines().SetText(u"one\r\ntwo\r\nthree");
  desktop.Pump();
  EXPECT_FALSE(ex->VScrollBar()->Visible());
  EXPECT_FALSE(ex->HScrollBar()->Visible());
  const int wide = ex->Memo()->Width();
  ex->Memo()->Lines().SetText(Lines(40));
  desktop.Pump();
  EXPECT_TRUE(ex->VScrollBar()->Visible());
  EXPECT_FALSE(ex->HScrollBar()->Visible());
  EXPECT_LT(ex->Memo()->Width(), wide);
  EXPECT_EQ(ex->VScrollBar()->Left() + ex->VScrollBar()->Width(), ex->ClientWidth() - 2);
  EXPECT_GE(ex->VScrollBar()->Left(), ex->Memo()->Left() + ex->Memo()->Width());
  ex->Free();  // memo first, then the bars
}

// Redraw is off while the edit scrolls, and on again when the message that scrolled it ends.
TEST_F(SkinMemoTest, RedrawIsOffWhileTheEditScrolls) {
  memo->SetText(Lines(100));
  memo->SetFocus();
  desktop.Pump();
  std::vector<int> redraw;
  TWndMethod inherited = memo->WindowProc;
  memo->WindowProc = [&redraw, inherited](TMessage& m) {
    if (m.Msg == WM_SETREDRAW) redraw.push_back(static_cast<int>(m.WParam));
    inherited(m);
  };
  SendMessage(Edit(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(redraw, (std::vector<int>{0, 1}));
  redraw.clear();
  SendMessage(Edit(), WM_KEYDOWN, VK_NEXT, 0);  // the caret moves a page: the view follows
  EXPECT_EQ(redraw, (std::vector<int>{0, 1}));
  redraw.clear();
  SendMessage(Edit(), WM_KEYDOWN, VK_RIGHT, 0);  // no scrolling: redraw stays on
  EXPECT_TRUE(redraw.empty());
}

// The memo's pixels: its colour, or what its parent shows when transparent.
TEST_F(SkinMemoTest, BackgroundIsTheColourOrTheParent) {
  memo->SetText(u"");
  memo->SetColor(clYellow);
  form->Repaint();
  desktop.Pump();
  const TPoint p = memo->ClientToScreen({memo->Width() - 4, memo->Height() - 4});
  EXPECT_EQ(ScreenPixel(p.X, p.Y), Color32(clYellow));
  const TPoint beside = memo->ClientToScreen({memo->Width() + 4, memo->Height() - 4});
  const TColor32 parent = ScreenPixel(beside.X, beside.Y);
  memo->SetTransparent(true);
  desktop.Pump();
  EXPECT_EQ(ScreenPixel(p.X, p.Y), parent);
}

}  // namespace kv::test
