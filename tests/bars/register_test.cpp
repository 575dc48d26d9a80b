// Form files name the bar classes: after registration each one is found by name.
#include <gtest/gtest.h>

#include "bars/uKvSkinBarsRegister.h"
#include "platform/rtl/Object.h"

namespace kv::test {

TEST(BarsRegisterTest, FormFilesFindTheBarClasses) {
  RegisterKvSkinBars();
  RegisterKvSkinBars();  // twice is harmless
  for (const char* name : {"TKvSkinPanel", "TKvSkinToolbar", "TKvSkinTabset", "TKvSkinPageControl", "TKvSkinTabSheet"}) EXPECT_NE(GetClass(name), nullptr) << name;
}

}  // namespace kv::test
