// The scrolling caption-bar message.
#include "forms/uKvSkinNCMessage.h"

#include <algorithm>

#include "controls/uSimpleTimer.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomKvSkinNCMessage)
KV_IMPLEMENT_CLASS(TKvSkinNCMessage)

TCustomKvSkinNCMessage::TCustomKvSkinNCMessage(TComponent* owner)
    : TKvSkinNCCtrlBase(owner),
      FTimer(std::make_unique<TSimpleTimer>(100, nullptr)),
      FFont(std::make_unique<TFont>()),
      FHotFont(std::make_unique<TFont>()) {
  FHotFont->SetColor(clBlue);
  Pos()->SetAlign(caRight);
  Pos()->SetXValue(150);
  Pos()->SetYValue(5);
  FTimer->SetOnTimer([this](TObject*) { DoScroll(); });
  FFont->SetOnChange([this](TObject*) { Invalidate(); });
  FHotFont->SetOnChange([this](TObject*) { Invalidate(); });
  if (FActiveScroll) StartScroll();
}

TCustomKvSkinNCMessage::~TCustomKvSkinNCMessage() = default;

void TCustomKvSkinNCMessage::BeforeDestruction() {
  StopScroll();
  TKvSkinNCCtrlBase::BeforeDestruction();
}

void TCustomKvSkinNCMessage::Loaded() {
  TKvSkinNCCtrlBase::Loaded();
  if (FActiveScroll) StartScroll();
}

void TCustomKvSkinNCMessage::SetActiveScroll(bool value) {
  FActiveScroll = value;
  if (value) StartScroll();
  else StopScroll();
}

void TCustomKvSkinNCMessage::SetText(const String& value) {
  FText = value;
  StartScroll();
}

// The area is kept as a picture, so a width from a form file is held to a picture's largest
// side.
void TCustomKvSkinNCMessage::SetWidth(int value) {
  FWidth = std::clamp(value, 0, kMaxImageDimension);
  StartScroll();
}

void TCustomKvSkinNCMessage::SetSpeed(uint32_t value) {
  FSpeed = value;
  FTimer->SetInterval(value);
}

void TCustomKvSkinNCMessage::StartScroll() {
  if (Designing()) return;
  DoResetSize();
  FPlaced = false;
  Invalidate();
  FTimer->SetEnabled(true);
}

void TCustomKvSkinNCMessage::StopScroll() { FTimer->SetEnabled(false); }

bool TCustomKvSkinNCMessage::Scrolling() const { return FTimer->Enabled(); }

void TCustomKvSkinNCMessage::DoResetSize() {
  const TSize size = TextExtent(*FFont, FText);
  FTextWidth = size.cx;
  FTextHeight = size.cy;
}

// Keeps a copy of the caption bar under the area, which each step draws the text on, and puts
// the text where the last step left it back after the caption bar was repainted.
void TCustomKvSkinNCMessage::Paint(TBitmap32& canvas) {
  TKvSkinNCCtrlBase::Paint(canvas);
  if (!PaintAllowed()) return;
  DoResetSize();
  const int x = Pos()->X(), y = Pos()->Y();
  FMessageRect = Rect(x - FWidth, y, x, y + FTextHeight);
  FBgCanvas.SetSize(FWidth, FTextHeight);
  FBgCanvas.Clear(0);
  const TDrawMode mode = canvas.DrawMode();
  canvas.SetDrawMode(dmOpaque);
  FBgCanvas.Draw(0, 0, FMessageRect, canvas);
  canvas.SetDrawMode(mode);
  if (FNewX >= FMessageRect.Left && FNewX <= FMessageRect.Right) canvas.Draw(FNewX, y, FTextCanvas);
}

// One step left; past the area's left end the text starts again at its right end (LoopMode)
// or scrolling stops. Each start enters from the right end, so that a message that does not
// loop is seen once, wherever the area lies; nothing moves before the area is known (painted).
void TCustomKvSkinNCMessage::DoScroll() {
  try {
    if (Trim(FText).empty() || FMessageRect.IsEmpty()) return;
    if (!FPlaced) {
      FDispX = FMessageRect.Right;
      FPlaced = true;
    }
    FDispX -= FStep;
    if (FDispX + FTextWidth < FMessageRect.Left) {
      if (FLoopMode) FDispX = FMessageRect.Right;
      else StopScroll();
    }
    if (FDispX > FMessageRect.Right) FDispX = FMessageRect.Right;
    DrawOnWindow();
  } catch (...) {
    // A failing step must not stop the caption bar's other controls.
  }
}

