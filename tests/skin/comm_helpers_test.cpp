// The small helpers of uKvComm: text values, rectangles, monitors, the control tree, UTF-8
// files and paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/System.h"
#include "skin/uKvComm.h"

namespace kv::test {
namespace {

// Each pair is a text and whether IsIntString is expected to accept it; the empty text is
// rejected.
TEST(KvCommValues, IsIntStringAndColourBytes) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"", false},          {u"1234567890", true}, {u"12a", false},  {u"12345-1", true},
      {u"12345", true},      {u"1234a67890", false}, {u"-1234", true}, {u"123456789012", true},
  };
  // The text is streamed as UTF-8 to name a failing case.
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsIntString(text), expected) << StringToUtf8(text);
  uint8_t r = 0, g = 0, b = 0;
  // Red sits in the low byte of a TColor: 0x00332211 gives red 0x11, green 0x22, blue 0x33.
  TColor2RGB(static_cast<TColor>(0x00332211), r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0x11, 0x22, 0x33}));
}

TEST(KvCommRects, EdgesAndRounding) {
  // IntRect rounds halves to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2, -0.5 to 0.
  EXPECT_EQ(IntRect(TFloatRect{0.5, 1.5, 2.5, -0.5}), (TRect{0, 2, 2, 0}));
  // A value beyond the int range clamps to 2147483647.
  EXPECT_EQ(IntRect(TFloatRect{1e12, -1e12, 0, 0}).Left, 2147483647);
  TRect r = Rect(1, 2, 3, 4);
  // IncRect moves both corners by the same offset.
  IncRect(r, 10, 20);
  EXPECT_EQ(r, Rect(11, 22, 13, 24));
  EXPECT_TRUE(IsNullRect(NullRect));
  // A rectangle of zero height counts as null even when it has a width.
  EXPECT_TRUE(IsNullRect(Rect(0, 0, 5, 0)));
  EXPECT_FALSE(IsNullRect(Rect(0, 0, 1, 1)));
  // The right and bottom edges count as inside: (10, 10) lies in a 0..10 rectangle, (11, 0) does
  // not.
  EXPECT_TRUE(PointInRect(Rect(0, 0, 10, 10), TPoint{10, 10}));
  EXPECT_FALSE(PointInRect(Rect(0, 0, 10, 10), TPoint{11, 0}));
  EXPECT_TRUE(RectInRect(Rect(0, 0, 10, 10), Rect(1, 1, 9, 9)));
  // Containment is strict: a rectangle does not lie inside its equal.
  EXPECT_FALSE(RectInRect(Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)));
  EXPECT_DOUBLE_EQ(RectWidth(TFloatRect{0.5, 0, 3, 1}), 2.5);
}

TEST(KvCommScreen, WorkAreasFollowTheMonitors) {
  // The headless desktop starts with a single monitor whose work area is 1920 wide.
  THeadlessDesktop desktop;
  EXPECT_FALSE(CheckMultiMonitors());
  TRect area;
  GetPrimaryMonitorWorkArea(area);
  EXPECT_EQ(area.Width(), 1920);
  // Two monitors at 96 DPI; the first is marked primary and its work area stops 40 pixels above
  // its bottom.
  SetMonitors({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 560), 96, true},
               {Rect(800, 0, 1600, 600), Rect(800, 30, 1600, 600), 96, false}});
  EXPECT_TRUE(CheckMultiMonitors());
  // Without a monitor, the primary monitor's work area is returned.
  GetMonitorWorkArea(nullptr, area);
  EXPECT_EQ(area, Rect(0, 0, 800, 560));
  EXPECT_FALSE(IsHungAppWindowNT(nullptr));
}

// One of the library's skinned classes, and one whose name is only a piece of such names.
class TKvSkinButton : public TGraphicControl {
  KV_CLASS(TKvSkinButton, TGraphicControl)
 public:
  explicit TKvSkinButton(TComponent* owner) : TGraphicControl(owner) {}
  static void Publish(TPublisher&) {}
};
class TKvSkin : public TCustomControl {
  KV_CLASS(TKvSkin, TCustomControl)
 public:
  explicit TKvSkin(TComponent* owner) : TCustomControl(owner) {}
  static void Publish(TPublisher&) {}
};
KV_IMPLEMENT_CLASS(TKvSkinButton)
KV_IMPLEMENT_CLASS(TKvSkin)

