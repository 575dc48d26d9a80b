// TPngPictures: which frame of a strip a state gets, the frame cache, re-resolution when the
// registry or the DPI moves, and when PicturesChanged is raised.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "skin/uKvComm.h"
#include "skin/uKvSkinIntf.h"

namespace kv {
namespace {

// Every pixel tells where it came from: column in bits 10..23, row in bits 0..9.
constexpr TColor32 At(int x, int y) {
  // Alpha is fixed at 0xFF, so every strip pixel is opaque. For example At(3, 2) is 0xFF000000 | 3
  // << 10 | 2 = 0xFF000C02. Columns must stay below 16384 and rows below 1024 to keep the two
  // fields apart; the strips drawn with At are at most 340 wide and 91 high.
  return 0xFF000000u | static_cast<uint32_t>(x) << 10 | static_cast<uint32_t>(y);
}

// Without a pixel function the strip keeps whatever content the constructor gave it, for tests
// that only look at sizes.
TOwned<TKvSkinImage> MakeStrip(int width, int height, TColor32 (*pixel)(int, int) = nullptr) {
  TOwned<TKvSkinImage> strip(new TKvSkinImage(width, height));
  if (pixel)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) strip->SetPixel(x, y, pixel(x, y));
  // The blend mode is set on the strip so the frame test can check that the cut frame carries it
  // over.
  strip->SetDrawMode(dmBlend);
  return strip;
}

// A stand-in registry behind the lookup seam: identifiers map to strips, "@DPI150" variants
// answer when the DPI scale is above 1, every lookup is counted.
class PngPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TPngPictures resolves its strip through this lookup. FLookups lets tests check whether a
    // call went to the registry or was answered from the cached frame.
    SetKvImageLookup([this](const TKvResID& resID, bool useDPIImage) -> TKvSkinImage* {
      ++FLookups;
      // Only the "@DPI150" variant is offered, whatever the scale above 1. When it is absent, the
      // base strip is returned.
      if (useDPIImage && GetDPIScaleValue(nullptr) > 1)
        if (TKvSkinImage* variant = Find(resID + u"@DPI150")) return variant;
      return Find(resID);
    });
  }
  // The lookup, the DPI provider and the high-DPI flag are globals, so they are reset here to keep
  // one test's setup out of the next.
  void TearDown() override {
    SetKvImageLookup(nullptr);
    SetDPIProvider({});
    gActiveHighDPI = false;
  }

  // Unknown identifiers give nullptr, which the lookup passes back unchanged, so the pictures see
  // no strip at all.
  TKvSkinImage* Find(const TKvResID& resID) {
    auto it = FImages.find(resID);
    return it == FImages.end() ? nullptr : it->second.get();
  }
  // Replaces what the registry holds under resID and, as the registry does, moves the version.
  TKvSkinImage* Put(const TKvResID& resID, TOwned<TKvSkinImage> image) {
    // The raw pointer is taken before the move, because ownership passes to the map. Assigning to
    // an existing key replaces the earlier strip held there.
    TKvSkinImage* raw = image.get();
    FImages[resID] = std::move(image);
    // TPngPictures compares this version to decide whether its resolved strip and cached frames
    // are still valid.
    ++gResVersion;
    return raw;
  }
  void SetScreenPPI(int ppi) {
    FScreenPPI = ppi;
    // Only the fourth callback of the provider is filled; it reports the screen PPI. With the PPI
    // / 96 ratio, 144 gives the scale 1.5 that selects the "@DPI150" variant.
    SetDPIProvider({nullptr, nullptr, nullptr, [this] { return FScreenPPI; }});
  }
  // A set on the strip `resID`, counting its PicturesChanged events.
  void Use(const TKvResID& resID, int count) {
    // The count is set before the image, so the first cut already uses it.
    FPictures.SetCount(count);
    FPictures.SetImage(resID);
    // The handler is installed after the setters, and FChanges is cleared last. From the second
    // Use on, the earlier handler is already installed and would otherwise count these setup
    // calls.
    FPictures.PicturesChanged = [this](TObject*) { ++FChanges; };
    FChanges = 0;
  }

  std::map<TKvResID, TOwned<TKvSkinImage>> FImages;
  int FLookups = 0;
  int FScreenPPI = 96;
  TPngPictures FPictures;
  int FChanges = 0;
};

