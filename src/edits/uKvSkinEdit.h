// The skinned single-line edit: no system edit window behind it. The control keeps its own
// text, caret, selection and horizontal scroll position, paints everything into the skinned
// control's buffer and implements keyboard editing, mouse selection, the clipboard, input
// method results, a default context menu, character filters and case conversion, a grey hint
// text while empty, and small items inside its frame (one of them can be a check box).
//
// Positions count UTF-16 code units; a surrogate pair is always stepped over, deleted and
// drawn as one character. TKvSkinPngEdit holds the behaviour (the password, search and spin
// edits derive from it); TKvSkinEdit publishes it.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/uKvLocateObj.h"
#include "controls/uKvSkinCtrls.h"
#include "controls/uSimpleTimer.h"
#include "edits/uKvItemsInEdit.h"
#include "platform/vcl/MouseButtons.h"
#include "platform/vcl/StdCtrls.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class THintWindow;
class TPopupMenu;

// The published names of TKvTextKind.
extern const TEnumNames kTextKindNames;

// Horizontal text margin, in 96-DPI pixels, while Space is not active.
inline constexpr int CST_BorderOffset = 8;

// Tags of the default context menu's items.
inline constexpr int cMenuUndo = 1, cMenuCut = 2, cMenuCopy = 3, cMenuPaste = 4, cMenuDelete = 5,
                     cMenuSelectAll = 6;


