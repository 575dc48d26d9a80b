#include "controls/uKvSkinPanel.h"

#include <cstdint>
#include <vector>

#include "platform/gfx/Gradients.h"
#include "platform/gfx/Polygon.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"
#include "skin/uKvSkinGraphics.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinCustomPanel)
KV_IMPLEMENT_CLASS(TKvSkinPanel)
KV_IMPLEMENT_CLASS(TKvSkinBorderPanel)

const TEnumNames kPanelSideNames = {"sdLeft", "sdTop", "sdRight", "sdBottom"};

namespace {

const TEnumNames kFillTypeNames = {"ftNormal", "ftTile", "ftAutoStretch", "ftCenter", "ftStretch", "ftGradient"};
const TEnumNames kGradientDirectionNames = {"gdHorizontal", "gdVertical"};
const TEnumNames kGradientAlignNames = {"gaCenter", "gaLeft", "gaRight"};

// The outline every skinned control shows while designing.
constexpr TColor32 kDesignFrameColor = Color32(23, 180, 187, 176);


// One band of a gradient along its axis: pixels [From, To), the start colour at From's side
// (StartAtFrom) or at To's.
struct TGradientBand {
  int64_t From, To;
  bool StartAtFrom;
};

// The bands for an extent along the axis and a band length; each band's ramp runs over the
// band's own length, so both halves of a centred gradient mirror each other.
std::vector<TGradientBand> GradientBands(TGradientAlign align, int64_t extent, int64_t size) {
  const int64_t half = extent / 2;
  switch (align) {
    case gaLeft: return {{0, size, true}};
    case gaRight: return {{extent - size, extent, false}};
    default: return {{half - size, half, false}, {half, half + size, true}};
  }
}

// Paints one band across the whole perpendicular extent of work; the first and the last
// pixel of the band get the two colours exactly.
void PaintBand(TBitmap32& work, const TGradientBand& band, bool horizontal, TLinearGradientFiller& filler) {
  if (band.To <= band.From) return;
  const double first = static_cast<double>(band.From) + 0.5, last = static_cast<double>(band.To) - 0.5;
  const double start = band.StartAtFrom ? first : last;
  // A one-pixel band still needs a direction: its end lies a pixel beyond.
  const double end = band.To - band.From > 1 ? (band.StartAtFrom ? last : first) : start + 1;
  const double across = horizontal ? work.Height() : work.Width();
  const double from = static_cast<double>(band.From), to = static_cast<double>(band.To);
  TArrayOfFloatPoint points;
  if (horizontal) {
    filler.SetPoints({start, 0}, {end, 0});
    points = {{from, 0}, {to, 0}, {to, across}, {from, across}};
  } else {
    filler.SetPoints({0, start}, {0, end});
    points = {{0, from}, {across, from}, {across, to}, {0, to}};
  }
  PolygonFS(work, points, filler);
}

}  // namespace

// --- TKvSkinCustomPanel

TKvSkinCustomPanel::TKvSkinCustomPanel(TComponent* owner) : TKvSkinCustomControl(owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks);
  SetBounds(Left(), Top(), 185, static_cast<int>(Trunc(185 * 0.618)));
}

void TKvSkinCustomPanel::SetBorderSides(TSides value) {
  if (FBorderSides == value) return;
  FBorderSides = value;
  // The sides narrow the rectangle aligned children live in.
  AlignControl(nullptr);
  Invalidate();
}

void TKvSkinCustomPanel::SetDoubleBorder(bool value) {
  if (FDoubleBorder == value) return;
  FDoubleBorder = value;
  AlignControl(nullptr);
  Invalidate();
}

void TKvSkinCustomPanel::AdjustClientRect(TRect& rect) {
  TKvSkinCustomControl::AdjustClientRect(rect);
  const int inset = FDoubleBorder ? 2 : 1;
  if (FBorderSides & sdLeft) rect.Left += inset;
  if (FBorderSides & sdTop) rect.Top += inset;
  if (FBorderSides & sdRight) rect.Right -= inset;
  if (FBorderSides & sdBottom) rect.Bottom -= inset;
}

// Wash and picture (or the gradient), caption, the custom drawing, borders.
void TKvSkinCustomPanel::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  if (FBackgroundFillType == ftGradient) {
    DrawGradient(buffer);
  } else {
    if (FAlpha > 0) {
      const uint8_t alpha = Designing(*this) ? 255 : FAlpha;
      buffer.FillRectTS(0, 0, w, h, kv::SetAlpha(Color32(Color()), alpha));
    }
    if (TKvSkinImage* picture = FBackgroundImage.empty() ? nullptr : KvGetImageByName(FBackgroundImage, true)) {
      if (FBackgroundFillType == ftNormal) DrawPictureAtOffset(buffer, *picture);
      else DrawImage(picture, &buffer, FBackgroundFillType);
    }
  }
  if (FCaptionVisible) DrawCaption(buffer);
  if (!Designing(*this) && FAlpha < 255 && OnCustomDraw) OnCustomDraw(this, &buffer);
  DrawBorder(buffer);
}

