// The skinned control bases: controls that paint themselves into an off-screen 32-bit buffer
// (background, background events, body) and copy it to their window. A transparent control's
// background is what its parent painted, cut out at the control's place, so nested
// transparent controls compose from the outside in.
#pragma once

#include "platform/vcl/PaintBox32.h"
#include "skin/uKvSkinGraphics.h"

namespace kv {

// Whether the component is being designed (it then draws outlines and skips run-time effects).
inline bool Designing(const TComponent& c) { return c.InState(csDesigning); }

// (sender, the new pixels per inch).
using TKvDPIChangedEvent = TEvent<TObject*, int>;
// (sender, the background being made, set Handled to keep what the handler drew).
using TKvBackgroundEvent = TEvent<TObject*, TBitmap32*, bool&>;
// (sender, the buffer after its background).
using TKvCustomDrawEvent = TEvent<TObject*, TBitmap32*>;

class TKvSkinCustomControl : public TCustomPaintBox32 {
  KV_CLASS(TKvSkinCustomControl, TCustomPaintBox32)
 public:
  explicit TKvSkinCustomControl(TComponent* owner);
  ~TKvSkinCustomControl() override;
  static void Publish(TPublisher& p);

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  bool AutoInvalidate() const { return FAutoInvalidate; }
  void SetAutoInvalidate(bool value) { FAutoInvalidate = value; }
  bool EraseBackground() const { return FEraseBackground; }
  void SetEraseBackground(bool value) { FEraseBackground = value; }
  bool DelayRefresh() const { return FDelayRefresh; }
  void SetDelayRefresh(bool value) { FDelayRefresh = value; }
  TBitmap32* BackgroundPicture() { return GetBackgroundPicture(); }

  // Posts CWM_CheckParentBg to every windowed child (all = true: nothing is posted).
  void RefreshSubControl(bool all);
  // Repaints a non-client border, when the control has one.
  void InvalidateNC();
  void ScaleControlsForDpi(int newPPI) override;
  void Dispatch(TMessage& m) override;
  void Resize() override;

  TKvDPIChangedEvent OnDPIChanged;
  TKvBackgroundEvent OnBackgroundChanging;
  TKvCustomDrawEvent OnBackgroundChanged;
  TNotifyEvent OnVisibleChanged;

  // The timer of the delayed refresh; other window timers of skinned controls use other ids.
  static constexpr uintptr_t kDelayRefreshTimer = 10000;

 protected:
  // This control's own buffer: children see what it painted, body included.
  virtual TBitmap32* GetBackgroundPicture() { return &Buffer(); }
  virtual void DrawBody(TBitmap32& buffer);
  virtual TBitmap32* GetDoubleBuffer() { return nullptr; }
  virtual void DoOnBackgroundChanging(TBitmap32* background, bool& handled);
  virtual void DoOnBackgroundChanged(TBitmap32* background);
  virtual void DoVisibleChanged();
  void DoPaintBuffer() override;
  void AdjustClientRect(TRect& rect) override;
  void CreateParams(TCreateParams& params) override;

  int FXOffset = 0;
  int FYOffset = 0;
  // True while a delayed refresh waits: costly bodies skip their drawing meanwhile.
  bool FStopDrawBody = false;

 private:
  bool FTransparent = true;
  bool FAutoInvalidate = false;
  bool FEraseBackground = false;
  bool FDelayRefresh = false;
};

// A plain double-buffered control that repaints when its parent's background changes.
class TKvCustomControl : public TCustomPaintBox32 {
  KV_CLASS(TKvCustomControl, TCustomPaintBox32)
 public:
  explicit TKvCustomControl(TComponent* owner);
  static void Publish(TPublisher&) {}
  void Dispatch(TMessage& m) override;

 protected:
  void CreateParams(TCreateParams& params) override;
};

// Layers over a background bitmap that is rebuilt from the parent (or the control's Color)
// once per move, resize, transparency change or CWM_CheckParentBg.
class TKvSkinCustomLayerControl : public TCustomImage32 {
  KV_CLASS(TKvSkinCustomLayerControl, TCustomImage32)
 public:
  explicit TKvSkinCustomLayerControl(TComponent* owner);
  ~TKvSkinCustomLayerControl() override;
  static void Publish(TPublisher& p);

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool HookPaintBufferProc() const { return FHookPaintBufferProc; }
  void SetHookPaintBufferProc(bool value) { FHookPaintBufferProc = value; }
  // Only DoDpiChangedProc runs; children are not rescaled here.
  void ScaleControlsForDpi(int newPPI) override;
  void Dispatch(TMessage& m) override;

 protected:
  virtual void DoDpiChangedProc(int) {}
  void DoPaintBuffer() override;

 private:
  bool FTransparent = false;
  bool FHookPaintBufferProc = true;
  bool FRedraw = true;
};

class TKvLightClass;
class TFont;
class TPngPictures;

// Points `set` at a state strip of `count` frames: normal 0, hot 1, pressed 2 and, with more
// than three frames, disabled 3; the set becomes active.
void UseStateStrip(TPngPictures& set, const String& image, int count);

// The glow of `light` behind a text laid out in `rect` with the DT_* flags; the text itself is
// drawn by the caller afterwards. Nothing when the light is off.
void DrawLightGlow(TBitmap32& buffer, const TRect& rect, const String& text, uint32_t flags, const TFont& font,
                   const TKvLightClass& light);

// Transparent children of a T take their background from T's BackgroundPicture() instead of
// asking T to paint again. Installed once per T, in front of whatever lookup was there.
template <class T>
void EnsureBackgroundPictureLookup() {
  static const bool installed = [] {
    AddKvParentBackgroundLookup([](TWinControl* parent, bool fromCanvas, TKvParentBackground& out) {
      auto* owner = dynamic_cast<T*>(parent);
      if (owner == nullptr || fromCanvas) return false;
      out.Picture = owner->BackgroundPicture();
      out.Shift = {0, 0};
      return true;
    });
    return true;
  }();
  (void)installed;
}

// What every skinned control does when made, whatever its base: the skin's DPI callbacks are
// installed (the control's, the main form's, the active form's and the screen's pixels per
// inch, unless some were installed before) and, at run time,
// the control joins the control registry and keeps the framework's styles off itself. Its
// destructor leaves the registry (TKvWinControlHelperObj().Remove).
void InitSkinnedControl(TControl& control);

// Registers every skinned control of this layer for streaming (form files name them by class).
// Safe to call more than once.
void RegisterKvSkinControls();

}  // namespace kv
