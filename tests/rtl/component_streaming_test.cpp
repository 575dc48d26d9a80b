/*
 * Tests that a component tree survives streaming to the binary and text forms and reading back.
 * The sample classes declare their streamed properties in static Publish functions, with optional
 * defaults and stored flags, and TSampleWidget adds a binary property through DefineProperties.
 * MakeSample builds one root holding two widgets, and the fixture helpers write or read that tree
 * through memory streams. The tests check that defaults are left out of the output, that both
 * forms round-trip byte for byte, that reading into an existing root reuses its children, that a
 * failed read is rolled back, the error messages, and how references are resolved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/Collection.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {
namespace {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// The names follow the order of TAlign, so each name's position is its enum value and Align is
// written as a name such as alClient.
const TEnumNames kAlignNames = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
// Each name stands for one bit by position: the style 0b0101 sets bits 0 and 2, so it is written
// as [fsBold, fsUnderline].
const TEnumNames kStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

class TSampleFont : public TPersistent {
  KV_CLASS(TSampleFont, TPersistent)
 public:
  static void Publish(TPublisher& p) {
    p.Str("Name", &TSampleFont::Name, &TSampleFont::SetName);
    // The default 9 matches FSize's initial value, so a font whose size was never changed writes
    // no Size line.
    p.Integer("Size", &TSampleFont::Size, &TSampleFont::SetSize).Default(9);
    p.Set("Style", &TSampleFont::Style, &TSampleFont::SetStyle, kStyleNames).Default(0);
  }
  String Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }
  uint32_t Style() const { return FStyle; }
  void SetStyle(uint32_t v) { FStyle = v; }

 private:
  String FName;
  int FSize = 9;
  uint32_t FStyle = 0;
};
KV_IMPLEMENT_CLASS(TSampleFont)

class TSampleWidget;

class TSampleItem : public TCollectionItem {
  KV_CLASS(TSampleItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  static void Publish(TPublisher& p) {
    p.Str("Caption", &TSampleItem::Caption, &TSampleItem::SetCaption);
    p.Integer("Value", &TSampleItem::Value, &TSampleItem::SetValue).Default(0);
    // A component reference is written by name; on reading, the reference is filled in only after
    // the whole tree is built, so Target may name a widget that appears later in the stream.
    p.Component("Target", &TSampleItem::Target, &TSampleItem::SetTarget);
  }
  String Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  int Value() const { return FValue; }
  void SetValue(int v) { FValue = v; }
  TComponent* Target() const { return FTarget; }
  void SetTarget(TComponent* v) { FTarget = v; }

 private:
  String FCaption;
  int FValue = 0;
  TComponent* FTarget = nullptr;
};
KV_IMPLEMENT_CLASS(TSampleItem)

class TSampleWidget : public TComponent {
  KV_CLASS(TSampleWidget, TComponent)
 public:
  // The collection is created with this widget as its owner and TSampleItem as its item class, so
  // a read makes TSampleItem items without that class being registered.
  explicit TSampleWidget(TComponent* owner)
      : TComponent(owner), FItems(this, TSampleItem::StaticClassInfo()) {}

  static void Publish(TPublisher& p) {
    using W = TSampleWidget;
    p.Integer("Width", &W::Width, &W::SetWidth).Default(75);
    p.Integer("Height", &W::Height, &W::SetHeight);  // no default: always written
    // Small is int8_t, so a value such as 128 that doesn't fit is rejected on read with "Invalid
    // property value".
    p.Integer("Small", &W::Small, &W::SetSmall).Default(0);
    // The default 1 agrees with FVisible starting true, so only Visible = False is written.
    p.Bool("Visible", &W::Visible, &W::SetVisible).Default(1);
    p.Enum("Align", &W::Align, &W::SetAlign, kAlignNames).Default(alNone);
    p.Integer("Big", &W::Big, &W::SetBig);
    p.Single("Ratio", &W::Ratio, &W::SetRatio);
    p.Double("Scale", &W::Scale, &W::SetScale);
    p.Extended("Precise", &W::Precise, &W::SetPrecise);
    p.CurrencyProp("Price", &W::Price, &W::SetPrice);
    p.DateTime("When", &W::When, &W::SetWhen);
    p.Str("Caption", &W::Caption, &W::SetCaption);
    // Stored(false) keeps Secret out of both forms, so a widget read back always has an empty
    // Secret.
    p.Str("Secret", &W::Secret, &W::SetSecret).Stored(false);
    // Object properties are written as nested paths (Font.Name, Lines.Strings), and the collection
    // is written as a <...> list.
    p.Object("Font", &W::Font);
    p.Object("Lines", &W::Lines);
    p.Object("Items", &W::Items);
    p.Component("Buddy", &W::Buddy, &W::SetBuddy);
    // An event is written as the name of the root method it is bound to, and on reading it is
    // bound again by that name.
    p.Event("OnClick", &W::OnClick);
  }

  int Width() const { return FWidth; }
  void SetWidth(int v) { FWidth = v; }
  int Height() const { return FHeight; }
  void SetHeight(int v) { FHeight = v; }
  int8_t Small() const { return FSmall; }
  void SetSmall(int8_t v) { FSmall = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign v) { FAlign = v; }
  int64_t Big() const { return FBig; }
  void SetBig(int64_t v) { FBig = v; }
  float Ratio() const { return FRatio; }
  void SetRatio(float v) { FRatio = v; }
  double Scale() const { return FScale; }
  void SetScale(double v) { FScale = v; }
  long double Precise() const { return FPrecise; }
  void SetPrecise(long double v) { FPrecise = v; }
  Currency Price() const { return FPrice; }
  void SetPrice(Currency v) { FPrice = v; }
  TDateTime When() const { return FWhen; }
  void SetWhen(TDateTime v) { FWhen = v; }
  String Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  String Secret() const { return FSecret; }
  void SetSecret(const String& v) { FSecret = v; }
  TSampleFont* Font() const { return &FFont; }
  TStringList* Lines() const { return &FLines; }
  TOwnedCollection* Items() const { return &FItems; }
  TSampleWidget* Buddy() const { return FBuddy; }
  void SetBuddy(TSampleWidget* v) { FBuddy = v; }
  TNotifyEvent OnClick;
  // Data is not published; it is streamed only through DefineProperties.
  std::vector<uint8_t> Data;
  // Recorded in Loaded so that the tests can see whether Buddy was already set when Loaded ran.
  bool BuddyWhenLoaded = false;
  int LoadedCalls = 0;

  void DefineProperties(TFiler& filer) override {
    TComponent::DefineProperties(filer);
    // The last argument is the has-data flag, so an empty Data vector is not written. The reader
    // takes s.Size() bytes and therefore relies on the stream it is given holding only this
    // property's bytes.
    filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { Data = s.ReadBytes(s.Size()); },
        [this](TStream& s) { s.WriteBytes(Data); }, !Data.empty());
  }

 protected:
  void Loaded() override {
    // The base Loaded runs first; the test afterwards expects csLoading to be cleared and Loaded
    // to have been called exactly once.
    TComponent::Loaded();
    ++LoadedCalls;
    BuddyWhenLoaded = FBuddy != nullptr;
  }

 private:
  // These initial values must match the Publish defaults (Width 75, Small 0, Visible true, Align
  // alNone), or a fresh widget would write lines for values it never changed.
  int FWidth = 75, FHeight = 0;
  int8_t FSmall = 0;
  bool FVisible = true;
  TAlign FAlign = alNone;
  int64_t FBig = 0;
  float FRatio = 0;
  double FScale = 0;
  long double FPrecise = 0;
  Currency FPrice;
  TDateTime FWhen = 0;
  String FCaption, FSecret;
  // These are mutable because the const getters hand out non-const pointers to them.
  mutable TSampleFont FFont;
  mutable TStringList FLines;
  mutable TOwnedCollection FItems;
  TSampleWidget* FBuddy = nullptr;
};
KV_IMPLEMENT_CLASS(TSampleWidget)

class TSampleRoot : public TDataModule {
  KV_CLASS(TSampleRoot, TDataModule)
 public:
  using TDataModule::TDataModule;
  // Publishing WidgetClick makes it findable by name through FindMethod, which is how OnClick is
  // bound both in MakeSample and when a stream is read.
  static void Publish(TPublisher& p) { p.Method("WidgetClick", &TSampleRoot::WidgetClick); }
  void WidgetClick(TObject* sender) { LastClicked = sender; }
  TObject* LastClicked = nullptr;
};
KV_IMPLEMENT_CLASS(TSampleRoot)

class StreamingTest : public ::testing::Test {
 protected:
  // Reading creates components from the class names in the stream, so both classes must be
  // registered before any test reads.
  void SetUp() override {
    RegisterClass<TSampleRoot>();
    RegisterClass<TSampleWidget>();
  }

  // A root with two widgets that exercise every kind of published property.
  static TOwned<TSampleRoot> MakeSample() {
    TOwned<TSampleRoot> root(new TSampleRoot(nullptr));
    root->SetName(u"Module1");
    auto* a = new TSampleWidget(root.get());
    a->SetName(u"WidgetA");
    auto* b = new TSampleWidget(root.get());
    b->SetName(u"WidgetB");
    a->SetWidth(120);
    // These values sit at the edges of their types: -40000 is outside the 16-bit range, -128 is
    // the lowest int8_t, and Big is the lowest int64_t.
    a->SetHeight(-40000);
    a->SetSmall(-128);
    a->SetVisible(false);
    a->SetAlign(alClient);
    a->SetBig(std::numeric_limits<int64_t>::min());
    // 0.1f, 1/3 and 0.1L cannot be stored exactly, so the exact equality checks after reading
    // prove that every bit is kept.
    a->SetRatio(0.1f);
    a->SetScale(1.0 / 3.0);
    a->SetPrecise(0.1L);
    a->SetPrice(Currency{123456789});
    a->SetWhen(45000.75);
    // The caption holds a quote, non-ASCII characters and CR LF, which the text form has to quote
    // or escape and read back unchanged.
    a->SetCaption(u"It's \u4E2D\u6587\r\nline two, and a caption long enough to be split over lines");
    a->SetSecret(u"not stored");
    a->Font()->SetName(u"DejaVu Sans");
    a->Font()->SetStyle(0b0101);
    a->Lines()->Add(u"first");
    // An empty line is still a line: the copy must come back with Count() == 2.
    a->Lines()->Add(u"");
    auto* item = static_cast<TSampleItem*>(a->Items()->Add());
    item->SetCaption(u"one");
    item->SetValue(1);
    item->SetTarget(b);
    // A second item left at its defaults checks that an item with nothing to write still counts.
    a->Items()->Add();
    a->SetBuddy(b);
    // The bound method goes with the name "WidgetClick", and that name is what the writer emits as
    // OnClick = WidgetClick.
    a->OnClick.BindAny(TSampleRoot::StaticClassInfo().FindMethod("WidgetClick")->Bind(root.get()),
                       "WidgetClick");
    a->Data = {0, 1, 2, 0xFF};
    // DesignInfo packs Top into the high 16 bits and Left into the low 16: (20 << 16) | 10 =
    // 1310730 is written as Left = 10 and Top = 20.
    a->SetDesignInfo((20u << 16) | 10u);
    b->SetHeight(5);
    return root;
  }

  static std::vector<uint8_t> Binary(TComponent* c) {
    TMemoryStream m;
    WriteComponent(m, c);
    return m.TakeBytes();
  }
  static std::string Text(TComponent* c) {
    TMemoryStream m;
    WriteComponentText(m, c);
    // The text form is returned as raw bytes inside a std::string, so comparisons are byte for
    // byte.
    return std::string(m.Bytes().begin(), m.Bytes().end());
  }
  // With root null, the read creates a new root from the stream and returns it for the caller to
  // own; with a root given, the stream is read into that root.
  static TComponent* Read(const std::vector<uint8_t>& bytes, TComponent* root) {
    TMemoryStream m(bytes);
    return ReadComponent(m, root);
  }
  static TComponent* ReadText(const std::string& text, TComponent* root) {
    TMemoryStream m(std::vector<uint8_t>(text.begin(), text.end()));
    return ReadComponent(m, root);
  }
};

TEST_F(StreamingTest, DefaultsAndUnstoredPropertiesAreNotWritten) {
  auto root = MakeSample();
  const std::string text = Text(root.get());
  // WidgetB is written after WidgetA, so the text from this point on covers WidgetB only, plus the
  // closing end lines.
  const auto b = text.find("object WidgetB: TSampleWidget");
  ASSERT_NE(b, std::string::npos) << text;
  const std::string widgetB = text.substr(b);
  EXPECT_EQ(widgetB.find("Width"), std::string::npos) << widgetB;    // default 75
  EXPECT_EQ(widgetB.find("Visible"), std::string::npos) << widgetB;  // default True
  EXPECT_EQ(widgetB.find("Caption"), std::string::npos) << widgetB;  // empty string
  EXPECT_EQ(widgetB.find("Lines"), std::string::npos) << widgetB;    // no lines
  EXPECT_NE(widgetB.find("Height = 5"), std::string::npos) << widgetB;  // no default
  // Unlike an empty string, an empty collection is still written, as an empty <> list.
  EXPECT_NE(widgetB.find("Items = <>"), std::string::npos) << widgetB;  // empty collection
  EXPECT_EQ(text.find("Secret"), std::string::npos);                     // stored false
  EXPECT_NE(text.find("Font.Name = 'DejaVu Sans'"), std::string::npos) << text;
  EXPECT_NE(text.find("Font.Style = [fsBold, fsUnderline]"), std::string::npos) << text;
  EXPECT_NE(text.find("Lines.Strings = ("), std::string::npos) << text;
  EXPECT_NE(text.find("OnClick = WidgetClick"), std::string::npos) << text;
  EXPECT_NE(text.find("Buddy = WidgetB"), std::string::npos) << text;
  EXPECT_NE(text.find("Left = 10"), std::string::npos) << text;
  EXPECT_NE(text.find("Top = 20"), std::string::npos) << text;
}

TEST_F(StreamingTest, ReadRecreatesEveryValueAndResolvesAfterLoading) {
  auto original = MakeSample();
  // The read is given no root, so it builds a new TSampleRoot, and the copy owns it.
  TOwned<TComponent> copy(Read(Binary(original.get()), nullptr));
  auto* root = As<TSampleRoot>(copy.get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), u"Module1");
  auto* a = As<TSampleWidget>(root->FindComponent(u"WidgetA"));
  auto* b = As<TSampleWidget>(root->FindComponent(u"WidgetB"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Width(), 120);
  EXPECT_EQ(a->Height(), -40000);
  EXPECT_EQ(a->Small(), -128);
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(a->Align(), alClient);
  EXPECT_EQ(a->Big(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(a->Ratio(), 0.1f);
  EXPECT_EQ(a->Scale(), 1.0 / 3.0);
  EXPECT_EQ(a->Precise(), 0.1L);
  EXPECT_EQ(a->Price(), Currency{123456789});
  EXPECT_EQ(a->When(), 45000.75);
  EXPECT_EQ(a->Caption(), As<TSampleWidget>(original->FindComponent(u"WidgetA"))->Caption());
  EXPECT_EQ(a->Secret(), u"");
  EXPECT_EQ(a->Font()->Name(), u"DejaVu Sans");
  EXPECT_EQ(a->Font()->Style(), 0b0101u);
  ASSERT_EQ(a->Lines()->Count(), 2);
  EXPECT_EQ(a->Lines()->Strings(0), u"first");
  ASSERT_EQ(a->Items()->Count(), 2);
  auto* item = a->Items()->ItemAs<TSampleItem>(0);
  EXPECT_EQ(item->Caption(), u"one");
  EXPECT_EQ(item->Target(), b);
  EXPECT_EQ(a->Buddy(), b);
  EXPECT_TRUE(a->BuddyWhenLoaded);  // references were resolved before Loaded
  EXPECT_EQ(a->LoadedCalls, 1);
  EXPECT_FALSE(a->InState(csLoading));
  EXPECT_EQ(a->Data, (std::vector<uint8_t>{0, 1, 2, 0xFF}));
  EXPECT_EQ(a->DesignInfo(), (20u << 16) | 10u);
  a->OnClick(a);
  EXPECT_EQ(root->LastClicked, a);  // the event is bound to the new root's method
}

// The text made by conversion must equal the text written directly, and converting that text back
// must give the original binary.
TEST_F(StreamingTest, BinaryAndTextRoundTripsAreByteExact) {
  auto root = MakeSample();
  const std::vector<uint8_t> bin = Binary(root.get());
  TMemoryStream in(bin), text;
  ObjectBinaryToText(in, text);
  EXPECT_EQ(std::string(text.Bytes().begin(), text.Bytes().end()), Text(root.get()));
  // The text stream is still at its end after being written, so it is rewound before being read.
  text.SetPosition(0);
  TMemoryStream back;
  ObjectTextToBinary(text, back);
  EXPECT_EQ(back.Bytes(), bin);
  // Reading the text form gives a component tree that writes the same bytes again.
  TOwned<TComponent> copy(ReadText(Text(root.get()), nullptr));
  EXPECT_EQ(Binary(copy.get()), bin);
}

// The existing WidgetA keeps its identity, but its three items are replaced by the stream's two
// rather than merged with them.
TEST_F(StreamingTest, ReadingIntoAnExistingRootReusesChildrenAndReplacesCollections) {
  auto source = MakeSample();
  const std::vector<uint8_t> bytes = Binary(source.get());
  TOwned<TSampleRoot> target(new TSampleRoot(nullptr));
  auto* existing = new TSampleWidget(target.get());
  existing->SetName(u"WidgetA");
  existing->Items()->Add();
  existing->Items()->Add();
  existing->Items()->Add();
  Read(bytes, target.get());
  EXPECT_EQ(target->FindComponent(u"WidgetA"), existing);
  EXPECT_EQ(existing->Items()->Count(), 2);
  EXPECT_EQ(target->ComponentCount(), 2);  // WidgetB was created by class name
  EXPECT_EQ(existing->Buddy(), target->FindComponent(u"WidgetB"));
}

// Streams that fail part-way through applying must leave nothing behind.
TEST_F(StreamingTest, FailedReadLeavesTheExistingRootAsItWas) {
  auto source = MakeSample();
  std::string text = Text(source.get());
  // WidgetB reads after WidgetA was changed and a new component created.
  const auto pos = text.find("Height = 5");
  ASSERT_NE(pos, std::string::npos);
  // The length 10 is that of "Height = 5", so only that line is replaced; the unknown name makes
  // the read fail inside WidgetB, after WidgetA was changed and WidgetB was created.
  text.replace(pos, 10, "NoSuchProperty = 5");

  TOwned<TSampleRoot> target(new TSampleRoot(nullptr));
  target->SetName(u"Target");
  auto* existing = new TSampleWidget(target.get());
  existing->SetName(u"WidgetA");
  existing->SetCaption(u"keep me");
  existing->Items()->Add();
  try {
    ReadText(text, target.get());
    FAIL() << "the read should fail";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find(u"Error reading WidgetB.NoSuchProperty: Property NoSuchProperty does not exist"),
              String::npos)
        << e.what();
  }
  // Every change made before the failure is undone: the root's name, the new component, WidgetA's
  // properties and items, the pending Buddy reference, and the loading state.
  EXPECT_EQ(target->Name(), u"Target");
  EXPECT_EQ(target->ComponentCount(), 1);
  EXPECT_EQ(existing->Caption(), u"keep me");
  EXPECT_EQ(existing->Width(), 75);
  EXPECT_EQ(existing->Items()->Count(), 1);
  EXPECT_EQ(existing->Buddy(), nullptr);
  EXPECT_FALSE(existing->InState(csLoading));
  // A read into a new root frees everything it made (the sanitizer build checks for leaks).
  EXPECT_THROW(ReadText(text, nullptr), EReadError);
}

TEST_F(StreamingTest, ApplyErrorsHaveFixedMessages) {
  struct Case {
    const char* body;
    const char* message;
  };
  // Each body breaks one rule: an unregistered class, an enum name not in kAlignNames, 128 above
  // int8_t's 127, a string given for an integer, an unknown sub-property, a path through a string
  // property, an unknown handler, an unknown set element, and inherited without an ancestor.
  const Case cases[] = {
      {"object X: TNoSuchClass\nend\n", "Class TNoSuchClass not found"},
      {"object M: TSampleRoot\n  object W: TSampleWidget\n    Align = alSideways\n  end\nend\n",
       "Invalid property value"},
      {"object M: TSampleRoot\n  object W: TSampleWidget\n    Small = 128\n  end\nend\n",
       "Invalid property value"},
      {"object M: TSampleRoot\n  object W: TSampleWidget\n    Width = 'wide'\n  end\nend\n",
       "Invalid property value"},
      {"object M: TSampleRoot\n  object W: TSampleWidget\n    Font.Nope = 1\n  end\nend\n",
       "Property Nope does not exist"},
      {"object M: TSampleRoot\n  object W: TSampleWidget\n    Caption.X = 1\n  end\nend\n",
       "Invalid property path"},
      {"object M: TSampleRoot\n  object W: TSampleWidget\n    OnClick = NoSuchHandler\n  end\nend\n",
       "Method 'NoSuchHandler' not found"},
      {"object M: TSampleRoot\n  object W: TSampleWidget\n    Font.Style = [fsBold, fsWavy]\n  end\nend\n",
       "Invalid property value"},
      {"object M: TSampleRoot\n  inherited W: TSampleWidget\n  end\nend\n", "Ancestor for 'W' not found"},
  };
  for (const Case& c : cases) {
    try {
      // The result is put into TOwned, so if a read unexpectedly succeeds, the tree is still freed
      // before ADD_FAILURE reports it.
      TOwned<TComponent> r(ReadText(c.body, nullptr));
      ADD_FAILURE() << c.body;
    } catch (const EFilerError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The first Items list leaves a pending Target reference on an item that the second list frees;
// that pending reference must be dropped, or resolving it would write into the freed item.
TEST_F(StreamingTest, CollectionReadTwiceDropsPendingReferencesOfFreedItems) {
  const char* text =
      "object M: TSampleRoot\n"
      "  object W: TSampleWidget\n"
      "    Items = <\n"
      "      item\n"
      "        Target = W\n"
      "      end>\n"
      "    Items = <\n"
      "      item\n"
      "        Caption = 'second'\n"
      "      end>\n"
      "  end\n"
      "end\n";
  TOwned<TComponent> root(ReadText(text, nullptr));
  auto* w = As<TSampleWidget>(root->FindComponent(u"W"));
  ASSERT_EQ(w->Items()->Count(), 1);
  EXPECT_EQ(w->Items()->ItemAs<TSampleItem>(0)->Target(), nullptr);
}

TEST_F(StreamingTest, UnresolvedReferencesStayNilAndGlobalRootsResolveDottedNames) {
  TOwned<TSampleRoot> other(new TSampleRoot(nullptr));
  other->SetName(u"Other");
  auto* far = new TSampleWidget(other.get());
  far->SetName(u"Far");
  // The lookup answers only for the name Other, so Other.Far is found through it by looking up Far
  // among that root's components.
  const int handle = RegisterFindGlobalComponentProc(
      [&](std::u16string_view name) -> TComponent* { return SameText(name, u"Other") ? other.get() : nullptr; });
  const char* text =
      "object M: TSampleRoot\n"
      "  object A: TSampleWidget\n    Buddy = Other.Far\n  end\n"
      "  object B: TSampleWidget\n    Buddy = Missing\n  end\n"
      "end\n";
  TOwned<TComponent> root(ReadText(text, nullptr));
  // The lambda captures the local root by reference, so it is unregistered straight after the read
  // and never outlives that root.
  UnregisterFindGlobalComponentProc(handle);
  EXPECT_EQ(As<TSampleWidget>(root->FindComponent(u"A"))->Buddy(), far);
  EXPECT_EQ(As<TSampleWidget>(root->FindComponent(u"B"))->Buddy(), nullptr);
}

}  // namespace
}  // namespace kv
