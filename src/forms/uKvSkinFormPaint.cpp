// TKvSkinForm: the window region, the caption bar and frame, and the client background.
//
// Backgrounds are built 10 pixels larger than the form each way, so small growth reuses
// them; the caption and frame buffers are reused from paint to paint.
#include <algorithm>
#include <array>

#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinForm.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Window.h"
#include "skin/uBitmapHelper.h"
#include "skin/uKvComm.h"
#include "skin/uKvFormSkinVar.h"
#include "skin/uKvGR32Lib.h"
#include "skin/uKvSkinGraphics.h"

namespace kv {

namespace {

// A vertical gradient from c1 to c2 over r (at least a column wide), drawn into bmp (only
// what lies in it). Its rows are each one colour: the visible part of one column is drawn and
// spread along them.
void PaintGradient(TBitmap32& bmp, TColor c1, TColor c2, const TRect& r) {
  if (bmp.Empty() || r.Height() <= 0) return;
  TRect visible;
  if (!IntersectRect(visible, Bounds(r.Left, r.Top, std::max(r.Width(), 1), r.Height()), bmp.BoundsRect())) return;
  TBitmap32 column(1, visible.Height());
  HDC dc = CreateBitmapDC(&column);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    FillGradient(&canvas, c1, c2, Rect(0, r.Top - visible.Top, 1, r.Bottom - visible.Top), false);
    canvas.SetHandle(nullptr);
  }
  DeleteDC(dc);
  for (int y = visible.Top; y < visible.Bottom; ++y)
    FillPixels(bmp.ScanLine(y) + visible.Left, static_cast<size_t>(visible.Width()), column.Pixel(0, y - visible.Top));
  bmp.Changed();
}

void BlitToDC(HDC dc, int x, int y, TBitmap32& bmp) {
  if (bmp.Empty()) return;
  HDC src = CreateBitmapDC(&bmp);
  BitBlt(dc, x, y, bmp.Width(), bmp.Height(), src, 0, 0, SRCCOPY);
  DeleteDC(src);
}

// The background picture as the blur fill shows it: its right and bottom edges fade into the
// mean colour of those edges, which also fills the rest of the form.
TColor MakeBmp(TBitmap32& picture) {
  const int w = picture.Width(), h = picture.Height();
  if (w == 0 || h == 0) return static_cast<TColor>(0xFFFFFF);
  uint64_t sum[3] = {0, 0, 0};
  uint64_t n = 0;
  auto add = [&](TColor32 c) {
    sum[0] += RedComponent(c), sum[1] += GreenComponent(c), sum[2] += BlueComponent(c);
    ++n;
  };
  for (int y = 0; y < h; ++y) add(picture.Pixel(w - 1, y));
  for (int x = 0; x < w; ++x) add(picture.Pixel(x, h - 1));
  const TColor32 mean = Color32(static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                                static_cast<uint8_t>(sum[2] / n));
  const int band = std::max(1, std::min(w, h) / 8);
  for (int y = 0; y < h; ++y) {
    TColor32* row = picture.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int d = std::min(w - 1 - x, h - 1 - y);
      if (d >= band) continue;
      const int keep = 255 * d / band;
      row[x] = LerpPixel(row[x], mean, static_cast<uint32_t>(keep));
    }
  }
  return WinColor(mean);
}

}  // namespace

// --- region and styles

