// Push buttons, tool buttons, browser buttons, spin and drop-down buttons.
#include "SkinArt.h"

namespace kv::skingen {

namespace {

// The values 0..3 index kBoxes and kGlyphs and set frame order in the strips. This order must stay
// in step with both tables.
enum TState { stNormal, stHot, stPressed, stDisabled };

const TBoxStyle& BoxOf(TState s) {
  static const TBoxStyle* const kBoxes[] = {&kNormalBox, &kHotBox, &kPressedBox, &kDisabledBox};
  // Indexed directly by state, so the table order must follow TState.
  return *kBoxes[s];
}

TColor32 GlyphOf(TState s) {
  // A pressed glyph uses the dark accent rather than a glyph colour.
  static const TColor32 kGlyphs[] = {pal::Glyph, pal::GlyphHot, pal::AccentDark, pal::GlyphDisabled};
  return kGlyphs[s];
}

// Flat parts show nothing until the mouse is over them.
void FlatBack(TBitmap32& b, const TFloatRect& r, double radius, TState s) {
  if (s == stHot) Box(b, r, radius, {pal::HotTop, pal::HotBottom, WithAlpha(pal::BorderHot, 0x90)});
  if (s == stPressed) Box(b, r, radius, {pal::PressedTop, pal::PressedBottom, WithAlpha(pal::BorderPressed, 0xA0)});
}

TOwned<TBitmap32> PushButton(TState s) {
  TOwned<TBitmap32> b = NewCanvas(68, 27);
  Box(*b, FloatRect(0, 0, 68, 27), 4, BoxOf(s));
  return b;
}

// The default (focused) button: the normal face inside an accent ring.
TOwned<TBitmap32> DefaultButton() {
  TOwned<TBitmap32> b = NewCanvas(68, 27);
  Box(*b, FloatRect(0, 0, 68, 27), 4, {pal::Surface, pal::SurfaceLow, pal::Accent});
  // A faint second ring, 1px inside the border at alpha 0x40, thickens the accent edge.
  StrokeRound(*b, FloatRect(1, 1, 67, 26), 3, WithAlpha(pal::Accent, 0x40));
  return b;
}

TOwned<TBitmap32> FlatButton(TState s) {
  TOwned<TBitmap32> b = NewCanvas(22, 22);
  FlatBack(*b, FloatRect(0, 0, 22, 22), 4, s);
  return b;
}

TOwned<TBitmap32> DropDownPart(TState s) {
  TOwned<TBitmap32> b = NewCanvas(15, 32);
  FlatBack(*b, FloatRect(0, 0, 15, 32), 3, s);
  Triangle(*b, 7.5, 16.5, 7, dirDown, GlyphOf(s));
  return b;
}

TOwned<TBitmap32> BrowserButton(TState s, TDirection dir, bool vertical) {
  // Vertical buttons are 29 x 30 and horizontal ones 30 x 29.
  TOwned<TBitmap32> b = NewCanvas(vertical ? 29 : 30, vertical ? 30 : 29);
  const double w = b->Width(), h = b->Height();
  const double cx = w / 2, cy = h / 2;
  // Only hot and pressed get a filled disc. The ring colour comes from the state box only for
  // those two.
  if (s != stNormal && s != stDisabled) Disc(*b, cx, cy, 13, s == stHot ? pal::HotBottom : pal::PressedTop);
  Ring(*b, cx, cy, 13, s == stDisabled ? pal::BorderDisabled : s == stNormal ? pal::Border : BoxOf(s).Border);
  // The chevron is nudged 1px toward the way it points, e.g. dirLeft draws at cx - 1.
  Chevron(*b, cx + (dir == dirLeft ? -1 : dir == dirRight ? 1 : 0), cy + (dir == dirUp ? -1 : dir == dirDown ? 1 : 0),
          11, dir, GlyphOf(s), 2);
  return b;
}

// The browser strips list their states in the order their controls read them.
TOwned<TBitmap32> BrowserStrip(TDirection dir, bool vertical, bool reversed) {
  std::vector<TOwned<TBitmap32>> frames;
  // When reversed, i = 0 yields state 3, so frames run disabled, pressed, hot, normal. This
  // matches the Forward and Down descriptions below.
  for (int i = 0; i < 4; ++i) frames.push_back(BrowserButton(static_cast<TState>(reversed ? 3 - i : i), dir, vertical));
  return Strip(frames, vertical);
}

TOwned<TBitmap32> SpinButton(TState s, TDirection dir) {
  TOwned<TBitmap32> b = NewCanvas(23, 12);
  Box(*b, FloatRect(0, 0, 23, 12), 2, BoxOf(s));
  // The up triangle sits at y 6.5 and the down one at 5.5, 1px apart within the 12px height.
  Triangle(*b, 11.5, dir == dirUp ? 6.5 : 5.5, 6, dir, GlyphOf(s));
  return b;
}

TOwned<TBitmap32> ComboButton(TState s) {
  TOwned<TBitmap32> b = NewCanvas(23, 24);
  // The back is inset 1px inside the 23 x 24 canvas.
  FlatBack(*b, FloatRect(1, 1, 22, 23), 3, s);
  Chevron(*b, 11.5, 12.5, 8, dirDown, GlyphOf(s), 1.6);
  return b;
}

TOwned<TBitmap32> CalendarButton(TState s) {
  TOwned<TBitmap32> b = NewCanvas(25, 16);
  const TColor32 c = GlyphOf(s);
  // A 13 x 13 outline gets a solid header band and a 2 x 3 grid of 1.5px squares below it.
  StrokeRound(*b, FloatRect(6, 2, 19, 15), 2, c, 1.2);
  FillRound(*b, FloatRect(6, 2, 19, 6), 0, c);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) FillRound(*b, FloatRect(8.5 + 3 * col, 8 + 3 * row, 10 + 3 * col, 9.5 + 3 * row), 0, c);
  return b;
}

TOwned<TBitmap32> SlideArrow(bool hot, TDirection dir) {
  TOwned<TBitmap32> b = NewCanvas(40, 69);
  // A translucent dark disc, alpha 0xA0 when hot and 0x60 otherwise. The chevron shifts 1px toward
  // its direction.
  Disc(*b, 20, 34.5, 16, WithAlpha(Color32(0x10, 0x18, 0x28), hot ? 0xA0 : 0x60));
  Chevron(*b, dir == dirLeft ? 19 : 21, 34.5, 14, dir, pal::White, 2.4);
  return b;
}

TOwned<TBitmap32> ToolButton() {
  TOwned<TBitmap32> b = NewCanvas(87, 29);
  Box(*b, FloatRect(0, 0, 87, 29), 4, kNormalBox);
  return b;
}

}  // namespace

