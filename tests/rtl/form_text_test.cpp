/*
 * Checks the text form writer and reader, on their own and against the binary form. The tests
 * cover the exact layout the writer produces, byte-exact round trips with the binary writer, float
 * bits surviving decimal text, text from other writers, malformed text with its line and offset,
 * the nesting cap, format detection from the stream position, and the stream conversions.
 * THugeStream reports a size past the conversion cap while throwing on any read, to show that the
 * cap is checked first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "form_sample.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormTree.h"
#include "platform/rtl/Stream.h"

namespace kv {
namespace {

using formtest::Item;
using formtest::OrderedItem;
using formtest::Prop;
using formtest::SampleTree;
using VT = TValueType;
using V = TStreamValue;

// Returns the EReadError message for a text, or "(no error)" when the text parses.
std::string ReadError(std::string_view text) {
  try {
    ReadTextForm(text);
  } catch (const EReadError& e) {
    return e.what();
  }
  return "(no error)";
}

// Quotes are doubled, and é, CR and LF are written as #codes. Binary goes out as hex at 32 bytes
// per line, and strings over 64 chars split into pieces joined by +. Single, Currency and Date
// values carry s, c and d suffixes. An unnamed child writes only its class, followed by its child
// position in brackets.
TEST(FormTextTest, WriterLayout) {
  TObjectNode root = formtest::Object("Form1", "TForm1");
  root.Props = {
      Prop("Caption", V::Str(u"it's \u00E9\r\n")),
      Prop("Options", V::SetOf({"opA", "opB"})),
      Prop("None", V::SetOf({})),
      Prop("Strings.Strings", V::ListOf({V::Str(u"a"), V::ListOf({}), V::Integer(-5)})),
      Prop("Items", V::Collection({Item({Prop("A", V::Integer(1))}),
                                   OrderedItem(3, {Prop("B", V::Str(u"x"))})})),
      Prop("Data", V::BinaryData({0x00, 0xFF})),
      Prop("Big", V::BinaryData(std::vector<uint8_t>(33, 0xAB))),
      Prop("Long", V::Str(String(65, u'x'))),
      Prop("Ext", V::Extended(1.0L)),
      Prop("Sgl", V::SingleValue(0.5f)),
      Prop("Cur", V::CurrencyRaw(15000)),
      Prop("Dt", V::Date(2.0)),
      Prop("Ref", V::Ident("Form1.Button1")),
      Prop("Flag", V::Boolean(true)),
      Prop("Menu", V::Nil()),
  };
  root.Children.push_back(formtest::Object("", "TPanel", ffInherited | ffChildPos, 2));
  root.Children.push_back(formtest::Object("Frame1", "TFrame1", ffInline));
  std::string hexLine;
  // 32 bytes of 0xAB fill one hex line; the 33rd byte goes to the next line.
  for (int i = 0; i < 32; ++i) hexLine += "AB";
  const std::string expected =
      "object Form1: TForm1\r\n"
      "  Caption = 'it''s '#233#13#10\r\n"
      "  Options = [opA, opB]\r\n"
      "  None = []\r\n"
      "  Strings.Strings = (\r\n"
      "    'a'\r\n"
      "    ()\r\n"
      "    -5)\r\n"
      "  Items = <\r\n"
      "    item\r\n"
      "      A = 1\r\n"
      "    end\r\n"
      "    item [3]\r\n"
      "      B = 'x'\r\n"
      "    end>\r\n"
      "  Data = {00FF}\r\n"
      "  Big = {\r\n"
      "    " + hexLine + "\r\n"
      "    AB}\r\n"
      "  Long =\r\n"
      "    '" + std::string(64, 'x') + "' +\r\n"
      "    'x'\r\n"
      "  Ext = 1.0\r\n"
      "  Sgl = 0.5s\r\n"
      "  Cur = 15000c\r\n"
      "  Dt = 2d\r\n"
      "  Ref = Form1.Button1\r\n"
      "  Flag = True\r\n"
      "  Menu = nil\r\n"
      "  inherited TPanel [2]\r\n"
      "  end\r\n"
      "  inline Frame1: TFrame1\r\n"
      "  end\r\n"
      "end\r\n";
  EXPECT_EQ(WriteTextForm(root), expected);
}

// Checks binary to text to binary, text to binary to text, and that text made from the tree equals
// text made from its binary form.
TEST(FormTextTest, SampleTreeRoundTripsByteExactBothWays) {
  const std::vector<uint8_t> binary = WriteBinaryForm(SampleTree());
  const std::string text = WriteTextForm(ReadBinaryForm(binary));
  EXPECT_EQ(WriteBinaryForm(ReadTextForm(text)), binary);
  EXPECT_EQ(WriteTextForm(ReadBinaryForm(WriteBinaryForm(ReadTextForm(text)))), text);
  EXPECT_EQ(text, WriteTextForm(SampleTree()));
}

// Floats keep every bit through text: shortest round-trip digits, denormals included.
TEST(FormTextTest, FloatsSurviveTextBitForBit) {
  using LD = std::numeric_limits<long double>;
  using D = std::numeric_limits<double>;
  TObjectNode o = formtest::Object("A", "TA");
  const long double extended[] = {0.1L, -0.0L, 1.0L, 1e18L, 123456789012345678.0L, LD::denorm_min(),
                                  LD::denorm_min() * 12345, LD::min(), LD::min() * (1 - LD::epsilon()),
                                  LD::max(), LD::lowest(), 2.0L / 3, LD::infinity(), -LD::infinity()};
  const float singles[] = {0.1f, 3.4028235e38f, 1e-45f, -1.17549421e-38f, 16777217.0f};
  const double dates[] = {0.1, D::denorm_min(), D::max(), -0.0, 45000.999999988426};
  for (long double v : extended) o.Props.push_back(Prop("E", V::Extended(v)));
  for (float v : singles) o.Props.push_back(Prop("S", V::SingleValue(v)));
  for (double v : dates) o.Props.push_back(Prop("D", V::Date(v)));
  const std::vector<uint8_t> binary = WriteBinaryForm(o);
  const std::string text = WriteTextForm(o);
  // Comparing binary forms compares the stored bits, so any digit lost in the text would show.
  EXPECT_EQ(WriteBinaryForm(ReadTextForm(text)), binary) << text;
}

// This library never writes vaDouble; one read from elsewhere goes to text as its shortest
// decimal and comes back as the vaExtended nearest to that decimal, which narrows back to
// the same double.
TEST(FormTextTest, DoubleComesBackAsExtendedOfTheSameValue) {
  // Each double, a denormal and infinity included, must come back as vaExtended and convert to the
  // same double.
  for (double d : {0.1, 1.0, -2.5e-310, 1e300, std::numeric_limits<double>::infinity()}) {
    TObjectNode o = formtest::Object("A", "TA");
    V v;
    v.Type = VT::vaDouble;
    v.Double = d;
    o.Props.push_back(Prop("D", v));
    const TStreamValue back = ReadTextForm(WriteTextForm(o)).Props.at(0).Value;
    EXPECT_EQ(back.Type, VT::vaExtended);
    EXPECT_EQ(static_cast<double>(back.AsFloat()), d) << d;
  }
}

TEST(FormTextTest, ReaderAcceptsWhatOtherWritersProduce) {
  // Covers a BOM, upper-case keywords, $ hex with a sign, #$ char codes, + joins across lines, raw
  // UTF-8 inside quotes, and keywords used as property names. Also covers spaced lower-case hex,
  // INF and NAN with suffixes, spaced item orders, and text after the final end.
  const std::string text =
      "\xEF\xBB\xBF"
      "OBJECT Form1 : TForm1\n"
      "  Hex = $7FFFFFFFFFFFFFFF\n"
      "  NegHex = -$10\n"
      "  Codes = #$41#66'c'#$00e9\n"
      "  Joined = 'ab' + #13 +\n"
      "    'cd'\n"
      "  Utf8 = 'caf\xC3\xA9 \xE4\xB8\xAD'\n"
      "  End = 1\n"
      "  item = Item\n"
      "  Bin = { 0a 0B\n  FF }\n"
      "  Float = 1E3\n"
      "  Specials = (INF -INF NAN INFs -INFd)\n"
      "  Items = < ITEM [ -2 ] Item = 'x' END ITEM END >\n"
      "  Inherited Child: TChild [70000] End\n"
      "end trailing text is not read ' \n";
  const TObjectNode root = ReadTextForm(text);
  EXPECT_EQ(root.Name, "Form1");
  const auto& p = root.Props;
  ASSERT_EQ(p.size(), 11u);
  // $7FFFFFFFFFFFFFFF fits only in vaInt64.
  EXPECT_EQ(p[0].Value.AsInteger(), INT64_MAX);
  EXPECT_EQ(p[0].Value.Type, VT::vaInt64);
  EXPECT_EQ(p[1].Value.AsInteger(), -16);
  EXPECT_EQ(p[2].Value.AsString(), u"ABc\u00E9");
  // #$00e9 is above 0x7F, so the string becomes vaWString.
  EXPECT_EQ(p[2].Value.Type, VT::vaWString);
  EXPECT_EQ(p[3].Value.AsString(), u"ab\rcd");
  EXPECT_EQ(p[4].Value.AsString(), u"caf\u00E9 \u4E2D");
  EXPECT_EQ(p[5].Name, "End");
  EXPECT_EQ(p[6].Name, "item");
  EXPECT_EQ(p[7].Value.Binary, (std::vector<uint8_t>{0x0A, 0x0B, 0xFF}));
  // 1E3 has no suffix, so it reads as vaExtended.
  EXPECT_EQ(p[8].Value.Type, VT::vaExtended);
  EXPECT_EQ(p[8].Value.AsFloat(), 1000.0L);
  const auto& specials = p[9].Value.List;
  ASSERT_EQ(specials.size(), 5u);
  EXPECT_EQ(specials[0].AsFloat(), std::numeric_limits<long double>::infinity());
  EXPECT_EQ(specials[1].AsFloat(), -std::numeric_limits<long double>::infinity());
  EXPECT_TRUE(std::isnan(specials[2].AsFloat()));
  // A suffix after INF picks the type: s gives vaSingle and d gives vaDate.
  EXPECT_EQ(specials[3].Type, VT::vaSingle);
  EXPECT_EQ(specials[4].Type, VT::vaDate);
  const auto& items = p[10].Value.Items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Order, -2);
  EXPECT_EQ(items[0].Props.at(0).Name, "Item");
  EXPECT_FALSE(items[1].HasOrder);
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Flags, ffInherited | ffChildPos);
  // 70000 does not fit 16 bits, so the child position takes vaInt32.
  EXPECT_EQ(root.Children[0].ChildPosType, VT::vaInt32);
  EXPECT_EQ(p[1].Offset, 53);  // byte offsets count the BOM
}

TEST(FormTextTest, MalformedTextNamesTheFaultLineAndOffset) {
  const std::string head = "object A: TA\r\n";  // 14 bytes, so line 2 starts at offset 14
  const struct {
    std::string Text;
    std::string Message;
  } cases[] = {
      {head + "  P = 'abc\r\nend", "unterminated string on line 2 (offset 20)"},
      {head + "  P = 12ab\r\nend", "invalid number on line 2 (offset 20)"},
      {head + "  P = 1e\r\nend", "invalid number on line 2 (offset 20)"},
      {head + "  P = -\r\nend", "invalid number on line 2 (offset 20)"},
      {head + "  P = 1.5c\r\nend", "invalid number on line 2 (offset 20)"},
      {head + "  P = 1e99999s\r\nend", "invalid number on line 2 (offset 20)"},
      {head + "  P = 9223372036854775808\r\nend", "integer out of range on line 2 (offset 20)"},
      {head + "  P = #70000\r\nend", "character code past 65535 on line 2 (offset 20)"},
      {head + "  P = #\r\nend", "invalid number on line 2 (offset 20)"},
      {head + "  P = {ABC}\r\nend", "invalid binary data on line 2 (offset 20)"},
      {head + "  P = {AG}\r\nend", "invalid binary data on line 2 (offset 22)"},
      {head + "  P = {AB\r\n", "invalid binary data on line 2 (offset 20)"},
      {head + "  P = @\r\nend", "unexpected character on line 2 (offset 20)"},
      {head + "  P 1\r\nend", "'=' expected on line 2 (offset 18)"},
      {head + "  P = )\r\nend", "value expected on line 2 (offset 20)"},
      {head + "  P = (1 Null)\r\nend", "list element other than Null expected on line 2 (offset 23)"},
      {head + "  P = 'a' +\r\nend", "string expected on line 3 (offset 27)"},
      {head + "  P = 1\r\n", "'end' expected on line 3 (offset 23)"},
      {head + "  P = [a.b]\r\nend", "invalid name on line 2 (offset 21)"},
      {head + "  P = <x>\r\nend", "'item' expected on line 2 (offset 21)"},
      {head + "  P = <item [5000000000] end>\r\nend", "integer out of range on line 2 (offset 27)"},
      {head + "  P = <item [1s] end>\r\nend", "integer expected on line 2 (offset 27)"},
      {"object A.B: TA\r\nend", "invalid name on line 1 (offset 7)"},
      {"thing A: TA\r\nend", "'object' expected on line 1 (offset 0)"},
      {"object A: TA [1\r\nend", "']' expected on line 2 (offset 17)"},
      {"object " + std::string(256, 'n') + ": TA end", "identifier longer than 255 bytes on line 1 (offset 7)"},
      {"", "'object' expected on line 1 (offset 0)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadError(c.Text), "Invalid stream format: " + c.Message) << c.Text;
}

// lists(65) opens 64 parentheses from offset 20, and the last one, at 20 + 63 = 83, passes 64
// levels. Each "object TA " is 10 bytes, so the 65th object starts at 640.
TEST(FormTextTest, NestingIsCapped) {
  auto lists = [](int depth) {  // root object + depth - 1 lists
    return "object A: TA\r\n  P = " + std::string(depth - 1, '(') + std::string(depth - 1, ')') +
           "\r\nend\r\n";
  };
  auto objects = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "object TA ";
    for (int i = 0; i < depth; ++i) s += "end ";
    return s;
  };
  EXPECT_NO_THROW(ReadTextForm(lists(kMaxFormNesting)));
  EXPECT_NO_THROW(ReadTextForm(objects(kMaxFormNesting)));
  EXPECT_EQ(ReadError(lists(kMaxFormNesting + 1)),
            "Invalid stream format: nesting deeper than 64 on line 2 (offset 83)");
  EXPECT_EQ(ReadError(objects(kMaxFormNesting + 1)),
            "Invalid stream format: nesting deeper than 64 on line 1 (offset 640)");
}

// Each input gets two junk bytes in front, with the stream positioned after them; detection must
// read from there and leave the position at 2. Two of the binary cases are resource headers: 0xFF
// followed by type 10, and a 32-bit entry header whose header size is 0x20.
TEST(FormTextTest, TestStreamFormatLooksWithoutMoving) {
  const struct {
    std::string Bytes;
    TStreamOriginalFormat Format;
  } cases[] = {
      {"TPF0\x02TA", TStreamOriginalFormat::sofBinary},
      {"\xFF\x0A\x00", TStreamOriginalFormat::sofBinary},
      {std::string("\0\0\0\0\x20\0\0\0", 8), TStreamOriginalFormat::sofBinary},
      {std::string("\x0E\0\0\0\x20\0\0\0", 8) + std::string(60, 'x'), TStreamOriginalFormat::sofBinary},
      {"\xEF\xBB\xBFobject", TStreamOriginalFormat::sofUTF8Text},
      {"object A: TA", TStreamOriginalFormat::sofText},
      {"Inherited", TStreamOriginalFormat::sofText},
      {"\r\nobject", TStreamOriginalFormat::sofText},
      {"\tobject", TStreamOriginalFormat::sofText},
      {"<xml>", TStreamOriginalFormat::sofUnknown},
      {"", TStreamOriginalFormat::sofUnknown},
  };
  for (const auto& c : cases) {
    const std::string bytes = "xy" + c.Bytes;
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    s.SetPosition(2);
    EXPECT_EQ(TestStreamFormat(s), c.Format) << c.Bytes;
    EXPECT_EQ(s.Position(), 2);
  }
}

TEST(FormTextTest, StreamConversionsWorkFromThePosition) {
  const std::vector<uint8_t> binary = WriteBinaryForm(SampleTree());
  const std::string text = WriteTextForm(SampleTree());

  // Four junk bytes come before the binary form; the conversion starts at the stream position and
  // appends after the '>' already in out.
  std::vector<uint8_t> input = {'j', 'u', 'n', 'k'};
  input.insert(input.end(), binary.begin(), binary.end());
  TMemoryStream in(input), out;
  in.SetPosition(4);
  out.WriteBytes({'>'});
  ObjectBinaryToText(in, out);
  EXPECT_EQ(std::string(out.Bytes().begin(), out.Bytes().end()), ">" + text);

  TMemoryStream textIn(std::vector<uint8_t>(text.begin(), text.end())), binaryOut;
  ObjectTextToBinary(textIn, binaryOut);
  EXPECT_EQ(binaryOut.Bytes(), binary);

  // ReadFormTree tells binary from text at the position, and an unknown start throws EReadError.
  for (TMemoryStream* s : {&in, &textIn}) {
    s->SetPosition(s == &in ? 4 : 0);
    EXPECT_EQ(WriteBinaryForm(ReadFormTree(*s)), binary);
  }
  TMemoryStream unknown(std::vector<uint8_t>{'<', 'x', '>'});
  EXPECT_THROW(ReadFormTree(unknown), EReadError);
}

// A stream that claims to be larger than the cap; the conversion must refuse it before
// reading anything.
class THugeStream : public TStream {
 public:
  // Any read throws EInvalidOperation, so an EReadError can only come from the size check.
  int64_t Read(void*, int64_t) override { throw EInvalidOperation("read"); }
  int64_t Write(const void*, int64_t) override { return 0; }
  // Keeps a position so that a caller can seek and measure; soEnd counts from Size().
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    if (origin == TSeekOrigin::soEnd) return FPos = Size() + offset;
    return FPos = (origin == TSeekOrigin::soBeginning ? 0 : FPos) + offset;
  }
  // One byte more than 256 MiB.
  int64_t Size() override { return (int64_t{256} << 20) + 1; }

 private:
  int64_t FPos = 0;
};

TEST(FormTextTest, InputsPastTheSizeCapAreRefused) {
  THugeStream huge;
  TMemoryStream out;
  EXPECT_THROW(ObjectTextToBinary(huge, out), EReadError);
  EXPECT_THROW(ObjectBinaryToText(huge, out), EReadError);
  // Neither conversion wrote anything before failing.
  EXPECT_EQ(out.Size(), 0);
}

}  // namespace
}  // namespace kv
