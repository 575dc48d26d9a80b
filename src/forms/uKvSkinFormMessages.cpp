// TKvSkinForm: the form's messages, seen before the form's own window procedure.
#include <algorithm>

#include "controls/uKvMessages.h"
#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinForm.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"

namespace kv {

namespace {

// The eight edge and corner codes form one unbroken run in the Win32 hit-test numbering, from
// HTLEFT to HTBOTTOMRIGHT, so one range check covers them all.
bool IsSizingCode(WPARAM code) { return code >= HTLEFT && code <= HTBOTTOMRIGHT; }

// Restores the drag-full-windows setting changed for one caption press, however the press ends.
struct TDragFullWindowsOverride {
  bool changed = false;
  bool saved = false;
  TDragFullWindowsOverride(TDragFullWindowsKind kind, WPARAM hitCode) {
    // Only wkActive and wkDisable change anything, and only for a press that starts a move
    // (caption) or a resize (any of the eight edges). Every other hit code leaves the system
    // setting alone.
    if (kind == wkSystem || (hitCode != HTCAPTION && !IsSizingCode(hitCode))) return;
    // If the current setting cannot be read, nothing is changed, so there is never a value the
    // destructor would have to guess.
    if (!SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &saved, 0)) return;
    // changed is true only when the set call succeeded. Only then does the destructor write the
    // saved value back.
    changed = SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, kind == wkActive ? 1 : 0, nullptr, 0);
  }
  // Runs when WMNCLButtonDown returns, so the override covers the whole default move or size loop
  // and is undone even if that loop ends early.
  ~TDragFullWindowsOverride() {
    if (changed) SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, saved ? 1 : 0, nullptr, 0);
  }
};

}  // namespace

// Yields nullptr with no form or before its window exists. Window calls throughout test for that
// rather than creating the window.
HWND TKvSkinForm::FormHandle() const {
  return FDestForm != nullptr && FDestForm->HandleAllocated() ? FDestForm->WindowHandle() : nullptr;
}

// Prefers the real window rectangle. Without a window it falls back to the form's Width and
// Height, and without a form to an empty size.
TSize TKvSkinForm::WindowSize() const {
  TRect r;
  if (HWND h = FormHandle(); h != nullptr && GetWindowRect(h, r)) return {r.Width(), r.Height()};
  return FDestForm != nullptr ? TSize{FDestForm->Width(), FDestForm->Height()} : TSize{};
}

