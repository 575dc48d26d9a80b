// TKvSkinCustomTabSheet: a page that paints a translucent tint of its page control's background
// with a frame, kept in a cached picture that transparent controls on the page take as theirs.
#include <algorithm>

#include "bars/uKvSkinTabs.h"
#include "controls/uKvSkinCtrls.h"
#include "controls/uKvSkinHelper.h"
#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/Gdi.h"
#include "skin/uKvSkinGraphics.h"

namespace kv {

// The page keeps its look in a cached picture, FBgBitmap: Color, or the page control's captured
// background when that control is Transparent and Alpha is below 255, covered by a Color fill at
// Alpha, then an optional frame, with every pixel made opaque. DrawSheetBackGround rebuilds the
// picture only when FBufferValid is false or the size has changed. The setters, WM_SIZE,
// CM_COLORCHANGED and CWM_CheckParentBg clear that flag. PaintWindow and BackgroundPicture both go
// through the same rebuild, so transparent children show exactly what the page paints.
KV_IMPLEMENT_CLASS(TKvSkinCustomTabSheet)
KV_IMPLEMENT_CLASS(TKvSkinTabSheet)


void TKvSkinCustomTabSheet::Publish(TPublisher& p) {
  using S = TKvSkinCustomTabSheet;
  p.Integer("Color", &S::Color, &S::SetColor).Idents(ColorIdents()).Default(clWhite);
  p.Bool("ParentColor", &S::ParentColor, &S::SetParentColor).Default(0);
  p.Integer("Alpha", &S::Alpha, &S::SetAlpha).Default(192);
  p.Bool("FrameVisible", &S::FrameVisible, &S::SetFrameVisible).Default(1);
  p.Integer("FrameColor", &S::FrameColor, &S::SetFrameColor).Idents(ColorIdents()).Default(0xCBC5B6);
  p.Str("TabNormalImage", &S::TabNormalImage, &S::SetTabNormalImage);
  p.Str("TabHotImage", &S::TabHotImage, &S::SetTabHotImage);
  p.Str("TabDownImage", &S::TabDownImage, &S::SetTabDownImage);
}

TKvSkinCustomTabSheet::TKvSkinCustomTabSheet(TComponent* owner) : TTabSheet(owner) {
  EnsureBackgroundPictureLookup<TKvSkinCustomTabSheet>();
  InitSkinnedControl(*this);
  FColor = clWhite;
  FParentColor = false;
}

TKvSkinCustomTabSheet::~TKvSkinCustomTabSheet() { TKvWinControlHelperObj().Remove(this); }

void TKvSkinCustomTabSheet::CreateParams(TCreateParams& params) {
  TTabSheet::CreateParams(params);
  // Without these class styles the system does not repaint the whole window on every resize;
  // WM_SIZE clears the cache, so the next paint rebuilds it anyway.
  params.WindowClass.style &= ~(CS_VREDRAW | CS_HREDRAW);
}

void TKvSkinCustomTabSheet::InvalidateBackground() {
  // Clearing FUpdateChanged lets the page control's Change invalidate this page again the next
  // time it becomes the active page.
  FBufferValid = false;
  FUpdateChanged = false;
}

void TKvSkinCustomTabSheet::SetAlpha(uint8_t value) {
  if (!Store(FAlpha, value)) return;
  InvalidateBackground();
  Invalidate();
}

void TKvSkinCustomTabSheet::SetFrameVisible(bool value) {
  if (!Store(FFrameVisible, value)) return;
  InvalidateBackground();
  Invalidate();
}

void TKvSkinCustomTabSheet::SetFrameColor(TColor value) {
  if (!Store(FFrameColor, value)) return;
  InvalidateBackground();
  Invalidate();
}

void TKvSkinCustomTabSheet::SetTabNormalImage(const TKvResID& value) {
  if (Store(FTabNormalImage, value) && FPageControl != nullptr) FPageControl->Invalidate();
}

void TKvSkinCustomTabSheet::SetTabHotImage(const TKvResID& value) {
  if (Store(FTabHotImage, value) && FPageControl != nullptr) FPageControl->Invalidate();
}

void TKvSkinCustomTabSheet::SetTabDownImage(const TKvResID& value) {
  if (Store(FTabDownImage, value) && FPageControl != nullptr) FPageControl->Invalidate();
}

// The page control's background under the page (or Color), tinted with Color at Alpha,
// framed, opaque.
void TKvSkinCustomTabSheet::DrawSheetBackGround() {
  const int w = Width(), h = Height();
  // A resize makes the picture stale even when the flag still says valid.
  if (FBufferValid && FBgBitmap.Width() == w && FBgBitmap.Height() == h) return;
  auto* pages = dynamic_cast<TKvSkinPageControl*>(FPageControl);
  // No blend with the page control is done while designing, at Alpha 255 (the fill would hide it),
  // under a page control that is not a TKvSkinPageControl, or when that control is not
  // Transparent.
  const bool plain = Designing(*this) || FAlpha == 255 || pages == nullptr || !pages->Transparent();
  const TColor32 color = Color32(Color());
  // FParentBg is at least as large as the page control, so the source rectangle taken at the
  // page's Left and Top stays inside it; for example, a 200x150 page at (4, 30) in a 210x190
  // control reads (4, 30)-(204, 180).
  FParentBg.SetSize(std::max(w, FPageControl != nullptr ? FPageControl->Width() : w),
                    std::max(h, FPageControl != nullptr ? FPageControl->Height() : h));
  FParentBg.Clear(color);
  if (!plain) {
    pages->CaptureBackground(false);
    FParentBg.Draw(0, 0, pages->FBgBit);
  }
  FBgBitmap.SetSize(w, h);
  FBgBitmap.Clear(color);
  FBgBitmap.Draw(0, 0, Bounds(Left(), Top(), w, h), FParentBg);
  // The tint is Color's low 24 bits with Alpha as its alpha byte; at the default of 192, about a
  // quarter of the background still shows through.
  FBgBitmap.FillRectTS(0, 0, w, h, (color & 0x00FFFFFF) | (static_cast<TColor32>(FAlpha) << 24));
  if (FFrameVisible) FBgBitmap.FrameRectS(0, 0, w, h, Color32(FFrameColor));
  TColor32* px = FBgBitmap.Bits();
  // Forced opaque, so controls that take this picture as their background get no see-through
  // pixels.
  for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); i < n; ++i) px[i] |= 0xFF000000u;
  FBufferValid = true;
}

TBitmap32* TKvSkinCustomTabSheet::BackgroundPicture() {
  DrawSheetBackGround();
  return &FBgBitmap;
}

void TKvSkinCustomTabSheet::Resize() {
  TBitmap32::CheckSize(Width(), Height());
  TTabSheet::Resize();
}

void TKvSkinCustomTabSheet::PaintWindow(HDC dc) {
  DrawSheetBackGround();
  DrawThroughDC(dc, [&](TBitmap32& target, TPoint origin) { target.Draw(origin.X, origin.Y, FBgBitmap); });
}

void TKvSkinCustomTabSheet::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_ERASEBKGND:
      // Returning 1 reports the erase as done, because painting covers the whole client; only in
      // design does the inherited erase run first.
      if (Designing(*this)) TTabSheet::Dispatch(m);
      m.Result = 1;
      return;
    // Sent by the page control's RefreshSheets when its Transparent setting changes.
    case CWM_CheckParentBg:
      InvalidateBackground();
      Invalidate();
      return;
    case WM_SIZE:
    case CM_COLORCHANGED:
      InvalidateBackground();
      TTabSheet::Dispatch(m);
      return;
    default: TTabSheet::Dispatch(m);
  }
}

}  // namespace kv