// Frame width is Width div Count and frame i starts at i times that. For example 340 / 5 = 68, so
// frame 3 starts at 204. Also 100 / 3 = 33, so frame 2 starts at 66. Stacked, 91 / 3 = 30 rows, so
// frame 2 starts at row 60.
TEST_F(PngPicturesTest, FramesAreCutAtMultiplesOfExtentDivCount) {
  struct TCase {
    const char* Name;
    int Width, Height, Count;
    bool MultiLine;
    int Index;
    int FrameW, FrameH;
    int FirstX, FirstY;  // where the frame starts in the strip
  };
  const TCase cases[] = {
      {"340 x 27 in 5, frame 3", 340, 27, 5, false, 3, 68, 27, 204, 0},
      {"100 x 20 in 3, last frame", 100, 20, 3, false, 2, 33, 20, 66, 0},
      {"20 x 91 stacked in 3, frame 1", 20, 91, 3, true, 1, 20, 30, 0, 30},
      {"20 x 91 stacked in 3, last frame", 20, 91, 3, true, 2, 20, 30, 0, 60},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case replaces the strip and moves the version, and it uses a fresh TPngPictures, so
    // nothing cached from an earlier case can answer.
    Put(u"Strip", MakeStrip(c.Width, c.Height, At));
    TPngPictures pictures;
    pictures.SetCount(c.Count);
    pictures.SetMultiLineMode(c.MultiLine);
    pictures.SetNormal(c.Index);
    pictures.SetImage(u"Strip");
    EXPECT_EQ(pictures.GetSingleWidth(), c.FrameW);
    EXPECT_EQ(pictures.GetSingleHeight(), c.FrameH);

    TKvSkinImage frame;
    // The default-constructed target is resized by the call to the frame's size, which the next
    // two lines check.
    ASSERT_TRUE(pictures.GetNormalImage(&frame));
    ASSERT_EQ(frame.Width(), c.FrameW);
    ASSERT_EQ(frame.Height(), c.FrameH);
    EXPECT_EQ(frame.DrawMode(), dmBlend);  // the strip's properties come along
    // Because At encodes the source coordinate, each frame pixel proves exactly which strip pixel
    // it was copied from.
    for (int y = 0; y < c.FrameH; ++y)
      for (int x = 0; x < c.FrameW; ++x)
        ASSERT_EQ(frame.Pixel(x, y), At(c.FirstX + x, c.FirstY + y)) << x << "," << y;
  }
}

// With 100 / 3 = 33, the frames cover columns 0..98, so column 99 must not appear in any of the
// three.
TEST_F(PngPicturesTest, LeftOverColumnsBelongToNoFrame) {
  Put(u"Strip", MakeStrip(100, 20, At));
  Use(u"Strip", 3);
  for (int index = 0; index < 3; ++index) {
    FPictures.SetNormal(index);
    TKvSkinImage frame;
    ASSERT_TRUE(FPictures.GetNormalImage(&frame));
    // The shift and the 14-bit mask recover the column field written by At.
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) EXPECT_NE(frame.Pixel(x, y) >> 10 & 0x3FFF, 99u);
  }
}

// A 40-wide strip in 4 gives 10-wide frames, so Normal 3, Hot 2, Pressed 1 and Disable 0 start at
// columns 30, 20, 10 and 0.
TEST_F(PngPicturesTest, EachStateGetsItsOwnFrame) {
  Put(u"Strip", MakeStrip(40, 5, At));
  Use(u"Strip", 4);
  FPictures.SetNormal(3);
  FPictures.SetHot(2);
  FPictures.SetPressed(1);
  FPictures.SetDisable(0);
  // Each getter is paired with the first column its frame should start at, and the loop calls it
  // through the member pointer.
  const std::pair<bool (TPngPictures::*)(TKvSkinImage*), int> states[] = {
      {&TPngPictures::GetNormalImage, 30},
      {&TPngPictures::GetHotImage, 20},
      {&TPngPictures::GetPressedImage, 10},
      {&TPngPictures::GetDisableImage, 0},
  };
  for (const auto& [get, firstX] : states) {
    TKvSkinImage frame;
    ASSERT_TRUE((FPictures.*get)(&frame));
    EXPECT_EQ(frame.Pixel(0, 0), At(firstX, 0));
  }
}

