// Message icons and the small icons of edits.
#include "SkinArt.h"
#include "platform/gfx/Gradients.h"
#include "platform/gfx/Outline.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"

namespace kv::skingen {

namespace {

constexpr double kC = 20;  // centre of the 40 x 40 icons

// A shape filled with the colour lit from above.
void LitShape(TBitmap32& b, const TArrayOfArrayOfFloatPoint& shape, TColor32 color, double top, double bottom) {
  TLinearGradientFiller filler;
  // The colour runs from 18% toward white at the top to 8% toward black at the bottom. Both points
  // share x 0, so the shade varies only vertically.
  filler.SetGradient(TColor32Gradient(Mix(color, pal::White, 0.18), Mix(color, Color32(0, 0, 0), 0.08)));
  filler.SetPoints(FloatPoint(0, top), FloatPoint(0, bottom));
  // Winding fill paints the union of overlapping polygons, such as the warning outline and its
  // triangle.
  PolyPolygonFS(b, shape, filler, pfWinding);
}

TOwned<TBitmap32> Badge(TColor32 color) {
  TOwned<TBitmap32> b = NewCanvas(40, 40);
  // A radius-18 circle about the centre. The gradient spans 2..38, its full height.
  LitShape(*b, {Circle(kC, kC, 18)}, color, 2, 38);
  return b;
}

TOwned<TBitmap32> ErrorIcon() {
  TOwned<TBitmap32> b = Badge(pal::Error);
  Cross(*b, kC, kC, 13, pal::White, 3.2);
  return b;
}

// A triangle with rounded corners: the polygon and a round-joined outline of it.
TOwned<TBitmap32> WarningIcon() {
  TOwned<TBitmap32> b = NewCanvas(40, 40);
  const TArrayOfFloatPoint tri = {{kC, 4.5}, {37, 34.5}, {3, 34.5}};
  // The closed round-joined outline, 4 wide, rounds the corners. Appending the triangle itself
  // fills the interior that the outline encloses.
  TArrayOfArrayOfFloatPoint shape = BuildPolyline(tri, 4, jsRound, esRound, true);
  shape.push_back(tri);
  LitShape(*b, shape, pal::Warning, 2, 37);
  // The exclamation bar runs y 14..24.5, with its dot at y 30, the same spot as the question
  // icon's dot.
  Lines(*b, {{kC, 14}, {kC, 24.5}}, pal::White, 3.4);
  Disc(*b, kC, 30, 2, pal::White);
  return b;
}

TOwned<TBitmap32> InfoIcon() {
  TOwned<TBitmap32> b = Badge(pal::Info);
  Disc(*b, kC, 11.5, 2.2, pal::White);
  Lines(*b, {{kC, 18}, {kC, 29}}, pal::White, 3.4);
  return b;
}

TOwned<TBitmap32> OkIcon() {
  TOwned<TBitmap32> b = Badge(pal::Ok);
  CheckMark(*b, kC, kC + 0.5, 16, pal::White, 3.4);
  return b;
}

TOwned<TBitmap32> QuestionIcon() {
  TOwned<TBitmap32> b = Badge(pal::Question);
  TArrayOfFloatPoint hook = Arc(FloatPoint(kC, 14.5), 5.5, 5.5, 2.75, -0.9);
  // The stem continues straight down from the end of the arc to y 24.5.
  hook.push_back({kC, 22});
  hook.push_back({kC, 24.5});
  Lines(*b, hook, pal::White, 3.2);
  Disc(*b, kC, 30, 2, pal::White);
  return b;
}

TOwned<TBitmap32> KeyboardIcon() {
  TOwned<TBitmap32> b = NewCanvas(20, 20);
  Box(*b, FloatRect(1, 4, 19, 16), 2.5, {pal::Surface, pal::SurfaceLow, pal::Glyph});
  // Two rows of five 1.5px keys, then a wider space bar below them.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 5; ++col) FillRound(*b, FloatRect(3.5 + 3 * col, 6.5 + 2.5 * row, 5 + 3 * col, 8 + 2.5 * row), 0, pal::Glyph);
  FillRound(*b, FloatRect(6, 12, 14, 13.5), 0, pal::Glyph);
  return b;
}

TOwned<TBitmap32> SearchIcon() {
  TOwned<TBitmap32> b = NewCanvas(16, 14);
  Ring(*b, 6.5, 6, 4.8, pal::Glyph, 1.6);
  // The handle leaves the ring toward the lower right.
  Lines(*b, {{10, 9.5}, {13.8, 13}}, pal::Glyph, 2);
  return b;
}

}  // namespace

// Each icon is added as one single-frame picture with draw mode dmBlend.
void AddIcons(TSkinPictures& out) {
  Add(out, "KvSkinMsgIcon_Error", ErrorIcon(), dmBlend, "Message icon: error");
  Add(out, "KvSkinMsgIcon_Warn", WarningIcon(), dmBlend, "Message icon: warning");
  Add(out, "KvSkinMsgIcon_Info", InfoIcon(), dmBlend, "Message icon: information");
  Add(out, "KvSkinMsgIcon_OK", OkIcon(), dmBlend, "Message icon: success");
  Add(out, "KvSkinMsgIcon_Question", QuestionIcon(), dmBlend, "Message icon: question");
  Add(out, "KvSkinKeyboard", KeyboardIcon(), dmBlend, "Password edit: keyboard");
  Add(out, "KvSkinSearch_icon", SearchIcon(), dmBlend, "Search edit: magnifier");
}

}  // namespace kv::skingen
