// The edit's input: keys, typing, the mouse, items under the pointer, focus and the caret's
// blink, the context menu, the input method and the window text messages.
#include <algorithm>

#include "edits/uKvEditText.h"
#include "edits/uKvSkinEdit.h"
#include "platform/gfx/TextOut.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/WinConsts.h"
#include "skin/uKvComm.h"

namespace kv {

using namespace edittext;

namespace {
int Size(const String& s) { return static_cast<int>(s.size()); }
}  // namespace

// --- keys

void TKvSkinPngEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // The shift state is stored before the base handler runs, so it already holds this key's
  // modifiers when any handler reached from here reads it.
  FShiftState = shift;
  // The base handler (and any OnKeyDown handler) runs before editing and takes key by reference,
  // so a handler that sets key to 0 makes the switch below match nothing.
  TKvSkinCustomControl::KeyDown(key, shift);
  // FKeyHandling is raised around the switch only, so every edit made for this key runs while it
  // is nonzero.
  ++FKeyHandling;
  const bool ctrl = (shift & ssCtrl) != 0;
  switch (key) {
    case VK_BACK: DeleteCharAt(true); break;
    case VK_DELETE: DeleteCharAt(false); break;
    case VK_HOME: SetCursorPos(0); break;
    // End puts the caret after the last UTF-16 unit, one past the final index.
    case VK_END: SetCursorPos(Size(FText)); break;
    case VK_LEFT:
    // Left and Right share one helper, which reads key to choose the direction.
    case VK_RIGHT: MoveCaretBy(key, ctrl); break;
    // These letters act only with Ctrl held; plain C, V or X do nothing here.
    case 'C':
      if (ctrl) CopyToClipboard();
      break;
    case 'V':
      if (ctrl) PasteFromClipboard();
      break;
    case 'X':
      if (ctrl) CutToClipboard();
      break;
    default: break;
  }
  --FKeyHandling;
}

// Backspace (before) or Delete: the selection, else one character (a pair as one).
void TKvSkinPngEdit::DeleteCharAt(bool before) {
  // Read-only removes nothing, not even a selection.
  if (FReadOnly) return;
  // A selection wins over the direction: Backspace and Delete both remove exactly the selected
  // range.
  if (SelLength() > 0) {
    ReplaceRange(SelStart(), SelStart() + SelLength(), String());
  } else if (before && FCursorPos > 0) {
    // Example: with the text "a" followed by a surrogate pair and the caret at 3, PrevChar gives
    // 1, so the range [1, 3) takes out both halves together.
    ReplaceRange(PrevChar(FText, FCursorPos), FCursorPos, String());
  } else if (!before && FCursorPos < Size(FText)) {
    ReplaceRange(FCursorPos, NextChar(FText, FCursorPos), String());
  }
}

// One character; with Ctrl, on until the caret stops or has a space just left of it.
void TKvSkinPngEdit::MoveCaretBy(int key, bool ctrl) {
  for (;;) {
    // The old position shows whether SetCursorPos could move at all, which is what ends the loop
    // at either end of the text.
    const int old = FCursorPos;
    SetCursorPos(key == VK_LEFT ? PrevChar(FText, old) : NextChar(FText, old));
    // Without Ctrl this is a single step; at a text end the caret cannot move, so the Ctrl loop
    // also stops there.
    if (!ctrl || FCursorPos == old) return;
    // Example: in "ab cd" with the caret at 5, Ctrl+Left moves to 4, then to 3, where the
    // character to the left is a space, so it stops at the word start.
    if (FCursorPos > 0 && FText[static_cast<size_t>(FCursorPos - 1)] == u' ') return;
  }
}

// Characters below 32 and any key while read-only only reach OnKeyPress. A full edit drops
// the key unless a selection would make room. A high surrogate waits for its low half, so
// the pair goes in as one character.
void TKvSkinPngEdit::KeyPress(char16_t& key) {
  // Control characters and keys pressed while read-only still reach the base handler, so
  // OnKeyPress handlers see them, but no text is inserted.
  if (key < 32 || FReadOnly) {
    TKvSkinCustomControl::KeyPress(key);
    return;
  }
  const int max = GetMaxLength();
  // The length check counts UTF-16 units. Example: with max 10, ten units and no selection, the
  // key is dropped before OnKeyPress can see it.
  if (max > 0 && Size(FText) >= max && SelLength() == 0) return;
  TKvSkinCustomControl::KeyPress(key);
  // A handler that sets key to 0 cancels the character.
  if (key == 0) return;
  if (IsHighSurrogate(key)) {
    // The high half is only stored here; nothing is inserted until the matching low half arrives.
    FPendingHigh = key;
    return;
  }
  String typed;
  if (IsLowSurrogate(key)) {
    // A low surrogate with no waiting high half is dropped.
    if (FPendingHigh == 0) return;
    typed = {FPendingHigh, key};
  } else {
    typed = String(1, key);
  }
  // Cleared after every inserted character, so a stale high half can never pair with a later low
  // one.
  FPendingHigh = 0;
  // Typed text takes the same SetSelText path as a finished input method composition.
  SetSelText(typed);
}

