/*
 * TStrings builds lookup, name=value handling, text conversion, streaming and assignment on a few
 * virtual storage calls (Get, Put, GetObject, PutObject, GetCount, Insert, Delete, Clear), and
 * TStringList supplies them over a vector of string/object items. Multi-step edits run inside
 * InUpdate, so a TStringList raises one OnChanging/OnChange pair for them rather than one per
 * step. The anonymous-namespace helpers turn text into lines and back: SplitLines for Text,
 * JoinDelimited and SplitDelimited for delimited and comma text, DecodeText for loaded bytes. A
 * sorted TStringList keeps its items in CompareStrings order for Find's binary search, so edits
 * that place a line at a chosen index refuse through CheckNotSorted.
 */
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TStrings)
KV_IMPLEMENT_CLASS(TStringList)

namespace {

constexpr std::u16string_view kDefaultLineBreak = u"\r\n";

[[noreturn]] void IndexError(int index) {
  throw EStringListError(Format(consts::SListIndexError, {index}));
}

// Runs f between BeginUpdate and EndUpdate; the update is closed when f throws as well.
template <class F>
void InUpdate(TStrings& list, F&& f) {
  // Without the catch, a throwing f would leave FUpdateCount above zero and a TStringList would
  // keep holding back its change events.
  list.BeginUpdate();
  try {
    f();
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

// With the default or an empty break, each of CR LF, LF and CR ends a line, so "a", LF, CR, "b"
// gives "a", "" and "b": LF followed by CR is two breaks. Empty text gives no lines.
std::vector<String> SplitLines(std::u16string_view text, std::u16string_view lineBreak) {
  const bool anyBreak = lineBreak.empty() || lineBreak == kDefaultLineBreak;
  std::vector<String> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = anyBreak ? text.find_first_of(u"\r\n", begin) : text.find(lineBreak, begin);
    if (end == std::u16string_view::npos) {
      lines.emplace_back(text.substr(begin));
      break;
    }
    lines.emplace_back(text.substr(begin, end - begin));
    // Looking at the two units at end lets CR LF count as one break instead of a line end plus an
    // empty line.
    if (anyBreak) begin = end + (text.substr(end, 2) == kDefaultLineBreak ? 2 : 1);
    else begin = end + lineBreak.size();
  }
  return lines;
}

struct Delimiting {
  Char Delimiter;
  Char Quote;
  bool Strict;
  // Unless the delimiter is strict, blanks separate items too and are dropped around them.
  bool IsBlank(Char c) const { return !Strict && c <= u' '; }
};

// An empty item needs no quotes, so "a", "" and "b" join as "a,,b", which SplitDelimited reads
// back as the same three items.
bool NeedsQuotes(std::u16string_view s, const Delimiting& d) {
  return std::any_of(s.begin(), s.end(),
                     [&](Char c) { return c == d.Delimiter || c == d.Quote || d.IsBlank(c); });
}

// Quotes inside are doubled: say "hi" becomes "say ""hi""" once the outer quotes are added.
String Quoted(std::u16string_view s, Char quote) {
  String out(1, quote);
  for (Char c : s) {
    out.push_back(c);
    if (c == quote) out.push_back(quote);
  }
  out.push_back(quote);
  return out;
}

String JoinDelimited(const TStrings& list, const Delimiting& d) {
  const int count = list.Count();
  // A lone empty item must not read back as an empty list.
  if (count == 1 && list.Get(0).empty()) return String(2, d.Quote);
  String out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out.push_back(d.Delimiter);
    const String s = list.Get(i);
    out += NeedsQuotes(s, d) ? Quoted(s, d.Quote) : s;
  }
  return out;
}

// The item whose opening quote is text[i]; a doubled quote stands for one. Without a closing
// quote the item runs to the end of the text.
String TakeQuoted(std::u16string_view text, size_t& i, Char quote) {
  String out;
  // Entered with i on the opening quote; on return i is past the closing quote or at the end. Text
  // right after the closing quote is not joined to the item: "a"b yields "a" and then a separate
  // item b.
  for (++i; i < text.size(); ++i) {
    if (text[i] != quote) {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == quote) {
      out.push_back(quote);
      ++i;
    } else {
      ++i;
      break;
    }
  }
  return out;
}

String TakeUnquoted(std::u16string_view text, size_t& i, const Delimiting& d) {
  const size_t begin = i;
  while (i < text.size() && text[i] != d.Delimiter && !d.IsBlank(text[i])) ++i;
  return String(text.substr(begin, i - begin));
}

// Without StrictDelimiter, "a b, c" splits into "a", "b" and "c"; with it, into "a b" and " c". A
// leading delimiter gives an empty first item, since TakeUnquoted stops on it at once.
std::vector<String> SplitDelimited(std::u16string_view text, const Delimiting& d) {
  std::vector<String> items;
  size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && d.IsBlank(text[i])) ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    items.push_back(text[i] == d.Quote ? TakeQuoted(text, i, d.Quote) : TakeUnquoted(text, i, d));
    skipBlanks();
    if (i < text.size() && text[i] == d.Delimiter) {
      // Without StrictDelimiter, a delimiter followed only by blanks adds no item: for "a, " i is
      // not yet at the end when tested, so the result is just "a".
      if (++i == text.size()) items.emplace_back();  // "a," holds two items
      skipBlanks();
    }
  }
  return items;
}

