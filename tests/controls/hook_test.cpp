// The window-procedure hook on a real form window: chain order, unhooking in every order,
// hooks that vanish while a message passes through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/uKvMessages.h"
#include "controls/uKvSkinHelper.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MessageNames.h"

namespace kv::test {
namespace {

constexpr UINT kProbe = WM_USER + 7;
using TLog = std::vector<std::string>;

// A form that notes the probe message when it reaches the form's own procedure.
class TLogForm : public TForm {
 public:
  TLogForm(TComponent* owner, TLog& log) : TForm(owner), FLog(log) {}
  void Dispatch(TMessage& m) override {
    if (m.Msg == kProbe) FLog.push_back("form");
    TForm::Dispatch(m);
  }

 private:
  TLog& FLog;
};

class TLogHook : public TKvHookWindowProc {
 public:
  TLogHook(TComponent* owner, TLog& log, std::string name)
      : TKvHookWindowProc(owner), FLog(log), FName(std::move(name)) {}
  // Runs in place of passing the probe on, once.
  std::function<void()> OnProbe;

  void NewWndProc(TMessage& m) override {
    if (m.Msg == kProbe) {
      FLog.push_back(FName);
      if (auto action = std::exchange(OnProbe, nullptr)) {
        action();
        return;
      }
    }
    TKvHookWindowProc::NewWndProc(m);
  }

 private:
  TLog& FLog;
  std::string FName;
};

class HookTest : public ::testing::Test {
 protected:
  HookTest() : form(new TLogForm(&Application(), log)) {
    form->SetBounds(10, 10, 200, 150);
    form->Show();
  }
  ~HookTest() override { DoneApplication(); }

  // The names the probe passes, sent to the form's window.
  TLog Probe() {
    log.clear();
    SendMessage(form->Handle(), kProbe, 0, 0);
    return log;
  }

  THeadlessDesktop desktop;
  TLog log;
  TLogForm* form;
};

TEST_F(HookTest, HooksRunLastMadeFirstThenTheForm) {
  auto* a = new TLogHook(form, log, "A");
  EXPECT_EQ(a->DestForm(), form);
  new TLogHook(form, log, "B");
  EXPECT_EQ(Probe(), (TLog{"B", "A", "form"}));
  // Perform goes the same way as a window message.
  log.clear();
  form->Perform(kProbe);
  EXPECT_EQ(log, (TLog{"B", "A", "form"}));
}

TEST_F(HookTest, AnyDestructionOrderLeavesTheOthersWorking) {
  // Hooks A, B, C made in that order; each case frees them in its own order and checks the
  // chain after every step.
  const std::vector<std::vector<int>> orders = {{2, 1, 0}, {0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {0, 2, 1}};
  for (const auto& order : orders) {
    std::vector<TLogHook*> hooks;
    for (const char* name : {"A", "B", "C"}) hooks.push_back(new TLogHook(form, log, name));
    std::vector<bool> alive(3, true);
    for (int index : order) {
      hooks[static_cast<size_t>(index)]->Free();
      alive[static_cast<size_t>(index)] = false;
      TLog expected;
      for (int i = 2; i >= 0; --i)
        if (alive[static_cast<size_t>(i)]) expected.push_back(std::string(1, static_cast<char>('A' + i)));
      expected.push_back("form");
      EXPECT_EQ(Probe(), expected) << "order " << order[0] << order[1] << order[2] << " after freeing " << index;
    }
  }
}

TEST_F(HookTest, NonFormOwnerOrDesignTimeHooksNothing) {
  TComponent owner(nullptr);
  auto* loose = new TLogHook(&owner, log, "loose");
  EXPECT_EQ(loose->DestForm(), nullptr);
  TMessage m{kProbe, 0, 0, 0};
  loose->NewWndProc(m);  // nothing to pass on to
  EXPECT_EQ(log, TLog{"loose"});

  form->SetDesigning(true);
  auto* designing = new TLogHook(form, log, "designing");
  form->SetDesigning(false);
  EXPECT_EQ(designing->DestForm(), nullptr);
  EXPECT_EQ(Probe(), TLog{"form"});
}

TEST_F(HookTest, FreeingTheFormFreesItsHooksCleanly) {
  new TLogHook(form, log, "A");
  new TLogHook(form, log, "B");
  form->Free();
  form = nullptr;
}

TEST_F(HookTest, HookFreedWhileAMessagePassesThroughIt) {
  auto* a = new TLogHook(form, log, "A");
  auto* b = new TLogHook(form, log, "B");
  b->OnProbe = [&] { b->Free(); };
  EXPECT_EQ(Probe(), (TLog{"B"}));
  EXPECT_EQ(Probe(), (TLog{"A", "form"}));
  a->OnProbe = [&] { a->Free(); };
  EXPECT_EQ(Probe(), (TLog{"A"}));
  EXPECT_EQ(Probe(), (TLog{"form"}));
}

TEST_F(HookTest, ForeignProcedureAboveAHookKeepsTheChain) {
  auto* a = new TLogHook(form, log, "A");
  TWndMethod below = form->WindowProc;
  form->WindowProc = [&, below](TMessage& m) {
    if (m.Msg == kProbe) log.push_back("foreign");
    below(m);
  };
  new TLogHook(form, log, "B");
  a->Free();  // cannot be spliced out from under the foreign procedure: it passes messages on
  EXPECT_EQ(Probe(), (TLog{"B", "foreign", "form"}));
}

TEST(KvMessages, NumbersAndTraceNames) {
  TKvFormSkinHelperObj();  // the registries register the names
  const std::vector<std::pair<UINT, std::string>> cases = {
      {3024, "CWM_CaptureFocus"},      {3025, "CWM_CheckParentBg"}, {3027, "MM_NCINVALIDATE"},
      {3028, "MM_HSBCHANGED"},         {3029, "MM_SKINRESCHANGED"}, {3030, "MM_INSERTNCCTRL"},
      {3031, "MM_DESTORYNCCTRL"},      {3032, "MM_INSERTMenuDlg"},  {3033, "MM_DESTORYMenuDlg"},
      {3034, "MM_SHOWINITBORDER"},     {3035, "MM_NCEDIT_RECAPTURE"}, {52057, "CM_MENU_CLOSED"},
      {52058, "CM_ENTER_MENU_LOOP"},   {52059, "CM_EXIT_MENU_LOOP"},
  };
  for (const auto& [number, name] : cases) EXPECT_EQ(MessageName(number), name);
  // The window system's own names stay its own.
  RegisterMessageName(WM_PAINT, "NOT_PAINT");
  EXPECT_EQ(MessageName(WM_PAINT), "WM_PAINT");
  EXPECT_EQ(TMID_CtrlsSIZE, 10000u);
}

}  // namespace
}  // namespace kv::test
