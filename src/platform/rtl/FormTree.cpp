/*
 * Implements the value side of the form-stream tree. It holds the kind tests and typed accessors
 * of TStreamValue, the builders that choose a value's tag from its content, the identifier rule
 * shared by both readers, and the copy between long double and the stream's 10-byte extended
 * layout. Each accessor checks Type first and throws EReadError through WrongKind when asked for
 * another kind, so a reader can request the kind it expects and a malformed stream fails at that
 * point. Each builder sets Type plus at most the one payload field that tag uses.
 */
#include "platform/rtl/FormTree.h"

#include <cstring>
#include <limits>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"

namespace kv {

namespace {

using VT = TValueType;

// The stream's extended type is the x87 80-bit format: 64-bit significand with an explicit
// integer bit, 15-bit exponent, sign; on x86-64 that is long double's layout in its low 10
// bytes, so the bytes can be copied both ways.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  sizeof(long double) >= 10,
              "long double must be the 80-bit extended format");

// Every accessor shares this one EReadError message; [[noreturn]] lets the switch defaults in
// AsString and AsIdent end without a return.
[[noreturn]] void WrongKind() { throw EReadError(consts::SInvalidPropertyValue); }

bool IsIdentStart(unsigned char c) {
  // Bytes from 0x80 up pass, so each byte of a multibyte UTF-8 name is accepted without decoding;
  // digits are left out here and allowed only after the first character.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

}  // namespace

bool IsFormIdent(std::string_view s, bool dotted) {
  // With dotted set, "Font.Name" passes while ".Name" and "1Font" fail; an empty string fails. The
  // loop tests s[0] again, which a start character always passes.
  if (s.empty() || !IsIdentStart(static_cast<unsigned char>(s[0]))) return false;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsIdentStart(c) && !(c >= '0' && c <= '9') && !(dotted && c == '.')) return false;
  }
  return true;
}

std::array<uint8_t, 10> ExtendedToBytes(long double v) {
  std::array<uint8_t, 10> b{};
  // Only the low 10 bytes are copied, which the static_assert above ties to the 80-bit layout; the
  // padding bytes of long double are left out.
  std::memcpy(b.data(), &v, b.size());
  return b;
}

long double BytesToExtended(const std::array<uint8_t, 10>& b) {
  // v starts at 0 so any bytes past the 10 copied ones have a defined value.
  long double v = 0;
  std::memcpy(&v, b.data(), b.size());
  return v;
}

bool TStreamValue::IsInteger() const {
  return Type == VT::vaInt8 || Type == VT::vaInt16 || Type == VT::vaInt32 || Type == VT::vaInt64;
}

bool TStreamValue::IsString() const {
  return Type == VT::vaString || Type == VT::vaLString || Type == VT::vaWString ||
         Type == VT::vaUTF8String;
}

bool TStreamValue::IsFloat() const {
  return Type == VT::vaExtended || Type == VT::vaDouble || Type == VT::vaSingle ||
         Type == VT::vaCurrency || Type == VT::vaDate;
}

int64_t TStreamValue::AsInteger() const {
  if (!IsInteger()) WrongKind();
  return Int;
}

String TStreamValue::AsString() const {
  switch (Type) {
    case VT::vaString:
    // Both 8-bit tags decode as Latin-1. Str only stores ASCII in them, and for ASCII Latin-1 and
    // UTF-8 agree.
    case VT::vaLString: return Latin1ToString(Bytes);
    case VT::vaUTF8String: return Utf8ToString(Bytes);
    case VT::vaWString: return WStr;
    default: WrongKind();
  }
}

long double TStreamValue::AsFloat() const {
  switch (Type) {
    case VT::vaExtended: return BytesToExtended(Ext);
    case VT::vaDouble:
    case VT::vaDate: return Double;
    case VT::vaSingle: return Single;
    // Currency is held as the value times 10000, so raw 12345 gives 1.2345.
    case VT::vaCurrency: return static_cast<long double>(Int) / 10000;
    default:
      // Integer tags are accepted here too, so a float property stored as 3 reads back as 3.0.
      if (!IsInteger()) WrongKind();
      return static_cast<long double>(Int);
  }
}

bool TStreamValue::AsBoolean() const {
  if (Type != VT::vaFalse && Type != VT::vaTrue) WrongKind();
  return Type == VT::vaTrue;
}

