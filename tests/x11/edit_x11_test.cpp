// A skinned edit on a real X server: typed keys, an input method's commit of Chinese, the input
// method switched off for the edit, and copy and paste with other clients through CLIPBOARD.
//
// Xvfb runs no input-method server, so the commit comes from Xlib's own input method: a compose
// table given through XCOMPOSEFILE turns the keys z, w into "中文", which the input method hands
// over as its result (a key event without a key code), exactly as a server's commit arrives.
#include <cstdlib>
#include <fstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "XvfbFixture.h"
#include "edits/uKvSkinEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace kv::test {

namespace {

constexpr const char16_t* kComposed = u"\u4e2d\u6587";  // what z, w compose to

// Another client of the server, reading the CLIPBOARD selection while the desktop is pumped.
class TClipboardPeer {
 public:
  explicit TClipboardPeer(const std::string& display) : FDpy(XOpenDisplay(display.c_str())) {
    if (FDpy != nullptr) FWin = XCreateSimpleWindow(FDpy, DefaultRootWindow(FDpy), 0, 0, 1, 1, 0, 0, 0);
  }
  ~TClipboardPeer() {
    if (FDpy != nullptr) XCloseDisplay(FDpy);
  }
  TClipboardPeer(const TClipboardPeer&) = delete;
  TClipboardPeer& operator=(const TClipboardPeer&) = delete;

  Window Owner() { return XGetSelectionOwner(FDpy, Atom("CLIPBOARD")); }

  // The selection as UTF-8, nothing when no answer came within the time.
  std::optional<std::string> Read(TX11Desktop& desktop) {
    const ::Atom prop = Atom("KV_PEER");
    XConvertSelection(FDpy, Atom("CLIPBOARD"), Atom("UTF8_STRING"), prop, FWin, CurrentTime);
    XFlush(FDpy);
    std::optional<std::string> text;
    desktop.PumpUntil([&] {
      XEvent ev;
      if (XCheckTypedWindowEvent(FDpy, FWin, SelectionNotify, &ev) == 0) return false;
      text = std::string();
      if (ev.xselection.property == None) return true;
      ::Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(FDpy, FWin, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                             &data) == Success && data != nullptr)
        text->assign(reinterpret_cast<char*>(data), count);
      if (data != nullptr) XFree(data);
      return true;
    }, 5000);
    return text;
  }

 private:
  ::Atom Atom(const char* name) { return XInternAtom(FDpy, name, False); }
  ::Display* FDpy;
  Window FWin = 0;
};

// Restores an environment variable when the test ends.
class TEnvVar {
 public:
  TEnvVar(const char* name, const std::string& value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    setenv(name, value.c_str(), 1);
  }
  ~TEnvVar() {
    if (FOld) setenv(FName, FOld->c_str(), 1);
    else unsetenv(FName);
  }
  TEnvVar(const TEnvVar&) = delete;
  TEnvVar& operator=(const TEnvVar&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

// A tip beside the edit: a pop-up that never activates.
class TTipForm : public TForm {
 public:
  TTipForm() : TForm(nullptr) {
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TForm::CreateParams(params);
    params.Style = WS_POPUP;
    params.ExStyle |= WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
  }
};

}  // namespace

class EditX11Test : public XvfbTest {
 protected:
  void SetUp() override {
    composeFile_ = ::testing::TempDir() + "kv_edit_x11_compose";
    std::ofstream(composeFile_) << "<z> <w> : \"\xe4\xb8\xad\xe6\x96\x87\"\n";
    // Xlib's own input method with this table, whatever the machine's settings.
    compose_ = std::make_unique<TEnvVar>("XCOMPOSEFILE", composeFile_);
    modifiers_ = std::make_unique<TEnvVar>("XMODIFIERS", "@im=none");
    XvfbTest::SetUp();
    if (IsSkipped()) return;
    form_ = new TForm(&Application());
    form_->SetPosition(poDesigned);
    form_->SetBoundsRect(Bounds(100, 100, 320, 120));
    edit_ = new TKvSkinEdit(form_);
    edit_->SetParent(form_);
    edit_->SetBounds(20, 20, 240, 26);
    form_->Show();
    Settle(200);
    const TRect r = WindowRect(edit_->Handle());
    Click(r.Left + 30, r.Top + 13);
    ASSERT_TRUE(desktop_->PumpUntil([&] { return GetFocus() == edit_->Handle(); }, 2000));
  }
  void TearDown() override {
    if (form_ != nullptr) form_->Free();
    XvfbTest::TearDown();
    modifiers_.reset();
    compose_.reset();
    std::remove(composeFile_.c_str());
  }

