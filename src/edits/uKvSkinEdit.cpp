// The edit's properties and its text model: text, caret, selection, filters, the clipboard
// and the horizontal scroll position. Input is in uKvSkinEditInput.cpp, painting and
// measuring in uKvSkinEditPaint.cpp.
#include "edits/uKvSkinEdit.h"

#include <algorithm>
#include <vector>

#include "edits/uKvEditText.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Input.h"
#include "skin/uKvComm.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinPngEdit)
KV_IMPLEMENT_CLASS(TKvSkinEdit)

using namespace edittext;

const TEnumNames kTextKindNames = {"tkAll", "tkEN", "tkNumInt", "tkNumReal", "tkENandNum"};

namespace {
constexpr char16_t kDefaultBorderNormal[] = u"KvSkinBorderNormal";
constexpr char16_t kDefaultBorderHot[] = u"KvSkinBorderHot";

int Size(const String& s) { return static_cast<int>(s.size()); }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

void TKvSkinPngEdit::PublishEditProperties(TPublisher& p) {
  using E = TKvSkinPngEdit;
  // The text is streamed as Text.
  p.Str("Caption", &E::Caption, &E::SetCaption).Stored(false);
  p.Integer("Color", &E::Color, &E::SetColor).Idents(ColorIdents()).Default(clWhite);
  p.Bool("ParentColor", &E::ParentColor, &E::SetParentColor).Default(0);
  p.Bool("TabStop", &E::TabStop, &E::SetTabStop).Default(1);
  p.Integer("Cursor", &E::Cursor, &E::SetCursor).Idents(CursorIdents()).Default(crIBeam);
  p.Str("Text", &E::Text, &E::SetText);
  p.Str("TextHint", &E::TextHint, &E::SetTextHint);
  p.Bool("TextHintHideInKey", &E::TextHintHideInKey, &E::SetTextHintHideInKey).Default(0);
  p.Object("FontHint", &E::FontHint);
  p.Integer("CursorColor", &E::CursorColor, &E::SetCursorColor).Idents(ColorIdents()).Default(clBlack);
  p.Bool("DisableIME", &E::DisableIME, &E::SetDisableIME).Default(0);
  p.Bool("AutoSelect", &E::AutoSelect, &E::SetAutoSelect).Default(1);
  p.Enum("CharCase", &E::CharCase, &E::SetCharCase, kEditCharCaseNames).Default(ecNormal);
  p.Enum("TextKind", &E::TextKind, &E::SetTextKind, kTextKindNames).Default(tkAll);
  p.Integer("MaxLength", &E::MaxLength, &E::SetMaxLength).Default(0);
  p.Bool("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(0);
  p.Bool("BorderVisible", &E::BorderVisible, &E::SetBorderVisible).Default(1);
  p.Str("BorderNormal", &E::BorderNormal, &E::SetBorderNormal).Stored(&E::BorderNormalStored);
  p.Str("BorderHot", &E::BorderHot, &E::SetBorderHot).Stored(&E::BorderHotStored);
  // The items come first: a streamed check item is found there again (see SetShowCheckBox).
  p.Object("EdItems", &E::EdItems);
  p.Bool("ShowCheckBox", &E::ShowCheckBox, &E::SetShowCheckBox).Default(0);
  p.Bool("Checked", &E::Checked, &E::SetChecked).Default(0);
  p.Object("Space", &E::Space);
  p.Event("OnChange", &E::OnChange);
}

TKvSkinPngEdit::TKvSkinPngEdit(TComponent* owner)
    : TKvSkinCustomControl(owner),
      FFontHint(std::make_unique<TFont>()),
      FSpace(std::make_unique<TKvSpaceSize>()),
      FBlinkTimer(std::make_unique<TSimpleTimer>(500, [this](TObject* sender) { DoBlink(sender); })) {
  FEdItems = std::make_unique<TKvEditItems>(this, GetItemClass());
  SetBounds(Left(), Top(), 120, 26);
  SetCursor(crIBeam);
  SetTabStop(true);
  SetControlStyle(ControlStyle() | csCaptureMouse | csClickEvents | csDoubleClicks);
  FFontHint->SetColor(static_cast<TColor>(0xB2B2B2));
  FFontHint->SetOnChange([this](TObject*) { Invalidate(); });
  FSpace->SetLeft(4);
  FSpace->SetTop(6);
  FSpace->SetRight(4);
  FSpace->SetBottom(6);
  FSpace->SetOnChange([this](TObject*) {
    CalcFirstDisplayChar();
    Invalidate();
  });
  FDefaultMenu = new TPopupMenu(this);
  FDefaultMenu->OnPopup = [this](TObject* sender) { DoDefaultPopupMenuPopupUp(sender); };
}

TKvSkinPngEdit::~TKvSkinPngEdit() = default;

void TKvSkinPngEdit::BeforeDestruction() {
  FBlinkTimer->Stop(true);
  FEdItems->DetachEdit();
  FCheckItem = nullptr;
  TKvSkinCustomControl::BeforeDestruction();
}

bool TKvSkinPngEdit::BorderNormalStored() const { return FBorderNormal != kDefaultBorderNormal; }
bool TKvSkinPngEdit::BorderHotStored() const { return FBorderHot != kDefaultBorderHot; }

// --- simple properties

void TKvSkinPngEdit::SetTextHint(const String& value) {
  if (FTextHint == value) return;
  FTextHint = value;
  Invalidate();
}

void TKvSkinPngEdit::SetTextHintHideInKey(bool value) {
  if (FTextHintHideInKey == value) return;
  FTextHintHideInKey = value;
  Invalidate();
}

void TKvSkinPngEdit::SetCursorColor(TColor value) {
  if (FCursorColor == value) return;
  FCursorColor = value;
  Invalidate();
}

// Changing the case or the filter re-cases the text at the next paint; it does not filter it.
void TKvSkinPngEdit::SetCharCase(TEditCharCase value) {
  if (FCharCase == value) return;
  FCharCase = value;
  FCharCaseChanged = true;
  Invalidate();
}

void TKvSkinPngEdit::SetTextKind(TKvTextKind value) {
  if (FTextKind == value) return;
  FTextKind = value;
  FTextKindChanged = true;
  Invalidate();
}

void TKvSkinPngEdit::SetReadOnly(bool value) {
  if (FReadOnly == value) return;
  FReadOnly = value;
  Invalidate();
}

void TKvSkinPngEdit::SetBorderVisible(bool value) {
  if (FBorderVisible == value) return;
  FBorderVisible = value;
  Invalidate();
}

void TKvSkinPngEdit::SetBorderNormal(const TKvResID& value) {
  if (FBorderNormal == value) return;
  FBorderNormal = value;
  Invalidate();
}

void TKvSkinPngEdit::SetBorderHot(const TKvResID& value) {
  if (FBorderHot == value) return;
  FBorderHot = value;
  Invalidate();
}

void TKvSkinPngEdit::SetSelColorAlpha(uint8_t value) {
  if (FSelColorAlpha == value) return;
  FSelColorAlpha = value;
  Invalidate();
}

void TKvSkinPngEdit::SetCursorVisible(bool value) {
  if (FCursorVisible == value) return;
  FCursorVisible = value;
  if (!FHot || FEdItems->HotIndex() < 0) SetCursor(value ? crIBeam : crDefault);
  Invalidate();
}

// --- the check item

namespace {
bool IsCheckPicture(const TKvResID& id) {
  return id == u"KvSkinCheckedCheckbox_18" || id == u"KvSkinUncheckedCheckbox_18";
}
}  // namespace

// The check item is an ordinary member of EdItems, so it is streamed with them; an edit read
// from a stream takes the streamed one back instead of adding a second.
void TKvSkinPngEdit::SetShowCheckBox(bool value) {
  if (FShowCheckBox == value) return;
  FShowCheckBox = value;
  for (int i = 0; value && FCheckItem == nullptr && i < FEdItems->Count(); ++i)
    if (IsCheckPicture(FEdItems->Items(i)->Image())) FCheckItem = FEdItems->Items(i);
  if (value && FCheckItem == nullptr) {
    FCheckItem = CreateNewItem();
    FCheckItem->Pos()->SetX(5);
    FCheckItem->Pos()->SetY(6);
    FCheckItem->Pos()->SetAlign(agLeft);
    FCheckItem->SetKind(ikButton);
  }
  if (FCheckItem != nullptr) {
    UpdateCheckPictures();
    FCheckItem->SetVisible(value);
  }
  CalcFirstDisplayChar();
  Invalidate();
}

void TKvSkinPngEdit::SetChecked(bool value) {
  if (FChecked == value) return;
  FChecked = value;
  UpdateCheckPictures();
  Invalidate();
}

// The hover pictures carry the names the built-in skin gives them.
void TKvSkinPngEdit::UpdateCheckPictures() {
  if (FCheckItem == nullptr) return;
  FCheckItem->SetImage(FChecked ? u"KvSkinCheckedCheckbox_18" : u"KvSkinUncheckedCheckbox_18");
  FCheckItem->SetImageHot(FChecked ? u"KvSkinCheckedCheckbox_h_18" : u"KvSkinUncheckedCheckbox_h_18");
}

// --- items

TKvEditItem* TKvSkinPngEdit::CreateNewItem() {
  // The item class's factory makes the item inside the collection it is given.
  return static_cast<TKvEditItem*>(GetItemClass().Create(FEdItems.get()));
}

const TClassInfo& TKvSkinPngEdit::GetItemClass() const { return TKvEditItem::StaticClassInfo(); }
const TClassInfo& TKvSkinPngEdit::GetItemsClass() const { return TKvEditItems::StaticClassInfo(); }

void TKvSkinPngEdit::ItemRemoving(TKvEditItem* item) {
  if (item == FCheckItem) {
    FCheckItem = nullptr;
    FShowCheckBox = false;
  }
  if (HandleAllocated() && FHintWindow != nullptr) FHintWindow->ReleaseHandle();
  Invalidate();
}

TPopupMenu* TKvSkinPngEdit::GetPopupMenu() const { return PopupMenu() != nullptr ? PopupMenu() : FDefaultMenu; }

// --- text

void TKvSkinPngEdit::SetText(const String& value) {
  FModified = false;
  if (value == FText) return;
  const int max = GetMaxLength();
  String text = max > 0 ? CutUnits(value, max) : value;
  FText = TextHandle(text, true, true);
  FCursorPos = 0;
  FSelPoint1 = FSelPoint2 = 0;
  FFirstDisplayChar = 1;
  FPendingHigh = 0;
  CalcFirstDisplayChar();
  Change();
}

void TKvSkinPngEdit::Clear() { SetText(String()); }

void TKvSkinPngEdit::SetMaxLength(int value) {
  FMaxLength = std::max(value, 0);
  if (FMaxLength > 0 && Size(FText) > FMaxLength) SetText(CutUnits(FText, FMaxLength));
}

namespace {

// Whether the case and filter rules of a number kind accept one more '-' in the scan.
bool MinusAllowed(const String& reference, int insertAt) {
  if (reference.find(u'-') != String::npos) return false;
  return reference.empty() || insertAt == 0;
}

}  // namespace

// Case first; then, unless the filter is off or only the case is asked for, the value is
// scanned unit by unit against the text around the insertion point (the text without its
// selection). A number kind takes nothing unless the whole value fits its grammar.
String TKvSkinPngEdit::TextHandle(const String& value, bool clearText, bool resetText) {
  String cased = value;
  if (FCharCase == ecUpperCase) cased = UpperCase(value);
  else if (FCharCase == ecLowerCase) cased = LowerCase(value);
  if (FTextKind == tkAll || !resetText) return cased;

  const int selStart = clearText ? 0 : SelStart();
  const String reference = clearText ? String() : FText.substr(0, static_cast<size_t>(selStart)) +
                                                       FText.substr(static_cast<size_t>(selStart + SelLength()));
  const bool number = FTextKind == tkNumInt || FTextKind == tkNumReal;
  if (number && !FitsNumber(FTextKind, value, true)) return String();

  String result;
  int dots = 0;
  for (const char16_t c : cased) {
    switch (FTextKind) {
      case tkEN:
        if (IsAsciiLetter(c)) result += c;
        break;
      case tkENandNum:
        if (IsAsciiLetter(c) || IsDigit(c) || c == u'-' || c == u'.') result += c;
        break;
      case tkNumInt:
      case tkNumReal:
        if (c == u'-') {
          if (!MinusAllowed(reference, selStart)) return result;
        } else if (c == u'.' && FTextKind == tkNumReal) {
          ++dots;
          const bool referenceHasDot = reference.find(u'.') != String::npos;
          if ((referenceHasDot && value.size() == 1) || dots > 1) return result;
        } else if (!IsDigit(c)) {
          break;
        }
        result += c;
        break;
      case tkAll: result += c; break;
    }
  }
  return result;
}

// The value replaces the selection (or goes in at the caret) cut to the room MaxLength
// leaves, never inside a surrogate pair; the text after the insertion point is kept whole.
// Input of which nothing can go in (filtered out, or no room) changes nothing, the selection
// included, and a number kind refuses a change whose result would not fit its grammar.
void TKvSkinPngEdit::SetSelText(const String& value) {
  if (FReadOnly) return;
  const String filtered = TextHandle(value, false, true);
  const int from = SelStart(), to = from + SelLength();
  String inserted = filtered;
  const int max = GetMaxLength();
  if (max > 0) inserted = CutUnits(filtered, std::max(0, max - (Size(FText) - (to - from))));
  if (!value.empty() && inserted.empty()) return;
  if (inserted.empty() && from == to) return;
  const String result = FText.substr(0, static_cast<size_t>(from)) + inserted + FText.substr(static_cast<size_t>(to));
  if (!FitsNumber(FTextKind, result, true) && FitsNumber(FTextKind, FText, true)) return;
  ReplaceRange(from, to, inserted);
}

void TKvSkinPngEdit::ReplaceRange(int from, int to, const String& text) {
  FText.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), text);
  FCursorPos = from + Size(text);
  FSelPoint1 = FSelPoint2 = FCursorPos;
  FModified = true;
  CalcFirstDisplayChar();
  Change();
}

