// The control layer's graphics objects: pens and brushes, the canvas that draws through a
// device context, and the pictures (TGraphic, TBitmap) that canvases draw.
//
// A canvas draws in logical coordinates into whatever its HDC designates (a window DC from
// GetDC / BeginPaint, or a bitmap DC), through DrawThroughDC, so the DC's viewport origin and
// clip region always apply. Rectangles, frames and one-pixel lines are pixel-exact and not
// anti-aliased, like the window system's own FillRect; ellipses, rounded rectangles,
// polygons and lines wider than one pixel go through the anti-aliasing rasteriser. Right and
// bottom edges of rectangles are outside, and LineTo does not draw its end point.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry2D.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/Persistent.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinTypes.h"

namespace kv {

class TGraphic;
class TBitmap;

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psDash, psDot, psClear };
enum TPenMode { pmCopy };

// What a canvas's Pixels answers for a point outside its clip (the platform's CLR_INVALID).
inline constexpr TColor clInvalidPixel = static_cast<TColor>(-1);

// Base of pens and brushes: values with a change event, so that whoever uses them can redraw.
class TGraphicsObject : public TPersistent {
  KV_CLASS(TGraphicsObject, TPersistent)
 public:
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent::Handler handler) { FOnChange = std::move(handler); }

 protected:
  virtual void Changed() { FOnChange(this); }

 private:
  TNotifyEvent FOnChange;
};

class TBrush : public TGraphicsObject {
  KV_CLASS(TBrush, TGraphicsObject)
 public:
  void Assign(const TPersistent* source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);
  static void Publish(TPublisher& p);

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

class TPen : public TGraphicsObject {
  KV_CLASS(TPen, TGraphicsObject)
 public:
  void Assign(const TPersistent* source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // At least 1; smaller values become 1.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode value);
  static void Publish(TPublisher& p);

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TCanvas : public TPersistent {
  KV_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* value) { FFont->Assign(value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush* value) { FBrush->Assign(value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* value) { FPen->Assign(value); }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint p) { FPenPos = p; }

  // The DC drawn into. Handle() asks CreateHandle for one when there is none and raises
  // EInvalidOperation "Canvas does not allow drawing" when it still has none. The canvas
  // never releases a DC it was given.
  HDC Handle();
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return FHandle != nullptr; }

  void MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }
  // From PenPos to (x, y), without that last point; PenPos moves there.
  void LineTo(int x, int y);
  // Filled with the brush (unless bsClear) and outlined with the pen (unless psClear); a
  // pen wider than one pixel lies inside the rectangle.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // Brush only (nothing for bsClear).
  void FillRect(const TRect& r);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& r);
  // Corners are quarter circles of radius min(w, h) / 2.
  void RoundRect(int x1, int y1, int x2, int y2, int w, int h);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // Points are pixels: the outline runs through their centres.
  void Polygon(const std::vector<TPoint>& points);
  // Joined LineTo segments; the last point is drawn too.
  void Polyline(const std::vector<TPoint>& points);

  // Text in Font with the top of its cell at (x, y), on the brush colour unless bsClear;
  // PenPos moves to the end of the text.
  void TextOut(int x, int y, const String& text);
  // TextOut clipped to r, whose background is filled with the brush unless bsClear.
  void TextRect(const TRect& r, int x, int y, const String& text);
  // Formatted text with DT_* flags (gfx DrawText.h) in Font, no background; r is updated by
  // DT_CALCRECT. Returns the text's height.
  int TextRect(TRect& r, const String& text, uint32_t flags);
  int TextWidth(const String& text) const;
  int TextHeight(const String& text) const;
  TSize TextExtent(const String& text) const;

  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& r, TGraphic* graphic);
  // Copies source's `sourceRect` into `dest` on this canvas, stretched to fit; the two may
  // be the same canvas.
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
  // Draws a 32-bit picture (by its own DrawMode) into `dest`, stretched from `source`.
  void DrawBitmap32(const TRect& dest, const TBitmap32& picture, const TRect& source);

  // The colour at a logical point; clInvalidPixel outside the clip.
  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);

  // The clip box in logical coordinates.
  TRect ClipRect();

  // Counting only: the library runs on one thread, so nothing needs to wait.
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  bool TryLock();
  int LockCount() const { return FLockCount; }

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent::Handler h) { FOnChange = std::move(h); }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent::Handler h) { FOnChanging = std::move(h); }

 protected:
  // Gives the canvas a DC when it has none (bitmap and control canvases).
  virtual void CreateHandle() {}
  // Runs whenever the DC is asked for, before anything reads or draws through it.
  virtual void Prepare() {}
  // Around every drawing operation.
  virtual void Changing() { FOnChanging(this); }
  virtual void Changed() { FOnChange(this); }

 private:
  // Runs draw(bitmap, origin) once per clip rectangle of the DC, between Changing and Changed.
  template <class F>
  void Paint(F&& draw) {
    HDC dc = Handle();
    Changing();
    DrawThroughDC(dc, draw);
    Changed();
  }
  void LineSegment(TBitmap32& b, TPoint origin, TPoint from, TPoint to, bool last);
  // Fills `area` with the brush and strokes `outline` (float pixel coordinates) with the pen.
  void Shape(const TArrayOfFloatPoint& area, const TArrayOfFloatPoint& outline);

  HDC FHandle = nullptr;
  TOwned<TFont> FFont;
  TOwned<TBrush> FBrush;
  TOwned<TPen> FPen;
  TPoint FPenPos;
  int FLockCount = 0;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};

