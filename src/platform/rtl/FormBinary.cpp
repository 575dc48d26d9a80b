// Binary form streams: an optional resource header, "TPF0", one object. The reader treats
// the bytes as hostile: every read is bounds-checked against the end of the form, lengths
// are checked before anything is allocated, and nesting and node counts are capped.
#include <bit>
#include <iterator>
#include <cstring>
#include <limits>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormTree.h"

namespace kv {

namespace {

// The reader copies multi-byte integers, floats and UTF-16 code units straight out of the buffer
// with memcpy, and the writer copies them in the same way. A big-endian build would therefore swap
// every value, so this assertion stops such a build instead.
static_assert(std::endian::native == std::endian::little,
              "form streams are little-endian and are copied byte for byte");

using VT = TValueType;

constexpr uint8_t kSignature[4] = {'T', 'P', 'F', '0'};
// Every tag numerically above vaDouble's is refused: ReadValue reports it as an unknown value
// type, and the writer raises a mismatch for it.
constexpr uint8_t kMaxValueType = static_cast<uint8_t>(VT::vaDouble);

// Only these three tags may start a child position or a collection order. ReadCollection also runs
// this test on the peeked byte to decide whether an item begins with an order at all.
bool IsOrdinalTag(uint8_t tag) {
  return tag == uint8_t(VT::vaInt8) || tag == uint8_t(VT::vaInt16) || tag == uint8_t(VT::vaInt32);
}

class TBinaryFormReader {
 public:
  // FEnd starts as the buffer size. It only ever shrinks, when a resource header names a smaller
  // payload.
  TBinaryFormReader(const uint8_t* data, size_t size) : FData(data), FEnd(size) {}

  // The order of steps matters here. The header skip moves FPos past the header and may narrow
  // FEnd, so the signature test and everything after it see only the payload. For example, a
  // 100-byte payload at offset 64 leaves FPos at 64 and FEnd at 164 before "TPF0" is looked for.
  TObjectNode Read() {
    SkipResourceHeader();
    // The test is written as FEnd - FPos so that nothing is added and nothing can overflow. FPos
    // never exceeds FEnd, so the subtraction cannot wrap.
    if (FEnd - FPos < sizeof kSignature || std::memcmp(FData + FPos, kSignature, 4) != 0)
      Fail(consts::SFormNoSignature, FPos);
    FPos += sizeof kSignature;
    return ReadObject();
  }

 private:
  const uint8_t* FData;
  size_t FEnd;  // end of the form: the data's end, or the end the resource header gives
  size_t FPos = 0;
  // FDepth counts the objects, lists and collections open at the moment, through TNest. FNodes
  // counts every object, property, value, collection item and set element read so far, and is
  // checked against kMaxFormNodes.
  int FDepth = 0;
  int64_t FNodes = 0;

  // Nesting guard of objects, lists and collections.
  class TNest {
   public:
    // Entering raises the depth and the destructor lowers it when the parse call that owns the
    // guard returns. Passing kMaxFormNesting throws, giving the offset where the nested item
    // began.
    TNest(TBinaryFormReader& r, size_t at) : FReader(r) {
      if (++r.FDepth > kMaxFormNesting) r.Fail(consts::SFormNestingTooDeep, kMaxFormNesting, at);
    }
    ~TNest() { --FReader.FDepth; }
    TNest(const TNest&) = delete;
    TNest& operator=(const TNest&) = delete;

   private:
    TBinaryFormReader& FReader;
  };

  // Each error carries its byte offset in the buffer as a format argument. The second overload
  // puts a value, such as the limit or the bad tag, before that offset.
  [[noreturn]] void Fail(const char* pattern, size_t at) const {
    throw EReadError(Format(pattern, {static_cast<int64_t>(at)}));
  }
  [[noreturn]] void Fail(const char* pattern, int64_t arg, size_t at) const {
    throw EReadError(Format(pattern, {arg, static_cast<int64_t>(at)}));
  }