void TKvSkinPngEdit::Change() {
  RestartBlink();
  Invalidate();
  if (!FCMFontChanged && OnChange) OnChange(this);
}

// --- caret and selection

void TKvSkinPngEdit::SetCursorPos(int value) {
  value = std::clamp(value, 0, Size(FText));
  RestartBlink();
  const int old = FCursorPos;
  value = PairEdge(FText, value, value < old);
  FCursorPos = value;
  const bool extend = ((FShiftState & ssShift) != 0 && FKeyHandling > 0) || (FMouseButtons & MouseButtonBit(mbLeft)) != 0;
  if (extend) {
    if (FSelPoint2 == old) FSelPoint2 = value;
    else if (FSelPoint1 == old) FSelPoint1 = value;
    else FSelPoint1 = FSelPoint2 = value;
  } else {
    FSelPoint1 = FSelPoint2 = value;
  }
  CalcFirstDisplayChar();
  Invalidate();
}

int TKvSkinPngEdit::SelStart() const { return std::min(FSelPoint1, FSelPoint2); }
int TKvSkinPngEdit::SelLength() const { return std::abs(FSelPoint1 - FSelPoint2); }

// The caret goes with the selection start, so what is typed next goes in there.
void TKvSkinPngEdit::SetSelStart(int value) {
  value = PairEdge(FText, std::clamp(value, 0, Size(FText)), true);
  FSelPoint1 = FSelPoint2 = FCursorPos = value;
  CalcFirstDisplayChar();
  Invalidate();
}

