// Random editing sessions checked step by step against a plain string model of the edit's
// rules: typing (ASCII, CJK, surrogate pairs), deleting, caret moves with and without Shift
// and Ctrl, selection set by code, pasting (multi-line too), filters and MaxLength. After
// every step text, caret and selection must match the model and no pair may be split.
#include <algorithm>
#include <random>

#include "EditFixture.h"

namespace kv::test {
namespace {

// UTF-16 high (lead) surrogates lie in D800–DBFF, low (trail) ones in DC00–DFFF.
bool High(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool Low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }
// ASCII letters only, so CJK characters are not letters for tkEN.
bool Letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The edit's rules on a std::u16string.
struct Model {
  std::u16string text;
  // p1 and p2 are the two ends of the selection in either order; after a move the caret equals the
  // end that moved.
  int caret = 0, p1 = 0, p2 = 0;
  TKvTextKind kind = tkAll;
  // 0 means no length limit.
  int max = 0;
  bool readOnly = false;

  int Len() const { return static_cast<int>(text.size()); }
  int SelStart() const { return std::min(p1, p2); }
  int SelLen() const { return std::abs(p1 - p2); }
  // True when pos splits a pair: in "a😀b" (four code units) only position 2 is inside.
  bool Inside(int pos) const { return pos > 0 && pos < Len() && High(text[pos - 1]) && Low(text[pos]); }
  // In "a😀b", Prev(3) sees Inside(2) and jumps to 1; Next(1) likewise jumps to 3.
  int Prev(int pos) const { return pos == 0 ? 0 : Inside(pos - 1) ? pos - 2 : pos - 1; }
  int Next(int pos) const { return pos == Len() ? pos : Inside(pos + 1) ? pos + 2 : pos + 1; }
  void Collapse(int pos) { caret = p1 = p2 = pos; }

