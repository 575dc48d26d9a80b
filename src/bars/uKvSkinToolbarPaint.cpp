// The tool bar's layout and painting: item rectangles, the scroll state, button backgrounds,
// drop-down parts, icons, captions, spacers and the scroll buttons.
#include <algorithm>

#include "bars/uKvSkinToolbar.h"
#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextOut.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

namespace {

// The frame that marks a button without an icon while designing.
constexpr TColor32 kDesignIconFrame = Color32(0xF3, 0xAB, 0x4B, 0xFF);

// The picture's pixels in one colour, their alpha kept.
void Tint(TBitmap32& tinted, TColor32 color) {
  const size_t n = static_cast<size_t>(tinted.Width()) * static_cast<size_t>(tinted.Height());
  TColor32* bits = tinted.Bits();
  for (size_t i = 0; i < n; ++i) bits[i] = (bits[i] & 0xFF000000u) | (color & 0x00FFFFFFu);
}

}  // namespace

// Sizes of this paint, in the control's pixels.
struct TKvSkinCustomToolbar::TMetrics {
  int bh = 0;   // button height
  int sp = 0;   // space between items
  int mb = 0;   // width of a drop-down part
  int bw = 0;   // button width
  int rem = 0;  // what the shared width leaves over, for the last button
  int lastButton = -1;
  TSize icon{0, 0};
};

TKvSkinCustomToolbar::TMetrics TKvSkinCustomToolbar::Metrics() const {
  TMetrics m;
  m.bh = GetDPIScaledPixels(this, FButtonHeight);
  m.bw = GetDPIScaledPixels(this, FButtonWidth);
  m.sp = GetDPIScaledPixels(this, FSpaceSize);
  m.mb = GetDPIScaledPixels(this, FMenuBtnWidth);
  int buttons = 0, spacers = 0, visible = 0;
  for (int i = 0; i < FItems->Count(); ++i) {
    const TKvSkinToolbarItem* item = FItems->Items(i);
    if (!item->Visible()) continue;
    ++visible;
    if (item->Kind() == tkSpacer) {
      ++spacers;
    } else {
      ++buttons;
      m.lastButton = i;
    }
  }
  if (FButtonWidth == 0) {
    // A row shares what the spaces and spacers leave, so the last button ends a space before
    // the edge; a column shares its width among the items.
    int length = Width();
    int parts = std::max(visible, 1);
    if (!FMultiLine) {
      length = std::max(0, Width() - m.sp * (buttons + 1) - 2 * m.sp * spacers);
      parts = std::max(buttons, 1);
    }
    m.bw = length / parts;
    m.rem = length % parts;
  }
  if (FImages != nullptr) {
    m.icon = {FImages->Width(), FImages->Height()};
    if (AppIsHighDPIMode() && FImages->Count() > 0) {
      const double scale = GetDPIScaleValue(this);
      m.icon = {static_cast<int>(FImages->Width() * scale), static_cast<int>(FImages->Height() * scale)};
    }
  }
  return m;
}

// The automatic width follows the caption (and a side icon); otherwise the shared or fixed
// width, the last button taking what sharing left over.
int TKvSkinCustomToolbar::ItemWidth(TKvSkinToolbarItem& item, const TMetrics& m, int index) {
  item.FCutCaption = false;
  if (FMultiLine || !FAutoButtonWidth) return index == m.lastButton ? m.bw + m.rem : m.bw;
  TFont font;
  CaptionFont(font, item, -1);
  int w = TextExtent(font, item.Text()->Text()).cx + 14;
  const bool sideIcon = item.TextLayout() == ilLeft || item.TextLayout() == ilRight;
  if (sideIcon && FImages != nullptr) w += m.icon.cx + 14;
  DoButtonWidthChanged(w);
  const int maxWidth = GetDPIScaledPixels(this, FMaxButtonWidth);
  if (FMaxButtonWidth > 0 && w > maxWidth) {
    w = maxWidth;
    item.FCutCaption = true;
  }
  return std::clamp(w, 0, kMaxItemExtent);
}

