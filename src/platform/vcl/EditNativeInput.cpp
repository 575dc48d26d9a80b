// The multi-line edit's changes and input: replacing the selection (limit, case, undo,
// notification), keys, typed characters, the mouse and the clipboard.
//
// Typed control characters do what they do in the platform's edits: Ctrl+A (1) selects all,
// Ctrl+C (3) copies, Ctrl+V (22) pastes, Ctrl+X (24) cuts, Ctrl+Z (26) undoes, Backspace (8)
// deletes the character before the caret and Ctrl+Backspace (127) the word before it; Enter
// (CR, or LF from Ctrl+Enter) inserts a line break and Tab a tab. A surrogate pair typed as two
// characters is inserted once both halves are there.
#include <algorithm>

#include "platform/vcl/EditNativeImpl.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv::vcl::edit {

namespace {

// GetKeyState reports the key's state as of the message being handled, and its high bit, which
// makes the result negative, is set while the key is down.
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// An index moved off the middle of a CR LF or a surrogate pair, within the text.
int Snap(const TEditState& s, int index) {
  const int n = static_cast<int>(s.Text.size());
  // The clamp also turns a negative index into 0.
  index = std::clamp(index, 0, n);
  if (index > 0 && index < n) {
    const char16_t before = s.Text[static_cast<size_t>(index - 1)], at = s.Text[static_cast<size_t>(index)];
    // Stepping back one unit puts the index before the CR or the high surrogate: in "a\r\nb" index
    // 2 (between CR and LF) becomes 1.
    if ((before == u'\r' && at == u'\n') || (IsHighSurrogate(before) && IsLowSurrogate(at))) --index;
  }
  return index;
}

String CaseOf(HWND hwnd, String text) {
  const uint32_t style = StyleOf(hwnd);
  for (char16_t& c : text) {
    // Only ASCII letters change, by 32, the distance between 'a' and 'A'; the text is a by-value
    // copy, so the caller's string is untouched.
    if ((style & ES_UPPERCASE) != 0 && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    else if ((style & ES_LOWERCASE) != 0 && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return text;
}

// The longest start of text with at most `room` units that ends on a whole character.
String CutToRoom(const String& text, int room) {
  size_t n = static_cast<size_t>(std::max(0, room));
  if (n >= text.size()) return text;
  // With text "ab\r\n" and room 3, the cut would fall between CR and LF, so n drops to 2 and "ab"
  // is kept; a room of 0 or less gives an empty string.
  if (n > 0 && ((text[n - 1] == u'\r' && text[n] == u'\n') || (IsHighSurrogate(text[n - 1]) && IsLowSurrogate(text[n])))) --n;
  return text.substr(0, n);
}

void DeleteBy(HWND hwnd, TEditState& s, int (*step)(const TEditState&, int)) {
  if (ReadOnly(hwnd)) return;
  // With no selection the anchor is moved one step from the caret, so ReplaceSel removes what lies
  // between; at either end of the text the step returns the caret itself and ReplaceSel changes
  // nothing.
  if (s.Anchor == s.Caret) s.Anchor = step(s, s.Caret);
  ReplaceSel(hwnd, s, String(), true);
}

// Home / End of the caret's row (a wrapped row ends before the next row's first character).
int RowEdge(HWND hwnd, TEditState& s, bool end) {
  const int row = RowOf(hwnd, s, s.Caret);
  int from = 0, to = 0;
  RowRange(hwnd, s, row, from, to);
  if (!end) return from;
  // A wrapped row's `to` is the next row's first index, which RowOf places on that next row, so
  // End stops one character earlier to stay on this row; the last row of a line ends at the line
  // end and keeps `to`.
  return to == LineEnd(s, LineOf(s, from)) ? to : PrevChar(s, to);
}

// The index `rows` rows up or down from the caret at the remembered column.
int RowStep(HWND hwnd, TEditState& s, int rows) {
  const TPoint p = PosFromChar(hwnd, s, s.Caret);
  // The column is kept in content coordinates (plus XOffset), so it survives horizontal scrolling
  // between Up/Down presses.
  if (s.DesiredX < 0) s.DesiredX = p.X + s.XOffset;
  const int row = std::clamp(RowOf(hwnd, s, s.Caret) + rows, 0, RowCount(hwnd, s) - 1);
  // The target row may lie above or below the view; the y is then outside the format rectangle,
  // and CharFromPos maps it back to that row.
  const int y = FormatRect(hwnd).Top + (row - s.TopRow) * LineHeight(s);
  return CharFromPos(hwnd, s, {s.DesiredX - s.XOffset, y});
}

void Move(HWND hwnd, TEditState& s, int caret, bool extend, bool keepColumn = false) {
  const int desired = s.DesiredX;
  SetSelection(hwnd, s, extend ? s.Anchor : caret, caret);
  // SetSelection resets DesiredX, so Up/Down/Page put back the column RowStep stored (RowStep runs
  // as an argument, before this function saves it).
  if (keepColumn) s.DesiredX = desired;
}

void SelectWordsBetween(HWND hwnd, TEditState& s, int anchorWordFrom, int anchorWordTo, int index) {
  int from = 0, to = 0;
  WordAt(s, index, from, to);
  // The word first double-clicked stays selected. Dragging before it anchors at its end with the
  // caret at the start of the word under the mouse; otherwise the anchor is its start and the
  // caret the farther word end.
  if (index < anchorWordFrom) SetSelection(hwnd, s, anchorWordTo, from);
  else SetSelection(hwnd, s, anchorWordFrom, std::max(to, anchorWordTo));
}

}  // namespace

void Notify(HWND hwnd, uint16_t code) {
  const HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  const auto id = static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_ID));
  // SendMessage runs the parent's handler before returning, and that handler can destroy the edit,
  // so callers check IsWindow before touching the window again.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id & 0xFFFF, code), reinterpret_cast<LPARAM>(hwnd));
}

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

bool ReplaceSel(HWND hwnd, TEditState& s, const String& text, bool undoable, bool typing) {
  const int from = std::min(s.Anchor, s.Caret), to = std::max(s.Anchor, s.Caret);
  String insert = CaseOf(hwnd, text);
  if (s.Limit > 0) {
    // Room is the limit minus the text kept outside the selection: Limit 10, text 8 and a
    // selection of 2 leave room for 4 units.
    const int room = s.Limit - (static_cast<int>(s.Text.size()) - (to - from));
    if (static_cast<int>(insert.size()) > room) {
      insert = CutToRoom(insert, room);
      Notify(hwnd, EN_MAXTEXT);
      // If the parent destroyed the edit while handling EN_MAXTEXT, nothing is changed.
      if (!IsWindow(hwnd)) return false;
    }
  }
  // An empty selection with nothing to insert (also after a cut to no room) changes nothing and
  // sends no EN_CHANGE.
  if (from == to && insert.empty()) return false;
  if (undoable) {
    TUndo& u = s.Undo;
    // Consecutive typed characters join one record when each lands right after the previous
    // insert: typing "a" at 5 records {5, "", "a"}, then "b" at 6 finds 5 + 1 == 6 and the record
    // becomes "ab".
    if (typing && s.CanUndo && u.Typing && from == to && u.Pos + static_cast<int>(u.Inserted.size()) == from) {
      u.Inserted += insert;
    } else {
      // A new record keeps the removed text and the selection from before the change, so UndoLast
      // can put both back.
      u = TUndo{from, s.Text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)), insert, s.Anchor, s.Caret, typing};
      s.CanUndo = true;
    }
  } else {
    // A change that cannot be undone moves text under the old record's positions, so the record is
    // dropped.
    s.CanUndo = false;
  }
  // ReplaceRange leaves the caret after the inserted text, which the scroll and caret steps below
  // use.
  ReplaceRange(s, from, to, insert);
  s.Modified = true;
  UpdateScrollInfo(hwnd, s);
  InvalidateRect(hwnd, nullptr, true);
  ScrollCaretIntoView(hwnd, s);
  if (IsWindow(hwnd)) Notify(hwnd, EN_CHANGE);
  return true;
}

