// The markup label's layout, painting and link handling.
#include "text/uKvSkinHtmlLabel.h"

#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinCustomHtmlLabel)
KV_IMPLEMENT_CLASS(TKvSkinHtmlLabel)

const TEnumNames kMouseButtonNames = {"mbLeft", "mbRight", "mbMiddle"};

namespace {

// A VCL canvas over a 32-bit bitmap for as long as it lives, in the given font.
class TBufferCanvas {
 public:
  // The brush is cleared so text is drawn without filling its background. The device context made
  // here belongs to this object and is deleted by the destructor.
  TBufferCanvas(TBitmap32& bitmap, const TFont& font) : FDC(CreateBitmapDC(&bitmap)) {
    FCanvas.SetHandle(FDC);
    FCanvas.SetFont(&font);
    FCanvas.Brush()->SetStyle(bsClear);
  }
  ~TBufferCanvas() {
    // The canvas lets go of the handle before DeleteDC, so it never keeps a deleted device
    // context.
    FCanvas.SetHandle(nullptr);
    DeleteDC(FDC);
  }
  // A copy would delete the same device context twice, so copying is disabled.
  TBufferCanvas(const TBufferCanvas&) = delete;
  TBufferCanvas& operator=(const TBufferCanvas&) = delete;
  TCanvas* operator->() { return &FCanvas; }
  TCanvas* get() { return &FCanvas; }

 private:
  HDC FDC;
  TCanvas FCanvas;
};

}  // namespace

TKvSkinCustomHtmlLabel::TKvSkinCustomHtmlLabel(TComponent* owner) : TKvSkinCustomLabel(owner) {}

void TKvSkinCustomHtmlLabel::SetHyperLinkFontHotColor(TColor value) {
  if (FHyperLinkFontHotColor == value) return;
  FHyperLinkFontHotColor = value;
  Invalidate();
}

// A ratio outside (0, 1] would make scripts vanish or grow past the text; it keeps the default.
void TKvSkinCustomHtmlLabel::SetSuperSubScriptRatio(double value) {
  // For example, 0.5 is kept, while 0 or 1.5 fall back to DefaultSuperSubScriptRatio.
  FSuperSubScriptRatio = value > 0 && value <= 1 ? value : DefaultSuperSubScriptRatio;
  Invalidate();
}

void TKvSkinCustomHtmlLabel::MarkupFont(TFont& font) const {
  font.Assign(&Font());
  SetDPIScaledFont(this, font);
  font.SetStyle(0);
}

// Measured in the font as set (style included), so bold captions get room for it.
void TKvSkinCustomHtmlLabel::AdjustBounds() {
  // Sizing is skipped while the control is streamed, because Loaded runs it once everything is
  // read. It is also skipped when AutoSize is off and while the rounded background fixes the size.
  if (InState(csReading) || InState(csLoading) || !AutoSize() || RoundBackground()) return;
  TFont font;
  font.Assign(&Font());
  SetDPIScaledFont(this, font);
  TBufferCanvas canvas(Buffer(), font);
  const int w = ItemHTWidth(canvas.get(), ClientRect(), 0, Caption(), FSuperSubScriptRatio, 100);
  const int h = ItemHTHeight(canvas.get(), Caption(), FSuperSubScriptRatio, 100);
  // Left and Top are kept, so the label grows right and down. The base offsets are zero.
  SetBounds(Left(), Top(), w + CalcWidthOffset(), h + CalcHeightOffset());
}

// Only Left and Top move; Right and Bottom stay at the client edges. For a ClientWidth of 200 and
// markup 80 wide, taCenter gives Left 60 and taRightJustify gives Left 120. The result is kept in
// FLayoutRect for LinkAt.
TRect TKvSkinCustomHtmlLabel::ComputeLayoutRect(TBitmap32& buffer) {
  TFont font;
  MarkupFont(font);
  TBufferCanvas canvas(buffer, font);
  TRect r = ClientRect();
  const int w = ItemHTWidth(canvas.get(), r, 0, Caption(), FSuperSubScriptRatio, 100);
  const int h = ItemHTHeight(canvas.get(), Caption(), FSuperSubScriptRatio, 100);
  if (AlignmentHorizontal() == taRightJustify) r.Left = ClientWidth() - w;
  else if (AlignmentHorizontal() == taCenter) r.Left = (ClientWidth() - w) / 2;
  if (AlignmentVertical() == taAlignBottom) r.Top = ClientHeight() - h;
  else if (AlignmentVertical() == taVerticalCenter) r.Top = (ClientHeight() - h) / 2;
  FLayoutRect = r;
  return r;
}

