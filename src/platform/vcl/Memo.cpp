// TCustomMemo: the framework's side of the multi-line edit. It keeps the settings, makes the
// window's styles follow them (a style change makes the window again, keeping the text),
// answers the edit's colour question with a brush of Color, turns EN_CHANGE into Change and
// decides which dialog keys the edit gets (WantReturns, WantTabs).
#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

// Each setting is a field that CreateParams turns into window styles. Setters whose setting has no
// message for a live window call RecreateWnd. DestroyWnd saves the text and the modified flag into
// FText and FModified, and CreateWnd sends the font, the length limit and the modified flag back
// to the new window. While there is no window, EditMessage returns 0, so getters that read the
// edit give 0 and setters only change their fields. TMemoStrings reads and writes FText directly
// when there is no window.
KV_IMPLEMENT_CLASS(TCustomMemo)
KV_IMPLEMENT_CLASS(TMemo)

const TEnumNames kEditCharCaseNames = {"ecNormal", "ecUpperCase", "ecLowerCase"};

namespace {
const TEnumNames kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const TEnumNames kBorderStyleNames = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const TEnumNames kScrollStyleNames = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
}  // namespace

void TCustomMemo::Publish(TPublisher& p) {
  using C = TCustomMemo;
  // The text is streamed as Lines.
  p.Str("Caption", &C::Caption, &C::SetCaption).Stored(false);
  // Color, ParentColor and TabStop default to the values the constructor sets (clWindow, false,
  // true), so a new memo streams none of them; keep each pair in step.
  p.Integer("Color", &C::Color, &C::SetColor).Idents(ColorIdents()).Default(clWindow);
  p.Bool("ParentColor", &C::ParentColor, &C::SetParentColor).Default(0);
  p.Bool("TabStop", &C::TabStop, &C::SetTabStop).Default(1);
}

// Publish does not call this, so these properties show only on subclasses that call it, as TMemo
// does.
void TCustomMemo::PublishMemoProperties(TPublisher& p) {
  using C = TCustomMemo;
  p.Enum("Alignment", &C::Alignment, &C::SetAlignment, kAlignmentNames).Default(taLeftJustify);
  p.Enum("BorderStyle", &C::BorderStyle, &C::SetBorderStyle, kBorderStyleNames).Default(bsSingle);
  p.Enum("CharCase", &C::CharCase, &C::SetCharCase, kEditCharCaseNames).Default(ecNormal);
  p.Bool("HideSelection", &C::HideSelection, &C::SetHideSelection).Default(1);
  p.Object("Lines", &C::LinesObject);
  p.Integer("MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
  p.Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(0);
  p.Enum("ScrollBars", &C::ScrollBars, &C::SetScrollBars, kScrollStyleNames).Default(ssNone);
  p.Bool("WantReturns", &C::WantReturns, &C::SetWantReturns).Default(1);
  p.Bool("WantTabs", &C::WantTabs, &C::SetWantTabs).Default(0);
  p.Bool("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(1);
  p.Event("OnChange", &C::OnChange);
}

void TMemo::Publish(TPublisher& p) { PublishMemoProperties(p); }

TCustomMemo::TCustomMemo(TComponent* owner) : TWinControl(owner) {
  // The edit class must exist before any window is made; FDefWndProc is where unhandled messages
  // go, and GetTextValue calls it directly.
  EnsureEditClass();
  FDefWndProc = &EditWndProc;
  // Naming a memo does not put the name into its text.
  FControlStyle &= ~csSetCaption;
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  // New memos start at 185 by 89 pixels.
  FWidth = 185;
  FHeight = 89;
  // FLines is freed in BeforeDestruction, not in the destructor, together with the brush.
  FLines = new TMemoStrings(this);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::BeforeDestruction() {
  TWinControl::BeforeDestruction();
  delete FLines;
  FLines = nullptr;
  // FBrush stays null until the first colour message, so there may be nothing to delete.
  if (FBrush != nullptr) DeleteObject(FBrush);
  FBrush = nullptr;
}

// --- the window

void TCustomMemo::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  // ES_AUTOHSCROLL stops a multi-line edit from wrapping, so it is set only when WordWrap is off.
  if (!FWordWrap) params.Style |= ES_AUTOHSCROLL;
  if (FAlignment == taRightJustify) params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) params.Style |= ES_CENTER;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
  if (FReadOnly) params.Style |= ES_READONLY;
  if (!FHideSelection) params.Style |= ES_NOHIDESEL;
  if (FCharCase == ecUpperCase) params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) params.Style |= ES_LOWERCASE;
  // Only bsSingle gives a border; SetBorderStyle folds every other style into bsSingle or bsNone.
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
  params.WindowClass.hCursor = LoadCursor(IDC_IBEAM);
}

