// TBitmap32: the 32-bit ARGB bitmap every picture of the library is drawn in.
//
// Pixels are TColor32 ($AARRGGBB, straight alpha), rows top to bottom without padding.
// Naming follows the platform: plain routines (SetPixel, FillRect, HorzLine) do no checks
// and write opaquely; S ("safe") routines clip to ClipRect (PixelS reads OuterColor outside
// the bitmap); T ("transparent") routines blend with the bitmap's CombineMode (Blend.h).
// Lines given by two ends (HorzLine, VertLine) include both ends; rectangles exclude their
// right and bottom edges.
//
// Draw copies or blends another bitmap in, following the SOURCE's DrawMode, CombineMode and
// MasterAlpha, clipped to the source's bounds and to this bitmap's ClipRect; when the
// destination and source rectangles differ in size it is stretched by the source's resampler
// (Resamplers.h).
//
// Change notification: drawing routines and property setters call Changed(), which fires
// OnChange unless an update is open (BeginUpdate); the last EndUpdate fires it once when
// anything changed meanwhile. Single-pixel access (Pixel/SetPixel*, Bits, ScanLine) does not
// notify: code that writes pixels directly calls Changed() when it is done.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/Blend.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/Persistent.h"

namespace kv {

class TCustomResampler;
class TStream;

enum TDrawMode { dmOpaque, dmBlend };

class TBitmap32 : public TPersistent {
  KV_CLASS(TBitmap32, TPersistent)
 public:
  TBitmap32();
  TBitmap32(int width, int height);
  ~TBitmap32() override;
  // Takes the other bitmap's pixels and properties (not its OnChange handler) and leaves it
  // empty, so that a bitmap can be returned by value.
  TBitmap32(TBitmap32&& other);

  // --- size and pixels

  // A size with a side <= 0 makes the bitmap empty (0 x 0). A new size clears every pixel to
  // $00000000 and resets ClipRect to the bounds; the same size keeps the pixels. More than
  // 2^28 pixels raise EOutOfMemory.
  void SetSize(int width, int height);
  // EOutOfMemory ("Bitmap size %d x %d is too large") when no bitmap may be that large.
  static void CheckSize(int width, int height);
  // As SetSize, but the pixels that still fit keep their places (top-left anchored); only
  // the ones gained are cleared.
  void Resize(int width, int height);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0; }
  TRect BoundsRect() const { return Rect(0, 0, FWidth, FHeight); }
  void Clear() { Clear(clBlack32); }
  void Clear(TColor32 color);

