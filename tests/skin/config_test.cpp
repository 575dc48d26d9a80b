// The skin configuration: the form style's change protocol, the configuration file (its exact
// layout, fallbacks, malformed files, where FormBg may reach), who is told when, and streaming.
#include <fstream>
#include <sstream>

#include "RegistryFixture.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "skin/uKvFormSkinVar.h"
#include "skin/uKvSkinRes.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Exposes the end of a form-stream read.
class TTestSkinRes : public TKvSkinRes {
 public:
  using TKvSkinRes::TKvSkinRes;
  using TKvSkinRes::Loaded;
};

// Gives each test its own temporary folder as the skin base path, so every "Skin/..." file the
// code reads or writes lands there. It also counts broadcasts and collects design-warning captions
// through hooks that TearDown removes again. The hooks capture this, so leaving them installed
// would let a later test call into a destroyed fixture.
class SkinConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gKvSkinBasePath = Dir.Name();
    // gHSB is a global that loading writes to, so it is reset here and in TearDown to keep one
    // test's hue values out of the next.
    gHSB = THSBRec();
    SetKvSkinResBroadcast([this](TKvSkinRes*) { ++Broadcasts; });
    SetKvDesignWarning([this](const String& caption, const String&) { Warnings.push_back(caption); });
  }
  void TearDown() override {
    gKvSkinBasePath.clear();
    gHSB = THSBRec();
    SetKvSkinResBroadcast(nullptr);
    SetKvDesignWarning(nullptr);
  }
  fs::path Path(const std::string& relative) const { return Dir.Path() / relative; }
  void WriteFile(const std::string& relative, const std::string& text) const {
    fs::create_directories(Path(relative).parent_path());
    // Binary mode writes the text byte for byte, which the malformed-file cases rely on.
    std::ofstream(Path(relative), std::ios::binary) << text;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Wraps the given elements in the KvSkinRes/Config/Custom/Form nesting, the only place the
  // reader takes them from.
  void WriteConfig(const std::string& formElements) const {
    WriteFile("Skin/Config.xml", "<KvSkinRes><Config><Custom><Form>" + formElements + "</Form></Custom></Config></KvSkinRes>");
  }
  // Constructing the resource already reads Skin/Config.xml, which the tests that never call Load
  // rely on; the null owner means it is not in a designer.
  TOwned<TKvSkinRes> Make() { return TOwned<TKvSkinRes>(new TKvSkinRes(nullptr)); }

  TTempDir Dir;
  int Broadcasts = 0;
  std::vector<String> Warnings;
};

// --- the form style

TEST(FormSkinRes, StartsWithTheInitialStyle) {
  TOwned<TKvFormSkinRes> s(new TKvFormSkinRes());
  // These are the values a fresh style holds; the loading tests expect them wherever the file
  // gives nothing usable.
  EXPECT_TRUE(s->ActiveGradient() && s->DoubleFrame() && s->RoundWindow() && !s->FlatFrame());
  EXPECT_EQ(s->FillStyle(), mfsBlur);
  EXPECT_EQ(s->TitleHeight(), 27);
  EXPECT_EQ(s->TitlerColor(), static_cast<TColor>(0x00FFC446));
  EXPECT_EQ(s->Color(), static_cast<TColor>(0x00F2ECE1));
  EXPECT_EQ(s->FramWidth(), 2);
  EXPECT_EQ(s->HitTestWidth(), 5);
  EXPECT_EQ(s->GradientHeight(), 168);
  EXPECT_EQ(s->Style(), ssColor);
  EXPECT_EQ(s->DefaultSkinOrder(), 0);
  // Creating a style leaves the global gKvFormStyle set, with the same initial title height.
  ASSERT_NE(gKvFormStyle, nullptr);
  EXPECT_EQ(gKvFormStyle->TitleHeight(), 27);
}