// Also in a read-only edit: selecting changes no text. The caret goes to the moved end.
void TKvSkinPngEdit::SetSelLength(int value) {
  const int start = SelStart();
  const int end = PairEdge(FText, std::clamp(start + std::max(value, 0), start, Size(FText)), false);
  if (FSelPoint1 > FSelPoint2) {
    FSelPoint2 = start;
    FSelPoint1 = end;
    FCursorPos = FSelPoint1;
  } else {
    FSelPoint1 = start;
    FSelPoint2 = end;
    FCursorPos = FSelPoint2;
  }
  CalcFirstDisplayChar();
  Invalidate();
}

String TKvSkinPngEdit::SelText() const {
  return FText.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
}

int TKvSkinPngEdit::GetSelTextBuf(char16_t* buffer, int bufSize) {
  if (buffer == nullptr || bufSize <= 0) return 0;
  const String sel = SelText();
  const int count = std::min(bufSize, Size(sel));
  std::copy_n(sel.begin(), count, buffer);
  return count;
}

void TKvSkinPngEdit::ClearSelection() { SetSelText(String()); }

void TKvSkinPngEdit::SelectAll() {
  SetSelStart(0);
  SetSelLength(Size(FText));
}

// --- clipboard

void TKvSkinPngEdit::CopyToClipboard() {
  if (FDisableCopy || SelLength() == 0) return;
  if (!OpenClipboard(WindowHandle())) return;
  EmptyClipboard();
  SetClipboardText(SelText());
  CloseClipboard();
}

