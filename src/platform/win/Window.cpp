// Creating and destroying windows, enabling them, re-parenting, long values and text.
#include <algorithm>

#include "platform/win/Backend.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/WindowImpl.h"

namespace kv {
namespace {

// Where a window asking for the default position and size goes: cascaded on the primary
// work area, three quarters of its size.
TRect DefaultRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The work area is the primary monitor's, read through SystemParametersInfo.
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // When x is CW_USEDEFAULT, the given y is ignored and both coordinates are set.
  if (x == CW_USEDEFAULT) {
    x = work.Left + 26;
    y = work.Top + 26;
  }
  if (w == CW_USEDEFAULT) {
    // Example: a 1920x1040 work area gives a 1440x780 window at (26,26). A height is likewise
    // taken only with a default width, and negative sizes become 0.
    w = work.Width() * 3 / 4;
    h = work.Height() * 3 / 4;
  }
  return Bounds(x, y, std::max(w, 0), std::max(h, 0));
}

}  // namespace

namespace win {

void SendCreateSizeMove(TWnd& w) {
  const HWND h = w.handle;
  WPARAM kind = SIZE_RESTORED;
  // The WM_SIZE kind follows the show-state bits, with minimised checked before maximised.
  if ((w.style & WS_MINIMIZE) != 0) kind = SIZE_MINIMIZED;
  else if ((w.style & WS_MAXIMIZE) != 0) kind = SIZE_MAXIMIZED;
  SendMessage(h, WM_SIZE, kind, MAKELPARAM(w.client.Width(), w.client.Height()));
  // The window is looked up again because a WM_SIZE handler may have destroyed it. WM_MOVE carries
  // the client origin in the parent's coordinates: the window origin plus the client offset.
  if (TWnd* again = Find(h)) {
    const TPoint c{again->rect.Left + again->client.Left, again->rect.Top + again->client.Top};
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(c.X, c.Y));
  }
}

}  // namespace win

namespace {

void SendDestroyTree(win::TWnd& w) {
  // The flag is set before WM_DESTROY so that a DestroyWindow call from a handler in this tree
  // returns false instead of starting over.
  w.destroying = true;
  SendMessage(w.handle, WM_DESTROY, 0, 0);
  // Parents hear WM_DESTROY before their children, and the child list is copied because handlers
  // may change it.
  const std::vector<HWND> kids = w.children;
  for (HWND c : kids)
    if (win::TWndPtr child = win::Hold(c)) SendDestroyTree(*child);
}

void SendNcDestroyTree(win::TWnd& w) {
  // WM_NCDESTROY runs bottom-up: children finish before their parent. A window's timers and posted
  // messages are dropped before its handle is forgotten.
  const std::vector<HWND> kids = w.children;
  for (HWND c : kids)
    if (win::TWndPtr child = win::Hold(c)) SendNcDestroyTree(*child);
  const HWND h = w.handle;
  win::KillWindowTimers(h);
  win::DropPostedMessages(h);
  win::OnWindowDestroyed(h);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  // Whether the window is top-level is read before ForgetHandle, and only top-level windows are
  // reported to the backend.
  const bool topLevel = w.parent == nullptr;
  win::ForgetHandle(w);
  if (topLevel) WindowBackend().WindowChanged(h, TWindowChange::Destroyed);
}

}  // namespace

