// Colour and cursor names, and integer properties streamed by them.
#include "VclFixture.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Graphics.h"

namespace kv::test {
namespace {

using IdentsTest = VclTest;

// A bare component whose Color and Cursor integers read and write through the ident tables. Its
// Font and Pen sub-objects stream their colours as dotted Font.Color and Pen.Color lines.
class TPainted : public TComponent {
  KV_CLASS(TPainted, TComponent)
 public:
  explicit TPainted(TComponent* owner) : TComponent(owner) {}
  static void Publish(TPublisher& p) {
    p.Integer("Color", &TPainted::Color, &TPainted::SetColor).Idents(ColorIdents()).Default(clBtnFace);
    p.Integer("Cursor", &TPainted::Cursor, &TPainted::SetCursor).Idents(CursorIdents()).Default(crDefault);
    p.Object("Font", &TPainted::Font);
    p.Object("Pen", &TPainted::Pen);
  }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor v) { FCursor = v; }
  TFont* Font() const { return FFont.get(); }
  TPen* Pen() const { return FPen.get(); }

 private:
  TColor FColor = clBtnFace;
  TCursor FCursor = crDefault;
  TOwned<TFont> FFont{new TFont()};
  TOwned<TPen> FPen{new TPen()};
};
KV_IMPLEMENT_CLASS(TPainted)

TEST_F(IdentsTest, ColourAndCursorNamesBothWays) {
  struct Case {
    int value;
    const char* name;
    bool cursor;
  };
  // Each case checks both directions: the value maps to the name, and the name maps back to the
  // value.
  const Case cases[] = {
      {clBlack, "clBlack", false},          {clSilver, "clSilver", false},
      {clBtnFace, "clBtnFace", false},      {clWindowText, "clWindowText", false},
      {clNone, "clNone", false},            {clDefault, "clDefault", false},
      {clMenuBar, "clMenuBar", false},      {crDefault, "crDefault", true},
      {crHandPoint, "crHandPoint", true},   {crSizeAll, "crSizeAll", true},
      {crNone, "crNone", true},             {crSQLWait, "crSQLWait", true},
  };
  for (const Case& c : cases) {
    std::string name;
    // 12345 matches no case, so a lookup that reports success without writing the value fails the
    // compare.
    int value = 12345;
    if (c.cursor) {
      EXPECT_TRUE(CursorToIdent(c.value, name));
      EXPECT_TRUE(IdentToCursor(c.name, value));
    } else {
      TColor color{};
      EXPECT_TRUE(ColorToIdent(static_cast<TColor>(c.value), name));
      EXPECT_TRUE(IdentToColor(c.name, color));
      value = color;
    }
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(value, c.value) << c.name;
  }
  TColor color = clRed;
  EXPECT_TRUE(IdentToColor("clltgray", color));  // a second name reads, case-insensitively
  EXPECT_EQ(color, clSilver);
  std::string name;
  // An arbitrary RGB value has no name, so ColorToIdent reports false.
  EXPECT_FALSE(ColorToIdent(RGBColor(1, 2, 3), name));
  EXPECT_FALSE(IdentToColor("clPlaid", color));
  int cursor = 0;
  EXPECT_FALSE(IdentToCursor("crSpinner", cursor));
  EXPECT_FALSE(CursorToIdent(-5, name));  // a gap in the standard numbers
}

TEST_F(IdentsTest, FormsCarryNamesWhereValuesHaveThem) {
  RegisterClass<TPainted>();
  TOwned<TPainted> a(new TPainted(nullptr));
  a->SetName(u"P");
  a->SetColor(clWindow);
  a->SetCursor(crHandPoint);
  // RGBColor(1, 2, 3) has no name and streams as the number 197121, which is 1 + 2*256 + 3*65536,
  // with red in the low byte.
  a->Pen()->SetColor(RGBColor(1, 2, 3));
  const std::string text = Text(a.get());
  for (const char* line : {"  Color = clWindow\r\n", "  Cursor = crHandPoint\r\n", "  Font.Color = clWindowText\r\n",
                           "  Pen.Color = 197121\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  for (int form = 0; form < 2; ++form) {
    TOwned<TPainted> b(new TPainted(nullptr));
    // The font colour starts off red, so the read must overwrite it with clWindowText from the
    // stream.
    b->Font()->SetColor(clRed);
    // Round 0 reads the text form and round 1 the binary form, both written from the same
    // component.
    if (form == 0) ReadText(text, b.get());
    else ReadBinary(Binary(a.get()), b.get());
    EXPECT_EQ(b->Color(), clWindow);
    EXPECT_EQ(b->Cursor(), crHandPoint);
    EXPECT_EQ(b->Font()->Color(), clWindowText);
    EXPECT_EQ(b->Pen()->Color(), RGBColor(1, 2, 3));
  }
}

TEST_F(IdentsTest, UnknownNamesAndOutOfRangeCursorsAreRefused) {
  RegisterClass<TPainted>();
  // Each line must make the reader throw: an unknown colour name, an unknown cursor name, a number
  // past the cursor range, and a cursor name given to a colour property.
  for (const char* line : {"Color = clPlaid", "Cursor = crSpinner", "Cursor = 40000", "Font.Color = crArrow"}) {
    TOwned<TPainted> p(new TPainted(nullptr));
    const std::string text = std::string("object P: TPainted\n  ") + line + "\nend\n";
    EXPECT_THROW(ReadText(text, p.get()), EReadError) << line;
    // After the throw, Color and Cursor still hold their defaults.
    EXPECT_EQ(p->Color(), clBtnFace);
    EXPECT_EQ(p->Cursor(), crDefault);
  }
}

}  // namespace
}  // namespace kv::test