void AddButtons(TSkinPictures& out) {
  std::vector<TOwned<TBitmap32>> push;
  // Loops over int and casts back, which relies on TState values being contiguous. The default
  // button becomes a fifth frame.
  for (int s = stNormal; s <= stDisabled; ++s) push.push_back(PushButton(static_cast<TState>(s)));
  push.push_back(DefaultButton());
  Add(out, "KvSkinButton", Strip(push), dmBlend, "Button: normal, hot, pressed, disabled, default");

  std::vector<TOwned<TBitmap32>> drop, flat;
  for (int s = stNormal; s <= stDisabled; ++s) drop.push_back(DropDownPart(static_cast<TState>(s)));
  // The flat strip stops at stPressed, so it has three frames and no disabled one.
  for (int s = stNormal; s <= stPressed; ++s) flat.push_back(FlatButton(static_cast<TState>(s)));
  Add(out, "KvSkinDropdownMenu", Strip(drop), dmBlend, "Drop-down part: normal, hot, pressed, disabled");
  Add(out, "KvSkinFlatBtn", Strip(flat), dmBlend, "Tool button: normal, hot, pressed");

  Add(out, "KvSkinBrower_back", BrowserStrip(dirLeft, false, false), dmBlend, "Back: normal, hot, pressed, disabled");
  Add(out, "KvSkinBrower_front", BrowserStrip(dirRight, false, true), dmBlend, "Forward: disabled, pressed, hot, normal");
  Add(out, "KvSkinBrower_up", BrowserStrip(dirUp, true, false), dmBlend, "Up: normal, hot, pressed, disabled");
  Add(out, "KvSkinBrower_down", BrowserStrip(dirDown, true, true), dmBlend, "Down: disabled, pressed, hot, normal");

  // Indexed by state, and the loop below stops at stPressed, so the index stays within these three
  // names. State 1 going up yields "KvSkinSpin_highlight_up".
  const char* const kSpinNames[] = {"normal", "highlight", "pushed"};
  for (TDirection dir : {dirUp, dirDown})
    for (int s = stNormal; s <= stPressed; ++s)
      Add(out, std::string("KvSkinSpin_") + kSpinNames[s] + (dir == dirUp ? "_up" : "_down"),
          SpinButton(static_cast<TState>(s), dir), dmBlend, "Spin edit button");

  Add(out, "KvSkinDrop_arrow_normal", ComboButton(stNormal), dmBlend, "Combo box button, normal");
  Add(out, "KvSkinDrop_arrow_hot", ComboButton(stHot), dmBlend, "Combo box button, hot");
  Add(out, "KvSkinCalendar_18_N", CalendarButton(stNormal), dmBlend, "Date picker button, normal");
  Add(out, "KvSkinCalendar_18_H", CalendarButton(stHot), dmBlend, "Date picker button, hot");
  Add(out, "KvSkinToolbtn", ToolButton(), dmBlend, "Tool bar button");

  std::vector<TOwned<TBitmap32>> slides;
  // Frame order is both hot arrows first, then both normal ones, as the description states.
  slides.push_back(SlideArrow(true, dirLeft));
  slides.push_back(SlideArrow(true, dirRight));
  slides.push_back(SlideArrow(false, dirLeft));
  slides.push_back(SlideArrow(false, dirRight));
  Add(out, "KvSkinSlides", Strip(slides), dmBlend, "Slider arrows: left hot, right hot, left, right");
}

}  // namespace kv::skingen
