// TWinControl: the window made on demand, the window procedure that feeds it messages, and
// the list of children.
#include <algorithm>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsImpl.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TWinControl)

namespace vcl {
TWinControl* gCreationControl = nullptr;
}

namespace {
// The window property that links a window to its control.
const char16_t kControlProp[] = u"KvControl";
}  // namespace

TWinControl* FindControl(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  return reinterpret_cast<TWinControl*>(GetProp(hwnd, kControlProp));
}

// The window procedure of every control window: the message goes through the control's
// WindowProc, so replaced procedures and hooks see it first.
LRESULT ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* c = FindControl(hwnd);
  if (c == nullptr && vcl::gCreationControl != nullptr) {
    c = vcl::gCreationControl;
    vcl::gCreationControl = nullptr;
    c->FHandle = hwnd;
    SetProp(hwnd, kControlProp, reinterpret_cast<intptr_t>(c));
  }
  if (c == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  c->WindowProc(m);
  return m.Result;
}

void TWinControl::Publish(TPublisher& p) {
  p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  p.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(0);
  p.Bool("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).Default(0);
  p.Bool("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground).Default(0);
  p.Event("OnEnter", &TWinControl::OnEnter);
  p.Event("OnExit", &TWinControl::OnExit);
  p.Event("OnKeyDown", &TWinControl::OnKeyDown);
  p.Event("OnKeyUp", &TWinControl::OnKeyUp);
  p.Event("OnKeyPress", &TWinControl::OnKeyPress);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) { FDefWndProc = &DefWindowProc; }

TWinControl::~TWinControl() = default;

void TWinControl::BeforeDestruction() {
  // Children go first (those owned elsewhere are only unparented), then the window.
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    if (c->Owner() == nullptr) {
      c->Free();
    } else {
      RemoveControl(c);
    }
  }
  if (FHandle != nullptr) DestroyHandle();
  TControl::BeforeDestruction();
}

// --- the window

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = FText;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if ((FControlStyle & csAcceptsControls) != 0) params.Style |= WS_CLIPCHILDREN;
  if (!FEnabled) params.Style |= WS_DISABLED;
  if (FTabStop) params.Style |= WS_TABSTOP;
  params.X = FLeft;
  params.Y = FTop;
  params.Width = FWidth;
  params.Height = FHeight;
  if (FParent != nullptr) params.WndParent = FParent->Handle();
  else params.WndParent = FParentWindow;
  params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  params.WindowClass.lpfnWndProc = &ControlWndProc;
  params.WindowClass.hCursor = LoadCursor(IDC_ARROW);
  params.WinClassName = Utf8ToString(ClassInfo().Name());
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) != 0 && params.WndParent == nullptr)
    throw EInvalidOperation("Control '" + StringToUtf8(Name()) + "' has no parent window");
  params.WindowClass.lpfnWndProc = &ControlWndProc;
  params.WindowClass.lpszClassName = params.WinClassName;
  vcl::EnsureWindowClass(params);
  CreateWindowHandle(params);
  if (FHandle == nullptr) throw EInvalidOperation("Error creating window");
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
  vcl::gCreationControl = this;
  HWND h = CreateWindowEx(params.ExStyle, params.WinClassName, params.Caption, params.Style,
                          params.X, params.Y, params.Width, params.Height, params.WndParent, 0,
                          params.Param);
  vcl::gCreationControl = nullptr;
  if (h == nullptr) FHandle = nullptr;
}

