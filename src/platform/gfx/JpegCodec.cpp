// JPEG decoding through libjpeg-turbo. libjpeg reports errors through an error manager whose
// error_exit must not return; ours longjmps back into the small C-style function that made the
// call (no C++ object with a destructor lives in any frame it leaves), and the C++ side raises
// EInvalidGraphic once the jump is over.
#include <cstddef>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

#include <jpeglib.h>
#include <jerror.h>

#include <bit>
#include <csetjmp>
#include <new>

#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Format.h"

namespace kv {

static_assert(std::endian::native == std::endian::little,
              "rows are read as B, G, R, A bytes straight into $AARRGGBB pixels");

namespace {

// Progressive files may hold any number of scans, each a full pass over the coefficients; a
// few hundred bytes can ask for millions of passes. Real files have about ten.
constexpr int kMaxJpegScans = 500;

struct TJpegErrorManager {
  jpeg_error_mgr Pub;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  bool Truncated;
};

struct TJpegReader {
  jpeg_decompress_struct Info;
  TJpegErrorManager Error;
  jpeg_progress_mgr Progress;
};

TJpegErrorManager& ErrorOf(j_common_ptr cinfo) {
  return *reinterpret_cast<TJpegErrorManager*>(cinfo->err);
}

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  TJpegErrorManager& error = ErrorOf(cinfo);
  (*cinfo->err->format_message)(cinfo, error.Message);
  std::longjmp(error.Jump, 1);
}

// libjpeg only warns when the data ends early (it pads the picture with grey) or an entropy
// segment is cut short by a marker; here both are errors. Other warnings are dropped.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF) ErrorOf(cinfo).Truncated = true;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) OnJpegError(cinfo);
}

void OnJpegOutput(j_common_ptr) {}

void OnJpegProgress(j_common_ptr cinfo) {
  // Only decompressors are made here, so the common struct is the head of one.
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxJpegScans) return;
  TJpegErrorManager& error = ErrorOf(cinfo);
  std::snprintf(error.Message, sizeof error.Message, "more than %d scans", kMaxJpegScans);
  std::longjmp(error.Jump, 1);
}

// --- The C-style steps. Each returns false after a libjpeg error.

[[gnu::noinline]] bool ReadJpegHeader(TJpegReader* reader, const uint8_t* data, size_t size) {
  if (setjmp(reader->Error.Jump)) return false;
  jpeg_CreateDecompress(&reader->Info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  reader->Info.progress = &reader->Progress;
  jpeg_mem_src(&reader->Info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&reader->Info, TRUE);
  return true;
}

[[gnu::noinline]] bool StartJpeg(TJpegReader* reader) {
  if (setjmp(reader->Error.Jump)) return false;
  jpeg_start_decompress(&reader->Info);
  return true;
}

// Rows of 4 bytes a pixel: B, G, R, A, or C, M, Y, K.
[[gnu::noinline]] bool ReadJpegRows(TJpegReader* reader, uint8_t* pixels, size_t stride) {
  if (setjmp(reader->Error.Jump)) return false;
  while (reader->Info.output_scanline < reader->Info.output_height) {
    JSAMPROW row = pixels + reader->Info.output_scanline * stride;
    jpeg_read_scanlines(&reader->Info, &row, 1);
  }
  jpeg_finish_decompress(&reader->Info);
  return true;
}

class TJpegDecompressor {
 public:
  explicit TJpegDecompressor(TJpegReader& reader) : FReader(reader) {
    reader.Info.err = jpeg_std_error(&reader.Error.Pub);
    reader.Error.Pub.error_exit = OnJpegError;
    reader.Error.Pub.emit_message = OnJpegMessage;
    reader.Error.Pub.output_message = OnJpegOutput;
    reader.Progress.progress_monitor = OnJpegProgress;
  }
  // Safe after a failed or partial jpeg_CreateDecompress: the zeroed struct has no memory
  // manager and destroy does nothing then.
  ~TJpegDecompressor() { jpeg_destroy_decompress(&FReader.Info); }
  TJpegDecompressor(const TJpegDecompressor&) = delete;
  TJpegDecompressor& operator=(const TJpegDecompressor&) = delete;

 private:
  TJpegReader& FReader;
};

[[noreturn]] void RaiseReadError(const TJpegReader& reader) {
  if (reader.Error.Truncated) throw EInvalidGraphic(consts::SJpegTruncated);
  throw EInvalidGraphic(Format(consts::SJpegInvalid, {reader.Error.Message}));
}

// Adobe's writers store CMYK inverted (0 is full ink), and files with an Adobe marker are
// read that way; others hold plain ink amounts.
void CmykToArgb(std::vector<uint32_t>& pixels, bool inverted) {
  for (uint32_t& p : pixels) {
    uint32_t c = p & 0xFF, m = (p >> 8) & 0xFF, y = (p >> 16) & 0xFF, k = p >> 24;
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    const auto mix = [k](uint32_t v) { return (v * k + 127) / 255; };
    p = 0xFF000000u | (mix(c) << 16) | (mix(m) << 8) | mix(y);
  }
}

}  // namespace

TRawImage DecodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels) {
  TJpegReader reader{};
  TJpegDecompressor decompressor(reader);
  if (!ReadJpegHeader(&reader, data, data ? size : 0)) RaiseReadError(reader);

  jpeg_decompress_struct& info = reader.Info;
  CheckImageSize(info.image_width, info.image_height, maxPixels);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  if (!StartJpeg(&reader)) RaiseReadError(reader);
  if (info.output_width != info.image_width || info.output_height != info.image_height ||
      info.output_components != 4)
    throw EInvalidGraphic(Format(consts::SJpegInvalid, {"unexpected output layout"}));

  TRawImage image;
  image.Width = static_cast<int>(info.output_width);
  image.Height = static_cast<int>(info.output_height);
  image.Pixels.resize(size_t{info.output_width} * info.output_height);
  if (!ReadJpegRows(&reader, reinterpret_cast<uint8_t*>(image.Pixels.data()),
                    size_t{info.output_width} * 4))
    RaiseReadError(reader);
  if (cmyk) CmykToArgb(image.Pixels, info.saw_Adobe_marker);
  return image;
}

}  // namespace kv
