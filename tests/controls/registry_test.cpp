// The skinned-form and skinned-control lists, and the edit items' small persistent values.
#include <gtest/gtest.h>

#include <vector>

#include "controls/uKvLocateObj.h"
#include "controls/uKvSkinHelper.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"

namespace kv::test {
namespace {

// Stand-ins: the lists only keep and compare the pointers.
TCustomForm* FormAt(int i) { return reinterpret_cast<TCustomForm*>(static_cast<uintptr_t>(0x1000 + 16 * i)); }
TKvSkinForm* SkinAt(int i) { return reinterpret_cast<TKvSkinForm*>(static_cast<uintptr_t>(0x9000 + 16 * i)); }

// Add appends without merging duplicate forms, and Get and IndexOf return the first record for a
// form, so FormAt(1) finds SkinAt(1) while the list is [1→S1, 2→S2, 1→S3].
TEST(KvFormSkinHelper, KeepsOrderAndFindsTheFirstRecord) {
  TKvFormSkinHelper helper;
  EXPECT_EQ(helper.Get(FormAt(1)), nullptr);
  EXPECT_EQ(helper.IndexOf(FormAt(1)), -1);
  helper.Add(FormAt(1), SkinAt(1));
  helper.Add(FormAt(2), SkinAt(2));
  helper.Add(FormAt(1), SkinAt(3));
  ASSERT_EQ(helper.Count(), 3);
  EXPECT_EQ(helper.IndexOf(FormAt(2)), 1);
  EXPECT_EQ(helper.Get(FormAt(1))->KvSkinObj, SkinAt(1));
  // Remove drops only the first record for the form: [1→S1, 2→S2, 1→S3] becomes [2→S2, 1→S3], so
  // the later record now answers for FormAt(1) and FormAt(2) moves to index 0.
  helper.Remove(FormAt(1));
  EXPECT_EQ(helper.Get(FormAt(1))->KvSkinObj, SkinAt(3));
  EXPECT_EQ(helper.Items(0)->Form, FormAt(2));
  // Removing a form that has no record changes nothing, and Count stays 2.
  helper.Remove(FormAt(7));  // never added
  EXPECT_EQ(helper.Count(), 2);
  // Items checks its index and throws std::out_of_range past the last record.
  EXPECT_THROW(helper.Items(5), std::out_of_range);
}

TEST(KvWinControlHelper, AddRemoveKeepsOrder) {
  // TKvWinControlHelperObj returns one shared instance, as checked at the end, so the test
  // measures from the size it finds and removes everything it adds.
  TKvWinControlHelper& helper = TKvWinControlHelperObj();
  const size_t before = helper.Items().size();
  TControl* a = reinterpret_cast<TControl*>(static_cast<uintptr_t>(0x100));
  TControl* b = reinterpret_cast<TControl*>(static_cast<uintptr_t>(0x200));
  helper.Add(a);
  helper.Add(b);
  // b comes after the existing entries and a, at index before + 1.
  EXPECT_EQ(helper.IndexOf(b), static_cast<int>(before) + 1);
  helper.Remove(a);
  // A second Remove of the same control neither throws nor disturbs the other entries.
  helper.Remove(a);
  EXPECT_EQ(helper.IndexOf(a), -1);
  helper.Remove(b);
  EXPECT_EQ(helper.Items().size(), before);
  EXPECT_EQ(&helper, &TKvWinControlHelperObj());
}

// Assign copies through the setters, so the target's OnChange fires once for each value that
// differs: X 0→4 and Align to agRight give 2, while Y stays 0 and fires nothing.
TEST(KvLocateObj, AssignCopiesThroughSettersAndRefusesOtherClasses) {
  TKvLocateObj a, b;
  int changes = 0;
  b.SetOnChange([&](TObject*) { ++changes; });
  a.SetX(4);
  a.SetAlign(agRight);
  b.Assign(&a);
  EXPECT_EQ(b.X(), 4);
  EXPECT_EQ(b.Y(), 0);
  EXPECT_EQ(b.Align(), agRight);
  EXPECT_EQ(changes, 2);  // X and Align changed, Y did not
  TKvSpaceSize other;
  EXPECT_THROW(b.Assign(&other), EConvertError);
}

TEST(KvSpaceSize, ChangesOnlyWhenAValueChanges) {
  TKvSpaceSize s;
  int changes = 0;
  s.SetOnChange([&](TObject*) { ++changes; });
  // Active starts true and Left starts 0, so setting those values again fires nothing; Active and
  // Bottom then change once each, which gives 2.
  EXPECT_TRUE(s.Active());
  s.SetActive(true);
  s.SetLeft(0);
  EXPECT_EQ(changes, 0);
  s.SetActive(false);
  s.SetBottom(3);
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace kv::test