// The region is made again when asked (FRgnChanged) and whenever what it depends on is not
// what it was made for: the window system paints the frame of a resized window before the
// form hears WM_SIZE, and that paint must already cut the new corners.
void TKvSkinForm::CreateNewRegion() {
  HWND h = FormHandle();
  if (Designing() || FRgnChanging || h == nullptr) return;
  const TSize size = WindowSize();
  const bool rect = !FRoundWindow || IsZoomed();
  const std::array<int, 4> key{size.cx, size.cy, rect ? 0 : 1, FrameNow() <= 1 && !FFlatFrame ? 1 : 0};
  if (!FRgnChanged && key == FRgnKey) return;
  FRgnKey = key;
  FRgnChanging = true;
  FDestForm->DisableAlign();
  struct TDone {
    TKvSkinForm* self;
    ~TDone() {
      self->FDestForm->EnableAlign();
      self->FRgnChanging = false;
    }
  } done{this};
  FRgnChanged = false;
  const TSize s = size;
  HRGN rgn;
  if (rect) {
    rgn = CreateRectRgn(0, 0, s.cx + 1, s.cy + 1);
  } else {
    rgn = CreateRoundRectRgn(0, 0, s.cx + 1, s.cy + 1, 4, 4);
    if (key[3] != 0) {
      HRGN bottom = CreateRectRgn(0, s.cy - 10, s.cx + 1, s.cy + 1);
      CombineRgn(rgn, rgn, bottom, RGN_OR);
      DeleteObject(bottom);
    }
  }
  // No redraw: the callers paint the frame right after, and a size change has invalidated
  // what it uncovered of the client.
  SetWindowRgn(h, rgn, false);
  const LONG_PTR style = GetWindowLong(h, GWL_STYLE);
  if ((style & (WS_BORDER | WS_DLGFRAME)) != 0) SetWindowLong(h, GWL_STYLE, style & ~(WS_BORDER | WS_DLGFRAME));
  // The class background becomes the client colour, so nothing flashes white behind it.
  HBRUSH brush = CreateSolidBrush(static_cast<uint32_t>(ColorToRGB(FStyle == ssColor ? FClientBkColor : FPictureBgColor)));
  const auto before = reinterpret_cast<HBRUSH>(SetClassLongPtr(h, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush)));
  if (FBgDefBrush == nullptr) FOriginalClassBrush = before;
  else DeleteObject(FBgDefBrush);
  FBgDefBrush = brush;
  SetClassLongPtr(h, GCL_STYLE, GetClassLongPtr(h, GCL_STYLE) & ~(CS_HREDRAW | CS_VREDRAW));
}

// The class is shared by every form: put its brush back when it is still the one made here.
void TKvSkinForm::ReleaseClassBrush() {
  if (FBgDefBrush == nullptr) return;
  if (HWND h = FormHandle(); h != nullptr && reinterpret_cast<HBRUSH>(GetClassLongPtr(h, GCLP_HBRBACKGROUND)) == FBgDefBrush)
    SetClassLongPtr(h, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(FOriginalClassBrush));
  DeleteObject(FBgDefBrush);
  FBgDefBrush = nullptr;
}

// --- caption bar and frame

void TKvSkinForm::DrawNCRect() {
  HWND h = FormHandle();
  if (h == nullptr || FDestForm->BorderStyle() == bsNone || !FDestForm->Visible()) return;
  HDC dc = GetWindowDC(h);
  if (dc == nullptr) return;
  const int saved = SaveDC(dc);
  struct TDone {
    HWND h;
    HDC dc;
    int saved;
    ~TDone() {
      RestoreDC(dc, saved);
      ReleaseDC(h, dc);
    }
  } done{h, dc, saved};
  const TSize s = WindowSize();
  const int t = std::min(ScaledTitleHeight(), s.cy);
  const int f = std::min(FrameNow(), s.cx / 2);
  if (FStyle == ssColor) DrawNCColor(dc, s.cx, s.cy, t, f);
  else if (!FPictureBkGraphic.Empty()) DrawNCPicture(dc, s.cx, s.cy, t, f);
}

// Every visible control paints into the caption buffer; one that fails does not stop the others.
void TKvSkinForm::DrawCaptionControls() {
  for (size_t i = 0; i < FNCCtrlList.size(); ++i) {
    TKvSkinNCCtrlBase* c = FNCCtrlList[i];
    if (!TKvSkinNCCtrlBase::IsAlive(c) || !c->Visible()) continue;
    try {
      c->Paint(FNCBuf);
    } catch (const std::exception&) {
    }
  }
}

void TKvSkinForm::DrawNCColor(HDC dc, int w, int h, int t, int f) {
  FNCBuf.SetSize(w, t);
  if (FActiveGradient && t > 0) {
    FNCBuf.Clear(Color32(FClientBkColor));
    PaintGradient(FNCBuf, FNCBkColor, FClientBkColor, Rect(0, 0, w, ScaledGradientHeight()));
  } else {
    FNCBuf.Clear(Color32(FNCBkColor));
  }
  DrawCaptionControls();
  if (!FKeepTitlerColor) DrawNCBoderSide(FNCBuf, skTitle);
  BlitToDC(dc, 0, 0, FNCBuf);
  DrawNCSides(dc, w, h, t, f, FColorBkGraphic, {0, 0}, {f - FColorBkGraphic.Width(), 0}, {0, t + f - h});
}