// Offsets far outside the buffer (a stream may hold any) draw nothing.
void TKvSkinCustomPanel::DrawPictureAtOffset(TBitmap32& buffer, const TBitmap32& picture) {
  const int x = GetDPIScaledPixels(this, FBackgroundOffsetX), y = GetDPIScaledPixels(this, FBackgroundOffsetY);
  if (x >= buffer.Width() || y >= buffer.Height() || x <= -picture.Width() || y <= -picture.Height()) return;
  buffer.Draw(x, y, picture);
}

void TKvSkinCustomPanel::DrawCaption(TBitmap32& buffer) {
  const String& text = Caption();
  if (text.empty()) return;
  TFont font;
  font.Assign(&Font());
  SetDPIScaledFont(this, font);
  const TSize extent = TextExtent(font, text);
  TextOut(buffer, (Width() - extent.cx) / 2, (Height() - extent.cy) / 2, text, font, Color32(font.Color()));
}

// The bands are painted onto a transparent picture first, so the gradient's opacity (Alpha)
// is applied once when that picture is blended onto the buffer.
void TKvSkinCustomPanel::DrawGradient(TBitmap32& buffer) {
  const bool horizontal = FGradientDirection == gdHorizontal;
  const int64_t extent = horizontal ? Width() : Height();
  // Any GradientSize a stream holds stays a finite band; the rasteriser clips what it cannot show.
  const int64_t size = Trunc(FGradientSize / 100.0 * static_cast<double>(extent));
  TBitmap32 work(buffer.Width(), buffer.Height());
  work.SetCombineMode(cmMerge);
  TLinearGradientFiller filler;
  filler.SetGradient(TColor32Gradient(kv::SetAlpha(Color32(FGradientStartColor), FAlpha),
                                      kv::SetAlpha(Color32(FGradientEndColor), FAlpha)));
  for (const TGradientBand& band : GradientBands(FGradientAlign, extent, size))
    PaintBand(work, band, horizontal, filler);
  work.SetDrawMode(dmBlend);
  buffer.Draw(0, 0, work);
}

void TKvSkinCustomPanel::DrawBorder(TBitmap32& buffer) {
  const int w = Width(), h = Height();
  if (Designing(*this)) {
    if (FBorderSides & sdLeft) buffer.VertLineTS(0, 0, h - 1, kDesignFrameColor);
    if (FBorderSides & sdTop) buffer.HorzLineTS(0, 0, w - 1, kDesignFrameColor);
    if (FBorderSides & sdRight) buffer.VertLineTS(w - 1, 0, h - 1, kDesignFrameColor);
    if (FBorderSides & sdBottom) buffer.HorzLineTS(0, h - 1, w - 1, kDesignFrameColor);
    return;
  }
  const TColor32 outer = kv::SetAlpha(Color32(FBorderColor), FBorderAlpha);
  const TColor32 inner = kv::SetAlpha(clWhite32, FBorderAlpha);
  // Side by side, outer line first: where an inner line runs into the next side's outer line,
  // the outer line is drawn later and keeps the edge unbroken.
  if (FBorderSides & sdLeft) {
    buffer.LineAS(0, 0, 0, h, outer);
    if (FDoubleBorder) buffer.LineAS(1, 1, 1, h, inner);
  }
  if (FBorderSides & sdTop) {
    buffer.LineAS(0, 0, w, 0, outer);
    if (FDoubleBorder) buffer.LineAS(1, 1, w, 1, inner);
  }
  if (FBorderSides & sdRight) {
    if (w > 1) buffer.LineAS(w - 1, 0, w - 1, h, outer);
    if (FDoubleBorder && w > 2 && h > 1) buffer.LineAS(w - 2, 1, w - 2, h - 1, inner);
  }
  if (FBorderSides & sdBottom) {
    if (w > 1 && h > 1) buffer.LineAS(0, h - 1, w, h - 1, outer);
    if (FDoubleBorder && w > 2 && h > 2) buffer.LineAS(1, h - 2, w - 1, h - 2, inner);
  }
}

// --- TKvSkinPanel

