// The multi-line edit's state and the pieces of its window procedure (EditNative*.cpp); not a
// public header.
//
// The text is one String with CR LF between lines and an index of where each line starts.
// What the window shows is counted in rows: without word wrap a row is a line; with it a line
// breaks into rows at the formatting width. Wrap results and line widths are cached per line
// and dropped only for the lines an edit touches, so scrolling a long text costs the rows
// shown, not the text's length.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/rtl/String.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinTypes.h"

namespace kv::vcl::edit {

// One level of undo: the text that `Pos`..`Pos + Inserted.size()` replaced. Undoing swaps
// the two, so a second undo redoes.
struct TUndo {
  int Pos = 0;
  String Removed;
  String Inserted;
  int SelAnchor = 0, SelCaret = 0;  // the selection before the change
  bool Typing = false;              // typed characters extend the record
};

struct TEditState {
  String Text;
  std::vector<int> LineStart{0};
  int Anchor = 0, Caret = 0;  // the selection is between them
  int TopRow = 0;             // first row shown
  int XOffset = 0;            // pixels scrolled to the left
  int DesiredX = -1;          // the column up / down keep (-1: from the caret)
  int Limit = 0;              // 0: no limit
  bool Modified = false;
  bool Focused = false;
  bool Selecting = false;      // left button held
  bool WordSelecting = false;  // a double click's drag extends by words
  int WordFrom = 0, WordTo = 0;  // the double-clicked word
  char16_t PendingHigh = 0;    // a high surrogate waiting for its low half
  TUndo Undo;
  bool CanUndo = false;
  TFont Font;
  int LineHeight = -1;

  // Caches, per line; -1 / invalid until measured.
  std::vector<std::vector<int>> Wraps;  // row starts after the first, relative to the line
  std::vector<char> WrapValid;
  std::vector<int> RowPrefix;  // first row of each line, and the row count at the end
  bool RowsValid = false;
  int WrapWidth = -1;
  std::vector<int> Widths;
  int Widest = -1;
};

TEditState& StateOf(HWND hwnd);
void ForgetState(HWND hwnd);
uint32_t StyleOf(HWND hwnd);

// --- text (EditNativeText.cpp)
int LineCount(const TEditState& s);
int LineOf(const TEditState& s, int index);
int LineEnd(const TEditState& s, int line);  // index after the line's last character
std::u16string_view LineText(const TEditState& s, int line);
// A lone CR or LF becomes CR LF.
String NormalizeBreaks(std::u16string_view text);
// Replaces [from, to) with `text` (breaks already normalised): the line index and the caches
// follow; the caret goes after the new text with no selection. No notification.
void ReplaceRange(TEditState& s, int from, int to, const String& text);
// The whole text anew (caches dropped, selection and view at the start).
void ResetText(TEditState& s, const String& text);
// The index one character before / after `index`, never inside a surrogate pair or a CR LF.
int PrevChar(const TEditState& s, int index);
int NextChar(const TEditState& s, int index);
int PrevWord(const TEditState& s, int index);
int NextWord(const TEditState& s, int index);
// The word around `index` (for double clicks).
void WordAt(const TEditState& s, int index, int& from, int& to);

// --- layout (EditNativeText.cpp)
bool WordWrapping(HWND hwnd);
TRect FormatRect(HWND hwnd);
int LineHeight(TEditState& s);
// Makes the wrap cache match the current formatting width.
void EnsureRows(HWND hwnd, TEditState& s);
int RowCount(HWND hwnd, TEditState& s);
// The row's first index and the index after its last character.
void RowRange(HWND hwnd, TEditState& s, int row, int& from, int& to);
int RowOf(HWND hwnd, TEditState& s, int index);
// Pixels from the row's start to `index` (tabs expanded).
int SpanWidth(TEditState& s, std::u16string_view rowText, int count);
int RowWidth(TEditState& s, std::u16string_view rowText);
int WidestLine(TEditState& s);
// The row's left edge in client coordinates, after alignment and horizontal scrolling.
int RowLeft(HWND hwnd, TEditState& s, int row);
TPoint PosFromChar(HWND hwnd, TEditState& s, int index);
int CharFromPos(HWND hwnd, TEditState& s, TPoint p);

// --- scrolling (EditNativeScroll.cpp)
int VisibleRows(HWND hwnd, TEditState& s);
// Moves the view; sends EN_VSCROLL / EN_HSCROLL when it moved. Returns whether it moved.
bool ScrollTo(HWND hwnd, TEditState& s, int topRow, int xOffset);
void ScrollCaretIntoView(HWND hwnd, TEditState& s);
// The scroll information of the directions the style asks for (WS_VSCROLL / WS_HSCROLL).
void UpdateScrollInfo(HWND hwnd, TEditState& s);
LRESULT OnScroll(HWND hwnd, TEditState& s, int bar, WPARAM wParam);

// --- input (EditNativeInput.cpp)
void Notify(HWND hwnd, uint16_t code);
bool ReadOnly(HWND hwnd);
// The selection replaced by `text` (breaks already normalised): the case style, the limit
// (EN_MAXTEXT when text was cut), undo (`undoable`; `typing` extends a typing record),
// scrolling to the caret, redraw and EN_CHANGE. Read-only is the caller's business. Returns
// whether anything changed.
bool ReplaceSel(HWND hwnd, TEditState& s, const String& text, bool undoable, bool typing = false);
void SetSelection(HWND hwnd, TEditState& s, int anchor, int caret, bool scroll = true);
LRESULT OnKeyDown(HWND hwnd, TEditState& s, WPARAM key);
LRESULT OnChar(HWND hwnd, TEditState& s, char16_t c);
LRESULT OnMouse(HWND hwnd, TEditState& s, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnClipboard(HWND hwnd, TEditState& s, UINT msg);
bool UndoLast(HWND hwnd, TEditState& s);

// --- painting (EditNativePaint.cpp)
void Paint(HWND hwnd, TEditState& s, HDC dc);

}  // namespace kv::vcl::edit
