// Mouse and keyboard from the server as the window system's raw input, and the input method
// (XIM) as its composition messages.
//
// A key press goes to the window system as its virtual key. When the window system would
// type the same character for that key (a US layout's rules), that is all; when the layout or
// the input method gives another text, the key goes as VK_PROCESSKEY and the text follows as
// WM_CHAR, so nothing is typed twice.
#include <clocale>
#include <cstring>

#include "platform/win/Input.h"
#include "platform/win/WinConsts.h"
#include "platform/win/Window.h"

#include "platform/backend/x11/X11Impl.h"
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace kv::x11 {

namespace {

struct TKeyMap {
  KeySym sym;
  UINT vk;
};

constexpr TKeyMap kNamedKeys[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB}, {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_space, VK_SPACE}, {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL}, {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU}, {XK_Meta_L, VK_MENU},
    {XK_Prior, VK_PRIOR}, {XK_Next, VK_NEXT}, {XK_End, VK_END}, {XK_Home, VK_HOME}, {XK_Left, VK_LEFT},
    {XK_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN}, {XK_Insert, VK_INSERT}, {XK_Delete, VK_DELETE},
    {XK_KP_Prior, VK_PRIOR}, {XK_KP_Next, VK_NEXT}, {XK_KP_End, VK_END}, {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT}, {XK_KP_Up, VK_UP}, {XK_KP_Right, VK_RIGHT}, {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE}, {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F},
};

// The US layout's symbol keys: the unshifted and shifted character of each virtual key.
constexpr char kPlainSymbols[] = "`-=[]\\;',./";
constexpr char kShiftedSymbols[] = "~_+{}|:\"<>?";
constexpr UINT kSymbolVks[] = {0xC0, 0xBD, 0xBB, 0xDB, 0xDD, 0xDC, 0xBA, 0xDE, 0xBC, 0xBE, 0xBF};
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The virtual key of the physical key (its keysym without modifiers), 0 when none.
UINT VirtualKey(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<UINT>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<UINT>(sym);
  if (sym >= XK_0 && sym <= XK_9) return static_cast<UINT>(sym);
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<UINT>(0x60 + (sym - XK_KP_0));
  if (sym >= XK_F1 && sym <= XK_F24) return static_cast<UINT>(VK_F1 + (sym - XK_F1));
  for (const TKeyMap& k : kNamedKeys)
    if (k.sym == sym) return k.vk;
  if (sym < 0x80)
    if (const char* p = std::strchr(kPlainSymbols, static_cast<int>(sym)); p != nullptr && sym != 0)
      return kSymbolVks[p - kPlainSymbols];
  return 0;
}

// The character the window system types for vk with this Shift / Caps Lock state.
char16_t UsChar(UINT vk, bool shift, bool caps) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<char16_t>(shift != caps ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return shift ? static_cast<char16_t>(kShiftedDigits[vk - '0']) : static_cast<char16_t>(vk);
  if (vk >= 0x60 && vk <= 0x69) return static_cast<char16_t>(u'0' + (vk - 0x60));
  if (vk == VK_SPACE) return u' ';
  for (size_t i = 0; i < std::size(kSymbolVks); ++i)
    if (kSymbolVks[i] == vk) return static_cast<char16_t>(shift ? kShiftedSymbols[i] : kPlainSymbols[i]);
  return 0;
}

std::string LookupText(TX11State& s, XKeyEvent& ev, KeySym& sym) {
  char buf[64];
  const Window xid = ev.window;
  const TXWindow* xw = Mirror(s, WindowOf(s, xid));
  if (xw != nullptr && xw->xic != nullptr) {
    Status status = 0;
    int n = Xutf8LookupString(xw->xic, &ev, buf, sizeof buf, &sym, &status);
    if (status == XBufferOverflow) {
      std::string big(static_cast<size_t>(n), '\0');
      n = Xutf8LookupString(xw->xic, &ev, big.data(), n, &sym, &status);
      return big.substr(0, static_cast<size_t>(std::max(0, n)));
    }
    if (status == XLookupChars || status == XLookupBoth) return std::string(buf, static_cast<size_t>(n));
    return std::string();
  }
  const int n = XLookupString(&ev, buf, sizeof buf, &sym, nullptr);
  return StringToUtf8(Latin1ToString(std::string_view(buf, static_cast<size_t>(std::max(0, n)))));
}

void KeyEvent(TX11State& s, XKeyEvent& ev, bool down) {
  const KeySym base = XkbKeycodeToKeysym(s.dpy, static_cast<KeyCode>(ev.keycode), 0, 0);
  const UINT physical = VirtualKey(base);
  if (!down) {
    const UINT vk = s.downAs[ev.keycode & 0xFF] != 0 ? s.downAs[ev.keycode & 0xFF] : physical;
    s.downAs[ev.keycode & 0xFF] = 0;
    if (vk != 0) QueueKey(vk, false);
    return;
  }
  KeySym sym = NoSymbol;
  const std::string text = LookupText(s, ev, sym);
  const String typed = Utf8ToString(text);
  // A key event without a key code is the input method handing over its result (a server's
  // commit, a finished compose sequence): it arrives as the result of a composition, which a
  // window without an input context gets as typed characters.
  if ((s.composing || ev.keycode == 0) && !typed.empty()) {
    s.composing = false;
    ImeCommit(typed);
    return;
  }
  const bool shift = (ev.state & ShiftMask) != 0, caps = (ev.state & LockMask) != 0;
  const bool command = (ev.state & (ControlMask | Mod1Mask)) != 0;
  const bool printable = typed.size() == 1 && typed[0] >= 0x20 && typed[0] != 0x7F;
  UINT vk = physical;
  if (printable && !command && (physical == 0 || UsChar(physical, shift, caps) != typed[0])) vk = VK_PROCESSKEY;
  if (vk == 0 && typed.empty()) return;
  if (vk == 0) vk = VK_PROCESSKEY;
  s.downAs[ev.keycode & 0xFF] = vk;
  QueueKey(vk, true);
  if (vk == VK_PROCESSKEY && !typed.empty()) QueueText(typed);
}

void ButtonEvent(const XButtonEvent& ev, bool down) {
  const TPoint at{ev.x_root, ev.y_root};
  switch (ev.button) {
    case Button1: QueueMouseButton(TMouseButton::Left, down, at); break;
    case Button2: QueueMouseButton(TMouseButton::Middle, down, at); break;
    case Button3: QueueMouseButton(TMouseButton::Right, down, at); break;
    case Button4: if (down) QueueMouseWheel(120, at); break;
    case Button5: if (down) QueueMouseWheel(-120, at); break;
    case 6: if (down) QueueMouseWheel(-120, at, true); break;
    case 7: if (down) QueueMouseWheel(120, at, true); break;
    default: break;
  }
}

// --- input-method composition (on-the-spot: the window shows the composed text itself)

int PreeditStart(XIC, XPointer client, XPointer) {
  auto* s = reinterpret_cast<TX11State*>(client);
  s->composing = true;
  s->preedit.clear();
  ImeStartComposition();
  return -1;  // no limit on the composed text's length
}

int PreeditDone(XIC, XPointer client, XPointer) {
  auto* s = reinterpret_cast<TX11State*>(client);
  if (!s->composing) return 0;
  // Composition given up without a result.
  s->composing = false;
  s->preedit.clear();
  ImeCommit(String());
  return 0;
}

int PreeditDraw(XIC, XPointer client, XPointer data) {
  auto* s = reinterpret_cast<TX11State*>(client);
  const auto* d = reinterpret_cast<XIMPreeditDrawCallbackStruct*>(data);
  if (!s->composing || d == nullptr) return 0;
  const size_t first = std::min(s->preedit.size(), static_cast<size_t>(std::max(0, d->chg_first)));
  const size_t length = std::min(s->preedit.size() - first, static_cast<size_t>(std::max(0, d->chg_length)));
  String inserted;
  if (d->text != nullptr && d->text->encoding_is_wchar == False && d->text->string.multi_byte != nullptr)
    inserted = Utf8ToString(d->text->string.multi_byte);
  s->preedit.replace(first, length, inserted);
  ImeUpdateComposition(s->preedit);
  return 0;
}

int PreeditCaret(XIC, XPointer, XPointer) { return 0; }

}  // namespace