void TKvSkinForm::NewWndProc(TMessage& m) {
  // With no target form every message goes straight to the inherited procedure.
  if (FDestForm == nullptr) return Inherited(m);
  // Frame size, hit testing and min/max info are taken over only while active and bordered; bsNone
  // forms keep the default handling.
  const bool skinned = FActive && FDestForm->BorderStyle() != bsNone;
  switch (m.Msg) {
    case WM_SIZE:
      Inherited(m);
      FRgnChanged = true;
      // Each WM_SIZE re-arms the same timer id, which replaces the pending one, so the frame
      // repaint comes once, 50 ms after the last size change.
      if (HWND h = FormHandle()) SetTimer(h, kTimerNCPaint, 50, nullptr);
      if (FImageBorder != nullptr) FImageBorder->SetBoundsWithForm();
      // Stretch and 9-block backgrounds are built for the exact size, so each resize redraws them.
      if (FStyle == ssPicture && (FFillStyle == mfsStretch || FFillStyle == mfs9Block)) DoChanged(false);
      return;
    case WM_PAINT: {
      // A DC passed in WParam is painted directly, without BeginPaint.
      if (m.WParam != 0) {
        DrawClient(reinterpret_cast<HDC>(m.WParam));
      } else if (HWND h = FormHandle()) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, ps);
        DrawClient(dc);
        EndPaint(h, ps);
      }
      // The form's own paint handler never runs; DrawClient paints the background and any graphic
      // children.
      m.Result = 1;
      return;
    }
    case WM_ERASEBKGND:
      // Erasing is always reported as done. The background comes from WM_PAINT, or from here too
      // when EraseBackGround is set, so the class brush never shows.
      m.Result = 1;
      if (FEraseBackGround && m.WParam != 0) DrawClient(reinterpret_cast<HDC>(m.WParam));
      return;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(m.WParam) == FormHandle() && gHookedCursor) {
        m.Result = 1;
        return;
      }
      return Inherited(m);
    case WM_GETMINMAXINFO:
      // The values are filled in first; the inherited handler still runs afterwards and sees them.
      if (skinned) WMGetMinMaxInfo(m);
      return Inherited(m);
    case WM_WINDOWPOSCHANGING: return WMWindowPosChanging(m);
    case WM_WINDOWPOSCHANGED: return WMWindowPosChanged(m);
    case WM_NCCALCSIZE: return skinned ? WMNCCalcSize(m) : Inherited(m);
    case WM_NCHITTEST: return skinned ? WMNCHitTest(m) : Inherited(m);
    case WM_NCPAINT:
      if (FActive) {
        // The region is checked before drawing, so the cut corners match the current size. No
        // default NC painting happens.
        CreateNewRegion();
        DrawNCRect();
      }
      m.Result = 1;
      return;
    // Answered without default handling, so the system never redraws its own caption when
    // activation changes.
    case WM_NCACTIVATE: m.Result = 1; return;
    case WM_NCMOUSEMOVE: {
      Inherited(m);
      const TPoint p = LParamToPoint(m.LParam);
      for (size_t i = 0; i < FNCCtrlList.size(); ++i)
        if (TKvSkinNCCtrlBase::IsAlive(FNCCtrlList[i])) FNCCtrlList[i]->NCMouseMove(p);
      return;
    }
    case WM_NCLBUTTONDOWN: return WMNCLButtonDown(m);
    case WM_NCLBUTTONUP:
      // Controls get the release first. The default handler runs only when none takes it.
      if (!(FActive && DoNCLButton(false))) Inherited(m);
      return;
    case WM_NCLBUTTONDBLCLK: return WMNCLButtonDblClk(m);
    case WM_SYSCOMMAND: return WMSysCommand(m);
    case WM_TIMER: return WMTimer(m);
    case WM_ENTERSIZEMOVE:
      // While set, ClientSource builds picture backgrounds with the fast stretch.
      FInSizeMove = true;
      return Inherited(m);
    case WM_EXITSIZEMOVE: {
      FInSizeMove = false;
      Inherited(m);
      UpdateFormShadow(true);
      if (FStyle == ssPicture && (FFillStyle == mfsStretch || FFillStyle == mfs9Block)) {
        // Resetting the built size to -1 forces a full-quality rebuild at the next paint,
        // replacing the fast one made during the drag.
        FStretchBuiltW = FStretchBuiltH = -1;
        if (HWND h = FormHandle()) {
          InvalidateRect(h, nullptr, false);
          SendMessage(h, WM_NCPAINT, 1, 0);
        }
      }
      return;
    }
    case WM_DPICHANGED: {
      Inherited(m);
      // The loop runs over a copy, so a control that registers or removes itself inside DPIChanged
      // does not disturb it.
      const std::vector<TKvSkinNCCtrlBase*> list = FNCCtrlList;
      for (TKvSkinNCCtrlBase* c : list)
        if (TKvSkinNCCtrlBase::IsAlive(c)) c->DPIChanged();
      RebuildBackground();
      DoChanged(false);
      return;
    }
    case MM_HSBCHANGED:
      RebuildBackground();
      DoChanged(false);
      return;
    case MM_NCINVALIDATE:
      // While the form is minimised, neither region nor frame is touched.
      if (!IsIconic()) {
        CreateNewRegion();
        DrawNCRect();
      }
      if (HasOpaqueBorder())
        if (HWND top = FImageBorder->TopBorderHandle()) SendMessage(top, MM_NCINVALIDATE, m.WParam, m.LParam);
      return;
    case MM_SKINRESCHANGED:
      // FMM_SKINRESCHANGED is true only while UseMainSkin runs from this message.
      FMM_SKINRESCHANGED = true;
      UseMainSkin();
      FMM_SKINRESCHANGED = false;
      return;
    case MM_INSERTNCCTRL: return MMInsertNCCtrl(m);
    case MM_DESTORYNCCTRL: return RemoveNCCtrl(reinterpret_cast<TKvSkinNCCtrlBase*>(m.WParam));
    case MM_SHOWINITBORDER: return MMShowInitBorder();
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Alt alone goes on to the form and is answered as handled; caption-menu accelerators
      // come with the caption menu.
      Inherited(m);
      if (m.WParam == VK_MENU) m.Result = 1;
      return;
    case CM_VISIBLECHANGED:
      Inherited(m);
      // The picture border follows visibility: Restoring when the form is shown, Minimizing when
      // it is hidden.
      if (FImageBorder != nullptr) FDestForm->Visible() ? FImageBorder->Restoring() : FImageBorder->Minimizing();
      return;
    case CM_SHOWINGCHANGED: return CMShowingChanged(m);
    default: return Inherited(m);
  }
}

