// TCustomForm: a top-level window with border styles, window states, activation, the active
// control, dialog keys, closing and modal showing.
#include <algorithm>

#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/ControlsImpl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomForm)
KV_IMPLEMENT_CLASS(TForm)

namespace {
// Each table lists its names in the order its enum or bit set is declared in Forms.h, so a name's
// position matches its value or bit; a new enum member needs its name at the same place.
const TEnumNames kBorderStyleNames = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const TEnumNames kBorderIconNames = {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
const TEnumNames kFormStyleNames = {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
const TEnumNames kWindowStateNames = {"wsNormal", "wsMinimized", "wsMaximized"};
const TEnumNames kPositionNames = {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                   "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
}  // namespace

// Each Default here matches the field initializer in Forms.h.
void TCustomForm::Publish(TPublisher& p) {
  p.Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle, kBorderStyleNames).Default(bsSizeable);
  p.Set("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons, kBorderIconNames)
      .Default(biSystemMenu | biMinimize | biMaximize);
  p.Enum("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle, kFormStyleNames).Default(fsNormal);
  p.Enum("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState, kWindowStateNames).Default(wsNormal);
  p.Enum("Position", &TCustomForm::Position, &TCustomForm::SetPosition, kPositionNames).Default(poDefaultPosOnly);
  p.Bool("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).Default(0);
  p.Integer("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue).Default(255);
  p.Bool("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(0);
  // SetActiveControl does not move the focus while csLoading is set, so a streamed ActiveControl
  // is only focused later, in Loaded.
  p.Component("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  p.Bool("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(1);
  // NoDefault makes PixelsPerInch part of every stream, so Loaded can compare the designed DPI
  // with the system DPI.
  p.Integer("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch).NoDefault();
  // Streamed client sizes reach SetFormClientSize; before the window exists they are kept as
  // pending sizes and applied again in CreateWnd.
  p.Integer("ClientWidth", &TCustomForm::FormClientWidth, &TCustomForm::SetFormClientWidth).Stored(false);
  p.Integer("ClientHeight", &TCustomForm::FormClientHeight, &TCustomForm::SetFormClientHeight).Stored(false);
  p.Event("OnCreate", &TCustomForm::OnCreate);
  p.Event("OnDestroy", &TCustomForm::OnDestroy);
  p.Event("OnShow", &TCustomForm::OnShow);
  p.Event("OnHide", &TCustomForm::OnHide);
  p.Event("OnActivate", &TCustomForm::OnActivate);
  p.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  p.Event("OnPaint", &TCustomForm::OnPaint);
  p.Event("OnClose", &TCustomForm::OnClose);
  p.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
}

// A new form starts hidden, so nothing appears until Show, ShowModal or a streamed Visible.
TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner), FCanvas(std::make_unique<TCanvas>()) {
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  FWidth = 320;
  FHeight = 240;
  // The stream's PixelsPerInch overwrites this; if it differs from the system DPI, Loaded rescales
  // the form.
  FPixelsPerInch = static_cast<int>(GetDpiForSystem());
  // Registering with the screen lets ShowModal find this form to disable it; BeforeDestruction
  // unregisters it.
  Screen().AddForm(this);
}

TCustomForm::~TCustomForm() = default;

// OnDestroy runs while the form is still MainForm and still registered; afterwards
// Application().MainForm() no longer returns it.
void TCustomForm::BeforeDestruction() {
  if (OnDestroy) OnDestroy(this);
  if (Application().MainForm() == this) Application().SetMainForm(nullptr);
  Screen().RemoveForm(this);
  TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

// DoCreate follows ReadComponent, so OnCreate sees the streamed properties and children.
void TCustomForm::LoadFromStream(TStream& stream) {
  ReadComponent(stream, this);
  DoCreate();
  // If the stream left FVisible set, UpdateShowing brings the window in line with it after
  // OnCreate.
  if (FVisible) UpdateShowing();
}

void TCustomForm::LoadFromFile(const String& path) {
  TFileStream f(path, fmOpenRead);
  LoadFromStream(f);
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // A form laid out at another DPI than the screen's grows or shrinks to it.
  const int dpi = static_cast<int>(GetDpiForSystem());
  // The FPixelsPerInch > 0 test keeps MulDiv's divisor positive. Example: 400x300 designed at 96
  // DPI, shown at 144 DPI, gives 600x450.
  if (FScaled && FPixelsPerInch != dpi && FPixelsPerInch > 0) {
    // Setting FCurrentPPI to the designed DPI makes ScaleControlsForDpi scale from it rather than
    // from its current value.
    FCurrentPPI = FPixelsPerInch;
    // The new size is computed before ScaleControlsForDpi, because that call sets FPixelsPerInch
    // to dpi.
    const int w = MulDiv(FormClientWidth(), dpi, FPixelsPerInch);
    const int h = MulDiv(FormClientHeight(), dpi, FPixelsPerInch);
    ScaleControlsForDpi(dpi);
    SetFormClientSize(w, h);
  }
  if (FActiveControl != nullptr && FHandle != nullptr && FActiveControl->CanFocus())
    FActiveControl->SetFocus();
}

// This clears the form's control pointers when those controls are removed; SetActiveControl
// registers the FreeNotification for the active control.
void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == FActiveControl) FActiveControl = nullptr;
  if (component == FFocusedControl) FFocusedControl = nullptr;
}

// --- window

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // Plain assignment drops every style bit TWinControl::CreateParams set; only its ExStyle bits
  // survive.
  params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  switch (FBorderStyle) {
    case bsNone: params.Style |= WS_POPUP; break;
    case bsSingle: params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: params.Style |= WS_POPUP | WS_CAPTION; params.ExStyle |= WS_EX_DLGMODALFRAME; break;
    case bsToolWindow: params.Style |= WS_CAPTION | WS_BORDER; params.ExStyle |= WS_EX_TOOLWINDOW; break;
    case bsSizeToolWin: params.Style |= WS_CAPTION | WS_THICKFRAME; params.ExStyle |= WS_EX_TOOLWINDOW; break;
  }
  if (FBorderStyle != bsNone) {
    if ((FBorderIcons & biSystemMenu) != 0) params.Style |= WS_SYSMENU;
    // bsDialog never gets minimize or maximize boxes, even when BorderIcons asks for them; bsNone
    // gets no icons at all.
    if ((FBorderIcons & biMinimize) != 0 && FBorderStyle != bsDialog) params.Style |= WS_MINIMIZEBOX;
    if ((FBorderIcons & biMaximize) != 0 && FBorderStyle != bsDialog) params.Style |= WS_MAXIMIZEBOX;
  }
  if (FFormStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  // CreateWnd sets the alpha value once the layered window exists.
  if (FAlphaBlend) params.ExStyle |= WS_EX_LAYERED;
  // Secondary forms are owned by the main form, so they stay above it.
  TCustomForm* main = Application().MainForm();
  // Example: with a main form whose window exists, a second form's WndParent is that window; the
  // main form itself uses FParentWindow.
  params.WndParent = (main != nullptr && main != this && main->HandleAllocated()) ? main->WindowHandle() : FParentWindow;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  if (FAlphaBlend) SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, LWA_ALPHA);
  // This runs after the base CreateWnd, so FHandle is set and the real frame can turn the pending
  // client size into an outer size.
  ApplyPendingClientSize();
}

// --- client size

int TCustomForm::FormClientWidth() const {
  // Without a window, a pending client size (not -1) is returned, so a value set from a form file
  // reads back unchanged.
  return FHandle == nullptr && FPendingClient.cx >= 0 ? FPendingClient.cx : ClientWidth();
}

int TCustomForm::FormClientHeight() const {
  return FHandle == nullptr && FPendingClient.cy >= 0 ? FPendingClient.cy : ClientHeight();
}

// Without a window the frame is not known yet (a window procedure may answer WM_NCCALCSIZE
// its own way), so the outer size takes the client size for now and the client size is
// applied again once the window exists.
void TCustomForm::SetFormClientSize(int width, int height) {
  if (FHandle != nullptr) {
    SetClientSize(width >= 0 ? width : ClientWidth(), height >= 0 ? height : ClientHeight());
    return;
  }
  // Example: no window, FWidth 320, SetFormClientSize(400, -1) makes the outer width 400 and
  // records client 400 with outer 400.
  SetBounds(FLeft, FTop, width >= 0 ? width : FWidth, height >= 0 ? height : FHeight);
  if (width >= 0) {
    FPendingClient.cx = width;
    // The outer size is kept so ApplyPendingClientSize can tell whether anything resized the form
    // meanwhile.
    FPendingOuter.cx = FWidth;
  }
  if (height >= 0) {
    FPendingClient.cy = height;
    FPendingOuter.cy = FHeight;
  }
}

void TCustomForm::ApplyPendingClientSize() {
  // An axis is applied only if the outer size still equals what SetFormClientSize set. Example:
  // after SetBounds to width 500, the recorded 400 no longer matches and the pending width is
  // dropped.
  const bool w = FPendingClient.cx >= 0 && FPendingOuter.cx == FWidth;
  const bool h = FPendingClient.cy >= 0 && FPendingOuter.cy == FHeight;
  const TSize want = FPendingClient;
  // Both pending sizes are reset in every case, so each is applied at most once.
  FPendingClient = FPendingOuter = TSize{-1, -1};
  if (FHandle == nullptr || (!w && !h)) return;
  SetClientSize(w ? want.cx : ClientWidth(), h ? want.cy : ClientHeight());
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  // Border styles and icons are read only in CreateParams, so the window is made again.
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
  if (FBorderIcons == value) return;
  FBorderIcons = value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
  if (FFormStyle == value) return;
  FFormStyle = value;
  // An existing window's stay-on-top is switched by its z-order; a window made later gets
  // WS_EX_TOPMOST from CreateParams.
  if (FHandle != nullptr)
    SetWindowPos(FHandle, value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindowState TCustomForm::WindowState() const {
  // With a window, the state is asked of the window, so minimizing by the user is seen even when
  // FWindowState is stale.
  if (FHandle != nullptr) {
    if (IsIconic(FHandle)) return wsMinimized;
    if (IsZoomed(FHandle)) return wsMaximized;
    return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState value) {
  FWindowState = value;
  // When not showing, only FWindowState changes; CMShowingChanged uses it at the next showing.
  if (FHandle != nullptr && FShowing) UpdateWindowState();
}

void TCustomForm::UpdateWindowState() {
  // Indexed by TWindowState: wsNormal 0, wsMinimized 1, wsMaximized 2.
  const int cmd[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
  ShowWindow(FHandle, cmd[FWindowState]);
}

// The layered style is switched on the window as it is, as the platform's forms do: making
// the window again would lose its region, its timers and the windows it owns.
void TCustomForm::SetAlphaBlend(bool value) {
  if (FAlphaBlend == value) return;
  FAlphaBlend = value;
  if (FHandle == nullptr) return;
  const LONG_PTR ex = GetWindowLong(FHandle, GWL_EXSTYLE);
  SetWindowLong(FHandle, GWL_EXSTYLE, value ? (ex | WS_EX_LAYERED) : (ex & ~LONG_PTR{WS_EX_LAYERED}));
  // Removing the layered style triggers a full redraw of the frame and all children.
  if (value) SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, LWA_ALPHA);
  else RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
}

void TCustomForm::SetAlphaBlendValue(uint8_t value) {
  // The value is kept even while AlphaBlend is off, so switching AlphaBlend on later uses it.
  FAlphaBlendValue = value;
  if (FAlphaBlend && FHandle != nullptr) SetLayeredWindowAttributes(FHandle, 0, value, LWA_ALPHA);
}

void TCustomForm::SetPixelsPerInch(int value) {
  // Zero and negative values are ignored, keeping the divisor in Loaded positive.
  if (value > 0) FPixelsPerInch = value;
}

TMonitor* TCustomForm::Monitor() const {
  // Before the window exists there is no window to locate, so the primary monitor is assumed.
  return FHandle != nullptr ? Screen().MonitorFromWindow(FHandle) : Screen().PrimaryMonitor();
}

// --- showing

void TCustomForm::Show() {
  SetVisible(true);
  if (FHandle != nullptr) BringWindowToTop(FHandle);
}

// Only the centering positions move the form; poOwnerFormCenter also centers on the main form.
// Example: a 1920x1040 work area at 0,0 and a 320x240 form give left 800, top 400.
void TCustomForm::ApplyPosition() {
  TRect area;
  switch (FPosition) {
    case poScreenCenter: case poDesktopCenter: area = Screen().WorkAreaRect(); break;
    case poMainFormCenter: case poOwnerFormCenter: {
      TCustomForm* main = Application().MainForm();
      // The main form, or a form with no main form, keeps its bounds.
      if (main == nullptr || main == this) return;
      area = main->BoundsRect();
      break;
    }
    default: return;
  }
  SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth, FHeight);
}

// The position is applied and OnShow runs before ShowWindow, so the window appears in place;
// OnHide runs while the window is still visible.
void TCustomForm::CMShowingChanged(TMessage&) {
  if (FShowing) {
    ApplyPosition();
    DoShow();
    const int cmd[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, cmd[FWindowState]);
  } else {
    DoHide();
    ShowWindow(FHandle, SW_HIDE);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

// --- activation and focus

void TCustomForm::WMActivate(TMessage& m) {
  // FActive skips repeated activation messages for the same state, so OnActivate and OnDeactivate
  // each fire once per change.
  DefaultHandler(m);
  const bool active = LOWORD(m.WParam) != WA_INACTIVE;
  if (active == FActive) return;
  FActive = active;
  if (active) {
    Screen().SetActiveForm(this);
    Activate();
    // Without an ActiveControl, the focus goes to the control FindNextControl returns from the
    // start of the form.
    TWinControl* target = FActiveControl != nullptr ? FActiveControl : FindNextControl(nullptr, true, true, false);
    if (target != nullptr && target->CanFocus() && FHandle != nullptr) ::kv::SetFocus(target->Handle());
  } else {
    Deactivate();
  }
}

void TCustomForm::WMSetFocus(TMessage& m) {
  DefaultHandler(m);
  // The form window itself got the focus: hand it on to the active control.
  if (FActiveControl != nullptr && FActiveControl != this && FActiveControl->CanFocus())
    ::kv::SetFocus(FActiveControl->Handle());
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

// Controls are accepted whose outermost form, as GetParentForm finds it by default, is this one;
// the form itself is refused.
void TCustomForm::SetActiveControl(TWinControl* control) {
  if (FActiveControl == control) return;
  if (control != nullptr && (control == this || GetParentForm(control) != this))
    throw EInvalidOperation("Invalid control: it is not on this form");
  FActiveControl = control;
  // FreeNotification makes Notification clear FActiveControl when the control is removed.
  if (control != nullptr) control->FreeNotification(this);
  if (!InState(csLoading) && FActive && control != nullptr && control->CanFocus())
    ::kv::SetFocus(control->Handle());
}

void TCustomForm::FocusControl(TWinControl* control) {
  if (control == nullptr) return;
  // Showing the form first, so the control has a window to take the focus.
  control->HandleNeeded();
  ::kv::SetFocus(control->Handle());
}

// The window focus moved to `control`: CM_EXIT goes up from the old control to the common
// parent, CM_ENTER down to the new one, and ActiveControl follows.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
  // Example: from Edit1 in Panel1 to Edit2 in Panel2, Edit1 then Panel1 get CM_EXIT, then Panel2
  // then Edit2 get CM_ENTER; the form itself gets neither. The result is false when the focus did
  // not move.
  if (control == FFocusedControl) return false;
  TWinControl* old = FFocusedControl;
  FFocusedControl = control;
  // A focus on the form window itself leaves ActiveControl as it was.
  if (control != this) FActiveControl = control;
  Screen().SetActiveControl(control);
  TWinControl* common = old;
  while (common != nullptr && !(common == control || common->ContainsControl(control))) {
    if (common != this) common->Perform(CM_EXIT, 0, 0);
    common = common->Parent();
  }
  std::vector<TWinControl*> chain;
  for (TWinControl* c = control; c != nullptr && c != common; c = c->Parent()) chain.push_back(c);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (*it != this) (*it)->Perform(CM_ENTER, 0, 0);
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
  return true;
}

// --- dialog keys

void TCustomForm::CMDialogKey(TMessage& m) {
  const TShiftState shift = KeyDataToShiftState(m.LParam);
  // Keys with Alt or Ctrl skip the navigation below and go straight to Dispatch.
  if ((shift & (ssAlt | ssCtrl)) == 0) {
    switch (m.WParam) {
      case VK_TAB:
        // Tab moves forward, and Shift+Tab moves back.
        SelectNext(FActiveControl, (shift & ssShift) == 0, true);
        m.Result = 1;
        return;
      // The arrow keys move among the controls of the active control's parent; they are marked
      // handled even when there is no active control.
      case VK_LEFT: case VK_UP:
        if (FActiveControl != nullptr && FActiveControl->Parent() != nullptr)
          FActiveControl->Parent()->SelectNext(FActiveControl, false, false);
        m.Result = 1;
        return;
      case VK_RIGHT: case VK_DOWN:
        if (FActiveControl != nullptr && FActiveControl->Parent() != nullptr)
          FActiveControl->Parent()->SelectNext(FActiveControl, true, false);
        m.Result = 1;
        return;
      default: break;
    }
  }
  // Calling TWinControl::Dispatch rather than this class's Dispatch keeps CM_DIALOGKEY from coming
  // back to CMDialogKey.
  TWinControl::Dispatch(m);  // every control may answer: Default and Cancel buttons do
}

// --- closing

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  // The handler can clear canClose to veto closing.
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
  // A modal form only sets a result; the ShowModal loop then calls CloseModal, which asks
  // CloseQuery and OnClose.
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // For the main form, any action other than caNone ends the application.
  if (Application().MainForm() == this) {
    Application().Terminate();
    Hide();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    // The form is freed through Release, after the current message is handled.
    case caFree: Release(); break;
    default: break;
  }
}

// A veto or caNone from OnClose puts FModalResult back to mrNone, so the ShowModal loop keeps
// running.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) FModalResult = mrNone;
}

void TCustomForm::Release() {
  // With a window, freeing is deferred to a posted CM_RELEASE; without one, the form is freed at
  // once.
  if (FHandle != nullptr) PostMessage(FHandle, CM_RELEASE, 0, 0);
  else Free();
}

void TCustomForm::WMClose(TMessage&) { Close(); }

TModalResult TCustomForm::ShowModal() {
  // ShowModal refuses a form that is already visible, is disabled, or is already modal.
  if (FVisible || !FEnabled || FModal) throw EInvalidOperation("Cannot make a visible window modal");
  SetCaptureControl(nullptr);
  ReleaseCapture();
  FModal = true;
  // The window active before the dialog gets activation back afterwards if it still exists.
  HWND previous = GetActiveWindow();
  // Every other visible, enabled form is disabled while this one runs.
  std::vector<HWND> disabled;
  for (int i = 0; i < Screen().FormCount(); ++i) {
    TCustomForm* f = Screen().Forms(i);
    // Only forms that were visible and enabled are disabled and recorded, so forms disabled
    // beforehand stay disabled.
    if (f != this && f->HandleAllocated() && IsWindowVisible(f->WindowHandle()) && IsWindowEnabled(f->WindowHandle())) {
      EnableWindow(f->WindowHandle(), false);
      disabled.push_back(f->WindowHandle());
    }
  }
  FModalResult = mrNone;
  TModalResult result = mrCancel;
  try {
    Show();
    SetActiveWindow(Handle());
    // Each pass handles one message. Termination ends the loop with mrCancel without CloseModal;
    // any other result asks CloseModal, which may reset it to mrNone.
    do {
      Application().HandleMessage();
      if (Application().Terminated()) FModalResult = mrCancel;
      else if (FModalResult != mrNone) CloseModal();
    } while (FModalResult == mrNone);
    result = FModalResult;
  } catch (...) {
    // On an exception the other forms are enabled again and FModal is cleared before the exception
    // goes on.
    for (HWND h : disabled) EnableWindow(h, true);
    FModal = false;
    throw;
  }
  // The other forms are enabled before SetActiveWindow, since a disabled window cannot be
  // activated.
  for (HWND h : disabled) EnableWindow(h, true);
  if (IsWindow(previous)) SetActiveWindow(previous);
  Hide();
  FModal = false;
  return result;
}

// --- painting and messages

void TCustomForm::PaintWindow(HDC dc) {
  // The canvas holds the paint DC only while Paint runs; its handle is cleared afterwards.
  FCanvas->Lock();
  FCanvas->SetHandle(dc);
  FCanvas->SetFont(&Font());
  Paint();
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::ScaleControlsForDpi(int newPPI) {
  // Non-positive values are ignored. Example: a font height of -12 going from 96 to 144 DPI
  // becomes -18.
  if (newPPI <= 0 || newPPI == FCurrentPPI) return;
  // Alignment is held off until every child has scaled.
  DisableAlign();
  if (!FParentFont) Font().SetHeight(MulDiv(Font().Height(), newPPI, FCurrentPPI));
  // The form takes the new PPI first: children that ask for the form's DPI while they scale
  // (skin pictures pick their DPI variant by it) get the new one.
  FCurrentPPI = newPPI;
  FPixelsPerInch = newPPI;
  // The loop runs over a copy of the child list.
  const std::vector<TControl*> children = FControls;
  for (TControl* c : children) c->ScaleControlsForDpi(newPPI);
  EnableAlign();
}

void TCustomForm::WMDpiChanged(TMessage& m) {
  // The new DPI is in LOWORD(WParam), and the suggested window rectangle is in LParam.
  if (FScaled) ScaleControlsForDpi(LOWORD(m.WParam));
  if (const auto* r = LParamToPtr<TRect>(m.LParam)) SetBounds(r->Left, r->Top, r->Width(), r->Height());
  m.Result = 0;
}

void TCustomForm::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // WParam values 0 to 2 are SIZE_RESTORED, SIZE_MINIMIZED and SIZE_MAXIMIZED; larger values,
    // which are notices about other windows, leave the state alone.
    case WM_SIZE:
      // The state follows the window, however it was changed (a system command, ShowWindow),
      // so the next showing keeps it.
      if (FShowing && m.WParam <= SIZE_MAXIMIZED)
        FWindowState = m.WParam == SIZE_MINIMIZED ? wsMinimized : m.WParam == SIZE_MAXIMIZED ? wsMaximized : wsNormal;
      TWinControl::Dispatch(m);
      return;
    case WM_DPICHANGED: WMDpiChanged(m); return;
    case WM_ACTIVATE: WMActivate(m); return;
    case WM_CLOSE: WMClose(m); return;
    case WM_SETFOCUS: WMSetFocus(m); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(m); return;
    case CM_DIALOGKEY: CMDialogKey(m); return;
    default: TWinControl::Dispatch(m);
  }
}

// Walks up through the parents. With topForm, the outermost form is returned; otherwise the
// nearest. The result is nullptr if there is no form.
TCustomForm* GetParentForm(TControl* control, bool topForm) {
  TCustomForm* found = nullptr;
  for (TControl* c = control; c != nullptr; c = c->Parent()) {
    if (auto* f = dynamic_cast<TCustomForm*>(c)) {
      found = f;
      if (!topForm) return f;
    }
  }
  return found;
}

// Only the first single '&' counts, and a trailing '&' is never looked at. Example: "Sa&ve" with
// 'V' is true; "A&&B" is false. Case folding covers ASCII A to Z only.
bool IsAccel(uint32_t charCode, const String& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    auto lower = [](uint32_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
    return lower(caption[i + 1]) == lower(charCode);
  }
  return false;
}

}  // namespace kv