TEST(FormSkinRes, RaisesOnChangedForRealChangesOnly) {
  TOwned<TKvFormSkinRes> s(new TKvFormSkinRes());
  int changes = 0;
  s->SetOnChanged([&](TObject*) { ++changes; });
  // The counted changes are this colour, the frame width of 0 and the custom picture, three in
  // all; the repeated colour and the refused negative width do not count.
  s->SetColor(clRed);
  s->SetColor(clRed);  // same value
  s->SetFramWidth(-1);  // refused
  EXPECT_EQ(s->FramWidth(), 2);
  s->SetFramWidth(0);
  s->SetCustomPicture(u"pic");
  s->SetActiveGradient(false);  // the plain values only store
  s->SetCustomPictureName(u"pic.png");
  EXPECT_EQ(changes, 3);

  // Updates nest: the two setters inside the pair raise a single change, and only when the
  // outermost EndUpdate is reached.
  s->BeginUpdate();
  s->BeginUpdate();
  s->SetTitleHeight(30);
  s->SetStyle(ssPicture);
  s->EndUpdate();
  EXPECT_EQ(changes, 3);
  s->EndUpdate();
  EXPECT_EQ(changes, 4);
  s->EndUpdate();  // unbalanced: nothing
  EXPECT_EQ(changes, 4);

  // Lock differs from BeginUpdate: the value is stored but no change is raised, not even on
  // UnLock.
  s->Lock();
  s->SetHitTestWidth(9);
  s->UnLock();
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(s->HitTestWidth(), 9);
}

TEST(FormSkinRes, AssignCopiesEverythingWithOneChange) {
  TOwned<TKvFormSkinRes> a(new TKvFormSkinRes()), b(new TKvFormSkinRes());
  a->SetFlatFrame(true), a->SetFillStyle(mfs9Block), a->SetTitleHeight(40), a->SetColor(clBlue);
  a->SetCustomPicture(u"/x/leaf.jpg"), a->SetCustomPictureName(u"leaf.jpg"), a->SetStyle(ssPicture);
  int changes = 0;
  b->SetOnChanged([&](TObject*) { ++changes; });
  // Assign copies every field checked below yet raises OnChanged once, not once per field.
  b->Assign(a.get());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(b->FlatFrame());
  EXPECT_EQ(b->FillStyle(), mfs9Block);
  EXPECT_EQ(b->TitleHeight(), 40);
  EXPECT_EQ(b->Color(), clBlue);
  EXPECT_EQ(b->CustomPicture(), u"/x/leaf.jpg");
  EXPECT_EQ(b->CustomPictureName(), u"leaf.jpg");
  EXPECT_EQ(b->Style(), ssPicture);
}

TEST(FormSkinRes, ForgetsAnImageBorderThatIsFreed) {
  TOwned<TKvFormSkinRes> s(new TKvFormSkinRes());
  TComponent* border = new TComponent(nullptr);
  s->SetImageBorder(border);
  EXPECT_EQ(s->ImageBorder(), border);
  // Freeing the border notifies the style, which clears its reference rather than keep a pointer
  // to freed memory.
  border->Free();
  EXPECT_EQ(s->ImageBorder(), nullptr);
  // A style freed first leaves nothing behind in the border.
  TOwned<TComponent> other(new TComponent(nullptr));
  s->SetImageBorder(other.get());
  // The style dies while other is still alive; other is destroyed afterwards and must not reach
  // back into the freed style.
  s.reset();
}

// --- the document

TEST(SkinConfigDocument, IsWrittenInItsFixedOrder) {
  TKvSkinConfig c;
  c.Style = 1, c.FormBg = u"叶子.jpg", c.DefaultSkinOrder = 3, c.HitTestWidth = 5, c.GradientHeight = 168;
  // 0xFF00000F does not fit a positive int32, so TitlerColor holds and writes it as -16777201;
  // Color 15920353 is 0x00F2ECE1, the initial style colour.
  c.TitleHeight = 27, c.TitlerColor = static_cast<int32_t>(0xFF00000F), c.Color = 15920353, c.FramWidth = 2;
  c.HSB_H = -30, c.HSB_S = 10, c.HSB_B = 0;
  // Elements always appear in this order with two-space indentation, and the non-ASCII FormBg is
  // written as plain UTF-8, not as character references.
  EXPECT_EQ(WriteKvSkinConfig(c),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<KvSkinRes>\n"
            "  <Config>\n"
            "    <Custom>\n"
            "      <Form>\n"
            "        <Style>1</Style>\n"
            "        <FormBg>叶子.jpg</FormBg>\n"
            "        <DefaultSkinOrder>3</DefaultSkinOrder>\n"
            "        <HitTestWidth>5</HitTestWidth>\n"
            "        <GradientHeight>168</GradientHeight>\n"
            "        <TitleHeight>27</TitleHeight>\n"
            "        <TitlerColor>-16777201</TitlerColor>\n"
            "        <Color>15920353</Color>\n"
            "        <FramWidth>2</FramWidth>\n"
            "        <HSB_H>-30</HSB_H>\n"
            "        <HSB_S>10</HSB_S>\n"
            "        <HSB_B>0</HSB_B>\n"
            "      </Form>\n"
            "    </Custom>\n"
            "  </Config>\n"
            "</KvSkinRes>\n");
  // Reading the written text gives back an equal config, so writer and reader agree on every
  // field.
  EXPECT_EQ(ReadKvSkinConfig(WriteKvSkinConfig(c)), c);
}