// The visible part of the area, from the text's left edge (or the area's) to the area's right
// end: the saved background with the text on it, copied onto the window.
void TCustomKvSkinNCMessage::DrawOnWindow() {
  const int left = FMessageRect.Left, right = FMessageRect.Right;
  const int visible = FDispX < left ? FWidth : right - FDispX;
  if (visible <= 0 || FTextHeight <= 0) return;
  FTextCanvas.SetSize(visible, FTextHeight);
  FTextCanvas.Clear(0);
  FTextCanvas.Draw(0, 0, Rect(FWidth - visible, 0, FWidth, FTextHeight), FBgCanvas);
  const TFont& font = FState == bsNormal ? *FFont : *FHotFont;
  const int textX = left < FDispX ? 0 : FDispX - left;
  TextOut(FTextCanvas, textX, 0, FText, font, Color32(font.Color()));
  FNewX = textX < 0 ? left : FDispX;
  if (FForm == nullptr || !FForm->HandleAllocated() || !IsWindowVisible(FForm->Handle())) return;
  const HWND window = FForm->Handle();
  HDC dc = GetWindowDC(window);
  HDC source = CreateBitmapDC(&FTextCanvas);
  BitBlt(dc, FNewX, FMessageRect.Top, visible, FTextHeight, source, 0, 0, SRCCOPY);
  DeleteDC(source);
  ReleaseDC(window, dc);
}

void TCustomKvSkinNCMessage::MouseEnter() {
  if (!FAllowClick) return;
  FState = bsHot;
  if (FCursor != crDefault) ShowOwnCursor(FCursor);
  TKvSkinNCCtrlBase::MouseEnter();
}

void TCustomKvSkinNCMessage::MouseLeave() {
  if (!FAllowClick) return;
  FState = bsNormal;
  ReleaseOwnCursor();
  TKvSkinNCCtrlBase::MouseLeave();
}

void TCustomKvSkinNCMessage::MouseMove() {
  if (FAllowClick && FCursor != crDefault && GetCursor() != Screen().Cursors(FCursor)) ShowOwnCursor(FCursor);
}

void TCustomKvSkinNCMessage::LMouseDown() {
  if (!FAllowClick) {
    StartFormDrag();
    return;
  }
  FState = bsHot;
  TKvSkinNCCtrlBase::LMouseDown();
}

void TCustomKvSkinNCMessage::LMouseUp() {
  if (!FAllowClick || !Visible()) return;
  FState = bsHot;
  TKvSkinNCCtrlBase::LMouseUp();
  Click();
}

void TCustomKvSkinNCMessage::Click() { Fire(OnClick, static_cast<TObject*>(this)); }

void TKvSkinNCMessage::Publish(TPublisher& p) {
  using M = TKvSkinNCMessage;
  p.Bool("ActiveScroll", &M::ActiveScroll, &M::SetActiveScroll).Default(1);
  p.Bool("AllowClick", &M::AllowClick, &M::SetAllowClick).Default(0);
  p.Str("Text", &M::Text, &M::SetText).Stored(&M::TextStored);
  p.Object("Font", &M::Font);
  p.Object("HotFont", &M::HotFont);
  p.Bool("LoopMode", &M::LoopMode, &M::SetLoopMode).Default(1);
  p.Integer("Speed", &M::Speed, &M::SetSpeed).Default(100);
  p.Integer("Step", &M::Step, &M::SetStep).Default(2);
  p.Integer("Width", &M::Width, &M::SetWidth).Default(400);
  p.Integer("Cursor", &M::Cursor, &M::SetCursor).Idents(CursorIdents()).Default(crHandPoint);
  p.Event("OnClick", &M::OnClick);
}

}  // namespace kv
