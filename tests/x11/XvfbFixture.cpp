/*
 * Runs one private Xvfb per test process and drives it with XTest input. Server() holds a
 * function-local static TServer. Its first use forks Xvfb and reads back the display number that
 * Xvfb reports over a pipe. Later uses return the same display or the recorded failure, and the
 * static's destructor ends the compositor and Xvfb when the process exits. Each input method hands
 * an XTest script to Inject, which runs it on a second connection in another thread while this
 * thread pumps the desktop, then settles 30 ms. SetUp skips a test when no display exists and
 * otherwise builds a new TX11Desktop for each test.
 */
#include "XvfbFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/vcl/Forms.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kv::test {

namespace {

// A pid of -1 marks a process that was not started; once failure is non-empty, Server() does not
// try Xvfb again.
struct TServer {
  pid_t xvfb = -1;
  pid_t compositor = -1;
  std::string display;
  std::string failure;

  ~TServer() {
    // The compositor is stopped before Xvfb, and entries at -1 or 0 are skipped; waitpid reaps
    // each child so none stays a zombie.
    for (pid_t p : {compositor, xvfb}) {
      if (p <= 0) continue;
      kill(p, SIGTERM);
      waitpid(p, nullptr, 0);
    }
  }
};

bool Executable(const char* path) { return access(path, X_OK) == 0; }

// Xvfb writes the display number it chose to -displayfd once it accepts connections.
void StartXvfb(TServer& s) {
  const char* xvfb = "/usr/bin/Xvfb";
  if (!Executable(xvfb)) {
    s.failure = "Xvfb is not installed (Debian package xvfb)";
    return;
  }
  int fds[2];
  // The test keeps the read end, and Xvfb gets the write end's descriptor number as its -displayfd
  // argument.
  if (pipe(fds) != 0) {
    s.failure = "cannot make a pipe for Xvfb";
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server left behind by a test that was killed
    close(fds[0]);
    // Xvfb's stdout and stderr go to /dev/null; the pipe's write end survives execl because pipe()
    // does not set close-on-exec.
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string fd = std::to_string(fds[1]);
    // The screen is 1280x800 at depth 24, with no TCP listener; -noreset keeps the server running
    // when its last client disconnects.
    execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset",
          static_cast<char*>(nullptr));
    // This is reached only when execl fails; _exit skips the forked copy's atexit handlers and
    // static destructors.
    _exit(127);
  }
  // The parent drops its copy of the write end so that read sees EOF if Xvfb exits before writing.
  close(fds[1]);
  s.xvfb = pid;
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Reads one byte at a time up to the newline that follows the number, so '1','\n' gives ":1".
  // The loop also stops after 10 s without data, on EOF or on a read error.
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  // With the display left empty, SetUp skips every test and prints this reason.
  if (number.empty()) s.failure = "Xvfb did not start";
  else s.display = ":" + number;
}

TServer& Server() {
  static TServer s;
  // Xvfb is started at most once per process: a success sets xvfb and a failure sets failure, and
  // either one blocks a retry.
  if (s.xvfb < 0 && s.failure.empty()) StartXvfb(s);
  return s;
}

Display* Dpy(void* p) { return static_cast<Display*>(p); }

}  // namespace

const std::string& XvfbTest::Display() { return Server().display; }

bool XvfbTest::StartCompositor() {
  TServer& s = Server();
  // A running compositor is reused for the rest of the process; only TServer's destructor stops
  // it.
  if (s.compositor > 0) return true;
  const char* path = "/usr/bin/xcompmgr";
  if (s.display.empty() || !Executable(path)) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    execl(path, path, "-d", s.display.c_str(), static_cast<char*>(nullptr));
    // _exit matters here: exit would run the forked copy of TServer's destructor, which would send
    // SIGTERM to Xvfb.
    _exit(127);
  }
  // The pid is recorded before the wait, so the compositor is ended at exit even when this call
  // returns false.
  s.compositor = pid;
  // The manager announces itself by owning _NET_WM_CM_S0.
  ::Display* d = XOpenDisplay(s.display.c_str());
  if (d == nullptr) return false;
  const Atom cm = XInternAtom(d, "_NET_WM_CM_S0", False);
  bool owned = false;
  // Checks up to 200 times, 10 ms apart, which gives the owner about two seconds to appear.
  for (int i = 0; i < 200 && !owned; ++i) {
    owned = XGetSelectionOwner(d, cm) != None;
    if (!owned) usleep(10000);
  }
  XCloseDisplay(d);
  return owned;
}

