// The edit controls of the control framework: TCustomMemo over the window system's multi-line
// edit, and TMemo.
//
// The edit's own behaviour (text, caret and selection, keys and mouse, word wrap, undo, the
// clipboard, scrolling and painting) lives in the window procedure EditWndProc, the procedure
// of the window class "EDIT". TCustomMemo makes it its default procedure, so every message a
// control class does not answer ends there, and a descendant can let the edit answer first
// (DefaultHandler) and then correct the answer.
//
// The edit keeps its text in its window: Lines and Text read and write it through WM_GETTEXT /
// WM_SETTEXT / EM_REPLACESEL. Line breaks are CR LF; a lone CR or LF given to the edit becomes
// CR LF.
#pragma once

#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"

namespace kv {

// clang-format off
// Edit styles.
constexpr uint32_t ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
  ES_UPPERCASE = 0x0008, ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040,
  ES_AUTOHSCROLL = 0x0080, ES_NOHIDESEL = 0x0100, ES_OEMCONVERT = 0x0400, ES_READONLY = 0x0800,
  ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
// Edit messages. Positions are character (UTF-16 unit) indexes into the text, CR LF counting 2.
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SCROLL = 0x00B5,
  EM_LINESCROLL = 0x00B6, EM_SCROLLCARET = 0x00B7, EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9,
  EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB, EM_LINELENGTH = 0x00C1,
  EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4, EM_LIMITTEXT = 0x00C5, EM_SETLIMITTEXT = 0x00C5,
  EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_LINEFROMCHAR = 0x00C9, EM_EMPTYUNDOBUFFER = 0x00CD,
  EM_GETFIRSTVISIBLELINE = 0x00CE, EM_SETREADONLY = 0x00CF, EM_GETLIMITTEXT = 0x00D5,
  EM_POSFROMCHAR = 0x00D6, EM_CHARFROMPOS = 0x00D7;
// Edit notifications (the high word of WM_COMMAND's wParam).
constexpr uint16_t EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300,
  EN_UPDATE = 0x0400, EN_ERRSPACE = 0x0500, EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601,
  EN_VSCROLL = 0x0602;
// clang-format on

// The edit's window procedure; any message it does not know goes to DefWindowProc.
//
// Message shapes where this window system differs from the platform (strings are Strings):
// EM_REPLACESEL's lParam is a `const String*` (wParam: the change can be undone);
// EM_GETLINE's wParam is the line and lParam a `String*` to fill; WM_SETFONT's wParam is a
// `const TFont*` the edit copies (null: the default font); EM_GETSEL's wParam and lParam are
// `int32_t*` (either may be null); EM_CHARFROMPOS answers the character index alone, all 32
// bits of it; EM_GETRECT fills a `TRect*`.
LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers the class "EDIT" (once).
void EnsureEditClass();

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
// Its published names, for every control with a CharCase property.
extern const TEnumNames kEditCharCaseNames;
using TBorderStyle = TFormBorderStyle;  // bsNone or bsSingle for controls

class TCustomMemo;

// The memo's lines: a view of the edit's text, one String per line. Every change goes
// through the window (or, before the window exists, the control's kept text).
class TMemoStrings : public TStrings {
  KV_CLASS(TMemoStrings, TStrings)
 public:
  explicit TMemoStrings(TCustomMemo* memo) : FMemo(memo) {}
  String Get(int index) const override;
  int GetCount() const override;
  void Put(int index, const String& s) override;
  void Insert(int index, const String& s) override;
  void Delete(int index) override;
  void Clear() override;
  void SetText(std::u16string_view text) override;

 protected:
  void SetUpdateState(bool updating) override;

 private:
  TCustomMemo* FMemo;
};

class TCustomMemo : public TWinControl {
  KV_CLASS(TCustomMemo, TWinControl)
 public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  void Dispatch(TMessage& message) override;

  TStrings& Lines() { return *FLines; }
  TStrings* LinesObject() const { return FLines; }
  void SetLines(const TStrings* value) { FLines->Assign(value); }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  // 0: no limit.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);

  bool Modified() const;
  void SetModified(bool value);
  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const;
  void SetSelLength(int value);
  String SelText() const;
  void SetSelText(const String& value);
  // The caret as (character in the line, line).
  TPoint CaretPos() const;
  void SetCaretPos(TPoint value);
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();
  bool CanUndo() const;
  void Clear();

  TNotifyEvent OnChange;

 protected:
  friend class TMemoStrings;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  const String& GetTextValue() const override;
  void KeyPress(char16_t& key) override;
  // EN_CHANGE from the edit: raises OnChange.
  virtual void Change();
  // The answer to the edit's colour question (CN_CTLCOLOREDIT / CN_CTLCOLORSTATIC): a brush
  // of Color.
  virtual void CNCtlColor(TMessage& m);
  LRESULT EditMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // The memo's own published properties, for the classes that publish them.
  static void PublishMemoProperties(TPublisher& p);

  TAlignment FAlignment = taLeftJustify;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  int FMaxLength = 0;
  bool FReadOnly = false;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
  bool FModified = false;  // kept while there is no window

 private:
  void CNCommand(TMessage& m);
  void WMGetDlgCode(TMessage& m);
  TMemoStrings* FLines = nullptr;
  HBRUSH FBrush = nullptr;
  TColor FBrushColor = clNone;
};

class TMemo : public TCustomMemo {
  KV_CLASS(TMemo, TCustomMemo)
 public:
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
  static void Publish(TPublisher& p);
};

}  // namespace kv
