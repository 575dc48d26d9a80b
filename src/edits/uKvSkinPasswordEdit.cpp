// The password edit's cells: measuring, hit testing and drawing one picture per code unit.
// Cell positions are in control pixels as they stand (not DPI-scaled): the picture comes in
// the current DPI's variant and sets the cell's size.
#include "edits/uKvSkinPasswordEdit.h"

#include <algorithm>

#include "platform/rtl/Numeric.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinPasswordEdit)

namespace {
int Size(const String& s) { return static_cast<int>(s.size()); }
}  // namespace

void TKvSkinPasswordEdit::Publish(TPublisher& p) {
  using E = TKvSkinPasswordEdit;
  PublishEditProperties(p);
  // The input method is always detached from a password edit's window.
  p.Bool("DisableIME", &E::DisableIME, &E::SetDisableIME).Default(1);
  p.Str("PasswordChar", &E::PasswordChar, &E::SetPasswordChar).Stored(&E::PasswordCharStored);
  p.Bool("ShowPassword", &E::ShowPassword, &E::SetShowPassword).Default(0);
  p.Integer("XSpace", &E::XSpace, &E::SetXSpace).Default(2);
  p.Integer("YSpace", &E::YSpace, &E::SetYSpace).Default(4);
}

TKvSkinPasswordEdit::TKvSkinPasswordEdit(TComponent* owner) : TKvSkinPngEdit(owner) {
  SetBounds(Left(), Top(), 140, Height());
  Space()->SetLeft(7);
  SetBlockWinMsg(true);
  FDisableCopy = true;
  // Detached as soon as the window exists (and again whenever it is made anew).
  SetDisableIME(true);
  TKvEditItem* keyboard = EdItems()->Add();
  keyboard->SetKind(ikButton);
  keyboard->Pos()->SetX(4);
  keyboard->Pos()->SetY(2);
  keyboard->Pos()->SetAlign(agLeft);
  keyboard->SetImage(u"KvSkinKeyboard");
}

TKvSkinPasswordEdit::~TKvSkinPasswordEdit() = default;

void TKvSkinPasswordEdit::SetPasswordChar(const TKvResID& value) {
  if (FPasswordChar == value) return;
  FPasswordChar = value;
  FTintDirty = true;
  Invalidate();
}

void TKvSkinPasswordEdit::SetShowPassword(bool value) {
  if (FShowPassword == value) return;
  FShowPassword = value;
  CalcFirstDisplayChar();
  Invalidate();
}

TKvEditItem* TKvSkinPasswordEdit::KeyboardItem() const {
  return EdItems()->Count() > 0 ? EdItems()->Items(0) : nullptr;
}

TKvSkinImage* TKvSkinPasswordEdit::Picture() const { return KvGetImageByName(FPasswordChar, true); }

int TKvSkinPasswordEdit::Cell() const {
  const TKvSkinImage* picture = Picture();
  return (picture != nullptr ? picture->Width() : 0) + FXSpace;
}

int TKvSkinPasswordEdit::MarginLeft() const { return Space()->Active() ? Space()->Left() : CST_BorderOffset; }

int TKvSkinPasswordEdit::MarginRight() const { return Space()->Active() ? Space()->Right() : CST_BorderOffset; }

int TKvSkinPasswordEdit::GetTextHeight() {
  const TKvSkinImage* picture = Picture();
  if (FShowPassword || picture == nullptr) return TKvSkinPngEdit::GetTextHeight();
  return picture->Height() * 2;
}

// Count is cut to the text and never ends between the halves of a pair; every unit of
// Copy(value, index, count) is one cell.
int TKvSkinPasswordEdit::GetTextWidth(int index, int count, const String& value) {
  if (FShowPassword) return TKvSkinPngEdit::GetTextWidth(index, count, value);
  if (Parent() == nullptr) return 0;
  const String& text = value.empty() ? FText : value;
  const int length = Size(text);
  count = std::min(count, length);
  if (count >= 1 && count < length && IsHighSurrogate(text[static_cast<size_t>(count - 1)])) ++count;
  const int from = std::max(index, 1) - 1;
  const int units = std::clamp(length - from, 0, std::max(count, 0));
  return units * Cell();
}

