// The skinned scroll bar: track, thumb and two arrow buttons drawn from skin pictures,
// horizontal or vertical. The arrows show only while the pointer is over the bar (or while they
// are hot, pressed or the bar has the focus), which gives the thin overlay look of the default
// skin. Scrolling controls create one, bind it to themselves and feed it range, page and
// position through SetRange; they follow it through OnChange.
#pragma once

#include <utility>

#include "controls/uKvSkinCtrls.h"
#include "skin/uKvSkinIntf.h"
#include "platform/vcl/Forms.h"

namespace kv {

struct TkvControlButton {
  TRect Rect;
  bool MouseIn = false;  // hot
  bool Down = false;     // pressed
  bool Visible = true;
};

class TKvSkinScrollBar : public TKvSkinCustomControl {
  KV_CLASS(TKvSkinScrollBar, TKvSkinCustomControl)
 public:
  // Indexes into the button array. UPBUTTON sits at the bottom (right) end and increases the
  // position; DOWNBUTTON sits at the top (left) end and decreases it.
  static constexpr int THUMB = 0, UPBUTTON = 1, DOWNBUTTON = 2, BUTCOUNT = 3;
  // Window timers of the bar: arrow and track repetition, the relayout after AutoHide changed
  // the visibility, and the one-shot OnChange a host may start.
  static constexpr uintptr_t kRepeatTimer = 1, kRelayoutTimer = 2000, kChangeTimer = 2001;

  explicit TKvSkinScrollBar(TComponent* owner);
  ~TKvSkinScrollBar() override;
  static void Publish(TPublisher& p);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind value);
  int Min() const { return FMin; }
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  int Position() const { return FPosition; }
  void SetPosition(int value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int value);
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int value);
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool value);
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool value);

  // Range, page and position at once, as hosts copy their scroll state (ignored while
  // designing). The position is clamped into the range; it raises OnChange only when clamping
  // moved it. With AutoHide the bar shows exactly while the page is not 0.
  void SetRange(int aMin, int aMax, int aPageSize, int aPosition);
  // The control the bar serves (not owned; forgotten when it is destroyed).
  TWinControl* BindingWinControl() const { return FBindingWinControl; }
  void SetBindingWinControl(TWinControl* value);
  // Starts the one-shot timer whose tick raises OnChange once.
  void StartScroll();
  void StopTimer();
  bool IsFocused() const;

  // The skin pictures (identifiers in the registry).
  const TKvResID& Image(int index) const { return FImages[static_cast<size_t>(index)]; }
  void SetImage(int index, const TKvResID& value);
  static constexpr int kImageCount = 20;
  // The published names of the pictures, in the order of Image(index), and their defaults.
  static const char* const kImageNames[kImageCount];
  static String DefaultImage(int index);

  // Geometry of the last CalcRects, for tests and hosts.
  const TkvControlButton& Button(int index) const { return FButtons[static_cast<size_t>(index)]; }
  const TRect& TrackArea() const { return NewTrackArea; }
  void CalcRects();

  void SetBounds(int left, int top, int width, int height) override;
  void Dispatch(TMessage& m) override;

  TNotifyEvent OnChange, OnLastChange;
  TNotifyEvent OnUpButtonClick, OnDownButtonClick;
  TNotifyEvent OnPageUp, OnPageDown;

 protected:
  void DrawBody(TBitmap32& buffer) override;
  void Notification(TComponent* component, TOperation operation) override;
  void MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;

 private:
  template <int I>
  const TKvResID& ImageAt() const { return FImages[I]; }
  template <int I>
  void SetImageAt(const TKvResID& value) { SetImage(I, value); }
  template <int I>
  bool ImageStored() const { return FImages[I] != DefaultImage(I); }
  template <int... I>
  static void PublishImages(TPublisher& p, std::integer_sequence<int, I...>);
  // Image indexes, in the order of kImageNames.
  enum : int {
    iBkg, iBarNormal, iBarHighlight, iBarDown, iUpNormal, iUpHighlight, iUpDown, iDownNormal,
    iDownHighlight, iDownDown, iHorzBkg, iHorzBarNormal, iHorzBarHighlight, iHorzBarDown,
    iLeftNormal, iLeftHighlight, iLeftDown, iRightNormal, iRightHighlight, iRightDown
  };
  TKvSkinImage* Picture(int index) const;
  bool Vertical() const { return FKind == sbVertical; }
  int LastPosition() const;  // the largest valid position
  int ThumbLength(int trackLength) const;
  int CalcValue(int offset);
  void TestActive(int x, int y);
  void ButtonEnter(int index);
  void ButtonLeave(int index);
  void ButtonDown(int index);
  void ButtonUp(int index);
  void StepBy(int delta);
  void PageStep(bool up);
  void RepeatTick();
  void ForceThickness();
  void DrawButton(TBitmap32& buffer, int index);
  void WMTimer(TMessage& m);
  void MouseEnterLeave(bool enter);
  void TakeFocusOnClick(TMessage& m);
  void DoChange();

  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
  int FSmallChange = 1, FLargeChange = 1;
  bool FAutoHide = false, FCanFocused = false;
  TKvResID FImages[kImageCount];

  TkvControlButton FButtons[BUTCOUNT];
  TRect NewTrackArea;
  int Offset1 = 0, Offset2 = 0, BOffset = 0;
  int OMPos = 0, OldBOffset = 0, OldPosition = 0;
  int FScrollWidth = 0, FBarWidth = 0;
  bool FDown = false, FMouseInClientRect = false;
  int MX = 0, MY = 0;
  bool MouseD = false, WaitMode = false;
  int TimerMode = 0;
  int ActiveButton = -1, OldActiveButton = -1, CaptureButton = -1;
  bool FClicksDisabled = false;
  TWinControl* FBindingWinControl = nullptr;
  TAliveFlag FAlive;  // handlers may free the bar
};

}  // namespace kv
