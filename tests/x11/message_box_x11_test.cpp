// A message box on a real X server: shown modally, it takes a user's click on a button.
#include <unistd.h>

#include <atomic>
#include <thread>

#include "XvfbFixture.h"
#include "controls/uKvSkinButton.h"
#include "forms/uKvSkinFormsRegister.h"
#include "notify/uKvSkinMessageBox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "skin/uKvSkinResManager.h"

// After the library's headers: Xlib's macros would clash with their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kv::test {

class MessageBoxX11Test : public XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped()) return;
    InstallKvSkinImageLookup();
    RegisterKvSkinForms();
  }
  void TearDown() override {
    SetKvMessageBoxShowHook(nullptr);
    DoneApplication();
    XvfbTest::TearDown();
  }
};

TEST_F(MessageBoxX11Test, ClickOnAButtonEndsTheModalBoxWithItsResult) {
  std::atomic<int> clickX{-1}, clickY{-1};
  SetKvMessageBoxShowHook([&](TKvSkinMessageForm* box) {
    // Should the click go astray, the box still ends (and the test fails) instead of waiting.
    auto* rescue = new TTimer(box);
    rescue->SetInterval(10000);
    rescue->SetOnTimer([box](TObject*) { box->SetModalResult(mrAbort); });
    box->OnShow = [box, &clickX, &clickY](TObject*) {
      const TKvSkinButton* no = box->Buttons().at(1);
      const TPoint p = no->ClientToScreen(TPoint{no->Width() / 2, no->Height() / 2});
      clickY = p.Y;
      clickX = p.X;
    };
  });
  // The user: waits for the box to appear, then clicks its second button.
  std::thread user([&] {
    while (clickX.load() < 0) usleep(10000);
    usleep(300000);  // the window is mapped and painted meanwhile
    ::Display* d = XOpenDisplay(Display().c_str());
    if (d == nullptr) return;
    XTestFakeMotionEvent(d, 0, clickX, clickY, CurrentTime);
    XSync(d, False);
    usleep(15000);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    usleep(15000);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
  });
  const int result = KvMessageBox(u"Question", u"Go on?", biConfirmation, MsgButtons({mbYes, mbNo}));
  user.join();
  EXPECT_EQ(result, mrNo);
}

}  // namespace kv::test