// The nearest cell boundary (halves to even) right of the first displayed character.
TPoint TKvSkinPasswordEdit::HitTest(int xPos, int yPos) {
  if (FShowPassword || Picture() == nullptr) return TKvSkinPngEdit::HitTest(xPos, yPos);
  if (FText.empty()) return {0, 0};
  const int cell = std::max(Cell(), 1);
  const int n = static_cast<int>(Round(static_cast<double>(xPos - FLeftOffset - MarginLeft()) / cell));
  return {std::min(FFirstDisplayChar + std::max(n, 0) - 1, Size(FText)), 0};
}

void TKvSkinPasswordEdit::DrawTexts(TBitmap32& bitmap) {
  if (FShowPassword) {
    TKvSkinPngEdit::DrawTexts(bitmap);
    return;
  }
  FTintDirty = true;
  const int y = Space()->Active() ? Space()->Top() : (Height() - GetTextHeight()) / 2;
  const int origin = MarginLeft() + FLeftOffset;
  const int right = Width() - (MarginRight() + FRightOffset);
  const int cell = Cell();
  const int selStart = SelStart(), selEnd = SelStart() + SelLength();
  int x = origin;
  int caretX = origin;
  bool caretFound = false;
  for (int index = FFirstDisplayChar; index <= Size(FText); ++index) {
    DrawText(bitmap, x, selEnd > selStart && selStart < index && index <= selEnd,
             FText.substr(static_cast<size_t>(index - 1), 1), y);
    x += cell;
    if (index == FCursorPos) caretX = x, caretFound = true;
    if (x >= right) break;
  }
  if (FCursorPos > 0 && !caretFound) caretX = origin + (FCursorPos - FFirstDisplayChar + 1) * cell - 1;
  FCursorXPos = caretX;
  if (Focused() && FCursorShowing) DrawCursor(bitmap, caretX, !FText.empty() && FCursorPos > 0 ? -1 : 0);
}

// The selection box and the picture (white while selected). The vertical offset is worked
// out for this paint only: YSpace with Space active, else from the centred line, so painting
// never changes the published YSpace.
void TKvSkinPasswordEdit::DrawText(TBitmap32& bitmap, int xPos, bool selected, const String& value, int yPos) {
  if (FShowPassword) {
    TKvSkinPngEdit::DrawText(bitmap, xPos, selected, value, yPos);
    return;
  }
  const TKvSkinImage* picture = Picture();
  const bool active = Space()->Active();
  const int ySpace = active ? FYSpace : (Height() - GetTextHeight()) / 2 + 1;
  if (selected) {
    const int w = picture != nullptr ? Size(value) * Cell() + 2 : 0;
    const int h = picture != nullptr ? picture->Height() + 4 : 0;
    bitmap.FillRectTS(xPos - 2, ySpace + yPos - 4, xPos + w - 1, ySpace + yPos + h, Color32(clHighlight));
  }
  if (picture == nullptr) return;
  const TBitmap32& shown = selected ? TintedPicture(*picture) : *picture;
  if (active) bitmap.Draw(xPos, ySpace + yPos, shown);
  else bitmap.Draw(xPos, (Height() - picture->Height()) / 2, shown);
}

const TBitmap32& TKvSkinPasswordEdit::TintedPicture(const TBitmap32& picture) {
  if (FTintImg == nullptr) FTintImg = std::make_unique<TBitmap32>();
  if (!FTintDirty && FTintImg->Width() == picture.Width() && FTintImg->Height() == picture.Height()) return *FTintImg;
  FTintImg->Assign(&picture);
  FTintImg->SetDrawMode(dmBlend);
  for (int y = 0; y < FTintImg->Height(); ++y) {
    TColor32* line = FTintImg->ScanLine(y);
    for (int x = 0; x < FTintImg->Width(); ++x)
      if ((line[x] >> 24) != 0) line[x] |= 0x00FFFFFFu;
  }
  FTintDirty = false;
  return *FTintImg;
}

}  // namespace kv
