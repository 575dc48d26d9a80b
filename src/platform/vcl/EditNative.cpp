// The window system's multi-line edit ("EDIT" with ES_MULTILINE): its window procedure and the
// state kept per window.
//
// Line messages (EM_GETLINECOUNT, EM_LINEINDEX, EM_LINELENGTH, EM_GETLINE, EM_LINEFROMCHAR,
// EM_GETFIRSTVISIBLELINE) count rows as the platform's edit does: with word wrap a long line
// counts as the rows it shows. The text keeps only the hard breaks (CR LF).
//
// Notifications go to the parent in WM_COMMAND (the edit's id and the code in wParam, the edit
// in lParam): EN_CHANGE after every change of the text (also WM_SETTEXT and EM_REPLACESEL),
// EN_MAXTEXT when the limit cut an insertion, EN_VSCROLL / EN_HSCROLL after the view moved
// (by a scroll request, the wheel, or following the caret), EN_SETFOCUS / EN_KILLFOCUS.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/vcl/EditNativeImpl.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Scroll.h"
#include "platform/win/Window.h"

namespace kv {

namespace vcl::edit {

namespace {

// The state of every edit window. Windows are destroyed in ways that never reach their
// procedure (a control's window loses its link first), so entries of windows that are gone
// are swept whenever a new one is made; handles are never reused, so a stale entry is never
// found.
std::unordered_map<HWND, std::unique_ptr<TEditState>>& States() {
  static std::unordered_map<HWND, std::unique_ptr<TEditState>> states;
  return states;
}

constexpr int kWheelLines = 3;

}  // namespace

TEditState& StateOf(HWND hwnd) {
  auto& states = States();
  auto it = states.find(hwnd);
  if (it != states.end()) return *it->second;
  // Entries for windows that no longer exist are swept only here, when a new entry is made, so a
  // plain lookup of a known window costs one find.
  std::erase_if(states, [](const auto& e) { return !IsWindow(e.first); });
  return *states.emplace(hwnd, std::make_unique<TEditState>()).first->second;
}

// Called from WM_NCDESTROY. Windows destroyed without reaching their procedure are left to the
// sweep in StateOf.
void ForgetState(HWND hwnd) { States().erase(hwnd); }

uint32_t StyleOf(HWND hwnd) { return static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

namespace {

// A negative argument means the caret. Other values are clamped to [0, text length], so with a
// 10-character text a wParam of 500 gives 10.
int CharIndexArg(TEditState& s, WPARAM wParam) {
  const auto v = static_cast<int>(static_cast<intptr_t>(wParam));
  return v < 0 ? s.Caret : std::clamp(v, 0, static_cast<int>(s.Text.size()));
}

// Every answer counts rows, not hard lines. With word wrap a line that shows as three rows takes
// three row numbers here.
LRESULT LineMessage(HWND hwnd, TEditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto arg = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (msg) {
    case EM_GETLINECOUNT: return RowCount(hwnd, s);
    case EM_LINEINDEX: {
      // A negative row means the caret's row. A row at or past RowCount answers -1 rather than an
      // index.
      const int row = arg < 0 ? RowOf(hwnd, s, s.Caret) : arg;
      if (row >= RowCount(hwnd, s)) return -1;
      int from = 0, to = 0;
      RowRange(hwnd, s, row, from, to);
      return from;
    }
    case EM_LINELENGTH: {
      int from = 0, to = 0;
      RowRange(hwnd, s, RowOf(hwnd, s, CharIndexArg(s, wParam)), from, to);
      return to - from;
    }
    case EM_LINEFROMCHAR: return RowOf(hwnd, s, CharIndexArg(s, wParam));
    // wParam is the row and lParam points to a String that receives it. A null pointer or a row
    // outside [0, RowCount) answers 0 and leaves the String untouched.
    case EM_GETLINE: {
      auto* out = LParamToPtr<String>(lParam);
      if (out == nullptr || arg < 0 || arg >= RowCount(hwnd, s)) return 0;
      int from = 0, to = 0;
      RowRange(hwnd, s, arg, from, to);
      *out = s.Text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
      return to - from;
    }
    default: return s.TopRow;  // EM_GETFIRSTVISIBLELINE
  }
}

LRESULT SelectionMessage(HWND hwnd, TEditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == EM_GETSEL) {
    const int from = std::min(s.Anchor, s.Caret), to = std::max(s.Anchor, s.Caret);
    if (auto* p = reinterpret_cast<int32_t*>(wParam)) *p = from;
    if (auto* p = LParamToPtr<int32_t>(lParam)) *p = to;
    // The packed answer caps each end at 0xFFFF: a selection from 70000 to 70010 packs as 0xFFFF,
    // 0xFFFF. Callers that need exact values pass the wParam / lParam pointers.
    return MAKELPARAM(std::min(from, 0xFFFF), std::min(to, 0xFFFF));
  }
  // EM_SETSEL: a start of -1 only drops the selection; an end of -1 is the end of the text.
  const auto start = static_cast<int>(static_cast<intptr_t>(wParam));
  const auto end = static_cast<int>(static_cast<intptr_t>(lParam));
  const int n = static_cast<int>(s.Text.size());
  if (start < 0) SetSelection(hwnd, s, s.Caret, s.Caret, false);
  else SetSelection(hwnd, s, start, end < 0 ? n : end, false);
  return 0;
}

// A null font means a default-constructed TFont. Every cached measurement depends on the font, so
// line height, wrap results, line widths and the widest line are all dropped and recomputed on
// demand.
void SetFont(HWND hwnd, TEditState& s, const TFont* font, bool redraw) {
  if (font != nullptr) {
    s.Font.Assign(font);
  } else {
    const TFont standard;
    s.Font.Assign(&standard);
  }
  s.LineHeight = -1;
  s.WrapValid.clear();
  s.Widths.clear();
  s.RowsValid = false;
  s.Widest = -1;
  UpdateScrollInfo(hwnd, s);
  // lParam of WM_SETFONT decides whether the window repaints now.
  if (redraw) InvalidateRect(hwnd, nullptr, true);
}

// Resets the modified flag and the undo record and sends no EN_CHANGE. WM_SETTEXT notifies after
// calling this, while WM_CREATE does not.
void SetText(HWND hwnd, TEditState& s, const String& text) {
  ResetText(s, text);
  s.Modified = false;
  s.CanUndo = false;
  UpdateScrollInfo(hwnd, s);
  InvalidateRect(hwnd, nullptr, true);
}

// The signed high word is the wheel delta; positive scrolls up. 120 moves the top row up 3, -240
// moves it down 6, and a partial 40 moves it 1 because the integer division truncates.
LRESULT Wheel(HWND hwnd, TEditState& s, WPARAM wParam) {
  const int delta = static_cast<int16_t>(HIWORD(wParam));
  ScrollTo(hwnd, s, s.TopRow - delta * kWheelLines / WHEEL_DELTA, s.XOffset);
  return 0;
}

// A high surrogate typed before the focus moved is dropped, so it cannot pair with a character
// typed after focus returns.
void Focus(HWND hwnd, TEditState& s, bool focused) {
  s.Focused = focused;
  s.PendingHigh = 0;
  InvalidateRect(hwnd, nullptr, false);
  Notify(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

// A nonzero wParam is a device context to paint into directly, without BeginPaint. EndPaint is
// skipped when the window no longer exists after Paint.
LRESULT PaintMessage(HWND hwnd, TEditState& s, WPARAM wParam) {
  if (wParam != 0) {
    Paint(hwnd, s, reinterpret_cast<HDC>(wParam));
    return 0;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, ps);
  if (dc != nullptr) Paint(hwnd, s, dc);
  if (IsWindow(hwnd)) EndPaint(hwnd, ps);
  return 0;
}

}  // namespace

}  // namespace vcl::edit

using namespace vcl::edit;

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCDESTROY:
      ForgetState(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE:
      // The initial text comes from the creation name; unlike WM_SETTEXT no EN_CHANGE follows.
      if (const auto* cs = LParamToPtr<const CREATESTRUCT>(lParam)) SetText(hwnd, StateOf(hwnd), cs->lpszName);
      return 0;
    case WM_SETTEXT: {
      TEditState& s = StateOf(hwnd);
      // A zero lParam empties the text.
      SetText(hwnd, s, lParam != 0 ? *LParamToPtr<const String>(lParam) : String());
      Notify(hwnd, EN_CHANGE);
      return 1;
    }
    case WM_GETTEXT: {
      const TEditState& s = StateOf(hwnd);
      // wParam is the most characters to copy and lParam a String to fill. With a 10-character
      // text and wParam 4 the String gets 4 characters and 4 is returned.
      const size_t n = std::min(s.Text.size(), static_cast<size_t>(wParam));
      if (auto* out = LParamToPtr<String>(lParam)) *out = s.Text.substr(0, n);
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(StateOf(hwnd).Text.size());
    // wParam carries a TFont pointer, copied into the state's own font; null selects the default
    // font.
    case WM_SETFONT: SetFont(hwnd, StateOf(hwnd), reinterpret_cast<const TFont*>(wParam), lParam != 0); return 0;
    // Answers the address of the state's copy, which is valid only as long as the window's state
    // lives.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(&StateOf(hwnd).Font);
    case WM_SIZE: {
      TEditState& s = StateOf(hwnd);
      UpdateScrollInfo(hwnd, s);
      InvalidateRect(hwnd, nullptr, true);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    // A style change may switch word wrap, so the row numbering built from the wrap cache is
    // rebuilt.
    case WM_STYLECHANGED: {
      TEditState& s = StateOf(hwnd);
      s.RowsValid = false;
      UpdateScrollInfo(hwnd, s);
      InvalidateRect(hwnd, nullptr, true);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_SETFOCUS: Focus(hwnd, StateOf(hwnd), true); return 0;
    case WM_KILLFOCUS: Focus(hwnd, StateOf(hwnd), false); return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // A multi-line edit asks for all keys, so Enter and Tab reach it instead of the dialog.
      if ((StyleOf(hwnd) & ES_MULTILINE) != 0) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN: return OnKeyDown(hwnd, StateOf(hwnd), wParam);
    case WM_CHAR: return OnChar(hwnd, StateOf(hwnd), static_cast<char16_t>(wParam));
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP: case WM_MOUSEMOVE:
      return OnMouse(hwnd, StateOf(hwnd), msg, wParam, lParam);
    // Losing the capture ends a drag-selection even though no button-up will arrive.
    case WM_CAPTURECHANGED: StateOf(hwnd).Selecting = false; return 0;
    case WM_MOUSEWHEEL: return Wheel(hwnd, StateOf(hwnd), wParam);
    case WM_VSCROLL: return OnScroll(hwnd, StateOf(hwnd), SB_VERT, wParam);
    case WM_HSCROLL: return OnScroll(hwnd, StateOf(hwnd), SB_HORZ, wParam);
    case WM_PAINT: return PaintMessage(hwnd, StateOf(hwnd), wParam);
    case WM_ERASEBKGND: return 1;  // the background is painted with the text
    case WM_CUT: case WM_COPY: case WM_PASTE: case WM_CLEAR: return OnClipboard(hwnd, StateOf(hwnd), msg);
    case WM_UNDO: case EM_UNDO: return UndoLast(hwnd, StateOf(hwnd)) ? 1 : 0;
    case EM_CANUNDO: return StateOf(hwnd).CanUndo ? 1 : 0;
    case EM_EMPTYUNDOBUFFER: StateOf(hwnd).CanUndo = false; return 0;
    case EM_GETSEL: case EM_SETSEL: return SelectionMessage(hwnd, StateOf(hwnd), msg, wParam, lParam);
    case EM_REPLACESEL: {
      const auto* text = LParamToPtr<const String>(lParam);
      // wParam nonzero makes the replacement undoable. Lone CR or LF in the text become CR LF
      // first.
      ReplaceSel(hwnd, StateOf(hwnd), text != nullptr ? NormalizeBreaks(*text) : String(), wParam != 0);
      return 0;
    }
    case EM_GETLINECOUNT: case EM_LINEINDEX: case EM_LINELENGTH: case EM_LINEFROMCHAR:
    case EM_GETLINE: case EM_GETFIRSTVISIBLELINE:
      return LineMessage(hwnd, StateOf(hwnd), msg, wParam, lParam);
    case EM_LINESCROLL: {
      TEditState& s = StateOf(hwnd);
      const auto chars = static_cast<int>(static_cast<intptr_t>(wParam));
      const auto rows = static_cast<int>(lParam);
      // The character count becomes pixels through the width of "x", at least 1: 5 characters at
      // an 7-pixel "x" move 35 pixels. Rows move the top row directly.
      ScrollTo(hwnd, s, s.TopRow + rows, s.XOffset + chars * std::max(1, SpanWidth(s, u"x", 1)));
      return 1;
    }
    case EM_SCROLL: {
      TEditState& s = StateOf(hwnd);
      const int before = s.TopRow;
      // Only the line and page codes up to SB_PAGEDOWN are handled; others answer 0. The answer
      // packs the rows moved with 1, so a page down of 20 rows answers MAKELPARAM(20, 1).
      if (LOWORD(wParam) > SB_PAGEDOWN) return 0;
      OnScroll(hwnd, s, SB_VERT, wParam);
      return MAKELPARAM(std::abs(s.TopRow - before) & 0xFFFF, 1);
    }
    case EM_SCROLLCARET: ScrollCaretIntoView(hwnd, StateOf(hwnd)); return 1;
    case EM_GETMODIFY: return StateOf(hwnd).Modified ? 1 : 0;
    case EM_SETMODIFY: StateOf(hwnd).Modified = wParam != 0; return 0;
    // A negative limit becomes 0, which means no limit.
    case EM_LIMITTEXT: StateOf(hwnd).Limit = std::max(0, static_cast<int>(static_cast<intptr_t>(wParam))); return 0;
    // With no limit set, 0x7FFFFFFE is reported as the limit.
    case EM_GETLIMITTEXT: return StateOf(hwnd).Limit > 0 ? StateOf(hwnd).Limit : 0x7FFFFFFE;
    case EM_SETREADONLY: {
      const uint32_t style = StyleOf(hwnd);
      // Only the ES_READONLY style bit changes; ReadOnly reads the style, so input checks follow
      // at once.
      SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(hwnd, nullptr, true);
      return 1;
    }
    case EM_GETRECT:
      if (auto* r = LParamToPtr<TRect>(lParam)) *r = FormatRect(hwnd);
      return 0;
    case EM_POSFROMCHAR: {
      TEditState& s = StateOf(hwnd);
      return PointToLParam(PosFromChar(hwnd, s, CharIndexArg(s, wParam)));
    }
    case EM_CHARFROMPOS: return CharFromPos(hwnd, StateOf(hwnd), LParamToPoint(lParam));
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive, which the mouse handler uses for word
// selection. The class background is the clWindow colour.
void EnsureEditClass() {
  EnsureWindowClass(WNDCLASS{.style = CS_DBLCLKS,
                             .lpfnWndProc = &EditWndProc,
                             .hCursor = LoadCursor(IDC_IBEAM),
                             .hbrBackground = static_cast<uint32_t>(ColorToRGB(clWindow)),
                             .lpszClassName = u"EDIT"});
}

}  // namespace kv