TEST(KvCommControls, DisableVclStylesClearsTheLibrarysControlsOnly) {
  TOwned<TKvSkin> host(new TKvSkin(nullptr));
  auto* nested = new TKvSkinButton(host.get());
  nested->SetParent(host.get());
  // Only the nested button's style elements are cleared; the host TKvSkin keeps font, client and
  // border.
  DisableVclStyles(host.get());
  EXPECT_EQ(nested->StyleElements(), 0);
  EXPECT_EQ(host->StyleElements(), seFont | seClient | seBorder);
  // A null control is accepted.
  DisableVclStyles(nullptr);
}

TEST(KvCommFiles, Utf8RoundTripBomAndMissingFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_comm_files";
  std::filesystem::create_directories(dir);
  const String file = Utf8ToString((dir / "text.txt").string());
  // Reading back turns the bare line break into CR LF and ends the last line with CR LF.
  WriteUTF8File(u"第一行\n second", file);
  EXPECT_EQ(ReadUTF8File(file), u"第一行\r\n second\r\n");
  {
    std::ofstream bom(dir / "bom.txt", std::ios::binary);
    // The UTF-8 byte order mark written here must be dropped when the file is read.
    bom << "\xEF\xBB\xBF" << "caf\xC3\xA9";
  }
  EXPECT_EQ(ReadUTF8File(Utf8ToString((dir / "bom.txt").string())), u"café");
  const String missing = Utf8ToString((dir / "none.txt").string());
  // A missing file raises an Exception whose message names the path.
  try {
    ReadUTF8File(missing);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"File does not exist: " + missing);
  }
  std::filesystem::remove_all(dir);
}

TEST(KvCommFiles, AbsolutePaths) {
  // Backslashes become slashes and '.' parts vanish; '..' past the root stops at the root, while
  // on a relative base surplus '..' parts are kept; an absolute second part replaces the base, and
  // an empty base returns the second part as given.
  const std::tuple<const char16_t*, const char16_t*, const char16_t*> cases[] = {
      {u"/a/b", u"c/d.txt", u"/a/b/c/d.txt"},
      {u"/a/b/", u"../c", u"/a/c"},
      {u"/a", u"../../../x", u"/x"},
      {u"/a/b", u"/etc/x", u"/etc/x"},
      {u"C:\\skins", u".\\blue\\.\\x.png", u"C:/skins/blue/x.png"},
      {u"rel", u"../../up", u"../up"},
      {u"", u"x", u"x"},
  };
  for (const auto& [base, relative, expected] : cases)
    EXPECT_EQ(GetAbsolutePathEx(base, relative), expected) << StringToUtf8(base) << " + " << StringToUtf8(relative);
}

TEST(KvCommFiles, ExtractBetweenStrings) {
  TStringList source;
  source.SetText(u"head\n  <begin> \n one\n<BEGIN>\n <end>\ntail\n<end>");
  TStringList result;
  // The result runs from the first line matching the start marker to the next line matching the
  // end marker, both included; the '<BEGIN>' line between them is plain content.
  EXPECT_TRUE(ExtractBetweenStrings(source, result, u"<begin>", u"<end>", true));
  EXPECT_EQ(result.Text(), u"  <begin> \r\n one\r\n<BEGIN>\r\n <end>\r\n");
  TStringList upper;
  // Matching ignores letter case and surrounding spaces: '<END>' finds the line ' <end>', and the
  // end marker is then only searched in the lines after it.
  EXPECT_TRUE(ExtractBetweenStrings(source, upper, u"<END>", u"<end>", false));
  EXPECT_EQ(upper.Count(), 3);  // " <end>", "tail", "<end>"
  TStringList none;
  // An end marker that appears only before the start, or a start marker that is missing, gives
  // false and leaves the result empty.
  EXPECT_FALSE(ExtractBetweenStrings(source, none, u"tail", u"head", true));
  EXPECT_FALSE(ExtractBetweenStrings(source, none, u"missing", u"<end>", true));
  EXPECT_EQ(none.Count(), 0);
}

}  // namespace
}  // namespace kv::test