// --- mouse

void TKvSkinPngEdit::MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) {
  // Held buttons are kept as bits: MouseMove reads the left bit to drag the caret, DrawItems reads
  // it to pick a pressed picture, and MouseUp clears it.
  FShiftState = shift;
  FMouseButtons |= MouseButtonBit(button);
  // Focus is taken before the caret is placed, so the click's caret and selection are set after
  // whatever focusing did.
  if (CanFocus() && !Focused()) SetFocus();
  if (button == mbLeft) {
    if (FAutoSelect && (shift & ssDouble) != 0) {
      SelectAll();
    } else {
      // HitTest returns -1 for empty text; the clamp turns that into position 0.
      SetCursorPos(std::max(HitTest(x, y).X, 0));
      // Both selection ends are set to the click point, collapsing any earlier selection.
      FSelPoint1 = FSelPoint2 = FCursorPos;
      // Items are clicked only after the caret has been moved to the click point.
      ClickItems(x, y);
    }
  }
  TKvSkinCustomControl::MouseDown(button, shift, x, y);
}

void TKvSkinPngEdit::ClickItems(int x, int y) {
  const TPoint p{x, y};
  // The check box toggles when its rectangle holds the point, but that does not stop the item scan
  // below.
  if (FShowCheckBox && FCheckItem != nullptr && PtInRect(FCheckItem->Rect(), p)) SetChecked(!FChecked);
  for (int i = 0; i < FEdItems->Count(); ++i) {
    TKvEditItem* item = FEdItems->Items(i);
    // Hidden, disabled and image items are skipped. Only the first match in collection order is
    // clicked, the same item HoverItems would make hot.
    if (!item->Visible() || !item->Enabled() || item->Kind() == ikImage || !PtInRect(item->Rect(), p)) continue;
    item->Click();
    return;
  }
}

void TKvSkinPngEdit::MouseMove(TShiftState shift, int x, int y) {
  // The caret follows the pointer only while the left button is held, which is what extends a drag
  // selection.
  if ((FMouseButtons & MouseButtonBit(mbLeft)) != 0) SetCursorPos(std::max(HitTest(x, y).X, 0));
  HoverItems(x, y);
  TKvSkinCustomControl::MouseMove(shift, x, y);
}

void TKvSkinPngEdit::MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) {
  // Read before the bit is cleared, so the repaint below happens only for a left press this
  // control saw go down.
  const bool wasLeft = (FMouseButtons & MouseButtonBit(mbLeft)) != 0;
  // Only the released button's bit is cleared; other held buttons stay recorded.
  FMouseButtons &= static_cast<TMouseButtons>(~MouseButtonBit(button));
  if (button == mbLeft && wasLeft) Invalidate();
  TKvSkinCustomControl::MouseUp(button, shift, x, y);
}

void TKvSkinPngEdit::HoverItems(int x, int y) {
  // The first eligible item in collection order wins, using the same filter as ClickItems.
  int hot = -1;
  for (int i = 0; i < FEdItems->Count() && hot < 0; ++i) {
    const TKvEditItem* item = FEdItems->Items(i);
    if (item->Visible() && item->Enabled() && item->Kind() != ikImage && PtInRect(item->Rect(), TPoint{x, y})) hot = i;
  }
  if (hot < 0) {
    ReleaseHotItem();
    return;
  }
  // If the pointer is still over the same hot item, nothing is redone, so the cursor and hint are
  // not reapplied on every move.
  if (hot == FEdItems->HotIndex()) return;
  FEdItems->SetHotIndex(hot);
  const TKvEditItem* item = FEdItems->Items(hot);
  SetCursor(item->Curosor());
  Invalidate();
  ShowItemHint(item->Hint());
}

