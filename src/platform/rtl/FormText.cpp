// Text form streams ("object Name: TClass ... end"). The writer's output is 7-bit apart from
// UTF-8 bytes in names, and reads back to the same tree; every value type a binary stream can
// hold has a text form, though some come back as another type: vaDouble as vaExtended (this
// library never writes vaDouble), strings as the type the Str builder picks, integers in the
// smallest tag, and an identifier value spelled INF or NAN as that float.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormTree.h"
#include "platform/rtl/Numeric.h"

namespace kv {

namespace {

using VT = TValueType;

// Strings longer than this are split into pieces of this many code units, one piece per line,
// joined with " +".
constexpr size_t kStringPiece = 64;  // code units of a long string per line
// Binary blocks of at least this many bytes start a new line every this many bytes.
constexpr size_t kBinaryLine = 32;   // bytes of a binary block per line

// Shortest round-trip text, made to read back as a float even when it has no '.' or
// exponent ("1" -> "1.0").
template <class T>
std::string FloatText(T v) {
  // For example, 1.0 prints as "1" and becomes "1.0", so the lexer marks it as a float and
  // ParseValue builds vaExtended, not an integer. "1e+20" and "INF" already contain a non-digit
  // and stay as they are.
  std::string s = FloatToRoundTripText(v);
  if (s.find_first_not_of("-0123456789") == std::string::npos) s += ".0";
  return s;
}

class TTextFormWriter {
 public:
  std::string Take() { return std::move(FOut); }

  void WriteObject(const TObjectNode& o, int level) {
    // The flags choose the keyword, with inline winning over inherited. "Name: " is written only
    // for a named object, matching the reader's optional name and colon.
    FOut += (o.Flags & ffInline) ? "inline " : (o.Flags & ffInherited) ? "inherited " : "object ";
    if (!o.Name.empty()) FOut += o.Name + ": ";
    FOut += o.ClassName;
    // The child position is written as a bare integer. ReadOrdinal gives it back the tag that
    // TStreamValue::Integer picks for its value.
    if (o.Flags & ffChildPos) FOut += " [" + std::to_string(o.ChildPos) + "]";
    for (const TPropNode& p : o.Props) WriteProp(p, level + 1);
    for (const TObjectNode& c : o.Children) {
      NewLine(level + 1);
      WriteObject(c, level + 1);
    }
    NewLine(level);
    FOut += "end";
  }

 private:
  std::string FOut;

  void NewLine(int level) {
    // Lines end with CR LF, and each level indents by two spaces.
    FOut += "\r\n";
    FOut.append(static_cast<size_t>(level) * 2, ' ');
  }

  static bool IsLongString(const TStreamValue& v) {
    // Long strings start on their own line after "=", so that all their pieces line up at one
    // indent.
    return v.IsString() && v.AsString().size() > kStringPiece;
  }

  void WriteProp(const TPropNode& p, int level) {
    NewLine(level);
    FOut += p.Name;
    // For example, a 100-unit string at level 1 writes "Name =", then a 64-unit piece and a
    // 36-unit piece on lines at level 2, joined by " +".
    if (IsLongString(p.Value)) {
      FOut += " =";
      NewLine(level + 1);
      WriteValue(p.Value, level + 1);
    } else {
      FOut += " = ";
      WriteValue(p.Value, level);
    }
  }

