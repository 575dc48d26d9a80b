/*
 * Exercises the string list through its public interface with table-driven gtest cases. It covers
 * splitting and joining text on line breaks, reading and writing delimited and comma text, sorted
 * insertion and search, change notifications, object ownership, name/value access, index errors,
 * copying, stream and file loading, and streaming through a filer. Small helpers turn a list into
 * a vector of lines, so a whole list compares in one EXPECT_EQ and prints readably on failure.
 * Each test builds its own lists, except the two fixtures: one preloads a sorted list and the
 * other hooks both change events before every test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"

namespace kv {
namespace {

using Lines = std::vector<String>;

// Reads items in index order through Get, so the vector has exactly Count entries and an empty
// list gives an empty vector.
Lines LinesOf(const TStrings& list) {
  Lines lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

// Clearing first makes the list hold exactly these lines. On a sorted list Add would place each
// line by order instead of appending it, and every caller here passes an unsorted list.
void SetLines(TStrings& list, const Lines& lines) {
  list.Clear();
  for (const String& s : lines) list.Add(s);
}

// Printable form of a list for failure messages.
std::string Show(const Lines& lines) {
  // The angle brackets keep empty and blank-padded items visible, e.g. {"", " x"} prints as [<><
  // x>].
  std::string out = "[";
  for (const String& s : lines) out += "<" + StringToUtf8(s) + ">";
  return out + "]";
}

// --- Text

TEST(StringListTextTest, SplitsOnEveryLineBreakKindAndIgnoresATrailingOne) {
  struct Case {
    const char16_t* text;
    Lines lines;
  };
  // CR LF counts as one break and a lone CR or LF as one each. A single trailing break adds no
  // item, so "a\r\n\r\n" gives "a" and one empty line.
  const Case cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\n", {u"a"}},
      {u"a\r", {u"a"}},
      {u"a\n", {u"a"}},
      {u"a\nb\rc\r\nd", {u"a", u"b", u"c", u"d"}},
      {u"a\n\rb", {u"a", u"", u"b"}},  // LF then CR is two breaks, not one
      {u"a\r\n\r\n", {u"a", u""}},
      {u"\r\n", {u""}},
      {u"\n\n", {u"", u""}},
      {u" x \t", {u" x \t"}},  // lines are not trimmed
  };
  // A fresh list per case keeps earlier content from leaking into the next comparison.
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(LinesOf(list), c.lines) << StringToUtf8(c.text) << " -> " << Show(LinesOf(list));
  }
}

// Text writes the break after the last line too, which tells a list holding one empty item
// ("\r\n") apart from an empty list ("").
TEST(StringListTextTest, WritesLineBreakAfterEveryLine) {
  TStringList list;
  EXPECT_EQ(list.Text(), u"");
  list.Add(u"");
  EXPECT_EQ(list.Text(), u"\r\n");
  SetLines(list, {u"a", u"b"});
  EXPECT_EQ(list.Text(), u"a\r\nb\r\n");
}

// Once a custom break is set, only it splits: the LF stays inside "b\nc", and the trailing "|"
// adds no empty item, so Text reproduces the input exactly.
TEST(StringListTextTest, CustomLineBreakIsTheOnlySeparator) {
  TStringList list;
  list.SetLineBreak(u"|");
  list.SetText(u"a|b\nc|");
  EXPECT_EQ(LinesOf(list), (Lines{u"a", u"b\nc"}));
  EXPECT_EQ(list.Text(), u"a|b\nc|");
}

// --- DelimitedText / CommaText

struct DelimitedCase {
  const char16_t* text;
  // Selects StrictDelimiter. When set, only the delimiter separates and blanks are kept; when
  // clear, unquoted blanks and control characters also separate and surrounding blanks are
  // dropped.
  bool strict;
  Lines lines;
};

TEST(StringListDelimitedTest, ReadsTheTableOfInputs) {
  // A trailing delimiter yields a final empty item, but empty or all-blank text yields none in
  // non-strict mode, while strict mode keeps " " as one item.
  const DelimitedCase cases[] = {
      {u"a,b,c", false, {u"a", u"b", u"c"}},
      {u"a b,c", false, {u"a", u"b", u"c"}},  // an unquoted blank separates
      {u"  a ,  b  ", false, {u"a", u"b"}},
      {u"\"a b\",c", false, {u"a b", u"c"}},
      {u"\"a,b\",c", false, {u"a,b", u"c"}},
      {u"\"say \"\"hi\"\"\",x", false, {u"say \"hi\"", u"x"}},
      {u"a,,b", false, {u"a", u"", u"b"}},
      {u",a", false, {u"", u"a"}},
      {u"a,", false, {u"a", u""}},  // a trailing delimiter ends with an empty item
      {u"a,\"\",b", false, {u"a", u"", u"b"}},
      {u"\"\"", false, {u""}},
      {u"", false, {}},
      {u"   ", false, {}},
      {u"\"a\"b", false, {u"a", u"b"}},  // text after a closing quote is the next item
      {u"\"open,end", false, {u"open,end"}},  // an unclosed quote runs to the end
      {u"a\tb\r\nc", false, {u"a", u"b", u"c"}},
      {u"a b,c", true, {u"a b", u"c"}},
      {u"  a ,  b  ", true, {u"  a ", u"  b  "}},
      {u"\"a,b\",c", true, {u"a,b", u"c"}},  // strict still unquotes
      {u"\"x \"\"y\"\"\",z", true, {u"x \"y\"", u"z"}},
      {u"a,,b", true, {u"a", u"", u"b"}},
      {u"a,", true, {u"a", u""}},
      {u"", true, {}},
      {u" ", true, {u" "}},
      {u"a\r\nb", true, {u"a\r\nb"}},
  };
  for (const DelimitedCase& c : cases) {
    TStringList list;
    list.SetStrictDelimiter(c.strict);
    list.SetDelimitedText(c.text);
    EXPECT_EQ(LinesOf(list), c.lines)
        << StringToUtf8(c.text) << (c.strict ? " (strict)" : "") << " -> " << Show(LinesOf(list));
    // With default settings, CommaText must parse every case exactly as DelimitedText does.
    TStringList comma;
    comma.SetStrictDelimiter(c.strict);
    comma.SetCommaText(c.text);
    EXPECT_EQ(LinesOf(comma), c.lines) << "CommaText " << StringToUtf8(c.text);
  }
}

TEST(StringListDelimitedTest, WritesQuotesOnlyWhereReadingNeedsThem) {
  TStringList list;
  SetLines(list, {u"a", u"b c", u"d,e", u"f\"g", u"", u"tab\there"});
  // Non-strict writing quotes items holding a blank, tab, delimiter or quote, and doubles embedded
  // quotes; an empty item among others is written as nothing between delimiters.
  EXPECT_EQ(list.CommaText(), u"a,\"b c\",\"d,e\",\"f\"\"g\",,\"tab\there\"");
  list.SetStrictDelimiter(true);
  // Strict reading only splits on the delimiter, so blanks and tabs no longer need quotes.
  EXPECT_EQ(list.CommaText(), u"a,b c,\"d,e\",\"f\"\"g\",,tab\there");
  SetLines(list, {u""});
  // A lone empty item must be written as "" because an empty text reads back as no items at all.
  EXPECT_EQ(list.CommaText(), u"\"\"");
  SetLines(list, {u"a", u""});
  // Here the empty item needs no quotes, because a trailing delimiter already reads back as a
  // final empty item.
  EXPECT_EQ(list.CommaText(), u"a,");
  list.Clear();
  EXPECT_EQ(list.CommaText(), u"");
}

// Each list must survive writing and reading back under both delimiter rules, with the default and
// with custom delimiter and quote characters. The lists stress empty items, quotes, delimiters,
// blanks and line breaks.
TEST(StringListDelimitedTest, RoundTripsWithEitherDelimiterRule) {
  const Lines lists[] = {
      {},
      {u""},
      {u"", u""},
      {u"a"},
      {u"a b", u"c"},
      {u"x,y", u"\"q\"", u""},
      {u" lead", u"trail ", u"tab\tin"},
      {u"line\r\nbreak", u"semi;colon", u"'single'"},
      {u"\"", u",", u"\"\""},
  };
  for (bool strict : {false, true}) {
    for (const Lines& lines : lists) {
      TStringList source;
      source.SetStrictDelimiter(strict);
      SetLines(source, lines);
      TStringList comma;
      comma.SetStrictDelimiter(strict);
      comma.SetCommaText(source.CommaText());
      EXPECT_EQ(LinesOf(comma), lines) << StringToUtf8(source.CommaText());

      // Changing the delimiter and quote affects DelimitedText only, so the reading list must be
      // given the same settings.
      source.SetDelimiter(u';');
      source.SetQuoteChar(u'\'');
      TStringList other;
      other.SetStrictDelimiter(strict);
      other.SetDelimiter(u';');
      other.SetQuoteChar(u'\'');
      other.SetDelimitedText(source.DelimitedText());
      EXPECT_EQ(LinesOf(other), lines) << StringToUtf8(source.DelimitedText());
    }
  }
}

TEST(StringListDelimitedTest, CommaTextIgnoresAndKeepsTheListsOwnDelimiterAndQuote) {
  TStringList list;
  list.SetDelimiter(u';');
  list.SetQuoteChar(u'\'');
  // CommaText always uses comma and double quote, so the single quotes stay literal and ';' does
  // not separate.
  list.SetCommaText(u"'a;b',\"c d\"");
  EXPECT_EQ(LinesOf(list), (Lines{u"'a;b'", u"c d"}));
  EXPECT_EQ(list.CommaText(), u"'a;b',\"c d\"");
  // With ' as the quote, the embedded quotes are doubled and the whole item quoted, giving
  // '''a;b'''; "c d" is quoted because of its blank.
  EXPECT_EQ(list.DelimitedText(), u"'''a;b''';'c d'");
  // The comma-text calls leave the list's own settings unchanged.
  EXPECT_EQ(list.Delimiter(), u';');
  EXPECT_EQ(list.QuoteChar(), u'\'');
}

// --- Sorted lists

class SortedListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sorting is switched on before adding, so each Add inserts in place. Order ignores case,
    // which puts "Charlie" between "bravo" and "delta".
    list.SetSorted(true);
    for (const char16_t* s : {u"delta", u"alpha", u"Charlie", u"bravo"}) list.Add(s);
  }
  TStringList list;
};

TEST_F(SortedListTest, AddKeepsCaseInsensitiveOrderAndFindGivesTheInsertPosition) {
  EXPECT_EQ(LinesOf(list), (Lines{u"alpha", u"bravo", u"Charlie", u"delta"}));
  struct Case {
    const char16_t* s;
    bool found;
    int index;
  };
  // When not found, Find reports the insert position: "c" falls after "bravo" (2), "echo" after
  // everything (Count, 4), and "" before everything (0).
  const Case cases[] = {
      {u"alpha", true, 0}, {u"CHARLIE", true, 2}, {u"a", false, 0},
      {u"c", false, 2},    {u"echo", false, 4},   {u"", false, 0},
  };
  for (const Case& c : cases) {
    int index = -1;
    EXPECT_EQ(list.Find(c.s, index), c.found) << StringToUtf8(c.s);
    EXPECT_EQ(index, c.index) << StringToUtf8(c.s);
  }
  // On a sorted list, IndexOf also matches without regard to case.
  EXPECT_EQ(list.IndexOf(u"DELTA"), 3);
  EXPECT_EQ(list.IndexOf(u"echo"), -1);
}

TEST_F(SortedListTest, DuplicatesFollowTheDuplicatesMode) {
  // dupIgnore returns the index of the existing equal line and adds nothing.
  list.SetDuplicates(TDuplicates::dupIgnore);
  EXPECT_EQ(list.Add(u"BRAVO"), 1);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Get(1), u"bravo");

  // dupError throws with the SDuplicateString message and leaves the list as it was.
  list.SetDuplicates(TDuplicates::dupError);
  try {
    list.Add(u"Bravo");
    FAIL() << "no exception";
  } catch (const EStringListError& e) {
    EXPECT_EQ(StringToUtf8(e.Message()), consts::SDuplicateString);
  }
  EXPECT_EQ(list.Count(), 4);

  list.SetDuplicates(TDuplicates::dupAccept);
  EXPECT_EQ(list.Add(u"BRAVO"), 1);  // goes before the equal lines
  // Each accepted duplicate goes before the existing run, so the last one added, "Bravo", ends up
  // first.
  EXPECT_EQ(list.Add(u"Bravo"), 1);
  EXPECT_EQ(LinesOf(list), (Lines{u"alpha", u"Bravo", u"BRAVO", u"bravo", u"Charlie", u"delta"}));
  int index = -1;
  EXPECT_TRUE(list.Find(u"bravo", index));
  EXPECT_EQ(index, 1);  // the first of the run
}

TEST_F(SortedListTest, CaseSensitiveComparesOrdinallyAndResorts) {
  list.SetDuplicates(TDuplicates::dupError);
  // Switching to case-sensitive re-sorts ordinally, where every upper-case letter precedes
  // lower-case ones, so "Charlie" moves to the front.
  list.SetCaseSensitive(true);
  EXPECT_EQ(LinesOf(list), (Lines{u"Charlie", u"alpha", u"bravo", u"delta"}));
  // 'B' sorts before 'C' ordinally, so "Bravo" lands at index 0 and does not collide with "bravo".
  EXPECT_EQ(list.Add(u"Bravo"), 0);  // not a duplicate of "bravo" any more
  // Lookups are now exact, so "BRAVO" is absent and "bravo" sits at 3, after "Charlie" and
  // "alpha".
  EXPECT_EQ(list.IndexOf(u"BRAVO"), -1);
  EXPECT_EQ(list.IndexOf(u"bravo"), 3);
  list.SetCaseSensitive(false);
  // Stable: "Bravo" and "bravo" keep their order.
  EXPECT_EQ(LinesOf(list), (Lines{u"alpha", u"Bravo", u"bravo", u"Charlie", u"delta"}));
}

TEST_F(SortedListTest, PositionalChangesAreRefused) {
  // InsertObject at 4 uses an index equal to Count, which unsorted lists accept, so the refusal
  // must come from sortedness and not from the range check.
  const std::function<void()> operations[] = {
      [&] { list.Insert(0, u"x"); },
      [&] { list.InsertObject(4, u"x", nullptr); },
      [&] { list.Put(0, u"x"); },
      [&] { list.Exchange(0, 1); },
      [&] { list.Move(0, 1); },
  };
  for (const auto& op : operations) {
    try {
      op();
      ADD_FAILURE() << "no exception";
    } catch (const EStringListError& e) {
      EXPECT_EQ(StringToUtf8(e.Message()), consts::SSortedListError);
    }
  }
  // Refused operations leave the order intact.
  EXPECT_EQ(LinesOf(list), (Lines{u"alpha", u"bravo", u"Charlie", u"delta"}));
  TObject marker;
  // Changing an object is allowed because it cannot affect the order.
  list.PutObject(0, &marker);  // objects may change
  EXPECT_EQ(list.Objects(0), &marker);
}

TEST(StringListSortTest, SortAndCustomSortCarryTheObjects) {
  TStringList list;
  TObject a, b, c;
  list.AddObject(u"ccc", &c);
  list.AddObject(u"a", &a);
  list.AddObject(u"bb", &b);
  // Sort moves each object with its string.
  list.Sort();
  EXPECT_EQ(LinesOf(list), (Lines{u"a", u"bb", u"ccc"}));
  EXPECT_EQ(list.Objects(0), &a);
  // The comparator returns a negative value when item i should come first. Subtracting i's length
  // from j's puts longer lines first: for "ccc" against "a", 1 - 3 = -2.
  list.CustomSort([](const TStringList& l, int i, int j) {
    return static_cast<int>(l.Get(j).size()) - static_cast<int>(l.Get(i).size());
  });
  EXPECT_EQ(LinesOf(list), (Lines{u"ccc", u"bb", u"a"}));
  EXPECT_EQ(list.Objects(0), &c);
  // CustomSort does not put the list into sorted mode, so IndexOf searches linearly.
  EXPECT_EQ(list.IndexOf(u"BB"), 1);  // unsorted lists search linearly, case-insensitively
}

// --- Change events

class StringListEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // OnChanging logs "<" and OnChange logs ">", each checking that the sender is the list itself.
    list.SetOnChanging([this](TObject* sender) {
      EXPECT_EQ(sender, &list);
      log += "<";
    });
    list.SetOnChange([this](TObject* sender) {
      EXPECT_EQ(sender, &list);
      log += ">";
    });
  }
  // Returns the log so far and empties it, so each check sees only the events since the previous
  // Take.
  std::string Take() { return std::exchange(log, {}); }
  TStringList list;
  std::string log;
};

TEST_F(StringListEventsTest, EveryChangeIsBracketed) {
  list.Add(u"b");
  list.Insert(0, u"a");
  list.Put(1, u"c");
  list.Exchange(0, 1);
  list.Move(0, 1);
  list.Delete(0);
  // Each of the six single operations produces its own "<>" pair.
  EXPECT_EQ(Take(), "<><><><><><>");
  list.Clear();
  EXPECT_EQ(Take(), "<>");
  list.Clear();  // nothing to clear, nothing to report
  list.Sort();   // nothing to sort either
  EXPECT_EQ(Take(), "");
}

TEST_F(StringListEventsTest, NestedUpdatesReportOnceAtTheOutermostEnd) {
  list.BeginUpdate();
  // OnChanging fires at once on the outermost BeginUpdate. Changes inside the update, including
  // those in the nested update, report nothing.
  EXPECT_EQ(Take(), "<");
  list.Add(u"a");
  list.BeginUpdate();
  list.Add(u"b");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(Take(), "");
  list.EndUpdate();
  // OnChange fires once, when the outermost EndUpdate brings the count back to zero.
  EXPECT_EQ(Take(), ">");
  // An extra EndUpdate keeps the count at zero and fires nothing.
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(Take(), "");
  list.BeginUpdate();  // an update without changes still reports once
  list.EndUpdate();
  EXPECT_EQ(Take(), "<>");
}

// Each bulk operation wraps its work in one update, so it reports a single pair however many lines
// it touches.
TEST_F(StringListEventsTest, BulkOperationsReportOnce) {
  list.SetText(u"c\r\nb\r\na");
  EXPECT_EQ(Take(), "<>");
  list.SetCommaText(u"z,y");
  EXPECT_EQ(Take(), "<>");
  TStringList other;
  SetLines(other, {u"1", u"2", u"3"});
  list.AddStrings(other);
  EXPECT_EQ(Take(), "<>");
  list.Assign(&other);
  EXPECT_EQ(Take(), "<>");
  list.SetSorted(true);
  EXPECT_EQ(Take(), "<>");
}

TEST_F(StringListEventsTest, AnUpdateIsClosedWhenTheWorkThrows) {
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::dupError);
  // Discards the events from the setup calls above.
  Take();
  // The second "a" raises dupError partway through. The update count still returns to zero and
  // OnChange still fires, so listeners never see an unclosed change.
  EXPECT_THROW(list.SetCommaText(u"a,b,a"), EStringListError);
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(Take(), "<>");
}

// --- Owned objects

// Counts its own destructions.
class TTracked : public TObject {
 public:
  // Holds a reference to the counter, which must outlive every tracked object.
  explicit TTracked(int& freed) : FFreed(freed) {}
  ~TTracked() override { ++FFreed; }

 private:
  int& FFreed;
};

TEST(StringListOwnsObjectsTest, FreesOnDeleteClearAndDestroyButNotOnMoves) {
  int freed = 0;
  {
    TStringList list;
    list.SetOwnsObjects(true);
    for (const char16_t* s : {u"a", u"b", u"c", u"d", u"e"}) list.AddObject(s, new TTracked(freed));
    // Move and Exchange reorder objects without freeing any.
    list.Move(0, 4);
    list.Exchange(0, 1);
    EXPECT_EQ(freed, 0);
    list.Delete(0);
    EXPECT_EQ(freed, 1);
    list.Put(0, u"x");  // replacing the text keeps the object
    EXPECT_EQ(freed, 1);
    // Clear frees the four remaining objects, bringing the total from 1 to 5.
    list.Clear();
    EXPECT_EQ(freed, 5);
    list.AddObject(u"f", new TTracked(freed));
    list.AddObject(u"g", new TTracked(freed));
  }
  // Destroying the list frees the two objects added after the Clear, for 7 in all.
  EXPECT_EQ(freed, 7);
}

TEST(StringListOwnsObjectsTest, ListsThatDoNotOwnLeaveObjectsAlone) {
  int freed = 0;
  // The object lives on the stack and is attached twice. A list that does not own objects must
  // never delete it.
  TTracked object(freed);
  {
    TStringList list;
    list.AddObject(u"a", &object);
    list.AddObject(u"b", &object);
    list.Delete(0);
    list.Clear();
    list.AddObject(u"c", &object);
  }
  EXPECT_EQ(freed, 0);
}

// --- Names and values

TEST(StringListValuesTest, NamesValuesAndSetValue) {
  TStringList list;
  // "plain" has no separator and so no name, "=empty name" has an empty name, and "d=x=y" tests
  // where the split falls.
  SetLines(list, {u"a=1", u"Key=2", u"plain", u"=empty name", u"d=x=y"});
  EXPECT_EQ(list.Names(0), u"a");
  EXPECT_EQ(list.Names(2), u"");
  // Name lookup ignores case.
  EXPECT_EQ(list.Values(u"KEY"), u"2");
  EXPECT_EQ(list.Values(u"d"), u"x=y");  // the first separator splits
  EXPECT_EQ(list.Values(u""), u"empty name");
  EXPECT_EQ(list.Values(u"plain"), u"");  // a line without separator has no name
  EXPECT_EQ(list.IndexOfName(u"plain"), -1);
  EXPECT_EQ(list.ValueFromIndex(2), u"");
  EXPECT_EQ(list.ValueFromIndex(4), u"x=y");

  // Replacing in place keeps the line's position but writes the name as given, so "Key=2" becomes
  // "key=3". An empty value deletes the line, and an absent name with an empty value changes
  // nothing.
  list.SetValue(u"key", u"3");  // replaced in place
  list.SetValue(u"new", u"4");  // added
  list.SetValue(u"a", u"");     // deleted
  list.SetValue(u"absent", u"");
  EXPECT_EQ(LinesOf(list), (Lines{u"key=3", u"plain", u"=empty name", u"d=x=y", u"new=4"}));

  // With ':' as the separator, the existing "key=3" no longer has the name "key".
  list.SetNameValueSeparator(u':');
  // AddPair returns the list, so calls chain.
  list.AddPair(u"k", u"v").AddPair(u"k2", u"v2");
  EXPECT_EQ(list.Values(u"k2"), u"v2");
  EXPECT_EQ(list.IndexOfName(u"key"), -1);
}

// --- Index errors

TEST(StringListIndexTest, OutOfRangeIndicesRaiseWithTheIndex) {
  // Every bad index raises EStringListError with the offending index in the message. For the
  // two-index operations, the expected index is the one out of range.
  TStringList list;
  SetLines(list, {u"a", u"b"});
  struct Case {
    const char* what;
    std::function<void()> op;
    int index;
  };
  // Insert accepts 0 through Count, so 3 fails while 2 appends (below). Move also rejects a target
  // equal to Count.
  const Case cases[] = {
      {"Get -1", [&] { list.Get(-1); }, -1},
      {"Get 2", [&] { list.Get(2); }, 2},
      {"Put", [&] { list.Put(2, u"x"); }, 2},
      {"Objects", [&] { list.Objects(5); }, 5},
      {"SetObjects", [&] { list.SetObjects(-3, nullptr); }, -3},
      {"Delete", [&] { list.Delete(2); }, 2},
      {"Insert", [&] { list.Insert(3, u"x"); }, 3},
      {"Insert -1", [&] { list.Insert(-1, u"x"); }, -1},
      {"Exchange", [&] { list.Exchange(0, 2); }, 2},
      {"Move from", [&] { list.Move(2, 0); }, 2},
      {"Move to", [&] { list.Move(0, 2); }, 2},
      {"Names", [&] { list.Names(9); }, 9},
      {"ValueFromIndex", [&] { list.ValueFromIndex(-1); }, -1},
  };
  for (const Case& c : cases) {
    try {
      c.op();
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const EStringListError& e) {
      EXPECT_EQ(StringToUtf8(e.Message()), "List index out of bounds (" + std::to_string(c.index) + ")")
          << c.what;
    }
  }
  // No failed call changes the list.
  EXPECT_EQ(LinesOf(list), (Lines{u"a", u"b"}));
  list.Insert(2, u"c");  // inserting at Count appends
  EXPECT_EQ(list.Get(2), u"c");
}

// --- Assign, AddStrings, Equals

TEST(StringListAssignTest, CopiesLinesObjectsAndTextSettings) {
  // Assign must replace the old lines and copy the lines, the object pointers and every text
  // setting.
  TObject object;
  TStringList source;
  source.AddObject(u"a", &object);
  source.Add(u"b");
  source.SetDelimiter(u';');
  source.SetQuoteChar(u'\'');
  source.SetStrictDelimiter(true);
  source.SetNameValueSeparator(u':');
  source.SetLineBreak(u"\n");
  TStringList dest;
  SetLines(dest, {u"old"});
  dest.Assign(&source);
  EXPECT_EQ(LinesOf(dest), (Lines{u"a", u"b"}));
  EXPECT_EQ(dest.Objects(0), &object);
  EXPECT_EQ(dest.Delimiter(), u';');
  EXPECT_EQ(dest.QuoteChar(), u'\'');
  EXPECT_TRUE(dest.StrictDelimiter());
  EXPECT_EQ(dest.NameValueSeparator(), u':');
  EXPECT_EQ(dest.LineBreak(), u"\n");
  EXPECT_TRUE(dest.Equals(source));

  // Assigning a list to itself keeps its content. Adding a list's strings to itself doubles it
  // once, not endlessly.
  dest.Assign(&dest);
  EXPECT_EQ(LinesOf(dest), (Lines{u"a", u"b"}));
  dest.AddStrings(dest);
  EXPECT_EQ(LinesOf(dest), (Lines{u"a", u"b", u"a", u"b"}));
  EXPECT_FALSE(dest.Equals(source));

  TPersistent other;
  // A source that is not a string list, or null, raises EConvertError.
  EXPECT_THROW(dest.Assign(&other), EConvertError);
  EXPECT_THROW(dest.Assign(nullptr), EConvertError);
}

// Equals compares the lines case-sensitively, unlike IndexOf on an unsorted list.
TEST(StringListAssignTest, EqualsComparesExactly) {
  TStringList a, b;
  SetLines(a, {u"x", u"y"});
  SetLines(b, {u"x", u"Y"});
  EXPECT_FALSE(a.Equals(b));
  b.Put(1, u"y");
  EXPECT_TRUE(a.Equals(b));
}

// --- Streams and files

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Without a BOM the bytes are read as UTF-8. A BOM selects the encoding and is not kept as text,
// and malformed or dangling input becomes replacement characters.
TEST(StringListStreamTest, LoadHonoursBoms) {
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"UTF-8", "a\r\n\xC3\xA9", {u"a", u"\u00E9"}},
      {"UTF-8 BOM", "\xEF\xBB\xBFx\ny", {u"x", u"y"}},
      {"UTF-8 BOM only", "\xEF\xBB\xBF", {}},
      {"UTF-16LE", std::string("\xFF\xFE" "a\0\n\0\xE9\0\x3D\xD8\x00\xDE", 12),
       {u"a", u"\u00E9\U0001F600"}},
      {"UTF-16LE odd byte", std::string("\xFF\xFE" "a\0b", 5), {u"a\uFFFD"}},
      {"bad UTF-8", "\xC3(", {u"\uFFFD("}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    TMemoryStream stream(Bytes(c.bytes));
    TStringList list;
    list.LoadFromStream(stream);
    EXPECT_EQ(LinesOf(list), c.lines) << c.what << " -> " << Show(LinesOf(list));
  }
}

TEST(StringListStreamTest, LoadReadsFromThePositionAndSaveWritesUtf8WithoutBom) {
  TMemoryStream stream(Bytes("skip|a\nb"));
  // Loading starts at the current position, so the first five bytes are skipped.
  stream.SetPosition(5);
  TStringList list;
  list.LoadFromStream(stream);
  EXPECT_EQ(LinesOf(list), (Lines{u"a", u"b"}));

  SetLines(list, {u"\u00E9", u""});
  TMemoryStream out;
  list.SaveToStream(out);
  // Saving writes UTF-8 with no BOM and a CR LF after every line, including the final empty one.
  EXPECT_EQ(out.Bytes(), Bytes("\xC3\xA9\r\n\r\n"));
}

TEST(StringListStreamTest, FileRoundTrip) {
  // The process id in the folder name keeps concurrent runs apart.
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("kv_string_list_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const String fileName = Utf8ToString((dir / "lines.txt").string());
  TStringList list;
  SetLines(list, {u"one", u"\u4E2D\u6587", u""});
  list.SaveToFile(fileName);
  TStringList loaded;
  loaded.LoadFromFile(fileName);
  EXPECT_TRUE(loaded.Equals(list));
  // A missing file raises EFOpenError, and the check after it confirms the loaded lines survive.
  EXPECT_THROW(loaded.LoadFromFile(Utf8ToString((dir / "missing.txt").string())), EFOpenError);
  EXPECT_TRUE(loaded.Equals(list));
  // EXPECT failures do not abort the test, so the folder is removed on every path through it.
  std::filesystem::remove_all(dir);
}

// --- Streaming as a defined property

// Keeps what DefineProperties declares so the test can run the reader and writer.
class TRecordingFiler : public TFiler {
 public:
  void DefineProperty(const std::string& name, const std::function<void(TReader&)>& read,
                      const std::function<void(TWriter&)>& write, bool hasData) override {
    // Only the last definition is kept, which is enough because a string list defines a single
    // property.
    Name = name, Read = read, Write = write, HasData = hasData;
  }
  void DefineBinaryProperty(const std::string&, const std::function<void(TStream&)>&,
                            const std::function<void(TStream&)>&, bool) override {
    ADD_FAILURE() << "string lists define no binary property";
  }
  std::string Name;
  std::function<void(TReader&)> Read;
  std::function<void(TWriter&)> Write;
  bool HasData = false;
};

TEST(StringListFilerTest, StreamsTheLinesAsTheStringsProperty) {
  TStringList source;
  TRecordingFiler empty;
  source.DefineProperties(empty);
  // An empty list still defines "Strings", but flags that it has no data to write.
  EXPECT_EQ(empty.Name, "Strings");
  EXPECT_FALSE(empty.HasData);

  SetLines(source, {u"a", u"", u"\u00E9 \u4E2D"});
  TRecordingFiler filer;
  source.DefineProperties(filer);
  ASSERT_TRUE(filer.HasData);
  TWriter writer;
  // Writes the lines into a stream value, which another list's reader callback then loads,
  // replacing that list's old content.
  filer.Write(writer);
  const TStreamValue value = writer.TakeValue();

  TStringList dest;
  SetLines(dest, {u"old"});
  TRecordingFiler destFiler;
  dest.DefineProperties(destFiler);
  TReader reader(value);
  destFiler.Read(reader);
  EXPECT_TRUE(dest.Equals(source));
}

TEST(StringListFilerTest, AMalformedValueLeavesTheListUnchanged) {
  // One value is not a list and the other holds a non-string item.
  const TStreamValue values[] = {
      TStreamValue::Str(u"not a list"),
      TStreamValue::ListOf({TStreamValue::Str(u"a"), TStreamValue::Integer(5)}),
  };
  for (const TStreamValue& value : values) {
    TStringList list;
    SetLines(list, {u"kept"});
    TRecordingFiler filer;
    list.DefineProperties(filer);
    TReader reader(value);
    // Each value raises EReadError before the list is touched, so the old lines are kept.
    EXPECT_THROW(filer.Read(reader), EReadError);
    EXPECT_EQ(LinesOf(list), (Lines{u"kept"}));
  }
}

TEST(StringListClassTest, OnlyTheConcreteListCanBeCreatedByClass) {
  // The abstract base cannot be created from its class info, but TStringList's class info creates
  // a real TStringList that also counts as a TStrings.
  EXPECT_FALSE(TStrings::StaticClassInfo().CanCreate());
  TOwned<TObject> object(TStringList::StaticClassInfo().Create(nullptr));
  ASSERT_NE(As<TStringList>(object.get()), nullptr);
  EXPECT_TRUE(object->Is<TStrings>());
  EXPECT_EQ(object->ClassName(), u"TStringList");
}

}  // namespace
}  // namespace kv
