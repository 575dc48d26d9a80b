// BMP files: the 14-byte file header, then an info header of 40 bytes or one of its longer
// versions (52, 56, 108, 124), optional colour masks, a palette for 8 bits and fewer, and rows
// padded to 4 bytes, bottom-up for a positive height. Every size is computed in 64 bits and
// checked against the buffer before a byte is read.
#include <algorithm>
#include <bit>

#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Format.h"

namespace kv {

namespace {

// Offsets and sizes below follow the BMP layout. The info header starts right after these 14
// bytes, and the 108-byte header is the one written for alpha images.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr uint32_t kLcsSrgb = 0x73524742;  // 'sRGB'
constexpr int32_t kPixelsPerMeter = 3780;  // 96 DPI

// Little-endian reads; callers check the bounds before calling.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Throws EInvalidGraphic with the reason formatted into the invalid-BMP message. Being noreturn,
// it lets callers fall out of switch cases and lets value-returning paths omit a return.
[[noreturn]] void Invalid(const char* why) {
  throw EInvalidGraphic(Format(consts::SBmpInvalid, {why}));
}

// One colour channel of a 16- or 32-bit pixel: a run of contiguous bits, scaled to 8 bits.
class TChannel {
 public:
  TChannel() = default;
  // A zero mask marks an absent channel. The shift counts trailing zeros, and the contiguity test
  // compares the shifted mask with 2^bits - 1. For example, 0x03E0 gives shift 5 and 0x1F = 31,
  // while 0x0500 gives 0x05 against 3 and is rejected. The 64-bit constant keeps a full 0xFFFFFFFF
  // mask (32 bits) from overflowing the shift.
  explicit TChannel(uint32_t mask) : FMask(mask) {
    if (mask == 0) return;
    FShift = std::countr_zero(mask);
    FBits = std::popcount(mask);
    if ((mask >> FShift) != (uint64_t{1} << FBits) - 1) Invalid("colour mask is not contiguous");
  }
  bool Used() const { return FMask != 0; }
  uint32_t Get(uint32_t pixel) const {
    if (FMask == 0) return 0;
    const uint32_t v = (pixel & FMask) >> FShift;
    // Wider channels keep their top 8 bits, so a 10-bit 0x3FF becomes 255. Narrower ones are
    // rescaled with rounding: a 5-bit 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
    if (FBits >= 8) return v >> (FBits - 8);
    const uint32_t max = (1u << FBits) - 1;
    return (v * 255 + max / 2) / max;
  }