  // `level` is the indent of the line the value starts on; long strings continue at that
  // indent, blocks (lists, collections, binary) one deeper.
  void WriteValue(const TStreamValue& v, int level);
  void WriteScalar(const TStreamValue& v);
  void WriteString(std::u16string_view s, int level);
  void WriteQuoted(std::u16string_view s);
  void WriteList(const std::vector<TStreamValue>& list, int level);
  void WriteCollection(const std::vector<TCollectionItemNode>& items, int level);
  void WriteBinary(const std::vector<uint8_t>& bytes, int level);
  void WriteSet(const std::vector<std::string>& items);
};

void TTextFormWriter::WriteValue(const TStreamValue& v, int level) {
  // The string's own tag is not written, so on reading, the Str builder chooses the binary type
  // again.
  if (v.IsString()) return WriteString(v.AsString(), level);
  switch (v.Type) {
    case VT::vaList: return WriteList(v.List, level);
    case VT::vaCollection: return WriteCollection(v.Items, level);
    case VT::vaBinary: return WriteBinary(v.Binary, level);
    case VT::vaSet: return WriteSet(v.SetItems);
    default: return WriteScalar(v);
  }
}

void TTextFormWriter::WriteScalar(const TStreamValue& v) {
  switch (v.Type) {
    case VT::vaInt8:
    case VT::vaInt16:
    case VT::vaInt32:
    // Plain integers carry no tag in text, and the reader chooses one from the value.
    case VT::vaInt64: FOut += std::to_string(v.Int); break;
    case VT::vaExtended: FOut += FloatText(BytesToExtended(v.Ext)); break;
    case VT::vaDouble: FOut += FloatText(v.Double); break;
    // The s or d suffix already marks these as numbers, so no ".0" is needed. NumberValue parses
    // them by suffix whatever their digits look like.
    case VT::vaSingle: FOut += FloatToRoundTripText(v.Single) + "s"; break;
    // The raw stored integer is written with a c suffix, and NumberValue reads it back through
    // CurrencyRaw without changing it.
    case VT::vaCurrency: FOut += std::to_string(v.Int) + "c"; break;
    case VT::vaDate: FOut += FloatToRoundTripText(v.Double) + "d"; break;
    case VT::vaIdent: FOut += v.Bytes; break;
    case VT::vaFalse:
    case VT::vaTrue:
    case VT::vaNil:
    // These are written as their identifier spelling. On reading, the Ident builder turns that
    // spelling back into the matching type.
    case VT::vaNull: FOut += v.AsIdent(); break;
    // Any tag not handled above, for example one outside the enumeration, has no text form.
    default: throw EWriteError(Format(consts::SFormValueMismatch, {int(v.Type)}));
  }
}

void TTextFormWriter::WriteString(std::u16string_view s, int level) {
  // Pieces are cut by code-unit count, so a surrogate pair may fall across two pieces. Both halves
  // are written as #nnn codes, so the joined string still reads back the same.
  if (s.size() <= kStringPiece) return WriteQuoted(s);
  for (size_t i = 0; i < s.size(); i += kStringPiece) {
    if (i > 0) {
      FOut += " +";
      NewLine(level);
    }
    WriteQuoted(s.substr(i, kStringPiece));
  }
}

// Printable 7-bit runs in quotes, every other code unit as #nnn.
void TTextFormWriter::WriteQuoted(std::u16string_view s) {
  if (s.empty()) {
    // An empty string still needs its quotes to lex as a string token.
    FOut += "''";
    return;
  }
  bool quoted = false;
  for (Char c : s) {
    // Printable means space through tilde. For example, u"a\tb" becomes 'a'#9'b': the quote closes
    // before the tab and reopens after it.
    const bool printable = c >= u' ' && c < 127;
    if (printable != quoted) {
      FOut += '\'';  // opens or closes a quoted run
      quoted = printable;
    }
    // A quote inside a run is doubled, which is what LexQuoted expects.
    if (!printable) FOut += "#" + std::to_string(c);
    else if (c == u'\'') FOut += "''";
    else FOut += static_cast<char>(c);
  }
  if (quoted) FOut += '\'';
}

void TTextFormWriter::WriteList(const std::vector<TStreamValue>& list, int level) {
  FOut += '(';
  for (const TStreamValue& e : list) {
    // Each element goes on its own line, one level deeper. The closing parenthesis follows the
    // last element directly.
    NewLine(level + 1);
    WriteValue(e, level + 1);
  }
  FOut += ')';
}

void TTextFormWriter::WriteCollection(const std::vector<TCollectionItemNode>& items, int level) {
  FOut += '<';
  for (const TCollectionItemNode& item : items) {
    NewLine(level + 1);
    FOut += "item";
    if (item.HasOrder) FOut += " [" + std::to_string(item.Order) + "]";
    // Item properties sit two levels below the collection's line, and "item" and "end" sit one
    // level below it.
    for (const TPropNode& p : item.Props) WriteProp(p, level + 2);
    NewLine(level + 1);
    FOut += "end";
  }
  FOut += '>';
}

void TTextFormWriter::WriteBinary(const std::vector<uint8_t>& bytes, int level) {
  static const char kHex[] = "0123456789ABCDEF";
  FOut += '{';
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Shorter blocks stay on the brace's line. For example, 40 bytes gives a line of 32 bytes and
    // a line of 8.
    if (i % kBinaryLine == 0 && bytes.size() >= kBinaryLine) NewLine(level + 1);
    FOut += kHex[bytes[i] >> 4];
    FOut += kHex[bytes[i] & 15];
  }
  FOut += '}';
}

void TTextFormWriter::WriteSet(const std::vector<std::string>& items) {
  FOut += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) FOut += ", ";
    // Names are written as stored, and ParseSet reads them back with TakeName.
    FOut += items[i];
  }
  FOut += ']';
}