  // Whether a text is a number of the kind (or on the way to one).
  bool Fits(const std::u16string& s) const {
    // Other kinds accept any text.
    if (kind != tkNumInt && kind != tkNumReal) return true;
    // An optional leading minus, then digits and, for tkNumReal, one dot; an empty string and a
    // lone "-" count as numbers on the way.
    size_t i = !s.empty() && s[0] == u'-' ? 1 : 0;
    int dots = 0;
    for (; i < s.size(); ++i) {
      if (Digit(s[i])) continue;
      // The post-increment lets only the first dot through, and a second dot fails.
      if (s[i] == u'.' && kind == tkNumReal && dots++ == 0) continue;
      return false;
    }
    return true;
  }
  std::u16string Filter(const std::u16string& value) const {
    if (kind == tkAll) return value;
    const int at = SelStart();
    const std::u16string rest = text.substr(0, at) + text.substr(at + SelLen());
    const bool number = kind == tkNumInt || kind == tkNumReal;
    // For number kinds a value that is not a number on the way inserts nothing at all.
    if (number && !Fits(value)) return u"";
    std::u16string out;
    int dots = 0;
    for (char16_t c : value) {
      if (kind == tkEN) {
        if (Letter(c)) out += c;
      } else if (kind == tkENandNum) {
        if (Letter(c) || Digit(c) || c == u'-' || c == u'.') out += c;
      } else if (c == u'-') {
        // A minus is refused when the remaining text already has one, or when it would not go in
        // first: with rest "5" it is taken at 0 but not at 1; the refusal keeps only the
        // characters before it.
        if (rest.find(u'-') != std::u16string::npos || (!rest.empty() && at > 0)) return out;
        out += c;
      } else if (c == u'.' && kind == tkNumReal) {
        // A single typed dot is refused when the remaining text already has one.
        if ((rest.find(u'.') != std::u16string::npos && value.size() == 1) || ++dots > 1) return out;
        out += c;
      } else if (Digit(c)) {
        out += c;
      }
    }
    return out;
  }
  void Insert(const std::u16string& value) {
    if (readOnly) return;
    std::u16string in = Filter(value);
    const int from = SelStart(), to = from + SelLen();
    if (max > 0) {
      // Room is the limit less the text kept outside the selection: max 5 with "abcd" and "bc"
      // selected leaves 5 - 2 = 3.
      int room = std::max(0, max - (Len() - (to - from)));
      if (room < static_cast<int>(in.size())) {
        // A cut that would end on a lead surrogate drops it, so no half pair goes in.
        if (room > 0 && High(in[room - 1])) --room;
        in = in.substr(0, room);
      }
    }
    // A value filtered down to nothing is refused, and an empty insert with no selection has
    // nothing to do.
    if ((!value.empty() && in.empty()) || (in.empty() && from == to)) return;
    const std::u16string result = text.substr(0, from) + in + text.substr(to);
    // The result must still be a number on the way, unless the old text was not one either.
    if (!Fits(result) && Fits(text)) return;
    text = result;
    Collapse(from + static_cast<int>(in.size()));
  }
  void Type(const std::u16string& ch) {
    // At the limit with nothing selected, a typed character is refused before filtering; with a
    // selection it may replace it.
    if (readOnly || (max > 0 && Len() >= max && SelLen() == 0)) return;
    Insert(ch);
  }
  void Erase(bool before) {
    if (readOnly) return;
    // A selection is removed whichever direction the key deletes in.
    if (SelLen() > 0) {
      text.erase(SelStart(), SelLen());
      Collapse(SelStart());
    } else if (before && caret > 0) {
      const int from = Prev(caret);
      text.erase(from, caret - from);
      Collapse(from);
    } else if (!before && caret < Len()) {
      // Delete removes the whole pair after the caret and leaves the caret where it is.
      text.erase(caret, Next(caret) - caret);
    }
  }
  void MoveTo(int pos, bool shift) {
    if (!shift) return Collapse(pos);
    // Shift moves the end at the caret and keeps the other end as the anchor; if neither end is at
    // the caret, both start from the new position.
    if (p2 == caret) p2 = pos;
    else if (p1 == caret) p1 = pos;
    else p1 = p2 = pos;
    caret = pos;
  }
  void Step(bool left, bool shift, bool ctrl) {
    for (;;) {
      const int old = caret;
      MoveTo(left ? Prev(old) : Next(old), shift);
      // Ctrl repeats the step until the caret stops moving or lands just after a space: in "foo
      // bar", moving right from 0 stops at 4.
      if (!ctrl || caret == old || (caret > 0 && text[caret - 1] == u' ')) return;
    }
  }
  void SetSelStart(int v) {
    v = std::clamp(v, 0, Len());
    // Clamped into the text, then moved back out of a pair: 2 becomes 1 in "a😀b".
    Collapse(Inside(v) ? v - 1 : v);
  }
  void SetSelLength(int n) {
    const int start = SelStart();
    // A negative length counts as 0 and the end is clamped to the text; an end inside a pair moves
    // forward, so in "a😀b" start 1 with length 1 selects 2 units.
    int end = std::clamp(start + std::max(n, 0), start, Len());
    if (Inside(end)) ++end;
    // The end that was larger stays the larger one, and the caret goes to the new end.
    if (p1 > p2) {
      p2 = start;
      p1 = caret = end;
    } else {
      p1 = start;
      p2 = caret = end;
    }
  }
};

// The last two entries are two code units each, typed as one character.
const std::u16string kTyped[] = {u"a", u"Z", u"0", u"7", u"-", u".", u" ", u"中", u"文", u"\U0001F600", u"\U00020000"};
const std::u16string kPasted[] = {u"hello", u"12", u"-3.5", u".5", u"1e5", u"a b\r\nsecond", u"\U0001F600x\U0001F600",
                                  u"中文字", u"\nnothing", u"--", u"x\ry"};
// tkAll is listed twice, so it is picked twice as often.
const TKvTextKind kKinds[] = {tkAll, tkAll, tkEN, tkNumInt, tkNumReal, tkENandNum};

using EditProperty = EditFormTest;

TEST_F(EditProperty, RandomSessionsFollowTheModel) {
  auto* e = Place<TProbeEdit>(form, 10, 10, 60, 26);  // narrow: long texts scroll
  // Each session is reproducible from its seed, which every failure message prints.
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    Model m;
    e->SetReadOnly(false);
    e->SetMaxLength(0);
    e->SetTextKind(tkAll);
    // The limits are cleared before the text is emptied, so the previous session's read-only, kind
    // and length settings cannot block the reset.
    e->SetText(u"");
    m.kind = kKinds[pick(6)];
    // About a third of the sessions get a length limit of 2 to 9.
    m.max = pick(3) == 0 ? 2 + pick(8) : 0;
    m.readOnly = pick(12) == 0;
    e->SetTextKind(m.kind);
    e->SetMaxLength(m.max);
    e->SetReadOnly(m.readOnly);
    for (int step = 0; step < 30; ++step) {
      // Five of the thirteen values type a character, and 9 falls through to the default branch.
      const int op = pick(13);
      const bool shift = pick(2) == 0, ctrl = pick(4) == 0;
      // The key's shift state is built from the same flags the model is given.
      const TShiftState state = (shift ? ssShift : 0) | (ctrl ? ssCtrl : 0);
      switch (op) {
        case 0:
        case 1:
        case 10:
        case 11:
        case 12: {
          const std::u16string& ch = kTyped[pick(std::size(kTyped))];
          e->Chars(ch);
          m.Type(ch);
          break;
        }
        case 2:
          e->Key(VK_BACK);
          m.Erase(true);
          break;
        case 3:
          e->Key(VK_DELETE);
          m.Erase(false);
          break;
        case 4: {
          const bool home = pick(2) == 0;
          e->Key(home ? VK_HOME : VK_END, state);
          m.MoveTo(home ? 0 : m.Len(), shift);
          break;
        }
        case 5:
        case 6: {
          const bool left = pick(2) == 0;
          e->Key(left ? VK_LEFT : VK_RIGHT, state);
          m.Step(left, shift, ctrl);
          break;
        }
        case 7: {
          // The value runs from -2 to Len() + 2, so clamping at both ends is exercised.
          const int v = pick(m.Len() + 5) - 2;
          if (pick(2)) {
            e->SetSelStart(v);
            m.SetSelStart(v);
          } else {
            e->SetSelLength(v);
            m.SetSelLength(v);
          }
          break;
        }
        case 8: {
          const std::u16string& text = kPasted[pick(std::size(kPasted))];
          SetClipboard(text);
          e->Key('V', ssCtrl);
          // The model gets only the text before the first CR or LF, as the edit pastes only the
          // first line.
          m.Insert(text.substr(0, text.find_first_of(u"\r\n")));
          break;
        }
        default:
          if (pick(3) == 0) {
            e->SelectAll();
            m.SetSelStart(0);
            m.SetSelLength(m.Len());
          } else {
            e->Key(VK_LEFT, ssShift);
            m.Step(true, true, false);
          }
          break;
      }
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op);
      ASSERT_EQ(e->Text(), m.text) << where;
      ASSERT_EQ(e->CursorPos(), m.caret) << where;
      ASSERT_EQ(e->SelStart(), m.SelStart()) << where;
      ASSERT_EQ(e->SelLength(), m.SelLen()) << where;
      // No caret or selection end may fall inside a pair.
      for (int pos : {e->CursorPos(), e->SelStart(), e->SelStart() + e->SelLength()}) ASSERT_FALSE(m.Inside(pos)) << where;
      for (int i = 0; i < m.Len(); ++i) {
        // Every lead surrogate must be followed by a trail one and every trail one preceded by a
        // lead one.
        ASSERT_FALSE(High(m.text[i]) && (i + 1 == m.Len() || !Low(m.text[i + 1]))) << where;
        ASSERT_FALSE(Low(m.text[i]) && (i == 0 || !High(m.text[i - 1]))) << where;
      }
      // The caret stays in view and the view starts on a character.
      ASSERT_LE(e->FirstDisplayChar() - 1, std::max(e->CursorPos(), 0)) << where;
      ASSERT_FALSE(m.Inside(e->FirstDisplayChar() - 1)) << where;
      const int first = e->FirstDisplayChar() - 1, caret = e->CursorPos();
      // Only with more than one character before the caret must the shown text fit; a single wide
      // one may not.
      if (caret > first && m.Next(first) < caret) {  // more than one character shown before the caret: they fit
        // The shown text before the caret must fit in the 60-pixel width less 8.
        ASSERT_LT(e->GetTextWidth(first + 1, caret - first, u""), 60 - 8) << where;
      }
      if (m.max > 0) {
        // The text never grows past the limit.
        ASSERT_LE(m.Len(), m.max) << where;
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
