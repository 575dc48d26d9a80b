// Skin files and the built-in skin: what the resource holds, and how bad files are refused
// without touching the skin in use.
#include <fstream>

#include "RegistryFixture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormTree.h"
#include "platform/rtl/Stream.h"
#include "skin/uKvRes.h"
#include "skin/uKvSkinFile.h"

namespace kv::test {
namespace {

// Copies the resource bytes into a vector of its own, so a test can truncate it or compare against
// it while the resource itself stays untouched.
std::vector<uint8_t> BuiltIn() {
  const std::span<const uint8_t> s = FindKvResource("tkvskinresdm");
  return {s.begin(), s.end()};
}

// Pictures are checked by position: item i of the main list must match kCases[i], so the table's
// order is the resource's order.
TEST(BuiltInSkin, HoldsEveryPictureWithItsSizeAndDrawMode) {
  struct TCase {
    const char* ResID;
    int Width, Height;
    TDrawMode Mode;
  };
  const TCase kCases[] = {
      {"KvSkinCheckBox", 68, 17, dmBlend}, {"KvSkinButton", 340, 27, dmBlend}, {"KvSkinRadiobtn", 68, 17, dmBlend},
      {"KvSkinDropdownMenu", 60, 32, dmBlend}, {"KvSkinFlatBtn", 66, 22, dmBlend},
      {"KvSkinMsgIcon_Error", 40, 40, dmBlend}, {"KvSkinMsgIcon_Warn", 40, 40, dmBlend},
      {"KvSkinMsgIcon_Info", 40, 40, dmBlend}, {"KvSkinMsgIcon_OK", 40, 40, dmBlend},
      {"KvSkinMsgIcon_Question", 40, 40, dmBlend}, {"KvSkinBorderHot", 35, 35, dmOpaque},
      {"KvSkinBorderNormal", 35, 35, dmOpaque}, {"KvSkinBtn_close", 117, 19, dmBlend}, {"KvSkinBtn_max", 84, 19, dmBlend},
      {"KvSkinBtn_mini", 84, 19, dmBlend}, {"KvSkinBtn_restore", 84, 19, dmBlend}, {"KvSkinTips_close", 54, 18, dmBlend},
      {"KvSkinSlider_dragBackground", 12, 21, dmBlend}, {"KvSkinPreview_bkg", 60, 134, dmBlend},
      {"KvSkinSlider_Aio_light_bkg", 60, 134, dmBlend}, {"KvSkinPasswordchar", 6, 6, dmBlend},
      {"KvSkinKeyboard", 20, 20, dmBlend}, {"KvSkinDrop_arrow_hot", 23, 24, dmBlend},
      {"KvSkinDrop_arrow_normal", 23, 24, dmBlend}, {"KvSkinExpand_1", 17, 17, dmBlend},
      {"KvSkinExpand_2", 17, 17, dmBlend}, {"KvSkinCancel_18_Normal", 18, 18, dmBlend},
      {"KvSkinCancel_18_Hot", 18, 18, dmBlend}, {"KvSkinMenu_bk", 182, 59, dmBlend},
      {"KvSkinMenu_hilight", 22, 22, dmBlend}, {"KvSkinMenu_sub_arrow", 21, 11, dmBlend},
      {"KvSkinMenu_icon_check", 60, 20, dmBlend}, {"KvSkinMenu_icon_radio", 60, 20, dmBlend},
      {"KvSkinTabDown", 10, 35, dmOpaque}, {"KvSkinTabHover", 10, 35, dmBlend},
      {"KvSkinTab_button_normal", 10, 25, dmBlend}, {"KvSkinTab_button_hot", 10, 25, dmBlend},
      {"KvSkinTab_button_down", 10, 25, dmBlend}, {"KvSkinBar_base", 102, 13, dmBlend},
      {"KvSkinBar_cur", 102, 13, dmBlend}, {"KvSkinScrollbar_bar_down", 10, 42, dmBlend},
      {"KvSkinScrollbar_bar_highlight", 10, 42, dmBlend}, {"KvSkinScrollbar_bar_normal", 10, 42, dmBlend},
      {"KvSkinScrollbar_bkg", 10, 62, dmBlend}, {"KvSkinScrollbar_arrowdown_normal", 10, 9, dmBlend},
      {"KvSkinScrollbar_arrowup_normal", 10, 9, dmBlend}, {"KvSkinScrollbar_horz_bkg", 34, 10, dmBlend},
      {"KvSkinScrollbar_horzbar_down", 34, 10, dmBlend}, {"KvSkinScrollbar_horzbar_highlight", 34, 10, dmBlend},
      {"KvSkinScrollbar_horzbar_normal", 34, 10, dmBlend}, {"KvSkinScrollbar_arrowleft_normal", 9, 10, dmBlend},
      {"KvSkinScrollbar_arrowright_normal", 9, 10, dmBlend}, {"KvSkinScrollbar_arrowdown_down", 10, 9, dmBlend},
      {"KvSkinScrollbar_arrowdown_highlight", 10, 9, dmBlend}, {"KvSkinScrollbar_arrowleft_down", 9, 10, dmBlend},
      {"KvSkinScrollbar_arrowleft_highlight", 9, 10, dmBlend}, {"KvSkinScrollbar_arrowright_down", 9, 10, dmBlend},
      {"KvSkinScrollbar_arrowright_highlight", 9, 10, dmBlend}, {"KvSkinScrollbar_arrowup_down", 10, 9, dmBlend},
      {"KvSkinScrollbar_arrowup_highlight", 10, 9, dmBlend}, {"KvSkinDrag_flag", 8, 8, dmBlend},
      {"KvSkinSwitch_on", 102, 17, dmBlend}, {"KvSkinSwitch_off", 102, 17, dmBlend},
      {"KvSkinMini_close_btn", 24, 12, dmBlend}, {"KvSkinColor_tabs", 360, 40, dmBlend},
      {"KvSkinBrower_back", 120, 29, dmBlend}, {"KvSkinBrower_front", 120, 29, dmBlend},
      {"KvSkinBrower_up", 29, 120, dmBlend}, {"KvSkinBrower_down", 29, 120, dmBlend},
      {"KvSkinSearch_icon", 16, 14, dmBlend}, {"KvSkinCalendar_18_N", 25, 16, dmBlend},
      {"KvSkinCalendar_18_H", 25, 16, dmBlend}, {"KvSkinSpin_normal_up", 23, 12, dmBlend},
      {"KvSkinSpin_highlight_up", 23, 12, dmBlend}, {"KvSkinSpin_pushed_up", 23, 12, dmBlend},
      {"KvSkinSpin_normal_down", 23, 12, dmBlend}, {"KvSkinSpin_highlight_down", 23, 12, dmBlend},
      {"KvSkinSpin_pushed_down", 23, 12, dmBlend}, {"KvSkinToolbtn", 87, 29, dmBlend},
      {"KvSkinCheckedCheckbox_18", 15, 15, dmBlend}, {"KvSkinCheckedCheckbox_h_18", 15, 15, dmBlend},
      {"KvSkinUncheckedCheckbox_18", 15, 15, dmBlend}, {"KvSkinUncheckedCheckbox_h_18", 15, 15, dmBlend},
      {"KvSkinSlides", 160, 69, dmBlend}};
  // Keeps the table and the loop bound below in step; adding a picture means changing the table
  // and both 84s together.
  ASSERT_EQ(std::size(kCases), 84u);
  TOwned<TKvSkinResDM> module = ReadKvSkinModule(BuiltIn());
  const TKvSkinImageList& list = *module->KvSkinImageListMain();
  ASSERT_EQ(list.Count(), 84);
  for (int i = 0; i < 84; ++i) {
    const TCase& c = kCases[i];
    SCOPED_TRACE(c.ResID);
    // Items are read by index, not looked up by ResID, so a reordered resource fails here even if
    // every picture is present.
    const TKvSkinBitmapItem& item = *list.Bitmaps()->Items(i);
    EXPECT_EQ(item.ResID(), S(c.ResID));
    EXPECT_EQ(item.Bitmap()->Width(), c.Width);
    EXPECT_EQ(item.Bitmap()->Height(), c.Height);
    EXPECT_EQ(item.Bitmap()->DrawMode(), c.Mode);
    EXPECT_EQ(item.Bitmap()->ResamplerClassName(), u"TNearestResampler");
    // Opaque pictures are opaque everywhere; the others have transparent pixels to blend.
    bool anyTransparent = false;
    // Scans Width × Height pixels, for example 35 × 35 = 1225 for KvSkinBorderHot; this is in
    // range only because width and height were already checked against the table.
    for (int p = 0; p < c.Width * c.Height; ++p) anyTransparent |= AlphaComponent(item.Bitmap()->Bits()[p]) < 255;
    // The check works both ways: a blended picture with no transparent pixel fails, and so does an
    // opaque picture with any transparent pixel.
    EXPECT_EQ(anyTransparent, c.Mode == dmBlend);
  }
  // The built-in resource holds bitmaps only; its SVG list is present but empty.
  EXPECT_EQ(module->KvSkinImageListSvg()->Count(), 0);
}

// The generator writes the stream by hand; the module's own writer must agree with it.
TEST(BuiltInSkin, TheModuleWritesTheResourceBackByteForByte) {
  const std::vector<uint8_t> stream = BuiltIn();
  TOwned<TKvSkinResDM> module = ReadKvSkinModule(stream);
  // The name is set to the one the resource's stream carries, so the written header can match byte
  // for byte.
  module->SetName(u"KvSkinResDM");
  // Passing false asks for the binary form and true asks for the text form, so the line below goes
  // binary to text, text to module, and module back to binary.
  EXPECT_TRUE(WriteKvSkinModule(module.get(), false) == stream);
  // And the text form reads back to the same module.
  EXPECT_TRUE(WriteKvSkinModule(ReadKvSkinModule(WriteKvSkinModule(module.get(), true)).get(), false) == stream);
}

// --- bad files

// A small valid skin file in text form, with `item` as the one item of the main list.
std::string SkinText(const std::string& item, const std::string& extra = "") {
  // `extra` lands among the image list's own properties, before Bitmaps, and `item` goes between
  // "item" and "end>", so both must be indented and end each line with "\n".
  return "object KvSkinResDM: TKvSkinResDM\n"
         "  object KvSkinImageListMain: TKvSkinImageList\n" + extra +
         "    Bitmaps = <\n"
         "      item\n" + item +
         "      end>\n"
         "  end\n"
         "end\n";
}

// Copies the characters only, with no terminating zero, as a file on disk would hold them.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Width, height and pixels as the text form's hex.
std::string DataLine(int width, int height, size_t pixelBytes) {
  // Writes v as four bytes, lowest first, two hex digits each: 2 gives "02000000" and -1 gives
  // "FFFFFFFF"; the 9-char buffer holds eight digits plus the terminator.
  auto le32 = [](int v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF);
    return std::string(buf);
  };
  // Each pixel byte becomes "AA", so DataLine(1, 1, 4) is the eight-digit width, the eight-digit
  // height, then eight 'A's.
  return "        Bitmap.Data = {" + le32(width) + le32(height) + std::string(pixelBytes * 2, 'A') + "}\n";
}

// A block is valid only when its pixel bytes equal Width × Height × 4. A 2 × 2 block needs 16
// bytes, so 15 and 17 are refused. A 0 × 0 block with no bytes is accepted. A negative side, or a
// side of 16385, is refused even with no pixels. In 32-bit arithmetic 65536 × 65536 × 4 wraps to
// 0, the count supplied, so that case shows the check cannot be passed by wrap-around.
TEST(SkinFile, DataBlocksMustHoldExactlyTheirPixels) {
  struct TCase {
    int Width, Height;
    size_t PixelBytes;
    bool Valid;
  } const kCases[] = {
      {2, 2, 16, true},  {0, 0, 0, true},    {2, 2, 15, false}, {2, 2, 17, false}, {-1, 2, 0, false},
      {16385, 1, 0, false}, {1, 16385, 0, false}, {65536, 65536, 0, false}, {0x7FFFFFFF, 2, 8, false},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height) + ", " + std::to_string(c.PixelBytes));
    const auto bytes = Bytes(SkinText("        ResID = 'X'\n" + DataLine(c.Width, c.Height, c.PixelBytes)));
    if (c.Valid) {
      // Only valid cases reach Bitmap(0); a refused file would throw before it.
      EXPECT_EQ(ReadKvSkinModule(bytes)->KvSkinImageListMain()->Bitmap(0)->Width(), c.Width);
    } else {
      EXPECT_THROW(ReadKvSkinModule(bytes), EReadError);
    }
  }
}

