// TMemoStrings: a memo's lines as a TStrings.
//
// With a window every operation goes through the edit's line messages, so with word wrap the
// lines are the rows the edit shows, as on the platform; an empty last line (the text ends
// with a break) is not counted. Without a window the lines are those of the kept text, split
// at its breaks.
#include <algorithm>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/MessageLoop.h"

namespace kv {

KV_IMPLEMENT_CLASS(TMemoStrings)

namespace {

// Splits only at "\r\n", not at a lone CR or LF, and a break at the end adds no empty line. For
// example, "a\r\nb\r\n" gives {"a", "b"}, "a\r\n\r\n" gives {"a", ""}, and "" gives no lines.
std::vector<String> SplitKept(const String& text) {
  std::vector<String> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t at = text.find(u"\r\n", start);
    if (at == String::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  return lines;
}

String JoinKept(const std::vector<String>& lines) {
  String text;
  // Every line, the last included, gets a break, so a split of the result gives back the same
  // lines.
  for (const String& line : lines) text += line + u"\r\n";
  return text;
}

[[noreturn]] void IndexError(int index) {
  throw EStringListError(Format(consts::SListIndexError, {index}));
}

}  // namespace

String TMemoStrings::Get(int index) const {
  if (!FMemo->HandleAllocated()) {
    // Each call splits the whole kept text again.
    const std::vector<String> lines = SplitKept(FMemo->FText);
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    return lines[static_cast<size_t>(index)];
  }
  if (index < 0 || index >= GetCount()) IndexError(index);
  String line;
  FMemo->EditMessage(EM_GETLINE, static_cast<WPARAM>(index), PtrToLParam(&line));
  return line;
}

int TMemoStrings::GetCount() const {
  if (!FMemo->HandleAllocated()) return static_cast<int>(SplitKept(FMemo->FText).size());
  int count = static_cast<int>(FMemo->EditMessage(EM_GETLINECOUNT));
  const LRESULT last = FMemo->EditMessage(EM_LINEINDEX, static_cast<WPARAM>(count - 1));
  // This drops an empty last line. An empty edit reports 1 line of length 0, so the count is 0.
  if (FMemo->EditMessage(EM_LINELENGTH, static_cast<WPARAM>(last)) == 0) --count;
  return count;
}

void TMemoStrings::Put(int index, const String& s) {
  if (!FMemo->HandleAllocated()) {
    std::vector<String> lines = SplitKept(FMemo->FText);
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    lines[static_cast<size_t>(index)] = s;
    FMemo->SetText(JoinKept(lines));
    return;
  }
  if (index < 0 || index >= GetCount()) IndexError(index);
  const LRESULT start = FMemo->EditMessage(EM_LINEINDEX, static_cast<WPARAM>(index));
  const LRESULT length = FMemo->EditMessage(EM_LINELENGTH, static_cast<WPARAM>(start));
  // Only the line's characters are selected, not its break, so the break stays.
  FMemo->EditMessage(EM_SETSEL, static_cast<WPARAM>(start), start + length);
  FMemo->EditMessage(EM_REPLACESEL, 0, PtrToLParam(&s));
}

void TMemoStrings::Insert(int index, const String& s) {
  if (!FMemo->HandleAllocated()) {
    std::vector<String> lines = SplitKept(FMemo->FText);
    if (index < 0 || index > static_cast<int>(lines.size())) IndexError(index);
    lines.insert(lines.begin() + index, s);
    FMemo->SetText(JoinKept(lines));
    return;
  }
  if (index < 0 || index > GetCount()) IndexError(index);
  LRESULT start = FMemo->EditMessage(EM_LINEINDEX, static_cast<WPARAM>(index));
  String line;
  // EM_LINEINDEX gives -1 for a line past the edit's last, so a negative start means the new line
  // goes after a last line that ends with no break.
  if (start >= 0) {
    line = s + u"\r\n";
  } else {
    // After the last line, which does not end with a break.
    start = FMemo->EditMessage(EM_LINEINDEX, static_cast<WPARAM>(index - 1));
    start += FMemo->EditMessage(EM_LINELENGTH, static_cast<WPARAM>(start));
    // The break goes before the text here, since the line being extended has none.
    line = u"\r\n" + s;
  }
  FMemo->EditMessage(EM_SETSEL, static_cast<WPARAM>(start), start);
  FMemo->EditMessage(EM_REPLACESEL, 0, PtrToLParam(&line));
}

void TMemoStrings::Delete(int index) {
  if (!FMemo->HandleAllocated()) {
    std::vector<String> lines = SplitKept(FMemo->FText);
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    lines.erase(lines.begin() + index);
    FMemo->SetText(JoinKept(lines));
    return;
  }
  if (index < 0 || index >= GetCount()) IndexError(index);
  const LRESULT start = FMemo->EditMessage(EM_LINEINDEX, static_cast<WPARAM>(index));
  // The line is deleted up to the start of the next one, so its break goes too. For the last line,
  // which has no next line, only its characters go.
  LRESULT end = FMemo->EditMessage(EM_LINEINDEX, static_cast<WPARAM>(index + 1));
  if (end < 0) end = start + FMemo->EditMessage(EM_LINELENGTH, static_cast<WPARAM>(start));
  FMemo->EditMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
  const String empty;
  FMemo->EditMessage(EM_REPLACESEL, 0, PtrToLParam(&empty));
}

void TMemoStrings::Clear() { FMemo->SetText(String()); }

void TMemoStrings::SetText(std::u16string_view text) { FMemo->SetText(String(text)); }

void TMemoStrings::SetUpdateState(bool updating) {
  if (!FMemo->HandleAllocated()) return;
  // Redrawing stops while updating and comes back at the end, followed by one full repaint.
  SendMessage(FMemo->WindowHandle(), WM_SETREDRAW, updating ? 0 : 1, 0);
  if (!updating) FMemo->Refresh();
}

}  // namespace kv
