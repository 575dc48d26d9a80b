// The scroll bar: tracks, thumbs in three states, arrow buttons in three states.
#include "SkinArt.h"

namespace kv::skingen {

namespace {

// A state index s from 0 to 2 pairs each name with the colour at the same position in both tables
// below.
const char* const kStateNames[] = {"normal", "highlight", "down"};
const TColor32 kThumbColors[] = {pal::Thumb, pal::ThumbHot, pal::ThumbDown};
const TColor32 kArrowColors[] = {pal::ThumbHot, pal::Glyph, pal::AccentDark};

// Thumbs are slim pills inside the track's pill.
TOwned<TBitmap32> Thumb(bool vertical, int state) {
  // The vertical thumb is 6 pixels wide inside a 10-pixel canvas, so it fits within the track's
  // 8-pixel pill. The horizontal thumb is the same, turned.
  TOwned<TBitmap32> b = vertical ? NewCanvas(10, 42) : NewCanvas(34, 10);
  FillRound(*b, vertical ? FloatRect(2, 1, 8, 41) : FloatRect(1, 2, 33, 8), 3, kThumbColors[state]);
  return b;
}

TOwned<TBitmap32> Track(bool vertical) {
  TOwned<TBitmap32> b = vertical ? NewCanvas(10, 62) : NewCanvas(34, 10);
  // A radius of 4 is half the track's 8-pixel thickness, so the track ends are round.
  FillRound(*b, vertical ? FloatRect(1, 0, 9, 62) : FloatRect(0, 1, 34, 9), 4, pal::SurfaceLow);
  return b;
}

TOwned<TBitmap32> Arrow(TDirection dir, int state) {
  const bool vertical = dir == dirUp || dir == dirDown;
  // Up and down arrows use a 10 × 9 canvas, and left and right use 9 × 10. The triangle is centred
  // in either.
  TOwned<TBitmap32> b = vertical ? NewCanvas(10, 9) : NewCanvas(9, 10);
  Triangle(*b, b->Width() / 2.0, b->Height() / 2.0, 7, dir, kArrowColors[state]);
  return b;
}

}  // namespace

void AddScrollBars(TSkinPictures& out) {
  const std::string p = "KvSkinScrollbar_";
  // This loop gives six thumbs, such as KvSkinScrollbar_bar_normal and
  // KvSkinScrollbar_horzbar_down.
  for (int s = 0; s < 3; ++s) {
    Add(out, p + "bar_" + kStateNames[s], Thumb(true, s), dmBlend, "Vertical thumb");
    Add(out, p + "horzbar_" + kStateNames[s], Thumb(false, s), dmBlend, "Horizontal thumb");
  }
  Add(out, p + "bkg", Track(true), dmBlend, "Vertical track");
  Add(out, p + "horz_bkg", Track(false), dmBlend, "Horizontal track");
  const std::pair<TDirection, const char*> kArrows[] = {
      {dirUp, "arrowup_"}, {dirDown, "arrowdown_"}, {dirLeft, "arrowleft_"}, {dirRight, "arrowright_"}};
  // Four directions times three states give twelve arrows, such as
  // KvSkinScrollbar_arrowup_highlight.
  for (const auto& [dir, name] : kArrows)
    for (int s = 0; s < 3; ++s) Add(out, p + name + kStateNames[s], Arrow(dir, s), dmBlend, "Scroll arrow");
}

}  // namespace kv::skingen
