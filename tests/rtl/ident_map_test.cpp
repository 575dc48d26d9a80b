// Integer properties with identifier maps: written as the name when the value has one, read
// from a name or a number, in both stream formats.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {
namespace {

// -5 has two names: lookup by value returns the first (shDark), and lookup by name accepts either.
// 0x7FFFFFFF does not fit the int16 Tint property.
const TIdentMap kShadeIdents = {{0, "shNone"}, {-5, "shDark"}, {0x7FFFFFFF, "shMax"}, {-5, "shDim"}};

// A component with two published integer properties sharing kShadeIdents: Shade is an int with a
// default of 0, and Tint is an int16 with no default.
class TShaded : public TComponent {
  KV_CLASS(TShaded, TComponent)
 public:
  using TComponent::TComponent;
  static void Publish(TPublisher& p) {
    // Default(0) leaves Shade out of the written text whenever it is 0.
    p.Integer("Shade", &TShaded::Shade, &TShaded::SetShade).Idents(kShadeIdents).Default(0);
    // With no default, Tint is written even at 0, as shNone.
    p.Integer("Tint", &TShaded::Tint, &TShaded::SetTint).Idents(kShadeIdents);
  }
  int Shade() const { return FShade; }
  void SetShade(int v) { FShade = v; }
  int16_t Tint() const { return FTint; }
  void SetTint(int16_t v) { FTint = v; }

 private:
  int FShade = 0;
  int16_t FTint = 0;
};
KV_IMPLEMENT_CLASS(TShaded)

std::string TextOf(TComponent* c) {
  // Writes the component in the text format and returns the raw bytes as a std::string for exact
  // comparison.
  TMemoryStream m;
  WriteComponentText(m, c);
  return std::string(m.Bytes().begin(), m.Bytes().end());
}

// ReadComponent reads into the given root and accepts both the binary bytes from WriteComponent
// and the text from WriteComponentText.
TComponent* ReadBytes(const std::vector<uint8_t>& bytes, TComponent* root) {
  TMemoryStream m(bytes);
  return ReadComponent(m, root);
}

TEST(IdentMapTest, LookupBothWays) {
  int v = 42;
  // Name lookup ignores case.
  EXPECT_TRUE(IdentToInt("SHDARK", v, kShadeIdents));
  EXPECT_EQ(v, -5);
  EXPECT_TRUE(IdentToInt("shDim", v, kShadeIdents));
  EXPECT_EQ(v, -5);
  v = 42;
  // On a miss, IdentToInt returns false and leaves v as it was.
  EXPECT_FALSE(IdentToInt("shBright", v, kShadeIdents));
  EXPECT_EQ(v, 42);
  std::string name = "unchanged";
  EXPECT_TRUE(IntToIdent(-5, name, kShadeIdents));
  EXPECT_EQ(name, "shDark");  // the first name of a value with two
  name = "unchanged";
  EXPECT_FALSE(IntToIdent(7, name, kShadeIdents));
  EXPECT_EQ(name, "unchanged");
}

// Each row checks the exact text written, then reads the binary form and the text form back into
// fresh components. Values without a name (3, -6, -32768) are written as plain numbers.
TEST(IdentMapTest, RoundTripsInTextAndBinary) {
  // Each test registers TShaded itself, since each reads streams that name that class.
  RegisterClass<TShaded>();
  struct Case {
    int shade;
    int16_t tint;
    const char* text;  // the property lines written
  };
  const Case cases[] = {
      {-5, 0, "  Shade = shDark\r\n  Tint = shNone\r\n"},
      {0x7FFFFFFF, 3, "  Shade = shMax\r\n  Tint = 3\r\n"},
      {0, -5, "  Tint = shDark\r\n"},  // Shade at its default is left out
      {-6, -32768, "  Shade = -6\r\n  Tint = -32768\r\n"},
  };
  for (const Case& c : cases) {
    TOwned<TShaded> a(new TShaded(nullptr));
    a->SetName(u"S");
    a->SetShade(c.shade);
    a->SetTint(c.tint);
    EXPECT_EQ(TextOf(a.get()), std::string("object S: TShaded\r\n") + c.text + "end\r\n");

    TMemoryStream binary;
    WriteComponent(binary, a.get());
    TOwned<TShaded> b(new TShaded(nullptr));
    ReadBytes(binary.Bytes(), b.get());
    EXPECT_EQ(b->Shade(), c.shade);
    EXPECT_EQ(b->Tint(), c.tint);

    const std::string text = TextOf(a.get());
    TOwned<TShaded> t(new TShaded(nullptr));
    ReadBytes(std::vector<uint8_t>(text.begin(), text.end()), t.get());
    EXPECT_EQ(t->Shade(), c.shade);
    EXPECT_EQ(t->Tint(), c.tint);
  }
}

// On reading, a name in any case or a decimal number is accepted. An unknown name, or a name in
// quotes, raises EReadError naming S.Shade.
TEST(IdentMapTest, ReadingAcceptsAnyNameOrNumberAndRefusesUnknownNames) {
  RegisterClass<TShaded>();
  struct Case {
    const char* line;
    int shade;  // expected; 99 = refused and left as it was
  };
  const Case cases[] = {
      {"Shade = shdim", -5},
      {"Shade = 12", 12},
      {"Shade = shBright", 99},
      {"Shade = 'shDark'", 99},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("object S: TShaded\n  ") + c.line + "\nend\n";
    TOwned<TShaded> s(new TShaded(nullptr));
    // Starting from 99 lets refused rows check that nothing was assigned.
    s->SetShade(99);
    if (c.shade == 99) {
      try {
        ReadBytes(std::vector<uint8_t>(text.begin(), text.end()), s.get());
        ADD_FAILURE() << c.line;
      } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("Error reading S.Shade: Invalid property value"), std::string::npos)
            << e.what();
      }
    } else {
      ReadBytes(std::vector<uint8_t>(text.begin(), text.end()), s.get());
    }
    EXPECT_EQ(s->Shade(), c.shade) << c.line;
  }
}

// shMax is 0x7FFFFFFF, beyond the int16 range of Tint, so the read fails and Tint keeps 0.
TEST(IdentMapTest, NamedValueOutsideThePropertyRangeIsRefused) {
  RegisterClass<TShaded>();
  const std::string text = "object S: TShaded\n  Tint = shMax\nend\n";
  TOwned<TShaded> s(new TShaded(nullptr));
  EXPECT_THROW(ReadBytes(std::vector<uint8_t>(text.begin(), text.end()), s.get()), EReadError);
  EXPECT_EQ(s->Tint(), 0);
}

}  // namespace
}  // namespace kv
