// Caption-bar controls: components that draw themselves into the caption bar of a skinned
// form (or onto a window of its layered border, or an alpha form) and react to the mouse
// there. They are not windows. A control registers with its form by posting MM_INSERTNCCTRL;
// the form keeps the list, hands each control the caption-bar buffer to paint into and routes
// non-client mouse messages to it.
//
// Lifetime. Every control alive is listed in one process-wide timer hub; a pointer that
// arrives in a posted message is taken only when the hub still lists it (IsAlive), so a
// control freed before its registration message is never added. A control that is destroyed
// takes itself out of the list of whoever registered it (ParentObject), whatever freed it.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/Persistent.h"
#include "platform/vcl/Cursors.h"
#include "platform/win/WinTypes.h"

namespace kv {

class TCustomForm;
class THintWindow;
class TTimer;
class TKvSkinNCCtrlBase;

enum TNCCtrlAlign { caLeft, caRight };
enum TSideKind { skdTop, skdBottom, skdLeft, skdRight };
enum TNCButtonState { bsNormal, bsHot, bsPressed };

using TKvDPIChangedEvent = TEvent<TObject*, int>;

// Whoever keeps a list of caption-bar controls (the skinned form, the alpha form) and must
// hear when one of them goes away by any road.
class TKvNCCtrlHost {
 public:
  // Every control this host registered forgets it (ParentObject nil, not hooked), so a control
  // that outlives its host never calls into it.
  virtual ~TKvNCCtrlHost();
  // Takes the control out of the list without freeing it.
  virtual void UnlistNCCtrl(TKvSkinNCCtrlBase* ctrl) = 0;
  // The controls in registration order (painting and routing order).
  virtual const std::vector<TKvSkinNCCtrlBase*>& NCCtrlList() const = 0;
};

// A control's place: from the form's left or right edge, in 96-dpi units.
class TNCCtrlPos : public TPersistent {
  KV_CLASS(TNCCtrlPos, TPersistent)
 public:
  TNCCtrlPos() = default;
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;

  TNCCtrlAlign Align() const { return FAlign; }
  void SetAlign(TNCCtrlAlign value);
  int XValue() const { return FXValue; }
  void SetXValue(int value);
  int YValue() const { return FYValue; }
  void SetYValue(int value);
  bool UseDefault() const { return FUseDefault; }
  void SetUseDefault(bool value) { FUseDefault = value; }
  // Device position: scaled XValue from the left, or the form's width minus it from the right.
  virtual int GetX() const;
  virtual int GetY() const;
  int X() const { return GetX(); }
  int Y() const { return GetY(); }
  virtual int GetWidth() const { return FWidth; }
  virtual int GetHeight() const { return FHeight; }
  int Width() const { return GetWidth(); }
  void SetWidth(int value) { FWidth = value; }
  int Height() const { return GetHeight(); }
  void SetHeight(int value) { FHeight = value; }
  int DisplayWidth() const;
  int DisplayHeight() const;

  // The form whose width and DPI place the control; may be changed when the control moves
  // onto a border window.
  TCustomForm* Form() const { return FForm; }
  void SetForm(TCustomForm* form) { FForm = form; }
  void Lock() { FLocked = true; }
  void UnLock() { FLocked = false; }
  TNotifyEvent OnChanged;

 protected:
  virtual void DoChanged();

 private:
  int FWidth = 25, FHeight = 25, FXValue = 0, FYValue = 0;
  TNCCtrlAlign FAlign = caLeft;
  TCustomForm* FForm = nullptr;
  bool FUseDefault = false;
  bool FLocked = false;
};

class TKvSkinNCCtrlBase : public TComponent {
  KV_CLASS(TKvSkinNCCtrlBase, TComponent)
 public:
  explicit TKvSkinNCCtrlBase(TComponent* owner);
  ~TKvSkinNCCtrlBase() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  // Whether `ctrl` is a caption-bar control that is alive now (listed in the timer hub).
  static bool IsAlive(const TKvSkinNCCtrlBase* ctrl);

  TSideKind PutSide() const { return FPutSide; }
  void SetPutSide(TSideKind value) { FPutSide = value; }
  TNCCtrlPos* Pos() const { return FPos.get(); }
  void SetPos(const TNCCtrlPos& value) { FPos->Assign(&value); }
  const String& Hint() const { return FHint; }
  void SetHint(const String& value) { FHint = value; }
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool value);

  bool CursorEnter() const { return FMouseEnter; }
  TRect ClientRect() const { return GetRect(); }
  TPoint ClientRectOffset;
  bool Hooked() const { return FHooked; }
  void SetHooked(bool value) { FHooked = value; }
  // The host that registered the control (a skinned form or an alpha form), or nullptr.
  TKvNCCtrlHost* ParentObject() const { return FParentObject; }
  void SetParentObject(TKvNCCtrlHost* host) { FParentObject = host; }
  intptr_t Data = 0;

  // Whether the skinned form routes a caption click to this control: images and labels only
  // while they capture the mouse, every other control always.
  virtual bool TakesCaptionClick() const { return true; }
  // Whether a double click over the control must not maximise the form (every control but
  // labels and images).
  virtual bool BlocksCaptionDoubleClick() const { return true; }

