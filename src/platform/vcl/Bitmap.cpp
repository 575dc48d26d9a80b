/*
 * TBitmap keeps its pixels in one 32-bit image, FImage, whatever its pixel format. pf24bit is
 * emulated by keeping every pixel opaque; when ScanLine asks for a row, the whole image is also
 * unpacked into a packed copy, FRows, with 3 bytes per pixel. FRowsCurrent marks that copy as the
 * newer one, so code that reads, resizes or replaces FImage calls TakeRows first to fold ScanLine
 * edits back in. The bitmap's canvas draws through a DC made over FImage, runs TakeRows before
 * each use and reports its changes back to the bitmap. Raw and MakePicture produce straight-alpha
 * or drawable copies for assigning, saving and drawing.
 */
#include <algorithm>
#include <bit>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/VclConsts.h"
#include "platform/win/Gdi.h"

namespace kv {

static_assert(std::endian::native == std::endian::little, "scan lines are B, G, R(, A) in memory");

KV_IMPLEMENT_CLASS(TGraphic)
KV_IMPLEMENT_CLASS(TBitmap)

namespace {

// New pixels: white, and transparent where alpha counts.
constexpr TColor32 kNewPixel = 0x00FFFFFF;
constexpr TColor32 kOpaque = 0xFF000000;

// Runs RegisterClass<TBitmap>() during static initialization; the bool exists only to make that
// call.
const bool kRegistered = (RegisterClass<TBitmap>(), true);

// Converts premultiplied to straight alpha by scaling each channel by 255/a with rounding, capped
// at 255. Example: a = 128 and red 64 give (64*255 + 64)/128 = 128. Pixels with zero alpha become
// 0.
TColor32 Unpremultiply(TColor32 p) {
  const uint32_t a = AlphaComponent(p);
  if (a == 0) return 0;
  auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return Color32(static_cast<uint8_t>(channel(RedComponent(p))), static_cast<uint8_t>(channel(GreenComponent(p))),
                 static_cast<uint8_t>(channel(BlueComponent(p))), static_cast<uint8_t>(a));
}

}  // namespace

void TGraphic::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Changed();
}

void TGraphic::Changed() {
  FModified = true;
  FOnChange(this);
}

// The canvas of a bitmap draws into the bitmap's own pixels through a bitmap DC.
class TBitmapCanvas final : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
  ~TBitmapCanvas() override { FreeDC(); }
  // The handle is detached before the DC is deleted, so the canvas never keeps a deleted DC.
  // SetSize and TakeRaw call this before replacing FImage's pixels, and the next Handle() makes a
  // new DC.
  void FreeDC() {
    HDC dc = HandleAllocated() ? Handle() : nullptr;
    SetHandle(nullptr);
    if (dc) DeleteDC(dc);
  }

 protected:
  void CreateHandle() override { SetHandle(CreateBitmapDC(&FBitmap->FImage)); }
  // Handle() runs this before each use, so drawing sees edits made through ScanLine.
  void Prepare() override { FBitmap->TakeRows(); }
  void Changed() override {
    TCanvas::Changed();
    FBitmap->Changed();
  }

 private:
  TBitmap* FBitmap;
};

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() = default;

// Negative sizes count as 0. Old pixels stay at the top left. New area is white: opaque in
// pf24bit, transparent otherwise. The stale 3-byte row copy is dropped.
void TBitmap::SetSize(int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == Width() && height == Height()) return;
  TakeRows();
  FreeHandle();
  TBitmap32 old;
  old.Assign(&FImage);
  FImage.SetSize(width, height);
  FImage.Clear(FPixelFormat == pf24bit ? kNewPixel | kOpaque : kNewPixel);
  FImage.Draw(0, 0, old);
  FRows.clear();
  Changed();
}

// Pending ScanLine edits are folded into FImage before the row copy is discarded.
void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == FPixelFormat) return;
  TakeRows();
  FRows.clear();
  FPixelFormat = value;
  // Either way every pixel ends up opaque: 24 bits have no alpha, and 32 bits made from 24
  // are as opaque as they looked.
  for (int y = 0; y < Height(); ++y)
    for (TColor32* p = FImage.ScanLine(y), *end = p + Width(); p != end; ++p) *p |= kOpaque;
  Changed();
}

void TBitmap::SetAlphaFormat(TAlphaFormat value) {
  if (value == FAlphaFormat) return;
  FAlphaFormat = value;
  Changed();
}

// clDefault means "use the bottom-left pixel", read after pending row edits. An empty bitmap
// returns clDefault itself.
TColor TBitmap::TransparentColor() const {
  if (FTransparentColor != clDefault || FImage.Empty()) return FTransparentColor;
  TakeRows();
  return WinColor(FImage.Pixel(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor value) {
  if (value == FTransparentColor) return;
  FTransparentColor = value;
  Changed();
}

// Rows outside the bitmap throw. pf32bit returns FImage's own 4-byte rows. pf24bit rows come from
// FRows, rebuilt from FImage after each TakeRows; each row is width*3 bytes, so row 2 of a
// 10-pixel-wide bitmap starts at byte 60. Writes there reach FImage only when TakeRows runs.
uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= Height()) throw EInvalidGraphic(consts::SScanLine);
  if (FPixelFormat == pf32bit) return reinterpret_cast<uint8_t*>(FImage.ScanLine(y));
  const size_t stride = static_cast<size_t>(Width()) * 3;
  if (!FRowsCurrent) {
    FRows.resize(stride * static_cast<size_t>(Height()));
    uint8_t* out = FRows.data();
    for (int row = 0; row < Height(); ++row)
      for (const TColor32* p = FImage.ScanLine(row), *end = p + Width(); p != end; ++p) {
        *out++ = BlueComponent(*p), *out++ = GreenComponent(*p), *out++ = RedComponent(*p);
      }
    FRowsCurrent = true;
  }
  return FRows.data() + stride * static_cast<size_t>(y);
}