void TKvSkinForm::DrawNCPicture(HDC dc, int w, int h, int t, int f) {
  const bool opaqueBorder = HasOpaqueBorder();
  if (opaqueBorder) {
    // The layered border replaces the frame and the caption.
    FFlatFrame = true;
    FHitTestWidth = 0;
    SetFramWidth(0);
    FRoundWindow = false;
    t = 0;
    f = 0;
  }
  FNCBuf.SetSize(w, t);
  if (FKeepTitlerColor) FNCBuf.Clear(Color32(FTitlerColor));
  else FNCBuf.Draw(0, 0, FPictureBkGraphic);
  if (!opaqueBorder) DrawCaptionControls();
  DrawNCBoderSide(FNCBuf, skTitle);
  BlitToDC(dc, 0, 0, FNCBuf);
  DrawNCSides(dc, w, h, t, f, FPictureBkGraphic, {0, -t}, {f - w, -t}, {0, f - h});
}

// The left, right and bottom frame strips, each filled from the background drawn at the
// given offset into the strip, with its frame lines.
void TKvSkinForm::DrawNCSides(HDC dc, int w, int h, int t, int f, const TBitmap32& source, TPoint left, TPoint right,
                              TPoint bottom) {
  if (f <= 0 || h - t <= 0) return;
  const struct {
    TRect place;
    TPoint shift;
    TNCBoderSideKind kind;
  } sides[] = {{Bounds(0, t, f, h - t), left, skLeft},
               {Bounds(w - f, t, f, h - t), right, skRight},
               {Bounds(0, h - f, w, f), bottom, skBottom}};
  for (const auto& side : sides) {
    FNCBorderBuf.SetSize(side.place.Width(), side.place.Height());
    FNCBorderBuf.Clear(Color32(FStyle == ssColor ? FClientBkColor : FPictureBgColor));
    FNCBorderBuf.Draw(side.shift.X, side.shift.Y, source);
    DrawNCBoderSide(FNCBorderBuf, side.kind);
    BlitToDC(dc, side.place.Left, side.place.Top, FNCBorderBuf);
  }
}

namespace {

// LineAS from (x1, y1) towards (x2, y2), its end point left out. Along an axis every pixel
// of such a line is covered whole, so each is combined with the colour as LineAS would,
// without its per-pixel stepping; other lines are LineAS's.
void FrameLine(TBitmap32& b, int x1, int y1, int x2, int y2, TColor32 c) {
  if (x1 != x2 && y1 != y2) {
    b.LineAS(x1, y1, x2, y2, c);
    return;
  }
  // The pixels drawn: from the start up to the end, exclusive, in whichever direction.
  TRect line = x1 != x2 ? Rect(std::min(x1, x2 + 1), y1, std::max(x1 + 1, x2), y1 + 1)
                        : Rect(x1, std::min(y1, y2 + 1), x1 + 1, std::max(y1 + 1, y2));
  if (x1 == x2 && y1 == y2) line = TRect{};
  const TColor32 full = SetAlpha(c, static_cast<uint8_t>(Div255((c >> 24) * 255)));
  if (IntersectRect(line, line, b.ClipRect()))
    for (int y = line.Top; y < line.Bottom; ++y) {
      TColor32* row = b.ScanLine(y);
      if (b.CombineMode() != cmBlend) {
        for (int x = line.Left; x < line.Right; ++x) b.SetPixelT(x, y, full);
      } else if (line.Width() >= 8) {
        ActiveBlendKernels().BlendFill(full, row + line.Left, line.Width(), 255);
      } else {
        for (int x = line.Left; x < line.Right; ++x) row[x] = BlendPixel(full, row[x]);
      }
    }
  b.Changed();
}

}  // namespace

