// TBitmap32 in form streams (the binary "Data" property) and in image files.
#include <cstring>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GfxConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"

namespace kv {

namespace {

// Width and height as 4-byte values each.
constexpr int64_t kDataHeaderSize = 8;

// Byte order is fixed to little-endian whatever the host.
uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void WriteLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16), p[3] = static_cast<uint8_t>(v >> 24);
}

[[noreturn]] void InvalidData() { throw EReadError(consts::SInvalidBitmapData); }

}  // namespace

// The block comes from outside: its size must match the header exactly and each side is
// capped like image files, all before anything is allocated or changed.
void TBitmap32::ReadData(TStream& stream) {
  // Everything left in the stream is the block, header included.
  const int64_t size = stream.Remaining();
  if (size < kDataHeaderSize) InvalidData();
  uint8_t header[kDataHeaderSize];
  stream.ReadBuffer(header, kDataHeaderSize);
  const auto width = static_cast<int32_t>(ReadLE32(header));
  const auto height = static_cast<int32_t>(ReadLE32(header + 4));
  if (width < 0 || height < 0 || width > kMaxImageDimension || height > kMaxImageDimension) InvalidData();
  // A 3 x 2 bitmap needs exactly 8 + 4 * 6 = 32 bytes. A 0 x 5 header with 8 bytes passes, and
  // SetSize then makes the bitmap 0 x 0.
  if (size != kDataHeaderSize + int64_t{4} * width * height) InvalidData();
  // All bytes are read before the bitmap is touched.
  const std::vector<uint8_t> bytes = stream.ReadBytes(size - kDataHeaderSize);
  BeginUpdate();
  SetSize(width, height);
  // FBits.size() equals width * height, or 0 when a side is 0, so every index lies inside bytes.
  for (size_t i = 0; i < FBits.size(); ++i) FBits[i] = ReadLE32(&bytes[i * 4]);
  // SetSize skips Changed when the size is unchanged, yet the pixels did change.
  Changed();
  EndUpdate();
}

void TBitmap32::WriteData(TStream& stream) const {
  // The whole block is built in memory and written with one call.
  std::vector<uint8_t> bytes(static_cast<size_t>(kDataHeaderSize) + FBits.size() * 4);
  WriteLE32(&bytes[0], static_cast<uint32_t>(FWidth));
  WriteLE32(&bytes[4], static_cast<uint32_t>(FHeight));
  for (size_t i = 0; i < FBits.size(); ++i) WriteLE32(&bytes[kDataHeaderSize + i * 4], FBits[i]);
  stream.WriteBytes(bytes);
}

// --- files

void TBitmap32::TakeImage(TRawImage& image) {
  // Validates the image before anything changes.
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height))
    throw EInvalidGraphic(consts::SInvalidBitmapData);
  BeginUpdate();
  // SetSize sets width, height and ClipRect; its cleared pixels are replaced at once by the moved
  // ones.
  SetSize(image.Width, image.Height);
  FBits = std::move(image.Pixels);
  SetDrawMode(image.HasAlpha ? dmBlend : dmOpaque);
  Changed();
  EndUpdate();
}

void TBitmap32::LoadFromFile(const String& fileName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  TRawImage image = DecodeImage(bytes.data(), bytes.size());
  TakeImage(image);
}

void TBitmap32::LoadFromStream(TStream& stream) {
  const std::vector<uint8_t> bytes = stream.ReadBytes(stream.Remaining());
  TRawImage image = DecodeImage(bytes.data(), bytes.size());
  TakeImage(image);
}

void TBitmap32::SaveToStream(TStream& stream, TImageFormat format) const {
  if (format != TImageFormat::Png && format != TImageFormat::Bmp) throw EInvalidGraphic(consts::SUnsupportedSaveFormat);
  TRawImage image;
  image.Width = FWidth, image.Height = FHeight;
  image.Pixels = FBits;
  // Alpha is written only for dmBlend, the mode a file with transparency loads as.
  image.HasAlpha = FDrawMode == dmBlend;
  stream.WriteBytes(format == TImageFormat::Png ? EncodePng(image) : EncodeBmp(image));
}

void TBitmap32::SaveToFile(const String& fileName) const {
  const std::string name = StringToUtf8(fileName);
  const TImageFormat format = ImageFormatFromExtension(name);
  if (format == TImageFormat::Unknown) {
    // The message shows the text from the last dot on; a name without a dot shows no extension.
    const size_t dot = name.rfind('.');
    throw EInvalidGraphic(Format(consts::SUnknownPictureExtension, {dot == std::string::npos ? "" : name.substr(dot)}));
  }
  // The image is fully encoded before the file is written.
  TMemoryStream m;
  SaveToStream(m, format);
  WriteFileBytes(fileName, m.Bytes());
}

}  // namespace kv
