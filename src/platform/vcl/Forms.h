// Forms, the application object and the screen.
//
// A form is a top-level window. The application object runs the message loop: before a key
// message is dispatched it offers it to the focused control as CN_KEYDOWN / CN_CHAR (dialog
// keys of the form: Tab, arrows, Enter to the Default button, Esc to the Cancel button), and
// whenever the queue runs empty it tracks the control under the pointer (CM_MOUSEENTER /
// CM_MOUSELEAVE, also while a control holds the capture and for disabled controls) and the
// hint. The same work happens in every loop (ShowModal, ProcessMessages, the headless
// desktop's Pump), so tests see what a user would.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"

namespace kv {

class TCustomForm;
class THintWindow;
class TMonitor;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TScrollBarKind { sbHorizontal, sbVertical };
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                              mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9,
                              mrYesToAll = 10, mrClose = 11;

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

class TCustomForm : public TWinControl {
  KV_CLASS(TCustomForm, TWinControl)
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  void Dispatch(TMessage& message) override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle value);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value) { FPosition = value; }
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool value);
  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(uint8_t value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* control);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool value) { FScaled = value; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value);
  int FormClientWidth() const;
  int FormClientHeight() const;
  void SetFormClientWidth(int v) { SetFormClientSize(v, -1); }
  void SetFormClientHeight(int v) { SetFormClientSize(-1, v); }
  bool Active() const { return FActive; }
  bool Modal() const { return FModal; }
  TMonitor* Monitor() const;

  void Show();
  void Hide() { SetVisible(false); }
  // Shows the form and runs a message loop until ModalResult is set (or the application
  // ends, which gives mrCancel); the other forms are disabled meanwhile.
  virtual TModalResult ShowModal();
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the messages being handled are done.
  void Release();
  bool SetFocusedControl(TWinControl* control);
  void FocusControl(TWinControl* control);
  // Reads the form and its children from a form stream (text or binary) and raises OnCreate.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const String& path);
  virtual void DoCreate();

  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate, OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  bool IsTopLevel() const override { return true; }
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void PaintWindow(HDC dc) override;
  void Loaded() override;
  // The form's children and font follow the new DPI; its own size comes from the caller
  // (the suggested rectangle of WM_DPICHANGED, or the scaled size of a loaded form).
  void ScaleControlsForDpi(int newPPI) override;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  virtual void Activate();
  virtual void Deactivate();
  virtual void Paint();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  TPosition FPosition = poDefaultPosOnly;
  bool FAlphaBlend = false;
  uint8_t FAlphaBlendValue = 255;
  bool FKeyPreview = false;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TModalResult FModalResult = mrNone;
  bool FScaled = true;
  int FPixelsPerInch = 96;
  bool FActive = false;
  bool FModal = false;
  std::unique_ptr<TCanvas> FCanvas;

 private:
  void CMShowingChanged(TMessage& m);
  void CMDialogKey(TMessage& m);
  void WMActivate(TMessage& m);
  void WMClose(TMessage& m);
  void WMDpiChanged(TMessage& m);
  void WMSetFocus(TMessage& m);
  void CloseModal();
  void ApplyPosition();
  void UpdateWindowState();
  // A client size given before the window exists (a form file) is kept per axis (-1: none)
  // with the outer size it set, and applied once the window and its frame are known, unless
  // the outer size was changed since.
  void SetFormClientSize(int width, int height);
  void ApplyPendingClientSize();
  TSize FPendingClient{-1, -1};
  TSize FPendingOuter{-1, -1};
};

class TForm : public TCustomForm {
  KV_CLASS(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
  static void Publish(TPublisher&) {}
};

// A small window for hints: the text on a pale background with a frame.
class THintWindow : public TCustomControl {
  KV_CLASS(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* owner);
  virtual TRect CalcHintRect(int maxWidth, const String& hint, void* data);
  // Shows the hint over rect (screen coordinates), topmost, without taking activation.
  virtual void ActivateHint(TRect rect, const String& hint);
  void ReleaseHandle() { DestroyHandle(); }

 protected:
  bool IsTopLevel() const override { return true; }
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
};
using THintWindowClass = THintWindow* (*)(TComponent* owner);

struct THintInfo {
  TControl* HintControl = nullptr;
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;
  TPoint CursorPos;
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  String HintStr;
  void* HintData = nullptr;
};

using TWindowHook = std::function<bool(TMessage&)>;
using THintEvent = TNotifyEvent;

class TApplication : public TComponent {
  KV_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  void Initialize();
  // Makes the form and stores it in `ref`; the first one made becomes MainForm.
  template <class TFormClass>
  void CreateForm(TFormClass*& ref) {
    ref = new TFormClass(this);
    if (FMainForm == nullptr) FMainForm = ref;
  }
  // Shows the main form and runs the loop until Terminate (or the main form closes).
  void Run();
  void ProcessMessages();
  // Handles one message, or does the idle work and waits for one.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* form) { FMainForm = form; }
  void Minimize();
  void Restore();
  // The hidden window of the application; hooks see its messages first.
  HWND Handle();
  void HookMainWindow(const TWindowHook& hook, const void* id);
  void UnhookMainWindow(const void* id);