void TWinControl::CreateHandle() {
  if (FHandle != nullptr) return;
  CreateWnd();
  UpdateBounds();
  // Keep the windows in the order of the children list: a new window goes on top of its
  // siblings, so windows of controls above it are raised again.
  if (FParent != nullptr) {
    const auto& sib = FParent->FControls;
    auto it = std::find(sib.begin(), sib.end(), this);
    for (++it; it != sib.end(); ++it)
      if (auto* w = dynamic_cast<TWinControl*>(*it); w != nullptr && w->HandleAllocated())
        SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TWinControl::DestroyHandle() {
  if (FHandle == nullptr) return;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  FControlState |= csDestroyingHandle;
  DestroyWindowHandle();
  FControlState &= ~csDestroyingHandle;
}

void TWinControl::DestroyWindowHandle() {
  HWND h = FHandle;
  FHandle = nullptr;
  FShowing = false;
  if (h != nullptr) {
    RemoveProp(h, kControlProp);
    // Messages of the destruction still reach this control through the class procedure's
    // fallback; the handle field is already clear.
    DestroyWindow(h);
  }
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle != nullptr) return;
  if (FParent != nullptr) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::RecreateWnd() {
  if (FHandle == nullptr) return;
  FControlState |= csRecreating;
  DestroyHandle();
  UpdateControlState();
  FControlState &= ~csRecreating;
}

void TWinControl::SetParentWindow(HWND value) {
  if (FParentWindow == value) return;
  if (FParent == nullptr && FHandle != nullptr) DestroyHandle();
  FParentWindow = value;
  UpdateControlState();
}

// --- showing

// A child window is shown (WS_VISIBLE) whenever it is visible; it appears on screen with its
// parent. Handles are made here, top down, once the top-level control is to be shown.
namespace {

// The controls whose UpdateShowing is going through their children, innermost last, each with
// whether a descendant asked to be shown meanwhile. Such a descendant finds its parent not yet
// showing and waits; the pass it asked for shows it.
struct TShowingPass {
  TWinControl* control;
  bool again;
};
std::vector<TShowingPass> gShowingPasses;

}  // namespace

void TWinControl::UpdateShowing() {
  const bool show = FVisible && (FParent != nullptr || FParentWindow != nullptr || IsTopLevel());
  if (show) {
    if (FHandle == nullptr) CreateHandle();
    // A child made visible while its siblings get their windows (a host showing its scroll
    // bar as it learns its extent) is caught by another pass; three bound a child that keeps
    // changing its mind.
    gShowingPasses.push_back({this, false});
    struct TPop {
      ~TPop() { gShowingPasses.pop_back(); }
    } pop;
    for (int pass = 0; pass < 3; ++pass) {
      gShowingPasses.back().again = false;
      const std::vector<TControl*> children = FControls;
      for (TControl* c : children)
        if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && ContainsControl(w)) w->UpdateShowing();
      if (!gShowingPasses.back().again) break;
    }
  }
  if (FHandle == nullptr || FShowing == show) return;
  FShowing = show;
  Perform(CM_SHOWINGCHANGED, 0, 0);
}

// Changes below a control that is not shown wait until it is: its UpdateShowing reaches them.
void TWinControl::UpdateControlState() {
  TWinControl* top = this;
  while (top->FParent != nullptr) {
    top = top->FParent;
    if (!top->FShowing) {
      for (TWinControl* a = top; a != nullptr; a = a->FParent) {
        auto it = std::find_if(gShowingPasses.rbegin(), gShowingPasses.rend(),
                               [a](const TShowingPass& p) { return p.control == a; });
        if (it != gShowingPasses.rend()) {
          it->again = true;
          break;
        }
      }
      return;
    }
  }
  if (top->FParentWindow != nullptr || top->IsTopLevel()) UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                   (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// --- children

void TWinControl::InsertControl(TControl* control) {
  if (control == nullptr || ContainsControl(control)) return;
  control->FParent = this;
  FControls.push_back(control);
  if (control->FParentFont) control->Perform(CM_PARENTFONTCHANGED, 0, 0);
  if (control->FParentColor) control->Perform(CM_PARENTCOLORCHANGED, 0, 0);
  if (control->FParentShowHint) control->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    if (w->FTabOrder < 0 || w->FTabOrder > TabOrderCount()) w->FTabOrder = TabOrderCount() - 1;
    w->UpdateControlState();
  } else {
    ++FNonWindowedCount;
    control->Invalidate();
  }
  control->UpdateAnchorRules();
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
  AlignControl(control);
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it == FControls.end()) return;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    if (w->HandleAllocated()) w->DestroyHandle();
  } else {
    --FNonWindowedCount;
    control->Invalidate();
  }
  FControls.erase(std::find(FControls.begin(), FControls.end(), control));
  control->FParent = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    // Tab orders of the rest close the gap.
    for (TControl* c : FControls)
      if (auto* o = dynamic_cast<TWinControl*>(c); o != nullptr && o->FTabOrder > w->FTabOrder) --o->FTabOrder;
    w->FTabOrder = -1;
  }
  Realign();
}

bool TWinControl::ContainsControl(TControl* control) const {
  while (control != nullptr) {
    if (control->FParent == this) return true;
    control = control->FParent;
  }
  return false;
}

void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TControl* c : FControls)
    if (c->Owner() == root) proc(c);
}

