// Reading input scripts: lines into steps, with one clear message for the first wrong line.
#include "FormScript.h"

#include <charconv>
#include <utility>

#include "platform/rtl/String.h"
#include "platform/win/WinConsts.h"

namespace kv::tool {

namespace {

// Ties a script word to its verb. TLineReader appends Usage to argument errors, e.g. "missing
// argument (move X Y)".
struct TVerbInfo {
  std::string_view Name;
  TScriptVerb Verb;
  std::string_view Usage;  // shown when the arguments are wrong
};

// ReadStep matches a verb with ==, so verbs are case-sensitive, unlike key names and mouse
// buttons.
constexpr TVerbInfo kVerbs[] = {
    {"move", TScriptVerb::Move, "move X Y"},
    {"click", TScriptVerb::Click, "click X Y [left|right|middle]"},
    {"double-click", TScriptVerb::DoubleClick, "double-click X Y"},
    {"down", TScriptVerb::Down, "down X Y [left|right|middle]"},
    {"up", TScriptVerb::Up, "up X Y [left|right|middle]"},
    {"drag", TScriptVerb::Drag, "drag X1 Y1 X2 Y2"},
    {"key", TScriptVerb::Key, "key NAME"},
    {"type", TScriptVerb::Type, "type TEXT"},
    {"wait", TScriptVerb::Wait, "wait MS"},
    {"shot", TScriptVerb::Shot, "shot FILE.png"},
    {"screen", TScriptVerb::Screen, "screen FILE.png"},
};

struct TKeyName {
  std::string_view Name;
  UINT Vk;
};

// Several names map to one key. KeyOfName searches this table only after single letters, digits
// and F-keys fail, and it matches case-insensitively, so "pgdn" and "PageDown" both give VK_NEXT.
constexpr TKeyName kKeyNames[] = {
    {"Enter", VK_RETURN},   {"Return", VK_RETURN},  {"Esc", VK_ESCAPE},     {"Escape", VK_ESCAPE},
    {"Tab", VK_TAB},        {"Space", VK_SPACE},    {"Backspace", VK_BACK}, {"Delete", VK_DELETE},
    {"Del", VK_DELETE},     {"Insert", VK_INSERT},  {"Ins", VK_INSERT},     {"Home", VK_HOME},
    {"End", VK_END},        {"PageUp", VK_PRIOR},   {"PgUp", VK_PRIOR},     {"PageDown", VK_NEXT},
    {"PgDn", VK_NEXT},      {"Left", VK_LEFT},      {"Right", VK_RIGHT},    {"Up", VK_UP},
    {"Down", VK_DOWN},      {"Pause", VK_PAUSE},    {"CapsLock", VK_CAPITAL}, {"Ctrl", VK_CONTROL},
    {"Control", VK_CONTROL}, {"Shift", VK_SHIFT},   {"Alt", VK_MENU},
};

// Only these three may stand before a '+' in a chord.
bool IsModifier(UINT vk) { return vk == VK_CONTROL || vk == VK_SHIFT || vk == VK_MENU; }

// ASCII only: any byte outside A-Z, including UTF-8 bytes, passes unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive in ASCII: "ESC" equals "Esc", while "Es" fails on length before any character
// is compared.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs are trimmed. ParseFormScript removes a line's '\r' before this is used.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A `#` at the start of a word starts a comment.
std::string_view WithoutComment(std::string_view s) {
  // A '#' inside a word stays: "a#b" is kept whole, while "x #c" becomes "x ".
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || IsBlank(s[i - 1]))) return s.substr(0, i);
  return s;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  // Runs of blanks count as one separator, and a string of only blanks yields no words.
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The virtual key of one name of a chord; 0 for an unknown name.
UINT KeyOfName(std::string_view name) {
  // Letters give the uppercase code, since Windows virtual keys for A-Z and 0-9 equal those ASCII
  // codes: "q" gives 'Q' (0x51) and "7" gives '7'.
  if (name.size() == 1) {
    const char c = Lower(name[0]);
    if (c >= 'a' && c <= 'z') return static_cast<UINT>(c - 'a' + 'A');
    if (c >= '0' && c <= '9') return static_cast<UINT>(c);
  }
  if (name.size() >= 2 && name.size() <= 3 && Lower(name[0]) == 'f') {
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    // "F01" is refused by the leading-zero test and "F1x" by the end test. "F13" is out of range
    // and falls through to the table, which has no such name, so it yields 0.
    if (ec == std::errc() && end == name.data() + name.size() && name[1] != '0' && n >= 1 && n <= 12)
      return VK_F1 + static_cast<UINT>(n - 1);
  }
  for (const TKeyName& k : kKeyNames)
    if (SameText(k.Name, name)) return k.Vk;
  return 0;
}

// What is wrong with a line; the caller adds the file name and line number.
struct TLineError {
  std::string What;
};

// Reads the arguments of one step, throwing TLineError for a wrong one.
class TLineReader {
 public:
  // Keeps a reference to a kVerbs entry, which lives for the whole program.
  explicit TLineReader(const TVerbInfo& info) : FInfo(info) {}