 private:
  uint32_t FMask = 0;
  int FShift = 0;
  int FBits = 0;
};

struct TBmpLayout {
  int64_t Width = 0;
  int64_t Height = 0;  // always positive; TopDown says which way the rows go
  bool TopDown = false;
  int BitCount = 0;
  TChannel Red, Green, Blue, Alpha;
  std::vector<uint32_t> Palette;  // opaque $AARRGGBB
  uint64_t DataOffset = 0;
  uint64_t Stride = 0;
};

// Masks live at byte 54 of the file: inside the header from 52 bytes on, else just after the
// 40-byte one. Returns the bytes they take after the header.
uint64_t ReadMasks(const uint8_t* data, size_t size, uint32_t headerSize, uint32_t compression,
                   TBmpLayout& layout) {
  // A fourth (alpha) mask is read for the alpha-bitfields compression or when the header is at
  // least 56 bytes long. Only the 40-byte header leaves the masks outside itself, so only then do
  // they add bytes before the palette or pixel data.
  const int count = compression == kBiAlphaBitfields || headerSize >= 56 ? 4 : 3;
  const uint64_t extra = headerSize == kInfoHeaderSize ? uint64_t(count) * 4 : 0;
  // The masks start at byte 54 whatever the header size, so they must fit there even when the
  // header was already checked.
  if (kFileHeaderSize + kInfoHeaderSize + uint64_t(count) * 4 > size)
    throw EInvalidGraphic(consts::SBmpTruncated);
  const uint8_t* m = data + kFileHeaderSize + kInfoHeaderSize;
  layout.Red = TChannel(U32(m));
  layout.Green = TChannel(U32(m + 4));
  layout.Blue = TChannel(U32(m + 8));
  if (count == 4) layout.Alpha = TChannel(U32(m + 12));
  return extra;
}

void SetDefaultMasks(TBmpLayout& layout) {
  // A 16-bit BI_RGB file has no alpha mask, so Alpha stays unused and SettleAlpha later makes
  // every pixel opaque.
  if (layout.BitCount == 16) {  // 5-5-5
    layout.Red = TChannel(0x7C00);
    layout.Green = TChannel(0x03E0);
    layout.Blue = TChannel(0x001F);
  } else {  // 32: the fourth byte may be alpha
    layout.Red = TChannel(0x00FF0000);
    layout.Green = TChannel(0x0000FF00);
    layout.Blue = TChannel(0x000000FF);
    layout.Alpha = TChannel(0xFF000000);
  }
}

// Returns the bytes the palette takes.
uint64_t ReadPalette(const uint8_t* data, size_t size, uint64_t start, uint32_t colorsUsed,
                     TBmpLayout& layout) {
  // BitCount is 1, 4 or 8 here, so maxColors is 2, 16 or 256. A colours-used value of 0 means the
  // full palette.
  const uint32_t maxColors = 1u << layout.BitCount;
  const uint32_t colors = colorsUsed == 0 ? maxColors : colorsUsed;
  if (colors > maxColors) Invalid("more palette entries than the bit count allows");
  if (start + uint64_t{colors} * 4 > size) throw EInvalidGraphic(consts::SBmpTruncated);
  layout.Palette.resize(colors);
  for (uint32_t i = 0; i < colors; ++i)
    layout.Palette[i] = 0xFF000000u | (U32(data + start + i * 4) & 0x00FFFFFF);
  return uint64_t{colors} * 4;
}

TBmpLayout ReadLayout(const uint8_t* data, size_t size, int64_t maxPixels) {
  // A buffer too short for the signature is reported as not a BMP rather than as truncated.
  if (size < 2 || data[0] != 'B' || data[1] != 'M') Invalid("not a BMP file");
  // The 4 bytes after the file header hold the info header's size, the first field that must be
  // read.
  if (size < kFileHeaderSize + 4) throw EInvalidGraphic(consts::SBmpTruncated);
  const uint32_t headerSize = U32(data + kFileHeaderSize);
  if (headerSize != kInfoHeaderSize && headerSize != 52 && headerSize != 56 &&
      headerSize != kV4HeaderSize && headerSize != 124)
    Invalid("unsupported header size");
  // After this check every fixed field of the chosen header can be read without further bounds
  // checks.
  if (kFileHeaderSize + headerSize > size) throw EInvalidGraphic(consts::SBmpTruncated);

  const uint8_t* h = data + kFileHeaderSize;
  TBmpLayout layout;
  // The height is signed; a negative value marks top-down rows and is stored as its magnitude.
  const auto height = static_cast<int32_t>(U32(h + 8));
  if (height == INT32_MIN) Invalid("height out of range");
  layout.Width = static_cast<int32_t>(U32(h + 4));
  layout.Height = height < 0 ? -int64_t{height} : height;
  layout.TopDown = height < 0;
  // Both dimensions pass the caller's pixel limit before any stride or buffer size is derived from
  // them.
  CheckImageSize(layout.Width, layout.Height, maxPixels);
  // Fields are read from the info header: the bit count at offset 14, the compression at 16, and
  // colours used at 32 (read below).
  layout.BitCount = U16(h + 14);
  const uint32_t compression = U32(h + 16);

  // Tracks the end of the headers, masks and palette, so that a data offset pointing into them is
  // rejected.
  uint64_t headersEnd = kFileHeaderSize + headerSize;
  switch (layout.BitCount) {
    case 1:
    case 4:
    case 8:
      if (compression != kBiRgb) Invalid("unsupported compression");
      headersEnd += ReadPalette(data, size, headersEnd, U32(h + 32), layout);
      break;
    case 24:
      if (compression != kBiRgb) Invalid("unsupported compression");
      break;
    case 16:
    case 32:
      if (compression == kBiBitfields || compression == kBiAlphaBitfields)
        headersEnd += ReadMasks(data, size, headerSize, compression, layout);
      else if (compression == kBiRgb)
        SetDefaultMasks(layout);
      else
        Invalid("unsupported compression");
      break;
    default:
      Invalid("unsupported bit count");
  }

  layout.DataOffset = U32(data + 10);
  if (layout.DataOffset < headersEnd) Invalid("pixel data overlaps the headers");
  // Each row is padded to a multiple of 32 bits. For width 3 at 24 bits that is 72 bits, which
  // gives (72 + 31) / 32 * 4 = 12 bytes, of which the last row needs only (72 + 7) / 8 = 9.
  layout.Stride = (static_cast<uint64_t>(layout.Width) * layout.BitCount + 31) / 32 * 4;
  // The last row's padding is often left out; only the bytes it uses must be there.
  const uint64_t lastRow = (static_cast<uint64_t>(layout.Width) * layout.BitCount + 7) / 8;
  const uint64_t needed = layout.Stride * static_cast<uint64_t>(layout.Height - 1) + lastRow;
  // Comparing DataOffset with size first keeps size - DataOffset from wrapping around.
  if (layout.DataOffset > size || needed > size - layout.DataOffset)
    throw EInvalidGraphic(consts::SBmpTruncated);
  return layout;
}

uint32_t PaletteColor(const TBmpLayout& layout, uint32_t index) {
  // The palette may hold fewer entries than the bit count allows, so a pixel index can point past
  // it; such a file is rejected.
  if (index >= layout.Palette.size()) Invalid("palette index out of range");
  return layout.Palette[index];
}

void ReadRow(const TBmpLayout& layout, const uint8_t* src, uint32_t* dest) {
  const int64_t width = layout.Width;
  switch (layout.BitCount) {
    case 1:
    case 4:
    case 8: {
      const int bits = layout.BitCount;
      const uint32_t mask = (1u << bits) - 1;
      for (int64_t x = 0; x < width; ++x) {
        // The leftmost pixel sits in the most significant bits of its byte. At 4 bits, x = 2 is at
        // bit 8 with shift 4 (high nibble), and x = 3 is at bit 12 with shift 0 (low nibble).
        const uint64_t bit = static_cast<uint64_t>(x) * bits;
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        dest[x] = PaletteColor(layout, (src[bit / 8] >> shift) & mask);
      }
      break;
    }
    case 24:
      for (int64_t x = 0; x < width; ++x, src += 3)
        dest[x] = 0xFF000000u | uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
      break;
    default: {  // 16 and 32: through the masks
      const bool wide = layout.BitCount == 32;
      for (int64_t x = 0; x < width; ++x) {
        const uint32_t v = wide ? U32(src + x * 4) : U16(src + x * 2);
        // An unused channel reads as 0, so without an alpha mask every pixel gets alpha 0 until
        // SettleAlpha runs.
        dest[x] = layout.Alpha.Get(v) << 24 | layout.Red.Get(v) << 16 | layout.Green.Get(v) << 8 |
                  layout.Blue.Get(v);
      }
    }
  }
}

// A file whose alpha bits are all 0 did not mean them as alpha (most writers leave the fourth
// byte 0): it is opaque. Otherwise it carries alpha.
void SettleAlpha(const TBmpLayout& layout, TRawImage& image) {
  // The default 32-bit masks include alpha, so a BI_RGB file with nonzero fourth bytes also keeps
  // its alpha.
  const bool anyAlpha = layout.Alpha.Used() &&
                        std::any_of(image.Pixels.begin(), image.Pixels.end(),
                                    [](uint32_t p) { return (p >> 24) != 0; });
  image.HasAlpha = anyAlpha;
  if (!anyAlpha)
    for (uint32_t& p : image.Pixels) p |= 0xFF000000u;
}

// Both writers emit little-endian bytes, matching U16 and U32.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// With alpha, the writer produces a 108-byte header, 32 bits and bitfields with ARGB masks, and
// top-down rows. Without alpha, it writes the 40-byte header with 24-bit bottom-up rows. The pixel
// data starts at 54 or 122 bytes.
void PutHeaders(std::vector<uint8_t>& out, const TRawImage& image, bool alpha, uint32_t dataSize) {
  const uint32_t headerSize = alpha ? kV4HeaderSize : kInfoHeaderSize;
  const uint32_t offset = static_cast<uint32_t>(kFileHeaderSize) + headerSize;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + dataSize);
  // The two reserved 16-bit fields.
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, headerSize);
  Put32(out, static_cast<uint32_t>(image.Width));
  // The negated height is written as its two's-complement bit pattern, which readers take as a
  // signed height.
  Put32(out, static_cast<uint32_t>(alpha ? -image.Height : image.Height));  // top-down when < 0
  // One colour plane, as the format requires.
  Put16(out, 1);
  Put16(out, alpha ? 32 : 24);
  Put32(out, alpha ? kBiBitfields : kBiRgb);
  Put32(out, dataSize);
  Put32(out, kPixelsPerMeter);
  Put32(out, kPixelsPerMeter);
  Put32(out, 0);  // colours used
  Put32(out, 0);  // colours important
  if (!alpha) return;
  for (const uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(out, mask);
  Put32(out, kLcsSrgb);
  // 36 bytes of endpoints and 12 of gamma, zeroed, bring the header to 40 + 16 + 4 + 48 = 108
  // bytes.
  out.resize(out.size() + 48);  // endpoints and gamma, unused with sRGB
}

}  // namespace