void TKvSkinPngEdit::ReleaseHotItem() {
  // With no hot item this returns early, so moving over plain text neither resets the cursor nor
  // repaints.
  if (FEdItems->HotIndex() < 0) return;
  FEdItems->SetHotIndex(-1);
  // The I-beam appears only while FCursorVisible is set; CM_MOUSEENTER uses the same rule.
  SetCursor(FCursorVisible ? crIBeam : crDefault);
  if (FHintWindow != nullptr) FHintWindow->ReleaseHandle();
  Invalidate();
}

// Below and right of the pointer, sized to the text; an item without a hint closes it.
void TKvSkinPngEdit::ShowItemHint(const String& hint) {
  if (hint.empty()) {
    if (FHintWindow != nullptr) FHintWindow->ReleaseHandle();
    return;
  }
  // The hint window is created on first use, with this edit as its owner, and is reused
  // afterwards.
  if (FHintWindow == nullptr) FHintWindow = new THintWindow(this);
  TPoint pos;
  GetCursorPos(pos);
  const TSize size = TextExtent(FHintWindow->Font(), hint);
  // Example: pointer at (100, 200), text 60x14 gives bounds at (116, 216) sized 68x16.
  FHintWindow->ActivateHint(Bounds(pos.X + 16, pos.Y + 16, size.cx + 8, size.cy + 2), hint);
}

void TKvSkinPngEdit::SetHot(bool value) {
  FHot = value;
  // Clearing hot also drops the hot item and closes its hint.
  if (!value) ReleaseHotItem();
  Invalidate();
}

// --- focus and blink

void TKvSkinPngEdit::RestartBlink() {
  // Disabling and then enabling restarts the timer's period, so the caret stays fully shown for a
  // whole interval after this call.
  FBlinkTimer->SetEnabled(false);
  FCursorShowing = true;
  if (!Designing(*this) && HandleAllocated() && Focused()) FBlinkTimer->SetEnabled(true);
}

void TKvSkinPngEdit::DoBlink(TObject*) {
  // At design time a tick changes nothing.
  if (Designing(*this)) return;
  if (HandleAllocated() && Focused()) {
    FCursorShowing = !FCursorShowing;
  } else {
    FBlinkTimer->SetEnabled(false);
    FCursorShowing = false;
  }
  Invalidate();
}

void TKvSkinPngEdit::DoEnter() {
  RestartBlink();
  if (FAutoSelect) SelectAll();
  else SetSelStart(FCursorPos);
  TKvSkinCustomControl::DoEnter();
}

void TKvSkinPngEdit::DoExit() {
  FBlinkTimer->SetEnabled(false);
  FCursorShowing = false;
  // FHot is cleared directly rather than through SetHot, so there is no hot-item release or
  // repaint here.
  FHot = false;
  // With AutoSelect the selection start moves to 0; otherwise it moves to the caret.
  SetSelStart(FAutoSelect ? 0 : FCursorPos);
  TKvSkinCustomControl::DoExit();
}

// --- context menu

void TKvSkinPngEdit::DoDefaultPopupMenuPopupUp(TObject*) {
  // The menu is rebuilt on each popup, so enabled states match the current selection, clipboard
  // and read-only state.
  FDefaultMenu->Items()->Clear();
  DoDefaultPopupMenu(FDefaultMenu);
}

void TKvSkinPngEdit::DoDefaultPopupMenu(TPopupMenu* menu) {
  struct TEntry {
    int Tag;
    const char* Chinese;
    const char* English;
    bool Enabled;
  };
  const bool clipboardText = IsClipboardFormatAvailable(CF_UNICODETEXT);
  // Captions are Chinese only when the system default locale is LOCALE_ZH_CN; English otherwise.
  const bool chinese = GetSystemDefaultLCID() == LOCALE_ZH_CN;
  const bool selected = SelLength() > 0;
  const TEntry entries[] = {
      {cMenuCut, "剪切", "Cut", !FReadOnly},
      {cMenuCopy, "复制", "Copy", selected},
      {cMenuPaste, "粘贴", "Paste", !FReadOnly && clipboardText},
      {cMenuDelete, "删除", "Delete", !FReadOnly && selected},
      {0, "-", "-", false},
      {cMenuSelectAll, "全选", "Select All", !FText.empty()},
  };
  for (const TEntry& e : entries) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(S(chinese ? e.Chinese : e.English));
    item->SetTag(e.Tag);
    item->SetEnabled(e.Enabled);
    // Every entry routes to MenuEvent, which chooses the action by the entry's tag.
    item->OnClick = [this](TObject* sender) { MenuEvent(sender); };
    menu->Items()->Add(item);
  }
}

