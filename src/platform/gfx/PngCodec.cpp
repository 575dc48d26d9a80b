// PNG through libpng's classic interface. libpng reports errors with longjmp, so every call
// into it is made from a small C-style function that holds the setjmp and has no C++ object
// with a destructor in its frame; the callbacks libpng jumps out of are C-style too. Those
// functions return false after an error and the C++ side raises EInvalidGraphic afterwards,
// once nothing but its own frames is left to unwind.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Format.h"

namespace kv {

static_assert(std::endian::native == std::endian::little,
              "rows are read as B, G, R, A bytes straight into $AARRGGBB pixels");

namespace {

// What an error handler needs: where to jump and the text to report.
struct TPngCall {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  std::jmp_buf Jump;
  char Message[160] = {};
  bool Truncated = false;
};

struct TPngReader : TPngCall {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Pos = 0;
};

struct TPngWriter : TPngCall {
  std::vector<uint8_t>* Out = nullptr;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* call = static_cast<TPngCall*>(png_get_error_ptr(png));
  std::snprintf(call->Message, sizeof call->Message, "%s", message ? message : "");
  std::longjmp(call->Jump, 1);
}

// Warnings (bad ancillary chunks, unknown chunks) leave a readable picture; they are dropped.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadPngData(png_structp png, png_bytep out, size_t count) {
  auto* reader = static_cast<TPngReader*>(png_get_io_ptr(png));
  if (count == 0) return;
  if (count > reader->Size - reader->Pos) {
    reader->Truncated = true;
    png_error(png, "truncated");
  }
  std::memcpy(out, reader->Data + reader->Pos, count);
  reader->Pos += count;
}

void WritePngData(png_structp png, png_bytep data, size_t count) {
  auto* writer = static_cast<TPngWriter*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    writer->Out->insert(writer->Out->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

void FlushPngData(png_structp) {}

// --- The C-style steps. Each returns false after a libpng error.

[[gnu::noinline]] bool ReadPngHeader(TPngReader* reader) {
  if (setjmp(reader->Jump)) return false;
  png_set_read_fn(reader->Png, reader, ReadPngData);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Mutated files rarely keep valid checksums; let the fuzzer reach the decoder behind them.
  png_set_crc_action(reader->Png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(reader->Png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(reader->Png, reader->Info);
  return true;
}

// Every colour type and depth becomes 8-bit B, G, R, A: palettes and low depths expand, a
// tRNS chunk becomes the alpha channel, grey becomes RGB, pictures without alpha get 255.
// No gamma transform is asked for, so samples stay as stored.
[[gnu::noinline]] bool SetPngTransforms(TPngReader* reader) {
  if (setjmp(reader->Jump)) return false;
  png_set_expand(reader->Png);
  png_set_scale_16(reader->Png);
  png_set_gray_to_rgb(reader->Png);
  if ((png_get_color_type(reader->Png, reader->Info) & PNG_COLOR_MASK_ALPHA) == 0 &&
      png_get_valid(reader->Png, reader->Info, PNG_INFO_tRNS) == 0)
    png_set_add_alpha(reader->Png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(reader->Png);
  png_set_interlace_handling(reader->Png);
  png_read_update_info(reader->Png, reader->Info);
  return true;
}

[[gnu::noinline]] bool ReadPngRows(TPngReader* reader, png_bytepp rows) {
  if (setjmp(reader->Jump)) return false;
  png_read_image(reader->Png, rows);
  png_read_end(reader->Png, nullptr);
  return true;
}

[[gnu::noinline]] bool WritePngImage(TPngWriter* writer, png_bytepp rows, png_uint_32 width,
                                     png_uint_32 height, int colorType) {
  if (setjmp(writer->Jump)) return false;
  png_set_write_fn(writer->Png, writer, WritePngData, FlushPngData);
  png_set_IHDR(writer->Png, writer->Info, width, height, 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer->Png, writer->Info);
  png_write_image(writer->Png, rows);
  png_write_end(writer->Png, nullptr);
  return true;
}

// --- C++ side

class TPngReadStructs {
 public:
  explicit TPngReadStructs(TPngReader& reader) : FReader(reader) {
    // Created with libpng's own handlers, which cope with failures during creation; ours
    // take over once the structs exist.
    reader.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (reader.Png) reader.Info = png_create_info_struct(reader.Png);
    if (!reader.Info) throw std::bad_alloc();
    png_set_error_fn(reader.Png, &reader, OnPngError, OnPngWarning);
  }
  ~TPngReadStructs() { png_destroy_read_struct(&FReader.Png, &FReader.Info, nullptr); }
  TPngReadStructs(const TPngReadStructs&) = delete;
  TPngReadStructs& operator=(const TPngReadStructs&) = delete;

 private:
  TPngReader& FReader;
};

class TPngWriteStructs {
 public:
  explicit TPngWriteStructs(TPngWriter& writer) : FWriter(writer) {
    writer.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer.Png) writer.Info = png_create_info_struct(writer.Png);
    if (!writer.Info) throw std::bad_alloc();
    png_set_error_fn(writer.Png, &writer, OnPngError, OnPngWarning);
  }
  ~TPngWriteStructs() { png_destroy_write_struct(&FWriter.Png, &FWriter.Info); }
  TPngWriteStructs(const TPngWriteStructs&) = delete;
  TPngWriteStructs& operator=(const TPngWriteStructs&) = delete;

 private:
  TPngWriter& FWriter;
};

[[noreturn]] void RaiseReadError(const TPngReader& reader) {
  if (reader.Truncated) throw EInvalidGraphic(consts::SPngTruncated);
  throw EInvalidGraphic(Format(consts::SPngInvalid, {reader.Message}));
}

bool IsOpaque(const TRawImage& image) {
  for (const uint32_t p : image.Pixels)
    if ((p >> 24) != 0xFF) return false;
  return true;
}

}  // namespace

TRawImage DecodePng(const uint8_t* data, size_t size, int64_t maxPixels) {
  TPngReader reader;
  reader.Data = data;
  reader.Size = data ? size : 0;
  TPngReadStructs structs(reader);
  if (!ReadPngHeader(&reader)) RaiseReadError(reader);

  TRawImage image;
  const png_uint_32 width = png_get_image_width(reader.Png, reader.Info);
  const png_uint_32 height = png_get_image_height(reader.Png, reader.Info);
  CheckImageSize(width, height, maxPixels);
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.PngColorType = png_get_color_type(reader.Png, reader.Info);
  image.PngBitDepth = png_get_bit_depth(reader.Png, reader.Info);
  image.HasAlpha = (image.PngColorType & PNG_COLOR_MASK_ALPHA) != 0 ||
                   png_get_valid(reader.Png, reader.Info, PNG_INFO_tRNS) != 0;

  if (!SetPngTransforms(&reader)) RaiseReadError(reader);
  if (png_get_rowbytes(reader.Png, reader.Info) != size_t{width} * 4)
    throw EInvalidGraphic(Format(consts::SPngInvalid, {"unexpected row layout"}));

  image.Pixels.resize(size_t{width} * height);
  std::vector<png_bytep> rows(height);
  for (size_t y = 0; y < height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(image.Pixels.data() + y * width);
  if (!ReadPngRows(&reader, rows.data())) RaiseReadError(reader);
  return image;
}

std::vector<uint8_t> EncodePng(const TRawImage& image) {
  CheckRawImage(image);
  const size_t width = static_cast<size_t>(image.Width);

  const bool alpha = image.HasAlpha || !IsOpaque(image);
  const size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> bytes(image.Pixels.size() * channels);
  uint8_t* out = bytes.data();
  for (const uint32_t p : image.Pixels) {
    *out++ = static_cast<uint8_t>(p >> 16);
    *out++ = static_cast<uint8_t>(p >> 8);
    *out++ = static_cast<uint8_t>(p);
    if (alpha) *out++ = static_cast<uint8_t>(p >> 24);
  }
  std::vector<png_bytep> rows(static_cast<size_t>(image.Height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = bytes.data() + y * width * channels;

  std::vector<uint8_t> file;
  TPngWriter writer;
  writer.Out = &file;
  TPngWriteStructs structs(writer);
  if (!WritePngImage(&writer, rows.data(), static_cast<png_uint_32>(image.Width),
                     static_cast<png_uint_32>(image.Height),
                     alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB))
    throw EInvalidGraphic(Format(consts::SPngWriteFailed, {writer.Message}));
  return file;
}

}  // namespace kv