// --- geometry

void TKvSkinForm::WMNCCalcSize(TMessage& m) {
  // With WParam nonzero, lParam is NCCALCSIZE_PARAMS, whose rgrc[0] arrives as the window
  // rectangle and leaves as the client rectangle. Otherwise it is a plain RECT.
  TRect& r = m.WParam != 0 ? LParamToPtr<NCCALCSIZE_PARAMS>(m.LParam)->rgrc[0] : *LParamToPtr<TRect>(m.LParam);
  const int f = FrameNow();
  // Example: window (0,0,400,300), f=2, title 27 gives client (2,27,398,298).
  r = Rect(r.Left + f, r.Top + ScaledTitleHeight(), r.Right - f, r.Bottom - f);
  // Clamped so a tiny window never gets a negative client size.
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  m.Result = 0;
}

void TKvSkinForm::WMNCHitTest(TMessage& m) {
  TPoint p = LParamToPoint(m.LParam);
  // Left and Top of a child form are in its parent's client coordinates, so the screen point is
  // brought there before being made window-relative.
  if (FDestForm->Parent() != nullptr) p = FDestForm->Parent()->ScreenToClient(p);
  p = {p.X - FDestForm->Left(), p.Y - FDestForm->Top()};
  const TSize s = WindowSize();
  const int w = s.cx, h = s.cy, e = std::clamp(FHitTestWidth, 0, kMaxCoordForCaption), t = ScaledTitleHeight(),
            f = FrameNow();
  const TFormBorderStyle bs = FDestForm->BorderStyle();
  // The sizing zones count only for sizeable styles that are not maximised.
  const bool sizing = (bs == bsSizeable || bs == bsSizeToolWin) && !IsZoomed();
  struct TZone {
    TRect r;
    LRESULT code;
    bool sizing;
  };
  // Order decides overlaps: corners, then edges, then caption, then client. Example with w=400,
  // h=300, e=5, t=27, f=2: (200,3) is HTTOP, (200,10) HTCAPTION and (200,100) HTCLIENT. When not
  // sizing, (1,100) matches no zone and stays HTNOWHERE.
  const TZone zones[] = {
      {Rect(0, 0, e, e), HTTOPLEFT, true},           {Rect(e, 0, w - e, e), HTTOP, true},
      {Rect(w - e, 0, w, e), HTTOPRIGHT, true},       {Rect(w - e, e, w, h - e), HTRIGHT, true},
      {Rect(w - e, h - e, w, h), HTBOTTOMRIGHT, true}, {Rect(e, h - e, w - e, h), HTBOTTOM, true},
      {Rect(0, h - e, e, h), HTBOTTOMLEFT, true},     {Rect(0, e, e, h - e), HTLEFT, true},
      {Rect(0, 0, w, t), HTCAPTION, false},           {Rect(f, t, w - f, h - f), HTCLIENT, false},
  };
  m.Result = HTNOWHERE;
  for (const TZone& z : zones) {
    if (z.sizing && !sizing) continue;
    if (PtInRect(z.r, p)) {
      m.Result = z.code;
      break;
    }
  }
  // A sizing hit is remembered so DoNCLButton leaves the following press to the default sizing
  // instead of the caption controls.
  FIgnoreNCHit = IsSizingCode(static_cast<WPARAM>(m.Result));
}

