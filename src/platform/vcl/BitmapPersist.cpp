// TBitmap in files and in form streams.
#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Graphics.h"

namespace kv {

namespace {

constexpr int64_t kSizeField = 4;
constexpr size_t kBitCountOffset = 28;  // biBitCount in the file and info headers

[[noreturn]] void InvalidData() { throw EReadError(consts::SInvalidBitmapData); }

}  // namespace

void TBitmap::LoadFromFile(const String& fileName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  TRawImage raw = DecodeImage(bytes.data(), bytes.size());
  TakeRaw(raw, raw.HasAlpha);
  FAlphaFormat = raw.HasAlpha ? afDefined : afIgnored;
  Changed();
}

void TBitmap::SaveToFile(const String& fileName) {
  const std::string name = StringToUtf8(fileName);
  const TImageFormat format = ImageFormatFromExtension(name);
  if (format != TImageFormat::Png && format != TImageFormat::Bmp) {
    const size_t dot = name.rfind('.');
    throw EInvalidGraphic(Format(consts::SUnknownPictureExtension, {dot == std::string::npos ? "" : name.substr(dot)}));
  }
  const TRawImage raw = Raw();
  WriteFileBytes(fileName, format == TImageFormat::Png ? EncodePng(raw) : EncodeBmp(raw));
}

void TBitmap::DefineProperties(TFiler& filer) {
  TGraphic::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, !Empty());
}

// The block comes from outside: the size field must match what follows exactly and the BMP
// is decoded (with its own checks) before anything changes. Length 0 is an empty bitmap
// (written only when a form asks for every value, as snapshots do). 32-bit files give pf32bit with
// the alpha as stored (AlphaFormat is not part of the block: it stays as it was), others
// pf24bit.
void TBitmap::ReadData(TStream& stream) {
  const int64_t size = stream.Remaining();
  if (size < kSizeField) InvalidData();
  uint8_t field[kSizeField];
  stream.ReadBuffer(field, kSizeField);
  const uint32_t length = uint32_t{field[0]} | uint32_t{field[1]} << 8 | uint32_t{field[2]} << 16 |
                          uint32_t{field[3]} << 24;
  if (int64_t{length} != size - kSizeField) InvalidData();
  if (length == 0) {
    TRawImage none;
    TakeRaw(none, FPixelFormat == pf32bit);
    return Changed();
  }
  const std::vector<uint8_t> bmp = stream.ReadBytes(length);
  if (DetectImageFormat(bmp.data(), bmp.size()) != TImageFormat::Bmp) InvalidData();
  TRawImage raw;
  try {
    raw = DecodeBmp(bmp.data(), bmp.size());
  } catch (const EInvalidGraphic&) {
    InvalidData();
  }
  const bool alpha = bmp[kBitCountOffset] == 32 && bmp[kBitCountOffset + 1] == 0;
  TakeRaw(raw, alpha);
  Changed();
}

void TBitmap::WriteData(TStream& stream) const {
  const std::vector<uint8_t> bmp = Empty() ? std::vector<uint8_t>() : EncodeBmp(Raw());
  const auto length = static_cast<uint32_t>(bmp.size());
  const uint8_t field[kSizeField] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                     static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  stream.WriteBuffer(field, kSizeField);
  stream.WriteBytes(bmp);
}

}  // namespace kv
