// The edit's painting and measuring: frame, items, hint text, text with selection and caret,
// and the hit test that turns a pointer x into a caret position.
#include <algorithm>

#include "edits/uKvEditText.h"
#include "edits/uKvSkinEdit.h"
#include "platform/gfx/TextOut.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"

namespace kv {

using namespace edittext;

namespace {
// Length as int, so it compares directly with the int caret and character positions.
int Size(const String& s) { return static_cast<int>(s.size()); }
constexpr TColor kDisabledText = static_cast<TColor>(0xCCCCCC);
}  // namespace

// --- measuring

int TKvSkinPngEdit::GetTextHeight() {
  // Without a parent the font cannot be measured, so a fixed 12 pixels is used.
  if (Parent() == nullptr) return 12;
  // "Wg" covers both ascender and descender height.
  return TextHeight(Font(), u"Wg");
}

int TKvSkinPngEdit::GetTextHintHeight() {
  if (Parent() == nullptr) return 12;
  TFont font;
  // This is the hint font at the main font's size, exactly as DrawTextHint draws it.
  font.Assign(FFontHint.get());
  font.SetSize(Font().Size());
  return TextHeight(font, u"Wg");
}

int TKvSkinPngEdit::GetTextWidth(int index, int count, const String& value) {
  if (Parent() == nullptr) return 0;
  const std::u16string_view text = value.empty() ? std::u16string_view(FText) : std::u16string_view(value);
  // index is 1-based and values below 1 count as 1. Example: index 3, count 2 measures units 2 and
  // 3 of the text, counted from 0.
  const int from = std::max(index, 1) - 1;
  // An empty value means FText is measured; a start past the end or a count of 0 or less gives 0.
  if (from >= static_cast<int>(text.size()) || count <= 0) return 0;
  return TextWidth(Font(), text.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
}

int TKvSkinPngEdit::GetTextWidth(int index, const String& value) { return GetTextWidth(index, 1, value); }

namespace {
// Clamped to ±kMaxCoord before DPI scaling.
int Scaled(const TComponent* c, int pixels) { return GetDPIScaledPixels(c, std::clamp(pixels, -kMaxCoord, kMaxCoord)); }
}  // namespace

// Side margins come from FSpace only while it is active; SpaceTop always reads FSpace.
int TKvSkinPngEdit::SpaceLeft() const { return Scaled(this, FSpace->Active() ? FSpace->Left() : CST_BorderOffset); }
int TKvSkinPngEdit::SpaceRight() const { return Scaled(this, FSpace->Active() ? FSpace->Right() : CST_BorderOffset); }
int TKvSkinPngEdit::SpaceTop() const { return Scaled(this, FSpace->Top()); }

int TKvSkinPngEdit::TextLeft() const { return FLeftOffset + SpaceLeft(); }
int TKvSkinPngEdit::TextRight() const { return Width() - (FRightOffset + SpaceRight()); }

int TKvSkinPngEdit::TextTop(int textHeight) const {
  // Otherwise the text is centred vertically. Example: Height 24 and text 14 give a top of 5.
  return FSpace->Active() ? SpaceTop() : (Height() - textHeight) / 2;
}

// The first caret position whose following character ends at least 4 pixels right of x
// (roughly: the nearest gap between characters); the end of the text when none does.
TPoint TKvSkinPngEdit::HitTest(int xPos, int) {
  // Empty text gives -1; callers clamp it to 0.
  if (FText.empty()) return {-1, 0};
  int a = TextLeft();
  const int limit = TextRight();
  // Example: "abc" at 7 pixels per character, TextLeft 4, x 12: 'a' ends at 11, which is less than
  // 16; 'b' ends at 18, which is at least 16, so the result is 1, the caret after 'a'.
  for (int i = FFirstDisplayChar - 1; i < Size(FText);) {
    const int next = NextChar(FText, i);
    const int w = GetTextWidth(i + 1, next - i, FText);
    if (a + w >= xPos + 4) return {i, 0};
    a += w;
    // A pointer beyond the visible right edge lands at the end of the text.
    if (a >= limit) break;
    i = next;
  }
  return {Size(FText), 0};
}

// --- painting

TColor TKvSkinPngEdit::EnabledColor(TColor color) const { return Enabled() ? color : kDisabledText; }

void TKvSkinPngEdit::DrawBody(TBitmap32& buffer) {
  TKvSkinCustomControl::DrawBody(buffer);
  if (FBorderVisible) {
    TKvSkinImage* frame = nullptr;
    // The hot frame is used when focused or hovered; if that image is missing, the normal frame is
    // used.
    if (Focused() || FHot) frame = KvGetImageByName(FBorderHot, true);
    if (frame == nullptr) frame = KvGetImageByName(FBorderNormal, true);
    if (frame != nullptr) StretchBitmap(frame, &buffer, true);
  }
  // A non-white colour fills the interior, inset by 2 pixels.
  if (Color() != clWhite) buffer.FillRectS(2, 2, Width() - 2, Height() - 2, Color32(Color()));
  DrawItems(buffer);
  DrawTextHint(buffer);
  // A case or kind change is applied to FText only here, at the next paint, just before the text
  // is drawn.
  if (FCharCaseChanged || FTextKindChanged) {
    FText = TextHandle(FText, false, false);
    FCharCaseChanged = FTextKindChanged = false;
  }
  DrawTexts(buffer);
}

// Items in collection order; visible items that make space widen the reserve on their side,
// invisible ones give their room back.
void TKvSkinPngEdit::DrawItems(TBitmap32& bitmap) {
  const int oldLeft = FLeftOffset, oldRight = FRightOffset;
  for (int i = 0; i < FEdItems->Count(); ++i) {
    const TKvEditItem* item = FEdItems->Items(i);
    const TRect r = item->Rect();
    const bool right = item->Pos()->Align() == agRight;
    const int x = right ? Width() - r.Left : r.Left;  // the scaled Pos.X
    if (!item->Visible()) {
      if (!item->MakeSpace()) continue;
      const int itemWidth = std::max(r.Right - r.Left, 0);
      // A hidden item gives back its room only when the reserve reaches its far edge, and the
      // reserve never goes below 0.
      if (!right && FLeftOffset >= r.Right) FLeftOffset = std::max(FLeftOffset - (x + itemWidth), 0);
      if (right && FRightOffset >= x) FRightOffset = std::max(FRightOffset - x, 0);
      continue;
    }
    if (item->MakeSpace()) {
      // Example: Width 200 and a right item with Left 176 give a right reserve of 24.
      if (!right && (FLeftOffset == 0 || FLeftOffset < r.Right)) FLeftOffset = std::max(r.Right, 0);
      if (right && (FRightOffset == 0 || FRightOffset < Width() - r.Left)) FRightOffset = std::max(Width() - r.Left, 0);
    }
    if (item->Kind() == ikText) {
      TFont font;
      font.Assign(item->Font());
      SetDPIScaledFont(this, font);
      TextOut(bitmap, r.Left, r.Top, item->Text(), font, Color32(EnabledColor(font.Color())));
      continue;
    }
    const TKvSkinImage* picture = nullptr;
    // A hot button shows its pressed picture while the left button is held, otherwise its hot
    // picture; any missing image falls back to the item's normal image.
    if (item->Kind() == ikButton && FEdItems->HotIndex() == i) {
      if ((FMouseButtons & MouseButtonBit(mbLeft)) != 0) picture = KvGetImageByName(item->ImagePress(), true);
      if (picture == nullptr) picture = KvGetImageByName(item->ImageHot(), true);
    }
    if (picture == nullptr) picture = KvGetImageByName(item->Image(), true);
    if (picture != nullptr) bitmap.Draw(r.Left, r.Top, *picture);
  }
  // A reserve that moved moves the text: the scroll position follows.
  if (FLeftOffset != oldLeft || FRightOffset != oldRight) CalcFirstDisplayChar();
}

void TKvSkinPngEdit::DrawTextHint(TBitmap32& bitmap) {
  if (!FText.empty() || FTextHint.empty()) return;
  // While focused, the hint stays visible only if FTextHintHideInKey is set.
  if (Focused() && !FTextHintHideInKey) return;
  TFont font;
  font.Assign(FFontHint.get());
  font.SetSize(Font().Size());
  TextOut(bitmap, TextLeft(), TextTop(GetTextHintHeight()), FTextHint, font, Color32(EnabledColor(font.Color())));
}

// One character (a pair as one) at a time from the first displayed one, up to the first that
// reaches the right border; the caret x is where the character before the caret ended.
void TKvSkinPngEdit::DrawTexts(TBitmap32& bitmap) {
  const int textHeight = GetTextHeight();
  const int y = TextTop(textHeight);
  const int origin = TextLeft();
  const int right = TextRight();
  const int selStart = SelStart(), selEnd = SelStart() + SelLength();
  int x = origin;
  int caretX = -1;
  for (int i = FFirstDisplayChar - 1; i < Size(FText);) {
    const int next = NextChar(FText, i);
    const String ch = FText.substr(static_cast<size_t>(i), static_cast<size_t>(next - i));
    // A character counts as selected when its start index is in [selStart, selEnd).
    DrawText(bitmap, x, i >= selStart && i < selEnd, ch, y);
    x += GetTextWidth(i + 1, next - i, FText);
    if (next == FCursorPos) caretX = x;
    // Drawing stops after the first character that reaches the right edge.
    if (x >= right) break;
    i = next;
  }
  // If the loop never reached the caret, its x is measured from the first displayed character
  // instead.
  if (caretX < 0) caretX = origin + GetTextWidth(FFirstDisplayChar, FCursorPos - FFirstDisplayChar + 1, FText) - 1;
  // The stored caret x is what ImeStartComposition and ContextMenu use for placement.
  FCursorXPos = caretX;
  if (Focused() && FCursorShowing) DrawCursor(bitmap, caretX, 0);
}

void TKvSkinPngEdit::DrawText(TBitmap32& bitmap, int xPos, bool selected, const String& value, int yPos) {
  TColor color = EnabledColor(Font().Color());
  if (selected && Enabled()) {
    // With alpha 255 the selection is a solid highlight with highlight-coloured text; any lower
    // alpha blends the highlight and keeps the normal text colour.
    if (FSelColorAlpha == 255) color = clHighlightText;
    const TRect r = Rect(xPos, yPos - 1, xPos + TextWidth(Font(), value), yPos + TextHeight(Font(), value) + 1);
    if (FSelColorAlpha == 255) bitmap.FillRectS(r, Color32(clHighlight));
    else bitmap.FillRectTS(r, SetAlpha(Color32(clHighlight), FSelColorAlpha));
  }
  TextOut(bitmap, xPos, yPos, value, Font(), Color32(color));
}

void TKvSkinPngEdit::DrawCursor(TBitmap32& bitmap, int xPos, int currentCharPos) {
  if (!FCursorVisible) return;
  // DrawTexts passes 0, so in that call xPos is used unchanged.
  if (currentCharPos >= 1) xPos += GetTextWidth(currentCharPos, FText) - 1;
  const int textHeight = GetTextHeight();
  // The caret starts one scaled pixel above the text (not above the bitmap top), is two pixels
  // taller, and is clipped at the bitmap's bottom.
  const int top = std::max(TextTop(textHeight) - GetDPIScaledPixels(this, 1), 0);
  int length = textHeight + GetDPIScaledPixels(this, 2);
  if (top + length > bitmap.Height()) length = bitmap.Height() - top;
  bitmap.FillRectS(xPos, top, xPos + 1, top + length, Color32(FCursorColor));
}

}  // namespace kv
