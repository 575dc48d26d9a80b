// The password edit: a skin picture for every character instead of the text, and the text
// kept from being copied, cut or read through the window text messages. The input method is
// detached from the window, so no composition (which the input method would show in clear)
// ever appears; typed characters still arrive.
#pragma once

#include <memory>

#include "edits/uKvSkinEdit.h"

namespace kv {

class TKvSkinPasswordEdit : public TKvSkinPngEdit {
  KV_CLASS(TKvSkinPasswordEdit, TKvSkinPngEdit)
 public:
  explicit TKvSkinPasswordEdit(TComponent* owner);
  ~TKvSkinPasswordEdit() override;
  static void Publish(TPublisher& p);

  // The picture drawn for each character ("KvSkinPasswordchar").
  const TKvResID& PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(const TKvResID& value);
  // True: drawn and hit-tested as a plain edit; copying and the window text stay blocked.
  bool ShowPassword() const { return FShowPassword; }
  void SetShowPassword(bool value);
  // The gap after each picture (the whole cell when the picture is missing); only stored.
  int XSpace() const { return FXSpace; }
  void SetXSpace(int value) { FXSpace = value; }
  // The pictures' vertical offset while Space is active; only stored.
  int YSpace() const { return FYSpace; }
  void SetYSpace(int value) { FYSpace = value; }
  // The keyboard button (the first item); its OnClick is the application's.
  TKvEditItem* KeyboardItem() const;

  // Every code unit is one cell: the picture's width plus XSpace.
  int GetTextHeight() override;
  int GetTextWidth(int index, int count, const String& value) override;
  using TKvSkinPngEdit::GetTextWidth;
  TPoint HitTest(int xPos, int yPos) override;

 protected:
  void DrawTexts(TBitmap32& bitmap) override;
  void DrawText(TBitmap32& bitmap, int xPos, bool selected, const String& value, int yPos) override;

 private:
  bool PasswordCharStored() const { return FPasswordChar != u"KvSkinPasswordchar"; }
  // The picture, null when the skin has none; the cell width.
  TKvSkinImage* Picture() const;
  int Cell() const;
  // The horizontal text margin from Space (8 when not active), not DPI-scaled.
  int MarginLeft() const;
  int MarginRight() const;
  // The picture made white where it is not transparent, for selected cells; rebuilt once per
  // paint at most.
  const TBitmap32& TintedPicture(const TBitmap32& picture);

  TKvResID FPasswordChar = u"KvSkinPasswordchar";
  bool FShowPassword = false;
  int FXSpace = 2;
  int FYSpace = 4;
  std::unique_ptr<TBitmap32> FTintImg;
  bool FTintDirty = true;
};

}  // namespace kv