bool UndoLast(HWND hwnd, TEditState& s) {
  if (!s.CanUndo || ReadOnly(hwnd)) return false;
  TUndo u = s.Undo;
  // The inserted text sits at Pos, so [Pos, Pos + inserted length) is what gets replaced by the
  // removed text.
  const int from = u.Pos, to = u.Pos + static_cast<int>(u.Inserted.size());
  ReplaceRange(s, from, to, u.Removed);
  // The record turns round: undoing again puts the change back.
  s.Undo = TUndo{from, u.Inserted, u.Removed, s.Anchor, s.Caret, false};
  // The selection from before the undone change comes back; the swapped record stores the one left
  // by ReplaceRange instead.
  s.Anchor = u.SelAnchor;
  s.Caret = u.SelCaret;
  // Snap also clamps the stored indices into the current text.
  s.Anchor = Snap(s, s.Anchor);
  s.Caret = Snap(s, s.Caret);
  s.Modified = true;
  UpdateScrollInfo(hwnd, s);
  InvalidateRect(hwnd, nullptr, true);
  ScrollCaretIntoView(hwnd, s);
  if (IsWindow(hwnd)) Notify(hwnd, EN_CHANGE);
  return true;
}

void SetSelection(HWND hwnd, TEditState& s, int anchor, int caret, bool scroll) {
  anchor = Snap(s, anchor);
  caret = Snap(s, caret);
  // Any selection change forgets the remembered column, so the next Up/Down takes it from the new
  // caret.
  s.DesiredX = -1;
  if (anchor != s.Anchor || caret != s.Caret) {
    s.Anchor = anchor;
    s.Caret = caret;
    // The window is repainted only when the selection really moved, without erasing the
    // background.
    InvalidateRect(hwnd, nullptr, false);
  }
  if (scroll) ScrollCaretIntoView(hwnd, s);
}

