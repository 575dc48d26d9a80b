// TWinControl: focus, tab order and keyboard handling, including the dialog keys a form
// handles for its controls (Tab, arrows, Enter, Esc).
#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsImpl.h"
#include "platform/vcl/DragSession.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace kv {

// Counts only windowed children. InsertControl uses this count to bound a new child's tab order.
int TWinControl::TabOrderCount() const {
  int n = 0;
  for (TControl* c : FControls) n += dynamic_cast<TWinControl*>(c) != nullptr;
  return n;
}

int TWinControl::TabOrder() const { return FTabOrder; }

void TWinControl::SetTabOrder(int value) {
  // Without a parent there are no siblings to renumber, so the value is stored as given.
  if (FParent == nullptr) {
    FTabOrder = value;
    return;
  }
  UpdateTabOrder(value);
}

// Moves this control to tab position value among its siblings, shifting the others.
void TWinControl::UpdateTabOrder(int value) {
  // Requires this control to be among its parent's children. The control is removed from the
  // ordered sibling list and reinserted at value, and the list is renumbered from 0 to count, so
  // orders stay dense. An out-of-range value puts it last. Example: A0, B1, C2 with C set to 0
  // gives C0, A1, B2.
  std::vector<TWinControl*> list;
  for (TControl* c : FParent->FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) list.push_back(w);
  std::stable_sort(list.begin(), list.end(),
                   [](TWinControl* a, TWinControl* b) { return a->FTabOrder < b->FTabOrder; });
  list.erase(std::find(list.begin(), list.end(), this));
  const int count = static_cast<int>(list.size());
  if (value < 0 || value > count) value = count;
  list.insert(list.begin() + value, this);
  for (int i = 0; i <= count; ++i) list[static_cast<size_t>(i)]->FTabOrder = i;
}

void TWinControl::SetTabStop(bool value) {
  if (FTabStop == value) return;
  FTabStop = value;
  if (FHandle != nullptr) {
    // Changes the style bit in place, so the window does not have to be recreated.
    LONG_PTR s = GetWindowLongPtr(FHandle, GWL_STYLE);
    SetWindowLongPtr(FHandle, GWL_STYLE, value ? (s | WS_TABSTOP) : (s & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// Checks this control and every ancestor; any one that is invisible or disabled makes focus
// impossible. Whether a window exists is not checked.
bool TWinControl::CanFocus() const {
  const TControl* c = this;
  while (c != nullptr) {
    if (!c->Visible() || !c->Enabled()) return false;
    c = c->Parent();
  }
  return true;
}

// Reports false when no window exists, without creating one.
bool TWinControl::Focused() const { return FHandle != nullptr && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  vcl::FocusControl(this);
}

// Depth first: each windowed child is followed by its own descendants, and every level is sorted
// by FTabOrder.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
  std::vector<TWinControl*> kids;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) kids.push_back(w);
  std::stable_sort(kids.begin(), kids.end(),
                   [](TWinControl* a, TWinControl* b) { return a->FTabOrder < b->FTabOrder; });
  for (TWinControl* w : kids) {
    list.push_back(w);
    w->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  auto at = std::find(list.begin(), list.end(), current);
  // When current is not in the list, the start is one before the first candidate in the walking
  // direction, so forward begins at index 0 and backward at n-1.
  int start = at == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(at - list.begin());
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    // The walk is circular and stops on returning to current, so current is never chosen. Example:
    // n 4 and current at 3, going forward, tries 0, 1 and 2.
    if (c == current) break;
    if ((!checkTabStop || c->FTabStop) && (!checkParent || c->FParent == this) && c->CanFocus())
      return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // checkParent is the opposite of checkTabStop: a Tab-style search accepts descendants at any
  // depth, otherwise only direct children count. Nothing happens when no control qualifies.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
    next->SetFocus();
}

void TWinControl::WMSetFocus(TMessage& m) {
  DefaultHandler(m);
  vcl::FocusChanged(this);
}

void TWinControl::WMKillFocus(TMessage& m) { DefaultHandler(m); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// --- keys

void TWinControl::WMKeyMessage(TMessage& m) {
  bool handled = false;
  switch (m.Msg) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: handled = DoKeyDown(m); break;
    case WM_KEYUP: case WM_SYSKEYUP: handled = DoKeyUp(m); break;
    case WM_CHAR: handled = DoKeyPress(m); break;
    default: break;
  }
  if (!handled) DefaultHandler(m);
}

// The form may consume the key first. A handler can change the key or zero it; zero swallows the
// message. A changed key is written back to WParam so the default procedure sees it.
bool TWinControl::DoKeyDown(TMessage& m) {
  if (vcl::FormPreviewsKey(this, m)) return true;
  uint16_t key = static_cast<uint16_t>(m.WParam);
  KeyDown(key, KeyDataToShiftState(m.LParam));
  if (key == 0) return true;
  m.WParam = key;
  return false;
}

bool TWinControl::DoKeyUp(TMessage& m) {
  if (vcl::FormPreviewsKey(this, m)) return true;
  uint16_t key = static_cast<uint16_t>(m.WParam);
  KeyUp(key, KeyDataToShiftState(m.LParam));
  if (key == 0) return true;
  m.WParam = key;
  return false;
}

// Same contract as DoKeyDown, for characters.
bool TWinControl::DoKeyPress(TMessage& m) {
  if (vcl::FormPreviewsKey(this, m)) return true;
  char16_t c = static_cast<char16_t>(m.WParam);
  KeyPress(c);
  if (c == 0) return true;
  m.WParam = c;
  return false;
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// CM_DIALOGKEY / CM_DIALOGCHAR travel through every child until one answers.
void TWinControl::CMDialogKey(TMessage& m) {
  // Iterates a copy, since a child's handler may change the list. The first child that answers
  // non-zero stops the search.
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0) {
      m.Result = 1;
      return;
    }
  }
  m.Result = 0;
}

void TWinControl::CMDialogChar(TMessage& m) {
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) {
      m.Result = 1;
      return;
    }
  }
  m.Result = 0;
}

// A key on its way to this control: Tab, arrows, Enter and Esc become dialog keys of the
// form unless the control asks for them (WM_GETDLGCODE, CM_WANTSPECIALKEY). Result 1: the
// form used the key and the control never sees it.
void TWinControl::CNKeyDown(TMessage& m) {
  // The result is preset to 1 so every early return means the key was consumed.
  m.Result = 1;
  // Esc ends a running drag before anyone else hears it.
  if (vcl::TDragSession::KeyDown(m.WParam)) return;
  // The control (or its handlers) gets first refusal on the key; lParam carries this control.
  if (Perform(CM_CHILDKEY, m.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
  LRESULT mask = 0;
  switch (m.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // A special key goes to the form only when the control wants it through neither
  // CM_WANTSPECIALKEY nor WM_GETDLGCODE. The form must also answer non-zero for the key to be
  // consumed.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, m.WParam, 0) == 0 &&
      (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0)
    if (TWinControl* form = vcl::ParentForm(this); form != nullptr && form->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0)
      return;
  // Result 0: the key goes on to the control as usual.
  m.Result = 0;
}

void TWinControl::CNChar(TMessage& m) {
  m.Result = 0;
  // Controls that ask for characters keep them; the form never sees them.
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) != 0) return;
  if (TWinControl* form = vcl::ParentForm(this); form != nullptr && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0)
    m.Result = 1;
}

// The key data is ignored; modifier state is read from GetKeyState, where a negative value means
// the key is down.
TShiftState KeyDataToShiftState(LPARAM) {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

}  // namespace kv
