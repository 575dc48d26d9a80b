/*
 * Checks the binary form reader and writer against streams laid out byte by byte with TFormBytes,
 * so each expected byte and each error offset can be read off the builder calls. The tests cover
 * several areas: the tag each value builder picks, exact round trips of foreign and hand-laid
 * streams, every truncation, malformed headers and values, the nesting cap shared by objects,
 * lists and collections, resource wrappers around the form, and trees the writer must refuse.
 * ReadError turns a thrown EReadError into its message, and At builds the message expected for a
 * fault at a given byte offset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "form_sample.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormTree.h"

namespace kv {
namespace {

using formtest::Prop;
using formtest::SampleTree;
using VT = TValueType;
using V = TStreamValue;

// Builds binary form bytes by hand, the way another writer would lay them out.
class TFormBytes {
 public:
  // Appends the bytes as given and returns the builder, so calls chain.
  TFormBytes& Raw(std::initializer_list<uint8_t> b) {
    Bytes.insert(Bytes.end(), b);
    return *this;
  }
  TFormBytes& Chars(std::string_view s) {
    Bytes.insert(Bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Writes a one-byte length and then the characters, the way names and vaString values are
  // stored; Short("TA") takes 3 bytes.
  TFormBytes& Short(std::string_view s) {
    Bytes.push_back(static_cast<uint8_t>(s.size()));
    return Chars(s);
  }
  TFormBytes& Tag(VT t) { return Raw({static_cast<uint8_t>(t)}); }
  // Copies the object representation of v, so multi-byte numbers come out in host byte order; the
  // hand-laid layouts below are little-endian.
  template <class T>
  TFormBytes& Num(T v) {
    uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    Bytes.insert(Bytes.end(), b, b + sizeof v);
    return *this;
  }
  // Offset of the next byte, for the expected error messages.
  size_t At() const { return Bytes.size(); }

  // The stream built so far; tests read it directly or copy it before appending more.
  std::vector<uint8_t> Bytes;
};

// "TPF0", class TA, name A: properties start at byte 9.
TFormBytes Head() { return std::move(TFormBytes().Chars("TPF0").Short("TA").Short("A")); }

// Returns the EReadError message, or "(no error)" when the bytes parse, so that each case compares
// one string; exceptions of other types pass through.
std::string ReadError(const std::vector<uint8_t>& bytes) {
  // An exact-size copy, so the sanitizer build sees any read past the end.
  const std::vector<uint8_t> copy(bytes);
  try {
    ReadBinaryForm(copy);
  } catch (const EReadError& e) {
    return e.what();
  }
  return "(no error)";
}

// For example, At("negative length", 12) gives "Invalid stream format: negative length at byte
// 12".
std::string At(const char* fault, size_t offset) {
  return std::string("Invalid stream format: ") + fault + " at byte " + std::to_string(offset);
}

TEST(FormTreeTest, BuildersPickTheSmallestEncoding) {
  const struct {
    int64_t Value;
    VT Type;
  } ints[] = {{0, VT::vaInt8},           {-128, VT::vaInt8},          {127, VT::vaInt8},
              {128, VT::vaInt16},        {-129, VT::vaInt16},         {32767, VT::vaInt16},
              {-32768, VT::vaInt16},     {32768, VT::vaInt32},        {-32769, VT::vaInt32},
              {INT32_MAX, VT::vaInt32},  {INT32_MIN, VT::vaInt32},    {INT32_MAX + 1LL, VT::vaInt64},
              {INT32_MIN - 1LL, VT::vaInt64}, {INT64_MIN, VT::vaInt64}};
  // Each integer takes the narrowest signed tag that holds it, and each range edge is checked from
  // both sides: 127 stays vaInt8, while 128 and -129 move to vaInt16.
  for (const auto& c : ints) EXPECT_EQ(V::Integer(c.Value).Type, c.Type) << c.Value;

  // Strings of up to 255 chars, all below 0x80, are vaString; 256 chars move to vaLString, and one
  // char of 0x80 or above makes a vaWString.
  EXPECT_EQ(V::Str(String(255, u'a')).Type, VT::vaString);
  EXPECT_EQ(V::Str(String(256, u'a')).Type, VT::vaLString);
  EXPECT_EQ(V::Str(u"\x7F").Type, VT::vaString);
  EXPECT_EQ(V::Str(u"\x80").Type, VT::vaWString);
  EXPECT_EQ(V::Str(u"\u00E9").AsString(), u"\u00E9");

  // FALSE, true, NIL and null map to their own tags whatever their case, while any other name,
  // even one starting with Null, stays vaIdent.
  EXPECT_EQ(V::Ident("FALSE").Type, VT::vaFalse);
  EXPECT_EQ(V::Ident("true").Type, VT::vaTrue);
  EXPECT_EQ(V::Ident("NIL").Type, VT::vaNil);
  EXPECT_EQ(V::Ident("null").Type, VT::vaNull);
  EXPECT_EQ(V::Ident("Nullable").Type, VT::vaIdent);
  EXPECT_EQ(V::Ident("True").AsIdent(), "True");  // enum readers still see the name
}

// latin1 holds é as the single byte 0xE9 and utf8 holds it as 0xC3 0xA9, and both must decode to
// the same UTF-16 text.
TEST(FormTreeTest, AccessorsDecodeEachStoredTypeAndRefuseOthers) {
  V latin1;
  latin1.Type = VT::vaLString;
  latin1.Bytes = "caf\xE9";
  V utf8;
  utf8.Type = VT::vaUTF8String;
  utf8.Bytes = "caf\xC3\xA9";
  EXPECT_EQ(latin1.AsString(), u"caf\u00E9");
  EXPECT_EQ(utf8.AsString(), u"caf\u00E9");
  // Currency is stored scaled by 10000, so raw -15000 reads as -1.5; AsFloat also takes integer
  // and extended values.
  EXPECT_EQ(V::CurrencyRaw(-15000).AsFloat(), -1.5L);
  EXPECT_EQ(V::Integer(7).AsFloat(), 7.0L);
  EXPECT_EQ(V::Extended(0.1L).AsFloat(), 0.1L);
  EXPECT_TRUE(V::Boolean(true).AsBoolean());
  // Each accessor throws EReadError on a value of another kind instead of converting it, even when
  // a string looks numeric.
  EXPECT_THROW(V::Str(u"1").AsInteger(), EReadError);
  EXPECT_THROW(V::Integer(1).AsString(), EReadError);
  EXPECT_THROW(V::Str(u"x").AsFloat(), EReadError);
  EXPECT_THROW(V::Ident("x").AsBoolean(), EReadError);
  EXPECT_THROW(V::Integer(0).AsIdent(), EReadError);
}

TEST(FormTreeTest, ExtendedBytesAreThe80BitLayout) {
  // The layout is a little-endian 64-bit mantissa with its leading 1 bit explicit (0x80 in the
  // eighth byte), then 16 bits of sign and exponent with bias 16383. 0x3FFF is 2^0, which gives
  // 1.0; 0xC000 sets the sign with exponent 16384, which gives -2.0.
  const std::array<uint8_t, 10> one = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(ExtendedToBytes(1.0L), one);
  EXPECT_EQ(BytesToExtended(one), 1.0L);
  const std::array<uint8_t, 10> minusTwo = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0};
  EXPECT_EQ(BytesToExtended(minusTwo), -2.0L);
}

// A stream laid out by another writer: tags other than the smallest, short strings as
// vaLString, UTF-8 and double values. It must come back byte for byte.
TEST(FormBinaryTest, ForeignStreamReadsAndWritesBackByteForByte) {
  TFormBytes f;
  // The flags byte 0xF3 reads back as ffInherited | ffChildPos, followed by a vaInt16 child
  // position of 5; ChildPosType keeps that wider tag.
  f.Chars("TPF0").Raw({0xF3}).Tag(VT::vaInt16).Num<int16_t>(5).Short("TForm1").Short("Form1");
  // Each property is a short name, a tag and a payload; 5 and -1 use wider tags than the builders
  // would pick, to check that the tag is kept.
  f.Short("A").Tag(VT::vaInt32).Num<int32_t>(5);
  f.Short("B").Tag(VT::vaInt64).Num<int64_t>(-1);
  // vaLString, vaUTF8String and vaWString carry a 32-bit length; for vaWString it counts UTF-16
  // units, so a length of 2 means 4 bytes.
  f.Short("S").Tag(VT::vaLString).Num<int32_t>(5).Chars("short");
  f.Short("U").Tag(VT::vaUTF8String).Num<int32_t>(2).Chars("\xC3\xBC");
  f.Short("W").Tag(VT::vaWString).Num<int32_t>(2).Raw({'a', 0, 0x34, 0xD8});  // lone surrogate
  f.Short("D").Tag(VT::vaDouble).Num(0.1);
  // Mantissa 0xC0 in the top byte with exponent 0x3FFF gives 1.5.
  f.Short("E").Tag(VT::vaExtended).Raw({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F});
  f.Short("I").Tag(VT::vaIdent).Short("alClient");
  f.Short("N").Tag(VT::vaNull);
  f.Short("Sg").Tag(VT::vaSingle).Num(0.5f);
  // 10000 raw units, which AsFloat reads as 1.0.
  f.Short("Cy").Tag(VT::vaCurrency).Num<int64_t>(10000);
  f.Short("Dt").Tag(VT::vaDate).Num(2.25);
  // A set is a run of short names ended by a zero-length name.
  f.Short("Set").Tag(VT::vaSet).Short("a").Short("b").Raw({0});
  // The first item has a vaInt32 order of 1 before its vaList marker and one property X. The
  // second item has no order and no properties, and the final zero ends the collection.
  f.Short("Col").Tag(VT::vaCollection);
  f.Tag(VT::vaInt32).Num<int32_t>(1).Tag(VT::vaList).Short("X").Tag(VT::vaInt8).Num<int8_t>(1).Raw({0});
  f.Tag(VT::vaList).Raw({0});
  f.Raw({0});
  // vaBinary carries a 32-bit byte count followed by the raw bytes.
  f.Short("Bin").Tag(VT::vaBinary).Num<int32_t>(3).Raw({1, 2, 3});
  // List elements are full tagged values; the zero after them ends the list.
  f.Short("L").Tag(VT::vaList).Tag(VT::vaInt8).Num<int8_t>(1).Tag(VT::vaString).Short("x").Raw({0});
  f.Raw({0});                                    // end of properties
  f.Short("TButton").Short("").Raw({0}).Raw({0});  // child without name
  f.Raw({0});                                    // end of children
  // Snapshot taken before the trailing junk: the reader must stop at the end of the root object,
  // and the writer must reproduce only these bytes.
  const std::vector<uint8_t> exact = f.Bytes;
  f.Chars("trailing bytes are not part of the form");

  const TObjectNode root = ReadBinaryForm(f.Bytes);
  EXPECT_EQ(WriteBinaryForm(root), exact);

  EXPECT_EQ(root.Flags, ffInherited | ffChildPos);
  EXPECT_EQ(root.ChildPosType, VT::vaInt16);
  EXPECT_EQ(root.ChildPos, 5);
  // Offsets are stream positions. The root's offset is its flags byte at 4; the prefix, the
  // vaInt16 5 and the two names fill bytes 4 to 20, so the first property name starts at 21 and
  // its tag at 23.
  EXPECT_EQ(root.Offset, 4);
  ASSERT_EQ(root.Props.size(), 16u);
  EXPECT_EQ(root.Props[0].Offset, 21);
  EXPECT_EQ(root.Props[0].Value.Offset, 23);
  EXPECT_EQ(root.Props[0].Value.Type, VT::vaInt32);
  EXPECT_EQ(root.Props[3].Value.AsString(), u"\u00FC");
  // The lone high surrogate 0xD834 survives as one UTF-16 unit.
  EXPECT_EQ(root.Props[4].Value.AsString(), String(u"a") + char16_t(0xD834));
  EXPECT_EQ(root.Props[5].Value.AsFloat(), static_cast<long double>(0.1));
  EXPECT_EQ(root.Props[6].Value.AsFloat(), 1.5L);
  EXPECT_EQ(root.Props[10].Value.AsFloat(), 1.0L);
  const TStreamValue& col = root.Props[13].Value;
  ASSERT_EQ(col.Items.size(), 2u);
  EXPECT_TRUE(col.Items[0].HasOrder);
  EXPECT_EQ(col.Items[0].OrderType, VT::vaInt32);
  EXPECT_FALSE(col.Items[1].HasOrder);
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Name, "");
}

// The same stream laid out by hand by the encoding rules and built with the builders: the
// writer must produce exactly these bytes (round trips alone cannot see a writer and reader
// that share a mistake), and the text form must convert back to them.
TEST(FormBinaryTest, BuildersAndWriterMatchAHandLaidStream) {
  TFormBytes f;
  f.Chars("TPF0").Short("TForm1").Short("Form1");
  // Values are little-endian: 300 = 0x012C and 70000 = 0x011170, 1 << 40 sets byte 5, and -1 in
  // one byte is 0xFF.
  f.Short("Left").Tag(VT::vaInt16).Raw({0x2C, 0x01});
  f.Short("Tag").Tag(VT::vaInt32).Raw({0x70, 0x11, 0x01, 0x00});
  f.Short("Big").Tag(VT::vaInt64).Raw({0, 0, 0, 0, 0, 1, 0, 0});
  f.Short("Neg").Tag(VT::vaInt8).Raw({0xFF});
  f.Short("Caption").Tag(VT::vaString).Short("Hello");
  // 256 chars do not fit a one-byte length, so this is vaLString with length 0x100.
  f.Short("Hint").Tag(VT::vaLString).Raw({0, 1, 0, 0}).Chars(std::string(256, 'h'));
  // é is above 0x7F, so this is vaWString with one UTF-16 unit, 0xE9 0x00.
  f.Short("Text").Tag(VT::vaWString).Raw({1, 0, 0, 0, 0xE9, 0x00});
  f.Short("Visible").Tag(VT::vaFalse);
  f.Short("Align").Tag(VT::vaIdent).Short("alTop");
  f.Short("Menu").Tag(VT::vaNil);
  f.Short("Width").Tag(VT::vaExtended).Raw({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F});
  // 0.5f is 0x3F000000 and 2.0 as a double is 0x4000000000000000, both stored little-endian;
  // currency raw 15000 is 0x3A98.
  f.Short("Ratio").Tag(VT::vaSingle).Raw({0, 0, 0, 0x3F});
  f.Short("Price").Tag(VT::vaCurrency).Raw({0x98, 0x3A, 0, 0, 0, 0, 0, 0});
  f.Short("When").Tag(VT::vaDate).Raw({0, 0, 0, 0, 0, 0, 0, 0x40});
  f.Short("Style").Tag(VT::vaSet).Short("fsBold").Short("fsItalic").Raw({0});
  // The list holds 'a' and Int8 1, and the trailing 0 ends it.
  f.Short("Lines").Tag(VT::vaList).Tag(VT::vaString).Short("a").Tag(VT::vaInt8).Raw({1, 0});
  f.Short("Items").Tag(VT::vaCollection);
  // The first item has order 3 as vaInt8, property A = True, and a zero ending its properties. The
  // next line is an unordered empty item: its zero is followed by the zero that ends the
  // collection.
  f.Tag(VT::vaInt8).Raw({3}).Tag(VT::vaList).Short("A").Tag(VT::vaTrue).Raw({0});
  f.Tag(VT::vaList).Raw({0, 0});
  f.Short("Data").Tag(VT::vaBinary).Raw({2, 0, 0, 0, 0xDE, 0xAD});
  f.Raw({0});
  // After the root's end of properties comes the child: prefix 0xF3 and vaInt8 position 2,
  // matching Object(..., ffInherited | ffChildPos, 2), then its own two end markers.
  f.Raw({0xF3}).Tag(VT::vaInt8).Raw({2}).Short("TPanel").Short("P1").Raw({0, 0});
  // End of the root's children.
  f.Raw({0});

  TObjectNode root = formtest::Object("Form1", "TForm1");
  root.Props = {
      Prop("Left", V::Integer(300)),
      Prop("Tag", V::Integer(70000)),
      Prop("Big", V::Integer(int64_t{1} << 40)),
      Prop("Neg", V::Integer(-1)),
      Prop("Caption", V::Str(u"Hello")),
      Prop("Hint", V::Str(String(256, u'h'))),
      Prop("Text", V::Str(u"\u00E9")),
      Prop("Visible", V::Boolean(false)),
      Prop("Align", V::Ident("alTop")),
      Prop("Menu", V::Nil()),
      Prop("Width", V::Extended(1.5L)),
      Prop("Ratio", V::SingleValue(0.5f)),
      Prop("Price", V::CurrencyRaw(15000)),
      Prop("When", V::Date(2.0)),
      Prop("Style", V::SetOf({"fsBold", "fsItalic"})),
      Prop("Lines", V::ListOf({V::Str(u"a"), V::Integer(1)})),
      Prop("Items", V::Collection({formtest::OrderedItem(3, {Prop("A", V::Boolean(true))}),
                                   formtest::Item({})})),
      Prop("Data", V::BinaryData({0xDE, 0xAD})),
  };
  root.Children.push_back(formtest::Object("P1", "TPanel", ffInherited | ffChildPos, 2));

  // The writer's output for the tree, a read and rewrite, and a pass through the text form must
  // all give the hand-laid bytes.
  EXPECT_EQ(WriteBinaryForm(root), f.Bytes);
  EXPECT_EQ(WriteBinaryForm(ReadBinaryForm(f.Bytes)), f.Bytes);
  EXPECT_EQ(WriteBinaryForm(ReadTextForm(WriteTextForm(root))), f.Bytes);
}

// SampleTree holds each value kind, so rewriting what was read must give back identical bytes.
TEST(FormBinaryTest, SampleTreeSurvivesWriteAndRead) {
  const std::vector<uint8_t> bytes = WriteBinaryForm(SampleTree());
  EXPECT_EQ(WriteBinaryForm(ReadBinaryForm(bytes)), bytes);
}

// Every proper prefix, the empty one included, must fail with EReadError instead of returning a
// partial tree.
TEST(FormBinaryTest, EveryTruncationIsAReadError) {
  const std::vector<uint8_t> bytes = WriteBinaryForm(SampleTree());
  for (size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_THROW(ReadBinaryForm(cut), EReadError) << "cut at " << n;
  }
}

// Head() fills bytes 0 to 8 and Short("P") fills 9 and 10, so a value's tag sits at 11 and its
// payload at 12. A bad payload length is reported at 12, where the length starts, even when the
// shortfall comes later.
TEST(FormBinaryTest, MalformedStreamsNameTheFaultAndOffset) {
  const struct {
    const char* Name;
    TFormBytes Bytes;
    std::string Message;
  } cases[] = {
      {"unknown tag", Head().Short("P").Raw({22}), At("unknown value type 22", 11)},
      {"short string past end", Head().Short("P").Tag(VT::vaString).Raw({10}).Chars("abc"),
       At("string length past the end of the stream", 12)},
      {"negative long string", Head().Short("P").Tag(VT::vaLString).Num<int32_t>(-1),
       At("negative length", 12)},
      {"huge binary", Head().Short("P").Tag(VT::vaBinary).Num<int32_t>(INT32_MAX).Raw({0}),
       At("binary length past the end of the stream", 12)},
      {"wide string of odd size", Head().Short("P").Tag(VT::vaWString).Num<int32_t>(2).Raw({1, 0, 2}),
       At("string length past the end of the stream", 12)},
      {"cut integer", Head().Short("P").Tag(VT::vaInt32).Raw({1, 2}),
       At("unexpected end of the stream", 12)},
      {"property name past end", Head().Raw({5, 'a'}), At("string length past the end of the stream", 9)},
      {"class name starts with a digit", TFormBytes().Chars("TPF0").Short("1A").Short(""),
       At("invalid class name", 4)},
      {"empty class name", TFormBytes().Chars("TPF0").Raw({0, 0, 0, 0}), At("invalid class name", 4)},
      {"dotted class name", TFormBytes().Chars("TPF0").Short("T.A").Short(""), At("invalid class name", 4)},
      {"object name with a blank", TFormBytes().Chars("TPF0").Short("TA").Short("a b"),
       At("invalid object name", 7)},
      {"property name with a dash", Head().Short("a-b").Tag(VT::vaNull), At("invalid property name", 9)},
      {"identifier value with a blank", Head().Short("P").Tag(VT::vaIdent).Short("x y"),
       At("invalid identifier", 12)},
      {"dotted set element", Head().Short("P").Tag(VT::vaSet).Short("a.b").Raw({0}),
       At("invalid identifier", 12)},
      {"child position not an integer", TFormBytes().Chars("TPF0").Raw({0xF2}).Tag(VT::vaString).Short("1"),
       At("integer expected", 5)},
      {"collection item without list marker",
       Head().Short("P").Tag(VT::vaCollection).Tag(VT::vaInt8).Raw({1}).Tag(VT::vaInt8),
       At("list marker expected", 14)},
      {"collection order of 64 bits", Head().Short("P").Tag(VT::vaCollection).Tag(VT::vaInt64),
       At("list marker expected", 12)},
      {"no header and no signature", TFormBytes().Chars("TPF1").Short("TA").Short("A").Raw({0, 0}),
       "Invalid stream format"},
      {"too short for anything", TFormBytes().Chars("TP"), "Invalid stream format"},
  };
  // Names are reported where they start: the class name at 4, the object name at 4 + 3 = 7, a
  // property name at 9. A collection order fills 12 and 13, so a missing list marker is reported
  // at 14; a vaInt64 in the order's place is taken as a missing marker at 12. The last two streams
  // have neither a signature nor a resource header and give the bare message with no offset.
  for (const auto& c : cases) EXPECT_EQ(ReadError(c.Bytes.Bytes), c.Message) << c.Name;
}

// Objects, lists and collections share one depth budget.
TEST(FormBinaryTest, NestingIsCappedAcrossObjectsListsAndCollections) {
  auto lists = [](int depth) {  // root object + depth - 1 lists
    TFormBytes f = Head().Short("P");
    for (int i = 1; i < depth; ++i) f.Tag(VT::vaList);
    // The vaNull tag is the zero byte that ends a list, so it closes the innermost list. The depth
    // - 2 zeros close the others, and the final pair ends the root's properties and children.
    f.Tag(VT::vaNull);
    for (int i = 2; i < depth; ++i) f.Raw({0});
    return f.Raw({0, 0}).Bytes;
  };
  auto objects = [](int depth) {
    TFormBytes f;
    f.Chars("TPF0");
    // Each object is class TA, an empty name and a zero that ends its properties, 5 bytes in all;
    // each later object is a child of the one before, and the trailing zeros end every object's
    // children.
    for (int i = 0; i < depth; ++i) f.Short("TA").Short("").Raw({0});
    for (int i = 0; i < depth; ++i) f.Raw({0});
    return f.Bytes;
  };
  // root, then collections nested through their first item, then one list in the innermost
  auto mixed = [](int collections) {
    TFormBytes f = Head();
    // Each collection's first item has no order and holds the next collection as its property.
    // Later, L is an empty list, and each closing pair ends a collection and then the properties
    // of the item or root holding it.
    for (int i = 0; i < collections; ++i) f.Short("P").Tag(VT::vaCollection).Tag(VT::vaList);
    f.Short("L").Tag(VT::vaList).Raw({0}).Raw({0});
    for (int i = 0; i < collections; ++i) f.Raw({0, 0});
    return f.Raw({0}).Bytes;
  };
  EXPECT_NO_THROW(ReadBinaryForm(lists(kMaxFormNesting)));
  EXPECT_NO_THROW(ReadBinaryForm(objects(kMaxFormNesting)));
  EXPECT_NO_THROW(ReadBinaryForm(mixed(kMaxFormNesting - 2)));
  // The 64th vaList, at 11 + 63 = 74, would be level 65 counting the root. The 65th object header
  // starts at 4 + 64 * 5 = 324.
  EXPECT_EQ(ReadError(lists(kMaxFormNesting + 1)), At("nesting deeper than 64", 74));
  EXPECT_EQ(ReadError(objects(kMaxFormNesting + 1)), At("nesting deeper than 64", 324));
  // The test passing with kMaxFormNesting - 2 collections shows that a collection and its item
  // together take one level; for mixed, only the message is checked here.
  EXPECT_NE(ReadError(mixed(kMaxFormNesting - 1)).find("nesting deeper than 64"), std::string::npos);
}

// Name bytes of 0x80 and above pass the name checks, and a vaIdent value may hold a dot, which a
// set element may not.
TEST(FormBinaryTest, Utf8NamesPass) {
  const TFormBytes f = Head().Short("Caption\xC3\xA4").Tag(VT::vaIdent).Short("\xE4\xB8\xAD.x").Raw({0, 0});
  const TObjectNode root = ReadBinaryForm(f.Bytes);
  EXPECT_EQ(root.Props.at(0).Value.AsIdent(), "\xE4\xB8\xAD.x");
}

// A resource entry: DataSize, HeaderSize, then the rest of a header of HeaderSize bytes.
TFormBytes Entry(uint32_t dataSize, uint32_t headerSize) {
  TFormBytes f;
  f.Num(dataSize).Num(headerSize);
  // Pads the header past the two size fields with 0xEE up to headerSize; a headerSize below 8 adds
  // nothing, so Entry(size, 4) is 8 bytes long.
  for (uint32_t i = 8; i < headerSize; ++i) f.Raw({0xEE});
  return f;
}

// Takes a by value, so the result is a new builder with b appended.
TFormBytes Concat(TFormBytes a, const std::vector<uint8_t>& b) {
  a.Bytes.insert(a.Bytes.end(), b.begin(), b.end());
  return a;
}

TEST(FormBinaryTest, ResourceHeadersAreSkippedAndTheirSizesChecked) {
  // A minimal form: one vaInt8 property of 7, then the ends of properties and children.
  const std::vector<uint8_t> form = Head().Short("P").Tag(VT::vaInt8).Raw({7, 0, 0}).Bytes;
  const auto size = static_cast<uint32_t>(form.size());
  // The 32-bit layout is an empty 32-byte entry, then a 32-byte entry whose DataSize is the form's
  // size, so the form starts at 64.
  TFormBytes res32 = Concat(Concat(Entry(0, 32), Entry(size, 32).Bytes), form);
  res32.Raw({0, 0, 0});  // entries are padded to DWORDs
  TFormBytes res16;
  // The 16-bit layout is 0xFF, type 10 as a word, the name and its zero terminator, two more
  // header bytes, then the 32-bit size: 3 + 7 + 2 + 4 = 16 bytes before the form.
  res16.Raw({0xFF, 10, 0}).Chars("TFORM1").Raw({0, 0x30, 0x10}).Num(size);
  res16 = Concat(res16, form);

  for (const auto& [f, formStart] : {std::pair{&res32, 64}, std::pair{&res16, 16}}) {
    const TObjectNode root = ReadBinaryForm(f->Bytes);
    EXPECT_EQ(root.Props.at(0).Value.AsInteger(), 7);
    EXPECT_EQ(root.Offset, formStart + 4);  // offsets count from the start of the data
  }
  // A single entry with a 40-byte header and no empty entry ahead of it is also found.
  EXPECT_EQ(ReadBinaryForm(Concat(Entry(size, 40), form).Bytes).Props.size(), 1u);

  const struct {
    const char* Name;
    TFormBytes Bytes;
    std::string Message;
  } lies[] = {
      {"data size past the end", Concat(Concat(Entry(0, 32), Entry(size + 1, 32).Bytes), form),
       At("resource size past the end of the stream", 32)},
      {"header size below 8", Concat(Concat(Entry(0, 32), Entry(size, 4).Bytes), form),
       At("invalid resource header", 36)},
      {"header size past the end", Concat(Entry(0, 32), TFormBytes().Num(size).Num(4000u).Bytes),
       At("invalid resource header", 36)},
      {"data size cuts the form", Concat(Concat(Entry(0, 32), Entry(size - 1, 32).Bytes), form),
       At("unexpected end of the stream", 64 + size - 1)},
      {"16-bit size past the end",
       Concat(std::move(TFormBytes().Raw({0xFF, 10, 0, 'A', 0, 0, 0}).Num(size + 1)), form),
       At("resource size past the end of the stream", 7)},
      {"16-bit type other than 10", Concat(std::move(TFormBytes().Raw({0xFF, 3, 0, 'A', 0, 0, 0}).Num(size)), form),
       At("invalid resource header", 1)},
      {"16-bit name without terminator", TFormBytes().Raw({0xFF, 10, 0, 'A', 'B'}),
       At("unexpected end of the stream", 5)},
      {"header holds no signature", Concat(Entry(0, 32), Entry(4, 32).Chars("TPF1").Bytes),
       At("signature expected", 64)},
  };
  // The second entry's data size is at 32 and its header size at 36. In the 16-bit cases the type
  // word starts at 1, the one-char name's terminator is at 4, and the size is at 7. A data size
  // one short bounds the form read, so the read runs out at 64 + size - 1.
  for (const auto& c : lies) EXPECT_EQ(ReadError(c.Bytes.Bytes), c.Message) << c.Name;
}

// Each tree here throws EWriteError: a tag too narrow for its value, a property name over 255
// bytes, an empty set element, or a Null identifier inside a list.
TEST(FormBinaryTest, WriterRefusesTreesTheStreamCannotHold) {
  TObjectNode o = formtest::Object("A", "TA");
  V wide = V::Integer(300);
  // Forces vaInt8 onto 300, which needs vaInt16.
  wide.Type = VT::vaInt8;
  o.Props.push_back(Prop("P", wide));
  EXPECT_THROW(WriteBinaryForm(o), EWriteError);
  o.Props.clear();
  o.Props.push_back(Prop(std::string(256, 'p'), V::Nil()));
  EXPECT_THROW(WriteBinaryForm(o), EWriteError);
  o.Props.clear();
  o.Props.push_back(Prop("S", V::SetOf({""})));
  EXPECT_THROW(WriteBinaryForm(o), EWriteError);
  o.Props.clear();
  o.Props.push_back(Prop("L", V::ListOf({V::Ident("Null")})));  // its tag would end the list
  EXPECT_THROW(WriteBinaryForm(o), EWriteError);
}

// A class name of 240+ bytes starts with a byte that reads as a flags prefix; the writer
// must put a prefix in front so it reads back as a name.
TEST(FormBinaryTest, LongClassNameGetsAFlagsPrefix) {
  // A 245-byte class name gives a length byte of 245, at least 240, so the writer puts a prefix in
  // front; the prefix carries no flags, which is why Flags reads back as 0.
  const TObjectNode o = formtest::Object("A", "T" + std::string(244, 'x'));
  const std::vector<uint8_t> bytes = WriteBinaryForm(o);
  const TObjectNode back = ReadBinaryForm(bytes);
  EXPECT_EQ(back.ClassName, o.ClassName);
  EXPECT_EQ(back.Flags, 0);
  EXPECT_EQ(WriteBinaryForm(back), bytes);
}

}  // namespace
}  // namespace kv
