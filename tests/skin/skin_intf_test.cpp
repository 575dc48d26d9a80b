// The skin image, the registry seam, the array helpers, the value classes (TKvOffset,
// TKvLightClass, TKvTextObj, TKvCaption with its TFont) and how they stream with a component.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gfx/Font.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvSkinIntf.h"

namespace kv {
namespace {

// DrawMode and MasterAlpha are copied, but Tag and IsFromSVG keep the destination's defaults, and
// no pixels are copied.
TEST(KvSkinImageTest, CopiesBitmapPropertiesButNotWhereThePixelsCameFrom) {
  TKvSkinImage src(2, 2);
  src.SetDrawMode(dmBlend);
  src.SetMasterAlpha(99);
  src.SetTag(7);
  src.SetIsFromSVG(true);
  TKvSkinImage dst;
  src.CopyPropertiesTo(dst);
  EXPECT_EQ(dst.DrawMode(), dmBlend);
  EXPECT_EQ(dst.MasterAlpha(), 99);
  EXPECT_EQ(dst.Tag(), 0);
  EXPECT_FALSE(dst.IsFromSVG());
  EXPECT_TRUE(dst.Empty());  // properties only
}

TEST(KvSkinIntfTest, LookupSeamAnswersNothingUntilARegistryIsInstalled) {
  SetKvImageLookup(nullptr);  // the library's registry installs itself at start-up
  EXPECT_EQ(KvGetImageByName(u"KvSkinButton", true), nullptr);
  TKvSkinImage image;
  TKvResID askedFor;
  bool askedDPI = false;
  // The installed lookup records what it was asked for, showing that KvGetImageByName passes both
  // arguments straight through.
  SetKvImageLookup([&](const TKvResID& resID, bool useDPIImage) {
    askedFor = resID, askedDPI = useDPIImage;
    return &image;
  });
  EXPECT_EQ(KvGetImageByName(u"KvSkinButton", true), &image);
  EXPECT_EQ(askedFor, u"KvSkinButton");
  EXPECT_TRUE(askedDPI);
  // Installing null removes the lookup again, so later calls answer null.
  SetKvImageLookup(nullptr);
  EXPECT_EQ(KvGetImageByName(u"KvSkinButton", false), nullptr);
}

// Each helper leaves no live picture: dynamic arrays end up empty, and fixed block arrays keep
// their shape with every slot reset to null. The null slot in the first array shows that empty
// entries are accepted.
TEST(KvSkinIntfTest, FreeHelpersReleaseEverySlot) {
  TDynKvSkinImage dyn;
  dyn.emplace_back(new TKvSkinImage(1, 1));
  dyn.emplace_back(nullptr);
  FreeDynImg(dyn);
  EXPECT_TRUE(dyn.empty());

  TImgArray9Block nine;
  nine[2][1].reset(new TKvSkinImage(1, 1));
  FreeArray9BlockImg(nine);
  // The block array is walked as columns of slots, so every slot is checked, not only the one that
  // was filled.
  for (const auto& column : nine)
    for (const auto& slot : column) EXPECT_EQ(slot, nullptr);

  TPngArray pngs;
  pngs.emplace_back(new TPngImage);
  FreeDynPng(pngs);
  EXPECT_TRUE(pngs.empty());

  TPngArray9Block pngNine;
  pngNine[0][0].reset(new TPngImage);
  FreeArray9BlockPng(pngNine);
  EXPECT_EQ(pngNine[0][0], nullptr);

  TPngArray3Block three;
  three[1].reset(new TPngImage);
  FreeArray3BlockPng(three);
  EXPECT_EQ(three[1], nullptr);
}

// Each ellipsis mode indexes its text-drawing flag; epNone maps to no flag.
TEST(KvSkinIntfTest, EllipsisTableGivesTheTextFlags) {
  EXPECT_EQ(KvEllipsis[epNone], 0u);
  EXPECT_EQ(KvEllipsis[epPathEllipsis], 0x4000u);
  EXPECT_EQ(KvEllipsis[epEndEllipsis], 0x8000u);
  EXPECT_EQ(KvEllipsis[epWordEllipsis], 0x40000u);
}

// Read from 0x80112233: the lowest byte is B (0x33) and the highest is A (0x80); HiWord is the top
// 16 bits (0x8011) and LoWord the bottom 16 (0x2233). TkvColorRecBor swaps R and B, and Value
// reassembles the same 32 bits.
TEST(KvSkinIntfTest, ColorRecordsViewTheBytesInTheirOrder) {
  const TkvColorRec rec = TkvColorRec::From(0x80112233);
  EXPECT_EQ(rec.B, 0x33);
  EXPECT_EQ(rec.G, 0x22);
  EXPECT_EQ(rec.R, 0x11);
  EXPECT_EQ(rec.A, 0x80);
  EXPECT_EQ(rec.HiWord(), 0x8011);
  EXPECT_EQ(rec.LoWord(), 0x2233);
  const TkvColorRecBor bor = TkvColorRecBor::From(0x80112233);
  EXPECT_EQ(bor.R, 0x33);
  EXPECT_EQ(bor.B, 0x11);
  EXPECT_EQ(bor.Value(), 0x80112233u);
}

// --- OnChanged of the value classes

// One of each value class, all reporting into one counter, so a case also shows that nothing
// else fired.
struct TValueObjects {
  TKvOffset Offset;
  TKvLightClass Light;
  TKvTextObj Text;
  TKvCaption Caption;
  int Changes = 0;
  // Every handler captures this, so a copied or moved TValueObjects would still count into the
  // original; each case therefore builds its own in place.
  TValueObjects() {
    auto count = [this](TObject*) { ++Changes; };
    Offset.SetOnChanged(count);
    Light.SetOnChanged(count);
    Text.SetOnChanged(count);
    Caption.SetOnChanged(count);
  }
};

// A fresh set of objects per case keeps the counts from adding up across cases. A "to its value"
// case sets a property to its current default, which fires nothing. The text's own light changing
// does not report through the text object, but the caption's font does report through the caption.
TEST(KvValueClassTest, OnChangedOnlyForRealChanges) {
  struct TCase {
    const char* Name;
    std::function<void(TValueObjects&)> Act;
    int Changes;
  };
  const TCase cases[] = {
      {"offset X to its value", [](TValueObjects& v) { v.Offset.SetX(0); }, 0},
      {"offset X new", [](TValueObjects& v) { v.Offset.SetX(5); }, 1},
      {"offset Y twice", [](TValueObjects& v) { v.Offset.SetY(5), v.Offset.SetY(5); }, 1},
      {"light radius to its value", [](TValueObjects& v) { v.Light.SetBlurRadius(1); }, 0},
      {"light radius new", [](TValueObjects& v) { v.Light.SetBlurRadius(3); }, 1},
      {"light active", [](TValueObjects& v) { v.Light.SetActive(true); }, 1},
      {"light colour to its value", [](TValueObjects& v) { v.Light.SetColor(static_cast<TColor>(0xFFFFFE)); }, 0},
      {"light colour new", [](TValueObjects& v) { v.Light.SetColor(clRed); }, 1},
      {"text to its value", [](TValueObjects& v) { v.Text.SetText(u""); }, 0},
      {"text new", [](TValueObjects& v) { v.Text.SetText(u"OK"); }, 1},
      {"text hidden", [](TValueObjects& v) { v.Text.SetVisible(false); }, 1},
      {"text's own light", [](TValueObjects& v) { v.Text.Light()->SetActive(true); }, 0},
      {"text light set", [](TValueObjects& v) {
         TKvLightClass other;
         other.SetColor(clRed);
         v.Text.SetLight(&other);
       }, 0},
      {"caption offset", [](TValueObjects& v) { v.Caption.SetOffsetX(2); }, 1},
      {"caption text", [](TValueObjects& v) { v.Caption.SetText(u"Caption"); }, 1},
      {"caption font size to its value", [](TValueObjects& v) { v.Caption.Font()->SetSize(8); }, 0},
      {"caption font size", [](TValueObjects& v) { v.Caption.Font()->SetSize(9); }, 1},
      {"caption font style", [](TValueObjects& v) { v.Caption.Font()->SetStyle(fsBold); }, 1},
      {"caption font name", [](TValueObjects& v) { v.Caption.Font()->SetName(u"DejaVu Sans"); }, 1},
      {"caption set to an equal font", [](TValueObjects& v) {
         TFont font;
         v.Caption.SetFont(&font);
       }, 0},
      {"caption set to another font", [](TValueObjects& v) {
         TFont font;
         font.SetColor(clBlue);
         v.Caption.SetFont(&font);
       }, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TValueObjects v;
    c.Act(v);
    EXPECT_EQ(v.Changes, c.Changes);
  }
}

// Assign takes Active and Color but not BlurRadius, which stays at 1. It fires once for each field
// that changed: two here.
TEST(KvValueClassTest, LightAssignCopiesActiveAndColourOnly) {
  TKvLightClass src;
  src.SetBlurRadius(7);
  src.SetActive(true);
  src.SetColor(clRed);
  TKvLightClass dst;
  int changes = 0;
  dst.SetOnChanged([&](TObject*) { ++changes; });
  dst.Assign(&src);
  EXPECT_TRUE(dst.Active());
  EXPECT_EQ(dst.Color(), clRed);
  EXPECT_EQ(dst.BlurRadius(), 1);
  EXPECT_EQ(changes, 2);
}

// The blur radius is not carried over, because the caption's light follows the light's own Assign.
TEST(KvValueClassTest, CaptionAssignCopiesTextLightOffsetsAndFont) {
  TKvCaption src;
  src.SetText(u"Title");
  src.SetVisible(false);
  src.Light()->SetActive(true);
  src.Light()->SetBlurRadius(4);
  src.SetOffsetX(3);
  src.SetOffsetY(-2);
  src.Font()->SetSize(12);
  src.Font()->SetStyle(fsBold | fsItalic);

  TKvCaption dst;
  dst.Assign(&src);
  EXPECT_EQ(dst.Text(), u"Title");
  EXPECT_FALSE(dst.Visible());
  EXPECT_TRUE(dst.Light()->Active());
  EXPECT_EQ(dst.Light()->BlurRadius(), 1);  // the light's own rule
  EXPECT_EQ(dst.OffsetX(), 3);
  EXPECT_EQ(dst.OffsetY(), -2);
  EXPECT_EQ(dst.Font()->Size(), 12);
  EXPECT_EQ(dst.Font()->Style(), fsBold | fsItalic);

  // A plain text object assigns into a caption as far as it goes.
  TKvTextObj text;
  text.SetText(u"Plain");
  // Assigning the base text class copies its text and leaves the caption-only offsets as they
  // were.
  dst.Assign(&text);
  EXPECT_EQ(dst.Text(), u"Plain");
  EXPECT_EQ(dst.OffsetX(), 3);
}

// --- TFont

TEST(FontTest, DefaultsAndSizeHeightInStep) {
  TFont font;
  EXPECT_EQ(font.Name(), u"Tahoma");
  EXPECT_EQ(font.Size(), 8);
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Color(), clWindowText);
  EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(font.Style(), 0);
  EXPECT_EQ(font.Pitch(), fpDefault);

  // The numbers fit Height = -round(Size × 96 / 72): 10 gives -13.33, which rounds to -13, and the
  // default 8 gives -10.67, which rounds to -11. Setting either property sets the other.
  const std::pair<int, int> sizes[] = {{9, -12}, {10, -13}, {12, -16}, {72, -96}};
  for (const auto& [size, height] : sizes) {
    font.SetSize(size);
    EXPECT_EQ(font.Height(), height) << size;
    font.SetHeight(height);
    EXPECT_EQ(font.Size(), size) << height;
  }
}

// The point size is kept and the height is worked out again for 144 ppi: 9 × 144 / 72 = 18, so
// -18. The second Assign changes nothing, so OnChange does not fire a second time.
TEST(FontTest, AssignAcrossResolutionsKeepsThePointSize) {
  TFont src;
  src.SetSize(9);
  src.SetName(u"DejaVu Sans");
  src.SetStyle(fsUnderline);
  TFont dst;
  dst.SetPixelsPerInch(144);
  int changes = 0;
  dst.SetOnChange([&](TObject*) { ++changes; });
  dst.Assign(&src);
  EXPECT_EQ(dst.Size(), 9);
  EXPECT_EQ(dst.Height(), -18);
  EXPECT_EQ(dst.Name(), u"DejaVu Sans");
  EXPECT_EQ(dst.Style(), fsUnderline);
  EXPECT_EQ(changes, 1);
  dst.Assign(&src);
  EXPECT_EQ(changes, 1);
}

// --- streaming

// A component as controls will hold these: a state-image set and a caption.
class TSkinHolder : public TComponent {
  KV_CLASS(TSkinHolder, TComponent)
 public:
  explicit TSkinHolder(TComponent* owner)
      : TComponent(owner), FPictures(new TPngPictures), FCaption(new TKvCaption), FOffset(new TKvOffset) {}
  TPngPictures* Pictures() const { return FPictures.get(); }
  TKvCaption* Caption() const { return FCaption.get(); }
  TKvOffset* Offset() const { return FOffset.get(); }
  // Lists the nested objects by name, so streaming writes their properties as dotted paths such as
  // Caption.Font.Name.
  static void Publish(TPublisher& p) {
    p.Object("Pictures", &TSkinHolder::Pictures);
    p.Object("Caption", &TSkinHolder::Caption);
    p.Object("Offset", &TSkinHolder::Offset);
  }

