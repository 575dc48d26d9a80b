// Writers of small PNG, JPEG and BMP files for the codec tests: every PNG colour type, depth,
// interlacing and tRNS form through libpng, JPEG through libjpeg, BMP byte by byte, so a test
// states the pixels it stores and the decoder's result is checked against them.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kv::samples {

inline int PngChannels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGBA: return 4;
    default: return 1;  // grey, palette
  }
}

struct TPngSample {
  int ColorType = PNG_COLOR_TYPE_RGBA;
  int BitDepth = 8;
  int Width = 1;
  int Height = 1;
  bool Interlaced = false;
  std::vector<uint16_t> Samples;  // row by row, PngChannels() a pixel, as stored (palette: index)
  std::vector<png_color> Palette;
  std::vector<uint8_t> PaletteAlpha;  // tRNS of a palette file
  std::optional<png_color_16> Key;    // tRNS of a grey or RGB file
};

inline void AppendPngData(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

inline void FlushPngData(png_structp) {}

// Packs one row of samples as the file stores them: low depths MSB first, 16 bits big-endian.
inline std::vector<uint8_t> PackPngRow(const TPngSample& sample, int y) {
  const size_t perRow = size_t(sample.Width) * size_t(PngChannels(sample.ColorType));
  const uint16_t* s = sample.Samples.data() + size_t(y) * perRow;
  std::vector<uint8_t> row((perRow * size_t(sample.BitDepth) + 7) / 8, 0);
  for (size_t i = 0; i < perRow; ++i) {
    if (sample.BitDepth == 16) {
      row[2 * i] = uint8_t(s[i] >> 8);
      row[2 * i + 1] = uint8_t(s[i]);
    } else {
      const size_t bit = i * size_t(sample.BitDepth);
      row[bit / 8] = uint8_t(row[bit / 8] | s[i] << (8 - sample.BitDepth - int(bit % 8)));
    }
  }
  return row;
}

inline std::vector<uint8_t> MakePng(const TPngSample& sample) {
  std::vector<uint8_t> out;
  // libpng's default handlers abort on an error; these writers are never given bad input.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPngData, FlushPngData);
  png_set_IHDR(png, info, png_uint_32(sample.Width), png_uint_32(sample.Height), sample.BitDepth,
               sample.ColorType, sample.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!sample.Palette.empty())
    png_set_PLTE(png, info, sample.Palette.data(), int(sample.Palette.size()));
  if (!sample.PaletteAlpha.empty())
    png_set_tRNS(png, info, sample.PaletteAlpha.data(), int(sample.PaletteAlpha.size()), nullptr);
  if (sample.Key) png_set_tRNS(png, info, nullptr, 0, &*sample.Key);
  png_write_info(png, info);
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < sample.Height; ++y) rows.push_back(PackPngRow(sample, y));
  for (auto& row : rows) rowPointers.push_back(row.data());
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct TJpegSample {
  int Width = 1;
  int Height = 1;
  J_COLOR_SPACE ColorSpace = JCS_RGB;  // of Samples: JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
  bool Progressive = false;
  int Quality = 95;
  std::vector<uint8_t> Samples;
};

inline std::vector<uint8_t> MakeJpeg(const TJpegSample& sample) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(sample.Width);
  cinfo.image_height = JDIMENSION(sample.Height);
  cinfo.in_color_space = sample.ColorSpace;
  cinfo.input_components = sample.ColorSpace == JCS_GRAYSCALE ? 1 : sample.ColorSpace == JCS_CMYK ? 4 : 3;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, sample.Quality, TRUE);
  if (sample.Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = size_t(sample.Width) * size_t(cinfo.input_components);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(sample.Samples.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// A BMP as the fields say, whatever they say: masks go inside a header of 52 bytes or more,
// else after it; Rows are the pixel bytes as stored (padding included).
struct TBmpSample {
  uint32_t HeaderSize = 40;
  int32_t Width = 1;
  int32_t Height = 1;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;  // default: the palette's size
  std::vector<uint32_t> Masks;
  std::vector<uint32_t> Palette;  // $00RRGGBB
  std::vector<uint8_t> Rows;
  std::optional<uint32_t> DataOffset;  // default: right after the headers
};

inline void PutLE(std::vector<uint8_t>& out, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

inline std::vector<uint8_t> MakeBmp(const TBmpSample& sample) {
  const bool masksInHeader = sample.HeaderSize >= 52;
  const size_t masksAfter = masksInHeader ? 0 : sample.Masks.size() * 4;
  const size_t headersEnd = 14 + sample.HeaderSize + masksAfter + sample.Palette.size() * 4;
  const uint32_t offset = sample.DataOffset.value_or(uint32_t(headersEnd));
  std::vector<uint8_t> out(std::max<size_t>(headersEnd, offset) + sample.Rows.size(), 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLE(out, 2, uint32_t(out.size()), 4);
  PutLE(out, 10, offset, 4);
  PutLE(out, 14, sample.HeaderSize, 4);
  PutLE(out, 18, uint32_t(sample.Width), 4);
  PutLE(out, 22, uint32_t(sample.Height), 4);
  PutLE(out, 26, 1, 2);
  PutLE(out, 28, sample.BitCount, 2);
  PutLE(out, 30, sample.Compression, 4);
  PutLE(out, 46, sample.ColorsUsed ? sample.ColorsUsed : uint32_t(sample.Palette.size()), 4);
  for (size_t i = 0; i < sample.Masks.size(); ++i) PutLE(out, 54 + 4 * i, sample.Masks[i], 4);
  const size_t paletteAt = 14 + sample.HeaderSize + masksAfter;
  for (size_t i = 0; i < sample.Palette.size(); ++i) PutLE(out, paletteAt + 4 * i, sample.Palette[i], 4);
  std::memcpy(out.data() + std::max<size_t>(headersEnd, offset), sample.Rows.data(), sample.Rows.size());
  return out;
}

}  // namespace kv::samples