// The root name is a parameter because the reader accepts any root.
std::string Doc(const std::string& formElements, const std::string& root = "KvSkinRes") {
  return "<" + root + "><Config><Custom><Form>" + formElements + "</Form></Custom></Config></" + root + ">";
}

TEST(SkinConfigDocument, KeepsOnlyUsableValues) {
  struct TCase {
    const char* What;
    std::string Xml;
    TKvSkinConfig Expected;
  };
  // Each expected config names only the fields that survive; every other field must still equal
  // its TKvSkinConfig default. 4294967296 is 2^32, one past the 32-bit range, so it is dropped.
  // The first of duplicated elements wins, FormBg keeps only its last path part under either
  // separator, and a name that ends up empty, "..", or holding a control character is dropped.
  // Declared entities are not expanded.
  const TCase kCases[] = {
      {"any root name", Doc("<TitleHeight>30</TitleHeight>", "Other"), {.TitleHeight = 30}},
      {"blanks around numbers", Doc("<FramWidth>\n 4\t</FramWidth>"), {.FramWidth = 4}},
      {"not a number", Doc("<TitleHeight>tall</TitleHeight><Color>12px</Color>"), {}},
      {"past 32 bits", Doc("<Color>4294967296</Color>"), {}},
      {"style is 0 or 1", Doc("<Style>2</Style>"), {}},
      {"the first of two", Doc("<HSB_H>5</HSB_H><HSB_H>6</HSB_H>"), {.HSB_H = 5}},
      {"elements elsewhere", "<KvSkinRes><Form><HSB_H>5</HSB_H></Form></KvSkinRes>", {}},
      {"a bare name", Doc("<FormBg>a b.png</FormBg>"), {.FormBg = u"a b.png"}},
      {"folders are dropped", Doc("<FormBg>../../../etc/passwd</FormBg>"), {.FormBg = u"passwd"}},
      {"either separator", Doc("<FormBg>C:\\pics\\leaf.jpg</FormBg>"), {.FormBg = u"leaf.jpg"}},
      {"no name after the folder", Doc("<FormBg>pics/  </FormBg>"), {}},
      {"dot dot", Doc("<FormBg>..</FormBg>"), {}},
      {"empty", Doc("<FormBg/>"), {}},
      {"control characters", Doc("<FormBg>a&#13;b.png</FormBg>"), {}},
      {"CDATA text", Doc("<FormBg><![CDATA[x.png]]></FormBg>"), {.FormBg = u"x.png"}},
      {"declared entities stay text",
       "<!DOCTYPE KvSkinRes [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + Doc("<FormBg>&e;</FormBg>"),
       {.FormBg = u"&e;"}},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    const std::optional<TKvSkinConfig> read = ReadKvSkinConfig(c.Xml);
    // Every case still parses to a document, even where no field survives; refusing the whole text
    // is reserved for the cases of the next test.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.Expected);
  }
}

TEST(SkinConfigDocument, RefusesWhatIsNoDocument) {
  // Refused are empty text, text without markup, an unclosed element, a bare declaration, and a
  // document padded past kMaxSkinConfigSize by its own length plus that many spaces.
  const std::string kCases[] = {
      "",
      "KvSkinRes",
      "<KvSkinRes><Config>",
      "<?xml version=\"1.0\"?>",
      Doc("<Style>1</Style>") + std::string(kMaxSkinConfigSize, ' '),
  };
  for (const std::string& xml : kCases) EXPECT_FALSE(ReadKvSkinConfig(xml).has_value()) << xml.substr(0, 40);
  // Deeply nested markup costs no stack.
  std::string deep;
  // 100000 elements that are never closed, so the text must be refused as well as parsed without a
  // crash.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(ReadKvSkinConfig(deep).has_value());
  // So does a deeply nested document type declaration, which is skipped.
  std::string doctype = "<!DOCTYPE a [";
  for (int i = 0; i < 100000; ++i) doctype += "<![";
  // Only finishing matters here, so the result is not checked.
  ReadKvSkinConfig(doctype + "]><a/>");
}