void TCustomMemo::CreateWnd() {
  TWinControl::CreateWnd();
  // These three are not styles, so each new window gets them again after the base creates it.
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(&Font()), 0);
  // A limit of 0 asks the edit for its default maximum.
  SendMessage(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  SendMessage(FHandle, EM_SETMODIFY, FModified ? 1 : 0, 0);
}

void TCustomMemo::DestroyWnd() {
  if (FHandle != nullptr) {
    // Saved before the window goes, so that a RecreateWnd after a style change keeps the text and
    // the modified flag.
    FText = GetTextValue();
    FModified = EditMessage(EM_GETMODIFY) != 0;
  }
  TWinControl::DestroyWnd();
}

// The text lives in the window while there is one.
const String& TCustomMemo::GetTextValue() const {
  // Without a window the kept text is returned. Otherwise the window's text is read into the
  // mutable FTextCache, and the returned reference stays valid only until the next call.
  if (FHandle == nullptr) return FText;
  FTextCache.clear();
  const LRESULT length = CallWindowProc(FDefWndProc, FHandle, WM_GETTEXTLENGTH, 0, 0);
  CallWindowProc(FDefWndProc, FHandle, WM_GETTEXT, static_cast<WPARAM>(length), PtrToLParam(&FTextCache));
  return FTextCache;
}

LRESULT TCustomMemo::EditMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  // Returning 0 without a window lets the getters and setters below run before the window exists.
  return FHandle != nullptr ? SendMessage(FHandle, msg, wParam, lParam) : 0;
}

// --- settings

void TCustomMemo::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  RecreateWnd();
}

void TCustomMemo::SetBorderStyle(TBorderStyle value) {
  // Any value but bsNone is stored as bsSingle, e.g. bsSizeable becomes bsSingle, so setting
  // bsSizeable on a bsSingle memo does nothing.
  value = value == bsNone ? bsNone : bsSingle;
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TCustomMemo::SetCharCase(TEditCharCase value) {
  if (FCharCase == value) return;
  FCharCase = value;
  RecreateWnd();
}

void TCustomMemo::SetHideSelection(bool value) {
  if (FHideSelection == value) return;
  FHideSelection = value;
  RecreateWnd();
}

void TCustomMemo::SetMaxLength(int value) {
  // A negative length becomes 0. The edit takes the new limit live, so there is no recreation.
  FMaxLength = std::max(0, value);
  EditMessage(EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength));
}

void TCustomMemo::SetReadOnly(bool value) {
  if (FReadOnly == value) return;
  FReadOnly = value;
  // EM_SETREADONLY changes a live edit, so unlike the other style settings this needs no
  // RecreateWnd.
  EditMessage(EM_SETREADONLY, value ? 1 : 0);
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  RecreateWnd();
}

// --- selection and editing

bool TCustomMemo::Modified() const { return FHandle != nullptr ? EditMessage(EM_GETMODIFY) != 0 : FModified; }

void TCustomMemo::SetModified(bool value) {
  // Both the field and the window are set, so the flag holds with or without a window.
  FModified = value;
  EditMessage(EM_SETMODIFY, value ? 1 : 0);
}

int TCustomMemo::SelStart() const {
  int32_t from = 0;
  // Only the start is asked for; the null lParam skips the end.
  EditMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&from), 0);
  return from;
}

// Start and end are both set to value, so the selection collapses to a caret there.
void TCustomMemo::SetSelStart(int value) { EditMessage(EM_SETSEL, static_cast<WPARAM>(value), value); }

int TCustomMemo::SelLength() const {
  int32_t from = 0, to = 0;
  EditMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&from), PtrToLParam(&to));
  return to - from;
}

void TCustomMemo::SetSelLength(int value) {
  const int start = SelStart();
  // The start is kept and the end moved, e.g. start 4 and value 3 select characters 4 to 7.
  EditMessage(EM_SETSEL, static_cast<WPARAM>(start), start + value);
}

