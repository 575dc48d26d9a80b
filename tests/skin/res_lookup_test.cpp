// Registry lookups: identifiers, the event, image files named by path and their search order.
#include <fstream>

#include "RegistryFixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Each identifier is checked for its mark text, its scale and its trimmed form. Characters after
// the digits, as in "@DPI300x", are ignored. A mark too short to read still counts as text but
// gives ds100.
TEST(ResDPISuffix, SuffixFunctions) {
  struct TCase {
    const char* ResID;
    const char* Text;
    TKvResDPIScale Scale;
    const char* Trimmed;
  } const kCases[] = {
      {"KvSkinButton", "", ds100, "KvSkinButton"},
      {"KvSkinButton@DPI150", "@DPI150", ds150, "KvSkinButton"},
      {"KvSkinButton@DPI200", "@DPI200", ds200, "KvSkinButton"},
      {"KvSkinButton@DPI300x", "@DPI300", ds300, "KvSkinButton"},
      {"KvSkinButton@DPI100", "@DPI100", ds100, "KvSkinButton"},
      {"A@DPI15", "@DPI15", ds100, "A"},          // fewer than 7 characters left
      {"A@dpi150", "", ds100, "A@dpi150"},        // the mark is case-sensitive
      {"A@DPI150@DPI200", "@DPI150", ds150, "A"},  // the first mark counts
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.ResID);
    EXPECT_EQ(GetDPIScaleTextFromResID(S(c.ResID)), S(c.Text));
    EXPECT_EQ(GetDPIScaleFromResID(S(c.ResID)), c.Scale);
    EXPECT_EQ(TrimDPIScaleText(S(c.ResID)), S(c.Trimmed));
  }
  // IncludeDPIScaleText replaces an existing mark. ds100 removes the mark altogether.
  EXPECT_EQ(IncludeDPIScaleText(u"X@DPI300", ds150), u"X@DPI150");
  EXPECT_EQ(IncludeDPIScaleText(u"X@DPI300", ds100), u"X");
}

TEST(ResDPISuffix, ScaleOfValue) {
  // Up to 1.0 gives ds100, and anything above it up to 1.75 gives ds150. 1.995 already gives
  // ds200, and 2.995 already gives ds300. Values beyond 3 stay at ds300.
  const std::pair<double, TKvResDPIScale> kCases[] = {{0.5, ds100}, {1.0, ds100}, {1.01, ds150}, {1.25, ds150},
                                                      {1.75, ds150}, {1.995, ds200}, {2.5, ds200}, {2.995, ds300},
                                                      {4.0, ds300}};
  for (const auto& [value, scale] : kCases) EXPECT_EQ(DPIScaleOfValue(value), scale) << value;
}

// Identifiers are trimmed of spaces, tabs, CR and LF at both ends and compared without case. A
// shorter name or an inner space does not match.
TEST_F(RegistryTest, IdentifiersAreTrimmedAndCaseInsensitive) {
  TKvSkinImage* button = R->GetImageByName(u"KvSkinButton", false);
  ASSERT_NE(button, nullptr);
  for (const char* id : {"kvskinbutton ", "  KVSKINBUTTON", "\tKvSkinButton\r\n"})
    EXPECT_EQ(R->GetImageByName(S(id), false), button) << id;
  for (const char* id : {"", "   ", "KvSkinButto", "KvSkin Button"}) EXPECT_EQ(R->GetImageByName(S(id), false), nullptr) << id;
}

// The handler sees found and missing identifiers with the registry as sender, and it may supply an
// image for a miss. A blank identifier returns nullptr without calling it.
TEST_F(RegistryTest, OnGetImageSeesEveryLookupButEmptyOnes) {
  std::vector<String> seen;
  TKvSkinImage* replacement = R->GetImageByName(u"KvSkinCheckBox", false);
  R->OnGetImage = [&](TObject* sender, const String& id, TKvSkinImage*& image) {
    EXPECT_EQ(sender, R);
    seen.push_back(id);
    if (id == u"missing") image = replacement;
  };
  EXPECT_EQ(R->GetImageByName(u"missing", false), replacement);
  EXPECT_NE(R->GetImageByName(u"KvSkinButton", false), replacement);
  EXPECT_EQ(R->GetImageByName(u"  ", false), nullptr);
  EXPECT_EQ(seen, (std::vector<String>{u"missing", u"KvSkinButton"}));
}