  void Count() {
    if (++FNodes > kMaxFormNodes) Fail(consts::SFormTooManyNodes, kMaxFormNodes, FPos);
  }
  // The check is written as a subtraction, so a huge length taken from the stream cannot overflow
  // an addition. Every fixed-size read passes through here before it touches the buffer.
  void Need(size_t n) const {
    if (FEnd - FPos < n) Fail(consts::SFormUnexpectedEnd, FPos);
  }
  uint8_t PeekByte() const {
    Need(1);
    return FData[FPos];
  }
  template <class T>
  T Fixed() {
    Need(sizeof(T));
    T v;
    // memcpy works at any alignment. The bytes are taken in stream order, which the static
    // assertion makes the same as native order.
    std::memcpy(&v, FData + FPos, sizeof v);
    FPos += sizeof v;
    return v;
  }
  // Consumes the 0 byte that ends properties, children, list and collection items.
  bool AtEndMarker() {
    // When the next byte is not 0, FPos stays where it is, so the caller can parse that byte as
    // the start of the next item.
    if (PeekByte() != 0) return false;
    ++FPos;
    return true;
  }
  std::string TakeBytes(size_t n) {
    // This has no bounds check of its own. Callers must first prove that n bytes remain, as
    // ShortString and Length do.
    std::string s(reinterpret_cast<const char*>(FData + FPos), n);
    FPos += n;
    return s;
  }
  std::string ShortString() {
    const size_t at = FPos;
    const uint8_t n = Fixed<uint8_t>();
    // The length is a single byte, so the string holds at most 255 bytes. It is checked against
    // what remains before anything is copied, and an error points at the length byte.
    if (n > FEnd - FPos) Fail(consts::SFormStringPastEnd, at);
    return TakeBytes(n);
  }
  std::string Ident(bool dotted, const char* badPattern) {
    const size_t at = FPos;
    std::string s = ShortString();
    if (!IsFormIdent(s, dotted)) Fail(badPattern, at);
    return s;
  }
  // A 32-bit element count; the elements of `unit` bytes must all be in the stream.
  size_t Length(size_t unit, const char* pastEndPattern) {
    const size_t at = FPos;
    const int32_t n = Fixed<int32_t>();
    if (n < 0) Fail(consts::SFormNegativeLength, at);
    // n is widened to 64 bits before it is multiplied, so a count near INT32_MAX times 2 cannot
    // wrap. For example, 3 UTF-16 code units need 6 bytes after the count.
    if (static_cast<uint64_t>(n) * unit > FEnd - FPos) Fail(pastEndPattern, at);
    return static_cast<size_t>(n);
  }

