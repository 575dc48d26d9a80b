// The form-stream tree: one in-memory shape for both form-stream formats (binary "TPF0" and
// text). Readers parse untrusted bytes into this tree with every length checked; writers turn
// a tree back into bytes. Value types are kept exactly as read, so binary -> tree -> binary is
// byte for byte. Components are read from and written to this tree (ComponentStreaming.h),
// never straight from bytes, so a stream that fails to parse changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/String.h"

namespace kv {

class TStream;

// Value type tags with the platform's numbering.
enum class TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

// Filer flags of an object header (the prefix byte is $F0 | flags).
enum TFilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Caps on untrusted input: components, collections and lists together may nest at most this
// deep; a stream that goes deeper is refused with EReadError.
inline constexpr int kMaxFormNesting = 64;
// Objects, properties, values, collection items and set elements of one stream together; a
// tree node costs far more memory than its bytes in the stream, so this bounds what a small
// hostile stream can make a reader allocate.
inline constexpr int kMaxFormNodes = 1 << 22;

// The identifier rule of both form readers: a letter, '_' or a byte >= 0x80 (so UTF-8 names
// pass) first, then those and digits; `dotted` also allows '.' after the first (property
// paths, component references).
bool IsFormIdent(std::string_view s, bool dotted);

struct TPropNode;

struct TCollectionItemNode {
  bool HasOrder = false;
  int64_t Order = 0;                          // order value, when HasOrder
  TValueType OrderType = TValueType::vaInt8;  // vaInt8 / vaInt16 / vaInt32
  std::vector<TPropNode> Props;
  int64_t Offset = 0;
};

struct TStreamValue {
  TValueType Type = TValueType::vaNull;
  int64_t Int = 0;                  // vaInt8/16/32/64; vaCurrency: the raw value * 10000
  float Single = 0;                 // vaSingle
  double Double = 0;                // vaDouble, vaDate
  std::array<uint8_t, 10> Ext{};    // vaExtended: the 10 bytes as stored (little-endian)
  std::string Bytes;                // vaString, vaLString (8-bit, read as Latin-1),
                                    // vaUTF8String (UTF-8 bytes), vaIdent (the identifier)
  String WStr;                      // vaWString
  std::vector<uint8_t> Binary;      // vaBinary
  std::vector<std::string> SetItems;          // vaSet
  std::vector<TStreamValue> List;             // vaList
  std::vector<TCollectionItemNode> Items;     // vaCollection
  int64_t Offset = 0;               // where the value starts: byte offset (binary) or
                                    // character offset (text) in the source

  bool IsInteger() const;           // vaInt8 .. vaInt64
  bool IsString() const;            // vaString, vaLString, vaWString, vaUTF8String
  bool IsFloat() const;             // vaExtended, vaDouble, vaSingle, vaCurrency, vaDate
  // Accessors raise EReadError when the value is of another kind.
  int64_t AsInteger() const;
  String AsString() const;          // any string type, decoded
  long double AsFloat() const;      // any float type or integer (currency as its value)
  bool AsBoolean() const;           // vaFalse / vaTrue
  const std::string& AsIdent() const;

  // Builders that pick the type the encoding rules give a value.
  static TStreamValue Integer(int64_t v);          // smallest of vaInt8/16/32/64
  static TStreamValue Str(std::u16string_view s);  // vaString / vaLString / vaWString
  static TStreamValue Ident(std::string name);     // vaIdent, or vaFalse/vaTrue/vaNil/vaNull
  static TStreamValue Extended(long double v);
  static TStreamValue SingleValue(float v);
  static TStreamValue CurrencyRaw(int64_t raw);    // raw = currency * 10000
  static TStreamValue Date(double v);
  static TStreamValue Boolean(bool v);
  static TStreamValue Nil();
  static TStreamValue BinaryData(std::vector<uint8_t> bytes);
  static TStreamValue SetOf(std::vector<std::string> items);
  static TStreamValue ListOf(std::vector<TStreamValue> items);
  static TStreamValue Collection(std::vector<TCollectionItemNode> items);
};

struct TPropNode {
  std::string Name;                 // may be a dotted path ("Font.Name")
  TStreamValue Value;
  int64_t Offset = 0;
};

struct TObjectNode {
  uint8_t Flags = 0;                // TFilerFlag bits
  int64_t ChildPos = 0;             // when Flags has ffChildPos
  TValueType ChildPosType = TValueType::vaInt8;
  std::string ClassName;
  std::string Name;                 // may be empty
  std::vector<TPropNode> Props;
  std::vector<TObjectNode> Children;
  int64_t Offset = 0;
};

// long double <-> the 10-byte extended format of the stream.
std::array<uint8_t, 10> ExtendedToBytes(long double v);
long double BytesToExtended(const std::array<uint8_t, 10>& b);

// --- Binary form ("TPF0")
// Parses a whole binary form stream: an optional 32-bit (or 16-bit) resource header, the
// signature, one object. Raises EReadError with a fixed message naming the fault and its
// byte offset; never reads outside [data, data + size). Bytes after the object are ignored.
TObjectNode ReadBinaryForm(const uint8_t* data, size_t size);
TObjectNode ReadBinaryForm(const std::vector<uint8_t>& bytes);
// Signature + object, exactly as the tree says (value types as stored).
std::vector<uint8_t> WriteBinaryForm(const TObjectNode& root);

// --- Text form ("object Name: TClass ... end")
// Parses the text form (UTF-8, an optional BOM). Raises EReadError with a fixed message that
// names the fault, the line and the offset.
TObjectNode ReadTextForm(std::string_view text);
// Two-space indents, CRLF line ends, 7-bit output (other characters as #nnn). Text keeps
// values, not tags: read back, a vaDouble (which this library never writes) is a vaExtended,
// and strings and integers take the types the builders pick.
std::string WriteTextForm(const TObjectNode& root);

// --- Conversions on streams, as the platform names them. Both read the input stream from its
// position to its end and write at the output's position.
enum class TStreamOriginalFormat { sofUnknown, sofBinary, sofText, sofUTF8Text };
TStreamOriginalFormat TestStreamFormat(TStream& stream);
void ObjectBinaryToText(TStream& input, TStream& output);
void ObjectTextToBinary(TStream& input, TStream& output);
// Reads either form (detected by TestStreamFormat) into a tree.
TObjectNode ReadFormTree(TStream& input);

}  // namespace kv