// Lines leave out their end point; corner dots are blended single pixels.
void TKvSkinForm::DrawNCBoderSide(TBitmap32& b, TNCBoderSideKind kind) {
  if (FFlatFrame || IsZoomed() || FrameNow() <= 0 || b.Empty()) return;
  const TColor32 outer = FKeepFrameColor ? (Color32(FFrameColor) | 0xFF000000) : 0x80000000;
  const TColor32 inner = 0xB0FFFFFF;
  const TRect c = b.ClipRect();
  const int l = c.Left, tp = c.Top, r1 = c.Right - 1, bt = c.Bottom, b1 = c.Bottom - 1;
  switch (kind) {
    case skTitle:
      FrameLine(b, l, tp, r1, tp, outer);
      FrameLine(b, l, tp, l, bt, outer);
      FrameLine(b, r1, tp, r1, bt, outer);
      if (FDoubleFrame) {
        FrameLine(b, l + 1, tp + 1, r1 - 1, tp + 1, inner);
        FrameLine(b, l + 1, tp + 1, l + 1, bt, inner);
        FrameLine(b, r1 - 1, tp + 1, r1 - 1, bt, inner);
      }
      if (FRoundWindow) {
        b.SetPixelTS(1, 1, outer);
        b.SetPixelTS(r1 - 1, 1, outer);
        if (FrameNow() > 1 && FDoubleFrame) {
          b.SetPixelTS(2, 2, inner);
          b.SetPixelTS(r1 - 2, 2, inner);
        }
      }
      return;
    case skLeft:
      FrameLine(b, l, tp, l, b1, outer);
      if (FDoubleFrame) FrameLine(b, l + 1, tp, l + 1, b1, inner);
      return;
    case skRight:
      FrameLine(b, r1, tp, r1, b1, outer);
      if (FDoubleFrame) FrameLine(b, r1 - 1, tp, r1 - 1, b1, inner);
      return;
    case skBottom:
      FrameLine(b, l, b1, r1, tp + b1, outer);
      FrameLine(b, l, b1 - 1, l, 2, outer);
      FrameLine(b, r1, b1 - 1, r1, 2, outer);
      if (FDoubleFrame) FrameLine(b, l + 1, b1 - 1, l + r1 - 1, b1 - 1, inner);
      if (FRoundWindow) {
        b.SetPixelTS(1, tp + b1 - 1, outer);
        b.SetPixelTS(r1 - 1, tp + b1 - 1, outer);
      }
      return;
  }
}

// --- client background

int TKvSkinForm::ScaledGradientHeight() const {
  return std::clamp(GetDPIScaledPixels(FDestForm != nullptr ? static_cast<const TComponent*>(FDestForm) : this, FGradientHeight),
                    0, kMaxCoordForCaption);
}

void TKvSkinForm::RebuildBackground() { FStyle == ssColor ? ResetBkColor() : ResetBkGraphic(); }

void TKvSkinForm::ResetBkColor() {
  if (Designing()) return;
  if (!gHSB.IsZero()) {
    MakeHSBColor(FTitlerColor, gHSB.H, gHSB.S, gHSB.B, FNCBkColor);
    MakeHSBColor(FColor, gHSB.H, gHSB.S, gHSB.B, FClientBkColor);
  } else {
    FNCBkColor = FTitlerColor;
    FClientBkColor = FColor;
  }
  const TSize s = WindowSize();
  if (FActiveGradient) {
    const int gh = ScaledGradientHeight();
    FColorBgBitmap.SetSize(std::max(GetMaxWidth(), s.cx) + 10, gh);
    PaintGradient(FColorBgBitmap, FNCBkColor, FClientBkColor, FColorBgBitmap.BoundsRect());
  }
  RegrowColorGraphic(s.cx, s.cy);
}

void TKvSkinForm::RegrowColorGraphic(int w, int h) {
  FColorBkGraphic.SetSize(std::max(w, 0) + 10, std::max(h, 0) + 10);
  FColorBkGraphic.Clear(Color32(FClientBkColor));
  if (FActiveGradient) FColorBkGraphic.Draw(0, -ScaledTitleHeight(), FColorBgBitmap);
}

void TKvSkinForm::ResetBkGraphic() {
  if (Designing() || FCustomPicture.empty()) return;
  if (TKvSkinImage* img = KvGetImageByName(FCustomPicture, true)) {
    FPictureBgBitmap.Assign(img);
    FPictureBgBitmap.SetDrawMode(dmBlend);
    if (!gHSB.IsZero()) ApplyHSL(&FPictureBgBitmap, gHSB.H, gHSB.S, gHSB.B);
  }
  const TSize s = WindowSize();
  BuildPictureGraphic(s.cx, s.cy, false);
}

