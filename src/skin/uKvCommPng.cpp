// PNG counterparts of the cutting and resizing helpers (uKvComm.h).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

namespace {

// Cuts PNG pictures into bands and rebuilds them at new sizes with the colour type and bit depth
// of the source. Cuts go through CropPNG, which copies colour scanlines and the separate alpha
// scanlines raw; FillPng tiles one picture over an area pixel by pixel through ReadPixel and
// WritePixel. TBands describes the three columns or rows of a cut; the splitters pass it to Crop,
// and ResizePng crops up to nine source bands and tiles each into the matching target band.
[[noreturn]] void InvalidPositionSize() { throw EArgumentOutOfRangeException(consts::SInvalidPositionSize); }

// A blank picture of png's colour type, bit depth and transparent colour.
TOwned<TPngImage> NewPngLike(const TPngImage& png, int width, int height) {
  if (width <= 0 || height <= 0) InvalidPositionSize();
  TOwned<TPngImage> result(new TPngImage);
  result->CreateBlank(png.ColorType(), png.BitDepth(), width, height);
  if (png.TransparencyMode() == TPngTransparencyMode::ptmBit) result->SetTransparentColor(png.TransparentColor());
  return result;
}

// Row bytes over width; a zero width gives 0 instead of dividing by zero.
int BytesPerPixel(const TPngImage& png) { return png.Width() ? png.RowBytes() / png.Width() : 0; }

// Pixel (x, y) as $AARRGGBB; opaque for pictures without an alpha channel.
TColor32 ReadPixel(const TPngImage& png, int x, int y) {
  const uint8_t* row = png.Scanline(y);
  const uint8_t* alpha = png.AlphaScanline(y);
  const uint8_t a = alpha ? alpha[x] : 0xFF;
  if (BytesPerPixel(png) == 1) return Gray32(row[x], a);
  const uint8_t* p = row + 3 * x;
  return Color32(p[2], p[1], p[0], a);
}

void WritePixel(TPngImage& png, int x, int y, TColor32 c) {
  uint8_t* row = png.Scanline(y);
  if (uint8_t* alpha = png.AlphaScanline(y)) alpha[x] = AlphaComponent(c);
  const uint32_t r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
  if (BytesPerPixel(png) == 1) {
    // Grey takes a weighted sum whose weights 77 + 150 + 29 make 256, so the shift divides by the
    // total: white (255, 255, 255) stays 255.
    row[x] = static_cast<uint8_t>((77 * r + 150 * g + 29 * b) >> 8);
    return;
  }
  uint8_t* p = row + 3 * x;
  p[0] = static_cast<uint8_t>(b);
  p[1] = static_cast<uint8_t>(g);
  p[2] = static_cast<uint8_t>(r);
}

// Columns (or rows) of a picture cut in three: the caps keep their size, the middle takes
// what is left.
struct TBands {
  std::array<int, 3> Start, Size;
};
TBands MakeBands(int extent, int first, int last) {
  // Example: extent 10 with caps 3 and 3 gives starts 0, 3, 7 and sizes 3, 4, 3.
  return {{0, first, extent - last}, {first, extent - first - last, last}};
}
// The last band takes the remainder: extent 10 gives sizes 3, 3, 4.
TBands Thirds(int extent) { return MakeBands(extent, extent / 3, extent - 2 * (extent / 3)); }

TOwned<TPngImage> Crop(const TPngImage& png, int left, int top, int width, int height) {
  TOwned<TPngImage> part(new TPngImage);
  CropPNG(png, left, top, width, height, *part);
  return part;
}

TPngArray3Block Cut3(const TPngImage& png, const TBands& bands, bool alongX) {
  TPngArray3Block parts;
  for (int i = 0; i < 3; ++i)
    parts[i] = alongX ? Crop(png, bands.Start[i], 0, bands.Size[i], png.Height())
                      : Crop(png, 0, bands.Start[i], png.Width(), bands.Size[i]);
  return parts;
}

}  // namespace

void CropPNG(const TPngImage& src, int left, int top, int width, int height, TPngImage& target) {
  // Sums are taken in 64 bits so that a large offset plus width cannot wrap round and pass the
  // check.
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || int64_t{left} + width > src.Width() ||
      int64_t{top} + height > src.Height())
    InvalidPositionSize();
  TOwned<TPngImage> part = NewPngLike(src, width, height);
  const int bpp = BytesPerPixel(src);
  for (int y = 0; y < height; ++y) {
    std::memcpy(part->Scanline(y), src.Scanline(top + y) + static_cast<size_t>(left) * bpp,
                static_cast<size_t>(width) * bpp);
    if (const uint8_t* alpha = src.AlphaScanline(top + y)) std::memcpy(part->AlphaScanline(y), alpha + left, width);
  }
  // Built aside, so that a target that is the source itself is read whole before it changes.
  target.Assign(part.get());
}

TOwned<TPngImage> CopyPng(const TPngImage& src, int x) { return CopyPng(src, x, 0); }

TOwned<TPngImage> CopyPng(const TPngImage& src, int x, int y) {
  // An x or y at or past the edge leaves a size of 0 or less, which CropPNG rejects.
  return Crop(src, x, y, src.Width() - x, src.Height() - y);
}