void TKvSkinPanel::Publish(TPublisher& p) {
  using P = TKvSkinPanel;
  p.Integer("Alpha", &P::Alpha, &P::SetAlpha).Default(192);
  p.Integer("BorderAlpha", &P::BorderAlpha, &P::SetBorderAlpha).Default(255);
  p.Set("BorderSides", &P::BorderSides, &P::SetBorderSides, kPanelSideNames).Default(sdLeft | sdTop | sdRight | sdBottom);
  p.Integer("BorderColor", &P::BorderColor, &P::SetBorderColor).Idents(ColorIdents()).Default(0xD9CBBA);
  p.Integer("Color", &P::Color, &P::SetColor).Idents(ColorIdents()).Default(0xFFFFFF);
  p.Bool("CaptionVisible", &P::CaptionVisible, &P::SetCaptionVisible).Default(0);
  p.Enum("BackgroundFillType", &P::BackgroundFillType, &P::SetBackgroundFillType, kFillTypeNames).Default(ftNormal);
  p.Str("BackgroundImage", &P::BackgroundImage, &P::SetBackgroundImage);
  p.Integer("BackgroundOffsetX", &P::BackgroundOffsetX, &P::SetBackgroundOffsetX).Default(0);
  p.Integer("BackgroundOffsetY", &P::BackgroundOffsetY, &P::SetBackgroundOffsetY).Default(0);
  p.Enum("GradientDirection", &P::GradientDirection, &P::SetGradientDirection, kGradientDirectionNames)
      .Default(gdVertical);
  p.Enum("GradientAlign", &P::GradientAlign, &P::SetGradientAlign, kGradientAlignNames).Default(gaCenter);
  p.Integer("GradientSize", &P::GradientSize, &P::SetGradientSize).Default(60);
  p.Integer("GradientStartColor", &P::GradientStartColor, &P::SetGradientStartColor)
      .Idents(ColorIdents())
      .Default(0xFFC446);
  p.Integer("GradientEndColor", &P::GradientEndColor, &P::SetGradientEndColor).Idents(ColorIdents()).Default(0xFDF8F3);
  p.Bool("DoubleBorder", &P::DoubleBorder, &P::SetDoubleBorder).Default(1);
  p.Event("OnCustomDraw", &P::OnCustomDraw);
}

// --- TKvSkinBorderPanel

TKvSkinBorderPanel::TKvSkinBorderPanel(TComponent* owner) : TKvSkinPanel(owner) {
  SetAlpha(0);
  SetBorderSides(sdLeft | sdTop | sdRight | sdBottom);
}

void TKvSkinBorderPanel::Publish(TPublisher& p) {
  using P = TKvSkinBorderPanel;
  p.Bool("ActiveHotFrame", &P::ActiveHotFrame, &P::SetActiveHotFrame).Default(1);
  p.Str("BorderEffectNormal", &P::BorderEffectNormal, &P::SetBorderEffectNormal);
  p.Str("BorderEffectHot", &P::BorderEffectHot, &P::SetBorderEffectHot);
}

void TKvSkinBorderPanel::AdjustClientRect(TRect& rect) {
  TKvSkinCustomControl::AdjustClientRect(rect);
  InflateRect(rect, -FNCSize, -FNCSize);
}

bool TKvSkinBorderPanel::IsHot() const {
  return FActiveHotFrame && (FInControl || FOverControl || Focused());
}

void TKvSkinBorderPanel::UpdateFrame(bool viaMouse, bool inFocus) {
  if (Designing(*this)) return;
  if (viaMouse) SetOverControl(inFocus);
  else SetInControl(inFocus);
}

void TKvSkinBorderPanel::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
      TKvSkinPanel::Dispatch(m);
      if (FCMMouse || !FInControl) UpdateFrame(true, true);
      return;
    case CM_MOUSELEAVE:
      TKvSkinPanel::Dispatch(m);
      // Whatever the enter set is undone, or a panel without hover tracking would stay hot.
      if (FCMMouse || FOverControl) UpdateFrame(true, false);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The panel's own focus is part of the hot state.
      TKvSkinPanel::Dispatch(m);
      Invalidate();
      return;
    default: TKvSkinPanel::Dispatch(m);
  }
}

// The body (only with a picture), then the frame: the picture stretched over a copy of the
// buffer, of which the outer two pixels on every side are copied back.
void TKvSkinBorderPanel::DrawBody(TBitmap32& buffer) {
  if (Designing(*this)) {
    TKvSkinPanel::DrawBody(buffer);
    return;
  }
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  if (!Transparent()) {
    DrawParentImage(this, &buffer, BoundsRect());
    buffer.FillRectTS(2, 2, w - 2, h - 2, kv::SetAlpha(Color32(Color()), Alpha()));
  }
  const bool body = !BackgroundImage().empty();
  if (body) TKvSkinPanel::DrawBody(buffer);
  TKvSkinImage* frame = KvGetImageByName(IsHot() ? FBorderEffectHot : FBorderEffectNormal, true);
  TBitmap32 copy(w, h);
  if (frame != nullptr) {
    CropBitmap32(&buffer, &copy, 0, 0);
    StretchBitmap(frame, &copy, false);
  }
  // The body has drawn the caption already; drawing it twice would thicken its edges.
  if (CaptionVisible() && !body) DrawCaption(buffer);
  if (frame == nullptr) return;
  copy.SetDrawMode(dmOpaque);
  for (const TRect& strip : {Rect(0, 0, w, 2), Rect(0, h - 2, w, h), Rect(0, 0, 2, h), Rect(w - 2, 0, w, h)})
    buffer.Draw(strip.Left, strip.Top, strip, copy);
}

}  // namespace kv
