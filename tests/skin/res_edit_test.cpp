// Editing through the registry: add, replace, delete, backup, restore, grey; cache mode;
// reload; the design-time resource set.
#include <fstream>

#include "RegistryFixture.h"
#include "platform/gfx/Filters.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"

namespace kv::test {
namespace {

// The moved lambda reports whether the version changed since its last call and then takes the
// current value as the new baseline.
TEST_F(RegistryTest, EveryContentChangeMovesTheVersion) {
  TOwned<TBitmap32> pic = FilledBitmap(2, 3, clRed32);
  int version = gResVersion;
  auto moved = [&] {
    const bool m = gResVersion != version;
    version = gResVersion;
    return m;
  };
  const int index = R->AddRes(pic.get(), u"New", u"a new picture");
  EXPECT_TRUE(moved());
  EXPECT_EQ(R->IndexOfRes(u"new"), index);
  EXPECT_EQ(R->ReplaceRes(u"new", pic.get()), index);
  EXPECT_TRUE(moved());
  // Replacing an unknown identifier returns -1 and leaves the version alone. Deleting an
  // identifier already gone does the same.
  EXPECT_EQ(R->ReplaceRes(u"unknown", pic.get()), -1);
  EXPECT_FALSE(moved());
  R->Delete(u"New");
  EXPECT_TRUE(moved());
  EXPECT_EQ(R->IndexOfRes(u"New"), -1);
  R->Delete(u"New");
  EXPECT_FALSE(moved());
}

// ReplaceRes updates the image object already handed out, so pointers held by callers see the new
// pixels.
TEST_F(RegistryTest, ReplacingKeepsTheImageHandedOut) {
  TKvSkinImage* image = R->GetImageByName(u"KvSkinSearch_icon", false);
  TOwned<TBitmap32> pic = FilledBitmap(4, 4, clGreen32);
  R->ReplaceRes(u"KvSkinSearch_icon", pic.get());
  EXPECT_EQ(R->GetImageByName(u"KvSkinSearch_icon", false), image);
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(image->Pixel(0, 0), clGreen32);
}

TEST_F(RegistryTest, AddFromFileNamesTheItemAfterTheFile) {
  TTempDir dir;
  WritePng(dir.Path() / "Arrow.Png", 3, 3, Color32(1, 2, 3, 100));
  // An empty identifier is taken from the file name without its extension. The alpha of 100 makes
  // the picture load with dmBlend.
  const int index = R->AddRes(dir.Name("Arrow.Png"), u"", u"from a file");
  EXPECT_EQ(Main().Bitmaps()->Items(index)->ResID(), u"Arrow");
  EXPECT_EQ(Main().Bitmap(index)->DrawMode(), dmBlend);
  // The identifier and description given to a replacement are not used.
  WritePng(dir.Path() / "b.png", 5, 5, clRed32);
  EXPECT_EQ(R->ReplaceRes(u"arrow", dir.Name("b.png"), u"Other", u"other"), index);
  EXPECT_EQ(Main().Bitmaps()->Items(index)->ResID(), u"Arrow");
  EXPECT_EQ(Main().Bitmaps()->Items(index)->Description(), u"from a file");
  EXPECT_EQ(Main().Bitmap(index)->Width(), 5);
}

// Greying first stores the coloured picture under the identifier plus "_$Bak$". Restore copies
// that backup back, and an unknown identifier gives nullptr.
TEST_F(RegistryTest, BackupRestoreAndGrey) {
  TOwned<TBitmap32> pic = FilledBitmap(2, 1, Color32(200, 40, 40, 180), dmBlend);
  R->AddRes(pic.get(), u"Colour", u"");
  TKvSkinImage* image = R->MakeGrayscaleImageByID(u"Colour", false);
  ASSERT_NE(image, nullptr);
  const TColor32 grey = ColorToGrayscale(Color32(200, 40, 40, 180));
  EXPECT_EQ(image->Pixel(0, 0), grey);
  ASSERT_GE(R->IndexOfRes(u"Colour_$Bak$"), 0);
  EXPECT_EQ(R->GetImageByName(u"Colour_$Bak$", false)->Pixel(0, 0), Color32(200, 40, 40, 180));
  // A second call starts again from the coloured picture.
  EXPECT_EQ(R->MakeGrayscaleImageByID(u"Colour", false)->Pixel(0, 0), grey);
  R->RestoreImageByID(u"Colour", false);
  EXPECT_EQ(R->GetImageByName(u"Colour", false)->Pixel(0, 0), Color32(200, 40, 40, 180));
  EXPECT_EQ(R->MakeGrayscaleImageByID(u"NoSuchPicture", false), nullptr);
}

// A second backup overwrites the existing "_$Bak$" item instead of adding one, so the count is
// unchanged and the backup now holds blue.
TEST_F(RegistryTest, BackupReplacesAnEarlierBackup) {
  TOwned<TBitmap32> red = FilledBitmap(1, 1, clRed32), blue = FilledBitmap(1, 1, clBlue32);
  R->AddRes(red.get(), u"Pic", u"");
  R->BackupImageByID(u"Pic");
  R->ReplaceRes(u"Pic", blue.get());
  const int count = Main().Count();
  R->BackupImageByID(u"Pic");
  EXPECT_EQ(Main().Count(), count);
  EXPECT_EQ(R->GetImageByName(u"Pic_$Bak$", false)->Pixel(0, 0), clBlue32);
}

// --- cache mode

TEST_F(RegistryTest, TheMainListIsCachedUntilAPictureIsUsed) {
  // Items of the built-in main list start cached. Bitmap() builds the image from the cached block
  // once, and the item stays in cache mode after that.
  TKvSkinBitmapItem& item = Item("KvSkinCheckBox");
  EXPECT_TRUE(item.CacheMode());
  TKvSkinImage* image = item.Bitmap();
  EXPECT_EQ(image->Width(), 68);
  EXPECT_EQ(image->DrawMode(), dmBlend);
  EXPECT_EQ(image->ResamplerClassName(), u"TNearestResampler");
  EXPECT_EQ(item.Bitmap(), image);  // made once from the block
  EXPECT_TRUE(item.CacheMode());
  item.DisableCacheMode();
  EXPECT_FALSE(item.CacheMode());
  EXPECT_EQ(item.Bitmap()->Width(), 68);
}

// DisableCacheMode must bring back pixels, draw mode, master alpha and outer colour exactly as
// set. With AutoCacheMode off, SetBitmap no longer caches.
TEST(SkinImageList, CacheModeRoundTripsPixelsAndSettings) {
  TOwned<TKvSkinImageList> list(new TKvSkinImageList(nullptr));
  TKvSkinBitmapItem* item = list->Bitmaps()->Add();
  TOwned<TBitmap32> pic = MakeBitmap(2, 1, {Color32(1, 2, 3, 4), Color32(5, 6, 7, 8)}, dmBlend);
  pic->SetMasterAlpha(77);
  pic->SetOuterColor(Color32(9, 9, 9));
  item->SetBitmap(pic.get());  // AutoCacheMode: cached straight away
  EXPECT_TRUE(item->CacheMode());
  item->DisableCacheMode();
  const TKvSkinImage& b = *item->Bitmap();
  EXPECT_EQ(b.Pixel(1, 0), Color32(5, 6, 7, 8));
  EXPECT_EQ(b.DrawMode(), dmBlend);
  EXPECT_EQ(b.MasterAlpha(), 77);
  EXPECT_EQ(b.OuterColor(), Color32(9, 9, 9));
  list->SetAutoCacheMode(false);
  item->SetBitmap(pic.get());
  EXPECT_FALSE(item->CacheMode());
}

// While designing, EnableCacheMode leaves items uncached.
TEST(SkinImageList, NoCacheModeWhileDesigning) {
  TOwned<TKvSkinImageList> list(new TKvSkinImageList(nullptr));
  list->SetDesigning(true);
  TKvSkinBitmapItem* item = list->Bitmaps()->Add();
  TOwned<TBitmap32> pic = FilledBitmap(1, 1, clRed32);
  item->SetBitmap(pic.get());
  list->EnableCacheMode();
  EXPECT_FALSE(item->CacheMode());
}

// Toggling AutoCacheMode also switches items added before the change.
TEST(SkinImageList, AutoCacheModeSwitchesEveryItemAtRunTime) {
  TOwned<TKvSkinImageList> list(new TKvSkinImageList(nullptr));
  list->SetAutoCacheMode(false);
  for (int i = 0; i < 3; ++i) list->Bitmaps()->Add();
  list->SetAutoCacheMode(true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list->Bitmaps()->Items(i)->CacheMode());
  list->SetAutoCacheMode(false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(list->Bitmaps()->Items(i)->CacheMode());
}

// --- module, reload, design-time set

TEST_F(RegistryTest, ReloadBringsTheBuiltInSkinBack) {
  // Reload rebinds the registry to the module's main list and moves the version, so holders of
  // cached frames re-resolve.
  R->Delete(u"KvSkinButton");
  EXPECT_EQ(R->GetImageByName(u"KvSkinButton", false), nullptr);
  const int version = gResVersion;
  R->Reload();
  EXPECT_EQ(R->ImageList(), GetKvSkinResDM_KvSkinImageListMain());
  EXPECT_EQ(GetKvSkinResDM()->Name(), u"KvSkinResDM");
  EXPECT_NE(R->GetImageByName(u"KvSkinButton", false), nullptr);
  EXPECT_NE(gResVersion, version);
}

TEST_F(RegistryTest, ResetDefaultDataNeedsTheModule) {
  TTempDir dir;
  // The default set is written into gKvInstallPath. Once the module is freed, the call raises the
  // message checked below instead.
  gKvInstallPath = dir.Name();
  R->ResetDefaultData();
  EXPECT_TRUE(FileExists(dir.Name("KvSkinDesignTimeRes.tmp")));
  FreeKvSkinResDM();
  try {
    R->ResetDefaultData();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"KvSkinResDM is not assigned");
  }
}

// When the file is missing, Refresh writes the current lists, including "Extra", and reads them
// back. With an existing file, its content replaces the main list: one item here, with the version
// moved.
TEST_F(RegistryTest, RefreshWritesAMissingSetAndReadsItBack) {
  TTempDir dir;
  const String file = dir.Name("KvSkinDesignTimeRes.tmp");
  TOwned<TBitmap32> pic = FilledBitmap(3, 3, clRed32);
  R->AddRes(pic.get(), u"Extra", u"added before the set was written");
  R->Refresh(file);  // writes the set from the lists, then reads it
  ASSERT_TRUE(FileExists(file));
  EXPECT_GE(R->IndexOfRes(u"Extra"), 0);

  // A designer's set: the main list with one picture, then the SVG list.
  TOwned<TKvSkinImageList> list(new TKvSkinImageList(nullptr));
  list->SetName(u"KvSkinImageListMain");
  list->SetAutoCacheMode(false);
  TKvSkinBitmapItem* item = list->Bitmaps()->Add();
  item->SetResID(u"OnlyOne");
  item->SetBitmap(pic.get());
  TMemoryStream m;
  WriteComponentText(m, list.get());
  WriteFileBytes(file, m.Bytes());
  const int version = gResVersion;
  R->Refresh(file);
  EXPECT_EQ(Main().Count(), 1);
  EXPECT_EQ(R->GetImageByName(u"onlyone", false)->Pixel(1, 1), clRed32);
  EXPECT_NE(gResVersion, version);
}

// The folder cannot be created, so Refresh raises instead of writing.
TEST_F(RegistryTest, RefreshWithoutAWritableFolderRaises) {
  try {
    R->Refresh(u"/proc/no_such_folder/KvSkinDesignTimeRes.tmp");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Not found KvSkinDesignTimeRes.tmp file!");
  }
}

// --- SVG items through the rasteriser seam

class RegistrySvgTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    // Draws a 10 x 10 (times the scale) square in the colour the source names.
    SetSvgRasterizer([this](const TKvSvgBrush& brush, TKvSkinImage& image, double, double scale) {
      ++FRasterised;
      const int side = static_cast<int>(10 * scale + 0.5);
      image.SetSize(side, side);
      image.Clear(brush.Source() == u"<svg red/>" ? clRed32 : clBlue32);
      return true;
    });
  }
  int FRasterised = 0;
};