void TKvSkinPngEdit::MenuEvent(TObject* sender) {
  // A sender that is not a TComponent is ignored.
  const auto* item = dynamic_cast<const TComponent*>(sender);
  if (item == nullptr) return;
  switch (item->Tag()) {
    case cMenuUndo: Undo(); break;
    case cMenuCut: CutToClipboard(); break;
    case cMenuCopy: CopyToClipboard(); break;
    case cMenuPaste: PasteFromClipboard(); break;
    case cMenuDelete: ClearSelection(); break;
    case cMenuSelectAll: SelectAll(); break;
    default: break;
  }
}

// At the pointer, or below the caret when the menu key asked for it (-1, -1).
void TKvSkinPngEdit::ContextMenu(TMessage& m) {
  TPopupMenu* menu = GetPopupMenu();
  // Without a menu, or with AutoPopup off, the message gets the base handling.
  if (menu == nullptr || !menu->AutoPopup()) {
    TKvSkinCustomControl::Dispatch(m);
    return;
  }
  TPoint p = LParamToPoint(m.LParam);
  // Coordinates of (-1, -1) place the menu at the caret's x on the bottom edge of the control,
  // converted to screen coordinates.
  if (p.X == -1 && p.Y == -1) p = ClientToScreen(TPoint{FCursorXPos, Height()});
  menu->SetPopupComponent(this);
  menu->Popup(p.X, p.Y);
  // A result of 1 marks the message as handled.
  m.Result = 1;
}

// --- input method

void TKvSkinPngEdit::SetDisableIME(bool value) {
  if (FDisableIME == value) return;
  FDisableIME = value;
  ApplyDisableIME();
}

void TKvSkinPngEdit::ApplyDisableIME() {
  // Without a window there is nothing to change yet; CreateWnd applies the setting once a handle
  // exists.
  if (!HandleAllocated()) return;
  const HWND hwnd = WindowHandle();
  // A non-null FHImc means the window's own context is detached and held here, which is what lets
  // re-enabling restore it.
  if (FDisableIME && FHImc == nullptr) {
    const HIMC imc = ImmGetContext(hwnd);
    // If the window has no context, nothing is detached and FHImc stays null.
    if (imc == nullptr) return;
    ImmAssociateContext(hwnd, nullptr);
    ImmReleaseContext(hwnd, imc);
    FHImc = imc;
  } else if (!FDisableIME && FHImc != nullptr) {
    ImmAssociateContext(hwnd, FHImc);
    FHImc = nullptr;
  }
}

void TKvSkinPngEdit::CreateWnd() {
  TKvSkinCustomControl::CreateWnd();
  // Runs after the base has created the window, so a recreated window gets the setting again.
  ApplyDisableIME();
}

// The kept context goes back to the window before it goes, so it is not lost.
void TKvSkinPngEdit::DestroyWnd() {
  if (FHImc != nullptr && HandleAllocated()) ImmAssociateContext(WindowHandle(), FHImc);
  // Cleared even when there is no handle, so the next CreateWnd detaches a fresh context.
  FHImc = nullptr;
  TKvSkinCustomControl::DestroyWnd();
}

// The composition window sits at the caret, over the text's line.
void TKvSkinPngEdit::ImeStartComposition(TMessage& m) {
  TKvSkinCustomControl::Dispatch(m);
  try {
    const HWND hwnd = WindowHandle();
    const HIMC imc = ImmGetContext(hwnd);
    if (imc == nullptr) return;
    const int top = SpaceTop();
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_RECT;
    // FCursorXPos is the caret x recorded by the last paint.
    form.ptCurrentPos = {FCursorXPos, top};
    form.rcArea = Rect(0, top, Width(), Height());
    ImmSetCompositionWindow(imc, form);
    // The context is released here, which pairs with the ImmGetContext above.
    ImmReleaseContext(hwnd, imc);
  } catch (...) {
    // The input method's placement is a nicety; typing goes on without it.
  }
}

