// Which desktop a program runs on: --backend, then KV_BACKEND, then DISPLAY.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/backend/Desktop.h"
#include "platform/rtl/Exceptions.h"

namespace kv::test {

namespace {

// Sets or clears an environment variable for one scope.
class TEnv {
 public:
  // The old value is saved before the change so the destructor can restore it; a nullptr value
  // unsets the variable.
  TEnv(const char* name, const char* value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  // A variable that was unset before is unset again rather than left empty.
  ~TEnv() {
    if (FOld) setenv(FName, FOld->c_str(), 1);
    else unsetenv(FName);
  }
  TEnv(const TEnv&) = delete;
  TEnv& operator=(const TEnv&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

}  // namespace

TEST(BackendChoice, RequestThenEnvironmentThenDisplay) {
  struct TCase {
    const char* requested;
    const char* kvBackend;
    const char* display;
    TBackendKind expected;
  };
  const TCase cases[] = {
      {"", nullptr, nullptr, TBackendKind::Headless},
      {"", nullptr, ":0", TBackendKind::X11},
      {"", "", ":0", TBackendKind::X11},  // an empty KV_BACKEND is unset
      {"", "headless", ":0", TBackendKind::Headless},
      {"", "x11", nullptr, TBackendKind::X11},
      {"headless", "x11", ":0", TBackendKind::Headless},
      {"x11", "headless", nullptr, TBackendKind::X11},
  };
  // Each iteration's TEnv objects restore both variables before the next case, so no case sees
  // another's settings.
  for (const TCase& c : cases) {
    TEnv backend("KV_BACKEND", c.kvBackend);
    TEnv display("DISPLAY", c.display);
    EXPECT_EQ(ChooseBackend(c.requested), c.expected) << c.requested << " / " << (c.kvBackend ? c.kvBackend : "-");
  }
}

TEST(BackendChoice, UnknownNamesAndMissingDisplaysAreErrors) {
  TEnv backend("KV_BACKEND", "wayland");
  // "wayland" in KV_BACKEND is not a known name, so the environment choice throws.
  EXPECT_THROW(ChooseBackend(), EArgumentException);
  // Names are case-sensitive: "x11" is accepted above, while "X11" throws here.
  EXPECT_THROW(ChooseBackend("X11"), EArgumentException);
  TEnv display("DISPLAY", ":4242");
  // The desktop is made and destroyed inside the checked statement; an Exception or any subclass
  // of it passes.
  EXPECT_THROW(MakeDesktop(TBackendKind::X11).reset(), Exception) << "no display named :4242";
}

}  // namespace kv::test