// Unknown properties are skipped at three levels: on the image list (Flavour), on the item (Shade)
// and on the item's bitmap (Bitmap.Glow). An unknown class or an unknown enum value is still
// refused, as the next test shows.
TEST(SkinFile, UnknownPropertiesOfKnownClassesAreSkipped) {
  const std::string item = "        ResID = 'X'\n        Shade = 3\n        Bitmap.Glow = True\n" + DataLine(1, 1, 4);
  TOwned<TKvSkinResDM> module = ReadKvSkinModule(Bytes(SkinText(item, "    Flavour = 'new'\n")));
  EXPECT_EQ(module->KvSkinImageListMain()->Bitmaps()->Items(0)->ResID(), u"X");
}

class SkinFileLoadTest : public RegistryTest {
 protected:
  TTempDir FDir;
};

// The bad files are: half of the built-in binary; 3 × 3 pixels with only 4 bytes; an unknown draw
// mode; an unknown resampler; an unknown class; an object named with a number; plain text; and an
// empty file.
TEST_F(SkinFileLoadTest, ABadFileChangesNothing) {
  // The button picture and the module are captured as pointers so the test can show afterwards
  // that neither was replaced.
  TKvSkinImage* button = R->GetImageByName(u"KvSkinButton", false);
  const TKvSkinResDM* module = GetKvSkinResDM();
  std::vector<uint8_t> truncated = BuiltIn();
  truncated.resize(truncated.size() / 2);
  const std::vector<std::vector<uint8_t>> kFiles = {
      truncated,
      Bytes(SkinText("        ResID = 'X'\n" + DataLine(3, 3, 4))),
      Bytes(SkinText("        ResID = 'X'\n        Bitmap.DrawMode = dmSideways\n")),
      Bytes(SkinText("        ResID = 'X'\n        Bitmap.ResamplerClassName = 'TNoSuchResampler'\n")),
      Bytes("object KvSkinResDM: TKvSkinResDM\n  object Other: TNoSuchClass\n  end\nend\n"),
      Bytes("object 1: TKvSkinResDM\nend\n"),
      Bytes("not a skin file"),
      {},
  };
  // gResVersion changes when a file loads (see the next test), so an unchanged value shows that no
  // load took effect.
  const int version = gResVersion;
  for (size_t i = 0; i < kFiles.size(); ++i) {
    SCOPED_TRACE(i);
    const String file = FDir.Name("bad" + std::to_string(i) + ".kvskin");
    WriteFileBytes(file, kFiles[i]);
    try {
      LoadKvSkinFile(file);
      // Reached only if LoadKvSkinFile returned normally.
      ADD_FAILURE() << "loaded";
    } catch (const EReadError& e) {
      // rfind with position 0 is a starts-with check on the message.
      EXPECT_EQ(e.Message().rfind(u"Invalid skin file: ", 0), 0u) << StringToUtf8(e.Message());
    }
    EXPECT_EQ(GetKvSkinResDM(), module);
    EXPECT_EQ(R->GetImageByName(u"KvSkinButton", false), button);
    EXPECT_EQ(gResVersion, version);
  }
}

// After a good load: the version moves, the new module takes the usual name, the registry's list
// is the new main list, the old pictures are gone, and 'Only' is found as "only", so this lookup
// ignores case.
TEST_F(SkinFileLoadTest, AGoodFileReplacesTheSkin) {
  const String file = FDir.Name("one.kvskin");
  WriteFileBytes(file, Bytes(SkinText("        ResID = 'Only'\n" + DataLine(1, 1, 4))));
  const int version = gResVersion;
  LoadKvSkinFile(file);
  EXPECT_NE(gResVersion, version);
  EXPECT_EQ(GetKvSkinResDM()->Name(), u"KvSkinResDM");
  EXPECT_EQ(R->ImageList(), GetKvSkinResDM_KvSkinImageListMain());
  EXPECT_EQ(R->GetImageByName(u"KvSkinButton", false), nullptr);
  EXPECT_NE(R->GetImageByName(u"only", false), nullptr);
}

}  // namespace
}  // namespace kv::test