void TKvSkinCustomToolbar::LayoutItems() {
  PlaceScrollButtons();
  const TMetrics m = Metrics();
  int x = FDispOffset.X + (FMultiLine ? 0 : m.sp);
  int y = FDispOffset.Y + (FMultiLine ? m.sp : 0);
  for (int i = 0; i < FItems->Count(); ++i) {
    TKvSkinToolbarItem& item = *FItems->Items(i);
    item.FMenuButtonRect = TRect{};
    if (!item.Visible()) {
      item.FRect = TRect{};
      continue;
    }
    const int w = item.Kind() == tkSpacer ? m.bw : ItemWidth(item, m, i);
    if (!FMultiLine) y = (Height() - m.bh) / 2;
    else x = (Width() - w) / 2;
    // However many items a stream holds, the cursor stays in the coordinate range.
    int& cursor = FMultiLine ? y : x;
    if (item.Kind() == tkSpacer) {
      item.FRect = FMultiLine ? Rect(x, y, x + w, y + m.sp) : Rect(x, y, x + m.sp, y + m.bh);
      cursor = std::min(cursor + 2 * m.sp, kMaxCoord);
      continue;
    }
    item.FRect = Rect(x, y, x + w, y + m.bh);
    if (item.DropdownMenu() != nullptr) item.FMenuButtonRect = Rect(item.FRect.Right - m.mb, y, item.FRect.Right, y + m.bh);
    cursor = std::min(cursor + (FMultiLine ? m.bh : w) + m.sp, kMaxCoord);
  }
  FDispX = x;
  FDispY = y;
  UpdateScrollState();
}

// Scrolling is on while the items are longer than the bar. The front button stops once the
// last item ends left of (above) the scroll buttons, so no item stays hidden under them.
void TKvSkinCustomToolbar::UpdateScrollState() {
  const int offset = FMultiLine ? FDispOffset.Y : FDispOffset.X;
  const int end = FMultiLine ? FDispY : FDispX;
  const int extent = FMultiLine ? Height() : Width();
  FEnabledScroll = end - offset > extent;
  int limit = extent;
  if (FEnabledScroll && FScrollButtonVisible) limit = FMultiLine ? FGoBackBtnRect.Top : FGoBackBtnRect.Left;
  FBackDisabled = !FEnabledScroll || offset >= 0;
  FFrontDisabled = !FEnabledScroll || end <= limit;
  FStopScroll = (FHotOtherBtn == gbBack && FBackDisabled) || (FHotOtherBtn == gbFront && FFrontDisabled);
}

void TKvSkinCustomToolbar::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomPanel::DrawBody(buffer);
  if (FStopDrawBody && !Designing(*this) && !FBodyBuffer.Empty()) {
    FBodyBuffer.SetDrawMode(dmOpaque);
    buffer.Draw(0, 0, FBodyBuffer);
    return;
  }
  if (FLastPPI != CurrentPPI()) {
    FLastPPI = CurrentPPI();
    RezieButtonImage();
  }
  LayoutItems();
  const TMetrics m = Metrics();
  // Items stop short of the scroll buttons rather than showing through them.
  const bool scrollButtons = FEnabledScroll && FScrollButtonVisible;
  if (scrollButtons) {
    TRect items = buffer.BoundsRect();
    (FMultiLine ? items.Bottom : items.Right) = FMultiLine ? FGoBackBtnRect.Top - 1 : FGoBackBtnRect.Left - 1;
    buffer.SetClipRect(items);
  }
  for (int i = 0; i < FItems->Count(); ++i) {
    TKvSkinToolbarItem& item = *FItems->Items(i);
    if (!item.Visible()) continue;
    if (item.Kind() == tkSpacer) DrawSpacer(buffer, item);
    else DrawButton(buffer, item, i, m);
  }
  buffer.ResetClipRect();
  if (scrollButtons) DrawScrollButtons(buffer);
  FBodyBuffer.Assign(&buffer);
}

// A one-pixel line across the middle of the spacer's rectangle.
void TKvSkinCustomToolbar::DrawSpacer(TBitmap32& buffer, const TKvSkinToolbarItem& item) const {
  TRect r = item.Rect();
  const TColor32 color = Color32(item.LineColor());
  if (FMultiLine) {
    InflateRect(r, -4, -1);
    buffer.HorzLineS(r.Left, r.Top + (r.Height() - 2) / 2, r.Right - 1, color);
  } else {
    InflateRect(r, -1, -4);
    buffer.VertLineS(r.Left + (r.Width() - 2) / 2, r.Top, r.Bottom - 1, color);
  }
}