void XvfbTest::SetUp() {
  // GTEST_SKIP returns from SetUp, so desktop_ stays null and the test body does not run.
  if (Display().empty()) GTEST_SKIP() << "No X server for the X11 tests: " << Server().failure;
  desktop_ = std::make_unique<TX11Desktop>(Display());
}

void XvfbTest::TearDown() {
  // Runs while desktop_ still exists and before it is released.
  DoneApplication();
  desktop_.reset();
}

void XvfbTest::Settle(uint32_t ms) {
  desktop_->Sync();
  // The predicate is always false, so PumpUntil returns only when ms has passed.
  desktop_->PumpUntil([] { return false; }, ms);
}

void XvfbTest::Inject(const std::function<void(void*)>& script) {
  // done is atomic because the input thread writes it while PumpUntil's predicate reads it on this
  // thread.
  std::atomic<bool> done{false};
  std::thread input([&] {
    ::Display* d = XOpenDisplay(Display().c_str());
    if (d != nullptr) {
      script(d);
      // XSync makes the server process every faked event before done is set.
      XSync(d, False);
      XCloseDisplay(d);
    }
    // done is set even when the connection fails, so the pump below can return early.
    done = true;
  });
  const bool finished = desktop_->PumpUntil([&] { return done.load(); }, 10000);
  // The join is needed even after a timeout: the thread captures locals by reference, and a
  // joinable std::thread must not be destroyed.
  input.join();
  EXPECT_TRUE(finished) << "the injected input did not finish";
  // The extra 30 ms lets the desktop handle events that arrived just before done was seen.
  Settle(30);
}

namespace {

// A pause between events, as between a user's movements, so each is handled on its own.
void Step(::Display* d) {
  XSync(d, False);
  usleep(15000);
}

}  // namespace

void XvfbTest::MoveMouse(int x, int y) {
  // x and y can be captured by reference because Inject joins its thread before MoveMouse returns.
  Inject([&](void* p) {
    XTestFakeMotionEvent(Dpy(p), 0, x, y, CurrentTime);
    Step(Dpy(p));
  });
}

void XvfbTest::Click(int x, int y) {
  Inject([&](void* p) {
    XTestFakeMotionEvent(Dpy(p), 0, x, y, CurrentTime);
    Step(Dpy(p));
    // Button 1 is the left button; the press and the release are separate, synced steps.
    XTestFakeButtonEvent(Dpy(p), 1, True, CurrentTime);
    Step(Dpy(p));
    XTestFakeButtonEvent(Dpy(p), 1, False, CurrentTime);
    Step(Dpy(p));
  });
}

// In steps, as a hand moves, so the move/size loop sees the way.
void XvfbTest::Drag(TPoint from, TPoint to) {
  Inject([&](void* p) {
    XTestFakeMotionEvent(Dpy(p), 0, from.X, from.Y, CurrentTime);
    Step(Dpy(p));
    XTestFakeButtonEvent(Dpy(p), 1, True, CurrentTime);
    Step(Dpy(p));
    // Four moves at quarter steps: from (100,100) to (180,140) the pointer passes (120,110),
    // (140,120), (160,130) and (180,140). Integer division truncates a negative delta toward zero.
    for (int i = 1; i <= 4; ++i) {
      XTestFakeMotionEvent(Dpy(p), 0, from.X + (to.X - from.X) * i / 4, from.Y + (to.Y - from.Y) * i / 4, CurrentTime);
      Step(Dpy(p));
    }
    XTestFakeButtonEvent(Dpy(p), 1, False, CurrentTime);
    Step(Dpy(p));
  });
}