HWND CreateWindowEx(uint32_t exStyle, const String& className, const String& windowName,
                    uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                    HWND parent, intptr_t id, void* param) {
  auto cls = win::FindClass(className);
  if (!cls) return nullptr;
  const bool child = (style & WS_CHILD) != 0;
  // A child needs a live parent, whereas a top-level window may have no parent at all. A desktop
  // parent then counts as none.
  if (child && win::Find(parent) == nullptr) return nullptr;
  if (!child && parent != nullptr && win::Find(parent) == nullptr) return nullptr;
  if (win::IsDesktop(parent)) parent = nullptr;
  // Overlapped windows always have a caption and clip their siblings.
  if (!child && (style & WS_POPUP) == 0) style |= WS_CLIPSIBLINGS | WS_CAPTION;
  // The show bits are kept out of the style during creation and applied at the end through
  // ShowWindow. This means the window is shown only after WM_CREATE succeeded.
  const uint32_t showState = style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);

  auto w = std::make_shared<win::TWnd>();
  w->cls = cls;
  w->text = windowName;
  w->style = style & ~showState;
  w->exStyle = exStyle;
  w->wndProc = cls->wc.lpfnWndProc;
  // Only child windows keep the id. A top-level window's parent argument instead makes the root of
  // that parent its owner.
  w->id = child ? id : 0;
  if (child) w->parent = parent;
  else if (parent != nullptr) w->owner = GetAncestor(parent, GA_ROOT);
  // Defaults mean nothing for a child: a default position becomes (0,0) and a default size becomes
  // 0x0.
  if (child && (x == CW_USEDEFAULT || width == CW_USEDEFAULT)) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  w->rect = child ? Bounds(x, y, std::max(width, 0), std::max(height, 0)) : DefaultRect(x, y, width, height);
  w->normalRect = w->rect;
  // Until WM_NCCALCSIZE answers, the client area is the whole window.
  w->client = Rect(0, 0, w->rect.Width(), w->rect.Height());
  const HWND h = win::NewHandle(w);
  // New windows go on top of their siblings (the non-topmost band for top-level windows).
  auto& sib = win::Siblings(*w);
  // A new non-topmost top-level window goes in front of the first non-topmost sibling, which is
  // just below every topmost window. Topmost windows and children go to the very front.
  if (!child && (exStyle & WS_EX_TOPMOST) == 0) {
    auto it = std::find_if(sib.begin(), sib.end(), [](HWND s) {
      win::TWnd* t = win::Find(s);
      return t == nullptr || (t->exStyle & WS_EX_TOPMOST) == 0;
    });
    sib.insert(it, h);
  } else {
    sib.insert(sib.begin(), h);
  }
  if (!child) {
    // Top-level windows get a surface, and the backend hears of them, before any message is sent.
    win::EnsureSurface(*w);
    WindowBackend().WindowChanged(h, TWindowChange::Created);
  }

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hwndParent = child ? parent : w->owner;
  cs.x = w->rect.Left;
  cs.y = w->rect.Top;
  cs.cx = w->rect.Width();
  cs.cy = w->rect.Height();
  cs.style = w->style;
  cs.lpszName = windowName;
  cs.lpszClass = cls->wc.lpszClassName;
  cs.dwExStyle = exStyle;
  cs.hwndOwner = w->owner;

  // WM_GETMINMAXINFO is sent, before WM_NCCREATE, to top-level windows and to children with a
  // sizing frame, with the maximised size preset as the largest tracking size.
  if (!child || (style & WS_THICKFRAME) != 0) {
    MINMAXINFO mmi;
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    SendMessage(h, WM_GETMINMAXINFO, 0, PtrToLParam(&mmi));
  }
  // A WM_NCCREATE answer of 0 aborts creation. Every Find check after a message covers a handler
  // that destroyed the window.
  if (win::Find(h) == nullptr || SendMessage(h, WM_NCCREATE, 0, PtrToLParam(&cs)) == 0) {
    DestroyWindow(h);
    return nullptr;
  }
  if (win::Find(h) == nullptr) return nullptr;
  {
    TRect r = w->rect;
    SendMessage(h, WM_NCCALCSIZE, 0, PtrToLParam(&r));
    if (win::Find(h) == nullptr) return nullptr;
    // The handler gets the window rectangle in parent coordinates and returns the client
    // rectangle, which is stored relative to the window. Example: rect (100,100,400,300) returned
    // as (104,127,396,296) gives client (4,27,296,196).
    w->client = Rect(r.Left - w->rect.Left, r.Top - w->rect.Top, r.Right - w->rect.Left,
                     r.Bottom - w->rect.Top);
    // An inverted client rectangle collapses to zero width or height at its left or top edge.
    if (w->client.IsEmpty()) w->client = Rect(w->client.Left, w->client.Top, std::max(w->client.Left, w->client.Right), std::max(w->client.Top, w->client.Bottom));
  }
  // Only -1 from WM_CREATE aborts creation.
  if (SendMessage(h, WM_CREATE, 0, PtrToLParam(&cs)) == -1 || win::Find(h) == nullptr) {
    DestroyWindow(h);
    return nullptr;
  }
  // An overlapped window created hidden hears of its size when it is first shown; child,
  // pop-up and visible windows right away.
  const bool overlapped = (style & (WS_CHILD | WS_POPUP)) == 0;
  // sizePending defers WM_SIZE and WM_MOVE until the window is first shown.
  if (overlapped && showState == 0) w->sizePending = true;
  else win::SendCreateSizeMove(*w);
  if (child && (exStyle & WS_EX_NOPARENTNOTIFY) == 0 && win::Find(h) != nullptr)
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<uint32_t>(id)), reinterpret_cast<LPARAM>(h));
  if (win::Find(h) == nullptr) return nullptr;
  if ((showState & WS_MAXIMIZE) != 0) ShowWindow(h, SW_SHOWMAXIMIZED);
  else if ((showState & WS_MINIMIZE) != 0) ShowWindow(h, SW_SHOWMINIMIZED);
  else if ((showState & WS_VISIBLE) != 0) ShowWindow(h, SW_SHOW);
  return win::Find(h) != nullptr ? h : nullptr;
}

