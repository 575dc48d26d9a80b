/*
 * Draws the gallery's card and push button with plain canvas calls. The card fills its corners
 * with the background colour, draws a white rounded box, a bold title and a rule under it, then
 * hands the area under the rule to OnPaintContent. The button keeps two flags, hover from mouse
 * enter and leave and pressed from left-button down and up, and invalidates on each change and on
 * focus changes, so Paint picks its face and border from those flags and the focus.
 */
#include "GalleryControls.h"

#include "platform/gfx/TextConsts.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/Messages.h"
#include "platform/win/WinConsts.h"

namespace kv::gallery {

KV_IMPLEMENT_CLASS(TGalleryCard)
KV_IMPLEMENT_CLASS(TGalleryButton)

namespace {

// Height of the card's title band: the rule is drawn at this y and the content area starts 6
// pixels below it.
constexpr int kTitleHeight = 30;

// Brush and pen keep their settings between paints, so every fill states its style.
void Fill(TCanvas& c, const TRect& r, TColor color) {
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(color);
  c.FillRect(r);
}

// The radius is given as both width and height of the corner ellipse, and the 1-pixel pen draws
// the border around the fill.
void RoundedBox(TCanvas& c, const TRect& r, TColor fill, TColor border, int radius) {
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(fill);
  c.Pen()->SetColor(border);
  c.Pen()->SetWidth(1);
  c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, radius, radius);
}

// Every gallery control writes in DejaVu Sans.
void UseFont(TFont& font, int size, TFontStyles style, TColor color) {
  font.SetName(u"DejaVu Sans");
  font.SetSize(size);
  font.SetStyle(style);
  font.SetColor(color);
}

}  // namespace

TGalleryCard::TGalleryCard(TComponent* owner) : TCustomControl(owner) {
  SetColor(kBackground);
  UseFont(Font(), 9, 0, kInk);
}

// Insets of 12 at the sides and 10 at the bottom; a 300 x 200 card gives the rectangle (12, 36,
// 288, 190).
TRect TGalleryCard::ContentRect() const {
  return Rect(12, kTitleHeight + 6, ClientWidth() - 12, ClientHeight() - 10);
}

void TGalleryCard::Paint() {
  TCanvas& c = Canvas();
  Fill(c, ClientRect(), kBackground);
  RoundedBox(c, ClientRect(), kCard, kBorder, 12);
  c.Font()->Assign(&Font());
  c.Font()->SetStyle(fsBold);
  c.Font()->SetSize(10);
  // A clear brush keeps the title from painting a background box over the card's white.
  c.Brush()->SetStyle(bsClear);
  TRect title = Rect(14, 0, ClientWidth() - 14, kTitleHeight);
  c.TextRect(title, Caption(), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  c.Pen()->SetColor(kBorder);
  c.MoveTo(12, kTitleHeight);
  c.LineTo(ClientWidth() - 12, kTitleHeight);
  // Restores the control's plain font after the bold 10-point title, so OnPaintContent starts from
  // the control's own font.
  c.Font()->Assign(&Font());
  if (OnPaintContent) OnPaintContent(c, ContentRect());
}

TGalleryButton::TGalleryButton(TComponent* owner) : TCustomControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 120, 32);
  SetColor(kCard);
  UseFont(Font(), 9, fsBold, clWhite);
}

// Flags change before the base class sees the message, so the repaint queued by Invalidate uses
// the new state; every message still reaches the base.
void TGalleryButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER: FHot = true; Invalidate(); break;
    case CM_MOUSELEAVE: FHot = false; Invalidate(); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Invalidate(); break;
    default: break;
  }
  TCustomControl::Dispatch(m);
}

// Focus is taken on a left press only when CanFocus allows it; the press still repaints either
// way.
void TGalleryButton::MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    FDown = true;
    if (CanFocus()) SetFocus();
    Invalidate();
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TGalleryButton::MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    FDown = false;
    Invalidate();
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TGalleryButton::Paint() {
  TCanvas& c = Canvas();
  Fill(c, ClientRect(), Color());
  // Pressed wins over hot, hot over plain; when the button is not focused the border matches the
  // face, so it disappears.
  const TColor face = FDown ? kAccentDark : FHot ? RGBColor(0x5F, 0x82, 0xE0) : kAccent;
  RoundedBox(c, ClientRect(), face, Focused() ? kBanner : face, 8);
  c.Brush()->SetStyle(bsClear);
  c.Font()->Assign(&Font());
  TRect r = ClientRect();
  c.TextRect(r, Caption(), DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace kv::gallery