  // Waits (bounded) for the edit to show `text`; true when it did.
  bool EditShows(const String& text) {
    return desktop_->PumpUntil([&] { return edit_->Text() == text; }, 2000);
  }

  std::string composeFile_;
  std::unique_ptr<TEnvVar> compose_, modifiers_;
  TForm* form_ = nullptr;
  TKvSkinEdit* edit_ = nullptr;
};

TEST_F(EditX11Test, TypedTextAndAnInputMethodCommitReachTheEdit) {
  int changes = 0;
  edit_->OnChange = [&](TObject*) { ++changes; };
  Type("ab");
  Type("zw");
  Type("c");
  EXPECT_TRUE(EditShows(String(u"ab") + kComposed + u"c")) << StringToUtf8(edit_->Text());
  EXPECT_EQ(edit_->CursorPos(), 5);
  // The commit came as one composition result, not as two typed characters.
  EXPECT_EQ(changes, 4);
}

TEST_F(EditX11Test, WithTheInputMethodOffTheKeysTypeThemselves) {
  edit_->SetDisableIME(true);
  Type("zw");
  EXPECT_TRUE(EditShows(u"zw")) << StringToUtf8(edit_->Text());
  edit_->SetDisableIME(false);
  Type("zw");
  EXPECT_TRUE(EditShows(String(u"zw") + kComposed)) << StringToUtf8(edit_->Text());
}

TEST_F(EditX11Test, CopiedTextReachesAnotherClient) {
  edit_->SetText(String(u"copy ") + kComposed);
  edit_->SelectAll();
  PressChord({XK_Control_L, XK_c});
  TClipboardPeer peer(Display());
  const std::optional<std::string> got = peer.Read(*desktop_);
  ASSERT_TRUE(got.has_value()) << "no answer from the edit's program";
  EXPECT_EQ(*got, "copy \xe4\xb8\xad\xe6\x96\x87");
}

// Another program owns the clipboard; pasting takes its first line only.
TEST_F(EditX11Test, PastedTextComesFromAnotherClient) {
  TClipboardPeer peer(Display());
  const Window before = peer.Owner();
  const pid_t pid = StartClipboardOwner("\xe7\xb2\x98\xe8\xb4\xb4 paste\nsecond line");
  ASSERT_GT(pid, 0);
  const bool owned = desktop_->PumpUntil([&] { return peer.Owner() != None && peer.Owner() != before; }, 5000);
  if (owned) PressChord({XK_Control_L, XK_v});
  const bool pasted = owned && EditShows(u"\u7c98\u8d34 paste");
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(owned) << "xclip did not take the clipboard (is it installed?)";
  EXPECT_TRUE(pasted) << StringToUtf8(edit_->Text());
}

// Clicking a non-activating pop-up leaves activation, the focus and the X focus where they were:
// typing goes on in the edit.
TEST_F(EditX11Test, NonActivatingPopupLeavesTheFocusInTheEdit) {
  auto* tip = new TTipForm;
  tip->SetBoundsRect(Bounds(500, 100, 120, 40));
  tip->HandleNeeded();
  ShowWindow(tip->Handle(), SW_SHOWNOACTIVATE);
  Settle(100);
  int tipClicks = 0;
  tip->OnMouseDown = [&](TObject*, TMouseButtonKind, TShiftState, int, int) { ++tipClicks; };
  Click(560, 120);
  EXPECT_TRUE(desktop_->PumpUntil([&] { return tipClicks == 1; }, 2000));
  EXPECT_EQ(GetActiveWindow(), form_->Handle());
  EXPECT_EQ(GetFocus(), edit_->Handle());
  ::Display* peer = XOpenDisplay(Display().c_str());
  ASSERT_NE(peer, nullptr);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(peer, &focus, &revert);
  XCloseDisplay(peer);
  EXPECT_EQ(focus, desktop_->XWindowOf(form_->Handle()));
  Type("q");
  EXPECT_TRUE(EditShows(u"q")) << StringToUtf8(edit_->Text());
  tip->Free();
}

}  // namespace kv::test