String Utf16LeToString(const std::vector<uint8_t>& bytes, size_t from) {
  String out;
  out.reserve((bytes.size() - from) / 2 + 1);
  size_t i = from;
  // Low byte first (little-endian); the caller passes from = 2 only after checking that the two
  // mark bytes are there.
  for (; i + 1 < bytes.size(); i += 2) out.push_back(static_cast<Char>(bytes[i] | (bytes[i + 1] << 8)));
  if (i < bytes.size()) out.push_back(u'\uFFFD');  // an odd byte at the end
  return out;
}

String DecodeText(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return Utf16LeToString(bytes, 2);
  std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  return Utf8ToString(utf8);
}

}  // namespace

// --- TStrings

void TStrings::Put(int index, const String& s) {
  // The object is fetched before Delete removes the line and reattached by InsertObject, so
  // replacing the text keeps the object.
  TObject* object = GetObject(index);
  InUpdate(*this, [&] {
    Delete(index);
    InsertObject(index, s, object);
  });
}

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int index, const String& s, TObject* object) {
  // With the base PutObject, which does nothing, only the text is stored.
  Insert(index, s);
  PutObject(index, object);
}

int TStrings::Add(const String& s) {
  const int index = GetCount();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const String& s, TObject* object) {
  const int index = Add(s);
  PutObject(index, object);
  return index;
}

TStrings& TStrings::AddPair(const String& name, const String& value, TObject* object) {
  AddObject(name + FNameValueSeparator + value, object);
  return *this;
}

void TStrings::AddStrings(const TStrings& strings) {
  // A copy first: `strings` may be this list, and a sorted list reorders as lines arrive.
  std::vector<std::pair<String, TObject*>> items;
  items.reserve(static_cast<size_t>(strings.Count()));
  // Only the object pointers are copied, so both lists then refer to the same objects.
  for (int i = 0; i < strings.Count(); ++i) items.emplace_back(strings.Get(i), strings.GetObject(i));
  InUpdate(*this, [&] {
    for (const auto& [s, object] : items) AddObject(s, object);
  });
}

void TStrings::Exchange(int index1, int index2) {
  // All four values are read first because each Put replaces a line; Put keeps the index's old
  // object, hence the PutObject after each.
  const String s1 = Get(index1);
  const String s2 = Get(index2);
  TObject* object1 = GetObject(index1);
  TObject* object2 = GetObject(index2);
  InUpdate(*this, [&] {
    Put(index1, s2);
    PutObject(index1, object2);
    Put(index2, s1);
    PutObject(index2, object1);
  });
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  // Get below validates curIndex. newIndex counts positions after removal: "a", "b", "c" with
  // Move(0, 2) becomes "b", "c", "a".
  if (newIndex < 0 || newIndex >= GetCount()) IndexError(newIndex);
  const String s = Get(curIndex);
  TObject* object = GetObject(curIndex);
  InUpdate(*this, [&] {
    Delete(curIndex);
    InsertObject(newIndex, s, object);
  });
}