// The maximised place is the work area of the form's monitor, counted from the monitor's
// top-left corner as the window system reads it.
void TKvSkinForm::WMGetMinMaxInfo(TMessage& m) {
  auto* mmi = LParamToPtr<MINMAXINFO>(m.LParam);
  if (TMonitor* mon = FDestForm->Monitor()) {
    const TRect wa = mon->WorkareaRect();
    const TRect mr = mon->BoundsRect();
    // Example: a monitor at (1920,0) with work area (1920,0,3840,1040) gives position (0,0) and
    // size 1920x1040, one row less when FOldWS is wsMaximized.
    mmi->ptMaxPosition = {wa.Left - mr.Left, wa.Top - mr.Top};
    mmi->ptMaxSize = {wa.Width(), wa.Height() - (FOldWS == wsMaximized ? 1 : 0)};
  }
  const int t = ScaledTitleHeight();
  const TSizeConstraints& c = FDestForm->Constraints();
  // Nonzero constraints win. Otherwise, with t=27, the minimum height is 57 for a flat frame and
  // 33 otherwise.
  mmi->ptMinTrackSize.Y = c.MinHeight() != 0 ? c.MinHeight() : t + (FFlatFrame ? 30 : 6);
  mmi->ptMinTrackSize.X = c.MinWidth() != 0 ? c.MinWidth() : 120;
  if (c.MaxWidth() != 0) mmi->ptMaxTrackSize.X = c.MaxWidth();
  if (c.MaxHeight() != 0) mmi->ptMaxTrackSize.Y = c.MaxHeight();
  m.Result = 0;
}

// --- caption-bar controls

void TKvSkinForm::MMInsertNCCtrl(TMessage& m) {
  // The pointer came through the queue: the control may have died since it was posted.
  if (RegisterNCCtrl(reinterpret_cast<TKvSkinNCCtrlBase*>(m.WParam)))
    if (HWND h = FormHandle()) SendMessage(h, MM_NCINVALIDATE, 0, 0);
}

bool TKvSkinForm::RegisterNCCtrl(TKvSkinNCCtrlBase* ctrl) {
  // Dead controls, controls awaiting removal and duplicates are refused. A true result means the
  // control was added, and only then does MMInsertNCCtrl repaint.
  if (!TKvSkinNCCtrlBase::IsAlive(ctrl) || ctrl->RemoveRequested() ||
      std::find(FNCCtrlList.begin(), FNCCtrlList.end(), ctrl) != FNCCtrlList.end())
    return false;
  // A control already hosted elsewhere is not taken over.
  if (ctrl->ParentObject() != nullptr && ctrl->ParentObject() != this) return false;
  FNCCtrlList.push_back(ctrl);
  ctrl->SetParentObject(this);
  ctrl->SetHooked(true);
  return true;
}

// Controls made before the form had a window could not post their request yet: they are
// taken when the form shows, so its first frame has them.
void TKvSkinForm::AdoptNCCtrls() {
  // Only components owned by the form whose FForm is this form. RegisterNCCtrl drops ones already
  // listed.
  for (int i = 0; i < FDestForm->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TKvSkinNCCtrlBase*>(FDestForm->Components(i)); c != nullptr && c->FForm == FDestForm)
      RegisterNCCtrl(c);
}