bool DestroyWindow(HWND hwnd) {
  win::TWndPtr w = win::Hold(hwnd);
  // The destroying flag makes nested calls for the same window fail, so a window is torn down
  // once.
  if (!w || w->destroying || win::IsDesktop(hwnd)) return false;
  w->destroying = true;
  // Owned windows go first, newest first.
  std::vector<HWND> owned;
  for (HWND t : win::TopLevels())
    if (win::TWnd* o = win::Find(t); o != nullptr && o->owner == hwnd) owned.push_back(t);
  for (HWND o : owned) DestroyWindow(o);
  // A visible window is hidden first so that focus and activation can leave it while it is still
  // whole.
  if ((w->style & WS_VISIBLE) != 0)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A message handler may have completed the destruction already, so the sequence stops at
  // whichever step finds the window destroyed.
  if (w->destroyed) return true;
  if (w->parent != nullptr && (w->exStyle & WS_EX_NOPARENTNOTIFY) == 0)
    SendMessage(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<uint32_t>(w->id)),
                reinterpret_cast<LPARAM>(hwnd));
  if (w->destroyed) return true;
  SendDestroyTree(*w);
  if (w->destroyed) return true;
  SendNcDestroyTree(*w);
  return true;
}

bool EnableWindow(HWND hwnd, bool enable) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return false;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // A call that would not change the state returns at once without sending WM_ENABLE. The result
  // is always the previous disabled state; for example, disabling an enabled window returns false.
  if (wasDisabled == !enable) return wasDisabled;
  if (!enable) {
    // Losing the ability to take input drops focus and capture first.
    if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
    w->style |= WS_DISABLED;
  } else {
    w->style &= ~WS_DISABLED;
  }
  SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  win::TWndPtr w = win::Hold(hwnd);
  if (!w || win::IsDesktop(hwnd)) return nullptr;
  if (win::IsDesktop(newParent)) newParent = nullptr;
  // A window cannot become its own parent or the child of one of its descendants, because that
  // would make a cycle.
  if (newParent != nullptr && (win::Find(newParent) == nullptr || newParent == hwnd ||
                               IsChild(hwnd, newParent)))
    return nullptr;
  // A top-level window reports the desktop as its old parent.
  const HWND old = w->parent != nullptr ? w->parent : GetDesktopWindow();
  const bool visible = (w->style & WS_VISIBLE) != 0;
  // The window is hidden while it moves and is shown again at the end with SW_SHOWNA, so
  // re-parenting never activates it.
  if (visible) ShowWindow(hwnd, SW_HIDE);
  auto& from = win::Siblings(*w);
  from.erase(std::remove(from.begin(), from.end(), hwnd), from.end());
  const bool wasTop = w->parent == nullptr;
  w->parent = newParent;
  // The coordinates stay as they are and now count from the new parent, as on the platform.
  win::Siblings(*w).insert(win::Siblings(*w).begin(), hwnd);
  // Only top-level windows own a surface. Becoming top-level gets a fresh one, and becoming a
  // child drops it.
  if (newParent == nullptr) {
    w->surface.reset();
    win::EnsureSurface(*w);
  } else {
    w->surface.reset();
  }
  // The backend hears only when the window crosses between top-level and child: it is told Created
  // when the window becomes top-level, and Destroyed when it becomes a child.
  if (wasTop != (newParent == nullptr))
    WindowBackend().WindowChanged(hwnd, newParent == nullptr ? TWindowChange::Created : TWindowChange::Destroyed);
  if (visible) ShowWindow(hwnd, SW_SHOWNA);
  return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->wndProc);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent != nullptr ? w->parent : w->owner);
    case GWL_ID: return w->id;
    // Styles pass through int32_t, so bit 31 comes back sign-extended.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<int32_t>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<int32_t>(w->exStyle));
    case GWL_USERDATA: return w->userData;
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  win::TWndPtr w = win::Hold(hwnd);
  if (!w) return 0;
  // The old value is read before any change, and an unknown index returns 0 without changing
  // anything.
  const LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      w->wndProc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_HWNDPARENT:
      // For a top-level window this changes the owner, as on the platform.
      if (w->parent == nullptr) w->owner = reinterpret_cast<HWND>(value);
      break;
    case GWL_ID: w->id = value; break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT ss;
      ss.styleOld = static_cast<uint32_t>(old);
      ss.styleNew = static_cast<uint32_t>(value);
      SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), PtrToLParam(&ss));
      if (w->destroyed) return old;
      uint32_t& field = index == GWL_STYLE ? w->style : w->exStyle;
      // What is stored is ss.styleNew after WM_STYLECHANGING, so a handler can alter the style
      // being set.
      field = ss.styleNew;
      SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), PtrToLParam(&ss));
      // Only top-level windows report style changes to the backend.
      if (w->parent == nullptr && !w->destroyed)
        WindowBackend().WindowChanged(hwnd, TWindowChange::Style);
      break;
    }
    default: return 0;
  }
  return old;
}

LONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr || !w->cls) return 0;
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(w->cls->background);
    case GCL_STYLE: return static_cast<LONG_PTR>(w->cls->wc.style);
    default: return 0;
  }
}

LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr || !w->cls) return 0;
  const LONG_PTR old = GetClassLongPtr(hwnd, index);
  switch (index) {
    // This changes the class record that w->cls points to, not the window itself.
    case GCLP_HBRBACKGROUND: w->cls->background = reinterpret_cast<HBRUSH>(value); break;
    case GCL_STYLE: w->cls->wc.style = static_cast<UINT>(value); break;
    default: return 0;
  }
  return old;
}

bool SetWindowText(HWND hwnd, const String& text) {
  if (win::Find(hwnd) == nullptr) return false;
  // WM_SETTEXT carries a String*, and a non-zero answer means the text was taken.
  return SendMessage(hwnd, WM_SETTEXT, 0, PtrToLParam(&text)) != 0;
}

String GetWindowText(HWND hwnd) {
  String text;
  if (win::Find(hwnd) == nullptr) return text;
  // WM_GETTEXT here carries a String* to fill (wParam: the most characters wanted).
  SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(INT32_MAX), PtrToLParam(&text));
  return text;
}

int GetWindowTextLength(HWND hwnd) {
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

void ResetWindowSystem() {
  // Destroy top-level windows topmost first, with their messages, then drop all state.
  for (int guard = 0; guard < 100000 && !win::TopLevels().empty(); ++guard)
    DestroyWindow(win::TopLevels().front());
  win::ResetTree();
  win::ResetTimers();
  win::ResetLoopState();
  win::ResetInputState();
  win::ResetPaintState();
  win::ResetSystemState();
}

}  // namespace kv
