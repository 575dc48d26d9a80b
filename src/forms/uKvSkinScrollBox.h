// The skinned scroll box: a panel that holds child controls and scrolls them with two
// external skinned scroll bars. It keeps no native scroll information: the content extent is
// the far edge of its visible children, which sit at positions already shifted by the scroll
// position.
#pragma once

#include "controls/uKvSkinPanel.h"
#include "forms/uKvSkinScrollBar.h"

namespace kv {

class TKvSkinScrollBox : public TKvSkinPanel {
  KV_CLASS(TKvSkinScrollBox, TKvSkinPanel)
 public:
  explicit TKvSkinScrollBox(TComponent* owner);
  ~TKvSkinScrollBox() override;
  static void Publish(TPublisher& p);

  // The bars are not owned; a bar given here is configured and followed, one taken away (or
  // destroyed) is no longer told anything.
  TKvSkinScrollBar* HScrollBar() const { return FHScrollBar; }
  void SetHScrollBar(TKvSkinScrollBar* value);
  TKvSkinScrollBar* VScrollBar() const { return FVScrollBar; }
  void SetVScrollBar(TKvSkinScrollBar* value);
  // A left click gives the box the focus first.
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool value) { FCanFocused = value; }

  void UpDateScrollRange();
  void GetHRange();
  void GetVRange();
  // Scroll to a position; the children follow through the bar, once.
  void HScroll(int aPosition);
  void VScroll(int aPosition);
  void HScrollControls(int aOffset);
  void VScrollControls(int aOffset);
  // Brings a child that lies partly outside into view.
  void ScrollToControl(TControl* control);
  // One pixel up and back: forces a relayout.
  void ReChange();

  void SetBounds(int left, int top, int width, int height) override;
  void AlignControls(TControl* control, TRect& rect) override;
  void Dispatch(TMessage& m) override;
  void WndProc(TMessage& m) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void AdjustClientRect(TRect& rect) override;
  void CreateParams(TCreateParams& params) override;

 private:
  // One direction's range computation, shared by GetHRange and GetVRange.
  struct TAxis;
  void GetRange(const TAxis& axis);
  void BindBar(TKvSkinScrollBar*& field, TKvSkinScrollBar* value, bool horizontal);
  void ReleaseBar(TKvSkinScrollBar* bar);
  void BarChanged(bool horizontal);

  bool FCanFocused = false;
  bool FInCheckScrollBars = false;
  TKvSkinScrollBar* FVScrollBar = nullptr;
  TKvSkinScrollBar* FHScrollBar = nullptr;
  int FOldVScrollBarPos = 0, FOldHScrollBarPos = 0;
  int FVSizeOffset = 0, FHSizeOffset = 0;
  bool FClicksDisabled = false;
};

}  // namespace kv
