// TKvSkinPageControl painting: the whole control is composed in one bitmap (the background,
// then each visible tab) and copied to the window.
#include <algorithm>

#include "bars/uKvSkinTabs.h"
#include "controls/uKvCustomButton.h"
#include "controls/uKvSkinCtrls.h"
#include "platform/gfx/DrawText.h"
#include "platform/gfx/TextConsts.h"
#include "platform/gfx/TextOut.h"
#include "platform/win/Gdi.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"
#include "skin/uKvSkinGraphics.h"

namespace kv {

namespace {
constexpr TColor kDesignTabColor = static_cast<TColor>(0xD4CEC1);
constexpr TColor kDesignActiveTabColor = static_cast<TColor>(0x00C7F9);
// The largest tab side drawn whole: a tab wider or taller than this is clipped to the control's
// first kMaxTabSide by kMaxTabSide pixels before its bitmap is made.
constexpr int kMaxTabSide = 4096;
// Captions are one line, are not clipped to their box, and an ampersand is drawn as itself rather
// than marking a hot key.
constexpr uint32_t kCaptionFlags = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
}  // namespace

// With always false the capture runs only when FBgBit's size differs from the control's, so a
// resize brings a fresh copy. Opaque controls and design time keep whatever FBgBit held.
void TKvSkinPageControl::CaptureBackground(bool always) {
  if (!FTransparent || Designing(*this)) return;
  if (!always && FBgBit.Width() == Width() && FBgBit.Height() == Height()) return;
  FBgBit.SetSize(Width(), Height());
  GetParentImage(this, &FBgBit, BoundsRect());
}

void TKvSkinPageControl::Resize() {
  TBitmap32::CheckSize(Width(), Height());
  TPageControl::Resize();
}

// The buffer is first cleared to the control colour, which is all an opaque or design-time control
// shows behind its tabs. A transparent control takes the parent's pixels again at every paint, so
// what lies behind it stays current.
void TKvSkinPageControl::PaintWindow(HDC dc) {
  TBitmap32 buffer;
  buffer.SetSize(Width(), Height());
  buffer.Clear(Color32(Color()));
  if (FTransparent && !Designing(*this)) {
    CaptureBackground(true);
    buffer.Draw(0, 0, FBgBit);
  }
  if (!FHideTabs) {
    const int selected = TabIndex();
    // j counts only the tabs that show, so it is the visible index that TabRect, TabIndex and
    // FActiveTabIndex use; hidden and dying pages do not move it.
    int j = 0;
    for (TTabSheet* page : FPages) {
      if (page->InState(csDestroying) || !page->TabVisible()) continue;
      DrawTab(buffer, page, j, TabRect(j), j == selected, j == FActiveTabIndex);
      ++j;
    }
  }
  DrawThroughDC(dc, [&](TBitmap32& target, TPoint origin) { target.Draw(origin.X, origin.Y, buffer); });
}

void TKvSkinPageControl::DrawTab(TBitmap32& target, TTabSheet* page, int tabIndex, const TRect& tabRect, bool active,
                                 bool mouseIn) {
  // A tab of absurd size (a form file's caption or sizes) is drawn as the part that shows.
  TRect rect = tabRect;
  // Example: a tab of (10,0,5010,30) on a control 800 wide becomes (10,0,800,30); its offset and
  // size then follow from the clipped rectangle.
  if (rect.Width() > kMaxTabSide || rect.Height() > kMaxTabSide)
    IntersectRect(rect, tabRect, Rect(0, 0, std::min(Width(), kMaxTabSide), std::min(Height(), kMaxTabSide)));
  if (rect.IsEmpty()) return;
  const int w = rect.Width(), h = rect.Height();
  TBitmap32 tab;
  tab.SetSize(w, h);
  tab.Clear(Color32(Color()));
  // The parent's pixels under this tab go first, so the see-through parts of the skin picture show
  // the parent and not the control colour.
  if (FTransparent && !Designing(*this)) tab.Draw(0, 0, rect, FBgBit);
  const bool design = Designing(*this);
  if (design) {
    tab.FillRectS(0, 0, w, h, Color32(active ? kDesignActiveTabColor : kDesignTabColor));
  } else {
    // Active wins over hot, so the selected tab keeps its down picture while the pointer is over
    // it. A picture that cannot be found leaves the background as it is.
    const TKvResID& picture = active ? FTabDownPicture : mouseIn ? FTabHotPicture : FTabNormalPicture;
    if (TKvSkinImage* image = KvGetImageByName(picture, true)) StretchBitmap(image, &tab, true);
    if (auto* skinned = dynamic_cast<TKvSkinCustomTabSheet*>(page)) {
      const TKvResID& icon = active ? skinned->TabDownImage() : mouseIn ? skinned->TabHotImage() : skinned->TabNormalImage();
      if (TKvSkinImage* image = icon.empty() ? nullptr : KvGetImageByName(icon, true)) {
        TPoint at = FTabImageOffset->Scaled();
        // With automatic widths the icon is centred and the offset shifts it: w 100, a 16-pixel
        // icon and offset X 2 give X 44.
        if (FTabWidthAutoSize) at = {at.X + (w - image->Width()) / 2, at.Y + (h - image->Height()) / 2};
        tab.Draw(at.X, at.Y, *image);
      }
    }
  }
  // The active and hot fonts are copied into a scratch font for this one tab, so DPI scaling never
  // changes the shared fonts.
  TFont scratch;
  const TFont* font = &page->Font();
  if (active || mouseIn) {
    scratch.Assign(active ? FFontActive.get() : FFontHot.get());
    SetDPIScaledFont(page->Font(), scratch);
    font = &scratch;
  }
  const String& caption = page->Caption();
  TPoint at = FTabCaptionOffset->Scaled();
  // The centring uses the size of one letter A, not of the caption: w 100 with an A 8 wide moves
  // the text 46 pixels past the offset.
  if (FTabWidthAutoSize) at = {at.X + (w - TextWidth(*font, u"A")) / 2, at.Y + (h - TextHeight(*font, u"A")) / 2};
  TRect text = Bounds(at.X, at.Y, TextWidth(*font, caption), TextHeight(*font, caption));
  // The glow goes under the text and is left out at design time.
  if (!design) DrawLightGlow(tab, text, caption, kCaptionFlags, *font, *FCaptionLight);
  DrawText(tab, caption, text, kCaptionFlags, *font, Color32(font->Color()));
  // The handler gets the finished tab picture and the clipped rectangle, and whatever it paints on
  // the picture is what gets copied to the control.
  if (OnKvDrawTab) OnKvDrawTab(tabIndex, rect, active, mouseIn, &tab);
  target.Draw(rect.Left, rect.Top, tab);
}

}  // namespace kv