void TKvSkinCustomToolbar::UpdateButtonImages(int width, int height) {
  if (!FRezieButtonImage && width == FLastBtnImgW && height == FLastBtnImgH && FButtonImageVersion == gResVersion)
    return;
  FButtonImageVersion = gResVersion;
  FRezieButtonImage = false;
  FLastBtnImgW = width;
  FLastBtnImgH = height;
  const auto resized = [&](int frame) -> TOwned<TKvSkinImage> {
    TKvSkinImage* picture = FButtonImage->Frame(frame);
    if (picture == nullptr || width <= 0 || height <= 0) return nullptr;
    TOwned<TKvSkinImage> image = ResizeImg(picture, width, height);
    if (image) image->SetDrawMode(dmBlend);
    return image;
  };
  FNormalImage = resized(FButtonImage->Normal());
  FHotImage = resized(FButtonImage->Hot());
  FDownImage = resized(FButtonImage->Pressed());
}

void TKvSkinCustomToolbar::DrawButtonBackground(TBitmap32& buffer, const TKvSkinToolbarItem& item, int index) {
  if (!FButtonImage->Active()) return;
  UpdateButtonImages(item.Rect().Width(), item.Rect().Height());
  const TKvSkinImage* image = FNormalImage.get();
  if (item.Down()) image = FDownImage.get();
  else if (!ScrollButtonHot() && index == FHotItemIndex) image = FHotImage.get();
  if (image != nullptr) buffer.Draw(item.Rect().Left, item.Rect().Top, *image);
}

void TKvSkinCustomToolbar::DrawMenuPart(TBitmap32& buffer, const TKvSkinToolbarItem& item, int index) {
  const TRect& r = item.MenuButtonRect();
  const bool hot = index == FHotItemIndex && FHotOtherBtn == gbMenu;
  const bool pressed = hot && FDownOtherBtn == gbMenu;
  TKvSkinImage* frame = FDropdownPictures->Frame(pressed ? FDropdownPictures->Pressed()
                                                 : hot   ? FDropdownPictures->Hot()
                                                         : FDropdownPictures->Normal());
  if (frame == nullptr) return;
  const TOwned<TKvSkinImage> part = SpliteImgCenterPart(frame, r.Height() - 6, frame->Width());
  if (!part) return;
  part->SetDrawMode(dmBlend);
  buffer.Draw(r.Left, r.Top + (r.Height() - part->Height()) / 2, *part);
}

// Font when up and not hot, FontHot when hot, FontDown when down; the hot and down fonts take
// face and size from Font at high DPI. index -1: the plain caption font.
void TKvSkinCustomToolbar::CaptionFont(TFont& font, const TKvSkinToolbarItem& item, int index) const {
  const TFont* source = &Font();
  if (index >= 0 && item.Down()) source = FFontDown.get();
  else if (index >= 0 && index == FHotItemIndex && !ScrollButtonHot()) source = FFontHot.get();
  font.Assign(source);
  if (source != &Font()) SetDPIScaledFont(Font(), font);
  if (!item.Enabled()) font.SetColor(kDisabledCaptionColor);
}