void HandleInput(TX11State& s, XEvent& ev) {
  switch (ev.type) {
    case MotionNotify: {
      // Only the last of a run of motions matters.
      while (XCheckTypedWindowEvent(s.dpy, ev.xmotion.window, MotionNotify, &ev) != 0) {
      }
      s.lastEventTime = ev.xmotion.time;
      s.pointer = {ev.xmotion.x_root, ev.xmotion.y_root};
      QueueMouseMove(s.pointer);
      break;
    }
    case ButtonPress:
    case ButtonRelease:
      s.lastEventTime = ev.xbutton.time;
      s.pointer = {ev.xbutton.x_root, ev.xbutton.y_root};
      QueueMouseMove(s.pointer);
      ButtonEvent(ev.xbutton, ev.type == ButtonPress);
      break;
    case LeaveNotify:
      // The pointer went to another client: the window system hears where it went.
      if (ev.xcrossing.mode == NotifyNormal && s.grabbed == nullptr)
        QueueMouseMove({ev.xcrossing.x_root, ev.xcrossing.y_root});
      break;
    case KeyPress:
    case KeyRelease:
      s.lastEventTime = ev.xkey.time;
      KeyEvent(s, ev.xkey, ev.type == KeyPress);
      break;
    case MappingNotify:  // another layout: key lookups must see the new map
      XRefreshKeyboardMapping(&ev.xmapping);
      break;
    case FocusIn:
    case FocusOut: {
      const HWND hwnd = WindowOf(s, ev.xfocus.window);
      const TXWindow* xw = Mirror(s, hwnd);
      if (xw == nullptr) break;
      if (ev.type == FocusIn) s.xFocus = ev.xfocus.window;
      else if (s.xFocus == ev.xfocus.window) s.xFocus = 0;
      SyncInputContext(s);
      // The window manager gave the focus to one of our windows (a click on its task bar
      // button, Alt+Tab): the window system activates it too.
      if (ev.type == FocusIn && ev.xfocus.mode == NotifyNormal && hwnd != GetActiveWindow() &&
          IsWindowEnabled(hwnd)) {
        s.focused = hwnd;
        SetActiveWindow(hwnd);
      }
      break;
    }
    default: break;
  }
}