// Color32 takes red first, so each B, G, R triple is passed in reverse. The next ScanLine rebuilds
// FRows from FImage.
void TBitmap::TakeRows() const {
  if (!FRowsCurrent) return;
  FRowsCurrent = false;
  const uint8_t* in = FRows.data();
  for (int y = 0; y < FImage.Height(); ++y)
    for (TColor32* p = FImage.ScanLine(y), *end = p + FImage.Width(); p != end; ++p, in += 3)
      *p = Color32(in[2], in[1], in[0]);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

// Asking does not create the canvas; only a canvas holding a DC counts.
bool TBitmap::HandleAllocated() const { return FCanvas && FCanvas->HandleAllocated(); }

void TBitmap::FreeHandle() {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeDC();
}

// Gives straight alpha: pf24bit is forced opaque, premultiplied pf32bit is unpremultiplied, and
// other pf32bit data is copied as is.
TRawImage TBitmap::Raw() const {
  TakeRows();
  TRawImage raw;
  raw.Width = Width(), raw.Height = Height();
  raw.Pixels.assign(FImage.Bits(), FImage.Bits() + static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
  raw.HasAlpha = FPixelFormat == pf32bit;
  if (FPixelFormat == pf24bit)
    for (TColor32& p : raw.Pixels) p |= kOpaque;
  else if (FAlphaFormat == afPremultiplied)
    for (TColor32& p : raw.Pixels) p = Unpremultiply(p);
  return raw;
}

// Blending is used only for pf32bit with an alpha format other than afIgnored; everything else is
// made opaque and drawn opaque.
void TBitmap::MakePicture(TBitmap32& out) const {
  TRawImage raw = Raw();
  const bool blend = FPixelFormat == pf32bit && FAlphaFormat != afIgnored;
  if (!blend)
    for (TColor32& p : raw.Pixels) p |= kOpaque;
  out.BeginUpdate();
  out.SetSize(raw.Width, raw.Height);
  std::copy(raw.Pixels.begin(), raw.Pixels.end(), out.Bits());
  out.SetDrawMode(blend ? dmBlend : dmOpaque);
  out.Changed();
  out.EndUpdate();
}

// When transparent, every pixel whose RGB matches the transparent colour becomes fully clear,
// whatever its alpha, and the picture is then blended.
void TBitmap::Draw(TCanvas& canvas, const TRect& r) {
  TBitmap32 picture;
  MakePicture(picture);
  if (Transparent()) {
    const TColor32 key = Color32(ColorToRGB(TransparentColor())) & 0x00FFFFFF;
    for (int y = 0; y < picture.Height(); ++y)
      for (TColor32* p = picture.ScanLine(y), *end = p + picture.Width(); p != end; ++p)
        if ((*p & 0x00FFFFFF) == key) *p = 0;
    picture.SetDrawMode(dmBlend);
  }
  canvas.DrawBitmap32(r, picture, picture.BoundsRect());
}

void TBitmap::Changed() { TGraphic::Changed(); }

// A null source empties the bitmap and self-assignment changes nothing. A TBitmap32 source becomes
// pf32bit with defined alpha. Sources of other types go to TGraphic.
void TBitmap::Assign(const TPersistent* source) {
  if (source == nullptr) {
    SetSize(0, 0);
    return;
  }
  if (const TBitmap* b = As<TBitmap>(source)) {
    if (b == this) return;
    TRawImage raw = b->Raw();
    TakeRaw(raw, b->FPixelFormat == pf32bit);
    FAlphaFormat = b->FAlphaFormat;
    FTransparentColor = b->FTransparentColor;
    SetTransparent(b->Transparent());
    Changed();
    return;
  }
  if (const TBitmap32* b32 = As<TBitmap32>(source)) {
    TRawImage raw;
    raw.Width = b32->Width(), raw.Height = b32->Height();
    raw.Pixels.assign(b32->Bits(), b32->Bits() + static_cast<size_t>(raw.Width) * static_cast<size_t>(raw.Height));
    TakeRaw(raw, true);
    FAlphaFormat = afDefined;
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::AssignTo(TPersistent* dest) const {
  if (auto* b32 = As<TBitmap32>(dest)) return MakePicture(*b32);
  TGraphic::AssignTo(dest);
}

// Takes the pixels of a decoded or copied picture (straight alpha when `alpha`, else made
// opaque) and its format; the caller sets the alpha format and fires Changed.
void TBitmap::TakeRaw(TRawImage& raw, bool alpha) {
  FreeHandle();
  FRowsCurrent = false;
  FRows.clear();
  FPixelFormat = alpha ? pf32bit : pf24bit;
  FImage.SetSize(raw.Width, raw.Height);
  if (!FImage.Empty()) std::copy(raw.Pixels.begin(), raw.Pixels.end(), FImage.Bits());
  if (!alpha)
    for (int y = 0; y < Height(); ++y)
      for (TColor32* p = FImage.ScanLine(y), *end = p + Width(); p != end; ++p) *p |= kOpaque;
}

}  // namespace kv