  // Removes and frees this control. At once it is neither painted nor routed to and the
  // caption bar is repainted without it; the timer hub frees it at its next tick once none of
  // its event handlers runs, so a control may call this from its own handlers.
  void RemoveSelf();
  bool RemoveRequested() const { return FRemoveRequested; }
  // Repaints the caption bar of the control's form (run time only).
  void Invalidate();

  // Called by the host.
  virtual void Paint(TBitmap32& canvas);
  virtual void NCMouseMove(TPoint cursorPos);
  virtual void LMouseDown();
  virtual void LMouseUp();
  virtual void DPIChanged();
  virtual void DoTimer(TObject* sender);

  // The form the control draws on and whose window gets its requests (a border window while
  // the control sits on one), and the real form while it is on a border window.
  TCustomForm* FForm = nullptr;
  TCustomForm* FSourceForm = nullptr;

  TNotifyEvent OnLMouseDown, OnLMouseUp, OnMouseEnter, OnMouseLeave;
  TKvDPIChangedEvent OnDPIChanged;

 protected:
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void MouseMove();
  virtual int GetWidth() const { return FPos->Width(); }
  virtual int GetHeight() const { return FPos->Height(); }
  virtual TRect GetRect() const;
  // The form whose window gets the control's system commands (FSourceForm when set).
  TCustomForm* CommandForm() const;
  bool Designing() const;
  // False while the control is invisible, being destroyed, waiting to be removed or without a
  // form: then nothing is drawn. Paint overrides call the base Paint first and stop when this
  // is false.
  bool PaintAllowed() const;
  // Sends WM_SYSCOMMAND with `command` to the form's window (CommandForm).
  void SendSysCommand(WPARAM command) const;
  // Releases the mouse capture and lets the form's window start dragging the window.
  void StartFormDrag() const;
  // Shows `cursor` and keeps the form from resetting it (gHookedCursor) / gives the default
  // cursor back when one was shown so.
  static void ShowOwnCursor(TCursor cursor);
  static void ReleaseOwnCursor();
  // The hint window (made on first use).
  THintWindow* HintWindow();
  // Runs an event handler of the control. While one runs, a removal the control asked for
  // waits, so a handler that removes its control (and even runs a modal loop afterwards) never
  // returns into a freed control. The handler runs from a copy: one that frees the control
  // (or its form) some other way does not free the code it is running.
  template <class... Args>
  void Fire(const TEvent<Args...>& event, Args... args) {
    if (!event) return;
    const auto handler = event.Get();
    ++FInHandler;
    try {
      handler(args...);
    } catch (...) {
      EndHandler(this);
      throw;
    }
    EndHandler(this);
  }

 private:
  TSideKind FPutSide = skdTop;
  std::unique_ptr<TNCCtrlPos> FPos;
  String FHint;
  bool FVisible = true;
  bool FMouseEnter = false;
  bool FHooked = false;
  TKvNCCtrlHost* FParentObject = nullptr;
  TPoint FOldPos;
  int FMaximizedShift = 0;  // what Paint took from FOldPos for the values in Pos now
  THintWindow* FHintWindow = nullptr;
  bool FRemoveRequested = false;
  int FInHandler = 0;      // event handlers of this control running now
  friend class TNCTimerHub;
  // Counts a handler as done, unless it freed the control (then nothing is touched).
  static void EndHandler(TKvSkinNCCtrlBase* self);
  void PosChanged();
  void ReleaseResources();
  void HideHint();
  TPoint CursorInForm() const;
};

// Posts MM_INSERTNCCTRL for `ctrl` to `form`'s window (when it has one).
void PostInsertNCCtrl(TCustomForm* form, TKvSkinNCCtrlBase* ctrl);

// Frees the hub when no control is left (after the tick when called during one).
void ReleaseNCTimerHubIfEmpty();

// The shared 100 ms tick of all caption-bar controls; made with the first control and freed
// with the last (never in the middle of its own tick).
class TNCTimerHub {
 public:
  TNCTimerHub();
  ~TNCTimerHub();
  void Add(TKvSkinNCCtrlBase* ctrl);
  void Remove(TKvSkinNCCtrlBase* ctrl);
  bool Contains(const TKvSkinNCCtrlBase* ctrl) const;
  int Count() const { return static_cast<int>(FList.size()); }
  // Calls DoTimer of every control, last first, each on its own (an exception of one control
  // is swallowed); controls freed or made by a handler meanwhile are handled. Then frees the
  // controls that asked for removal and run no handler.
  void Tick();
  const std::vector<TKvSkinNCCtrlBase*>& Items() const { return FList; }

 private:
  std::unique_ptr<TTimer> FTimer;
  std::vector<TKvSkinNCCtrlBase*> FList;
  bool FTicking = false;
  friend void ReleaseNCTimerHubIfEmpty();
};

// The hub, or nullptr when no caption-bar control is alive.
TNCTimerHub* gNCTimerHub();

// Set by caption-bar controls that show their own cursor; the skinned form then keeps the
// window system from resetting it.
extern bool gHookedCursor;

}  // namespace kv
