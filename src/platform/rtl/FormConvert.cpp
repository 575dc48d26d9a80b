// Form streams on TStream: format detection and the two conversions. Input is read whole
// (from the position to the end, capped) into memory and parsed into a tree, so a stream
// that fails to parse writes nothing to the output.
#include <cstring>
#include <string_view>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormTree.h"
#include "platform/rtl/Stream.h"

namespace kv {

namespace {

constexpr int64_t kMaxFormStreamBytes = int64_t{256} << 20;

std::vector<uint8_t> ReadRest(TStream& input) {
  const int64_t n = input.Remaining();
  if (n > kMaxFormStreamBytes)
    throw EReadError(Format(consts::SFormStreamTooLarge, {kMaxFormStreamBytes}));
  return input.ReadBytes(n > 0 ? n : 0);
}

std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

uint32_t LoadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A 32-bit resource entry (DataSize, HeaderSize) whose sizes fit what the stream holds.
bool Looks32BitResource(const uint8_t* head, int64_t remaining) {
  const uint32_t dataSize = LoadU32(head), headerSize = LoadU32(head + 4);
  return headerSize >= 8 && headerSize % 4 == 0 && headerSize <= remaining &&
         dataSize <= remaining - headerSize;
}

}  // namespace

TStreamOriginalFormat TestStreamFormat(TStream& stream) {
  const int64_t pos = stream.Position();
  const int64_t remaining = stream.Remaining();
  uint8_t head[8] = {};
  const int64_t n = stream.Read(head, sizeof head);
  stream.SetPosition(pos);
  if (n >= 4 && std::memcmp(head, "TPF0", 4) == 0) return TStreamOriginalFormat::sofBinary;
  if (n >= 1 && head[0] == 0xFF) return TStreamOriginalFormat::sofBinary;
  if (n >= 4 && LoadU32(head) == 0) return TStreamOriginalFormat::sofBinary;
  if (n >= 8 && Looks32BitResource(head, remaining)) return TStreamOriginalFormat::sofBinary;
  if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
    return TStreamOriginalFormat::sofUTF8Text;
  if (n >= 1 && std::string_view("oOiI \r\n\t").find(static_cast<char>(head[0])) !=
                    std::string_view::npos)
    return TStreamOriginalFormat::sofText;
  return TStreamOriginalFormat::sofUnknown;
}

void ObjectBinaryToText(TStream& input, TStream& output) {
  const std::string text = WriteTextForm(ReadBinaryForm(ReadRest(input)));
  output.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void ObjectTextToBinary(TStream& input, TStream& output) {
  const std::vector<uint8_t> bytes = ReadRest(input);
  output.WriteBytes(WriteBinaryForm(ReadTextForm(AsText(bytes))));
}

TObjectNode ReadFormTree(TStream& input) {
  const TStreamOriginalFormat format = TestStreamFormat(input);
  if (format == TStreamOriginalFormat::sofUnknown) throw EReadError(consts::SInvalidImage);
  const std::vector<uint8_t> bytes = ReadRest(input);
  if (format == TStreamOriginalFormat::sofBinary) return ReadBinaryForm(bytes);
  return ReadTextForm(AsText(bytes));
}

}  // namespace kv