// A finished composition goes in as typed text; the default handling (which would send the
// characters again) is skipped.
void TKvSkinPngEdit::ImeComposition(TMessage& m) {
  // Only messages that carry a result string are taken over; in-progress composition updates get
  // the default handling.
  if ((static_cast<DWORD>(m.LParam) & GCS_RESULTSTR) == 0) {
    TKvSkinCustomControl::Dispatch(m);
    return;
  }
  try {
    const HWND hwnd = WindowHandle();
    const HIMC imc = ImmGetContext(hwnd);
    if (imc != nullptr) {
      const String result = ImmGetCompositionString(imc, GCS_RESULTSTR);
      // The context is released before SetSelText, which may repaint and fire change events.
      ImmReleaseContext(hwnd, imc);
      SetSelText(result);
    }
  } catch (...) {
    // A failing input method must not take the edit down.
  }
  // The result is 0 even when there is no context or the input method threw.
  m.Result = 0;
}

// --- messages

void TKvSkinPngEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // Asking for arrows and characters keeps dialog navigation from taking these keys.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    // A double click selects all and stops the blink with the caret hidden, until RestartBlink
    // runs again on focus or on a later call.
    case WM_LBUTTONDBLCLK:
      TKvSkinCustomControl::Dispatch(m);
      SelectAll();
      FCursorShowing = false;
      FBlinkTimer->SetEnabled(false);
      Invalidate();
      return;
    case CM_MOUSEENTER:
      TKvSkinCustomControl::Dispatch(m);
      // While hovered the edit is raised above its siblings; on leave it goes back unless it has
      // focus.
      BringToFront();
      // The I-beam is set only when no item is hot, so an item's own cursor is kept.
      if (FEdItems->HotIndex() < 0) SetCursor(FCursorVisible ? crIBeam : crDefault);
      SetHot(true);
      return;
    case CM_MOUSELEAVE:
      TKvSkinCustomControl::Dispatch(m);
      if (!Focused()) SendToBack();
      SetHot(false);
      return;
    case WM_SETFOCUS:
      TKvSkinCustomControl::Dispatch(m);
      RestartBlink();
      Invalidate();
      return;
    case WM_KILLFOCUS:
      TKvSkinCustomControl::Dispatch(m);
      // A half-typed surrogate pair is dropped when focus leaves.
      FPendingHigh = 0;
      Invalidate();
      return;
    case CM_FONTCHANGED:
      TKvSkinCustomControl::Dispatch(m);
      // The flag is true only while the scroll position is recalculated and Change runs, so code
      // they reach can tell a font change caused it.
      FCMFontChanged = true;
      CalcFirstDisplayChar();
      Change();
      FCMFontChanged = false;
      return;
    case CM_ENABLEDCHANGED:
      TKvSkinCustomControl::Dispatch(m);
      Invalidate();
      return;
    case WM_IME_STARTCOMPOSITION:
      // With the input method disabled, its messages are swallowed and get no default handling.
      if (FDisableIME) return;
      ImeStartComposition(m);
      return;
    case WM_IME_COMPOSITION:
      if (FDisableIME) return;
      ImeComposition(m);
      return;
    case WM_CONTEXTMENU: ContextMenu(m); return;
    default: break;
  }
  TKvSkinCustomControl::Dispatch(m);
}

// The window text is the edit's text. WM_GETTEXT's wParam counts the caller's room with the
// terminating null, so at most wParam - 1 units are copied (none for a zero-sized buffer).
void TKvSkinPngEdit::DefaultHandler(TMessage& m) {
  switch (m.Msg) {
    case WM_SETTEXT:
      // LParam is read as a pointer to a String, not to raw characters. A zero LParam clears the
      // text; while FBlockWinMsg is set the text is left alone and 0 is returned.
      if (!FBlockWinMsg) SetText(m.LParam != 0 ? *LParamToPtr<const String>(m.LParam) : String());
      m.Result = FBlockWinMsg ? 0 : 1;
      return;
    case WM_GETTEXT: {
      m.Result = 0;
      if (FBlockWinMsg || m.LParam == 0 || m.WParam == 0) return;
      // Example: with 10 units of text and wParam 5, four units are copied and the result is 4.
      const size_t count = std::min<size_t>(FText.size(), m.WParam - 1);
      *LParamToPtr<String>(m.LParam) = FText.substr(0, count);
      m.Result = static_cast<LRESULT>(count);
      return;
    }
    // The length is in UTF-16 units and is 0 while messages are blocked.
    case WM_GETTEXTLENGTH: m.Result = FBlockWinMsg ? 0 : static_cast<LRESULT>(FText.size()); return;
    default: break;
  }
  TKvSkinCustomControl::DefaultHandler(m);
}

}  // namespace kv