  // Whole pixels, optionally negative, within the coordinate limit.
  int32_t Coordinate(std::string_view word) const {
    // "-5" gives -5. A number too long for 64 bits comes back from Integer as INT64_MAX and so
    // fails here as out of range.
    const int64_t v = Integer(word);
    if (v < -kMaxScriptCoordinate || v > kMaxScriptCoordinate)
      Fail("coordinate " + std::string(word) + " is out of range (-" + std::to_string(kMaxScriptCoordinate) +
           " to " + std::to_string(kMaxScriptCoordinate) + ")");
    return static_cast<int32_t>(v);
  }

  uint32_t Milliseconds(std::string_view word) const {
    const int64_t v = Integer(word);
    // Negative waits fail here, after Integer has accepted them as whole numbers.
    if (v < 0 || v > kMaxScriptWaitMs)
      Fail("wait time " + std::string(word) + " is out of range (0 to " + std::to_string(kMaxScriptWaitMs) +
           " ms)");
    return static_cast<uint32_t>(v);
  }

  TMouseButton Button(std::string_view word) const {
    if (SameText(word, "left")) return TMouseButton::Left;
    if (SameText(word, "right")) return TMouseButton::Right;
    if (SameText(word, "middle")) return TMouseButton::Middle;
    // Fail never returns, so no value is needed after it.
    Fail("unknown mouse button '" + std::string(word) + "' (left, right or middle)");
  }

  // Checks the number of words after the verb: at least `least`, at most `most`.
  void Count(const std::vector<std::string_view>& args, size_t least, size_t most) const {
    // Too few words are reported first. With too many, the first extra word is named: "move 1 2 3"
    // reports unexpected '3'.
    if (args.size() < least) Fail("missing argument (" + std::string(FInfo.Usage) + ")");
    if (args.size() > most)
      Fail("unexpected '" + std::string(args[most]) + "' (" + std::string(FInfo.Usage) + ")");
  }

  [[noreturn]] void Fail(std::string what) const { throw TLineError{std::move(what)}; }

 private:
  int64_t Integer(std::string_view word) const {
    int64_t v = 0;
    // from_chars accepts a leading '-' but not '+', so "+5" is not a whole number. On overflow it
    // still consumes all digits, so the end test passes and the out-of-range case is handled
    // below.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (end != word.data() + word.size() || word.empty())
      Fail("'" + std::string(word) + "' is not a whole number (" + std::string(FInfo.Usage) + ")");
    if (ec != std::errc()) v = INT64_MAX;  // too long: reported as out of range
    return v;
  }