  void SkipResourceHeader();
  void Skip16BitHeader();
  void Skip32BitHeader();
  TObjectNode ReadObject();
  void ReadOrdinal(int64_t& value, VT& type);
  void ReadProps(std::vector<TPropNode>& props);
  TStreamValue ReadValue();
  void ReadScalar(TStreamValue& v);
  void ReadCollection(TStreamValue& v);
};

// Callers pass the start of the buffer or that start plus 4, and only after FEnd >= 8 has been
// checked.
uint32_t LoadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void TBinaryFormReader::SkipResourceHeader() {
  // The first bytes decide the layout. A bare signature means there is no header, and a leading
  // 0xFF means a 16-bit resource. Otherwise it is a 32-bit resource, and anything else is rejected
  // as not an image.
  if (FEnd >= 4 && std::memcmp(FData, kSignature, 4) == 0) return;
  if (FEnd >= 1 && FData[0] == 0xFF) return Skip16BitHeader();
  // A 32-bit entry starts with DataSize, HeaderSize; the leading empty entry has DataSize 0.
  if (FEnd >= 8) {
    const uint32_t dataSize = LoadU32(FData), headerSize = LoadU32(FData + 4);
    // HeaderSize must be at least 8, which covers the two size fields, a multiple of 4, and within
    // the buffer. A DataSize of 0 skips these checks, because that is how the empty leading entry
    // is recognised.
    if (dataSize == 0 || (headerSize >= 8 && headerSize % 4 == 0 && headerSize <= FEnd))
      return Skip32BitHeader();
  }
  throw EReadError(consts::SInvalidImage);
}

void TBinaryFormReader::Skip16BitHeader() {
  ++FPos;
  // The layout read here is: 0xFF, a 16-bit value that must be 10, a NUL-terminated name, 16-bit
  // memory flags, then a 32-bit data size. That size becomes the new end of the form.
  if (Fixed<uint16_t>() != 10) Fail(consts::SFormBadResourceHeader, 1);
  // The search is limited to the bytes that remain, so a name with no NUL fails instead of reading
  // past the buffer.
  const void* nul = std::memchr(FData + FPos, 0, FEnd - FPos);
  if (!nul) Fail(consts::SFormUnexpectedEnd, FEnd);
  FPos = static_cast<size_t>(static_cast<const uint8_t*>(nul) - FData) + 1;
  Fixed<uint16_t>();  // memory flags
  const size_t at = FPos;
  const uint32_t size = Fixed<uint32_t>();
  if (size > FEnd - FPos) Fail(consts::SFormResourcePastEnd, at);
  FEnd = FPos + size;
}

void TBinaryFormReader::Skip32BitHeader() {
  // Each entry holds DataSize, then HeaderSize, and its data follows the header. Only a first
  // entry with DataSize 0 and HeaderSize 32 is skipped. For example, after that entry, one with
  // header 48 and data 500 gives FPos 80 and FEnd 580.
  for (int entry = 0;; ++entry) {
    const size_t start = FPos;
    const uint32_t dataSize = Fixed<uint32_t>(), headerSize = Fixed<uint32_t>();
    // The size is measured from start, so the whole header must fit inside the form before FPos is
    // moved to its end.
    if (headerSize < 8 || headerSize > FEnd - start) Fail(consts::SFormBadResourceHeader, start + 4);
    FPos = start + headerSize;
    if (entry == 0 && dataSize == 0 && headerSize == 32) continue;  // the empty leading entry
    if (dataSize > FEnd - FPos) Fail(consts::SFormResourcePastEnd, start);
    FEnd = FPos + dataSize;
    return;
  }
}

TObjectNode TBinaryFormReader::ReadObject() {
  // The guard is created before anything is read, so recursion through children is covered by the
  // depth check.
  TNest nest(*this, FPos);
  TObjectNode o;
  o.Offset = static_cast<int64_t>(FPos);
  Count();
  // A byte whose high nibble is F marks a flags prefix, and its low nibble holds the flags.
  // Without a prefix this byte is the class name's length, so names of 240 bytes or more must come
  // with a prefix.
  if ((PeekByte() & 0xF0) == 0xF0) {
    o.Flags = Fixed<uint8_t>() & 0x0F;
    if (o.Flags & ffChildPos) ReadOrdinal(o.ChildPos, o.ChildPosType);
  }
  o.ClassName = Ident(false, consts::SFormBadClassName);
  const size_t nameAt = FPos;
  o.Name = ShortString();
  // An empty object name is allowed. Any other name must be an identifier without dots.
  if (!o.Name.empty() && !IsFormIdent(o.Name, false)) Fail(consts::SFormBadObjectName, nameAt);
  ReadProps(o.Props);
  while (!AtEndMarker()) o.Children.push_back(ReadObject());
  return o;
}

void TBinaryFormReader::ReadOrdinal(int64_t& value, VT& type) {
  const size_t at = FPos;
  // The tag is kept in type, so the writer can write a value of the same width back.
  const uint8_t tag = Fixed<uint8_t>();
  if (!IsOrdinalTag(tag)) Fail(consts::SFormIntegerExpected, at);
  type = static_cast<VT>(tag);
  if (type == VT::vaInt8) value = Fixed<int8_t>();
  else if (type == VT::vaInt16) value = Fixed<int16_t>();
  else value = Fixed<int32_t>();
}

void TBinaryFormReader::ReadProps(std::vector<TPropNode>& props) {
  while (!AtEndMarker()) {
    TPropNode p;
    p.Offset = static_cast<int64_t>(FPos);
    Count();
    // Property names may contain dots, unlike class and object names.
    p.Name = Ident(true, consts::SFormBadPropName);
    p.Value = ReadValue();
    props.push_back(std::move(p));
  }
}

TStreamValue TBinaryFormReader::ReadValue() {
  TStreamValue v;
  v.Offset = static_cast<int64_t>(FPos);
  Count();
  const uint8_t tag = Fixed<uint8_t>();
  // The error offset is FPos - 1 because Fixed has already moved past the tag.
  if (tag > kMaxValueType) Fail(consts::SFormUnknownValueType, tag, FPos - 1);
  v.Type = static_cast<VT>(tag);
  if (v.Type == VT::vaList) {
    // Lists nest through recursion, and only lists and collections use up a nesting level.
    TNest nest(*this, FPos - 1);
    while (!AtEndMarker()) v.List.push_back(ReadValue());
  } else if (v.Type == VT::vaCollection) {
    ReadCollection(v);
  } else {
    ReadScalar(v);
  }
  return v;
}

void TBinaryFormReader::ReadScalar(TStreamValue& v) {
  switch (v.Type) {
    case VT::vaInt8: v.Int = Fixed<int8_t>(); break;
    case VT::vaInt16: v.Int = Fixed<int16_t>(); break;
    case VT::vaInt32: v.Int = Fixed<int32_t>(); break;
    case VT::vaInt64:
    case VT::vaCurrency: v.Int = Fixed<int64_t>(); break;
    // The 10-byte extended float is kept as raw bytes, not converted, so the writer puts back
    // exactly what was read.
    case VT::vaExtended: v.Ext = Fixed<std::array<uint8_t, 10>>(); break;
    case VT::vaDouble:
    case VT::vaDate: v.Double = Fixed<double>(); break;
    case VT::vaSingle: v.Single = Fixed<float>(); break;
    case VT::vaString: v.Bytes = ShortString(); break;
    case VT::vaLString:
    // Both tags share one layout: a 32-bit byte count, then the bytes, which are kept undecoded.
    case VT::vaUTF8String: v.Bytes = TakeBytes(Length(1, consts::SFormStringPastEnd)); break;
    case VT::vaWString: {
      const size_t n = Length(2, consts::SFormStringPastEnd);
      // Length has already proved that n * 2 bytes remain, so the copy stays inside the form.
      v.WStr.resize(n);
      std::memcpy(v.WStr.data(), FData + FPos, n * 2);
      FPos += n * 2;
      break;
    }
    case VT::vaIdent: {
      // False, True, nil and Null have value types of their own; as identifiers they would
      // read back from text as those types, so no conforming writer produces them.
      const size_t at = FPos;
      v.Bytes = Ident(true, consts::SFormBadIdent);
      // Passing the spelling through the Ident builder shows whether it would turn into another
      // type. Only spellings that stay vaIdent are accepted.
      if (TStreamValue::Ident(v.Bytes).Type != VT::vaIdent) Fail(consts::SFormReservedIdent, at);
      break;
    }
    case VT::vaBinary: {
      const size_t n = Length(1, consts::SFormBinaryPastEnd);
      v.Binary.assign(FData + FPos, FData + FPos + n);
      FPos += n;
      break;
    }
    case VT::vaSet:
      // Each element counts as a node. The ++FPos afterwards consumes the 0 length byte that ends
      // the set.
      while (PeekByte() != 0) {
        Count();
        v.SetItems.push_back(Ident(false, consts::SFormBadIdent));
      }
      ++FPos;
      break;
    default: break;  // vaNull, vaFalse, vaTrue, vaNil carry no data
  }
}

void TBinaryFormReader::ReadCollection(TStreamValue& v) {
  // Each item is an optional ordinal, a required vaList tag, and a property list ended by 0. One
  // more 0 ends the collection.
  TNest nest(*this, FPos - 1);
  while (!AtEndMarker()) {
    TCollectionItemNode item;
    item.Offset = static_cast<int64_t>(FPos);
    Count();
    if (IsOrdinalTag(PeekByte())) {
      item.HasOrder = true;
      ReadOrdinal(item.Order, item.OrderType);
    }
    const size_t at = FPos;
    if (Fixed<uint8_t>() != uint8_t(VT::vaList)) Fail(consts::SFormListExpected, at);
    ReadProps(item.Props);
    v.Items.push_back(std::move(item));
  }
}

// Writes what the tree holds; a tree the stream cannot express (a name past 255 bytes, an
// integer outside its stored tag's range) raises EWriteError rather than being altered.
class TBinaryFormWriter {
 public:
  // The output starts with the bare signature, so written forms never carry a resource header.
  TBinaryFormWriter() : FOut(std::begin(kSignature), std::end(kSignature)) {}
  std::vector<uint8_t> Take() { return std::move(FOut); }

