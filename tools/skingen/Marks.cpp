// Check boxes, radio buttons, menu marks, expand boxes and the password character.
#include "SkinArt.h"

namespace kv::skingen {

namespace {

// A check box of side `size` (the picture is one pixel larger on each side when framed).
TOwned<TBitmap32> CheckBox(int side, double inset, bool checked, bool hot) {
  // For a 17-pixel side with inset 1 the box spans 1..16 (15 wide); for side 15 with inset 0.5 it
  // spans 0.5..14.5 (14 wide).
  TOwned<TBitmap32> b = NewCanvas(side, side);
  const TFloatRect r = FloatRect(inset, inset, side - inset, side - inset);
  // The box's own width scales the check mark. For example, 15 × 0.55 gives a mark 8.25 pixels
  // across.
  const double size = r.Right - r.Left;
  if (checked) {
    // A checked box is a vertical gradient in the accent. Hot moves both ends one step lighter:
    // AccentHot to Accent instead of Accent to AccentDark.
    FillRound(*b, r, 3, hot ? pal::AccentHot : pal::Accent, hot ? pal::Accent : pal::AccentDark);
    // The mark is centred on the canvas, at 8.5 for a 17-pixel side, so it stays centred whatever
    // the inset.
    CheckMark(*b, side / 2.0, side / 2.0, size * 0.55, pal::White, 1.7);
  } else {
    // An unchecked box stays white. When hot, it fades down to HotBottom and takes the hot border.
    Box(*b, r, 3, hot ? TBoxStyle{pal::Surface, pal::HotBottom, pal::BorderHot} : TBoxStyle{pal::Surface, pal::Surface, pal::Border});
  }
  return b;
}

TOwned<TBitmap32> RadioButton(bool checked, bool hot) {
  // The 17 × 17 canvas has its middle at 8.5, so every disc here is centred on it.
  TOwned<TBitmap32> b = NewCanvas(17, 17);
  if (checked) {
    Disc(*b, 8.5, 8.5, 7.5, hot ? pal::AccentHot : pal::Accent);
    // The white dot is painted after the filled disc, so it lands on top of it.
    Disc(*b, 8.5, 8.5, 3, pal::White);
  } else {
    // The rim is made by painting a 7.5 disc in the border colour, then a 6.5 disc over it. This
    // leaves a one-pixel ring.
    Disc(*b, 8.5, 8.5, 7.5, hot ? pal::BorderHot : pal::Border);
    Disc(*b, 8.5, 8.5, 6.5, hot ? pal::HotTop : pal::Surface);
  }
  return b;
}

// Menu marks: normal, highlighted, disabled.
const TColor32 kMenuMarkColors[] = {pal::Glyph, pal::AccentDark, pal::GlyphDisabled};

TOwned<TBitmap32> MenuCheck(TColor32 c) {
  TOwned<TBitmap32> b = NewCanvas(20, 20);
  // The check mark is fitted into a 9-pixel square at the middle of the 20 × 20 canvas.
  CheckMark(*b, 10, 10, 9, c, 1.6);
  return b;
}

TOwned<TBitmap32> MenuRadio(TColor32 c) {
  TOwned<TBitmap32> b = NewCanvas(20, 20);
  Disc(*b, 10, 10, 3.2, c);
  return b;
}

TOwned<TBitmap32> ExpandBox(bool plus) {
  TOwned<TBitmap32> b = NewCanvas(17, 17);
  // The box runs from 2 to 15, leaving a two-pixel transparent margin on each side.
  Box(*b, FloatRect(2, 2, 15, 15), 3, kNormalBox);
  // The horizontal bar covers x 5..12 and exactly one pixel row (8..9), which is centred on 8.5.
  FillRound(*b, FloatRect(5, 8, 12, 9), 0, pal::Glyph);
  // Only `plus` adds the vertical bar, so false gives a minus sign.
  if (plus) FillRound(*b, FloatRect(8, 5, 9, 12), 0, pal::Glyph);
  return b;
}

}  // namespace

void AddMarks(TSkinPictures& out) {
  std::vector<TOwned<TBitmap32>> checks;
  // Strip lays the frames out left to right in push order, so four 17-pixel frames make a 68 × 17
  // picture. This order must match the description.
  checks.push_back(CheckBox(17, 1, false, false));
  checks.push_back(CheckBox(17, 1, false, true));
  checks.push_back(CheckBox(17, 1, true, false));
  checks.push_back(CheckBox(17, 1, true, true));
  Add(out, "KvSkinCheckBox", Strip(checks), dmBlend, "Check box: unchecked, unchecked hot, checked, checked hot");

  std::vector<TOwned<TBitmap32>> radios;
  // The radio frames use a different order from the check box: checked comes before unchecked hot,
  // matching its description.
  radios.push_back(RadioButton(false, false));
  radios.push_back(RadioButton(true, false));
  radios.push_back(RadioButton(true, true));
  radios.push_back(RadioButton(false, true));
  Add(out, "KvSkinRadiobtn", Strip(radios), dmBlend, "Radio button: unchecked, checked, checked hot, unchecked hot");

  std::vector<TOwned<TBitmap32>> menuChecks, menuRadios;
  // Each colour adds one frame to both strips, so each strip ends up 60 × 20.
  for (TColor32 c : kMenuMarkColors) {
    menuChecks.push_back(MenuCheck(c));
    menuRadios.push_back(MenuRadio(c));
  }
  Add(out, "KvSkinMenu_icon_check", Strip(menuChecks), dmBlend, "Menu check mark: normal, highlighted, disabled");
  Add(out, "KvSkinMenu_icon_radio", Strip(menuRadios), dmBlend, "Menu radio mark: normal, highlighted, disabled");

  // These single check items use side 15 with inset 0.5, so the border's outer edge sits on the
  // canvas edge.
  Add(out, "KvSkinCheckedCheckbox_18", CheckBox(15, 0.5, true, false), dmBlend, "Edit check item, checked");
  Add(out, "KvSkinCheckedCheckbox_h_18", CheckBox(15, 0.5, true, true), dmBlend, "Edit check item, checked hot");
  Add(out, "KvSkinUncheckedCheckbox_18", CheckBox(15, 0.5, false, false), dmBlend, "Edit check item, unchecked");
  Add(out, "KvSkinUncheckedCheckbox_h_18", CheckBox(15, 0.5, false, true), dmBlend, "Edit check item, unchecked hot");

  // ExpandBox(false) draws the minus sign, which is the collapse picture.
  Add(out, "KvSkinExpand_1", ExpandBox(false), dmBlend, "Expand box: collapse");
  Add(out, "KvSkinExpand_2", ExpandBox(true), dmBlend, "Expand box: expand");

  TOwned<TBitmap32> dot = NewCanvas(6, 6);
  // The dot has radius 2.6 at the centre of the 6 × 6 canvas, so it just clears the edges.
  Disc(*dot, 3, 3, 2.6, pal::Glyph);
  Add(out, "KvSkinPasswordchar", std::move(dot), dmBlend, "Password character");
}

}  // namespace kv::skingen