class TKvSkinPngEdit : public TKvSkinCustomControl {
  KV_CLASS(TKvSkinPngEdit, TKvSkinCustomControl)
 public:
  explicit TKvSkinPngEdit(TComponent* owner);
  ~TKvSkinPngEdit() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher&) {}
  // The published properties of TKvSkinEdit, for it and the other published edits.
  static void PublishEditProperties(TPublisher& p);

  // --- the text
  // Hides TControl::Text: the edit's own buffer (the window text messages answer from it).
  const String& Text() const { return FText; }
  // Filtered (TextHandle) and cut to MaxLength; the caret goes to 0, the selection is emptied
  // and Modified becomes false. Nothing happens when the value equals the text.
  virtual void SetText(const String& value);
  // SetText(u"").
  virtual void Clear();
  const String& TextHint() const { return FTextHint; }
  void SetTextHint(const String& value);
  // True: the hint stays while focused, until text is typed.
  bool TextHintHideInKey() const { return FTextHintHideInKey; }
  void SetTextHintHideInKey(bool value);
  // Colour $B2B2B2; its size is replaced by the size of Font when drawn.
  TFont* FontHint() const { return FFontHint.get(); }
  void SetFontHint(const TFont* value) { FFontHint->Assign(value); }
  TColor CursorColor() const { return FCursorColor; }
  void SetCursorColor(TColor value);
  bool DisableIME() const { return FDisableIME; }
  void SetDisableIME(bool value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  TKvTextKind TextKind() const { return FTextKind; }
  void SetTextKind(TKvTextKind value);
  int MaxLength() const { return GetMaxLength(); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);

  // --- frame, items, margins
  bool BorderVisible() const { return FBorderVisible; }
  void SetBorderVisible(bool value);
  const TKvResID& BorderNormal() const { return FBorderNormal; }
  void SetBorderNormal(const TKvResID& value);
  const TKvResID& BorderHot() const { return FBorderHot; }
  void SetBorderHot(const TKvResID& value);
  bool ShowCheckBox() const { return FShowCheckBox; }
  void SetShowCheckBox(bool value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  TKvEditItems* EdItems() const { return FEdItems.get(); }
  void SetEdItems(const TKvEditItems* value) { FEdItems->Assign(value); }
  // Text margins in 96-DPI pixels (Active, 4, 6, 4, 6).
  TKvSpaceSize* Space() const { return FSpace.get(); }
  void SetSpace(const TKvSpaceSize* value) { FSpace->Assign(value); }
  // The item that serves as check box; null until ShowCheckBox was first switched on.
  TKvEditItem* CheckItem() const { return FCheckItem; }

  // --- caret and selection
  int CursorPos() const { return FCursorPos; }
  int SelStart() const;
  // Clamped into the text (a pair's start); the caret and both selection points go there, so
  // what is typed next goes in there.
  void SetSelStart(int value);
  int SelLength() const;
  // Moves the end that is not SelStart to SelStart + value, clamped into the text (a pair's
  // end), and the caret with it. Works in a read-only edit too: selecting changes no text.
  void SetSelLength(int value);
  String SelText() const;
  // The first min(bufSize, SelLength) units of the selection; returns that count.
  virtual int GetSelTextBuf(char16_t* buffer, int bufSize);
  void SetSelTextBuf(const char16_t*) {}
  void ClearSelection();
  void SelectAll();
  uint8_t SelColorAlpha() const { return FSelColorAlpha; }
  void SetSelColorAlpha(uint8_t value);
  // True: WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH are answered with nothing.
  bool BlockWinMsg() const { return FBlockWinMsg; }
  void SetBlockWinMsg(bool value) { FBlockWinMsg = value; }
  bool CursorVisible() const { return FCursorVisible; }
  void SetCursorVisible(bool value);
  // The horizontal scroll position: the 1-based index of the first displayed unit.
  int FirstDisplayChar() const { return FFirstDisplayChar; }
  // The caret's x in control pixels, as worked out by the last paint.
  int CursorXPos() const { return FCursorXPos; }

  // --- editing
  void CopyToClipboard();
  void CutToClipboard();
  // Inserts the clipboard text's first line.
  void PasteFromClipboard();
  // There is no undo.
  bool CanUndo() const { return false; }
  void Undo() {}
  void ClearUndo() {}
  // True after the user changed the text (typing, deleting, paste, cut); false after SetText.
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }

  // The character filter and case conversion (see the .cpp). ClearText empties the text
  // first; ResetText False only converts the case.
  virtual String TextHandle(const String& value, bool clearText, bool resetText);
  // The caret position under a point (x), -1 for an empty text; y is always 0.
  virtual TPoint HitTest(int xPos, int yPos);
  // Text measures in Font: "Wg"'s height (12 without a parent), and the width of `count`
  // units of value from the 1-based index (value empty: the text; 0 without a parent).
  virtual int GetTextHintHeight();
  virtual int GetTextHeight();
  virtual int GetTextWidth(int index, int count, const String& value);
  // The width of the one unit at the 1-based index (below 1 counts as 1).
  virtual int GetTextWidth(int index, const String& value);

  // --- items
  TKvEditItem* CreateNewItem();
  // An item leaves EdItems: the edit forgets it (hover, check item) and repaints.
  void ItemRemoving(TKvEditItem* item);
  virtual const TClassInfo& GetItemClass() const;
  virtual const TClassInfo& GetItemsClass() const;

  // The assigned PopupMenu, else the default context menu.
  TPopupMenu* GetPopupMenu() const;
  TPopupMenu* DefaultPopupMenu() const { return FDefaultMenu; }

  void Dispatch(TMessage& m) override;
  void DefaultHandler(TMessage& m) override;

  TNotifyEvent OnChange;

 protected:
  // --- the virtuals of the edit, in slot order
  virtual void DoDefaultPopupMenu(TPopupMenu* menu);
  virtual void DoDefaultPopupMenuPopupUp(TObject* sender);
  virtual int GetMaxLength() const { return FMaxLength; }

 public:
  virtual void SetMaxLength(int value);
  // Replaces the selection (or inserts at the caret), filtered; nothing when ReadOnly.
  virtual void SetSelText(const String& value);
  virtual void SetCursorPos(int value);

 protected:
  virtual void CalcFirstDisplayChar();
  virtual void DrawCursor(TBitmap32& bitmap, int xPos, int currentCharPos);
  virtual void DrawTexts(TBitmap32& bitmap);
  virtual void DrawText(TBitmap32& bitmap, int xPos, bool selected, const String& value, int yPos);
  virtual void DrawItems(TBitmap32& bitmap);
  virtual void DrawTextHint(TBitmap32& bitmap);

  // After every change of the text: restarts the blink, repaints, fires OnChange.
  virtual void Change();
  void DrawBody(TBitmap32& buffer) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;
  const String& GetTextValue() const override { return FText; }
  void SetTextValue(const String& value) override { SetText(value); }

  // The blink timer's tick.
  void DoBlink(TObject* sender);
  // The default context menu's items' click.
  void MenuEvent(TObject* sender);
  // Timer off, caret shown, timer on again when focused.
  void RestartBlink();
  void CreateWnd() override;
  void DestroyWnd() override;
  // Detaches or re-attaches the input context as DisableIME says (needs the window).
  void ApplyDisableIME();
  // The Space margins in control pixels (CST_BorderOffset left and right while Space is not
  // active); form files may hold any value, so they are kept within the coordinate range.
  int SpaceLeft() const;
  int SpaceRight() const;
  int SpaceTop() const;
  // Where the text runs: the item reserves (already in control pixels) plus the margins.
  int TextLeft() const;
  int TextRight() const;
  int TextTop(int textHeight) const;
  // Replaces [from, to) with `text` as a user edit (no filter; MaxLength and surrogates
  // already respected by the caller): caret after it, no selection, Modified, Change.
  void ReplaceRange(int from, int to, const String& text);

  // FText (inherited) is the edited text.
  int FCursorPos = 0;
  int FSelPoint1 = 0, FSelPoint2 = 0;
  int FFirstDisplayChar = 1;
  int FCursorXPos = 0;
  int FLeftOffset = 0, FRightOffset = 0;
  int FMaxLength = 0;
  TShiftState FShiftState = 0;
  TMouseButtons FMouseButtons = 0;
  bool FCursorShowing = false;
  bool FHot = false;
  bool FCharCaseChanged = false, FTextKindChanged = false;
  bool FCMFontChanged = false;
  // Copy and cut do nothing (descendants such as the password edit set it).
  bool FDisableCopy = false;
  HIMC FHImc = nullptr;
  TKvEditItem* FCheckItem = nullptr;
  bool FModified = false;
  // A typed high surrogate waiting for its low half.
  char16_t FPendingHigh = 0;
  // Above 0 while a key is handled: only then does Shift extend the selection, so a caret
  // set by code after a Shift+arrow does not select.
  int FKeyHandling = 0;

 private:
  bool BorderNormalStored() const;
  bool BorderHotStored() const;
  void UpdateCheckPictures();
  void SetHot(bool value);
  void ReleaseHotItem();
  void HoverItems(int x, int y);
  void ShowItemHint(const String& hint);
  void ClickItems(int x, int y);
  void DeleteCharAt(bool before);
  void MoveCaretBy(int key, bool ctrl);
  void ImeStartComposition(TMessage& m);
  void ImeComposition(TMessage& m);
  void ContextMenu(TMessage& m);
  TColor EnabledColor(TColor color) const;

  String FTextHint;
  bool FTextHintHideInKey = false;
  std::unique_ptr<TFont> FFontHint;
  TColor FCursorColor = clBlack;
  bool FDisableIME = false;
  bool FAutoSelect = true;
  TEditCharCase FCharCase = ecNormal;
  TKvTextKind FTextKind = tkAll;
  bool FReadOnly = false;
  bool FBorderVisible = true;
  TKvResID FBorderNormal = u"KvSkinBorderNormal";
  TKvResID FBorderHot = u"KvSkinBorderHot";
  bool FShowCheckBox = false;
  bool FChecked = false;
  std::unique_ptr<TKvEditItems> FEdItems;
  std::unique_ptr<TKvSpaceSize> FSpace;
  std::unique_ptr<TSimpleTimer> FBlinkTimer;
  THintWindow* FHintWindow = nullptr;  // owned (component owner), made on first hint
  TPopupMenu* FDefaultMenu = nullptr;  // owned (component owner)
  uint8_t FSelColorAlpha = 255;
  bool FBlockWinMsg = false;
  bool FCursorVisible = true;
};

class TKvSkinEdit : public TKvSkinPngEdit {
  KV_CLASS(TKvSkinEdit, TKvSkinPngEdit)
 public:
  explicit TKvSkinEdit(TComponent* owner) : TKvSkinPngEdit(owner) {}
  static void Publish(TPublisher& p) { PublishEditProperties(p); }
};

}  // namespace kv