// The input method needs a UTF-8 character type; a program that left the "C" locale in place
// gets C.UTF-8 for LC_CTYPE only.
void OpenInputMethod(TX11State& s) {
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
  if (XSupportsLocale() == False) return;
  XSetLocaleModifiers("");
  s.xim = XOpenIM(s.dpy, nullptr, nullptr, nullptr);
  if (s.xim == nullptr) {
    XSetLocaleModifiers("@im=none");
    s.xim = XOpenIM(s.dpy, nullptr, nullptr, nullptr);
  }
  if (s.xim == nullptr) return;
  XIMStyles* styles = nullptr;
  if (XGetIMValues(s.xim, XNQueryInputStyle, &styles, nullptr) != nullptr || styles == nullptr) return;
  for (unsigned short i = 0; i < styles->count_styles; ++i) {
    const XIMStyle st = styles->supported_styles[i];
    if (st == (XIMPreeditCallbacks | XIMStatusNothing)) s.ximStyle = st;
    else if (st == (XIMPreeditNothing | XIMStatusNothing) && s.ximStyle == 0) s.ximStyle = st;
  }
  XFree(styles);
}

XIC MakeInputContext(TX11State& s, Window xid) {
  if (s.xim == nullptr || s.ximStyle == 0) return nullptr;
  XIC xic = nullptr;
  if ((s.ximStyle & XIMPreeditCallbacks) != 0) {
    static XICCallback start, done, draw, caret;
    const XPointer client = reinterpret_cast<XPointer>(&s);
    start = {client, &PreeditStart};
    done = {client, &PreeditDone};
    draw = {client, &PreeditDraw};
    caret = {client, &PreeditCaret};
    XVaNestedList preedit = XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDoneCallback, &done,
                                                XNPreeditDrawCallback, &draw, XNPreeditCaretCallback, &caret, nullptr);
    xic = XCreateIC(s.xim, XNInputStyle, s.ximStyle, XNClientWindow, xid, XNFocusWindow, xid,
                    XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
  } else {
    xic = XCreateIC(s.xim, XNInputStyle, s.ximStyle, XNClientWindow, xid, XNFocusWindow, xid, nullptr);
  }
  if (xic == nullptr) return nullptr;
  // The context takes the input method's focus only when SyncInputContext gives it.
  XUnsetICFocus(xic);
  long filter = 0;
  if (XGetICValues(xic, XNFilterEvents, &filter, nullptr) == nullptr && filter != 0) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(s.dpy, xid, &attrs) != 0)
      XSelectInput(s.dpy, xid, attrs.your_event_mask | filter);
  }
  return xic;
}