// After installation, the global KvGetImageByName answers through R.
TEST_F(RegistryTest, InstalledBehindTheSeam) {
  InstallKvSkinImageLookup();
  EXPECT_EQ(KvGetImageByName(u"KvSkinBtn_close", false), R->GetImageByName(u"KvSkinBtn_close", false));
  EXPECT_NE(KvGetImageByName(u"KvSkinBtn_close", false), nullptr);
}

// The second add under a case variant is kept, but lookups find the first item.
TEST_F(RegistryTest, DuplicateIdentifiersResolveToTheFirst) {
  TOwned<TBitmap32> red = FilledBitmap(2, 2, clRed32), blue = FilledBitmap(3, 3, clBlue32);
  const int first = R->AddRes(red.get(), u"Twice", u"");
  R->AddRes(blue.get(), u"TWICE", u"");
  EXPECT_EQ(R->IndexOfRes(u"twice"), first);
}

// The index must notice items added, renamed and removed behind its back.
TEST_F(RegistryTest, IndexFollowsDirectChangesOfTheList) {
  // The item is added and renamed on the list directly, not through the registry, yet IndexOfRes
  // follows both changes.
  TKvSkinBitmapItem* item = Main().Bitmaps()->Add();
  item->SetResID(u"Direct");
  EXPECT_EQ(R->IndexOfRes(u"direct"), item->Index());
  item->SetResID(u"Renamed");
  EXPECT_EQ(R->IndexOfRes(u"direct"), -1);
  EXPECT_EQ(R->IndexOfRes(u"renamed"), item->Index());
  // The renamed item was last, so after the shift its index is Count - 1.
  Main().Bitmaps()->Delete(0);  // shifts every index
  EXPECT_EQ(R->IndexOfRes(u"renamed"), Main().Count() - 1);
  EXPECT_EQ(R->IndexOfRes(u"KvSkinButton"), 0);
}

// --- image files

class RegistryFileTest : public RegistryTest {
 protected:
  // The current folder is moved into a temporary folder and restored in TearDown before the base
  // fixture tears down.
  void SetUp() override {
    RegistryTest::SetUp();
    FOldCwd = fs::current_path();
    fs::current_path(FCwd.Path());
  }
  void TearDown() override {
    fs::current_path(FOldCwd);
    RegistryTest::TearDown();
  }
  TTempDir FCwd, FDesign;
  fs::path FOldCwd;
};

// Backslashes are read as separators. The current folder's 3-wide picture wins over the design
// folder's 5-wide one, which is only a fallback. A second spelling returns the same loaded image.
TEST_F(RegistryFileTest, RelativePathsAreTriedInTheCurrentFolderThenTheDesignFolder) {
  WritePng(FCwd.Path() / "icons/ok.png", 3, 2, clRed32);
  WritePng(FDesign.Path() / "icons/ok.png", 5, 4, clBlue32);
  WritePng(FDesign.Path() / "icons/design.png", 7, 6, clGreen32);
  gKvDesignBasePath = FDesign.Name();
  TKvSkinImage* ok = R->GetImageByName(u"icons\\ok.png", false);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Width(), 3);
  EXPECT_EQ(R->GetImageByName(u"icons/ok.png", false), ok);  // loaded once
  TKvSkinImage* design = R->GetImageByName(u"icons/design.png", false);
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->Width(), 7);
  EXPECT_EQ(R->GetImageByName(u"icons/none.png", false), nullptr);
}

// The process id keeps the file name apart from other runs. The file is removed before the
// assertions, so a failure does not leave it behind.
TEST_F(RegistryFileTest, TheProgramFolderComesBeforeTheDesignFolder) {
  const fs::path exeDir = fs::path(StringToUtf8(ExecutableDir()));
  const std::string name = "kv_skinres_exe_" + std::to_string(::getpid()) + ".png";
  WritePng(exeDir / name, 2, 2, clRed32);
  WritePng(FDesign.Path() / name, 4, 4, clBlue32);
  gKvDesignBasePath = FDesign.Name();
  TKvSkinImage* image = R->GetImageByName(S(name), false);
  fs::remove(exeDir / name);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 2);
}

