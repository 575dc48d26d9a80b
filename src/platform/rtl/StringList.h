// String lists: the abstract TStrings (lines with an optional object each, and the text shapes
// built on them: Text, CommaText, DelimitedText, name=value pairs) and TStringList, the
// concrete list with sorting, duplicate rules, change events and owned objects.
#pragma once

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/String.h"

namespace kv {

class TStream;

class TStrings : public TPersistent {
  KV_CLASS(TStrings, TPersistent)
 public:
  TStrings() = default;

  // The storage a concrete list provides. Indices outside [0, Count) raise EStringListError
  // "List index out of bounds (%d)".
  virtual String Get(int index) const = 0;
  virtual void Put(int index, const String& s);
  virtual TObject* GetObject(int index) const;
  virtual void PutObject(int index, TObject* object);
  virtual int GetCount() const = 0;
  virtual void Insert(int index, const String& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  int Count() const { return GetCount(); }
  String Strings(int index) const { return Get(index); }
  void SetStrings(int index, const String& s) { Put(index, s); }
  TObject* Objects(int index) const { return GetObject(index); }
  void SetObjects(int index, TObject* object) { PutObject(index, object); }

  virtual void InsertObject(int index, const String& s, TObject* object);
  // Both return the index the line landed at.
  virtual int Add(const String& s);
  virtual int AddObject(const String& s, TObject* object);
  // Adds "name=value" (with NameValueSeparator); returns the list for chaining.
  TStrings& AddPair(const String& name, const String& value, TObject* object = nullptr);
  void Append(const String& s) { Add(s); }
  // Adds every line and object of `strings` (which may be this list).
  virtual void AddStrings(const TStrings& strings);
  virtual void Exchange(int index1, int index2);
  virtual void Move(int curIndex, int newIndex);

  // Searches compare through CompareStrings (case-insensitive unless a subclass says so).
  virtual int IndexOf(std::u16string_view s) const;
  int IndexOfName(std::u16string_view name) const;
  int IndexOfObject(const TObject* object) const;

  // Name=value lines: the name is what precedes the first NameValueSeparator; a line without
  // one has an empty name and value.
  String Names(int index) const;
  String Values(std::u16string_view name) const;
  // Sets the value of the first line named `name`, adding the line when there is none; an
  // empty value deletes the line. An existing line is replaced through Put, so a sorted
  // TStringList refuses it with SSortedListError.
  void SetValue(const String& name, const String& value);
  String ValueFromIndex(int index) const;

  // Every line followed by LineBreak. SetText splits on CR LF, LF or CR while LineBreak is
  // the default CR LF (or empty), otherwise on LineBreak exactly; a break at the very end
  // adds no empty line.
  String Text() const;
  virtual void SetText(std::u16string_view text);
  // The lines joined by Delimiter. A line holding the delimiter, the quote character or (unless
  // StrictDelimiter) a character <= ' ' is quoted, quotes inside it doubled; a list holding
  // one empty line is written as two quote characters so that it reads back the same.
  // Reading without StrictDelimiter also separates at unquoted blanks and drops blanks around
  // items; with it, only the delimiter separates. Quoted items are unquoted either way; a
  // delimiter at the very end adds an empty item.
  String DelimitedText() const;
  void SetDelimitedText(std::u16string_view text);
  // DelimitedText with ',' and '"' whatever Delimiter and QuoteChar are (StrictDelimiter is
  // honoured); the list's own settings are left as they are.
  String CommaText() const;
  void SetCommaText(std::u16string_view text);

  Char Delimiter() const { return FDelimiter; }
  void SetDelimiter(Char c) { FDelimiter = c; }
  Char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char c) { FQuoteChar = c; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool strict) { FStrictDelimiter = strict; }
  Char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(Char c) { FNameValueSeparator = c; }
  const String& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const String& lineBreak) { FLineBreak = lineBreak; }

