// The caption buttons of forms and the close buttons of tips, pop-ups and lists.
#include <cmath>

#include "SkinArt.h"

namespace kv::skingen {

namespace {

enum TCaptionGlyph { cgClose, cgMax, cgMin, cgRestore };

// Straight edges sit on whole pixels so they stay crisp at 1:1; the cross is diagonal and
// anti-aliased anyway.
void DrawCaptionGlyph(TBitmap32& b, TCaptionGlyph g, double cx, double cy, TColor32 c) {
  const double x = std::floor(cx - 4.5), y = std::floor(cy - 4.5);  // the glyph's 9 x 9 box
  switch (g) {
    case cgClose: Cross(b, cx, cy, 8, c, 1.3); break;
    case cgMax: StrokeRound(b, FloatRect(x, y, x + 9, y + 9), 1, c); break;
    case cgMin: FillRound(b, FloatRect(x, y + 7, x + 9, y + 8), 0, c); break;
    case cgRestore:
      // The window behind shows only its top and right edges.
      FillRound(b, FloatRect(x + 2, y, x + 9, y + 1), 0, c);
      FillRound(b, FloatRect(x + 8, y + 1, x + 9, y + 7), 0, c);
      StrokeRound(b, FloatRect(x, y + 2, x + 7, y + 9), 1, c);
      break;
  }
}

// Normal: the glyph alone; hot and pressed: a shaded face (red for close) under it.
TOwned<TBitmap32> CaptionButton(TCaptionGlyph g, int width, int state) {
  TOwned<TBitmap32> b = NewCanvas(width, 19);
  const bool close = g == cgClose;
  if (state == 1) FillRound(*b, FloatRect(0, 0, width, 19), 3, close ? pal::CloseRed : pal::CaptionHot);
  if (state == 2) FillRound(*b, FloatRect(0, 0, width, 19), 3, close ? pal::CloseRedDown : pal::CaptionDown);
  DrawCaptionGlyph(*b, g, width / 2.0, 9.5, close && state > 0 ? pal::White : pal::Glyph);
  return b;
}

TOwned<TBitmap32> CaptionStrip(TCaptionGlyph g, int width) {
  std::vector<TOwned<TBitmap32>> frames;
  for (int s = 0; s < 3; ++s) frames.push_back(CaptionButton(g, width, s));
  return Strip(frames);
}

TOwned<TBitmap32> TipsClose(int state) {
  TOwned<TBitmap32> b = NewCanvas(18, 18);
  if (state > 0) Disc(*b, 9, 9, 8.5, state == 1 ? pal::CaptionHot : pal::CaptionDown);
  Cross(*b, 9, 9, 7, state == 0 ? pal::Glyph : Color32(0x20, 0x26, 0x30), 1.3);
  return b;
}

TOwned<TBitmap32> MiniClose(bool hot) {
  TOwned<TBitmap32> b = NewCanvas(12, 12);
  if (hot) Disc(*b, 6, 6, 6, pal::CloseRed);
  Cross(*b, 6, 6, 5, hot ? pal::White : pal::Glyph, 1.2);
  return b;
}

TOwned<TBitmap32> CancelButton(bool hot) {
  TOwned<TBitmap32> b = NewCanvas(18, 18);
  Disc(*b, 9, 9, 8, hot ? pal::CloseRed : pal::Thumb);
  Cross(*b, 9, 9, 6, pal::White, 1.5);
  return b;
}

}  // namespace

void AddCaptionButtons(TSkinPictures& out) {
  Add(out, "KvSkinBtn_close", CaptionStrip(cgClose, 39), dmBlend, "Caption close: normal, hot, pressed");
  Add(out, "KvSkinBtn_max", CaptionStrip(cgMax, 28), dmBlend, "Caption maximise: normal, hot, pressed");
  Add(out, "KvSkinBtn_mini", CaptionStrip(cgMin, 28), dmBlend, "Caption minimise: normal, hot, pressed");
  Add(out, "KvSkinBtn_restore", CaptionStrip(cgRestore, 28), dmBlend, "Caption restore: normal, hot, pressed");

  std::vector<TOwned<TBitmap32>> tips;
  for (int s = 0; s < 3; ++s) tips.push_back(TipsClose(s));
  Add(out, "KvSkinTips_close", Strip(tips), dmBlend, "Dialog close: normal, hot, pressed");

  std::vector<TOwned<TBitmap32>> mini;
  mini.push_back(MiniClose(false));
  mini.push_back(MiniClose(true));
  Add(out, "KvSkinMini_close_btn", Strip(mini), dmBlend, "Small close: normal, hot and pressed");

  Add(out, "KvSkinCancel_18_Normal", CancelButton(false), dmBlend, "Delete item, normal");
  Add(out, "KvSkinCancel_18_Hot", CancelButton(true), dmBlend, "Delete item, hot");
}

}  // namespace kv::skingen