// The first visible control under the pointer that takes clicks gets the press or release.
// Pending messages run before each step (a control may go away meanwhile).
bool TKvSkinForm::DoNCLButton(bool down) {
  // After a sizing hit no control gets the press.
  if (FIgnoreNCHit) return false;
  const auto alive = FAlive.Watch();
  for (size_t i = 0;; ++i) {
    // The list size is re-read after each ProcessMessages, and the alive flag stops the loop if
    // this component was freed.
    Application().ProcessMessages();
    if (!*alive || i >= FNCCtrlList.size()) return false;
    TKvSkinNCCtrlBase* c = FNCCtrlList[i];
    if (!TKvSkinNCCtrlBase::IsAlive(c) || !c->Visible() || !c->CursorEnter() || !c->TakesCaptionClick()) continue;
    // The form is read before the handler, which may free this component.
    TCustomForm* form = FDestForm;
    down ? c->LMouseDown() : c->LMouseUp();
    if (*alive && form != nullptr) form->SetActiveControl(nullptr);
    return true;
  }
}

void TKvSkinForm::WMNCLButtonDown(TMessage& m) {
  const auto alive = FAlive.Watch();
  TDragFullWindowsOverride drag(FOptions->DragFullWindows(), m.WParam);
  // The default handling (dragging or sizing) runs only when no control took the press and the
  // component still exists.
  if (!(FActive && DoNCLButton(true)) && *alive) Inherited(m);
  // After any drag, the layered border is moved to the form's new place.
  if (*alive && FImageBorder != nullptr && FDestForm != nullptr)
    FImageBorder->MoveWithForm(FDestForm->Left(), FDestForm->Top());
}

void TKvSkinForm::WMNCLButtonDblClk(TMessage& m) {
  m.Result = 0;
  for (TKvSkinNCCtrlBase* c : FNCCtrlList)
    if (TKvSkinNCCtrlBase::IsAlive(c) && c->Visible() && c->CursorEnter() && c->BlocksCaptionDoubleClick()) return;
  const TFormBorderStyle bs = FDestForm->BorderStyle();
  HWND h = FormHandle();
  // Requires the maximise icon, a single or sizeable border, and a window.
  if ((FOldBorderIcons & biMaximize) == 0 || (bs != bsSingle && bs != bsSizeable) || h == nullptr) return;
  const TPoint s = LParamToPoint(m.LParam);
  const TPoint p{s.X - FDestForm->Left(), s.Y - FDestForm->Top()};
  // Only double-clicks inside the caption band, window-relative, toggle the state.
  if (!PtInRect(Rect(0, 0, WindowSize().cx, ScaledTitleHeight()), p)) return;
  const bool maximised = (GetWindowLong(h, GWL_STYLE) & WS_MAXIMIZE) != 0;
  SendMessage(h, WM_SYSCOMMAND, maximised ? SC_RESTORE : SC_MAXIMIZE, 0);
}

// --- the application window

bool TKvSkinForm::MainWindowHook(TMessage& m) {
  if (m.Msg == WM_WINDOWPOSCHANGING) {
    const auto* wp = LParamToPtr<WINDOWPOS>(m.LParam);
    // This exact flag set is taken as the application window being restored.
    if (wp != nullptr && wp->flags == (SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE)) StartRestoring();
    return false;
  }
  // The application window carries no task-bar button of its own here (every form has its
  // own window), so only its minimise and restore commands matter.
  if (m.Msg != WM_SYSCOMMAND || !FActive) return false;
  TCustomForm* mainForm = Application().MainForm();
  // The low four bits of system-command codes are reserved for the system, so they are masked off.
  switch (m.WParam & 0xFFF0) {
    case SC_MINIMIZE:
      // Nothing is done when the application window is already minimised.
      if (HWND app = Application().Handle(); app != nullptr && kv::IsIconic(app)) return false;
      if (mainForm != nullptr && mainForm->Visible()) {
        Application().Minimize();
        StartMinimizing();
      }
      return false;
    case SC_RESTORE:
      if (mainForm == nullptr) return false;
      Application().Restore();
      StartRestoring();
      if (FImageBorder != nullptr && FDestForm != nullptr) {
        FImageBorder->ReAlign();
        FImageBorder->MoveWithForm(FDestForm->Left(), FDestForm->Top());
      }
      // A restore is reported as handled (true); the other paths here return false.
      return true;
    default: return false;
  }
}

}  // namespace kv