  // Nested; SetUpdateState(true) runs when the first begins, SetUpdateState(false) when the
  // last ends. An EndUpdate without a BeginUpdate is ignored.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // From another TStrings: its lines, objects and text settings (delimiter, quote character,
  // strict delimiter, name-value separator, line break).
  void Assign(const TPersistent* source) override;
  // Same count and the same lines, compared exactly.
  bool Equals(const TStrings& other) const;

  // UTF-8 without a BOM. Loading reads from the stream's position to its end: a UTF-8 BOM is
  // skipped, a UTF-16LE BOM switches to UTF-16LE, anything else is read as UTF-8.
  void SaveToStream(TStream& stream) const;
  virtual void LoadFromStream(TStream& stream);
  void SaveToFile(const String& fileName) const;
  void LoadFromFile(const String& fileName);

  // Streams the lines as the list property "Strings", written only when there are lines.
  void DefineProperties(TFiler& filer) override;

 protected:
  // Negative, zero or positive as a sorts before, with or after b.
  virtual int CompareStrings(std::u16string_view a, std::u16string_view b) const;
  virtual void SetUpdateState(bool) {}
  // Replaces the lines with `lines` in one update.
  void SetLines(const std::vector<String>& lines);

 private:
  void ReadData(TReader& reader);
  void WriteData(TWriter& writer) const;

  Char FDelimiter = u',';
  Char FQuoteChar = u'"';
  bool FStrictDelimiter = false;
  Char FNameValueSeparator = u'=';
  String FLineBreak = u"\r\n";
  int FUpdateCount = 0;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Negative, zero or positive as the line at index1 sorts before, with or after index2's.
using TStringListSortCompare = std::function<int(const TStringList& list, int index1, int index2)>;

class TStringList : public TStrings {
  KV_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  // Frees the owned objects without firing events.
  ~TStringList() override;

  String Get(int index) const override;
  void Put(int index, const String& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int GetCount() const override { return static_cast<int>(FList.size()); }
  void Insert(int index, const String& s) override;
  void InsertObject(int index, const String& s, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  int Add(const String& s) override;
  // On a sorted list the line goes to its place; an equal line is handled by Duplicates
  // (dupIgnore: nothing is added, the object stays the caller's, the existing index is
  // returned; dupError: EStringListError).
  int AddObject(const String& s, TObject* object) override;
  void Exchange(int index1, int index2) override;
  void Move(int curIndex, int newIndex) override;
  int IndexOf(std::u16string_view s) const override;

  // Binary search of a sorted list: true when `s` is there, with `index` at its first
  // occurrence; false with `index` where it would be inserted.
  bool Find(std::u16string_view s, int& index) const;
  // Sorts by CompareStrings; both do nothing on a list that is already Sorted.
  void Sort();
  void CustomSort(const TStringListSortCompare& compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates d) { FDuplicates = d; }
  // ASCII case folding when false (the default); changing it re-sorts a sorted list.
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool caseSensitive);
  // The list Frees the objects of lines it deletes or clears, and all of them when destroyed.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool owns) { FOwnsObjects = owns; }

  // OnChanging before and OnChange after every change, held back while an update is open and
  // fired once when the last EndUpdate closes it.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent::Handler handler) { FOnChange = std::move(handler); }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent::Handler handler) { FOnChanging = std::move(handler); }

 protected:
  int CompareStrings(std::u16string_view a, std::u16string_view b) const override;
  void SetUpdateState(bool updating) override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct TStringItem {
    String FString;
    TObject* FObject = nullptr;
  };
  static int CompareItems(const TStringList& list, int index1, int index2);
  static void FreeObjects(std::vector<TStringItem> items);
  void CheckIndex(int index) const;
  void CheckNotSorted() const;
  void InsertItem(int index, const String& s, TObject* object);
  void SortItems(const TStringListSortCompare& compare);

  std::vector<TStringItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};

}  // namespace kv