  void WriteObject(const TObjectNode& o) {
    // A class name of 240+ bytes would read as a flags prefix, so such a name gets one.
    if (o.Flags != 0 || o.ClassName.size() >= 0xF0) {
      Byte(static_cast<uint8_t>(0xF0 | (o.Flags & 0x0F)));
      if (o.Flags & ffChildPos) Ordinal(o.ChildPos, o.ChildPosType);
    }
    ShortString(o.ClassName);
    ShortString(o.Name);
    WriteProps(o.Props);
    // Children come after the property list's 0, then one final 0 ends the object, matching
    // ReadObject.
    for (const TObjectNode& c : o.Children) WriteObject(c);
    Byte(0);
  }

 private:
  std::vector<uint8_t> FOut;

  void Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    FOut.insert(FOut.end(), b, b + n);
  }

  [[noreturn]] static void Mismatch(VT type) {
    // Raised for any value that cannot be stored under its own tag. That covers an integer out of
    // range, a non-ordinal order tag, an overlong vaString or length, an empty set name and a Null
    // list element.
    throw EWriteError(Format(consts::SFormValueMismatch, {int(type)}));
  }
  void Byte(uint8_t b) { FOut.push_back(b); }
  template <class T>
  void Fixed(T v) {
    Raw(&v, sizeof v);
  }
  template <class T>
  void FixedChecked(int64_t v, VT type) {
    // For example, 300 with tag vaInt8 fails here instead of being truncated to 44 in the stream.
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) Mismatch(type);
    Fixed(static_cast<T>(v));
  }
  void ShortString(const std::string& s) {
    // Class, object, property and set names, and identifier values, all share this one-byte length
    // limit.
    if (s.size() > 255) throw EWriteError(consts::SFormNameTooLong);
    Byte(static_cast<uint8_t>(s.size()));
    Raw(s.data(), s.size());
  }
  void Length(size_t n, VT type) {
    // Lengths are stored as signed 32-bit counts, so anything above INT32_MAX cannot be written.
    if (n > INT32_MAX) Mismatch(type);
    Fixed(static_cast<int32_t>(n));
  }
  void Ordinal(int64_t v, VT type) {
    // Only the three ordinal tags pass, which matches what ReadOrdinal accepts.
    if (!IsOrdinalTag(uint8_t(type))) Mismatch(type);
    Byte(uint8_t(type));
    WriteInteger(v, type);
  }
  void WriteInteger(int64_t v, VT type) {
    if (type == VT::vaInt8) FixedChecked<int8_t>(v, type);
    else if (type == VT::vaInt16) FixedChecked<int16_t>(v, type);
    else if (type == VT::vaInt32) FixedChecked<int32_t>(v, type);
    else Fixed(v);
  }
  void WriteProps(const std::vector<TPropNode>& props) {
    for (const TPropNode& p : props) {
      ShortString(p.Name);
      WriteValue(p.Value);
    }
    Byte(0);
  }
  void WriteValue(const TStreamValue& v);
  void WriteData(const TStreamValue& v);
};

