// The push-button state machine shared by every skinned button: hover, press, the latched
// Down state, radio-style groups, keyboard activation, default and cancel buttons, a drop-down
// menu segment at the right edge and auto-repeat while held.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/uKvSkinCtrls.h"
#include "controls/uSimpleTimer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

// (sender, the buffer) last in every paint.
using TCustomPaintEvent = TEvent<TObject*, TBitmap32*>;

// An offset in pixels at 96 DPI; every use scales it with the owner's DPI.
class TKvBtnItemOffset : public TPersistent {
  KV_CLASS(TKvBtnItemOffset, TPersistent)
 public:
  TKvBtnItemOffset() = default;
  TKvBtnItemOffset(TControl* owner, int x, int y) : FOwner(owner), FX(x), FY(y) {}
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;

  int X() const { return FX; }
  void SetX(int value);
  int Y() const { return FY; }
  void SetY(int value);
  // The offset scaled to the owner's DPI.
  TPoint Scaled() const;

 private:
  TControl* FOwner = nullptr;
  int FX = 0;
  int FY = 0;
};

class TKvSkinCustomButton : public TKvSkinCustomControl {
  KV_CLASS(TKvSkinCustomButton, TKvSkinCustomControl)
 public:
  explicit TKvSkinCustomButton(TComponent* owner);
  ~TKvSkinCustomButton() override;
  static void Publish(TPublisher& p);