String TCustomMemo::SelText() const {
  int32_t from = 0, to = 0;
  EditMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&from), PtrToLParam(&to));
  // The selection is cut from the whole text by its offsets.
  return GetTextValue().substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

void TCustomMemo::SetSelText(const String& value) { EditMessage(EM_REPLACESEL, 0, PtrToLParam(&value)); }

TPoint TCustomMemo::CaretPos() const {
  const int start = SelStart();
  // The line comes from the caret's character offset, and the column is that offset less the
  // line's first offset. For the text "ab\r\ncd" with the caret at 5, the line is 1 and its first
  // offset is 4, giving {1, 1}.
  const auto line = static_cast<int>(EditMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(start)));
  return {start - static_cast<int>(EditMessage(EM_LINEINDEX, static_cast<WPARAM>(line))), line};
}

void TCustomMemo::SetCaretPos(TPoint value) {
  // This is the reverse of CaretPos: the line's first offset plus the column, set as an empty
  // selection.
  const LRESULT index = EditMessage(EM_LINEINDEX, static_cast<WPARAM>(value.Y)) + value.X;
  EditMessage(EM_SETSEL, static_cast<WPARAM>(index), index);
}

// The range 0 to -1 selects the whole text.
void TCustomMemo::SelectAll() { EditMessage(EM_SETSEL, 0, -1); }
void TCustomMemo::ClearSelection() { EditMessage(WM_CLEAR); }
void TCustomMemo::CopyToClipboard() { EditMessage(WM_COPY); }
void TCustomMemo::CutToClipboard() { EditMessage(WM_CUT); }
void TCustomMemo::PasteFromClipboard() { EditMessage(WM_PASTE); }
void TCustomMemo::Undo() { EditMessage(WM_UNDO); }
bool TCustomMemo::CanUndo() const { return EditMessage(EM_CANUNDO) != 0; }
void TCustomMemo::Clear() { SetText(String()); }

// --- messages

void TCustomMemo::Change() {
  if (OnChange) OnChange(this);
}

void TCustomMemo::KeyPress(char16_t& key) {
  TWinControl::KeyPress(key);
  // The base runs first, so OnKeyPress still sees Enter; only then is it dropped so the edit makes
  // no line break.
  if (key == u'\r' && !FWantReturns) key = 0;
}

void TCustomMemo::CNCommand(TMessage& m) {
  // Of the edit's notifications, only EN_CHANGE is acted on.
  if (HIWORD(m.WParam) == EN_CHANGE) Change();
}

void TCustomMemo::CNCtlColor(TMessage& m) {
  // A brush is made on first use and remade only when Color differs from the colour it was made
  // with. The old one is deleted first, so there is at most one brush at a time.
  if (FBrush == nullptr || FBrushColor != FColor) {
    if (FBrush != nullptr) DeleteObject(FBrush);
    FBrush = CreateSolidBrush(static_cast<uint32_t>(ColorToRGB(FColor)));
    FBrushColor = FColor;
  }
  m.Result = reinterpret_cast<LRESULT>(FBrush);
}

// The edit wants every key; the memo gives Tab and Enter to the form unless it wants them.
void TCustomMemo::WMGetDlgCode(TMessage& m) {
  // The edit's own answer is taken first, then only the Tab and Enter bits are changed.
  DefaultHandler(m);
  if (FWantTabs) m.Result |= DLGC_WANTTAB;
  else m.Result &= ~DLGC_WANTTAB;
  // Clearing DLGC_WANTALLKEYS lets Enter go to the form, e.g. to its default button.
  if (!FWantReturns) m.Result &= ~DLGC_WANTALLKEYS;
}

void TCustomMemo::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND: CNCommand(m); return;
    // A read-only or disabled edit asks with the static colour message, so both get the same
    // brush.
    case CN_CTLCOLOREDIT: case CN_CTLCOLORSTATIC: CNCtlColor(m); return;
    case WM_GETDLGCODE: WMGetDlgCode(m); return;
    case CM_FONTCHANGED:
      TWinControl::Dispatch(m);
      // The font is resent with a redraw, since the window keeps its own font.
      if (FHandle != nullptr) SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(&Font()), 1);
      return;
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
      TWinControl::Dispatch(m);
      // Repainting makes the edit ask for its colour again, so CNCtlColor can make a brush of the
      // new Color.
      Invalidate();
      return;
    default: TWinControl::Dispatch(m);
  }
}

}  // namespace kv
