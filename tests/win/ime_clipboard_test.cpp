// The input method (message order, contexts, the composition window) and the clipboard.
#include "WinFixture.h"

namespace kv::test {
namespace {

class ImeTest : public WinTest {
 protected:
  // The base destructor's ResetWindowSystem destroys the windows, and any messages that causes
  // must not reach lambdas holding references to `seen`, `chars` or other locals that are already
  // gone.
  ~ImeTest() override { handlers_.clear(); }  // they refer to the test's locals
};
using ClipboardTest = WinTest;

// The composition text is read back from inside the handler through the window's context, so the
// test sees what a window procedure would see at each step, not just the message order.
TEST_F(ImeTest, CompositionMessagesThenOneCharPerUnit) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(a);
  std::vector<String> seen;
  std::vector<WPARAM> chars;
  OnMessage(a, [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT&) {
    if (m == WM_IME_COMPOSITION) {
      // When lParam carries GCS_RESULTSTR the committed text is read, otherwise the text being
      // composed, so the three notifications yield "ni", "nih" and then the committed text.
      const DWORD part = (l & GCS_RESULTSTR) != 0 ? GCS_RESULTSTR : GCS_COMPSTR;
      seen.push_back(ImmGetCompositionString(ImmGetContext(h), part));
    }
    if (m == WM_CHAR) chars.push_back(w);
    return false;
  });
  ClearLog();
  ImeStartComposition();
  ImeUpdateComposition(u"ni");
  ImeUpdateComposition(u"nih");
  ImeCommit(u"\u4f60\u597d");
  // Any messages the commit left queued are dispatched before the log is read.
  ProcessMessages();
  EXPECT_EQ(Log({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR,
                 WM_CHAR}),
            (std::vector<std::string>{"a: WM_IME_STARTCOMPOSITION", "a: WM_IME_COMPOSITION",
                                      "a: WM_IME_COMPOSITION", "a: WM_IME_COMPOSITION",
                                      "a: WM_IME_ENDCOMPOSITION", "a: WM_IME_CHAR", "a: WM_CHAR",
                                      "a: WM_IME_CHAR", "a: WM_CHAR"}));
  EXPECT_EQ(seen, (std::vector<String>{u"ni", u"nih", u"\u4f60\u597d"}));
  // Each committed character lies in the basic plane, so each is one UTF-16 unit and gives one
  // WM_IME_CHAR and WM_CHAR pair.
  EXPECT_EQ(chars, (std::vector<WPARAM>{0x4F60, 0x597D}));
}

TEST_F(ImeTest, CommitWithoutStartStillOpensTheComposition) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(a);
  ClearLog();
  // No ImeStartComposition was called, yet the log below expects the full start, composition, end
  // bracket.
  ImeCommit(u"x");
  EXPECT_EQ(Log({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}),
            (std::vector<std::string>{"a: WM_IME_STARTCOMPOSITION", "a: WM_IME_COMPOSITION",
                                      "a: WM_IME_ENDCOMPOSITION"}));
}

TEST_F(ImeTest, AssociatingContextsAndTurningTheInputMethodOff) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make("b", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  // Both windows are given the same non-null context until one is re-associated.
  const HIMC shared = ImmGetContext(a);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(ImmGetContext(b), shared);
  const HIMC own = ImmCreateContext();
  // ImmAssociateContext returns the context it replaced: first the shared one, then `own`.
  EXPECT_EQ(ImmAssociateContext(a, own), shared);
  EXPECT_EQ(ImmAssociateContext(a, nullptr), own);
  EXPECT_EQ(ImmGetContext(a), nullptr);
  // Detaching a leaves b on the shared context.
  EXPECT_EQ(ImmGetContext(b), shared);
  // With the input method off the text arrives as plain characters.
  SetFocus(a);
  ClearLog();
  ImeCommit(u"q");
  // The filter asks for the IME messages too, so an empty IME part of the log shows the text
  // bypassed them.
  EXPECT_EQ(Log({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_CHAR}),
            (std::vector<std::string>{"a: WM_CHAR"}));
  EXPECT_TRUE(ImmDestroyContext(own));
  // A second destroy of the same context fails.
  EXPECT_FALSE(ImmDestroyContext(own));
  EXPECT_FALSE(ImmDestroyContext(shared));  // the shared context belongs to the system
}

// Needs no window: the form is stored on a context created here and read back from it.
TEST_F(ImeTest, CompositionWindowIsKeptPerContext) {
  const HIMC imc = ImmCreateContext();
  COMPOSITIONFORM form;
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = {12, 34};
  ASSERT_TRUE(ImmSetCompositionWindow(imc, form));
  COMPOSITIONFORM out;
  ASSERT_TRUE(ImmGetCompositionWindow(imc, out));
  EXPECT_EQ(out.dwStyle, CFS_POINT);
  EXPECT_EQ(out.ptCurrentPos, Point(12, 34));
  ImmDestroyContext(imc);
  // Once the context is destroyed, the stored form can no longer be read.
  EXPECT_FALSE(ImmGetCompositionWindow(imc, out));
}