void TWinControl::SetChildOrder(TComponent* child, int order) {
  auto* c = dynamic_cast<TControl*>(child);
  auto it = std::find(FControls.begin(), FControls.end(), c);
  if (it == FControls.end()) return;
  FControls.erase(it);
  order = std::clamp(order, 0, static_cast<int>(FControls.size()));
  FControls.insert(FControls.begin() + order, c);
  if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && w->HandleAllocated()) {
    // The window above it in the list decides where it goes; none: on top.
    HWND after = HWND_TOP;
    for (auto j = FControls.begin() + order + 1; j != FControls.end(); ++j)
      if (auto* above = dynamic_cast<TWinControl*>(*j); above != nullptr && above->HandleAllocated()) {
        after = above->FHandle;
        break;
      }
    SetWindowPos(w->FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  c->Invalidate();
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls,
                                    bool allLevels) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w != nullptr && !allowWinControls) continue;
    if (!c->FVisible || (!c->FEnabled && !allowDisabled)) continue;
    if (!PtInRect(c->BoundsRect(), p)) continue;
    const TPoint local{p.X - c->FLeft, p.Y - c->FTop};
    if (c->Perform(CM_HITTEST, 0, PointToLParam(local)) == 0) continue;
    if (allLevels && w != nullptr) {
      if (TControl* deeper = w->ControlAtPos(local, allowDisabled, true, true)) return deeper;
    }
    return c;
  }
  return nullptr;
}

// --- bounds

void TWinControl::SetBounds(int left, int top, int width, int height) {
  if (!AdjustNewBounds(left, top, width, height)) return;
  const bool sized = width != FWidth || height != FHeight;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  UpdateAnchorRules();
  if (FHandle != nullptr) {
    // WM_WINDOWPOSCHANGED realigns the children and raises OnResize.
    SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (sized) {
    Realign();
    Resize();
  }
  RequestAlign();
}

void TWinControl::UpdateBounds() {
  if (FHandle == nullptr) return;
  TRect r;
  GetWindowRect(FHandle, r);
  if ((GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) != 0) MapWindowRect(nullptr, GetParent(FHandle), r);
  const bool sized = r.Width() != FWidth || r.Height() != FHeight;
  const bool moved = r.Left != FLeft || r.Top != FTop;
  if (!sized && !moved) return;
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  UpdateAnchorRules();
  RequestAlign();
}

// The default handling of WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE; the bounds are
// taken before that so handlers of those see the new ones.
void TWinControl::WMWindowPosChanged(TMessage& m) {
  UpdateBounds();
  DefaultHandler(m);
}

// Also sent while the window is created, when the client area first gets its real size.
void TWinControl::WMSize(TMessage& m) {
  UpdateBounds();
  DefaultHandler(m);
  Realign();
  if (!InState(csLoading)) Resize();
}

TRect TWinControl::ClientRect() const {
  TRect r;
  if (FHandle != nullptr) GetClientRect(FHandle, r);
  else r = Rect(0, 0, FWidth, FHeight);
  return r;
}

int TWinControl::ClientWidth() const { return ClientRect().Width(); }
int TWinControl::ClientHeight() const { return ClientRect().Height(); }

TPoint TWinControl::ClientOrigin() const {
  if (FHandle != nullptr) {
    TPoint p{0, 0};
    ::kv::ClientToScreen(FHandle, p);
    return p;
  }
  return TControl::ClientOrigin();
}

// --- enabled, text

void TWinControl::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  if (FHandle != nullptr) EnableWindow(FHandle, value);
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

const String& TWinControl::GetTextValue() const { return FText; }

void TWinControl::SetTextValue(const String& value) {
  FText = value;
  if (FHandle != nullptr) SetWindowText(FHandle, value);
}

void TWinControl::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

// --- messages

void TWinControl::WndProc(TMessage& m) {
  if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK && IsControlMouseMsg(m)) return;
  TControl::WndProc(m);
}

// Mouse messages over a graphic child (or while one holds the capture) go to that child,
// in its own coordinates.
bool TWinControl::IsControlMouseMsg(TMessage& m) {
  TControl* target = GetCaptureControl();
  if (target != nullptr && target->FParent != this) target = nullptr;
  const TPoint p = LParamToPoint(m.LParam);
  if (GetCaptureControl() == nullptr) target = ControlAtPos(p, false);
  if (target == nullptr || dynamic_cast<TWinControl*>(target) != nullptr) return false;
  const TPoint local{p.X - target->FLeft, p.Y - target->FTop};
  m.Result = target->Perform(m.Msg, m.WParam, PointToLParam(local));
  return true;
}

void TWinControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT: WMPaint(m); return;
    case WM_ERASEBKGND: WMEraseBkgnd(m); return;
    case WM_SETFOCUS: WMSetFocus(m); return;
    case WM_KILLFOCUS: WMKillFocus(m); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(m); return;
    case WM_SIZE: WMSize(m); return;
    case WM_SETCURSOR: WMSetCursor(m); return;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: case WM_CHAR:
      WMKeyMessage(m);
      return;
    case WM_GETDLGCODE: WMGetDlgCode(m); return;
    case WM_NOTIFY:
      // A child control's notification goes back to that control as CN_NOTIFY, so the
      // control answers for itself; the result travels back to the sender.
      if (const auto* hdr = LParamToPtr<const NMHDR>(m.LParam); hdr != nullptr) {
        if (TWinControl* from = FindControl(hdr->hwndFrom); from != nullptr && from != this) {
          m.Result = from->Perform(CN_NOTIFY, m.WParam, m.LParam);
          return;
        }
      }
      DefaultHandler(m);
      return;
    case WM_COMMAND:
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
      // A child control's command and colour questions (lParam: the child's window) go back
      // to that control as CN_COMMAND / CN_CTLCOLOR*, as WM_NOTIFY does.
      if (TWinControl* from = FindControl(reinterpret_cast<HWND>(m.LParam)); from != nullptr && from != this) {
        m.Result = from->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
        return;
      }
      DefaultHandler(m);
      return;
    case WM_NCDESTROY:
      DefaultHandler(m);
      FHandle = nullptr;
      FShowing = false;
      return;
    case WM_CAPTURECHANGED:
      if (GetCaptureControl() != nullptr && GetCaptureControl()->FParent == this &&
          reinterpret_cast<HWND>(m.LParam) != FHandle)
        SetCaptureControl(nullptr);
      DefaultHandler(m);
      return;
    case CM_SHOWINGCHANGED: CMShowingChanged(m); return;
    case CM_VISIBLECHANGED:
      UpdateControlState();
      return;
    case CM_ENTER: CMEnter(m); return;
    case CM_EXIT: CMExit(m); return;
    case CM_DIALOGKEY: CMDialogKey(m); return;
    case CM_DIALOGCHAR: CMDialogChar(m); return;
    case CM_CHILDKEY: CMChildKey(m); return;
    case CN_KEYDOWN: case CN_SYSKEYDOWN: CNKeyDown(m); return;
    case CN_CHAR: case CN_SYSCHAR: CNChar(m); return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      TControl::Dispatch(m);
      {
        const UINT notify = m.Msg == CM_FONTCHANGED ? CM_PARENTFONTCHANGED : CM_PARENTCOLORCHANGED;
        for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(notify, 0, 0);
      }
      return;
    case CM_PARENTFONTCHANGED:
    case CM_PARENTCOLORCHANGED:
      TControl::Dispatch(m);
      return;
    case CM_INVALIDATE: Invalidate(); return;
    case CM_FOCUSCHANGED:
      // Every control below hears where the focus went (buttons track the default one).
      for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(m.Msg, m.WParam, m.LParam);
      return;
    default: TControl::Dispatch(m);
  }
}

void TWinControl::DefaultHandler(TMessage& m) {
  if (FHandle == nullptr) {
    TControl::DefaultHandler(m);
    return;
  }
  if (m.Msg == WM_SETTEXT) {
    // Text lives in the control; the window's copy follows it. Stored here directly: the
    // setter would send WM_SETTEXT to the window again, and so on without end.
    FText = m.LParam != 0 ? *LParamToPtr<const String>(m.LParam) : String();
    CallWindowProc(FDefWndProc, FHandle, m.Msg, m.WParam, m.LParam);
    m.Result = 1;
    return;
  }
  if (m.Msg == WM_GETTEXT || m.Msg == WM_GETTEXTLENGTH) {
    TControl::DefaultHandler(m);
    return;
  }
  m.Result = CallWindowProc(FDefWndProc, FHandle, m.Msg, m.WParam, m.LParam);
}

void TWinControl::WMSetCursor(TMessage& m) {
  // Over the client area the control (or the graphic child) under the pointer picks the
  // cursor; the screen's cursor wins while it is not the default.
  if (reinterpret_cast<HWND>(m.WParam) == FHandle && static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(m.LParam))) == HTCLIENT) {
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    TControl* c = ControlAtPos(p, false);
    TCursor cursor = c != nullptr ? c->Cursor() : FCursor;
    const TCursor screenCursor = vcl::ScreenCursor();
    if (screenCursor != 0) cursor = screenCursor;
    if (cursor != 0) {
      ::kv::SetCursor(vcl::CursorHandle(cursor));
      m.Result = 1;
      return;
    }
  }
  DefaultHandler(m);
}

}  // namespace kv