  const String& Title() const { return FTitle; }
  void SetTitle(const String& v) { FTitle = v; }
  // The folder the executable lives in (with a trailing separator).
  String ExeFolder() const;
  String ExeName() const;

  // --- hints
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  int HintPause() const { return FHintPause; }
  void SetHintPause(int ms) { FHintPause = ms; }
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int ms) { FHintShortPause = ms; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int ms) { FHintHidePause = ms; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor c) { FHintColor = c; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& value);
  void ActivateHint(TPoint cursorPos);
  void CancelHint();
  THintWindow* HintWindow() const { return FHintWindow; }
  static THintWindowClass HintWindowClass;
  THintEvent OnHint;
  TNotifyEvent OnIdle;

  // The framework's loop steps; public for the window system's hooks.
  bool IsPreProcessMessage(MSG& msg);
  void Idle();
  void DoMouseIdle();
  void HintMouseMessage(TControl* control, TMessage& message);
  void ControlDestroying(TControl* control);
  void HintTimerExpired(uintptr_t id);

 private:
  bool IsKeyMsg(MSG& msg);
  void StartHintTimer(int ms, uintptr_t id);
  void StopHintTimer();
  void HideHint();

  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FRunning = false;
  HWND FHandle = nullptr;
  std::vector<std::pair<const void*, TWindowHook>> FHooks;
  String FTitle;
  bool FShowHint = true;
  int FHintPause = 500;
  int FHintShortPause = 50;
  int FHintHidePause = 2500;
  TColor FHintColor = clInfoBk;
  String FHint;
  TControl* FMouseControl = nullptr;
  TControl* FHintControl = nullptr;
  THintWindow* FHintWindow = nullptr;
  bool FHintActive = false;
  uintptr_t FHintTimer = 0;
  friend LRESULT AppWndProc(HWND, UINT, WPARAM, LPARAM);
};

class TMonitor {
 public:
  HMONITOR Handle() const { return FHandle; }
  int MonitorNum() const { return FNum; }
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  bool Primary() const;
  int PixelsPerInch() const;
  int Left() const { return BoundsRect().Left; }
  int Top() const { return BoundsRect().Top; }
  int Width() const { return BoundsRect().Width(); }
  int Height() const { return BoundsRect().Height(); }

 private:
  friend class TScreen;
  HMONITOR FHandle = nullptr;
  int FNum = 0;
};

class TScreen : public TComponent {
  KV_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* owner);
  ~TScreen() override;

  int FormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* Forms(int index) const { return FForms[static_cast<size_t>(index)]; }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  int MonitorCount() const;
  TMonitor* Monitors(int index) const;
  TMonitor* MonitorFromPoint(TPoint p) const;
  TMonitor* MonitorFromWindow(HWND hwnd) const;
  TMonitor* MonitorFromRect(const TRect& r) const;
  TMonitor* PrimaryMonitor() const;
  TRect WorkAreaRect() const;
  TRect DesktopRect() const;
  int Width() const;
  int Height() const;
  int PixelsPerInch() const;
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  // The window-system cursor of a TCursor (standard ones built in; SetCursors adds more).
  HCURSOR Cursors(TCursor index) const;
  void SetCursors(TCursor index, HCURSOR cursor) { FCustomCursors[index] = cursor; }
  TNotifyEvent OnActiveFormChange, OnActiveControlChange;

  // The framework keeps these up to date.
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetActiveForm(TCustomForm* form);
  void SetActiveControl(TWinControl* control);

 private:
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCursor FCursor = crDefault;
  std::map<TCursor, HCURSOR> FCustomCursors;
  mutable std::vector<std::unique_ptr<TMonitor>> FMonitors;
};

class TMouse {
 public:
  TPoint CursorPos() const;
  void SetCursorPos(TPoint p);
  HWND Capture() const;
  void SetCapture(HWND hwnd);
  int WheelScrollLines() const;
  // How far (pixels along either axis) the pointer moves with the button held before a drag
  // that waits for it starts.
  int DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(int value) { FDragThreshold = value < 0 ? 0 : value; }

 private:
  int FDragThreshold = 5;
};

// The process-wide objects, made by InitApplication (and by the first use of Application()).
TApplication& Application();
TScreen& Screen();
TMouse& Mouse();
// Frees the application (all its forms) and the screen; the next use makes new ones. Tests
// call it between cases.
void DoneApplication();

TCustomForm* GetParentForm(TControl* control, bool topForm = true);
// Whether the character is the accelerator of a caption: the one after a single '&', compared
// without case ("&&" is a literal ampersand).
bool IsAccel(uint32_t charCode, const String& caption);

}  // namespace kv
