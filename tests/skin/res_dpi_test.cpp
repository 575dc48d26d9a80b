// DPI variants made on demand.
#include "RegistryFixture.h"

namespace kv::test {
namespace {

// Width and Height are the expected variant size, and Suffix is the identifier mark it should be
// stored under.
struct TDPICase {
  int PPI;
  const char* Suffix;
  int Width, Height;  // KvSkinButton (340 x 27) resampled by PPI / 96
};

class RegistryDPITest : public RegistryTest, public ::testing::WithParamInterface<TDPICase> {};

TEST_P(RegistryDPITest, VariantIsMadeOnceAndFoundAfterwards) {
  const TDPICase& c = GetParam();
  UsePPI(c.PPI);
  const int count = Main().Count();
  // The first high-DPI lookup makes the variant and adds it to the main list as one item marked
  // "AutoAdd".
  TKvSkinImage* image = R->GetImageByName(u"KvSkinButton", true);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), c.Width);
  EXPECT_EQ(image->Height(), c.Height);
  EXPECT_EQ(image->DrawMode(), dmBlend);
  const String variant = S(std::string("KvSkinButton") + c.Suffix);
  ASSERT_GE(R->IndexOfRes(variant), 0);
  EXPECT_EQ(Item(StringToUtf8(variant)).Description(), u"AutoAdd");
  // A lookup with different letter case finds the variant just made, and the count check below
  // confirms only one item was added.
  EXPECT_EQ(R->GetImageByName(u"kvskinbutton", true), image);
  EXPECT_EQ(Main().Count(), count + 1);
  // Without UseDPIImage the base picture comes back.
  EXPECT_EQ(R->GetImageByName(u"KvSkinButton", false)->Width(), 340);
}

INSTANTIATE_TEST_SUITE_P(Scales, RegistryDPITest,
                         ::testing::Values(TDPICase{120, "@DPI150", 425, 34},   // 125 %: the 150 % slot, factor 1.25
                                           TDPICase{144, "@DPI150", 510, 40},   // 40.5 rounds to even
                                           TDPICase{192, "@DPI200", 680, 54},
                                           TDPICase{288, "@DPI300", 1020, 81}));

// The provider reports 192 PPI, but this fixture does not switch high-DPI mode on. No variant is
// resolved or made, and the list count stays the same.
TEST_F(RegistryTest, WithoutHighDPIModeTheScreenIsIgnored) {
  SetDPIProvider({nullptr, nullptr, nullptr, [] { return 192; }});
  const int count = Main().Count();
  EXPECT_EQ(R->GetImageByName(u"KvSkinButton", true)->Width(), 340);
  EXPECT_EQ(R->GetResIDByDPIScale(u"KvSkinButton"), -1);
  EXPECT_EQ(R->GetDPIScaleResID(u"KvSkinButton"), u"KvSkinButton");
  EXPECT_EQ(Main().Count(), count);
}

// At 96 PPI there is no variant slot. GetDPIScaleResID also strips an existing mark back to the
// base identifier.
TEST_F(RegistryTest, NoVariantAtOneHundredPercent) {
  UsePPI(96);
  EXPECT_EQ(R->GetResIDByDPIScale(u"KvSkinButton"), -1);
  EXPECT_EQ(R->GetDPIScaleResID(u"KvSkinButton@DPI200"), u"KvSkinButton");
}

// A variant already stored under the wanted slot is returned unscaled, so its 7-pixel width
// survives at 192 PPI.
TEST_F(RegistryTest, AStoredVariantIsUsedAsItIs) {
  TOwned<TBitmap32> own = FilledBitmap(7, 7, clRed32);
  R->AddRes(own.get(), u"KvSkinButton@DPI200", u"drawn for 200 %");
  UsePPI(192);
  EXPECT_EQ(R->GetImageByName(u"KvSkinButton", true)->Width(), 7);
}

// A variant found on the way down is enlarged only by what it lacks.
TEST_F(RegistryTest, AnIntermediateVariantIsScaledByTheRemainingFactor) {
  TOwned<TBitmap32> at150 = FilledBitmap(30, 15, clRed32);
  R->AddRes(at150.get(), u"Pic@DPI150", u"");
  TOwned<TBitmap32> base = FilledBitmap(20, 10, clBlue32);
  R->AddRes(base.get(), u"Pic", u"");
  UsePPI(288);
  TKvSkinImage* image = R->GetImageByName(u"Pic", true);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 60);
  EXPECT_EQ(image->Pixel(30, 7), clRed32);
}

// Without a base picture no variant can be made, so both the slot query and the lookup fail.
TEST_F(RegistryTest, MissingBaseGivesNoVariant) {
  UsePPI(144);
  EXPECT_EQ(R->GetResIDByDPIScale(u"NoSuchPicture"), -1);
  EXPECT_EQ(R->GetImageByName(u"NoSuchPicture", true), nullptr);
}

// The base keeps its own resampler: making a variant must not change how it is drawn.
TEST_F(RegistryTest, MakingAVariantLeavesTheBaseAsItWas) {
  // The resampler name is read before the variant is made and compared afterwards.
  UsePPI(144);
  TKvSkinImage* base = R->GetImageByName(u"KvSkinButton", false);
  const String resampler = base->ResamplerClassName();
  R->GetImageByName(u"KvSkinButton", true);
  EXPECT_EQ(base->ResamplerClassName(), resampler);
}

}  // namespace
}  // namespace kv::test
