/*
 * Implements the skinned control bases and their helpers. TKvSkinCustomControl paints a
 * background, the background events and a body into its 32-bit buffer, and keeps that buffer in
 * step with moves, sizes, timers and parent-background notices. TKvCustomControl only repaints
 * when CWM_CheckParentBg arrives. TKvSkinCustomLayerControl rebuilds its background bitmap once
 * per flagged change. Both skinned bases run InitSkinnedControl when made, which installs the DPI
 * callbacks once and registers the control at run time; their destructors remove it from the
 * registry.
 */
#include "controls/uKvSkinCtrls.h"

#include "controls/uKvSkinHelper.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"
#include "skin/uKvSkinGraphics.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinCustomControl)
KV_IMPLEMENT_CLASS(TKvCustomControl)
KV_IMPLEMENT_CLASS(TKvSkinCustomLayerControl)

namespace {

// The DPI functions of the skin learn the PPI of controls, forms and the screen from the
// control framework, unless someone (a test) installed callbacks of its own first.
void EnsureDPIProvider() {
  // The static initialiser runs this check once per process; later calls do nothing, even if a
  // provider is set afterwards.
  static const bool installed = [] {
    const TDPIProvider& current = GetDPIProvider();
    // If any of the four callbacks is already set, the whole existing provider is kept as it is.
    if (current.ControlPPI || current.MainFormPPI || current.ActiveFormPPI || current.ScreenPPI) return false;
    TDPIProvider p;
    p.ControlPPI = [](const TComponent* c) {
      const auto* control = dynamic_cast<const TControl*>(c);
      // A control on no form has no monitor yet: its PPI is unknown.
      return control != nullptr && GetParentForm(const_cast<TControl*>(control)) != nullptr ? control->CurrentPPI() : 0;
    };
    p.MainFormPPI = [] {
      const TCustomForm* main = Application().MainForm();
      // Without a main form the PPI is reported as 0, meaning unknown.
      return main != nullptr ? main->CurrentPPI() : 0;
    };
    p.ActiveFormPPI = [] {
      const TCustomForm* active = Screen().ActiveForm();
      return active != nullptr ? active->CurrentPPI() : 0;
    };
    p.ScreenPPI = [] { return Screen().PixelsPerInch(); };
    SetDPIProvider(std::move(p));
    return true;
  }();
  (void)installed;
}

}  // namespace

void InitSkinnedControl(TControl& control) {
  EnsureDPIProvider();
  // At design time the control stays out of the registry and keeps its styles.
  if (Designing(control)) return;
  TKvWinControlHelperObj().Add(&control);
  control.SetStyleElements(0);
}

// --- TKvSkinCustomControl

void TKvSkinCustomControl::Publish(TPublisher& p) {
  p.Bool("Transparent", &TKvSkinCustomControl::Transparent, &TKvSkinCustomControl::SetTransparent).Default(1);
  p.Bool("AutoInvalidate", &TKvSkinCustomControl::AutoInvalidate, &TKvSkinCustomControl::SetAutoInvalidate).Default(0);
  p.Bool("EraseBackground", &TKvSkinCustomControl::EraseBackground, &TKvSkinCustomControl::SetEraseBackground)
      .Default(0);
  p.Event("OnDPIChanged", &TKvSkinCustomControl::OnDPIChanged);
  p.Event("OnBackgroundChanging", &TKvSkinCustomControl::OnBackgroundChanging);
  p.Event("OnBackgroundChanged", &TKvSkinCustomControl::OnBackgroundChanged);
  p.Event("OnVisibleChanged", &TKvSkinCustomControl::OnVisibleChanged);
}

TKvSkinCustomControl::TKvSkinCustomControl(TComponent* owner) : TCustomPaintBox32(owner) {
  EnsureBackgroundPictureLookup<TKvSkinCustomControl>();
  InitSkinnedControl(*this);
  // White is not taken from the parent. It fills the buffer when the control is not transparent,
  // and after each resize.
  FColor = clWhite;
  FParentColor = false;
}

TKvSkinCustomControl::~TKvSkinCustomControl() { TKvWinControlHelperObj().Remove(this); }

void TKvSkinCustomControl::CreateParams(TCreateParams& params) {
  TCustomPaintBox32::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

void TKvSkinCustomControl::InvalidateNC() {
  // The window being larger than its client area means there is a border to repaint.
  if (HandleAllocated() && (ClientWidth() != Width() || ClientHeight() != Height()))
    SendMessage(WindowHandle(), WM_NCPAINT, 0, 0);
}

void TKvSkinCustomControl::RefreshSubControl(bool all) {
  // At design time nothing is posted either.
  if (Designing(*this) || all) return;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Controls(i)); w != nullptr && w->HandleAllocated())
      PostMessage(w->WindowHandle(), CWM_CheckParentBg, 0, 0);
}