int TStrings::IndexOf(std::u16string_view s) const {
  for (int i = 0; i < GetCount(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(std::u16string_view name) const {
  for (int i = 0; i < GetCount(); ++i) {
    const String s = Get(i);
    const size_t sep = s.find(FNameValueSeparator);
    // Only the first separator splits, so "a=b=c" has name "a" and value "b=c"; a line without a
    // separator is never found, even for an empty name.
    if (sep != String::npos && CompareStrings(std::u16string_view(s).substr(0, sep), name) == 0)
      return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

String TStrings::Names(int index) const {
  const String s = Get(index);
  const size_t sep = s.find(FNameValueSeparator);
  return sep == String::npos ? String() : s.substr(0, sep);
}

String TStrings::Values(std::u16string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? String() : ValueFromIndex(index);
}

void TStrings::SetValue(const String& name, const String& value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(index);
  } else if (index < 0) {
    Add(name + FNameValueSeparator + value);
  } else {
    // The line is rebuilt from the arguments: with the default case-insensitive compare,
    // SetValue("KEY", "2") on "Key=1" leaves "KEY=2".
    Put(index, name + FNameValueSeparator + value);
  }
}

String TStrings::ValueFromIndex(int index) const {
  const String s = Get(index);
  const size_t sep = s.find(FNameValueSeparator);
  return sep == String::npos ? String() : s.substr(sep + 1);
}

String TStrings::Text() const {
  String out;
  for (int i = 0; i < GetCount(); ++i) {
    out += Get(i);
    // The break follows every line, the last included, so an empty list gives empty text and one
    // line "x" gives "x" then CR LF.
    out += FLineBreak;
  }
  return out;
}

void TStrings::SetText(std::u16string_view text) { SetLines(SplitLines(text, FLineBreak)); }

String TStrings::DelimitedText() const {
  return JoinDelimited(*this, {FDelimiter, FQuoteChar, FStrictDelimiter});
}

void TStrings::SetDelimitedText(std::u16string_view text) {
  SetLines(SplitDelimited(text, {FDelimiter, FQuoteChar, FStrictDelimiter}));
}

String TStrings::CommaText() const { return JoinDelimited(*this, {u',', u'"', FStrictDelimiter}); }

void TStrings::SetCommaText(std::u16string_view text) {
  SetLines(SplitDelimited(text, {u',', u'"', FStrictDelimiter}));
}

void TStrings::SetLines(const std::vector<String>& lines) {
  InUpdate(*this, [&] {
    Clear();
    // Add is virtual, so a sorted TStringList reorders the lines and applies Duplicates, possibly
    // dropping some.
    for (const String& s : lines) Add(s);
  });
}

void TStrings::BeginUpdate() {
  // The hook runs before the count rises here and after it returns to zero in EndUpdate, so only
  // the outermost update reaches it.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(const TPersistent* source) {
  const TStrings* strings = As<TStrings>(source);
  if (!strings) {
    inherited::Assign(source);
    return;
  }
  // Without this, Clear would empty the source before AddStrings copied it.
  if (strings == this) return;
  InUpdate(*this, [&] {
    Clear();
    FDelimiter = strings->FDelimiter;
    FQuoteChar = strings->FQuoteChar;
    FStrictDelimiter = strings->FStrictDelimiter;
    FNameValueSeparator = strings->FNameValueSeparator;
    FLineBreak = strings->FLineBreak;
    AddStrings(*strings);
  });
}

bool TStrings::Equals(const TStrings& other) const {
  if (GetCount() != other.GetCount()) return false;
  // Objects and settings are not compared, and lines compare exactly, whatever CompareStrings
  // does.
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != other.Get(i)) return false;
  return true;
}

void TStrings::SaveToStream(TStream& stream) const {
  const std::string utf8 = StringToUtf8(Text());
  stream.WriteBuffer(utf8.data(), static_cast<int64_t>(utf8.size()));
}

void TStrings::LoadFromStream(TStream& stream) {
  // Clamping to zero covers a position past the end, which a memory stream allows and which makes
  // Remaining negative.
  SetText(DecodeText(stream.ReadBytes(std::max<int64_t>(stream.Remaining(), 0))));
}

void TStrings::SaveToFile(const String& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

void TStrings::LoadFromFile(const String& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TStrings::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineProperty(
      "Strings", [this](TReader& reader) { ReadData(reader); },
      [this](TWriter& writer) { WriteData(writer); }, GetCount() > 0);
}

void TStrings::ReadData(TReader& reader) {
  // The whole list is read before anything changes, so a malformed value leaves the lines
  // as they were.
  std::vector<String> lines;
  reader.ReadListBegin();
  while (!reader.EndOfList()) lines.push_back(reader.ReadString());
  reader.ReadListEnd();
  SetLines(lines);
}

void TStrings::WriteData(TWriter& writer) const {
  writer.WriteListBegin();
  // Only the text of each line is streamed; objects, delimiter settings and the line break are
  // not, matching what ReadData reads back.
  for (int i = 0; i < GetCount(); ++i) writer.WriteString(Get(i));
  writer.WriteListEnd();
}

int TStrings::CompareStrings(std::u16string_view a, std::u16string_view b) const {
  return CompareText(a, b);
}

// --- TStringList

TStringList::~TStringList() {
  // Moving FList out leaves the list empty while the objects are freed.
  if (FOwnsObjects) FreeObjects(std::move(FList));
}

void TStringList::FreeObjects(std::vector<TStringItem> items) {
  for (TStringItem& item : items)
    if (item.FObject) item.FObject->Free();
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
}

void TStringList::CheckNotSorted() const {
  // Placing a line at a chosen index could break the order Find relies on, so those edits raise
  // SSortedListError while Sorted.
  if (FSorted) throw EStringListError(consts::SSortedListError);
}

String TStringList::Get(int index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FString;
}

void TStringList::Put(int index, const String& s) {
  CheckNotSorted();
  CheckIndex(index);
  Changing();
  FList[static_cast<size_t>(index)].FString = s;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FObject;
}

void TStringList::PutObject(int index, TObject* object) {
  // No sorted check: objects play no part in the order.
  CheckIndex(index);
  Changing();
  FList[static_cast<size_t>(index)].FObject = object;
  Changed();
}

void TStringList::Insert(int index, const String& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const String& s, TObject* object) {
  CheckNotSorted();
  // index == Count is allowed and appends.
  if (index < 0 || index > GetCount()) IndexError(index);
  InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const String& s, TObject* object) {
  // Shared by InsertObject and AddObject; each validates or computes index first, and no sorted
  // check happens here.
  Changing();
  FList.insert(FList.begin() + index, TStringItem{s, object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  TObject* object = FList[static_cast<size_t>(index)].FObject;
  FList.erase(FList.begin() + index);
  // Freed once the line is gone, so the object's destructor sees a consistent list.
  if (FOwnsObjects && object) object->Free();
  Changed();
}

void TStringList::Clear() {
  // An empty list raises no events.
  if (FList.empty()) return;
  Changing();
  // FList is already empty while the owned objects are freed.
  std::vector<TStringItem> items = std::exchange(FList, {});
  if (FOwnsObjects) FreeObjects(std::move(items));
  Changed();
}

int TStringList::Add(const String& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const String& s, TObject* object) {
  int index = GetCount();
  // Find sets index to the first equal line or the insertion point; with dupAccept the new line
  // goes before the equal ones. Sorted "a", "c" plus "b" gives index 1.
  if (FSorted && Find(s, index)) {
    if (FDuplicates == TDuplicates::dupIgnore) return index;
    if (FDuplicates == TDuplicates::dupError) throw EStringListError(consts::SDuplicateString);
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::Exchange(int index1, int index2) {
  CheckNotSorted();
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  // Swapping whole items moves each object with its line, under one event pair.
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
  Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
  CheckNotSorted();
  CheckIndex(curIndex);
  // newIndex counts positions after the line has been removed.
  CheckIndex(newIndex);
  if (curIndex == newIndex) return;
  Changing();
  TStringItem item = std::move(FList[static_cast<size_t>(curIndex)]);
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, std::move(item));
  Changed();
}

int TStringList::IndexOf(std::u16string_view s) const {
  // Only a sorted list can binary search; Find lands on the first of equal lines.
  if (!FSorted) return TStrings::IndexOf(s);
  int index = 0;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(std::u16string_view s, int& index) const {
  int lo = 0;
  int hi = GetCount();
  // Lower-bound search: in "a", "b", "b", "d", looking for "b" ends with lo 1 and true, for "c"
  // with lo 3 and false. The answer holds only while the lines are in CompareStrings order.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FList[static_cast<size_t>(mid)].FString, s) < 0) lo = mid + 1;
    else hi = mid;
  }
  index = lo;
  return lo < GetCount() && CompareStrings(FList[static_cast<size_t>(lo)].FString, s) == 0;
}

int TStringList::CompareItems(const TStringList& list, int index1, int index2) {
  return list.CompareStrings(list.FList[static_cast<size_t>(index1)].FString,
                             list.FList[static_cast<size_t>(index2)].FString);
}

void TStringList::Sort() { CustomSort(CompareItems); }

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  // Lists of fewer than two lines raise no events.
  if (!FSorted && GetCount() > 1) SortItems(compare);
}

void TStringList::SortItems(const TStringListSortCompare& compare) {
  Changing();
  // The compare function sees the list unchanged (it gets indices), so the order is worked
  // out on a permutation and applied at the end. Stable: equal lines keep their order.
  std::vector<int> order(FList.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<TStringItem> sorted;
  sorted.reserve(FList.size());
  for (int i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == FSorted) return;
  // Sort runs before FSorted is set because CustomSort does nothing on a list already Sorted;
  // turning Sorted off keeps the present order.
  if (sorted) Sort();
  FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == FCaseSensitive) return;
  FCaseSensitive = caseSensitive;
  // SortItems is called directly since Sort would skip a sorted list; lines that become equal
  // under the new rule, such as "a" and "A", all stay.
  if (FSorted && GetCount() > 1) SortItems(CompareItems);
}

int TStringList::CompareStrings(std::u16string_view a, std::u16string_view b) const {
  return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

void TStringList::SetUpdateState(bool updating) {
  // BeginUpdate calls this while the count is still 0 and EndUpdate once it is back at 0, so
  // Changing and Changed pass their UpdateCount test: one pair per outermost update, even when
  // nothing changed inside it.
  if (updating) Changing();
  else Changed();
}

void TStringList::Changed() {
  if (UpdateCount() == 0) FOnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0) FOnChanging(this);
}

}  // namespace kv