const std::string& TStreamValue::AsIdent() const {
  // The builder turns these four names into their own tags; an enum or reference reader
  // still sees them as identifiers.
  static const std::string kFalse = "False", kTrue = "True", kNil = "nil", kNull = "Null";
  switch (Type) {
    case VT::vaIdent: return Bytes;
    case VT::vaFalse: return kFalse;
    case VT::vaTrue: return kTrue;
    case VT::vaNil: return kNil;
    case VT::vaNull: return kNull;
    default: WrongKind();
  }
}

TStreamValue TStreamValue::Integer(int64_t v) {
  TStreamValue r;
  r.Int = v;
  // Picks the narrowest tag that holds v: 100 gives vaInt8, 200 vaInt16, 70000 vaInt32, 5000000000
  // vaInt64. Int always keeps the full value.
  if (v >= INT8_MIN && v <= INT8_MAX) r.Type = VT::vaInt8;
  else if (v >= INT16_MIN && v <= INT16_MAX) r.Type = VT::vaInt16;
  else if (v >= INT32_MIN && v <= INT32_MAX) r.Type = VT::vaInt32;
  else r.Type = VT::vaInt64;
  return r;
}

TStreamValue TStreamValue::Str(std::u16string_view s) {
  TStreamValue r;
  bool ascii = true;
  // ascii stays true only when every UTF-16 unit is below 0x80; an empty string counts as ASCII
  // and becomes vaString.
  for (Char c : s) ascii = ascii && c < 0x80;
  if (ascii) {
    // For ASCII, UTF-16 units equal bytes, so 255 characters give vaString and 256 give vaLString.
    r.Type = s.size() <= 255 ? VT::vaString : VT::vaLString;
    r.Bytes = StringToLatin1(s);
  } else {
    // One non-ASCII character anywhere, such as "é", sends the whole string to vaWString, kept as
    // UTF-16.
    r.Type = VT::vaWString;
    r.WStr = String(s);
  }
  return r;
}

TStreamValue TStreamValue::Ident(std::string name) {
  TStreamValue r;
  // The four reserved names become payload-free tags; AsIdent hands them back as its fixed
  // spellings, not as the input text.
  if (SameTextA(name, "False")) r.Type = VT::vaFalse;
  else if (SameTextA(name, "True")) r.Type = VT::vaTrue;
  else if (SameTextA(name, "nil")) r.Type = VT::vaNil;
  else if (SameTextA(name, "Null")) r.Type = VT::vaNull;
  else {
    r.Type = VT::vaIdent;
    r.Bytes = std::move(name);
  }
  return r;
}

TStreamValue TStreamValue::Extended(long double v) {
  TStreamValue r;
  r.Type = VT::vaExtended;
  // The value is kept as the 10 stream bytes, so a tree written back reproduces them exactly.
  r.Ext = ExtendedToBytes(v);
  return r;
}

TStreamValue TStreamValue::SingleValue(float v) {
  TStreamValue r;
  r.Type = VT::vaSingle;
  r.Single = v;
  return r;
}

TStreamValue TStreamValue::CurrencyRaw(int64_t raw) {
  TStreamValue r;
  r.Type = VT::vaCurrency;
  // raw is not scaled here: a currency of 1.5 is passed as 15000.
  r.Int = raw;
  return r;
}

TStreamValue TStreamValue::Date(double v) {
  TStreamValue r;
  r.Type = VT::vaDate;
  r.Double = v;
  return r;
}

TStreamValue TStreamValue::Boolean(bool v) {
  TStreamValue r;
  r.Type = v ? VT::vaTrue : VT::vaFalse;
  return r;
}

TStreamValue TStreamValue::Nil() {
  TStreamValue r;
  r.Type = VT::vaNil;
  return r;
}

TStreamValue TStreamValue::BinaryData(std::vector<uint8_t> bytes) {
  TStreamValue r;
  r.Type = VT::vaBinary;
  r.Binary = std::move(bytes);
  return r;
}

TStreamValue TStreamValue::SetOf(std::vector<std::string> items) {
  TStreamValue r;
  r.Type = VT::vaSet;
  r.SetItems = std::move(items);
  return r;
}

TStreamValue TStreamValue::ListOf(std::vector<TStreamValue> items) {
  TStreamValue r;
  r.Type = VT::vaList;
  r.List = std::move(items);
  return r;
}

TStreamValue TStreamValue::Collection(std::vector<TCollectionItemNode> items) {
  TStreamValue r;
  r.Type = VT::vaCollection;
  r.Items = std::move(items);
  return r;
}

}  // namespace kv