  // --- published
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  bool IgnoreMouse() const { return FIgnoreMouse; }
  void SetIgnoreMouse(bool value) { FIgnoreMouse = value; }
  bool CycleDownClick() const { return FCycleDownClick; }
  void SetCycleDownClick(bool value) { FCycleDownClick = value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool Down() const { return FDown; }
  void SetDown(bool value);
  TFont* HotFont() const { return FHotFont.get(); }
  void SetHotFont(const TFont& value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value);
  TKvBtnItemOffset* DropdownMenuOffset() const { return FDropdownMenuOffset.get(); }
  int PressedOffset() const { return FPressedOffset; }
  void SetPressedOffset(int value);
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool value) { FCanFocused = value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  bool ShowFocusFrame() const { return FShowFocusFrame; }
  void SetShowFocusFrame(bool value) { FShowFocusFrame = value; }

  // --- declared here, published by the concrete buttons that use them
  TPngPictures* Pictures() const { return FPictures.get(); }
  TPngPictures* Layers() const { return FLayers.get(); }
  TPngPictures* DropdownMenuPictures() const { return FDropdownMenuPictures.get(); }
  TKvBtnItemOffset* LayersOffset() const { return FLayersOffset.get(); }
  TKvBtnItemOffset* ImageOffset() const { return FImageOffset.get(); }
  TKvBtnItemOffset* CaptionOffset() const { return FCaptionOffset.get(); }
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* value);
  bool Streach() const { return FStreach; }
  void SetStreach(bool value);
  bool LayerMode() const { return FLayerMode; }
  void SetLayerMode(bool value);
  bool CaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool value);

  // --- run-time state
  bool MouseIn() const { return FMouseIn; }
  // The left button went down on the button and is still held (the run-time MouseDown state).
  bool MouseIsDown() const { return FMouseDown; }
  bool Active() const { return FActive; }
  bool MouseInDropdownMenuRect() const { return FMouseInDropdownMenuRect; }
  bool PressedInDropdownMenuRect() const { return FPressedInDropdownMenuRect; }
  const TRect& DropdownMenuRect() const { return FDropdownMenuRect; }
  uint64_t LastClick() const { return FLastClick; }
  // The auto-repeat timer (10 ms) and the delay before it starts (300 ms).
  const TSimpleTimer& RepeatTimer() const { return *FRepeatTimer; }
  const TSimpleTimer& RepeatDelayTimer() const { return *FRepeatDelayTimer; }

  void Click() override;
  void WndProc(TMessage& m) override;
  void Dispatch(TMessage& m) override;
  void ScaleControlsForDpi(int newPPI) override;
  void Resize() override;

  TCustomPaintEvent OnCustomPaint;
  TNotifyEvent OnCycleDownClick;

  static constexpr uint32_t kRepeatInterval = 10;
  static constexpr uint32_t kRepeatDelay = 300;
  // Accelerator presses closer together than this raise one click.
  static constexpr uint64_t kAccelRepeatGuard = 100;
  // The caption colour of a disabled button.
  static constexpr TColor kDisabledCaptionColor = static_cast<TColor>(0xB2B2B2);

 protected:
  virtual void TurnSiblingsOff();
  virtual void DrawDropdownMenu(TBitmap32& dst);
  virtual void DrawLayers(TBitmap32& dst);
  virtual void DrawFocusFrame(TBitmap32&) {}
  void DrawBody(TBitmap32& buffer) override;
  void Notification(TComponent* component, TOperation operation) override;
  void CreateWnd() override;
  void MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) override;

  // hot = the pointer is over the enabled button and it is not latched; pressed = held or
  // latched.
  bool IsHot() const { return FMouseIn && !FDown && Enabled(); }
  bool IsPressed() const { return FMouseDown || FDown; }
  // The caption's font for the state: HotFont (at the caption font's face and size at high
  // DPI) when hot, the disabled colour when asked and disabled, else Font itself; `scratch`
  // holds the adjusted copy, so the published fonts stay as set.
  const TFont& CaptionFont(TFont& scratch, bool disabledColor) const;
  // The caption in `rect` with the state's font (HotFont when hot) and the disabled colour.
  void DrawCaptionText(TBitmap32& dst, TRect rect, bool wordWrap, bool disabledColor);
  // The design-time outline, the focus frame and OnCustomPaint: the last steps of a paint.
  void DrawFinish(TBitmap32& dst, bool focusFrame);
  enum TFrameKind { fkNormal, fkHot, fkPressed, fkDisable };
  // The frame for the state, the first that applies of hot, disabled, pressed, normal.
  TFrameKind StateFrame() const;
  // The set's cached frame for the state; null for an inactive set, a missing strip or an
  // index outside it.
  static TKvSkinImage* GetFrame(TPngPictures& set, TFrameKind kind);
  void UpdateDropdownMenuRect();
  // The frame nine-sliced over the whole buffer (StretchBitmap without blend). The sliced
  // picture is kept for the next paint at the same size, so a repaint blends one picture
  // instead of slicing again.
  void DrawFrameSliced(TBitmap32& buffer, TKvSkinImage& frame);

 private:
  void StopTimers();
  // Runs `fn`; false when the button was freed meanwhile.
  template <class F>
  bool SurvivesCall(F&& fn) {
    const auto alive = FAlive.Watch();
    fn();
    return *alive;
  }
  void OpenDropdownMenu();
  void WMLButtonDown(TMessage& m);
  void WMLButtonUp(TMessage& m);
  void WMMouseMove(TMessage& m);
  void CMDialogKey(TMessage& m);
  void CMDialogChar(TMessage& m);
  void CMFocusChanged(TMessage& m);
  bool CursorOverSelf() const;
  void PicturesChanged();

  std::unique_ptr<TFont> FHotFont;
  std::unique_ptr<TPngPictures> FPictures;
  std::unique_ptr<TPngPictures> FLayers;
  std::unique_ptr<TPngPictures> FDropdownMenuPictures;
  std::unique_ptr<TKvBtnItemOffset> FLayersOffset;
  std::unique_ptr<TKvBtnItemOffset> FImageOffset;
  std::unique_ptr<TKvBtnItemOffset> FCaptionOffset;
  std::unique_ptr<TKvBtnItemOffset> FDropdownMenuOffset;
  std::unique_ptr<TSimpleTimer> FRepeatTimer;
  std::unique_ptr<TSimpleTimer> FRepeatDelayTimer;
  TPopupMenu* FDropdownMenu = nullptr;
  TRect FDropdownMenuRect{};
  uint64_t FLastClick = 0;
  int FGroupIndex = 0;
  int FPressedOffset = 1;
  TModalResult FModalResult = mrNone;
  bool FAllowAllUp = false;
  bool FIgnoreMouse = false;
  bool FCycleDownClick = false;
  bool FWordWrap = false;
  bool FDown = false;
  bool FCanFocused = true;
  bool FDefault = false;
  bool FCancel = false;
  bool FShowFocusFrame = false;
  bool FStreach = false;
  bool FLayerMode = false;
  bool FCaptionVisible = false;
  bool FMouseIn = false;
  bool FMouseDown = false;
  bool FActive = false;
  bool FMouseInDropdownMenuRect = false;
  bool FPressedInDropdownMenuRect = false;
  bool FPicturesChanged = false;
  // The last sliced frame and what it was made from.
  TKvSkinImage FSliced;
  const TKvSkinImage* FSlicedFrom = nullptr;
  int FSlicedVersion = -1;
  // Cleared by the destructor: code that ran a menu loop or a click handler checks it before
  // touching the button again, since either may have freed it.
  TAliveFlag FAlive;
};

}  // namespace kv
