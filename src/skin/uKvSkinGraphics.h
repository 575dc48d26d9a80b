// Drawing helpers every control uses while painting: the glow behind captions, the box blur
// it is made with, gradients, blends and rounded rectangles, small bitmap conversions, and the
// capture of what lies behind a control.
//
// Canvases, bitmaps and controls are passed by pointer, as the skin does everywhere; a
// nullptr draws nothing. Routines that return a new picture hand over its ownership.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry2D.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/String.h"
#include "platform/win/WinTypes.h"

namespace kv {

class TBitmap;
class TCanvas;
class TCanvas32;
class TControl;
class TCustomImageList;
class TWinControl;

// --- text glow and blur

// The glow ("light") behind a text: the canvas area aRect is pulled towards shadowColor
// under the text's blurred outline, 2 * blurRadius times, so the caller can draw the text
// itself on top. The text is laid out in the canvas's font with the DT_* flags over the whole
// of aRect. Nothing happens for a blank text or an empty rectangle. shadowDistance and
// textVisible are accepted for callers and have no effect.
void DrawEffectText(TCanvas* canvas, const TRect& aRect, const String& text, uint32_t flags,
                    int shadowDistance, TColor shadowColor, int blurRadius, bool textVisible);

// Box blur with a window of 2 * radius + 1 pixels, edges repeated: passes times along every
// row, passes + 1 times along every column; then every pixel becomes grey ((R + G + B) div
// 3). Works on the colour bytes of a 24-bit or 32-bit bitmap (alpha is kept). Nothing for an
// empty bitmap or a radius below 1.
void KvBoxBlur(TBitmap* bitmap, int radius, int passes);

// --- fills

// A linear gradient from color1 to color2 (system colours resolved) over aRect, left to right
// or top to bottom; position i of n gets c1 + (Round(2^24 / n) * i * (c2 - c1)) shr 24 in each
// channel (a flooring shift). Only what lies inside the canvas's clip is drawn.
void FillGradient(TCanvas* canvas, TColor color1, TColor color2, const TRect& aRect, bool horizontal);
// blendColor over aRect with the constant alpha blendValue.
void ColorBlend(HDC dc, const TRect& aRect, TColor blendColor, uint8_t blendValue);
// An anti-aliased rounded rectangle filling aRect, corners of the given radius, in color.
void DrawRoundRectangle(TCanvas* canvas, const TRect& aRect, TColor color, int radius);
// The outline of a rectangle (rect.Left, rect.Top) of rect.Right x rect.Bottom (the two read
// as width and height) whose corners are arcs of diameter radius div 2, closed.
TArrayOfFloatPoint CreateRoundRectangle(const TRect& rect, int radius);
// image scaled to cover the circle (its centred square), clipped anti-aliased to the ellipse
// inscribed in aCircleRect, on bgColor.
void DrawImageInCircle(HDC dc, const TRect& aCircleRect, const TBitmap32* image, TColor bgColor);

// --- bitmaps

// Makes the bitmap 32-bit with every pixel black at the given alpha.
void SetBitmapAlpha(TBitmap* bitmap, uint8_t alpha);
// A new 32-bit bitmap holding the canvas area rect.
TOwned<TBitmap> CopyCanvasRegionToBitmap(TCanvas* canvas, const TRect& rect);
// A new PNG of the bitmap: RGB + alpha for a 32-bit bitmap, RGB otherwise.
TOwned<TPngImage> ConvertBmpToPng(TBitmap* bitmap);
// Image index of the list as a PNG: drawn on transparent black for a 32-bit list, else on
// clFuchsia, which becomes transparent. nullptr for an index the list does not have.
TOwned<TPngImage> GetPngFromImageList(TCustomImageList* imageList, int index);

// --- what lies behind a control

// A picture a parent keeps of its own painting, and where the parent's client (0, 0) lies in
// it. Skinned forms and skinned controls answer for themselves through the lookup below.
struct TKvParentBackground {
  const TBitmap32* Picture = nullptr;
  TPoint Shift;
};
// fromCanvas: asked by the canvas form of GetParentImage, which takes only a skinned form's
// picture. Answers true with the picture when the parent has one.
using TKvParentBackgroundLookup =
    std::function<bool(TWinControl* parent, bool fromCanvas, TKvParentBackground& out)>;
// The layers above the skin (skinned forms, skinned controls, page controls) install the
// lookup; without one every parent is painted.
void SetKvParentBackgroundLookup(TKvParentBackgroundLookup lookup);
// Puts lookup in front of the one installed: the earlier one answers what lookup does not.
void AddKvParentBackgroundLookup(TKvParentBackgroundLookup lookup);

// Fills dest with what lies behind the control over aRect (the control's bounds in its
// parent's client coordinates, possibly shifted): opaque white without a parent; the part of
// the parent's background picture when it has one (not at design time), drawn into dest's
// clip rectangle; otherwise the parent and the graphic siblings below the control that
// overlap it are painted into dest, with csPaintCopy set while they paint.
void GetParentImage(TControl* control, TBitmap32* dest, const TRect& aRect);
void DrawParentImage(TControl* control, TBitmap32* dest, const TRect& aRect);
// The same onto a canvas at (0, 0); clWhite over aRect's size without a parent.
void GetParentImage(TControl* control, TCanvas* dest, const TRect& aRect);
// Always paints the parent (never a picture) over the control's bounds; clWhite over the
// canvas's clip when there is no control or parent.
void GetParentImageEx(TControl* control, TCanvas* canvas);

// --- the vector toolkit of shape controls

// A fill: colour and visibility. Every setter raises OnChanged when the value changes.
class TKvBrush : public TPersistent {
  KV_CLASS(TKvBrush, TPersistent)
 public:
  TKvBrush() = default;
  void Assign(const TPersistent* source) override;
  static void Publish(TPublisher& p);

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent::Handler handler) { FOnChanged = std::move(handler); }