// --- loading and saving

TEST_F(SkinConfigTest, TakesTheFileAndTellsNobody) {
  WriteFile("Skin/Custom/leaf.jpg", "picture");
  WriteConfig("<Style>1</Style><FormBg>leaf.jpg</FormBg><DefaultSkinOrder>2</DefaultSkinOrder>"
              "<HitTestWidth>7</HitTestWidth><GradientHeight>100</GradientHeight><TitleHeight>31</TitleHeight>"
              "<TitlerColor>-16777201</TitlerColor><Color>255</Color><FramWidth>3</FramWidth>"
              "<HSB_H>-40</HSB_H><HSB_S>15</HSB_S><HSB_B>-5</HSB_B>");
  // Make already loads once; the explicit Load below reads the same file again.
  TOwned<TKvSkinRes> res = Make();
  int changes = 0;
  res->Form()->SetOnChanged([&](TObject*) { ++changes; });
  // Load applies the file to the style without raising OnChanged or broadcasting and leaves the
  // style unlocked, as the last three expectations check.
  res->Load();
  const TKvFormSkinRes& f = *res->Form();
  EXPECT_EQ(f.Style(), ssPicture);
  // FormBg names a file under Skin/Custom; CustomPicture becomes its full path while
  // CustomPictureName keeps the bare name.
  EXPECT_EQ(f.CustomPicture(), Utf8ToString(Path("Skin/Custom/leaf.jpg").string()));
  EXPECT_EQ(f.CustomPictureName(), u"leaf.jpg");
  EXPECT_EQ(f.DefaultSkinOrder(), 2);
  EXPECT_EQ(f.HitTestWidth(), 7);
  EXPECT_EQ(f.GradientHeight(), 100);
  EXPECT_EQ(f.TitleHeight(), 31);
  // The file's -16777201 is read back as the colour 0xFF00000F.
  EXPECT_EQ(f.TitlerColor(), static_cast<TColor>(0xFF00000F));
  EXPECT_EQ(f.Color(), clRed);
  EXPECT_EQ(f.FramWidth(), 3);
  // The HSB_* elements go to the global gHSB, not to the style.
  EXPECT_EQ(gHSB, (THSBRec{-40, 15, -5}));
  EXPECT_EQ(Broadcasts, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(f.Locked());
}

TEST_F(SkinConfigTest, KeepsWhatTheFileDoesNotSayWell) {
  // Each bad value is dropped on its own: "x" is no number, -3 is a negative frame width and 9 is
  // no Style. Those fields keep the initial 27, 2 and ssColor, while HSB_S still applies.
  WriteConfig("<TitleHeight>x</TitleHeight><FramWidth>-3</FramWidth><Style>9</Style><HSB_S>20</HSB_S>");
  gHSB = THSBRec{1, 2, 3};
  TOwned<TKvSkinRes> res = Make();
  EXPECT_EQ(res->Form()->TitleHeight(), 27);
  EXPECT_EQ(res->Form()->FramWidth(), 2);
  EXPECT_EQ(res->Form()->Style(), ssColor);
  // HSB elements absent from the file leave the global as it was, so H and B stay 1 and 3.
  EXPECT_EQ(gHSB, (THSBRec{1, 20, 3}));
}

TEST_F(SkinConfigTest, FallsBackToTheDefaultPicture) {
  WriteFile("Skin/Custom/leaf.jpg", "picture");
  WriteFile("Skin/Default/skin_bk_leaf.jpg", "picture");
  WriteFile("outside.jpg", "picture");
  const String custom = Utf8ToString(Path("Skin/Custom/leaf.jpg").string());
  const String fallback = Utf8ToString(Path("Skin/Default/skin_bk_leaf.jpg").string());
  struct TCase {
    const char* What;
    std::string FormBg;
    String Picture;
  };
  // FormBg is cut to its last part before the lookup, so a Windows path ending in leaf.jpg still
  // finds the Custom file. ../../outside.jpg only looks for outside.jpg in Custom and, not finding
  // it, falls back. The fallback is skin_bk_leaf.jpg under Skin/Default, whatever name was asked
  // for.
  const TCase kCases[] = {
      {"a file in Custom", "<FormBg>leaf.jpg</FormBg>", custom},
      {"a path ending in a file in Custom", "<FormBg>elsewhere\\leaf.jpg</FormBg>", custom},
      {"a missing file", "<FormBg>gone.jpg</FormBg>", fallback},
      {"a way out of Custom", "<FormBg>../../outside.jpg</FormBg>", fallback},
      {"a folder", "<FormBg>..</FormBg>", fallback},
      {"no FormBg", "", fallback},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    WriteConfig(c.FormBg);
    TOwned<TKvSkinRes> res = Make();
    EXPECT_EQ(res->Form()->CustomPicture(), c.Picture);
    // The picture name is the file name of whichever path was chosen.
    EXPECT_EQ(res->Form()->CustomPictureName(), fs::path(StringToUtf8(c.Picture)).filename().u16string());
  }
  // A readable file does not broadcast, even when the picture falls back.
  EXPECT_EQ(Broadcasts, 0);
}

TEST_F(SkinConfigTest, KeepsThePictureWhenNeitherFileExists) {
  WriteConfig("<FormBg>gone.jpg</FormBg>");
  TOwned<TKvSkinRes> res = Make();
  // When neither the named file nor the default picture exists, the picture set before Load stays.
  res->Form()->SetCustomPicture(u"KvSkinPreview_bkg");
  res->Load();
  EXPECT_EQ(res->Form()->CustomPicture(), u"KvSkinPreview_bkg");
}

TEST_F(SkinConfigTest, WithoutAReadableFileUsesTheFallbackAndApplies) {
  WriteFile("Skin/Default/skin_bk_leaf.jpg", "picture");
  // The third literal ends at its embedded zero byte when turned into a std::string, so the file
  // holds just 0xFF, 0xFE and '<'.
  for (const char* bad : {"", "<KvSkinRes><Config>", "\xFF\xFE<\0K"}) {
    fs::remove(Path("Skin/Config.xml"));
    // The empty case writes no file at all, which covers a missing file.
    if (*bad) WriteFile("Skin/Config.xml", bad);
    Broadcasts = 0;
    TOwned<TKvSkinRes> res = Make();
    // Missing, truncated or undecodable files all give the default picture and the initial values,
    // and each construction broadcasts once.
    EXPECT_EQ(res->Form()->CustomPictureName(), u"skin_bk_leaf.jpg") << bad;
    EXPECT_EQ(res->Form()->TitleHeight(), 27);
    EXPECT_EQ(Broadcasts, 1);
  }
}

TEST_F(SkinConfigTest, SavesAndLoadsTheSameStyle) {
  WriteFile("Skin/Custom/sea.png", "picture");
  TOwned<TKvSkinRes> first = Make();
  TKvFormSkinRes& f = *first->Form();
  // One update bracket, so the six setters raise one change.
  f.BeginUpdate();
  f.SetStyle(ssPicture), f.SetCustomPictureName(u"sea.png"), f.SetTitleHeight(33), f.SetColor(clYellow);
  f.SetFramWidth(0), f.SetTitlerColor(clBtnFace);
  f.EndUpdate();
  gHSB = THSBRec{100, -100, 50};
  // Save writes the style and the global gHSB; resetting gHSB before the second construction
  // proves the hue values come back from the file.
  first->Save();
  gHSB = THSBRec();
  TOwned<TKvSkinRes> second = Make();
  EXPECT_EQ(second->Form()->Style(), ssPicture);
  EXPECT_EQ(second->Form()->CustomPictureName(), u"sea.png");
  EXPECT_EQ(second->Form()->TitleHeight(), 33);
  EXPECT_EQ(second->Form()->Color(), clYellow);
  EXPECT_EQ(second->Form()->TitlerColor(), clBtnFace);
  EXPECT_EQ(second->Form()->FramWidth(), 0);
  EXPECT_EQ(gHSB, (THSBRec{100, -100, 50}));
  // Save goes through Config.xml.tmp and leaves no temporary file behind.
  EXPECT_FALSE(fs::exists(Path("Skin/Config.xml.tmp")));
}

TEST_F(SkinConfigTest, LoadLeavesALockedStyleLocked) {
  WriteConfig("<TitleHeight>40</TitleHeight>");
  TOwned<TKvSkinRes> res = Make();
  res->Form()->Lock();
  // Load must leave the lock as it found it.
  res->Load();
  EXPECT_TRUE(res->Form()->Locked());
}

TEST_F(SkinConfigTest, ApplyDefaultRestoresTheInitialStyleAndTellsTheFormsOnce) {
  WriteFile("Skin/Custom/leaf.jpg", "picture");
  WriteConfig("<Style>1</Style><FormBg>leaf.jpg</FormBg><TitleHeight>40</TitleHeight><FramWidth>9</FramWidth>"
              "<HSB_H>12</HSB_H>");
  TOwned<TKvSkinRes> res = Make();
  int changes = 0;
  res->Form()->SetOnChanged([&](TObject*) { ++changes; });
  // ApplyDefault ignores the file: initial style, empty picture and zero HSB, with exactly one
  // OnChanged and one broadcast.
  res->ApplyDefault();
  EXPECT_EQ(res->Form()->Style(), ssColor);
  EXPECT_EQ(res->Form()->CustomPicture(), u"");
  EXPECT_EQ(res->Form()->TitleHeight(), 27);
  EXPECT_EQ(res->Form()->FramWidth(), 2);
  EXPECT_TRUE(gHSB.IsZero());
  EXPECT_EQ(Broadcasts, 1);
  EXPECT_EQ(changes, 1);
}

TEST_F(SkinConfigTest, ChangesAtRunTimeAreBroadcastNotSaved) {
  TOwned<TKvSkinRes> res = Make();
  const int before = Broadcasts;
  // Outside the designer a change is broadcast to the forms and nothing is written.
  res->Form()->SetColor(clGreen);
  EXPECT_EQ(Broadcasts, before + 1);
  EXPECT_FALSE(fs::exists(Path("Skin/Config.xml")));
}

TEST_F(SkinConfigTest, ChangesInTheDesignerAreSaved) {
  TOwned<TKvSkinRes> res = Make();
  res->SetDesigning(true);
  // In the designer each change is written to Skin/Config.xml at once.
  res->Form()->SetTitleHeight(44);
  EXPECT_NE(ReadFile("Skin/Config.xml").find("<TitleHeight>44</TitleHeight>"), std::string::npos);
  const int before = Broadcasts;
  res->ApplyDefault();  // run time only
  EXPECT_EQ(res->Form()->TitleHeight(), 44);
  EXPECT_EQ(Broadcasts, before);
}

TEST_F(SkinConfigTest, AFailedWriteWarnsOnceAndOnlyInTheDesigner) {
  // A file named Skin takes the folder's place, so every write fails.
  WriteFile("Skin", "a file where the folder should be");
  TOwned<TKvSkinRes> res = Make();
  // Outside the designer the failure is silent.
  res->Save();
  EXPECT_TRUE(Warnings.empty());
  res->SetDesigning(true);
  // Two failed writes follow, this Save and the one SetColor triggers, yet only one warning is
  // shown, captioned "Information".
  res->Save();
  res->Form()->SetColor(clAqua);
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_EQ(Warnings[0], u"Information");
}

TEST_F(SkinConfigTest, AFailedWriteKeepsTheOldFile) {
  WriteConfig("<TitleHeight>40</TitleHeight>");
  const std::string before = ReadFile("Skin/Config.xml");
  fs::create_directories(Path("Skin/Config.xml.tmp"));  // the temporary file cannot be made
  TOwned<TKvSkinRes> res = Make();
  res->Form()->SetTitleHeight(50);
  // The failed Save leaves Config.xml byte for byte as it was, because the temporary file could
  // not be written first.
  res->Save();
  EXPECT_EQ(ReadFile("Skin/Config.xml"), before);
}

// --- streaming

TEST_F(SkinConfigTest, StreamsEveryStylePropertyAndReadsTheFileAfterwards) {
  TOwned<TTestSkinRes> res(new TTestSkinRes(nullptr));
  TMemoryStream text;
  // The text form lists every Form property with its initial value, plus UseSkinFile, which
  // defaults to True. 16761926 and 15920353 are the initial TitlerColor 0x00FFC446 and Color
  // 0x00F2ECE1 in decimal.
  WriteComponentText(text, res.get());
  const std::string written(text.Bytes().begin(), text.Bytes().end());
  for (const char* line : {"Form.ActiveGradient = True", "Form.DoubleFrame = True", "Form.FillStyle = mfsBlur",
                           "Form.FlatFrame = False", "Form.RoundWindow = True", "Form.TitleHeight = 27",
                           "Form.TitlerColor = 16761926", "Form.Color = 15920353", "Form.FramWidth = 2",
                           "Form.HitTestWidth = 5", "Form.GradientHeight = 168", "Form.Style = ssColor",
                           "Form.DefaultSkinOrder = 0", "UseSkinFile = True"})
    EXPECT_NE(written.find(line), std::string::npos) << line;

  // A stream that sets UseSkinFile False writes its values to the file once read.
  res->Form()->SetTitleHeight(61);
  res->SetUseSkinFile(false);
  TMemoryStream designed;
  WriteComponent(designed, res.get());
  designed.Seek(0, TSeekOrigin::soBeginning);
  TOwned<TTestSkinRes> read(new TTestSkinRes(nullptr));
  // Reading ends in Loaded, which with UseSkinFile False saves the streamed values, 61 included.
  ReadComponent(designed, read.get());
  EXPECT_NE(ReadFile("Skin/Config.xml").find("<TitleHeight>61</TitleHeight>"), std::string::npos);

  // With UseSkinFile True the file wins over the stream.
  WriteConfig("<TitleHeight>70</TitleHeight>");
  read->SetUseSkinFile(true);
  // TTestSkinRes makes Loaded callable here; with UseSkinFile True it reads the file, and 70
  // replaces the streamed 61.
  read->Loaded();
  EXPECT_EQ(read->Form()->TitleHeight(), 70);
}

TEST_F(SkinConfigTest, ReadingAFormInTheDesignerKeepsTheUsersFile) {
  WriteConfig("<TitleHeight>70</TitleHeight>");
  const std::string before = ReadFile("Skin/Config.xml");
  TOwned<TKvSkinRes> designed = Make();
  designed->Form()->SetTitleHeight(40);
  designed->Form()->SetColor(clRed);
  TMemoryStream stream;
  WriteComponent(stream, designed.get());
  stream.Seek(0, TSeekOrigin::soBeginning);

  // The reading resource is owned by a designing module, so it counts as being in the designer.
  TOwned<TDataModule> designer(new TDataModule(nullptr));
  designer->SetDesigning(true);
  TOwned<TKvSkinRes> read(new TKvSkinRes(designer.get()));
  const int broadcasts = Broadcasts;
  // With UseSkinFile left True, the file is applied over the stream and is not rewritten.
  // TitleHeight takes 70 from the file, Color keeps the streamed red, and nothing is broadcast.
  ReadComponent(stream, read.get());
  EXPECT_EQ(ReadFile("Skin/Config.xml"), before);
  EXPECT_EQ(read->Form()->TitleHeight(), 70);
  EXPECT_EQ(read->Form()->Color(), clRed);  // the file does not say
  EXPECT_EQ(Broadcasts, broadcasts);
}

TEST_F(SkinConfigTest, IsReadFromAFormWithItsBorderReference) {
  const std::string form =
      "object Module: TDataModule\n"
      "  object SkinRes1: TKvSkinRes\n"
      "    Form.TitleHeight = 40\n"
      "    Form.FillStyle = mfs9Block\n"
      "    Form.Color = clBtnFace\n"
      "    Form.ImageBorder = Border1\n"
      "    UseSkinFile = False\n"
      "  end\n"
      "  object Border1: TKvSkinImageList\n"
      "  end\n"
      "end\n";
  TMemoryStream stream(std::vector<uint8_t>(form.begin(), form.end()));
  TOwned<TDataModule> module(new TDataModule(nullptr));
  // Border1 comes after SkinRes1 in the text, so Form.ImageBorder can only be resolved once the
  // whole module is read.
  ReadComponent(stream, module.get());
  auto* res = As<TKvSkinRes>(module->FindComponent(u"SkinRes1"));
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->Form()->TitleHeight(), 40);
  EXPECT_EQ(res->Form()->FillStyle(), mfs9Block);
  EXPECT_EQ(res->Form()->Color(), clBtnFace);
  TComponent* border = module->FindComponent(u"Border1");
  EXPECT_EQ(res->Form()->ImageBorder(), border);
  // UseSkinFile False makes the streamed values go to the file.
  EXPECT_NE(ReadFile("Skin/Config.xml").find("<TitleHeight>40</TitleHeight>"), std::string::npos);
  border->Free();
  // A border freed after being set from the stream is still forgotten by the style.
  EXPECT_EQ(res->Form()->ImageBorder(), nullptr);
}

}  // namespace
}  // namespace kv::test