void TKvSkinPngEdit::CutToClipboard() {
  if (FDisableCopy || FReadOnly || SelLength() == 0) return;
  CopyToClipboard();
  ReplaceRange(SelStart(), SelStart() + SelLength(), String());
}

void TKvSkinPngEdit::PasteFromClipboard() {
  if (FReadOnly || !OpenClipboard(WindowHandle())) return;
  const std::optional<String> text = GetClipboardText();
  CloseClipboard();
  if (!text || text->empty()) return;
  SetSelText(text->substr(0, text->find_first_of(u"\r\n")));
}

// --- horizontal scrolling

// Keeps the caret in view: at least one character left of it when it moved left out of view,
// the text up to it no wider than the room between the margins when it moved right.
void TKvSkinPngEdit::CalcFirstDisplayChar() {
  if (FText.empty()) {
    FFirstDisplayChar = 1;
    return;
  }
  // An edit before the view may have left its start past the end or inside a pair.
  FFirstDisplayChar = PairEdge(FText, std::clamp(FFirstDisplayChar, 1, Size(FText)) - 1, true) + 1;
  if (FCursorPos < FFirstDisplayChar) FFirstDisplayChar = PairEdge(FText, std::max(1, FCursorPos) - 1, true) + 1;
  const int margin = (FSpace->Active() ? SpaceLeft() + SpaceRight() : 12) + FLeftOffset + FRightOffset;
  const int available = Width() - margin;
  if (available <= 0) {
    FFirstDisplayChar = 1;
    return;
  }
  // The first character from which the text up to the caret is narrower than the room (the
  // one just before the caret when none is): the width only shrinks as the start moves right,
  // so a binary search over the character starts finds it with few measurements, which keeps
  // End in a long text cheap.
  std::vector<int> starts;
  for (int i = FFirstDisplayChar - 1; i < FCursorPos; i = NextChar(FText, i)) starts.push_back(i);
  if (starts.empty()) return;
  const auto fits = [&](int start) { return GetTextWidth(start + 1, FCursorPos - start, FText) < available; };
  size_t lo = 0, hi = starts.size() - 1;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (fits(starts[mid])) hi = mid;
    else lo = mid + 1;
  }
  FFirstDisplayChar = starts[lo] + 1;
}

}  // namespace kv