void TKvSkinCustomControl::ScaleControlsForDpi(int newPPI) {
  TCustomPaintBox32::ScaleControlsForDpi(newPPI);
  if (OnDPIChanged) OnDPIChanged(this, newPPI);
}

void TKvSkinCustomControl::AdjustClientRect(TRect& rect) {
  TCustomPaintBox32::AdjustClientRect(rect);
  // At run time, any change to the client rectangle repaints.
  if (!Designing(*this)) Invalidate();
}

void TKvSkinCustomControl::DrawBody(TBitmap32&) {}

void TKvSkinCustomControl::DoOnBackgroundChanging(TBitmap32* background, bool& handled) {
  if (OnBackgroundChanging) OnBackgroundChanging(this, background, handled);
}

void TKvSkinCustomControl::DoOnBackgroundChanged(TBitmap32* background) {
  if (OnBackgroundChanged) OnBackgroundChanged(this, background);
}

void TKvSkinCustomControl::DoVisibleChanged() {
  if (!Designing(*this) && OnVisibleChanged) OnVisibleChanged(this);
}

// Background (the parent's picture under the control, or Color), the background events, the
// body. The buffer stays valid only while the control lies wholly inside its parent: one that
// sticks out is painted afresh for every paint request.
void TKvSkinCustomControl::DoPaintBuffer() {
  TBitmap32& buffer = Buffer();
  buffer.BeginUpdate();
  // EndUpdate runs on every way out of this method, including an exception from an event handler.
  struct TEnd {
    TBitmap32& b;
    ~TEnd() { b.EndUpdate(); }
  } end{buffer};
  bool handled = false;
  // A handler that sets handled has drawn the background itself, so neither the parent image nor
  // Color is used.
  DoOnBackgroundChanging(&buffer, handled);
  if (!handled) {
    if (FTransparent) {
      // This is the control's place in parent coordinates, shifted by the offsets. For example,
      // Left 10, Top 20 and a size of 50 by 30 with zero offsets give (10, 20, 60, 50).
      const TRect r = Rect(Left() + FXOffset, Top() + FYOffset, Left() + Width() + FXOffset,
                           Top() + Height() + FYOffset);
      DrawParentImage(this, &buffer, r);
    } else {
      buffer.Clear(Color32(Color()));
    }
  }
  DoOnBackgroundChanged(&buffer);
  DrawBody(buffer);
  TCustomPaintBox32::DoPaintBuffer();
  const TWinControl* parent = Parent();
  // A parent 200 wide holding a control at Left 180 and 30 wide fails 200 >= 210, so the buffer
  // stays invalid.
  SetBufferValid(parent != nullptr && parent->Width() >= Left() + Width() && parent->Height() >= Top() + Height());
}

void TKvSkinCustomControl::Resize() {
  Buffer().BeginUpdate();
  TCustomPaintBox32::Resize();
  // Until the next DoPaintBuffer, the resized buffer holds only Color.
  Buffer().Clear(Color32(Color()));
  Buffer().EndUpdate();
}

void TKvSkinCustomControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CWM_CheckParentBg:
      if (!Designing(*this)) {
        Invalidate();
        InvalidateNC();
      }
      return;
    case WM_ERASEBKGND:
      // The buffer is copied into the DC only when EraseBackground is set, a DC is given and
      // LParam is 1. In every case Result 1 reports the background as erased.
      if (FEraseBackground && m.WParam != 0 && m.LParam == 1) {
        HDC dc = reinterpret_cast<HDC>(m.WParam);
        const TBitmap32& buffer = Buffer();
        DrawThroughDC(dc, [&](TBitmap32& target, TPoint origin) { target.Draw(origin.X, origin.Y, buffer); });
      }
      m.Result = 1;
      return;
    case WM_SIZE:
      // Delayed refresh: the body waits until the size has been still for 10 ms.
      if (FDelayRefresh && !Designing(*this) && HandleAllocated()) {
        FStopDrawBody = true;
        // SetTimer with the same id restarts the timer, so a drag keeps the body suppressed until
        // the size has stopped changing for 10 ms.
        SetTimer(WindowHandle(), kDelayRefreshTimer, 10);
      }
      TCustomPaintBox32::Dispatch(m);
      return;
    case WM_TIMER:
      if (m.WParam == kDelayRefreshTimer) {
        // The timer fires once: it is killed before the body is allowed to draw again.
        KillTimer(WindowHandle(), kDelayRefreshTimer);
        FStopDrawBody = false;
        Invalidate();
        return;
      }
      // Timers with other ids go on to the base handler.
      TCustomPaintBox32::Dispatch(m);
      return;
    case WM_MOVE:
      TCustomPaintBox32::Dispatch(m);
      if (FAutoInvalidate) {
        Invalidate();
        // With AutoInvalidate set, a move repaints this control and tells its windowed children
        // that their background has moved.
        RefreshSubControl(false);
      }
      return;
    case WM_WINDOWPOSCHANGED:
      if (!Designing(*this) && !InState(csDestroying)) {
        // The buffer follows the new window size and is repainted on the next paint.
        ResizeBuffer();
        SetBufferValid(false);
      }
      TCustomPaintBox32::Dispatch(m);
      return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      TCustomPaintBox32::Dispatch(m);
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      TCustomPaintBox32::Dispatch(m);
      DoVisibleChanged();
      return;
    default:
      TCustomPaintBox32::Dispatch(m);
  }
}

