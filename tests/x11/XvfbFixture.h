// A private X server for the X11 backend's tests: one Xvfb per test program (started on the
// first use, on a display number the server picks itself), an optional compositing manager,
// and input injected with XTest as a user's would arrive. When Xvfb cannot start, the tests
// skip with the reason.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/x11/X11Desktop.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace kv::test {

// Where the window system has the window, on the screen.
inline TRect WindowRect(HWND h) {
  TRect r;
  GetWindowRect(h, r);
  return r;
}

class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The display name (":N") of the private server; empty when it could not start.
  static const std::string& Display();
  // Starts `xclip` as another program that owns the CLIPBOARD selection with `text` (UTF-8)
  // and serves it once; returns its process, which the caller ends (kill, waitpid).
  static pid_t StartClipboardOwner(const std::string& text);
  // Starts xcompmgr on the private server (once); false when it is not installed.
  static bool StartCompositor();

  // What a user does, through XTest. The input comes from another thread, as it would from
  // the user, while this one runs the program's loops (the move/size loop is modal); each
  // returns once the desktop has handled it.
  void MoveMouse(int x, int y);
  void Click(int x, int y);
  void Drag(TPoint from, TPoint to);
  void Type(const std::string& ascii);
  // Presses a key that types keysym: a free key code is mapped to it for the press, as a
  // keyboard layout other than US would have it.
  void TypeKeysym(unsigned long keysym);
  // Holds the keys down in order and lets them go in reverse (a chord such as Ctrl+C).
  void PressChord(const std::vector<unsigned long>& keysyms);
  // Pumps the desktop for ms milliseconds of real time.
  void Settle(uint32_t ms = 60);

  std::unique_ptr<TX11Desktop> desktop_;

 private:
  // Runs the script on the input thread with its own connection (a Display*) while the
  // desktop is pumped.
  void Inject(const std::function<void(void*)>& script);
};

}  // namespace kv::test
