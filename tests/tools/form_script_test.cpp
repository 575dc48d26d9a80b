// Reading render-form input scripts: what each kind of line becomes, and the one-line message
// (file, line, what is wrong) for every kind of mistake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormScript.h"
#include "platform/win/WinConsts.h"

namespace kv::tool {
namespace {

// Returns the message of the EFormScript that parsing throws, or "(no error)" when the script
// parses.
std::string ErrorOf(const std::string& script) {
  try {
    ParseFormScript(script, "s.txt");
  } catch (const EFormScript& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(FormScriptTest, ReadsEveryStep) {
  const std::string script =
      "# a comment line\n"
      "\n"
      "move 10 20   # hover\n"
      "click 5 6\n"
      "click 5 6 RIGHT\n"
      "double-click 7 8\n"
      "down 1 2 middle\n"
      "up -3 4 left\n"
      "drag 10 10 110 60\n"
      "key ctrl+shift+tab\n"
      "type Hi # there, 世界 \n"
      "wait 250\n"
      "\tshot out/a b.PNG  # the form\n"
      "screen desk.png\r\n";
  const std::vector<TScriptStep> steps = ParseFormScript(script, "s.txt");
  // Twelve lines hold a verb, so there are twelve steps.
  ASSERT_EQ(steps.size(), 12u);
  EXPECT_EQ(steps[0].Verb, TScriptVerb::Move);
  EXPECT_EQ(steps[0].Line, 3);
  EXPECT_EQ(steps[0].At, (TPoint{10, 20}));
  // click with no button defaults to left, and button names ignore case, so RIGHT is accepted.
  EXPECT_EQ(steps[1].Button, TMouseButton::Left);
  EXPECT_EQ(steps[2].Button, TMouseButton::Right);
  EXPECT_EQ(steps[3].Verb, TScriptVerb::DoubleClick);
  EXPECT_EQ(steps[4].Verb, TScriptVerb::Down);
  EXPECT_EQ(steps[4].Button, TMouseButton::Middle);
  // Negative coordinates parse.
  EXPECT_EQ(steps[5].At, (TPoint{-3, 4}));
  EXPECT_EQ(steps[6].At, (TPoint{10, 10}));
  EXPECT_EQ(steps[6].To, (TPoint{110, 60}));
  // Modifiers keep the order they were written in.
  EXPECT_EQ(steps[7].Modifiers, (std::vector<UINT>{VK_CONTROL, VK_SHIFT}));
  EXPECT_EQ(steps[7].Key, VK_TAB);
  // The text is the rest of the line as it stands, a '#' and the trailing blank included.
  EXPECT_EQ(steps[8].Text, "Hi # there, 世界 ");
  EXPECT_EQ(steps[9].Ms, 250u);
  EXPECT_EQ(steps[10].Text, "out/a b.PNG");
  EXPECT_EQ(steps[10].Line, 13);
  EXPECT_EQ(steps[11].Verb, TScriptVerb::Screen);
  // The CR of a CRLF ending is not part of the name.
  EXPECT_EQ(steps[11].Text, "desk.png");
}

TEST(FormScriptTest, EmptyScriptsAndByteOrderMark) {
  // Empty text, and text of only blanks and comments, gives no steps.
  EXPECT_TRUE(ParseFormScript("", "s.txt").empty());
  EXPECT_TRUE(ParseFormScript("  \n# only comments\n\t\n", "s.txt").empty());
  // A UTF-8 byte order mark before the first verb is skipped.
  const auto steps = ParseFormScript("\xEF\xBB\xBFwait 5", "s.txt");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].Ms, 5u);
}

TEST(FormScriptTest, KeyNames) {
  struct TCase {
    const char* Chord;
    std::vector<UINT> Modifiers;
    UINT Key;
  };
  // Names ignore case, a letter maps to its uppercase code ('a' to 'A'), modifiers keep their
  // written order, and F1 to F12 are accepted.
  const TCase cases[] = {
      {"Enter", {}, VK_RETURN},
      {"esc", {}, VK_ESCAPE},
      {"F4", {}, VK_F4},
      {"f12", {}, VK_F12},
      {"F1", {}, VK_F1},
      {"Alt+F4", {VK_MENU}, VK_F4},
      {"Ctrl+C", {VK_CONTROL}, 'C'},
      {"ctrl+a", {VK_CONTROL}, 'A'},
      {"7", {}, '7'},
      {"Shift+Tab", {VK_SHIFT}, VK_TAB},
      {"PageDown", {}, VK_NEXT},
      {"PgUp", {}, VK_PRIOR},
      {"Backspace", {}, VK_BACK},
      {"Delete", {}, VK_DELETE},
      {"Left", {}, VK_LEFT},
      {"Space", {}, VK_SPACE},
      {"Alt", {}, VK_MENU},  // a modifier alone is pressed and released
      {"Ctrl+Alt+Shift+Home", {VK_CONTROL, VK_MENU, VK_SHIFT}, VK_HOME},
  };
  for (const TCase& c : cases) {
    std::vector<UINT> modifiers;
    UINT key = 0;
    std::string error;
    EXPECT_TRUE(ParseKeyChord(c.Chord, modifiers, key, error)) << c.Chord << ": " << error;
    EXPECT_EQ(modifiers, c.Modifiers) << c.Chord;
    EXPECT_EQ(key, c.Key) << c.Chord;
  }
}

TEST(FormScriptTest, WrongLinesNameFileLineAndFault) {
  struct TCase {
    const char* Script;
    const char* Message;  // the start of the message
  };
  // Only the start of each message is checked. Verbs are case-sensitive. Numbers must be plain
  // integers with no '+' or fraction, and "2#3" shows a '#' with no space before it is not a
  // comment. Coordinates must lie within 16384 either way and waits within 0 to 600000 ms. shot
  // and screen need a name with something before ".png".
  const TCase cases[] = {
      {"move 1 2\nclik 3 4\n", "s.txt:2: unknown step 'clik' (steps: move, click,"},
      {"Move 1 2", "s.txt:1: unknown step 'Move'"},
      {"move 1", "s.txt:1: missing argument (move X Y)"},
      {"move", "s.txt:1: missing argument (move X Y)"},
      {"move 1 2 3", "s.txt:1: unexpected '3' (move X Y)"},
      {"move 1 x", "s.txt:1: 'x' is not a whole number (move X Y)"},
      {"move 1.5 2", "s.txt:1: '1.5' is not a whole number"},
      {"move +1 2", "s.txt:1: '+1' is not a whole number"},
      {"move 1 2#3", "s.txt:1: '2#3' is not a whole number"},
      {"move 16385 0", "s.txt:1: coordinate 16385 is out of range (-16384 to 16384)"},
      {"move 0 -99999999999999999999999", "s.txt:1: coordinate -99999999999999999999999 is out of range"},
      {"click 1 2 lft", "s.txt:1: unknown mouse button 'lft' (left, right or middle)"},
      {"double-click 1 2 right", "s.txt:1: unexpected 'right' (double-click X Y)"},
      {"drag 1 2 3", "s.txt:1: missing argument (drag X1 Y1 X2 Y2)"},
      {"key", "s.txt:1: missing argument (key NAME)"},
      {"key Ctrl C", "s.txt:1: unexpected 'C' (key NAME)"},
      {"key Foo", "s.txt:1: unknown key 'Foo' (names: A-Z"},
      {"key Ctrl+Foo", "s.txt:1: unknown key 'Foo' in 'Ctrl+Foo'"},
      {"key F13", "s.txt:1: unknown key 'F13'"},
      {"key F0", "s.txt:1: unknown key 'F0'"},
      {"key F04", "s.txt:1: unknown key 'F04'"},
      {"key Ctrl+", "s.txt:1: missing key name in 'Ctrl+'"},
      {"key +A", "s.txt:1: missing key name in '+A'"},
      {"key A+B", "s.txt:1: 'A' is not a modifier (Ctrl, Shift or Alt) in 'A+B'"},
      {"key Ctrl+Control+C", "s.txt:1: 'Control' is given twice in 'Ctrl+Control+C'"},
      {"type", "s.txt:1: missing argument (type TEXT)"},
      {"type ", "s.txt:1: missing argument (type TEXT)"},
      {"type \xC3(", "s.txt:1: the text is not valid UTF-8"},
      {"wait", "s.txt:1: missing argument (wait MS)"},
      {"wait -1", "s.txt:1: wait time -1 is out of range (0 to 600000 ms)"},
      {"wait 600001", "s.txt:1: wait time 600001 is out of range"},
      {"wait soon", "s.txt:1: 'soon' is not a whole number (wait MS)"},
      {"shot", "s.txt:1: missing argument (the .png file to write)"},
      {"shot # no file", "s.txt:1: missing argument"},
      {"shot a.jpg", "s.txt:1: 'a.jpg' is not a .png file name"},
      {"screen .png", "s.txt:1: '.png' is not a .png file name"},
  };
  for (const TCase& c : cases) {
    const std::string message = ErrorOf(c.Script);
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the expected text.
    EXPECT_EQ(message.rfind(c.Message, 0), 0u) << c.Script << "\n  gave: " << message;
    // The message must fit on one line.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// The first wrong line is named, whatever follows it; a binary file stops at its first line.
TEST(FormScriptTest, StopsAtTheFirstWrongLine) {
  EXPECT_EQ(ErrorOf("# header\r\nwait 10\r\n\r\nkey Nope\r\nclik\r\n").rfind("s.txt:4: unknown key 'Nope'", 0), 0u);
  // The explicit length keeps the NUL in the string; a line that holds one gets its own message.
  EXPECT_EQ(ErrorOf(std::string("move 1 2\0 3", 11)), "s.txt:1: the line holds a NUL byte (not a text file?)");
}

TEST(FormScriptTest, PointsMustLandOnTheDesktop) {
  const TRect desktop{0, 0, 1920, 1080};
  struct TCase {
    const char* Script;
    TPoint Origin;
    const char* Message;  // null: accepted
  };
  // The form's origin is added to each point, and the result must lie in the 1920x1080 rectangle
  // with its right and bottom edges excluded: (-100,-50) from (100,50) lands on (0,0), while
  // (1800,0) from (200,0) lands at 2000. The message names the point as written. Steps with no
  // points pass whatever the origin.
  const TCase cases[] = {
      {"click 0 0\nclick 1919 1079", {0, 0}, nullptr},
      {"click -100 -50", {100, 50}, nullptr},  // left of and above a form that is not in the corner
      {"wait 5\nclick 1920 0", {0, 0},
       "s.txt:2: point (1920, 0) is off the desktop (the form's window is at 0, 0 on a 1920 x 1080 desktop)"},
      {"move -1 5", {0, 0}, "s.txt:1: point (-1, 5) is off the desktop"},
      {"drag 10 10 10 2000", {0, 0}, "s.txt:1: point (10, 2000) is off the desktop"},
      {"up 1800 0", {200, 0}, "s.txt:1: point (1800, 0) is off the desktop (the form's window is at 200, 0"},
      {"key Esc\ntype x\nwait 1\nshot a.png", {5000, 5000}, nullptr},  // no points
  };
  for (const TCase& c : cases) {
    std::string message = "(no error)";
    try {
      CheckScriptPoints(ParseFormScript(c.Script, "s.txt"), c.Origin, desktop, "s.txt");
    } catch (const EFormScript& e) {
      message = e.what();
    }
    if (c.Message == nullptr) EXPECT_EQ(message, "(no error)") << c.Script;
    else EXPECT_EQ(message.rfind(c.Message, 0), 0u) << c.Script << "\n  gave: " << message;
  }
}

}  // namespace
}  // namespace kv::tool