// ---- Reader

enum class TTokenKind { Eof, Ident, String, Number, Binary, Symbol };

// Only the fields that belong to a token's Kind are filled. The rest keep their defaults.
struct TToken {
  TTokenKind Kind = TTokenKind::Eof;
  size_t Offset = 0;
  char Symbol = 0;
  std::string Text;            // identifier; number text without its suffix
  char Suffix = 0;             // number: 0, 's', 'c' or 'd'
  bool IsFloat = false;        // number with '.', an exponent, or INF / NAN
  String Str;                  // string
  std::vector<uint8_t> Bytes;  // binary block
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(unsigned char c) {
  // Bytes 0x80 and above count as name bytes, so a UTF-8 name lexes as a single identifier.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
// Dots are name characters, so a dotted property path lexes as one identifier. TakeName rejects
// dots wherever a plain name is required.
bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(c) || c == '.'; }
int HexDigit(unsigned char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
char SuffixOf(unsigned char c) {
  switch (c) {
    case 's': case 'S': return 's';
    case 'c': case 'C': return 'c';
    case 'd': case 'D': return 'd';
    default: return 0;
  }
}

// INF and NAN (the writer's special floats, optionally with the s / d suffix) are numbers
// although they lex as names.
bool SpecialFloat(std::string_view name, TToken& number) {
  // For example, "INFs" drops its s and matches INF, giving a float token with suffix s. "NANc"
  // keeps its c, because only s and d are removed, so it does not match.
  char suffix = name.empty() ? 0 : SuffixOf(static_cast<unsigned char>(name.back()));
  if (suffix == 's' || suffix == 'd') name.remove_suffix(1);
  else suffix = 0;
  if (name != "INF" && name != "-INF" && name != "NAN") return false;
  number.Kind = TTokenKind::Number;
  number.Text = std::string(name);
  number.Suffix = suffix;
  number.IsFloat = true;
  return true;
}

class TTextFormReader {
 public:
  explicit TTextFormReader(std::string_view text) : FText(text) {
    // A UTF-8 byte order mark at the very start is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
  }

  TObjectNode Read() { return ParseObject(); }

 private:
  std::string_view FText;
  size_t FPos = 0;
  TToken FToken;
  bool FHaveToken = false;
  int FDepth = 0;
  int64_t FNodes = 0;

  class TNest {
   public:
    TNest(TTextFormReader& r, size_t at) : FReader(r) {
      // The depth rises on entry and the destructor lowers it. Passing kMaxFormNesting throws,
      // giving the line and offset of the construct.
      if (++r.FDepth > kMaxFormNesting) r.Fail(consts::STextNestingTooDeep, kMaxFormNesting, at);
    }
    ~TNest() { --FReader.FDepth; }
    TNest(const TNest&) = delete;
    TNest& operator=(const TNest&) = delete;

   private:
    TTextFormReader& FReader;
  };

  int64_t LineAt(size_t at) const {
    // Lines are counted only when an error is built, by counting the newlines before the offset.
    return 1 + std::count(FText.begin(), FText.begin() + static_cast<ptrdiff_t>(at), '\n');
  }
  [[noreturn]] void Fail(const char* pattern, size_t at) const {
    throw EReadError(Format(pattern, {LineAt(at), static_cast<int64_t>(at)}));
  }
  [[noreturn]] void Fail(const char* pattern, int64_t arg, size_t at) const {
    throw EReadError(Format(pattern, {arg, LineAt(at), static_cast<int64_t>(at)}));
  }
  [[noreturn]] void Expected(const char* what, size_t at) const {
    throw EReadError(Format(consts::STextExpected, {what, LineAt(at), static_cast<int64_t>(at)}));
  }
  void Count(size_t at) {
    if (++FNodes > kMaxFormNodes) Fail(consts::STextTooManyNodes, kMaxFormNodes, at);
  }

  unsigned char Byte(size_t i) const { return static_cast<unsigned char>(FText[i]); }
  bool More() const { return FPos < FText.size(); }
  void SkipBlanks() {
    while (More() && Byte(FPos) <= ' ') ++FPos;
  }
  TToken Lex();
  void LexIdent(TToken& t);
  void LexNumber(TToken& t);
  void LexString(TToken& t);
  void LexQuoted(String& out);
  void LexCharCode(String& out);
  void LexBinary(TToken& t);

  // Tokens are lexed only when looked at, so nothing after the root's "end" is read.
  const TToken& Peek() {
    // The token is lexed only when first looked at and is kept until Take drops it.
    if (!FHaveToken) {
      FToken = Lex();
      FHaveToken = true;
    }
    return FToken;
  }
  // Lex has already moved FPos past the buffered token, so the next Peek lexes the token after it.
  void Take() { FHaveToken = false; }
  bool PeekSymbol(char c) {
    const TToken& t = Peek();
    return t.Kind == TTokenKind::Symbol && t.Symbol == c;
  }
  void ExpectSymbol(char c, const char* what) {
    // FToken is current at this point, because PeekSymbol has just called Peek.
    if (!PeekSymbol(c)) Expected(what, FToken.Offset);
    Take();
  }
  // A keyword is a name that is not followed by '=': "End = 1" is a property named End.
  bool PeekKeyword(const char* keyword) {
    const TToken& t = Peek();
    // For example, "End = 1" is a property named End, while "end" standing alone closes the
    // object.
    return t.Kind == TTokenKind::Ident && SameTextA(t.Text, keyword) && !NextIsEquals();
  }
  bool NextIsEquals() const {
    // This scans the raw text from FPos, which is just past the buffered token, without lexing, so
    // the buffered token stays intact.
    size_t i = FPos;
    while (i < FText.size() && Byte(i) <= ' ') ++i;
    return i < FText.size() && FText[i] == '=';
  }
  std::string TakeName();
  int64_t IntegerOf(const TToken& t) const;
  void ReadOrdinal(int64_t& value, VT& type);

  TObjectNode ParseObject();
  TPropNode ParseProp();
  TStreamValue ParseValue();
  TStreamValue NumberValue(const TToken& t) const;
  TStreamValue ParseString();
  TStreamValue ParseList(size_t at);
  TStreamValue ParseSet();
  TStreamValue ParseCollection(size_t at);
};

TToken TTextFormReader::Lex() {
  SkipBlanks();
  TToken t;
  t.Offset = FPos;
  if (!More()) return t;
  const unsigned char c = Byte(FPos);
  if (IsNameStart(c)) {
    LexIdent(t);
  } else if (c == '-' || c == '$' || IsDigit(c)) {
    LexNumber(t);
  } else if (c == '\'' || c == '#') {
    LexString(t);
  } else if (c == '{') {
    LexBinary(t);
  } else if (std::string_view("=:[]()<>,+").find(static_cast<char>(c)) != std::string_view::npos) {
    t.Kind = TTokenKind::Symbol;
    t.Symbol = static_cast<char>(c);
    ++FPos;
  } else {
    // Any byte that cannot start a token fails at its own offset.
    Fail(consts::STextUnexpectedChar, FPos);
  }
  return t;
}

void TTextFormReader::LexIdent(TToken& t) {
  const size_t start = FPos;
  while (More() && IsNameChar(Byte(FPos))) ++FPos;
  // Names over 255 bytes are rejected, because the binary writer could not store them.
  if (FPos - start > 255) Fail(consts::STextIdentTooLong, start);  // a ShortString in binary
  t.Kind = TTokenKind::Ident;
  t.Text = std::string(FText.substr(start, FPos - start));
}

void TTextFormReader::LexNumber(TToken& t) {
  const size_t start = FPos;
  t.Kind = TTokenKind::Number;
  if (Byte(FPos) == '-') ++FPos;
  // A minus followed by a letter lexes as a name, and only -INF, optionally with s or d, is
  // accepted.
  if (More() && IsNameStart(Byte(FPos))) {  // -INF
    while (More() && IsNameChar(Byte(FPos))) ++FPos;
    if (!SpecialFloat(FText.substr(start, FPos - start), t)) Fail(consts::STextInvalidNumber, start);
    return;
  }
  auto digits = [&](bool hex) {
    const size_t from = FPos;
    while (More() && (hex ? HexDigit(Byte(FPos)) >= 0 : IsDigit(Byte(FPos)))) ++FPos;
    // At least one digit is required, so "-", "$" or "1e" on its own fails.
    if (FPos == from) Fail(consts::STextInvalidNumber, start);
  };
  const bool hex = More() && Byte(FPos) == '$';
  if (hex) {
    ++FPos;
    digits(true);
  } else {
    digits(false);
    // Digits after the point are optional, so "1." lexes as a float.
    if (More() && Byte(FPos) == '.') {
      ++FPos;
      t.IsFloat = true;
      while (More() && IsDigit(Byte(FPos))) ++FPos;
    }
    if (More() && (Byte(FPos) == 'e' || Byte(FPos) == 'E')) {
      ++FPos;
      t.IsFloat = true;
      if (More() && (Byte(FPos) == '+' || Byte(FPos) == '-')) ++FPos;
      digits(false);
    }
  }
  t.Text = std::string(FText.substr(start, FPos - start));
  // In hex, c and d are digits, so no suffix is taken. For example, "$1C" is 28, not 1 with a
  // currency suffix.
  if (More() && !hex) t.Suffix = SuffixOf(Byte(FPos));  // hex digits include c and d
  if (t.Suffix) ++FPos;
  // A name byte straight after a number is an error, so "12abc" fails instead of lexing as two
  // tokens.
  if (More() && IsNameChar(Byte(FPos))) Fail(consts::STextInvalidNumber, start);
}

// Quoted runs and #nnn / #$hh codes written next to each other form one string.
void TTextFormReader::LexString(TToken& t) {
  t.Kind = TTokenKind::String;
  // Only pieces with no blank between them join. For example, 'ab'#13#10'cd' is one token, while
  // pieces written on separate lines need '+'.
  while (More()) {
    if (FText[FPos] == '\'') LexQuoted(t.Str);
    else if (FText[FPos] == '#') LexCharCode(t.Str);
    else break;
  }
}

void TTextFormReader::LexQuoted(String& out) {
  // The bytes are gathered as UTF-8 and converted once. A doubled quote adds one quote, and a line
  // break or end of text before the closing quote fails.
  const size_t start = FPos++;
  std::string raw;
  for (;;) {
    if (!More() || FText[FPos] == '\r' || FText[FPos] == '\n')
      Fail(consts::STextUnterminatedString, start);
    const char c = FText[FPos++];
    if (c == '\'') {
      if (!More() || FText[FPos] != '\'') break;
      ++FPos;
    }
    raw += c;
  }
  out += Utf8ToString(raw);
}

void TTextFormReader::LexCharCode(String& out) {
  const size_t start = FPos++;
  const bool hex = More() && FText[FPos] == '$';
  if (hex) ++FPos;
  const size_t from = FPos;
  uint32_t code = 0;
  for (; More(); ++FPos) {
    const int d = hex ? HexDigit(Byte(FPos)) : (IsDigit(Byte(FPos)) ? Byte(FPos) - '0' : -1);
    if (d < 0) break;
    code = code * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    // The code is checked after each digit, so it never overflows. For example, #65535 is accepted
    // and #65536 fails.
    if (code > 0xFFFF) Fail(consts::STextCharCodeRange, start);
  }
  if (FPos == from) Fail(consts::STextInvalidNumber, start);
  out.push_back(static_cast<Char>(code));
}

void TTextFormReader::LexBinary(TToken& t) {
  // Blanks between digits are ignored, and digits pair high nibble first. For example, {4 1 42}
  // gives the bytes 41 and 42 in hex.
  const size_t start = FPos++;
  t.Kind = TTokenKind::Binary;
  int high = -1;
  for (;;) {
    if (!More()) Fail(consts::STextInvalidBinary, start);
    const unsigned char c = Byte(FPos++);
    if (c == '}') break;
    if (c <= ' ') continue;
    const int d = HexDigit(c);
    if (d < 0) Fail(consts::STextInvalidBinary, FPos - 1);
    if (high < 0) {
      high = d;
    } else {
      t.Bytes.push_back(static_cast<uint8_t>(high << 4 | d));
      high = -1;
    }
  }
  if (high >= 0) Fail(consts::STextInvalidBinary, start);  // odd digit count
}

std::string TTextFormReader::TakeName() {
  const TToken& t = Peek();
  if (t.Kind != TTokenKind::Ident) Expected("name", t.Offset);
  if (!IsFormIdent(t.Text, false)) Fail(consts::STextBadName, t.Offset);
  // The text is moved out of the buffered token before Take drops it.
  std::string name = std::move(FToken.Text);
  Take();
  return name;
}

int64_t TTextFormReader::IntegerOf(const TToken& t) const {
  // The token text, which never includes a suffix, is converted and parsed as a 64-bit integer,
  // and text that does not parse fails as out of range.
  const auto v = TryStrToInt64(Latin1ToString(t.Text));
  if (!v) Fail(consts::STextIntegerRange, t.Offset);
  return *v;
}

// Child positions and collection orders: an integer that fits 32 bits.
void TTextFormReader::ReadOrdinal(int64_t& value, VT& type) {
  const TToken& t = Peek();
  // Floats and suffixed numbers are rejected, and the 32-bit range matches what the binary writer
  // allows for these tags.
  if (t.Kind != TTokenKind::Number || t.IsFloat || t.Suffix) Expected("integer", t.Offset);
  value = IntegerOf(t);
  if (value < INT32_MIN || value > INT32_MAX) Fail(consts::STextIntegerRange, t.Offset);
  type = TStreamValue::Integer(value).Type;
  Take();
}

TObjectNode TTextFormReader::ParseObject() {
  TObjectNode o;
  o.Offset = static_cast<int64_t>(Peek().Offset);
  if (PeekKeyword("inline")) o.Flags = ffInline;
  else if (PeekKeyword("inherited")) o.Flags = ffInherited;
  else if (!PeekKeyword("object")) Expected("'object'", FToken.Offset);
  // The nesting and node checks point at the keyword, and run before the keyword is taken.
  TNest nest(*this, FToken.Offset);
  Count(FToken.Offset);
  Take();
  // For example, "A: TB" gives name A and class TB, while a single name is the class of an unnamed
  // object.
  std::string first = TakeName();
  if (PeekSymbol(':')) {
    Take();
    o.Name = std::move(first);
    o.ClassName = TakeName();
  } else {
    o.ClassName = std::move(first);
  }
  if (PeekSymbol('[')) {
    Take();
    o.Flags |= ffChildPos;
    ReadOrdinal(o.ChildPos, o.ChildPosType);
    ExpectSymbol(']', "']'");
  }
  // Properties and children may be mixed in text. The tree keeps them apart, so the writer puts
  // all properties before all children.
  while (!PeekKeyword("end")) {
    if (PeekKeyword("object") || PeekKeyword("inherited") || PeekKeyword("inline"))
      o.Children.push_back(ParseObject());
    else
      o.Props.push_back(ParseProp());
  }
  Take();
  return o;
}

TPropNode TTextFormReader::ParseProp() {
  const TToken& t = Peek();
  // Inside an object body, anything other than a name here could only have been the closing
  // keyword, so that is what the error asks for.
  if (t.Kind != TTokenKind::Ident) Expected("'end'", t.Offset);
  TPropNode p;
  p.Offset = static_cast<int64_t>(t.Offset);
  Count(t.Offset);
  // Property names skip the IsFormIdent test, so dotted paths are accepted.
  p.Name = std::move(FToken.Text);
  Take();
  ExpectSymbol('=', "'='");
  p.Value = ParseValue();
  return p;
}

TStreamValue TTextFormReader::ParseValue() {
  const TToken& t = Peek();
  const size_t at = t.Offset;
  // Every value counts as one node, containers included, and each one's Offset is the offset of
  // its first token.
  Count(at);
  TStreamValue v;
  TToken special;
  if (t.Kind == TTokenKind::Number) {
    v = NumberValue(t);
    Take();
  } else if (t.Kind == TTokenKind::Ident && SpecialFloat(t.Text, special)) {
    special.Offset = at;
    v = NumberValue(special);
    Take();
  } else if (t.Kind == TTokenKind::Ident) {
    v = TStreamValue::Ident(std::move(FToken.Text));
    Take();
  } else if (t.Kind == TTokenKind::String) {
    v = ParseString();
  } else if (t.Kind == TTokenKind::Binary) {
    v = TStreamValue::BinaryData(std::move(FToken.Bytes));
    Take();
  } else if (PeekSymbol('(')) {
    v = ParseList(at);
  } else if (PeekSymbol('[')) {
    v = ParseSet();
  } else if (PeekSymbol('<')) {
    v = ParseCollection(at);
  } else {
    Expected("value", at);
  }
  v.Offset = static_cast<int64_t>(at);
  return v;
}

TStreamValue TTextFormReader::NumberValue(const TToken& t) const {
  // For example, "2.5s" gives vaSingle, "7c" gives CurrencyRaw 7, "7" gives an integer and "7.0"
  // gives vaExtended. "1.5c" fails, because currency needs integer text.
  switch (t.Suffix) {
    case 's':
      if (auto f = TryParseSingle(t.Text)) return TStreamValue::SingleValue(*f);
      break;
    case 'd':
      if (auto d = TryParseDouble(t.Text)) return TStreamValue::Date(*d);
      break;
    case 'c':
      if (!t.IsFloat) return TStreamValue::CurrencyRaw(IntegerOf(t));
      break;
    default:
      if (!t.IsFloat) return TStreamValue::Integer(IntegerOf(t));
      if (auto e = TryParseExtended(t.Text)) return TStreamValue::Extended(*e);
      break;
  }
  Fail(consts::STextInvalidNumber, t.Offset);
}

// Pieces joined by '+' make one string; the builder then picks its binary type.
TStreamValue TTextFormReader::ParseString() {
  // The string is moved out of the buffered token before Take drops it.
  String s = std::move(FToken.Str);
  Take();
  while (PeekSymbol('+')) {
    Take();
    const TToken& t = Peek();
    if (t.Kind != TTokenKind::String) Expected("string", t.Offset);
    s += t.Str;
    Take();
  }
  return TStreamValue::Str(s);
}

TStreamValue TTextFormReader::ParseList(size_t at) {
  Take();
  TNest nest(*this, at);
  TStreamValue v = TStreamValue::ListOf({});
  while (!PeekSymbol(')')) {
    v.List.push_back(ParseValue());
    // In the binary form the Null tag ends a list, so a list cannot hold one.
    const TStreamValue& e = v.List.back();
    // The error is reported at the Null element's own offset.
    if (e.Type == VT::vaNull) Expected("list element other than Null", static_cast<size_t>(e.Offset));
  }
  Take();
  return v;
}

TStreamValue TTextFormReader::ParseSet() {
  Take();
  TStreamValue v = TStreamValue::SetOf({});
  // "[]" gives an empty set, and otherwise set names are separated by commas.
  if (!PeekSymbol(']')) {
    for (;;) {
      Count(FToken.Offset);
      v.SetItems.push_back(TakeName());
      if (!PeekSymbol(',')) break;
      Take();
    }
  }
  ExpectSymbol(']', "']'");
  return v;
}

TStreamValue TTextFormReader::ParseCollection(size_t at) {
  Take();
  TNest nest(*this, at);
  TStreamValue v = TStreamValue::Collection({});
  while (!PeekSymbol('>')) {
    // An item may carry an optional "[n]" order, and its properties run up to its own "end".
    if (!PeekKeyword("item")) Expected("'item'", FToken.Offset);
    TCollectionItemNode item;
    item.Offset = static_cast<int64_t>(FToken.Offset);
    Count(FToken.Offset);
    Take();
    if (PeekSymbol('[')) {
      Take();
      item.HasOrder = true;
      ReadOrdinal(item.Order, item.OrderType);
      ExpectSymbol(']', "']'");
    }
    while (!PeekKeyword("end")) item.Props.push_back(ParseProp());
    Take();
    v.Items.push_back(std::move(item));
  }
  Take();
  return v;
}
}  // namespace

std::string WriteTextForm(const TObjectNode& root) {
  TTextFormWriter w;
  w.WriteObject(root, 0);
  std::string s = w.Take();
  // The root's "end" is followed by one final CR LF.
  s += "\r\n";
  return s;
}

// Reading stops after the root's closing "end", so text after it is never lexed.
TObjectNode ReadTextForm(std::string_view text) { return TTextFormReader(text).Read(); }

}  // namespace kv