LRESULT OnKeyDown(HWND hwnd, TEditState& s, WPARAM key) {
  const bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
  const int selFrom = std::min(s.Anchor, s.Caret), selTo = std::max(s.Anchor, s.Caret);
  switch (key) {
    case VK_LEFT:
      // Left or Right without modifiers on a selection collapses it to its start or end instead of
      // stepping.
      if (!shift && !ctrl && selFrom != selTo) Move(hwnd, s, selFrom, false);
      else Move(hwnd, s, ctrl ? PrevWord(s, s.Caret) : PrevChar(s, s.Caret), shift);
      break;
    case VK_RIGHT:
      if (!shift && !ctrl && selFrom != selTo) Move(hwnd, s, selTo, false);
      else Move(hwnd, s, ctrl ? NextWord(s, s.Caret) : NextChar(s, s.Caret), shift);
      break;
    case VK_UP: case VK_DOWN: Move(hwnd, s, RowStep(hwnd, s, key == VK_UP ? -1 : 1), shift, true); break;
    case VK_PRIOR: case VK_NEXT: {
      const int page = std::max(1, VisibleRows(hwnd, s));
      const int rows = key == VK_PRIOR ? -page : page;
      // The caret moves a page of rows and the view scrolls by the same count, so the caret keeps
      // its place on screen unless either is clamped at the text's start or end.
      const int caret = RowStep(hwnd, s, rows);
      ScrollTo(hwnd, s, s.TopRow + rows, s.XOffset);
      Move(hwnd, s, caret, shift, true);
      break;
    }
    case VK_HOME: Move(hwnd, s, ctrl ? 0 : RowEdge(hwnd, s, false), shift); break;
    case VK_END: Move(hwnd, s, ctrl ? static_cast<int>(s.Text.size()) : RowEdge(hwnd, s, true), shift); break;
    case VK_DELETE:
      // Shift+Delete cuts, Ctrl+Insert copies and Shift+Insert pastes; Delete alone removes the
      // next character, or with Ctrl up to the next word.
      if (shift) OnClipboard(hwnd, s, WM_CUT);
      else DeleteBy(hwnd, s, ctrl ? &NextWord : &NextChar);
      break;
    case VK_INSERT:
      if (ctrl) OnClipboard(hwnd, s, WM_COPY);
      else if (shift) OnClipboard(hwnd, s, WM_PASTE);
      break;
    // Keys not handled here go to DefWindowProc, with an lParam of 0.
    default: return DefWindowProc(hwnd, WM_KEYDOWN, key, 0);
  }
  return 0;
}

