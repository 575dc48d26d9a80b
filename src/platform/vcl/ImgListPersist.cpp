// The images of a list in form streams: the binary property "Bitmap", laid out as
//
//   "KVIL"                         4 bytes
//   version                        uint32, 1
//   width, height                  int32 each, 1 .. 16384
//   count                          int32, >= 0
//   pixels                         count x height x width uint32 $AARRGGBB (straight alpha),
//                                  image after image, rows top to bottom
//
// all little-endian, exactly 20 + 4 x count x width x height bytes. The list takes the block's
// cell size, so a block read before Width and Height still gives whole images.
#include <cstring>

#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/VclConsts.h"

namespace kv {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'I', 'L'};
constexpr uint32_t kVersion = 1;
constexpr int64_t kHeaderSize = 20;

uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void AppendLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

[[noreturn]] void InvalidData() { throw EReadError(consts::SInvalidImageListData); }

}  // namespace

void TCustomImageList::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Bitmap", [this](TStream& s) { ReadImages(s); }, [this](TStream& s) { WriteImages(s); }, Count() > 0);
}

// Checked and decoded completely before the list changes.
void TCustomImageList::ReadImages(TStream& stream) {
  const int64_t size = stream.Remaining();
  if (size < kHeaderSize) InvalidData();
  uint8_t header[kHeaderSize];
  stream.ReadBuffer(header, kHeaderSize);
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || ReadLE32(header + 4) != kVersion) InvalidData();
  const auto width = static_cast<int32_t>(ReadLE32(header + 8));
  const auto height = static_cast<int32_t>(ReadLE32(header + 12));
  const auto count = static_cast<int32_t>(ReadLE32(header + 16));
  if (width < 1 || height < 1 || width > kMaxImageDimension || height > kMaxImageDimension || count < 0)
    InvalidData();
  const int64_t cell = int64_t{width} * height;
  if (count > kMaxImagePixels / cell) InvalidData();
  if (size != kHeaderSize + 4 * cell * count) InvalidData();
  const std::vector<uint8_t> bytes = stream.ReadBytes(size - kHeaderSize);
  std::vector<TOwned<TBitmap32>> images;
  const uint8_t* p = bytes.data();
  for (int32_t i = 0; i < count; ++i) {
    TOwned<TBitmap32> image(new TBitmap32(width, height));
    for (TColor32* out = image->Bits(), *end = out + cell; out != end; ++out, p += 4) *out = ReadLE32(p);
    images.push_back(std::move(image));
  }
  FWidth = width, FHeight = height;
  FImages = std::move(images);
  Change();
}

void TCustomImageList::WriteImages(TStream& stream) const {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  AppendLE32(out, kVersion);
  AppendLE32(out, static_cast<uint32_t>(FWidth));
  AppendLE32(out, static_cast<uint32_t>(FHeight));
  AppendLE32(out, static_cast<uint32_t>(FImages.size()));
  for (const TOwned<TBitmap32>& image : FImages) {
    const TColor32* p = image->Bits();
    for (int64_t i = 0; i < int64_t{FWidth} * FHeight; ++i) AppendLE32(out, p[i]);
  }
  stream.WriteBytes(out);
}

}  // namespace kv