void TBinaryFormWriter::WriteValue(const TStreamValue& v) {
  // The tag bound is checked before the tag is written, because ReadValue rejects any higher tag.
  if (uint8_t(v.Type) > kMaxValueType) Mismatch(v.Type);
  Byte(uint8_t(v.Type));
  switch (v.Type) {
    case VT::vaList:
      for (const TStreamValue& e : v.List) {
        if (e.Type == VT::vaNull) Mismatch(e.Type);  // its tag would end the list
        WriteValue(e);
      }
      Byte(0);
      break;
    case VT::vaCollection:
      for (const TCollectionItemNode& item : v.Items) {
        // Orders are optional for each item. The reader tells an order apart from the item start
        // by its ordinal tag coming before the vaList tag.
        if (item.HasOrder) Ordinal(item.Order, item.OrderType);
        Byte(uint8_t(VT::vaList));
        WriteProps(item.Props);
      }
      Byte(0);
      break;
    case VT::vaSet:
      for (const std::string& s : v.SetItems) {
        if (s.empty()) Mismatch(v.Type);  // an empty name would end the set early
        ShortString(s);
      }
      Byte(0);
      break;
    default: WriteData(v); break;
  }
}

void TBinaryFormWriter::WriteData(const TStreamValue& v) {
  switch (v.Type) {
    case VT::vaInt8:
    case VT::vaInt16:
    case VT::vaInt32:
    case VT::vaInt64:
    case VT::vaCurrency: WriteInteger(v.Int, v.Type); break;
    case VT::vaExtended: Raw(v.Ext.data(), v.Ext.size()); break;
    case VT::vaDouble:
    case VT::vaDate: Fixed(v.Double); break;
    case VT::vaSingle: Fixed(v.Single); break;
    case VT::vaString:
      // vaString has a one-byte length. Checking here reports a type mismatch, rather than the
      // name-too-long error ShortString would raise.
      if (v.Bytes.size() > 255) Mismatch(v.Type);
      ShortString(v.Bytes);
      break;
    case VT::vaIdent: ShortString(v.Bytes); break;
    case VT::vaLString:
    case VT::vaUTF8String:
      Length(v.Bytes.size(), v.Type);
      Raw(v.Bytes.data(), v.Bytes.size());
      break;
    case VT::vaWString:
      Length(v.WStr.size(), v.Type);
      // Each code unit takes 2 bytes, in native order, which the static assertion makes
      // little-endian.
      Raw(v.WStr.data(), v.WStr.size() * 2);
      break;
    case VT::vaBinary:
      Length(v.Binary.size(), v.Type);
      Raw(v.Binary.data(), v.Binary.size());
      break;
    default: break;  // vaNull, vaFalse, vaTrue, vaNil carry no data
  }
}

}  // namespace

TObjectNode ReadBinaryForm(const uint8_t* data, size_t size) {
  // Each call builds a fresh reader, so no position, depth or node count carries over from one
  // call to the next.
  return TBinaryFormReader(data, size).Read();
}

TObjectNode ReadBinaryForm(const std::vector<uint8_t>& bytes) {
  return ReadBinaryForm(bytes.data(), bytes.size());
}

std::vector<uint8_t> WriteBinaryForm(const TObjectNode& root) {
  // There is no resource header in the output, so ReadBinaryForm reads it back through the
  // bare-signature path.
  TBinaryFormWriter w;
  w.WriteObject(root);
  return w.Take();
}

}  // namespace kv