  TColor32* Bits() { return FBits.data(); }
  const TColor32* Bits() const { return FBits.data(); }
  TColor32* ScanLine(int y) { return FBits.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth); }
  const TColor32* ScanLine(int y) const {
    return FBits.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
  }
  TColor32 Pixel(int x, int y) const { return ScanLine(y)[x]; }
  void SetPixel(int x, int y, TColor32 c) { ScanLine(y)[x] = c; }
  // OuterColor outside the bitmap.
  TColor32 PixelS(int x, int y) const;
  // Nothing outside ClipRect.
  void SetPixelS(int x, int y, TColor32 c);
  void SetPixelT(int x, int y, TColor32 c);
  void SetPixelTS(int x, int y, TColor32 c);

  // Drawing routines touch nothing outside ClipRect (the bounds unless set; always within).
  const TRect& ClipRect() const { return FClipRect; }
  void SetClipRect(const TRect& r);
  void ResetClipRect() { FClipRect = BoundsRect(); }

  // --- fills and lines (x2 / y2 of a rectangle are exclusive, of a line inclusive)

  void FillRect(int x1, int y1, int x2, int y2, TColor32 c);
  void FillRectS(int x1, int y1, int x2, int y2, TColor32 c);
  void FillRectS(const TRect& r, TColor32 c) { FillRectS(r.Left, r.Top, r.Right, r.Bottom, c); }
  void FillRectT(int x1, int y1, int x2, int y2, TColor32 c);
  void FillRectTS(int x1, int y1, int x2, int y2, TColor32 c);
  void FillRectTS(const TRect& r, TColor32 c) { FillRectTS(r.Left, r.Top, r.Right, r.Bottom, c); }
  // The outline of the rectangle: its outermost rows and columns.
  void FrameRectS(int x1, int y1, int x2, int y2, TColor32 c);
  void FrameRectS(const TRect& r, TColor32 c) { FrameRectS(r.Left, r.Top, r.Right, r.Bottom, c); }

  void HorzLine(int x1, int y, int x2, TColor32 c);
  void HorzLineS(int x1, int y, int x2, TColor32 c);
  void HorzLineT(int x1, int y, int x2, TColor32 c);
  void HorzLineTS(int x1, int y, int x2, TColor32 c);
  void VertLine(int x, int y1, int y2, TColor32 c);
  void VertLineS(int x, int y1, int y2, TColor32 c);
  void VertLineT(int x, int y1, int y2, TColor32 c);
  void VertLineTS(int x, int y1, int y2, TColor32 c);
  // Anti-aliased line between pixel centres, blended with CombineMode and clipped; the last
  // pixel is drawn only when drawLast is set, so that joined lines do not blend it twice.
  void LineAS(int x1, int y1, int x2, int y2, TColor32 c, bool drawLast = false);

  // --- drawing other bitmaps (see the top of this file)

  void Draw(int dstX, int dstY, const TBitmap32& src);
  void Draw(int dstX, int dstY, const TRect& srcRect, const TBitmap32& src);
  void Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src);
  void DrawTo(TBitmap32& dst) const { dst.Draw(0, 0, *this); }
  void DrawTo(TBitmap32& dst, int dstX, int dstY) const { dst.Draw(dstX, dstY, *this); }
  void DrawTo(TBitmap32& dst, const TRect& dstRect) const { dst.Draw(dstRect, BoundsRect(), *this); }
  void DrawTo(TBitmap32& dst, const TRect& dstRect, const TRect& srcRect) const {
    dst.Draw(dstRect, srcRect, *this);
  }

  // --- how this bitmap is drawn onto others

  TDrawMode DrawMode() const { return FDrawMode; }
  void SetDrawMode(TDrawMode mode);
  TCombineMode CombineMode() const { return FCombineMode; }
  void SetCombineMode(TCombineMode mode);
  uint8_t MasterAlpha() const { return FMasterAlpha; }
  void SetMasterAlpha(uint8_t alpha);
  // What PixelS reads outside the bitmap.
  TColor32 OuterColor() const { return FOuterColor; }
  void SetOuterColor(TColor32 c);
  // Never null; a TNearestResampler unless set.
  TCustomResampler& Resampler() const { return *FResampler; }
  // Takes ownership; nullptr restores the default.
  void SetResampler(TCustomResampler* resampler);
  String ResamplerClassName() const;
  // Creates the resampler registered under that class name; EClassNotFound when there is
  // none, and the resampler is then left as it was.
  void SetResamplerClassName(const String& name);

  // Copies pixels and properties from another TBitmap32; nullptr empties this bitmap.
  void Assign(const TPersistent* source) override;
  // Draw mode, combine mode, master alpha, outer colour and a copy of the resampler; no pixels.
  virtual void CopyPropertiesTo(TBitmap32& dst) const;

  // --- change notification

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  virtual void Changed();
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent::Handler handler) { FOnChange = std::move(handler); }

  // --- files (PNG or BMP by extension when saving; any supported format when loading)

  // The file's pixels as they are; DrawMode becomes dmBlend when the file had transparency,
  // else dmOpaque. A file that cannot be read or decoded raises and changes nothing.
  void LoadFromFile(const String& fileName);
  void LoadFromStream(TStream& stream);  // from the position to the end
  // ".png" or ".bmp" (EInvalidGraphic otherwise); alpha is written when DrawMode is dmBlend.
  void SaveToFile(const String& fileName) const;
  void SaveToStream(TStream& stream, TImageFormat format = TImageFormat::Png) const;

  // Persistence: the published properties plus the binary "Data" (Width and Height as
  // little-endian int32, then the pixels as little-endian $AARRGGBB, rows top to bottom),
  // written only when the bitmap is not empty.
  static void Publish(TPublisher& p);
  void DefineProperties(TFiler& filer) override;

  // A TColor is not a pixel: these overloads turn the mix-up into a compile error.
  void Clear(TColor) = delete;
  void SetPixel(int, int, TColor) = delete;
  void SetPixelS(int, int, TColor) = delete;
  void SetPixelT(int, int, TColor) = delete;
  void SetPixelTS(int, int, TColor) = delete;
  void FillRect(int, int, int, int, TColor) = delete;
  void FillRectS(int, int, int, int, TColor) = delete;
  void FillRectS(const TRect&, TColor) = delete;
  void FillRectT(int, int, int, int, TColor) = delete;
  void FillRectTS(int, int, int, int, TColor) = delete;
  void FillRectTS(const TRect&, TColor) = delete;
  void FrameRectS(int, int, int, int, TColor) = delete;
  void FrameRectS(const TRect&, TColor) = delete;
  void HorzLine(int, int, int, TColor) = delete;
  void HorzLineS(int, int, int, TColor) = delete;
  void HorzLineT(int, int, int, TColor) = delete;
  void HorzLineTS(int, int, int, TColor) = delete;
  void VertLine(int, int, int, TColor) = delete;
  void VertLineS(int, int, int, TColor) = delete;
  void VertLineT(int, int, int, TColor) = delete;
  void VertLineTS(int, int, int, TColor) = delete;
  void LineAS(int, int, int, int, TColor, bool = false) = delete;
  void SetOuterColor(TColor) = delete;

 private:
  void ReadData(TStream& stream);
  void WriteData(TStream& stream) const;
  void TakeImage(TRawImage& image);
  // Draws src's srcRect 1:1 at (dstX, dstY), both already clipped.
  void Blit(int dstX, int dstY, const TRect& srcRect, const TBitmap32& src);
  void Stretch(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src);
  void FillSpan(TColor32* p, int count, TColor32 c, bool blend);
  void HorzSpan(int x1, int y, int x2, TColor32 c, bool blend, bool clip);
  void VertSpan(int x, int y1, int y2, TColor32 c, bool blend, bool clip);
  void FillArea(int x1, int y1, int x2, int y2, TColor32 c, bool blend, bool clip);
  void BlendCoverage(int x, int y, TColor32 c, uint32_t coverage);

  int FWidth = 0;
  int FHeight = 0;
  std::vector<TColor32> FBits;
  TRect FClipRect;
  TDrawMode FDrawMode = dmOpaque;
  TCombineMode FCombineMode = cmBlend;
  uint8_t FMasterAlpha = 255;
  TColor32 FOuterColor = 0;
  TOwned<TCustomResampler> FResampler;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
  TNotifyEvent FOnChange;
};

// Sets count pixels to color: a few stored one by one, the rest copied in doubling runs, which
// is several times faster than a loop of 32-bit stores on long rows.
void FillPixels(TColor32* dst, size_t count, TColor32 color);

}  // namespace kv