  const TVerbInfo& FInfo;
};

// A trailing comment is dropped and the suffix is matched case-insensitively. "A.PNG" passes, but
// ".png" alone is refused because at least one character must precede it.
std::string PngName(const TLineReader& r, std::string_view rest) {
  const std::string_view name = TrimBlanks(WithoutComment(rest));
  if (name.empty()) r.Fail("missing argument (the .png file to write)");
  if (name.size() < 5 || !SameText(name.substr(name.size() - 4), ".png"))
    r.Fail("'" + std::string(name) + "' is not a .png file name");
  return std::string(name);
}

// One step from a line that holds one (neither blank nor a comment).
TScriptStep ReadStep(std::string_view line) {
  std::string_view body = line;  // trailing blanks stay: they may be text to type
  while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
  size_t verbEnd = 0;
  while (verbEnd < body.size() && !IsBlank(body[verbEnd])) ++verbEnd;
  const std::string_view verb = body.substr(0, verbEnd);
  const std::string_view rest = body.substr(verbEnd);
  const TVerbInfo* info = nullptr;
  // Exact match only. The names are distinct, so at most one entry matches.
  for (const TVerbInfo& v : kVerbs)
    if (v.Name == verb) info = &v;
  if (info == nullptr)
    throw TLineError{"unknown step '" + std::string(verb) +
                     "' (steps: move, click, double-click, down, up, drag, key, type, wait, shot, screen)"};

  const TLineReader r(*info);
  TScriptStep s;
  s.Verb = info->Verb;
  switch (s.Verb) {
    case TScriptVerb::Type: {
      // The text is the rest of the line after one blank, as it stands (even a '#').
      const std::string_view text = rest.empty() ? rest : rest.substr(1);
      if (text.empty()) r.Fail("missing argument (" + std::string(info->Usage) + ")");
      // Text that does not come back byte for byte through the library's UTF-8 conversion is
      // refused.
      if (StringToUtf8(Utf8ToString(text)) != text) r.Fail("the text is not valid UTF-8");
      s.Text = std::string(text);
      return s;
    }
    case TScriptVerb::Shot:
    case TScriptVerb::Screen: s.Text = PngName(r, rest); return s;
    default: break;
  }
  // The remaining verbs take blank-separated words after the comment is cut.
  const std::vector<std::string_view> args = Words(WithoutComment(rest));
  switch (s.Verb) {
    case TScriptVerb::Move:
    case TScriptVerb::DoubleClick:
      r.Count(args, 2, 2);
      break;
    case TScriptVerb::Click:
    case TScriptVerb::Down:
    case TScriptVerb::Up:
      r.Count(args, 2, 3);
      // Without a third word, Button keeps the value TScriptStep gives it.
      if (args.size() == 3) s.Button = r.Button(args[2]);
      break;
    case TScriptVerb::Drag:
      r.Count(args, 4, 4);
      // The drag's end point is read here. Its start, like every other pointer step's point, is
      // read after the switch.
      s.To = {r.Coordinate(args[2]), r.Coordinate(args[3])};
      break;
    case TScriptVerb::Key: {
      r.Count(args, 1, 1);
      std::string error;
      if (!ParseKeyChord(args[0], s.Modifiers, s.Key, error)) r.Fail(error);
      return s;
    }
    case TScriptVerb::Wait:
      r.Count(args, 1, 1);
      s.Ms = r.Milliseconds(args[0]);
      return s;
    default: return s;
  }
  s.At = {r.Coordinate(args[0]), r.Coordinate(args[1])};
  return s;
}

// Gives the compiler-style prefix, e.g. "s.txt:7: ".
std::string Place(const std::string& fileName, int line) { return fileName + ":" + std::to_string(line) + ": "; }

}  // namespace