 protected:
  virtual void DoChanged() { FOnChanged(this); }
  template <class T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = value;
    DoChanged();
  }

 private:
  TColor FColor = clBlack;
  bool FVisible = true;
  TNotifyEvent FOnChanged;
};

// Scoped: the framework's TPenStyle has values of the same names.
enum class TKvPenStyle { psSolid, psDot, psDash };

// A line: a brush with a style and a width.
class TKvPen : public TKvBrush {
  KV_CLASS(TKvPen, TKvBrush)
 public:
  TKvPen() = default;
  void Assign(const TPersistent* source) override;
  static void Publish(TPublisher& p);

  TKvPenStyle Style() const { return FStyle; }
  void SetStyle(TKvPenStyle value) { Change(FStyle, value); }
  int Width() const { return FWidth; }
  void SetWidth(int value) { Change(FWidth, value); }

 private:
  TKvPenStyle FStyle = TKvPenStyle::psSolid;
  int FWidth = 1;
};

enum TKvSVGPathColor : uint8_t { pcFill = 1, pcStroke = 2 };
using TKvSVGPathColors = uint8_t;

// Draws SVG path data onto a bitmap it does not own: filled with FillColor at Alpha (pcFill),
// stroked with StrokeColor at StrokeWidth (pcStroke). Setting Path draws it (Refresh).
//
// Path data: blanks and commas separate numbers; the first command must be M or m ("Unknown
// first command (%s)"); M L H V C S Q T A Z, lower case relative; numbers after a command
// repeat it (after M as L); an unknown letter raises "Unknown command (%s)", a missing number
// "No Data". The figure lies 1.5 pixels right of its coordinates. Numbers are capped at
// +-1e9 and arcs are flattened in at most 4096 pieces, so no path data can exhaust the renderer.
class TKvSVGPathRenderer : public TPersistent {
  KV_CLASS(TKvSVGPathRenderer, TPersistent)
 public:
  explicit TKvSVGPathRenderer(TBitmap32* bitmap);
  ~TKvSVGPathRenderer() override;
  // A helper of shape controls, not streamed by itself.
  static void Publish(TPublisher&) {}

  TKvSVGPathColors Colors() const { return FColors; }
  void SetColors(TKvSVGPathColors value) { FColors = value; }
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor value) { FFillColor = value; }
  TColor StrokeColor() const { return FStrokeColor; }
  void SetStrokeColor(TColor value) { FStrokeColor = value; }
  int StrokeWidth() const { return FStrokeWidth; }
  void SetStrokeWidth(int value) { FStrokeWidth = value; }
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t value) { FAlpha = value; }
  const std::string& Path() const { return FPath; }
  void SetPath(const std::string& value);

  // Draws Path.
  void Refresh();
  virtual void RenderPath(const std::string& path);

 private:
  std::unique_ptr<TCanvas32> FCanvas;
  TKvSVGPathColors FColors = pcFill | pcStroke;
  TColor FFillColor = static_cast<TColor>(0xFFFFFF);
  TColor FStrokeColor = static_cast<TColor>(0xFF0000);
  int FStrokeWidth = 1;
  uint8_t FAlpha = 255;
  std::string FPath;
};

}  // namespace kv