TEST_F(ImeTest, DetachedWindowTypesPlainCharactersUntilReattached) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(a);
  const HIMC kept = ImmAssociateContext(a, nullptr);
  ASSERT_NE(kept, nullptr);
  ClearLog();
  ImeStartComposition();
  ImeUpdateComposition(u"zh");
  // With no context, the committed character and the typed "q" each arrive as one plain WM_CHAR,
  // giving the two lines expected below.
  ImeCommit(u"\u4e2d");
  desktop_.Type(u"q");
  EXPECT_EQ(Log({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR}),
            (std::vector<std::string>{"a: WM_CHAR", "a: WM_CHAR"}));
  // A detached window has no composition window, so there is no spot.
  EXPECT_FALSE(ImeSpot().has_value());
  // Re-associating returns the previous context, which was none.
  EXPECT_EQ(ImmAssociateContext(a, kept), nullptr);
  ClearLog();
  ImeCommit(u"\u6587");
  EXPECT_EQ(Log({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}),
            (std::vector<std::string>{"a: WM_IME_STARTCOMPOSITION", "a: WM_IME_COMPOSITION",
                                      "a: WM_IME_ENDCOMPOSITION"}));
}

// Detaching in the middle of a composition ends it, so the context starts afresh later.
TEST_F(ImeTest, DetachingWhileComposingEndsTheComposition) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(a);
  // No start call: the update alone opens a composition for the later detach to end.
  ImeUpdateComposition(u"ni");
  ClearLog();
  const HIMC kept = ImmAssociateContext(a, nullptr);
  EXPECT_EQ(Log({WM_IME_ENDCOMPOSITION}), (std::vector<std::string>{"a: WM_IME_ENDCOMPOSITION"}));
  ImmAssociateContext(a, kept);
  ClearLog();
  ImeUpdateComposition(u"h");
  // The composition ended by the detach is not resumed: the next update opens a new one.
  EXPECT_EQ(Log({WM_IME_STARTCOMPOSITION}), (std::vector<std::string>{"a: WM_IME_STARTCOMPOSITION"}));
}

// The spot is the focus window's own composition window, in screen coordinates.
TEST_F(ImeTest, SpotFollowsTheFocusWindowsCompositionWindow) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200);
  HWND a = Make("a", WS_CHILD | WS_VISIBLE, 10, 20, 100, 30, top);
  HWND b = Make("b", WS_CHILD | WS_VISIBLE, 10, 80, 100, 30, top);
  SetFocus(a);
  // Focus alone gives no spot until a composition window is placed.
  EXPECT_FALSE(ImeSpot().has_value());
  COMPOSITIONFORM form;
  form.dwStyle = CFS_RECT;
  form.ptCurrentPos = {7, 4};
  form.rcArea = Rect(0, 4, 100, 30);
  ASSERT_TRUE(ImmSetCompositionWindow(ImmGetContext(a), form));
  std::optional<TImeSpot> spot = ImeSpot();
  ASSERT_TRUE(spot.has_value());
  // a's screen origin is top (100, 50) plus (10, 20) = (110, 70); the point (7, 4) becomes (117,
  // 74) and the area (0, 4, 100, 30) becomes (110, 74, 210, 100).
  EXPECT_EQ(spot->pos, Point(117, 74));
  EXPECT_EQ(spot->area, Rect(110, 74, 210, 100));
  SetFocus(b);  // shares the context but never placed a composition window
  EXPECT_FALSE(ImeSpot().has_value());
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = {3, 5};
  ImmSetCompositionWindow(ImmGetContext(b), form);
  spot = ImeSpot();
  ASSERT_TRUE(spot.has_value());
  // b's screen origin is (110, 130), so the point (3, 5) becomes (113, 135).
  EXPECT_EQ(spot->pos, Point(113, 135));
  EXPECT_TRUE(spot->area.IsEmpty());
  SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Moving top to (0, 0) gives (0, 0) + (10, 80) + (3, 5) = (13, 85), so the spot is worked out
  // from the windows' current positions.
  EXPECT_EQ(ImeSpot()->pos, Point(13, 85));
}

TEST_F(ClipboardTest, TextRoundTripsWhileOpen) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  EXPECT_FALSE(SetClipboardText(u"closed"));  // not open
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(a));  // already open
  // Emptying removes every format, so nothing is available before the text is set.
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(SetClipboardText(u"h\u00e9llo"));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  // Availability can be asked without opening the clipboard, unlike reading.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_FALSE(GetClipboardText().has_value());  // reading needs it open too
  // Opening with no owner window also succeeds.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardText(), std::optional<String>(u"h\u00e9llo"));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(GetClipboardText().has_value());
  CloseClipboard();
}

// A backend that keeps no clipboard: the window system keeps the text itself.
class TNoClipboardBackend : public TWindowBackend {
 public:
  // Forwards the clock, sleeping and event waits to the headless desktop so time keeps working;
  // these three are its only overrides.
  explicit TNoClipboardBackend(THeadlessDesktop& d) : FDesktop(d) {}
  uint64_t TickCount() override { return FDesktop.TickCount(); }
  void Sleep(uint32_t ms) override { FDesktop.Sleep(ms); }
  void WaitForEvents(uint64_t deadline) override { FDesktop.WaitForEvents(deadline); }

 private:
  THeadlessDesktop& FDesktop;
};

TEST_F(ClipboardTest, WithoutABackendClipboardTheTextStaysInTheProcess) {
  TNoClipboardBackend backend(desktop_);
  SetWindowBackend(&backend);
  ASSERT_TRUE(OpenClipboard(nullptr));
  SetClipboardText(u"local");
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardText(), std::optional<String>(u"local"));
  CloseClipboard();
  // The desktop is made the backend again before the local backend goes out of scope, and then
  // shows that the text never reached it.
  SetWindowBackend(&desktop_);
  EXPECT_FALSE(desktop_.ClipboardText().has_value());
}

}  // namespace
}  // namespace kv::test
