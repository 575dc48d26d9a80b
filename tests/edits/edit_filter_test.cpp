// The character filters, case conversion and MaxLength: what typing, pasting and Text :=
// leave in the edit.
#include "EditFixture.h"

namespace kv::test {
namespace {

using EditFilter = EditFormTest;

struct TypeCase {
  TKvTextKind kind;
  const char* text;   // before
  int caret;          // the caret before typing (no selection)
  const char* typed;  // typed one character at a time
  const char* want;
};

TEST_F(EditFilter, TypedCharactersAreFilteredAgainstTheTextAround) {
  const TypeCase cases[] = {
      {tkNumInt, "12", 2, "-", "12"},        // a sign only in front
      {tkNumInt, "12", 0, "-", "-12"},
      {tkNumInt, "12", 0, "--", "-12"},      // once
      {tkNumInt, "12", 2, "a", "12"},
      {tkNumInt, "", 0, "-5x3", "-53"},
      {tkNumReal, "1.5", 3, ".", "1.5"},     // a second point
      {tkNumReal, "", 0, "-.5", "-.5"},      // beginnings of numbers pass while typing
      {tkNumReal, "", 0, "3.1.4", "3.14"},
      {tkEN, "", 0, "a1b-C", "abC"},
      {tkENandNum, "", 0, "a1 b-.#", "a1b-."},
      {tkAll, "", 0, "a 1#", "a 1#"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.typed);
    auto* e = Place<TProbeEdit>(form, 10, 10, 200, 26);
    e->SetText(S(c.text));
    e->SetTextKind(c.kind);
    e->SetSelStart(c.caret);
    e->Chars(S(c.typed));
    EXPECT_EQ(e->Text(), S(c.want));
    e->Free();
  }
}

struct PasteCase {
  TKvTextKind kind;
  const char* text;
  int selStart, selLength;
  const char* pasted;
  const char* want;
};

// The text that would result is checked whole, so pieces that fit alone cannot build a
// number that does not.
TEST_F(EditFilter, PastedTextMustLeaveANumber) {
  const PasteCase cases[] = {
      {tkNumReal, "1.5", 3, 0, ".5", "1.5"},
      {tkNumReal, "1.5", 1, 2, ".25", "1.25"},   // the selected point makes room for the new one
      {tkNumReal, "15", 1, 0, ".", "1.5"},
      {tkNumReal, "15", 0, 0, "1e5", "15"},       // no exponent, and nothing half-taken
      {tkNumInt, "", 0, 0, "12345-6789", ""},
      {tkNumInt, "12", 2, 0, "34", "1234"},
      {tkNumInt, "12", 1, 0, "-3", "12"},
      {tkNumInt, "12", 0, 0, "-3", "-312"},
      {tkNumInt, "-12", 0, 0, "5", "-12"},       // nothing in front of the sign
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " <- " + c.pasted);
    auto* e = Place<TProbeEdit>(form, 10, 10, 200, 26);
    e->SetText(S(c.text));
    e->SetTextKind(c.kind);
    e->SetSelStart(c.selStart);
    e->SetSelLength(c.selLength);
    SetClipboard(S(c.pasted));
    e->PasteFromClipboard();
    EXPECT_EQ(e->Text(), S(c.want));
    e->Free();
  }
}

struct SetTextCase {
  TKvTextKind kind;
  const char* value;
  const char* want;
};

TEST_F(EditFilter, TextAssignmentKeepsOnlyWholeNumbers) {
  const SetTextCase cases[] = {
      {tkNumInt, "12a", ""},     {tkNumInt, "-", "-"},        {tkNumInt, "-42", "-42"},
      {tkNumInt, "12345-6789", ""}, {tkNumInt, "1.5", ""},    {tkNumReal, "1.5", "1.5"},
      {tkNumReal, "1.5.5", ""},  {tkNumReal, ".", "."},       {tkNumReal, "-0.25", "-0.25"},
      {tkEN, "ab1c", "abc"},     {tkAll, "a b", "a b"},
  };
  for (const SetTextCase& c : cases) {
    SCOPED_TRACE(c.value);
    auto* e = Place<TProbeEdit>(form, 10, 10, 200, 26);
    e->SetTextKind(c.kind);
    e->SetText(S(c.value));
    EXPECT_EQ(e->Text(), S(c.want));
    EXPECT_EQ(e->CursorPos(), 0);
    e->Free();
  }
}

// A later change of the case re-cases the text at the next paint; a filter change does not
// filter what is there.
TEST_F(EditFilter, CaseAppliesToAsciiLettersOnly) {
  auto* e = Place<TProbeEdit>(form, 10, 10, 200, 26);
  e->SetCharCase(ecUpperCase);
  e->Chars(u"aé1b");
  EXPECT_EQ(e->Text(), u"Aé1B");
  e->SetCharCase(ecLowerCase);
  e->SetTextKind(tkNumInt);
  e->PaintBody();
  EXPECT_EQ(e->Text(), u"aé1b");
}

struct MaxCase {
  int max;
  const char* text;
  int selStart, selLength;
  const char* input;
  bool paste;
  const char* want;
  int wantCaret;
};

// Only the inserted text is cut to the room left: the text after the caret stays whole.
TEST_F(EditFilter, MaxLengthCutsTheInsertionNotTheText) {
  const MaxCase cases[] = {
      {3, "abc", 3, 0, "d", false, "abc", 3},        // full: typing does nothing
      {3, "abc", 1, 1, "x", false, "axc", 2},        // a selection makes room
      {3, "", 0, 0, "abcdef", true, "abc", 3},
      {3, "ab", 0, 0, "xyz", true, "xab", 1},        // the tail is kept, the caret inside
      {2, "a", 1, 0, "\xF0\x9F\x98\x80", true, "a", 1},  // a pair does not fit in one unit
      {3, "a", 1, 0, "b\xF0\x9F\x98\x80", true, "ab", 2},
      {2, "ab", 1, 1, "\xF0\x9F\x98\x80", false, "ab", 2},  // no room: the selection stays
  };
  for (const MaxCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " <- " + c.input);
    auto* e = Place<TProbeEdit>(form, 10, 10, 200, 26);
    e->SetText(S(c.text));
    e->SetMaxLength(c.max);
    e->SetSelStart(c.selStart);
    e->SetSelLength(c.selLength);
    if (c.paste) {
      SetClipboard(S(c.input));
      e->PasteFromClipboard();
    } else {
      e->Chars(S(c.input));
    }
    EXPECT_EQ(e->Text(), S(c.want));
    EXPECT_EQ(e->CursorPos(), c.wantCaret);
    e->Free();
  }
}

TEST_F(EditFilter, MaxLengthShortensALongerTextAndNeverGoesNegative) {
  auto* e = Place<TProbeEdit>(form, 10, 10, 200, 26);
  e->SetText(u"abcdef");
  e->SetMaxLength(-5);
  EXPECT_EQ(e->MaxLength(), 0);
  EXPECT_EQ(e->Text(), u"abcdef");
  e->SetMaxLength(4);
  EXPECT_EQ(e->Text(), u"abcd");
  e->SetText(u"ab\U0001F600");  // four units: fits
  e->SetMaxLength(3);           // would cut the pair: it goes whole
  EXPECT_EQ(e->Text(), u"ab");
}

}  // namespace
}  // namespace kv::test