// The picture-style background of the whole window (origin at the window's top-left).
void TKvSkinForm::BuildPictureGraphic(int w, int h, bool fast) {
  w = std::max(w, 0), h = std::max(h, 0);
  int dx = 0, dy = 0;
  if (FImageBorder != nullptr && FImageBorder->StretchKind() == skTile) {
    dx = FrameNow() - FImageBorder->Size()->Left();
    dy = ScaledTitleHeight() - FImageBorder->Size()->Top();
  }
  TBitmap32 picture;
  picture.Assign(&FPictureBgBitmap);
  switch (FFillStyle) {
    case mfsBlur:
      FPictureBgColor = MakeBmp(picture);
      FPictureBkGraphic.SetSize(w + 10, h + 10);
      FPictureBkGraphic.Clear(Color32(FPictureBgColor));
      FPictureBkGraphic.Draw(dx, dy, picture);
      break;
    case mfsTile:
      FPictureBgColor = static_cast<TColor>(0xFFFFFF);
      FPictureBkGraphic.SetSize(w + 10, h + 10);
      FPictureBkGraphic.Clear(0xFFFFFFFF);
      if (!picture.Empty()) TileBitmap(&picture, &FPictureBkGraphic, dx, dy);
      break;
    case mfsStretch:
      FPictureBgColor = static_cast<TColor>(0xFFFFFF);
      FPictureBkGraphic.SetSize(w + 10, h + 10);
      FPictureBkGraphic.Clear(0xFFFFFFFF);
      if (!picture.Empty()) AutoStretchBitmap(&picture, &FPictureBkGraphic, false, fast, 0);
      break;
    case mfs9Block:
      FPictureBgColor = static_cast<TColor>(0xFFFFFF);
      FPictureBkGraphic.SetSize(w, h);
      FPictureBkGraphic.Clear(0xFFFFFFFF);
      if (!picture.Empty()) StretchBitmap(&picture, &FPictureBkGraphic, true);
      break;
  }
  FStretchBuiltW = w, FStretchBuiltH = h;
}

TBitmap32* TKvSkinForm::GetBackgroundPicture() {
  return FStyle == ssColor ? &FColorBkGraphic : &FPictureBkGraphic;
}

TPoint TKvSkinForm::BackgroundShift() const {
  return FStyle == ssColor ? TPoint{0, 0} : TPoint{FrameNow(), ScaledTitleHeight()};
}

// The source of the client background (the client's (0, 0) lies at BackgroundShift in it),
// rebuilt first when the form has outgrown it.
TBitmap32& TKvSkinForm::ClientSource() {
  const TSize s = WindowSize();
  if (FStyle == ssColor) {
    if (FActiveGradient && FColorBgBitmap.Width() < GetMaxWidth()) ResetBkColor();
    if (FColorBkGraphic.Width() < s.cx || FColorBkGraphic.Height() < s.cy) RegrowColorGraphic(s.cx, s.cy);
    return FColorBkGraphic;
  }
  const bool exact = FFillStyle == mfsStretch || FFillStyle == mfs9Block;
  if (FPictureBkGraphic.Width() < s.cx || FPictureBkGraphic.Height() < s.cy ||
      (exact && (FStretchBuiltW != s.cx || FStretchBuiltH != s.cy)))
    BuildPictureGraphic(s.cx, s.cy, FInSizeMove);
  return FPictureBkGraphic;
}

void TKvSkinForm::DrawClient(HDC dc) {
  if (dc == nullptr || FDestForm == nullptr) return;
  TBitmap32& source = ClientSource();
  const TPoint origin = BackgroundShift();
  const int cw = FDestForm->ClientWidth(), ch = FDestForm->ClientHeight();
  if (!FDestForm->HasNonWindowedControls() || cw <= 0 || ch <= 0) {
    BlitToDC(dc, -origin.X, -origin.Y, source);
    return;
  }
  // Graphic children are composed over the background in one buffer, copied once.
  TBitmap32 buffer(cw, ch);
  buffer.Draw(-origin.X, -origin.Y, source);
  HDC mem = CreateBitmapDC(&buffer);
  FDestForm->PaintControls(mem, nullptr);
  DeleteDC(mem);
  BlitToDC(dc, 0, 0, buffer);
}

}  // namespace kv