void XvfbTest::Type(const std::string& ascii) {
  Inject([&](void* p) {
    ::Display* d = Dpy(p);
    // Shift's key code is looked up once for the whole string.
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    for (char ch : ascii) {
      // For printable ASCII the keysym value equals the character code, e.g. 'a' is 0x61.
      const KeySym sym = ch == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(ch));
      const KeyCode code = XKeysymToKeycode(d, sym);
      // A character with no key in the current map is skipped.
      if (code == 0) continue;
      // A key whose level-0 keysym differs needs Shift: 'A' is on the key whose level-0 symbol is
      // XK_a, so Shift is held around it.
      const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
      if (shifted) XTestFakeKeyEvent(d, shift, True, CurrentTime);
      XTestFakeKeyEvent(d, code, True, CurrentTime);
      XTestFakeKeyEvent(d, code, False, CurrentTime);
      if (shifted) XTestFakeKeyEvent(d, shift, False, CurrentTime);
      Step(d);
    }
  });
}

void XvfbTest::PressChord(const std::vector<unsigned long>& keysyms) {
  Inject([&](void* p) {
    ::Display* d = Dpy(p);
    std::vector<KeyCode> codes;
    // All codes are looked up first, so every press goes out before the single Step.
    for (unsigned long sym : keysyms) codes.push_back(XKeysymToKeycode(d, sym));
    for (KeyCode code : codes) XTestFakeKeyEvent(d, code, True, CurrentTime);
    Step(d);
    // Keys are released in reverse order, so a modifier pressed first, such as Control, stays down
    // until the other keys are up.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(d, *it, False, CurrentTime);
    Step(d);
  });
}

void XvfbTest::TypeKeysym(unsigned long keysym) {
  Inject([&](void* p) {
    ::Display* d = Dpy(p);
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(d, &first, &last);
    // Fetches the whole map, perCode keysyms per key code.
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(first), last - first + 1, &perCode);
    int free = 0;
    // Searches from the highest key code down for one whose first keysym is NoSymbol. free stays 0
    // if there is none, and 0 is below every valid key code.
    for (int code = last; code >= first && free == 0; --code)
      if (map[(code - first) * perCode] == NoSymbol) free = code;
    XFree(map);
    // With no unused key, nothing is typed.
    if (free == 0) return;
    KeySym sym = keysym;
    XChangeKeyboardMapping(d, free, 1, &sym, 1);
    Step(d);
    usleep(50000);  // the desktop refreshes its map on MappingNotify
    XTestFakeKeyEvent(d, static_cast<unsigned>(free), True, CurrentTime);
    XTestFakeKeyEvent(d, static_cast<unsigned>(free), False, CurrentTime);
    Step(d);
    // The key is unmapped again so that later lookups, such as Type's, do not find this code.
    sym = NoSymbol;
    XChangeKeyboardMapping(d, free, 1, &sym, 1);
    Step(d);
  });
}

pid_t XvfbTest::StartClipboardOwner(const std::string& text) {
  int in[2];
  // Returns -1 when the pipe fails; a failed fork also returns -1, since its result is returned
  // unchanged.
  if (pipe(in) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // xclip reads the text from stdin, which is now the pipe's read end.
    dup2(in[0], 0);
    close(in[1]);
    setenv("DISPLAY", Display().c_str(), 1);
    // -loops 1 makes xclip exit after serving one request; -quiet keeps it in the foreground.
    execlp("xclip", "xclip", "-i", "-selection", "clipboard", "-quiet", "-loops", "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  // For long texts the write blocks until xclip has read past the pipe's buffer.
  const ssize_t written = write(in[1], text.data(), text.size());
  // Closing the write end gives xclip EOF, which ends its input.
  close(in[1]);
  // A short write leaves the owner less text, which the caller's comparison reports.
  (void)written;
  return pid;
}

}  // namespace kv::test