void TKvSkinCustomToolbar::DrawButton(TBitmap32& buffer, TKvSkinToolbarItem& item, int index, const TMetrics& m) {
  DrawButtonBackground(buffer, item, index);
  if (item.DropdownMenu() != nullptr) DrawMenuPart(buffer, item, index);
  const TRect r = item.Rect();
  const int w = r.Width(), h = r.Height();
  const int ex = (item.DropdownMenu() != nullptr ? m.mb : 0) + GetExWidth();
  TFont font;
  CaptionFont(font, item, index);
  const TKvTextObj& text = *item.Text();
  const TSize ts = text.Visible() ? TextExtent(font, text.Text()) : TSize{0, 0};
  const TPoint textOffset = FTextOffset->Scaled();
  TRect caption = r;
  OffsetRect(caption, textOffset.X, textOffset.Y);
  uint32_t flags = DT_CENTER | DT_VCENTER;
  TPoint icon{r.Left, r.Top};
  const int mts = GetDPIScaledPixels(this, FMarginTextSize);
  const int margin = GetDPIScaledPixels(this, FMarginSize);
  const TSize is = m.icon;
  const bool hasIcon = FImages != nullptr && item.ImageIndex() >= 0;
  if (FImages != nullptr && item.ImageIndex() < 0) {
    caption.Right -= ex;
  } else if (FImages != nullptr && !text.Visible()) {
    icon = Point(r.Left + (w - ex - is.cx) / 2, r.Top + (h - is.cy) / 2);
  } else if (FImages != nullptr) {
    caption.Right -= ex;
    InflateRect(caption, -1, -1);
    const int top = r.Top + (h - is.cy - ts.cy) / 2;
    switch (item.TextLayout()) {
      case ilBottom:
        icon = Point(r.Left + (w - ex - is.cx) / 2, top);
        caption.Top = icon.Y + is.cy + mts;
        flags = DT_CENTER | DT_TOP;
        break;
      case ilTop:
        icon = Point(r.Left + (w - ex - is.cx) / 2, top + ts.cy);
        caption.Bottom = icon.Y - mts;
        flags = DT_CENTER | DT_BOTTOM;
        break;
      case ilLeft:
        icon.X = FMultiLine ? r.Right - is.cx - margin - m.mb - 2 : r.Left + (w - is.cx - ts.cx - ex) / 2 + ts.cx;
        icon.Y = r.Top + (h - is.cy) / 2;
        caption.Right = icon.X - mts;
        flags = DT_RIGHT | DT_VCENTER;
        break;
      case ilRight:
        icon.X = FMultiLine ? r.Left + margin + 2 : r.Left + (w - is.cx - ts.cx - ex) / 2;
        icon.Y = r.Top + (h - is.cy) / 2;
        caption.Left = icon.X + is.cx + mts;
        flags = DT_LEFT | DT_VCENTER;
        break;
    }
    InflateRect(caption, -2, -2);
  }
  icon.X = std::max(icon.X, r.Left);
  if (item.Down() && item.GroupIndex() == 0 && !ScrollButtonHot() && (index == FHotItemIndex || item.AllowAllUp())) {
    OffsetRect(caption, FPressedOffset, FPressedOffset);
    icon.X += FPressedOffset, icon.Y += FPressedOffset;
  }
  if (hasIcon) DrawIcon(buffer, item, index, icon, font.Color(), m);
  else if (Designing(*this)) buffer.FrameRectS(r, kDesignIconFrame);
  if (text.Visible() && !text.Text().empty()) {
    flags |= DT_SINGLELINE | DT_NOPREFIX | (item.FCutCaption ? DT_END_ELLIPSIS : 0);
    if (!Designing(*this)) DrawLightGlow(buffer, caption, text.Text(), flags, font, *text.Light());
    DrawText(buffer, text.Text(), caption, flags, font, Color32(font.Color()));
  }
  DoDrawItem(buffer, &item);
}

// Enabled: the down, else the hot, else the normal picture; disabled: the disabled picture, in
// the caption's grey. Indexes outside the list draw nothing.
void TKvSkinCustomToolbar::DrawIcon(TBitmap32& buffer, const TKvSkinToolbarItem& item, int index, TPoint at,
                                    TColor color, const TMetrics& m) {
  int image = item.ImageIndex();
  const bool hot = index == FHotItemIndex && !ScrollButtonHot();
  if (!item.Enabled()) {
    if (item.ImageDisableIndex() >= 0) image = item.ImageDisableIndex();
  } else if (item.Down() && item.ImageDownIndex() >= 0) {
    image = item.ImageDownIndex();
  } else if (hot && item.ImageHotIndex() >= 0) {
    image = item.ImageHotIndex();
  }
  if (image < 0 || image >= FImages->Count()) return;
  TBitmap32 picture;
  picture.Assign(&FImages->Image(image));
  if (!item.Enabled() || FAutoButtonImageColor) Tint(picture, Color32(color));
  if (AppIsHighDPIMode() && (m.icon.cx != picture.Width() || m.icon.cy != picture.Height())) {
    TBitmap32 scaled;
    ResizeBitmap32(&picture, &scaled, GetDPIScaleValue(this));
    picture.Assign(&scaled);
  }
  picture.SetDrawMode(dmBlend);
  buffer.Draw(at.X, at.Y, picture);
}

// Each button shows disabled, pressed, hot or normal as the scroll state, the pointer and the
// mouse button dictate.
void TKvSkinCustomToolbar::DrawScrollButtons(TBitmap32& buffer) {
  const auto draw = [&](TPngPictures& set, const TRect& r, TOtherButtonKind kind, bool disabled) {
    int frame = set.Normal();
    if (disabled) frame = set.Disable();
    else if (FHotOtherBtn == kind && FDownOtherBtn == kind) frame = set.Pressed();
    else if (FHotOtherBtn == kind) frame = set.Hot();
    if (TKvSkinImage* picture = set.Frame(frame)) buffer.Draw(r.Left, r.Top, *picture);
  };
  draw(FMultiLine ? *FUpPictures : *FBackPictures, FGoBackBtnRect, gbBack, FBackDisabled);
  draw(FMultiLine ? *FDownPictures : *FFrontPictures, FGoFrontBtnRect, gbFront, FFrontDisabled);
}

}  // namespace kv