// An identifier reaches files below the folders it is looked up in, never above them.
TEST_F(RegistryFileTest, PathsThatClimbOutOfTheirFolderAreRefused) {
  // "../" and "sub/../../" climb above the current folder and are refused. "sub/../inside.png"
  // stays inside and is found.
  WritePng(FCwd.Path() / "inside.png", 2, 2, clRed32);
  WritePng(FCwd.Path().parent_path() / (FCwd.Path().filename().string() + "_outside.png"), 2, 2, clRed32);
  const std::string outside = "../" + FCwd.Path().filename().string() + "_outside.png";
  EXPECT_EQ(R->GetImageByName(S(outside), false), nullptr);
  EXPECT_EQ(R->GetImageByName(u"sub/../../x.png", false), nullptr);
  EXPECT_NE(R->GetImageByName(u"sub/../inside.png", false), nullptr);
  fs::remove(FCwd.Path().parent_path() / (FCwd.Path().filename().string() + "_outside.png"));
  // CombineInside normalises separators and resolves "." and "..". It returns "" when the result
  // would leave the base, including an absolute path given with a base.
  const std::pair<const char*, const char*> kCases[] = {
      {"a/b.png", "a/b.png"}, {"a\\b.png", "a/b.png"}, {"./a/../b.png", "b.png"}, {"..", ""}, {"a/../..", ""}};
  for (const auto& [in, out] : kCases) EXPECT_EQ(CombineInside(u"", S(in)), S(out)) << in;
  EXPECT_EQ(CombineInside(u"/base", u"/etc/passwd"), u"");
}

// Full alpha loads as dmOpaque. Alpha 128 loads as dmBlend and keeps the pixel's alpha unchanged.
TEST_F(RegistryFileTest, FilePicturesKeepTheirTransparency) {
  WritePng(FCwd.Path() / "solid.png", 2, 2, clRed32);
  WritePng(FCwd.Path() / "glass.png", 2, 2, Color32(0, 0, 255, 128));
  EXPECT_EQ(R->GetImageByName(u"solid.png", false)->DrawMode(), dmOpaque);
  EXPECT_EQ(R->GetImageByName(u"glass.png", false)->DrawMode(), dmBlend);
  EXPECT_EQ(R->GetImageByName(u"glass.png", false)->Pixel(1, 1), Color32(0, 0, 255, 128));
}

// The failed load raises, and nothing is left in the run-time list.
TEST_F(RegistryFileTest, AnUnreadableFileRaises) {
  std::ofstream(FCwd.Path() / "broken.png") << "not a picture";
  EXPECT_ANY_THROW(R->GetImageByName(u"broken.png", false));
  EXPECT_EQ(R->RunTimeImageList()->Count(), 0);
}

// At 192 PPI the file is enlarged by 2 (10 to 20) and stored in the run-time list under
// "pic.png@DPI200".
TEST_F(RegistryFileTest, AtHighDPIFilesAreEnlargedAndKeyedWithTheSuffix) {
  WritePng(FCwd.Path() / "pic.png", 10, 4, clRed32);
  UsePPI(192);
  TKvSkinImage* image = R->GetImageByName(u"pic.png", true);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 20);
  EXPECT_EQ(image->DrawMode(), dmBlend);
  EXPECT_EQ(R->IndexOfFileName_RunTime(u"pic.png@DPI200"), 0);
}

// Deleting a file picture empties the run-time list and moves the version, as a change to the main
// list does.
TEST_F(RegistryFileTest, DeletingARunTimePictureMovesTheVersion) {
  WritePng(FCwd.Path() / "pic.png", 2, 2, clRed32);
  ASSERT_NE(R->GetImageByName(u"pic.png", false), nullptr);
  const int version = gResVersion;
  R->Delete(u"pic.png");
  EXPECT_EQ(R->RunTimeImageList()->Count(), 0);
  EXPECT_NE(gResVersion, version);
}

}  // namespace
}  // namespace kv::test