// --- TKvCustomControl

TKvCustomControl::TKvCustomControl(TComponent* owner) : TCustomPaintBox32(owner) {
  SetDoubleBuffered(true);
  // Styles are switched off here without joining the registry or installing the DPI callbacks.
  if (!Designing(*this)) SetStyleElements(0);
}

void TKvCustomControl::CreateParams(TCreateParams& params) {
  TCustomPaintBox32::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

void TKvCustomControl::Dispatch(TMessage& m) {
  if (m.Msg == CWM_CheckParentBg) {
    Invalidate();
    return;
  }
  TCustomPaintBox32::Dispatch(m);
}

// --- TKvSkinCustomLayerControl

void TKvSkinCustomLayerControl::Publish(TPublisher& p) {
  p.Bool("Transparent", &TKvSkinCustomLayerControl::Transparent, &TKvSkinCustomLayerControl::SetTransparent)
      .Default(0);
}

TKvSkinCustomLayerControl::TKvSkinCustomLayerControl(TComponent* owner) : TCustomImage32(owner) {
  EnsureBackgroundPictureLookup<TKvSkinCustomControl>();
  InitSkinnedControl(*this);
}

TKvSkinCustomLayerControl::~TKvSkinCustomLayerControl() { TKvWinControlHelperObj().Remove(this); }

void TKvSkinCustomLayerControl::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  FRedraw = true;
  Invalidate();
}

void TKvSkinCustomLayerControl::ScaleControlsForDpi(int newPPI) { DoDpiChangedProc(newPPI); }

void TKvSkinCustomLayerControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_MOVE:
    case WM_SIZE:
      FRedraw = true;
      // Move and size mark the background for a rebuild, and the message still reaches the base
      // handler.
      break;
    case CWM_CheckParentBg:
      if (!Designing(*this)) {
        FRedraw = true;
        Invalidate();
      }
      return;
    default: break;
  }
  TCustomImage32::Dispatch(m);
}

// The bitmap under the layers is rebuilt once per flag: the parent's picture under the
// control when transparent, else the control's colour. Changing the bitmap repaints.
void TKvSkinCustomLayerControl::DoPaintBuffer() {
  TCustomImage32::DoPaintBuffer();
  // FRedraw is left set when the rebuild is skipped, so the next paint that qualifies does it.
  if (!FHookPaintBufferProc || !FRedraw || Designing(*this) || Width() <= 0 || Height() <= 0) return;
  FRedraw = false;
  TBitmap32& bmp = Bitmap();
  bmp.SetSize(Width(), Height());
  // The parent's picture is cut at the control's place without the offsets that the paint-box base
  // applies.
  if (FTransparent) DrawParentImage(this, &bmp, Rect(Left(), Top(), Left() + Width(), Top() + Height()));
  else bmp.Clear(Color32(Color()));
}

// --- shared helpers

void UseStateStrip(TPngPictures& set, const String& image, int count) {
  set.SetImage(image);
  set.SetCount(count);
  set.SetNormal(0);
  set.SetHot(1);
  set.SetPressed(2);
  // With three frames there is no disabled frame; count 4 maps disabled to frame 3.
  if (count > 3) set.SetDisable(3);
  set.SetActive(true);
}

void DrawLightGlow(TBitmap32& buffer, const TRect& rect, const String& text, uint32_t flags, const TFont& font,
                   const TKvLightClass& light) {
  if (!light.Active()) return;
  TCanvas canvas;
  HDC dc = CreateBitmapDC(&buffer);
  canvas.SetHandle(dc);
  canvas.SetFont(&font);
  DrawEffectText(&canvas, rect, text, flags, 0, light.Color(), light.BlurRadius(), true);
  // The canvas drops the handle before the DC is deleted, so it never holds a freed DC.
  canvas.SetHandle(nullptr);
  DeleteDC(dc);
}

}  // namespace kv
