// A changed skin configuration reaches the registered skinned forms, last registered first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/uKvMessages.h"
#include "controls/uKvSkinHelper.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Forms.h"
#include "skin/uKvSkinRes.h"

namespace kv::test {
namespace {

// Logs its name when MM_SKINRESCHANGED reaches Dispatch, before normal handling, so the log
// records the order in which the forms are told.
class TNamedForm : public TForm {
 public:
  TNamedForm(TComponent* owner, std::vector<std::string>& log, std::string name)
      : TForm(owner), FLog(log), FName(std::move(name)) {}
  void Dispatch(TMessage& m) override {
    if (m.Msg == MM_SKINRESCHANGED) FLog.push_back(FName);
    TForm::Dispatch(m);
  }

 private:
  std::vector<std::string>& FLog;
  std::string FName;
};

TEST(SkinResBroadcast, ReachesTheSkinnedFormsLastRegisteredFirst) {
  THeadlessDesktop desktop;
  // A temporary directory serves as gKvSkinBasePath while the resource applies; the saved path is
  // restored and the directory is removed at the end.
  const std::filesystem::path base = std::filesystem::temp_directory_path() / "kv_broadcast_test";
  std::filesystem::create_directories(base);
  const String savedBase = gKvSkinBasePath;
  gKvSkinBasePath = Utf8ToString(base.string());
  std::vector<std::string> log;
  auto* a = new TNamedForm(&Application(), log, "A");
  auto* b = new TNamedForm(&Application(), log, "B");
  auto* plain = new TNamedForm(&Application(), log, "plain");  // not skinned: not told
  // Each form gets its window handle before the broadcast.
  for (TForm* f : {static_cast<TForm*>(a), static_cast<TForm*>(b), static_cast<TForm*>(plain)}) f->HandleNeeded();
  // Only a and b are registered, with no skin object; plain is never registered and so is never
  // logged.
  TKvFormSkinHelperObj().Add(a, nullptr);
  TKvFormSkinHelperObj().Add(b, nullptr);
  {
    TKvSkinRes res(nullptr);
    log.clear();
    res.Apply();
  }
  // Registered A then B, the forms are told B then A.
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
  // The forms are unregistered from the shared list before DoneApplication frees them.
  TKvFormSkinHelperObj().Remove(a);
  TKvFormSkinHelperObj().Remove(b);
  DoneApplication();
  gKvSkinBasePath = savedBase;
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace kv::test