void FillPng(const TPngImage& src, TPngImage& dest, int x, int y, int width, int height) {
  if (src.Empty()) return;
  // The pattern stays anchored at (x, y) when the area is cut to dest.
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{x} + width, dest.Width());
  const int64_t y1 = std::min<int64_t>(int64_t{y} + height, dest.Height());
  // Example: x = -5 over a 4-pixel-wide src starts at dest column 0 and reads src column 5 % 4 =
  // 1.
  for (int64_t dy = y0; dy < y1; ++dy)
    for (int64_t dx = x0; dx < x1; ++dx)
      WritePixel(dest, static_cast<int>(dx), static_cast<int>(dy),
                 ReadPixel(src, static_cast<int>((dx - x) % src.Width()), static_cast<int>((dy - y) % src.Height())));
}

TPngArray SplitePng(const TPngImage& png, int count) {
  TPngArray parts;
  if (count <= 0) return parts;
  // A count above the width gives w = 0, and Crop raises; columns right of count * w are left out.
  const int w = png.Width() / count;
  for (int i = 0; i < count; ++i) parts.push_back(Crop(png, i * w, 0, w, png.Height()));
  return parts;
}

TPngArray3Block SplitePngTo3horzBlock(const TPngImage& png) { return Cut3(png, Thirds(png.Width()), true); }

TPngArray3Block SplitePngTo3horzBlock(const TPngImage& png, int leftRightSize) {
  // Caps below a third keep the middle band wider than each cap.
  if (leftRightSize <= 0 || leftRightSize >= png.Width() / 3) return SplitePngTo3horzBlock(png);
  return Cut3(png, MakeBands(png.Width(), leftRightSize, leftRightSize), true);
}

TPngArray3Block SplitePngTo3vertBlock(const TPngImage& png) { return Cut3(png, Thirds(png.Height()), false); }

TPngArray9Block SplitePngTo9Block(const TPngImage& png) {
  const TBands columns = Thirds(png.Width()), rows = Thirds(png.Height());
  TPngArray9Block parts;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      parts[row][column] = Crop(png, columns.Start[column], rows.Start[row], columns.Size[column], rows.Size[row]);
  return parts;
}

TOwned<TPngImage> ResizePng(const TPngImage& png, int width, int height) {
  const TBands columns = Thirds(png.Width()), rows = Thirds(png.Height());
  return ResizePng(png, width, height, columns.Size[0], rows.Size[0], columns.Size[2], rows.Size[2]);
}

TOwned<TPngImage> ResizePng(const TPngImage& png, int width, int height, int leftCap, int topCap, int rightCap,
                            int bottomCap) {
  if (leftCap < 0 || topCap < 0 || rightCap < 0 || bottomCap < 0 || int64_t{leftCap} + rightCap > png.Width() ||
      int64_t{topCap} + bottomCap > png.Height())
    InvalidPositionSize();
  TOwned<TPngImage> result = NewPngLike(png, width, height);
  const TBands srcColumns = MakeBands(png.Width(), leftCap, rightCap), srcRows = MakeBands(png.Height(), topCap, bottomCap);
  // Target bands keep the cap sizes and only the middle changes: a 9-wide source with caps 3 and 3
  // at width 20 gives target columns at 0, 3, 17, the middle 14 wide.
  const TBands dstColumns = MakeBands(width, leftCap, rightCap), dstRows = MakeBands(height, topCap, bottomCap);
  // Middle bands first and corners last, so that corners stay whole when the picture
  // shrinks below its caps; every band is repeated along the sides where it grows.
  for (int pass : {0, 1, 2})
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) {
        // Counts the outer bands among row and column: 0 for the centre, 1 for an edge, 2 for a
        // corner; that count is the pass that draws it.
        const int corners = (row != 1) + (column != 1);
        // Zero-sized source bands, from a zero cap or caps covering a whole side, are skipped
        // because Crop would raise on them.
        if (corners != pass || srcColumns.Size[column] <= 0 || srcRows.Size[row] <= 0) continue;
        const TOwned<TPngImage> part =
            Crop(png, srcColumns.Start[column], srcRows.Start[row], srcColumns.Size[column], srcRows.Size[row]);
        // When the target is narrower than both caps, the middle width goes negative and FillPng
        // draws nothing there.
        FillPng(*part, *result, dstColumns.Start[column], dstRows.Start[row], dstColumns.Size[column], dstRows.Size[row]);
      }
  return result;
}

TOwned<TPngImage> ResizeHorzPng(const TPngImage& png, int width) {
  const TBands columns = Thirds(png.Width());
  // Zero top and bottom caps leave the full height as the only row band, so only the columns are
  // rebuilt.
  return ResizePng(png, width, png.Height(), columns.Size[0], 0, columns.Size[2], 0);
}

TOwned<TPngImage> ResizeVertPng(const TPngImage& png, int height) {
  const TBands rows = Thirds(png.Height());
  return ResizePng(png, png.Width(), height, 0, rows.Size[0], 0, rows.Size[2]);
}

void ExtendPicture(const TPngImage& png, TBitmap32* bitmap) {
  // Returning early here keeps ResizePng from being asked for a zero size.
  if (!bitmap || bitmap->Empty() || png.Empty()) return;
  const TOwned<TPngImage> extended = ResizePng(png, bitmap->Width(), bitmap->Height());
  TBitmap32 picture;
  PngToBitmap32(*extended, picture);
  bitmap->Draw(0, 0, picture);
}

}  // namespace kv