// Each case must return false and leave the 1 x 1 target with its marker pixel. For example 2 / 3
// = 0 gives a zero-width frame, and 2 / 3 stacked gives zero-height frames. A strip more than
// 10000 pixels on its cut axis also gives no frame.
TEST_F(PngPicturesTest, NoFrameLeavesTheTargetAlone) {
  struct TCase {
    const char* Name;
    int Width, Height, Count;
    bool MultiLine;
    int Index;
  };
  const TCase cases[] = {
      {"negative index", 30, 10, 3, false, -1},
      {"index = Count", 30, 10, 3, false, 3},
      {"Count 0", 30, 10, 0, false, 0},
      {"frame narrower than a pixel", 2, 10, 3, false, 0},
      {"frame lower than a pixel", 10, 2, 3, true, 0},
      {"strip wider than 10000", 10001, 1, 1, false, 0},
      {"strip higher than 10000", 1, 10001, 1, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Put(u"Strip", MakeStrip(c.Width, c.Height));
    TPngPictures pictures;
    pictures.SetCount(c.Count);
    pictures.SetMultiLineMode(c.MultiLine);
    pictures.SetNormal(c.Index);
    pictures.SetImage(u"Strip");
    // The marker pixel shows whether the getter wrote anything into the target before failing.
    TOwned<TKvSkinImage> target(new TKvSkinImage(1, 1));
    target->SetPixel(0, 0, 0x12345678);
    EXPECT_FALSE(pictures.GetNormalImage(target.get()));
    EXPECT_EQ(target->Width(), 1);
    EXPECT_EQ(target->Pixel(0, 0), 0x12345678u);
  }
  // The widest strip still allowed gives frames.
  Put(u"Strip", MakeStrip(10000, 1));
  Use(u"Strip", 1);
  TKvSkinImage frame;
  EXPECT_TRUE(FPictures.GetNormalImage(&frame));
  EXPECT_EQ(frame.Width(), 10000);
}

TEST_F(PngPicturesTest, MissingStripOrTargetGivesNoFrame) {
  // "NotThere" is not in the registry yet, so the first lookup finds no strip.
  Use(u"NotThere", 3);
  TKvSkinImage frame;
  EXPECT_FALSE(FPictures.GetNormalImage(&frame));
  // Put moves the version, so the failed resolution is retried on the next call and the strip is
  // found. A null target still gives false.
  Put(u"NotThere", MakeStrip(30, 10));
  EXPECT_FALSE(FPictures.GetNormalImage(nullptr));
  EXPECT_TRUE(FPictures.GetNormalImage(&frame));  // found once the registry has it
}

// Without an image nothing is resolved, so FLookups stays 0 and both sizes are 0.
TEST_F(PngPicturesTest, SingleSizeWithoutStripIsZeroAndAsksNobody) {
  TPngPictures empty;
  EXPECT_EQ(empty.GetSingleWidth(), 0);
  EXPECT_EQ(empty.GetSingleHeight(), 0);
  EXPECT_EQ(empty.SourceSize(), (TSize{0, 0}));
  EXPECT_EQ(FLookups, 0);

  Put(u"Strip", MakeStrip(30, 10));
  // Count 0 gives a single width of 0, while SourceSize still reports the resolved 30 x 10 strip.
  Use(u"Strip", 0);  // no frames: no division by zero either
  EXPECT_EQ(FPictures.GetSingleWidth(), 0);
  EXPECT_EQ(FPictures.SourceSize(), (TSize{30, 10}));
}

// Each listed change differs from the state left by Use(u"Strip", 3) and raises exactly one event.
// Re-installing the same handler counts as a change too.
TEST_F(PngPicturesTest, OnlyTheStateSettersRaisePicturesChanged) {
  const std::pair<const char*, std::function<void(TPngPictures&)>> cases[] = {
      {"Active", [](TPngPictures& p) { p.SetActive(true); }},
      {"Count", [](TPngPictures& p) { p.SetCount(5); }},
      {"Normal", [](TPngPictures& p) { p.SetNormal(2); }},
      {"Hot", [](TPngPictures& p) { p.SetHot(0); }},
      {"Disable", [](TPngPictures& p) { p.SetDisable(1); }},
      {"Image", [](TPngPictures& p) { p.SetImage(u"Other"); }},
      {"handler", [](TPngPictures& p) { p.SetPicturesChanged(p.PicturesChanged.Get()); }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    // Use resets only Count, Image and the counter. Values such as Normal from earlier cases stay
    // on the shared FPictures.
    Use(u"Strip", 3);
    change(FPictures);
    EXPECT_EQ(FChanges, 1);
  }
  Use(u"Strip", 3);
  // SetPressed, SetMultiLineMode and re-setting the same image text raise no event, even though
  // the first two change state.
  FPictures.SetPressed(0);
  FPictures.SetMultiLineMode(true);
  FPictures.SetImage(u"Strip");  // the same text
  EXPECT_EQ(FChanges, 0);
}

TEST_F(PngPicturesTest, LockSuppressesPicturesChanged) {
  Use(u"Strip", 3);
  // While locked, changes are applied but not reported, and UnLock does not replay them.
  FPictures.Lock();
  FPictures.SetActive(true);
  FPictures.SetImage(u"Other");
  EXPECT_EQ(FChanges, 0);
  FPictures.UnLock();
  EXPECT_EQ(FChanges, 0);  // unlocking does not make up for what was suppressed
  FPictures.SetHot(2);
  EXPECT_EQ(FChanges, 1);
}

// Assign goes through the setters, so the target reports through the same events that direct calls
// raise.
TEST_F(PngPicturesTest, AssignSetsEachValueThroughItsSetterInOrder) {
  TPngPictures source;
  source.SetActive(true);
  source.SetImage(u"Src");
  source.SetCount(6);
  source.SetNormal(5);
  source.SetHot(4);
  source.SetPressed(3);
  source.SetDisable(2);
  source.SetMultiLineMode(true);

  // What the target holds each time it reports a change.
  std::vector<std::string> seen;
  TPngPictures target;
  target.PicturesChanged = [&](TObject*) {
    // Each entry is the digits of Active, Image, Count, Normal, Hot, Pressed, Disable and
    // MultiLineMode, in that order.
    seen.push_back(std::to_string(target.Active()) + StringToUtf8(target.Image()) + std::to_string(target.Count()) +
                   std::to_string(target.Normal()) + std::to_string(target.Hot()) +
                   std::to_string(target.Pressed()) + std::to_string(target.Disable()) +
                   std::to_string(target.MultiLineMode()));
  };
  target.Assign(&source);
  // The first string shows the target starting with Count 3, Normal 0, Hot 1, Pressed 2 and
  // Disable 0. Assign then raises six events for eight values. Pressed 3 appears only in the
  // Disable event, because SetPressed raises none, and MultiLineMode is set after the last event
  // without raising one.
  EXPECT_EQ(seen, (std::vector<std::string>{"1301200", "1Src301200", "1Src601200", "1Src651200",
                                            "1Src654200", "1Src654320"}));
  EXPECT_TRUE(target.MultiLineMode());
}

// Frames stay cached per resolved strip until gResVersion moves. Painting the strip directly costs
// no lookup and shows no change.
TEST_F(PngPicturesTest, FramesAreCachedUntilTheRegistryMoves) {
  TKvSkinImage* strip = Put(u"Strip", MakeStrip(30, 10, At));
  Use(u"Strip", 3);
  TKvSkinImage frame;
  ASSERT_TRUE(FPictures.GetNormalImage(&frame));
  const int lookups = FLookups;

  // Painting into the strip behind the registry's back is not seen: the frame is cached.
  strip->Clear(clRed32);
  ASSERT_TRUE(FPictures.GetNormalImage(&frame));
  EXPECT_EQ(frame.Pixel(0, 0), At(0, 0));
  EXPECT_EQ(FLookups, lookups);

  // A registry change re-resolves the strip and cuts again.
  ++gResVersion;
  ASSERT_TRUE(FPictures.GetNormalImage(&frame));
  EXPECT_EQ(frame.Pixel(0, 0), clRed32);
  EXPECT_EQ(FLookups, lookups + 1);
  EXPECT_EQ(FChanges, 0);  // re-resolving is not a change of the set
}

// For 60 x 30 in 3 on one line, frames are 20 wide, so frame 1 starts at column 20. Stacked, they
// are 10 high, starting at row 10. In 2 stacked they are 15 high, starting at row 15. Layout
// setters re-cut without a version change.
TEST_F(PngPicturesTest, NewLayoutCutsAgain) {
  Put(u"Strip", MakeStrip(60, 30, At));
  Use(u"Strip", 3);
  TKvSkinImage frame;
  FPictures.SetNormal(1);
  ASSERT_TRUE(FPictures.GetNormalImage(&frame));
  EXPECT_EQ(frame.Pixel(0, 0), At(20, 0));

  FPictures.SetMultiLineMode(true);
  ASSERT_TRUE(FPictures.GetNormalImage(&frame));
  EXPECT_EQ(frame.Pixel(0, 0), At(0, 10));
  FPictures.SetCount(2);
  ASSERT_TRUE(FPictures.GetNormalImage(&frame));
  EXPECT_EQ(frame.Pixel(0, 0), At(0, 15));
}

// After each Put the old strip must not be touched. Sizes follow the new one: 90 / 3 = 30 for the
// single width, then the source reports 60 x 12 and then a width of 120.
TEST_F(PngPicturesTest, AStripTheRegistryReplacedIsNeverRead) {
  Put(u"Strip", MakeStrip(30, 10));
  Use(u"Strip", 3);
  EXPECT_EQ(FPictures.GetSingleWidth(), 10);
  // The registry frees the old strip (the sanitizer build reports any read of it).
  Put(u"Strip", MakeStrip(90, 12));
  EXPECT_EQ(FPictures.GetSingleWidth(), 30);
  Put(u"Strip", MakeStrip(60, 12));
  EXPECT_EQ(FPictures.SourceSize(), (TSize{60, 12}));
  Put(u"Strip", MakeStrip(120, 12));
  EXPECT_EQ(FPictures.SourceImage()->Width(), 120);
}

// While gActiveHighDPI is false, PPI 144 still gives 30 / 3 = 10. Once it is true, the next access
// picks the 45-wide variant (45 / 3 = 15) and raises one event. Going back to 96 returns to the
// base and raises a second event.
TEST_F(PngPicturesTest, DPIScaleChangeReResolvesInHighDPIModeOnly) {
  Put(u"Strip", MakeStrip(30, 10));
  Put(u"Strip@DPI150", MakeStrip(45, 15));
  SetScreenPPI(96);
  Use(u"Strip", 3);

  SetScreenPPI(144);  // high-DPI mode off: the screen does not matter
  EXPECT_EQ(FPictures.GetSingleWidth(), 10);
  EXPECT_EQ(FChanges, 0);

  gActiveHighDPI = true;
  TKvSkinImage frame;
  ASSERT_TRUE(FPictures.GetNormalImage(&frame));
  EXPECT_EQ(frame.Width(), 15);
  EXPECT_EQ(FChanges, 1);
  ASSERT_TRUE(FPictures.GetHotImage(&frame));
  EXPECT_EQ(FChanges, 1);  // the same scale again: nothing new

  SetScreenPPI(96);
  EXPECT_EQ(FPictures.GetSingleWidth(), 10);
  EXPECT_EQ(FChanges, 2);
}

// The scale in force at SetImage is recorded, so the later access sees no scale change and raises
// nothing. The 45-wide variant gives 15-wide frames.
TEST_F(PngPicturesTest, DPIScaleIsTakenWhenTheImageIsSet) {
  Put(u"Strip", MakeStrip(30, 10));
  Put(u"Strip@DPI150", MakeStrip(45, 15));
  gActiveHighDPI = true;
  SetScreenPPI(144);
  Use(u"Strip", 3);
  EXPECT_EQ(FPictures.GetSingleWidth(), 15);
  EXPECT_EQ(FChanges, 0);
}

}  // namespace
}  // namespace kv