 private:
  TOwned<TPngPictures> FPictures;
  TOwned<TKvCaption> FCaption;
  TOwned<TKvOffset> FOffset;
};
KV_IMPLEMENT_CLASS(TSkinHolder)

std::string TextOf(TComponent* c) {
  // Writes the component in text form into memory and returns its bytes as a string.
  TMemoryStream m;
  WriteComponentText(m, c);
  return std::string(m.Bytes().begin(), m.Bytes().end());
}

// At defaults only Pictures.Active and the font's Charset, Height and Name appear; Charset = 1 is
// the DEFAULT_CHARSET checked in the font test.
TEST(KvSkinStreamingTest, DefaultsAreLeftOutButActiveIsAlwaysWritten) {
  // Registering the class lets the streaming code find TSkinHolder by its name.
  RegisterClass<TSkinHolder>();
  TOwned<TSkinHolder> holder(new TSkinHolder(nullptr));
  holder->SetName(u"Holder");
  const std::string text = TextOf(holder.get());
  EXPECT_NE(text.find("Pictures.Active = False"), std::string::npos) << text;
  for (const char* absent : {"Pictures.Count", "Pictures.Hot", "Pictures.Pressed", "Pictures.Image",
                             "Pictures.MultiLineMode", "Caption.Visible", "Caption.OffsetX", "Caption.Text",
                             "Caption.Light", "Caption.Font.Size", "Offset."})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in\n" << text;
  // The font carries what forms always carry.
  for (const char* present : {"Caption.Font.Charset = 1", "Caption.Font.Height = -11", "Caption.Font.Name = 'Tahoma'"})
    EXPECT_NE(text.find(present), std::string::npos) << present << " in\n" << text;
}

TEST(KvSkinStreamingTest, ValuesSurviveWriteAndRead) {
  RegisterClass<TSkinHolder>();
  TOwned<TSkinHolder> holder(new TSkinHolder(nullptr));
  holder->SetName(u"Holder");
  TPngPictures& p = *holder->Pictures();
  p.SetActive(true);
  p.SetMultiLineMode(true);
  p.SetImage(u"KvSkinButton");
  p.SetCount(5);
  p.SetNormal(4);
  p.SetHot(3);
  p.SetPressed(0);
  p.SetDisable(1);
  TKvCaption& c = *holder->Caption();
  c.SetText(u"Save");
  c.SetVisible(false);
  c.SetOffsetX(4);
  c.SetOffsetY(-1);
  c.Light()->SetActive(true);
  c.Light()->SetBlurRadius(3);
  c.Light()->SetColor(clYellow);
  c.Font()->SetSize(11);
  c.Font()->SetStyle(fsBold | fsStrikeOut);
  c.Font()->SetColor(clNavy);
  c.Font()->SetName(u"DejaVu Sans");
  holder->Offset()->SetY(6);

  TMemoryStream binary;
  WriteComponent(binary, holder.get());
  // The stream must be rewound after writing, or the read would start at the end.
  binary.SetPosition(0);
  // With no target given, ReadComponent creates a new component, which is then cast back to
  // TSkinHolder.
  TOwned<TComponent> read(ReadComponent(binary, nullptr));
  const auto* r = static_cast<TSkinHolder*>(read.get());
  const TPngPictures& rp = *r->Pictures();
  EXPECT_TRUE(rp.Active());
  EXPECT_TRUE(rp.MultiLineMode());
  EXPECT_EQ(rp.Image(), u"KvSkinButton");
  EXPECT_EQ(rp.Count(), 5);
  EXPECT_EQ(rp.Normal(), 4);
  EXPECT_EQ(rp.Hot(), 3);
  EXPECT_EQ(rp.Pressed(), 0);
  EXPECT_EQ(rp.Disable(), 1);
  const TKvCaption& rc = *r->Caption();
  EXPECT_EQ(rc.Text(), u"Save");
  EXPECT_FALSE(rc.Visible());
  EXPECT_EQ(rc.OffsetX(), 4);
  EXPECT_EQ(rc.OffsetY(), -1);
  EXPECT_TRUE(rc.Light()->Active());
  EXPECT_EQ(rc.Light()->BlurRadius(), 3);
  EXPECT_EQ(rc.Light()->Color(), clYellow);
  EXPECT_EQ(rc.Font()->Size(), 11);
  EXPECT_EQ(rc.Font()->Style(), fsBold | fsStrikeOut);
  EXPECT_EQ(rc.Font()->Color(), clNavy);
  EXPECT_EQ(rc.Font()->Name(), u"DejaVu Sans");
  // X was never set, so it reads back as 0.
  EXPECT_EQ(r->Offset()->X(), 0);
  EXPECT_EQ(r->Offset()->Y(), 6);
}

// Active is written even when false, so a stream saved at the default still switches off a target
// whose set was turned on. If false were left out, the target would keep true.
TEST(KvSkinStreamingTest, AStoredFalseActiveOverridesATrueOne) {
  RegisterClass<TSkinHolder>();
  TOwned<TSkinHolder> written(new TSkinHolder(nullptr));
  written->SetName(u"Holder");
  TMemoryStream binary;
  WriteComponent(binary, written.get());

  // A holder whose set was switched on before reading is switched off by the stream.
  TOwned<TSkinHolder> target(new TSkinHolder(nullptr));
  target->Pictures()->SetActive(true);
  binary.SetPosition(0);
  // Given an existing target, ReadComponent fills it in instead of creating a new component.
  ReadComponent(binary, target.get());
  EXPECT_FALSE(target->Pictures()->Active());
}

}  // namespace
}  // namespace kv