namespace {

// The window system's focus window (the active window when no window has the focus).
HWND KeyboardWindow() {
  const HWND focus = GetFocus();
  return focus != nullptr ? focus : GetActiveWindow();
}

void UnfocusInputContext(TX11State& s) {
  if (s.icFocused == nullptr) return;
  if (s.composing) {
    // A composition cut off by detaching ends without a result.
    s.composing = false;
    s.preedit.clear();
    if (char* rest = Xutf8ResetIC(s.icFocused)) XFree(rest);
  }
  XUnsetICFocus(s.icFocused);
  s.icFocused = nullptr;
}

// XIM's spot is the baseline where composed text starts, in the focus window's coordinates:
// the caret position, or the bottom of the composition area when one is given, so that a
// candidate list opens below the line instead of over it.
void SyncSpot(TX11State& s, const TXWindow& xw) {
  if ((s.ximStyle & (XIMPreeditPosition | XIMPreeditCallbacks)) == 0) return;
  const std::optional<TImeSpot> spot = ImeSpot();
  if (!spot) return;
  const int32_t y = spot->area.IsEmpty() ? spot->pos.Y : spot->area.Bottom;
  const TPoint at{spot->pos.X - xw.rect.Left, y - xw.rect.Top};
  if (s.spotSent == at) return;
  s.spotSent = at;
  XPoint xp{static_cast<short>(at.X), static_cast<short>(at.Y)};
  XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &xp, nullptr);
  XSetICValues(s.icFocused, XNPreeditAttributes, preedit, nullptr);
  XFree(preedit);
}

}  // namespace

void SyncInputContext(TX11State& s) {
  const HWND focus = KeyboardWindow();
  const TXWindow* xw = Mirror(s, focus != nullptr ? GetAncestor(focus, GA_ROOT) : nullptr);
  XIC want = nullptr;
  if (xw != nullptr && xw->xic != nullptr && xw->xid == s.xFocus && ImmGetContext(focus) != nullptr)
    want = xw->xic;
  if (want != s.icFocused) {
    UnfocusInputContext(s);
    if (want != nullptr) XSetICFocus(want);
    s.icFocused = want;
    s.spotSent.reset();
  }
  if (want != nullptr) SyncSpot(s, *xw);
}

void ForgetInputContext(TX11State& s, const TXWindow& xw) {
  if (xw.xid == s.xFocus) s.xFocus = 0;
  if (xw.xic == nullptr || xw.xic != s.icFocused) return;
  s.icFocused = nullptr;
  s.composing = false;
  s.preedit.clear();
}

void CloseInputMethod(TX11State& s) {
  if (s.xim != nullptr) XCloseIM(s.xim);
  s.xim = nullptr;
}

}  // namespace kv::x11