// The layout is recomputed on every paint, so the hit-test rectangle follows changes to the
// caption, font and size.
void TKvSkinCustomHtmlLabel::PaintText(TBitmap32& buffer) {
  const TRect r = ComputeLayoutRect(buffer);
  TFont font;
  MarkupFont(font);
  TBufferCanvas canvas(buffer, font);
  if (Enabled()) {
    // The last pointer position is passed so the link under it is drawn in the hot colour. After a
    // mouse leave the position is (0, 0).
    ItemHTDrawHL(canvas.get(), r, 0, Caption(), FMouseX, FMouseY, FSuperSubScriptRatio, FHyperLinkFontHotColor, 100);
    return;
  }
  // Embossed: a highlight one pixel down and right, the shadow in place.
  canvas->Font()->SetColor(clBtnHighlight);
  ItemHTDraw(canvas.get(), Bounds(r.Left + 1, r.Top + 1, r.Width(), r.Height()), odDisabled, Caption(),
             FSuperSubScriptRatio, FHyperLinkFontHotColor, 100);
  canvas->Font()->SetColor(clBtnShadow);
  ItemHTDraw(canvas.get(), r, odDisabled, Caption(), FSuperSubScriptRatio, FHyperLinkFontHotColor, 100);
}

bool TKvSkinCustomHtmlLabel::LinkAt(int x, int y, String& link) {
  TFont font;
  MarkupFont(font);
  TBufferCanvas canvas(Buffer(), font);
  canvas->Lock();
  // Hit-testing uses the rectangle from the last paint. Before the first paint FLayoutRect is a
  // default TRect.
  const bool hit = IsHyperLink(canvas.get(), FLayoutRect, Caption(), x, y, link, FHyperLinkFontHotColor);
  canvas->Unlock();
  return hit;
}

void TKvSkinCustomHtmlLabel::MouseMove(TShiftState shift, int x, int y) {
  TKvSkinCustomLabel::MouseMove(shift, x, y);
  FMouseX = x;
  FMouseY = y;
  String link;
  const bool hovered = LinkAt(x, y, link);
  // The cursor is set on every move, but a repaint happens only when the hover state or the link's
  // HREF changes. Moving within one link does not repaint; moving straight from one link to
  // another does.
  SetCursor(hovered ? crHandPoint : crDefault);
  if (hovered == FHyperlinkHovered && link == FOldLinkName) return;
  FHyperlinkHovered = hovered;
  FOldLinkName = link;
  Invalidate();
}

void TKvSkinCustomHtmlLabel::MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) {
  TKvSkinCustomLabel::MouseUp(button, shift, x, y);
  FMouseX = x;
  FMouseY = y;
  // Only buttons whose bit is set in FHyperLinkMouseButtons count. With the default, left only,
  // releasing the right button over a link fires nothing.
  if ((FHyperLinkMouseButtons & MouseButtonBit(button)) == 0) return;
  String link;
  // The event fires only when a link lies under the release point and a handler is assigned. It
  // receives the link's HREF.
  if (LinkAt(x, y, link) && OnHyperLinkClick) OnHyperLinkClick(this, link);
}

// The base handles the message first. On a mouse leave the stored position is always reset, but a
// repaint and cursor reset happen only if a link was hovered.
void TKvSkinCustomHtmlLabel::Dispatch(TMessage& m) {
  TKvSkinCustomLabel::Dispatch(m);
  if (m.Msg != CM_MOUSELEAVE) return;
  FMouseX = 0;
  FMouseY = 0;
  if (!FHyperlinkHovered) return;
  FHyperlinkHovered = false;
  FOldLinkName.clear();
  SetCursor(crDefault);
  Invalidate();
}

// The defaults repeat the field initializers: left button and clRed. SuperSubScriptRatio is not
// published.
void TKvSkinHtmlLabel::Publish(TPublisher& p) {
  using L = TKvSkinHtmlLabel;
  PublishCommon(p);
  p.Set("HyperLinkMouseButtons", &L::HyperLinkMouseButtons, &L::SetHyperLinkMouseButtons, kMouseButtonNames)
      .Default(MouseButtonBit(mbLeft));
  p.Integer("HyperLinkFontHotColor", &L::HyperLinkFontHotColor, &L::SetHyperLinkFontHotColor)
      .Idents(ColorIdents())
      .Default(clRed);
  p.Event("OnHyperLinkClick", &L::OnHyperLinkClick);
}

}  // namespace kv