LRESULT OnChar(HWND hwnd, TEditState& s, char16_t c) {
  if (IsHighSurrogate(c)) {
    // A high surrogate waits until its low half arrives in the next WM_CHAR.
    s.PendingHigh = c;
    return 0;
  }
  const char16_t high = s.PendingHigh;
  // Any character other than a high surrogate ends the wait, so a low surrogate without a pending
  // high half is dropped.
  s.PendingHigh = 0;
  if (IsLowSurrogate(c)) {
    if (high != 0 && !ReadOnly(hwnd)) ReplaceSel(hwnd, s, String{high, c}, true, true);
    return 0;
  }
  // Control codes are handled before the read-only check, so select-all and copy work in a
  // read-only edit; paste, cut, undo and the deletions check read-only themselves.
  switch (c) {
    case 1: SetSelection(hwnd, s, 0, static_cast<int>(s.Text.size())); return 0;
    case 3: return OnClipboard(hwnd, s, WM_COPY);
    case 22: return OnClipboard(hwnd, s, WM_PASTE);
    case 24: return OnClipboard(hwnd, s, WM_CUT);
    case 26: UndoLast(hwnd, s); return 0;
    case 8: DeleteBy(hwnd, s, &PrevChar); return 0;
    case 127: DeleteBy(hwnd, s, &PrevWord); return 0;
    default: break;
  }
  if (ReadOnly(hwnd)) return 0;
  // Both CR and LF insert the CR LF pair that the text model uses for every line break.
  if (c == u'\r' || c == u'\n') ReplaceSel(hwnd, s, u"\r\n", true, true);
  else if (c == u'\t' || c >= 32) ReplaceSel(hwnd, s, String(1, c), true, true);
  return 0;
}

LRESULT OnMouse(HWND hwnd, TEditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const TPoint p = LParamToPoint(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN: {
      // SetFocus can run focus handlers that destroy the edit, hence the IsWindow check before
      // going on.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      const int index = CharFromPos(hwnd, s, p);
      // Shift+click keeps the current anchor and extends the selection to the clicked character.
      SetSelection(hwnd, s, (wParam & MK_SHIFT) != 0 ? s.Anchor : index, index);
      s.Selecting = true;
      s.WordSelecting = false;
      // Capture keeps mouse moves coming while the drag leaves the window; CharFromPos clamps such
      // points to the first or last row.
      SetCapture(hwnd);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      int from = 0, to = 0;
      WordAt(s, CharFromPos(hwnd, s, p), from, to);
      SetSelection(hwnd, s, from, to);
      s.WordFrom = from;
      s.WordTo = to;
      // Word selecting remembers the clicked word's bounds, so dragging extends by whole words
      // from it.
      s.Selecting = s.WordSelecting = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!s.Selecting) return 0;
      const int index = CharFromPos(hwnd, s, p);
      if (s.WordSelecting) {
        SelectWordsBetween(hwnd, s, s.WordFrom, s.WordTo, index);
      } else {
        SetSelection(hwnd, s, s.Anchor, index);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      s.Selecting = s.WordSelecting = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default: return 0;
  }
}

LRESULT OnClipboard(HWND hwnd, TEditState& s, UINT msg) {
  const int from = std::min(s.Anchor, s.Caret), to = std::max(s.Anchor, s.Caret);
  if (msg == WM_COPY || msg == WM_CUT) {
    // Copy and cut need a selection; copy also works read-only, cut does not.
    if (from == to) return 0;
    if (msg == WM_CUT && ReadOnly(hwnd)) return 0;
    if (!OpenClipboard(hwnd)) return 0;
    // EmptyClipboard makes this window the clipboard's owner before the text is set.
    EmptyClipboard();
    SetClipboardText(s.Text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
    CloseClipboard();
    // The selection is removed only after the clipboard is closed.
    if (msg == WM_CUT) ReplaceSel(hwnd, s, String(), true);
    return 0;
  }
  if (ReadOnly(hwnd)) return 0;
  if (msg == WM_CLEAR) {
    // WM_CLEAR deletes the selection without touching the clipboard.
    if (from != to) ReplaceSel(hwnd, s, String(), true);
    return 0;
  }
  // WM_PASTE: text up to a NUL, as the platform takes it.
  if (!OpenClipboard(hwnd)) return 0;
  const std::optional<String> text = GetClipboardText();
  CloseClipboard();
  if (!text.has_value()) return 0;
  const std::u16string_view view(*text);
  // Pasted text is cut at the first NUL, lone CR or LF become CR LF, and ReplaceSel then applies
  // the case styles and the limit.
  ReplaceSel(hwnd, s, NormalizeBreaks(view.substr(0, view.find(u'\0'))), true);
  return 0;
}

}  // namespace kv::vcl::edit