// Every piece before the last must be a distinct modifier, and the last piece is the key:
// "Ctrl+Shift+F5" gives modifiers {VK_CONTROL, VK_SHIFT} and key VK_F5. A lone "Ctrl" is accepted
// as the key itself.
bool ParseKeyChord(std::string_view chord, std::vector<UINT>& modifiers, UINT& key, std::string& error) {
  modifiers.clear();
  key = 0;
  const std::string quoted = "'" + std::string(chord) + "'";
  size_t start = 0;
  for (;;) {
    const size_t plus = chord.find('+', start);
    // With no '+' left, substr(start, npos) takes the rest of the chord.
    const std::string_view name = chord.substr(start, plus == std::string_view::npos ? plus : plus - start);
    const UINT vk = KeyOfName(name);
    // Tested before vk, so "Ctrl+", "+A" and "Ctrl++A" all report a missing name. For an empty
    // name, KeyOfName simply returns 0.
    if (name.empty()) {
      error = "missing key name in " + quoted;
      return false;
    }
    if (vk == 0) {
      // The " in 'chord'" part is left off when the unknown name is the whole chord.
      error = "unknown key '" + std::string(name) + "'" + (name.size() == chord.size() ? "" : " in " + quoted) +
              " (names: A-Z, 0-9, F1-F12, Enter, Esc, Tab, Space, Backspace, Delete, Insert, Home, End, "
              "PageUp, PageDown, Left, Right, Up, Down, with Ctrl+, Shift+, Alt+)";
      return false;
    }
    if (plus == std::string_view::npos) {
      key = vk;
      return true;
    }
    if (!IsModifier(vk)) {
      error = "'" + std::string(name) + "' is not a modifier (Ctrl, Shift or Alt) in " + quoted;
      return false;
    }
    for (UINT m : modifiers)
      if (m == vk) {
        error = "'" + std::string(name) + "' is given twice in " + quoted;
        return false;
      }
    modifiers.push_back(vk);
    start = plus + 1;
  }
}

std::vector<TScriptStep> ParseFormScript(std::string_view text, const std::string& fileName) {
  // A UTF-8 byte-order mark is skipped, but only at the very start.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  std::vector<TScriptStep> steps;
  int lineNo = 0;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without '\n' is still read. A final '\n' adds no empty line, because the loop
    // ends once text is empty.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++lineNo;
    // CRLF files read like LF files.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view body = TrimBlanks(line);
    // A line is a comment only when '#' is its first non-blank character.
    if (body.empty() || body.front() == '#') continue;
    if (body.find('\0') != std::string_view::npos)
      throw EFormScript(Place(fileName, lineNo) + "the line holds a NUL byte (not a text file?)");
    try {
      // The untrimmed line goes to ReadStep so that type keeps trailing blanks.
      steps.push_back(ReadStep(line));
    } catch (const TLineError& e) {
      throw EFormScript(Place(fileName, lineNo) + e.What);
    }
    // The line is recorded so CheckScriptPoints can name it later.
    steps.back().Line = lineNo;
  }
  return steps;
}

void CheckScriptPoints(const std::vector<TScriptStep>& steps, TPoint origin, const TRect& desktop,
                       const std::string& fileName) {
  const auto check = [&](const TScriptStep& s, TPoint p) {
    const int64_t x = int64_t{origin.X} + p.X, y = int64_t{origin.Y} + p.Y;
    // A point is window-relative and the desktop's right and bottom edges are excluded: with the
    // window at (100, 50), point (10, 20) is checked as (110, 70), and on a desktop from 0,0 to
    // 1024,768 an x of 1024 fails. The sums are done in 64 bits.
    if (x >= desktop.Left && x < desktop.Right && y >= desktop.Top && y < desktop.Bottom) return;
    throw EFormScript(Place(fileName, s.Line) + "point (" + std::to_string(p.X) + ", " + std::to_string(p.Y) +
                      ") is off the desktop (the form's window is at " + std::to_string(origin.X) + ", " +
                      std::to_string(origin.Y) + " on a " + std::to_string(desktop.Width()) + " x " +
                      std::to_string(desktop.Height()) + " desktop)");
  };
  for (const TScriptStep& s : steps) {
    // Only pointer steps carry points, and a drag has both its start and its end checked.
    switch (s.Verb) {
      case TScriptVerb::Drag:
        check(s, s.At);
        check(s, s.To);
        break;
      case TScriptVerb::Move:
      case TScriptVerb::Click:
      case TScriptVerb::DoubleClick:
      case TScriptVerb::Down:
      case TScriptVerb::Up: check(s, s.At); break;
      default: break;
    }
  }
}

}  // namespace kv::tool
