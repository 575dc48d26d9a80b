// Skinned edits on a borderless form on the headless desktop, driven by injected input, with
// the built-in skin installed.
#pragma once

#include <string>

#include "../controls/FormFixture.h"
#include "edits/uKvSkinEdit.h"
#include "platform/gfx/TextOut.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Input.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {

// The edit with its protected state and input methods in reach of the tests.
class TProbeEdit : public TKvSkinEdit {
 public:
  using TKvSkinEdit::TKvSkinEdit;
  void Key(uint16_t key, TShiftState shift = 0) { KeyDown(key, shift); }
  void Char(char16_t c) { KeyPress(c); }
  void Chars(const String& text) {
    for (char16_t c : text) Char(c);
  }
  bool CaretShown() const { return FCursorShowing; }
  bool Hot() const { return FHot; }
  int LeftReserve() const { return FLeftOffset; }
  int RightReserve() const { return FRightOffset; }
  HIMC KeptContext() const { return FHImc; }
  // The body painted now into a fresh bitmap of the control's size.
  TBitmap32 PaintBody() {
    TBitmap32 b(Width(), Height());
    b.Clear(Color32(clWhite));
    DrawBody(b);
    return b;
  }
};

class EditFormTest : public SkinFormTest {
 protected:
  EditFormTest() {
    InstallKvSkinImageLookup();
    form->SetColor(clWhite);
  }
  ~EditFormTest() override { TPopupMenu::SetPopupMenuLoop(nullptr); }

  // A shown edit of class T at (10, top), 200 x 26, with the focus when `focus`.
  template <class T = TKvSkinEdit>
  T* AddEdit(int top = 10, bool focus = true) {
    auto* e = Place<T>(form, 10, top, 200, 26);
    Show();
    if (focus) {
      e->SetFocus();
      desktop_.Pump();
    }
    return e;
  }
  // The screen point at client (x, y) of the control.
  static TPoint At(const TControl* c, int x, int y) { return c->ClientToScreen(TPoint{x, y}); }
  void ClickAt(const TControl* c, int x, int y) {
    const TPoint p = At(c, x, y);
    desktop_.Click(p.X, p.Y);
  }
  // A key with modifiers held (VK_SHIFT, VK_CONTROL ...).
  void Chord(std::initializer_list<UINT> modifiers, UINT key) {
    for (UINT m : modifiers) desktop_.KeyDown(m);
    desktop_.PressKey(key);
    for (UINT m : modifiers) desktop_.KeyUp(m);
  }
  void SetClipboard(const String& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardText(text);
    CloseClipboard();
  }
  String Clipboard() {
    OpenClipboard(nullptr);
    const std::optional<String> text = GetClipboardText();
    CloseClipboard();
    return text.value_or(u"<none>");
  }
};

}  // namespace kv::test