// One raster per scale: the 100 % and 150 % lookups rasterise once each, and repeated lookups
// reuse them, so FRasterised ends at 2.
TEST_F(RegistrySvgTest, AnSvgItemIsRasterisedOncePerScale) {
  R->AddSvgRes(u"<svg red/>", u"Icon", u"");
  TKvSkinImage* image = R->GetImageByName(u"icon", true);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsFromSVG());
  EXPECT_EQ(image->Width(), 10);
  EXPECT_EQ(R->GetImageByName(u"Icon", false), image);
  UsePPI(144);
  TKvSkinImage* large = R->GetImageByName(u"Icon", true);
  EXPECT_EQ(large->Width(), 15);
  EXPECT_EQ(R->IndexOfFileName_RunTime(u"Icon@DPI150"), 1);
  EXPECT_EQ(R->GetImageByName(u"Icon", true), large);
  EXPECT_EQ(FRasterised, 2);
}

// An SVG item shadows a bitmap of the same name. DeleteSvg matches without case and lets the
// 340-wide bitmap through again.
TEST_F(RegistrySvgTest, SvgItemsComeBeforeBitmapsOfTheSameName) {
  R->AddSvgRes(u"<svg red/>", u"KvSkinButton", u"");
  EXPECT_EQ(R->GetImageByName(u"KvSkinButton", false)->Width(), 10);
  R->DeleteSvg(u"kvskinbutton");
  EXPECT_EQ(R->GetImageByName(u"KvSkinButton", false)->Width(), 340);
}

