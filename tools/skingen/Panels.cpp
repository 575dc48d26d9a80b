// Borders, backgrounds, menus, tabs, bars, switches and the other surfaces.
#include "SkinArt.h"

namespace kv::skingen {

namespace {

// Opaque pictures start from a solid surface so no pixel is transparent.
TOwned<TBitmap32> OpaqueCanvas(int width, int height, TColor32 color) {
  TOwned<TBitmap32> b = NewCanvas(width, height);
  // Clear covers every pixel, which the dmOpaque pictures need because nothing shows through them.
  b->Clear(color);
  return b;
}

// The outer ring carries the look: the border, then a second ring (a glow when hot).
TOwned<TBitmap32> EditBorder(bool hot) {
  TOwned<TBitmap32> b = OpaqueCanvas(35, 35, pal::Surface);
  // FrameRectS paints the outermost pixel ring. The second ring at 1..34 equals the surface unless
  // hot, so only hot shows a glow.
  b->FrameRectS(0, 0, 35, 35, hot ? pal::BorderHot : pal::Border);
  b->FrameRectS(1, 1, 34, 34, hot ? pal::AccentSoft : pal::Surface);
  return b;
}

// A white card with a soft shadow around it.
TOwned<TBitmap32> ShadowCard(TColor32 face) {
  TOwned<TBitmap32> b = NewCanvas(60, 134);
  constexpr int kShadow = 6;
  // The six layers each sit one pixel further in and are shifted one pixel down, with the radius
  // shrinking from 10 to 5. Pixels nearer the card are under more faint layers, so the shadow
  // darkens inward and is heavier below.
  for (int i = 0; i < kShadow; ++i)
    FillRound(*b, FloatRect(i, i + 1, 60 - i, 134 - i + 1), kShadow + 4 - i, Color32(0x10, 0x18, 0x28, 0x07));
  // The card sits inside the six-pixel margin: 6..54 by 6..128.
  Box(*b, FloatRect(kShadow, kShadow, 60 - kShadow, 134 - kShadow), 5, {face, face, pal::Border});
  return b;
}

TOwned<TBitmap32> SliderThumb() {
  TOwned<TBitmap32> b = NewCanvas(12, 21);
  // The thumb is a pentagon pointing down to (6, 19.5). The .5 coordinates put the one-pixel
  // outline on pixel centres.
  const TArrayOfFloatPoint shape = {{1.5, 2.5}, {10.5, 2.5}, {10.5, 13.5}, {6, 19.5}, {1.5, 13.5}};
  Shape(*b, shape, pal::Surface);
  // The outline is drawn after the fill so it covers the fill's anti-aliased edge.
  Lines(*b, shape, pal::ThumbDown, 1, true);
  return b;
}

TOwned<TBitmap32> MenuBack() {
  TOwned<TBitmap32> b = NewCanvas(182, 59);
  Box(*b, FloatRect(0, 0, 182, 59), 4, {pal::Surface, pal::Surface, pal::Border});
  return b;
}

TOwned<TBitmap32> MenuHighlight() {
  TOwned<TBitmap32> b = NewCanvas(22, 22);
  // The border is the accent at alpha 0x50, so it tints the soft fill instead of outlining it
  // hard.
  Box(*b, FloatRect(0, 0, 22, 22), 3, {pal::AccentSoft, pal::AccentSoft, WithAlpha(pal::Accent, 0x50)});
  return b;
}

TOwned<TBitmap32> SubMenuArrow() {
  TOwned<TBitmap32> b = NewCanvas(21, 11);
  // The chevron is 7 pixels tall and points right, centred on the 21 × 11 canvas.
  Chevron(*b, 10.5, 5.5, 7, dirRight, pal::Glyph, 1.4);
  return b;
}

// Tabs have rounded top corners only: the shape runs past the bottom edge.
TOwned<TBitmap32> TabButton(int width, int height, const TBoxStyle& style, bool selected) {
  TOwned<TBitmap32> b = NewCanvas(width, height);
  // The box is drawn 6 pixels taller than the canvas, so its bottom corners and bottom border are
  // cut off.
  Box(*b, FloatRect(0, 0, width, height + 6), 4, style);
  // A selected tab gets a two-pixel accent bar along the top, inset one pixel from each side.
  if (selected) FillRound(*b, FloatRect(1, 0.5, width - 1, 2.5), 1, pal::Accent);
  return b;
}

TOwned<TBitmap32> TabDown() {
  TOwned<TBitmap32> b = OpaqueCanvas(10, 35, pal::Surface);
  // Rows 33..34 form the accent underline beneath the opaque surface.
  b->FillRectS(0, 33, 10, 35, pal::Accent);
  return b;
}

TOwned<TBitmap32> TabHover() {
  TOwned<TBitmap32> b = NewCanvas(10, 35);
  // The translucent fill lets the surface beneath show through. The bottom two rows get a
  // half-strength hot border line.
  b->FillRectS(0, 0, 10, 35, WithAlpha(pal::HotBottom, 0xC0));
  b->FillRectS(0, 33, 10, 35, WithAlpha(pal::BorderHot, 0x80));
  return b;
}

TOwned<TBitmap32> ProgressBar(bool fill) {
  TOwned<TBitmap32> b = NewCanvas(102, 13);
  // A radius of 6.5 is half the 13-pixel height, so both ends of the bar are fully round.
  if (fill) FillRound(*b, FloatRect(0, 0, 102, 13), 6.5, pal::AccentHot, pal::AccentDark);
  else Box(*b, FloatRect(0, 0, 102, 13), 6.5, {pal::Track, pal::SurfaceLow, Color32(0xD5, 0xDA, 0xE1)});
  return b;
}

TOwned<TBitmap32> SizeGrip() {
  TOwned<TBitmap32> b = NewCanvas(8, 8);
  // Three dots of radius 1 form a triangle in the bottom-right corner.
  for (const TFloatPoint& p : {FloatPoint(6, 6), FloatPoint(3, 6), FloatPoint(6, 3)}) Disc(*b, p.X, p.Y, 1, pal::ThumbDown);
  return b;
}

TOwned<TBitmap32> Switch(bool on, int state) {
  TOwned<TBitmap32> b = NewCanvas(34, 17);
  // The pill is 32 × 14, and a radius of 7 is half its height, giving semicircular ends.
  const TFloatRect pill = FloatRect(1, 1.5, 33, 15.5);
  if (on) {
    // `state` indexes these tables directly and must be 0, 1 or 2: normal, hot, pressed.
    const TColor32 kOn[] = {pal::Accent, pal::AccentHot, pal::AccentDark};
    FillRound(*b, pill, 7, kOn[state]);
    // When on, the white knob sits at the right end. When off, it sits at the left.
    Disc(*b, 25.5, 8.5, 5, pal::White);
  } else {
    const TColor32 kBorder[] = {pal::Border, pal::BorderHot, pal::BorderPressed};
    Box(*b, pill, 7, {pal::Surface, pal::Surface, kBorder[state]});
    // The off knob is lighter only in the normal state. Hot and pressed share the darker colour.
    Disc(*b, 8.5, 8.5, 4.5, state == 0 ? pal::ThumbHot : pal::ThumbDown);
  }
  return b;
}

TOwned<TBitmap32> SwitchStrip(bool on) {
  std::vector<TOwned<TBitmap32>> frames;
  // Three 34-pixel frames give a 102 × 17 strip, in the state order of the tables above.
  for (int s = 0; s < 3; ++s) frames.push_back(Switch(on, s));
  return Strip(frames);
}

}  // namespace

void AddPanels(TSkinPictures& out) {
  // Only the opaque pictures are streamed without dmBlend. All the others are added as dmBlend.
  Add(out, "KvSkinBorderHot", EditBorder(true), dmOpaque, "Border, hot");
  Add(out, "KvSkinBorderNormal", EditBorder(false), dmOpaque, "Border, normal");
  Add(out, "KvSkinSlider_dragBackground", SliderThumb(), dmBlend, "Track bar thumb");
  // Both pictures use the same shadowed card; only the face colour differs.
  Add(out, "KvSkinPreview_bkg", ShadowCard(pal::Surface), dmBlend, "Alpha form background");
  Add(out, "KvSkinSlider_Aio_light_bkg", ShadowCard(pal::SurfaceLow), dmBlend, "Layered form border");
  Add(out, "KvSkinMenu_bk", MenuBack(), dmBlend, "Menu background");
  Add(out, "KvSkinMenu_hilight", MenuHighlight(), dmBlend, "Menu highlight");
  Add(out, "KvSkinMenu_sub_arrow", SubMenuArrow(), dmBlend, "Sub-menu arrow");
  Add(out, "KvSkinTabDown", TabDown(), dmOpaque, "Tab, down");
  Add(out, "KvSkinTabHover", TabHover(), dmBlend, "Tab, hover");
  Add(out, "KvSkinTab_button_normal", TabButton(10, 25, {pal::SurfaceLow, pal::SurfaceLow, pal::Border}, false), dmBlend,
      "Page tab, normal");
  Add(out, "KvSkinTab_button_hot", TabButton(10, 25, {pal::HotTop, pal::HotBottom, pal::BorderHot}, false), dmBlend,
      "Page tab, hot");
  Add(out, "KvSkinTab_button_down", TabButton(10, 25, {pal::Surface, pal::Surface, pal::Border}, true), dmBlend,
      "Page tab, down");
  Add(out, "KvSkinBar_base", ProgressBar(false), dmBlend, "Progress bar track");
  Add(out, "KvSkinBar_cur", ProgressBar(true), dmBlend, "Progress bar fill");
  Add(out, "KvSkinDrag_flag", SizeGrip(), dmBlend, "Size grip");
  Add(out, "KvSkinSwitch_on", SwitchStrip(true), dmBlend, "Switch on: normal, hot, pressed");
  Add(out, "KvSkinSwitch_off", SwitchStrip(false), dmBlend, "Switch off: normal, hot, pressed");

  std::vector<TOwned<TBitmap32>> tabs;
  // The three 120 × 40 frames make a 360 × 40 strip, ordered as in its description.
  tabs.push_back(TabButton(120, 40, {pal::SurfaceLow, pal::SurfaceLow, pal::Border}, false));
  tabs.push_back(TabButton(120, 40, {pal::HotTop, pal::HotBottom, pal::BorderHot}, false));
  // The selected tab is filled with the accent, under the tab set's white caption.
  tabs.push_back(TabButton(120, 40, {pal::AccentHot, pal::Accent, pal::AccentDark}, false));
  Add(out, "KvSkinColor_tabs", Strip(tabs), dmBlend, "Tab set: normal, hot, selected");
}

}  // namespace kv::skingen
