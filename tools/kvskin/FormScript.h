// The input scripts of `kvskin render-form --script`: one step per line, read whole before any
// step runs, so a mistake anywhere stops the run before the form sees any input.
//
//   move X Y                        click X Y [left|right|middle]   double-click X Y
//   down X Y [button]               up X Y [button]                 drag X1 Y1 X2 Y2
//   key NAME (Enter, Ctrl+C, ...)   type TEXT (the rest of the line) wait MS
//   shot FILE.png (the form)        screen FILE.png (the desktop)
//
// `#` starts a comment (except inside the text of `type`); blank lines are ignored.
// Coordinates are pixels from the top-left corner of the form's window as it is when the
// script starts, so a step lands on the same screen point even after the form moved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Geometry.h"
#include "platform/win/Input.h"

namespace kv::tool {

// A script that cannot run; the message is "FILE:LINE: what is wrong".
class EFormScript : public Exception {
 public:
  using Exception::Exception;
};

enum class TScriptVerb { Move, Click, DoubleClick, Down, Up, Drag, Key, Type, Wait, Shot, Screen };

struct TScriptStep {
  TScriptVerb Verb = TScriptVerb::Move;
  int Line = 0;
  TPoint At;  // every pointer step; the start of a drag
  TPoint To;  // the end of a drag
  TMouseButton Button = TMouseButton::Left;
  std::vector<UINT> Modifiers;  // key: held down, in this order, around Key
  UINT Key = 0;
  std::string Text;  // type: the UTF-8 text; shot and screen: the file name
  uint32_t Ms = 0;   // wait
};

// Limits that keep every number a script can hold meaningful.
constexpr int32_t kMaxScriptCoordinate = 16384;
constexpr uint32_t kMaxScriptWaitMs = 600000;

// All steps of the script text, or EFormScript naming fileName and the first wrong line.
std::vector<TScriptStep> ParseFormScript(std::string_view text, const std::string& fileName);

// The virtual key of a key name ("Enter", "F4", "A", "PageUp", "Ctrl", ...; any case) with its
// modifiers ("Ctrl+Shift+Tab"); false with a message in `error` for a name it does not know.
bool ParseKeyChord(std::string_view chord, std::vector<UINT>& modifiers, UINT& key, std::string& error);

// Checks that every point of the script, measured from `origin` (the form window's top-left
// corner on the screen), lies on the desktop; EFormScript names the first line that does not.
void CheckScriptPoints(const std::vector<TScriptStep>& steps, TPoint origin, const TRect& desktop,
                       const std::string& fileName);

}  // namespace kv::tool