// A picture that a canvas can draw: bitmaps here, other kinds elsewhere.
class TGraphic : public TPersistent {
  KV_CLASS(TGraphic, TPersistent)
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int value) = 0;
  virtual void SetHeight(int value) = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  // Drawn with its transparent colour left out.
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool value);
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }

  virtual void LoadFromFile(const String& fileName) = 0;
  virtual void SaveToFile(const String& fileName) = 0;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent::Handler h) { FOnChange = std::move(h); }

 protected:
  friend class TCanvas;
  virtual void Draw(TCanvas& canvas, const TRect& r) = 0;
  virtual void Changed();

 private:
  bool FTransparent = false;
  bool FModified = false;
  TNotifyEvent FOnChange;
};

enum TPixelFormat { pf24bit, pf32bit };
// How a 32-bit bitmap's alpha bytes are read when it is drawn: not at all (opaque),
// straight alpha, or premultiplied alpha.
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

class TBitmap : public TGraphic {
  KV_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;

  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  void SetWidth(int value) override { SetSize(value, Height()); }
  void SetHeight(int value) override { SetSize(Width(), value); }
  // Keeps the pixels both sizes share; new pixels are white (alpha 0 in a 32-bit bitmap).
  void SetSize(int width, int height);

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  // To 24 bits drops alpha; to 32 bits makes every pixel opaque.
  void SetPixelFormat(TPixelFormat value);
  TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
  // Changes only how the pixels are read, never the pixels.
  void SetAlphaFormat(TAlphaFormat value);
  // The colour left out when Transparent; clDefault = the bottom-left pixel.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor value);

  // Row y: 4 bytes a pixel (B, G, R, A) in a 32-bit bitmap, 3 (B, G, R) in a 24-bit one.
  // A 24-bit row is a copy that the bitmap takes back before it is next drawn on or read, so
  // rows fetched before canvas drawing are stale afterwards (fetch them again). Raises
  // EInvalidGraphic for a row outside the bitmap.
  uint8_t* ScanLine(int y);

  TCanvas* Canvas();
  bool HandleAllocated() const;
  // Releases the bitmap's DC (the canvas makes a new one when it next draws).
  void FreeHandle();

  // From a TBitmap32: its pixels into a 32-bit afDefined bitmap. To a TBitmap32 (its
  // Assign(bitmap)): the pixels as straight-alpha ARGB (24-bit and afIgnored pixels opaque,
  // premultiplied ones converted), dmBlend when alpha counts, else dmOpaque.
  void Assign(const TPersistent* source) override;

  // BMP, PNG or JPEG by content; 32-bit files with alpha give pf32bit afDefined, others
  // pf24bit. Saving writes PNG or BMP by extension, with alpha for 32-bit bitmaps.
  void LoadFromFile(const String& fileName) override;
  void SaveToFile(const String& fileName) override;

  // Persistence: "Data" is the size of a BMP file (int32 little-endian) and that file.
  void DefineProperties(TFiler& filer) override;

 protected:
  void AssignTo(TPersistent* dest) const override;
  void Draw(TCanvas& canvas, const TRect& r) override;
  void Changed() override;

 private:
  friend class TBitmapCanvas;
  void TakeRows() const;  // 24-bit rows back into the image
  void TakeRaw(TRawImage& raw, bool alpha);
  void ReadData(TStream& stream);
  void WriteData(TStream& stream) const;

  // The pixels as stored (24-bit rows in FRows while they are out): what the file and the
  // stream formats hold.
  TRawImage Raw() const;
  void MakePicture(TBitmap32& out) const;

  // FImage holds the pixels (4 bytes each whatever the format) and is what the canvas's DC
  // draws into. 24-bit rows are a cache that FImage takes back before it is used, which
  // readers do too: hence mutable.
  mutable TBitmap32 FImage;
  mutable std::vector<uint8_t> FRows;  // 24-bit rows, when fetched
  mutable bool FRowsCurrent = false;   // FRows hold the truth
  TPixelFormat FPixelFormat = pf32bit;
  TAlphaFormat FAlphaFormat = afIgnored;
  TColor FTransparentColor = clDefault;
  std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace kv