TRawImage DecodeBmp(const uint8_t* data, size_t size, int64_t maxPixels) {
  // Null data is treated as empty, so the size checks in ReadLayout reject it before anything is
  // read.
  if (!data) size = 0;
  const TBmpLayout layout = ReadLayout(data, size, maxPixels);
  TRawImage image;
  image.Width = static_cast<int>(layout.Width);
  image.Height = static_cast<int>(layout.Height);
  image.Pixels.resize(static_cast<size_t>(layout.Width * layout.Height));
  for (int64_t row = 0; row < layout.Height; ++row) {
    // Bottom-up files store the last image row first, so stored row 0 fills image row Height - 1.
    const int64_t y = layout.TopDown ? row : layout.Height - 1 - row;
    ReadRow(layout, data + layout.DataOffset + static_cast<uint64_t>(row) * layout.Stride,
            image.Pixels.data() + y * layout.Width);
  }
  // Only mask-based formats can carry alpha; palette and 24-bit pixels are already opaque.
  if (layout.BitCount == 16 || layout.BitCount == 32) SettleAlpha(layout, image);
  return image;
}

std::vector<uint8_t> EncodeBmp(const TRawImage& image) {
  CheckRawImage(image);
  const bool alpha = image.HasAlpha;
  const size_t width = static_cast<size_t>(image.Width);
  // 32-bit rows are always a multiple of 4 bytes, while 24-bit rows are padded: width 5 takes 15
  // bytes, rounded to 16.
  const size_t stride = alpha ? width * 4 : (width * 3 + 3) / 4 * 4;
  const size_t dataSize = stride * static_cast<size_t>(image.Height);
  std::vector<uint8_t> out;
  // Reserves for the larger of the two headers, which is enough either way.
  out.reserve(kFileHeaderSize + kV4HeaderSize + dataSize);
  PutHeaders(out, image, alpha, static_cast<uint32_t>(dataSize));
  for (int row = 0; row < image.Height; ++row) {
    // Alpha images are written top-down in order; the others are written bottom-up, last row
    // first.
    const int y = alpha ? row : image.Height - 1 - row;
    const uint32_t* src = image.Pixels.data() + static_cast<size_t>(y) * width;
    const size_t rowStart = out.size();
    for (size_t x = 0; x < width; ++x) {
      if (alpha) {
        // As a little-endian word the pixel becomes blue, green, red, alpha, which matches the
        // masks written in the header.
        Put32(out, src[x]);
      } else {
        out.push_back(static_cast<uint8_t>(src[x]));
        out.push_back(static_cast<uint8_t>(src[x] >> 8));
        out.push_back(static_cast<uint8_t>(src[x] >> 16));
      }
    }
    // Grows the row to the stride with zero bytes, which is the padding of 24-bit rows; 32-bit
    // rows are already exactly the stride.
    out.resize(rowStart + stride);
  }
  return out;
}

}  // namespace kv