// ReplaceSvgRes reads the new source from the file and returns the item's index 0. The old raster
// is dropped, so the next lookup draws blue.
TEST_F(RegistrySvgTest, ReplacingAnSvgItemDropsItsRasters) {
  R->AddSvgRes(u"<svg red/>", u"Icon", u"");
  EXPECT_EQ(R->GetImageByName(u"Icon", false)->Pixel(0, 0), clRed32);
  TTempDir dir;
  std::ofstream(dir.Path() / "blue.svg") << "<svg blue/>";
  EXPECT_EQ(R->ReplaceSvgRes(u"Icon", dir.Name("blue.svg"), u"", u""), 0);
  EXPECT_EQ(R->GetImageByName(u"Icon", false)->Pixel(0, 0), clBlue32);
}

TEST_F(RegistryTest, WithoutAnSvgListOrRasteriserNamesFallThrough) {
  // The base fixture installs no rasteriser, so the SVG item yields nothing and the bitmap
  // answers. Once the SVG list is unbound, AddSvgRes returns -1.
  R->AddSvgRes(u"<svg/>", u"KvSkinButton", u"");  // no rasteriser installed
  EXPECT_EQ(R->GetImageByName(u"KvSkinButton", false)->Width(), 340);
  R->BindLists(R->ImageList(), nullptr);
  EXPECT_EQ(R->GetImageByName(u"KvSkinButton", false)->Width(), 340);
  EXPECT_EQ(R->AddSvgRes(u"<svg/>", u"X", u""), -1);
}

}  // namespace
}  // namespace kv::test
