// The skinned memo: a multi-line edit without border or native bars that shows its scrolling
// through external skinned scroll bars, paints itself through an off-screen bitmap (its own
// colour or, when transparent, what its parent shows behind it) and tells a border panel about
// focus and hover. TKvSkinMemoEx is the framed composite: a border panel holding a memo and
// the two bars it creates.
#pragma once

#include "controls/uKvSkinPanel.h"
#include "forms/uKvSkinScrollBar.h"
#include "platform/vcl/StdCtrls.h"

namespace kv {

class TKvSkinCustomMemo : public TCustomMemo {
  KV_CLASS(TKvSkinCustomMemo, TCustomMemo)
 public:
  explicit TKvSkinCustomMemo(TComponent* owner);
  ~TKvSkinCustomMemo() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);
  void WndProc(TMessage& message) override;

  // The frame panel told about focus and hover (not owned).
  TKvSkinBorderPanel* KvSkinBorderPanel() const { return FKvSkinBorderPanel; }
  void SetKvSkinBorderPanel(TKvSkinBorderPanel* value);
  // The bars (not owned). A bar given here is set to an empty range and followed through its
  // OnChange; a bar taken away, replaced or destroyed is no longer told anything.
  TKvSkinScrollBar* VScrollBar() const { return FVScrollBar; }
  void SetVScrollBar(TKvSkinScrollBar* value);
  TKvSkinScrollBar* HScrollBar() const { return FHScrollBar; }
  void SetHScrollBar(TKvSkinScrollBar* value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);

  // Copies the edit's scroll information into the bars.
  void UpDateScrollRange();
  // A complete buffered repaint on the window's own DC / into DC.
  void DoPaint();
  void DoPaint2(HDC dc);
  void DrawMemoBackGround(HDC dc);
  void DoInvalidate() { Invalidate(); }

  TNotifyEvent OnScrollBarChange;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Change() override;
  void Loaded() override;

 private:
  struct TBarHandler;
  void BindBar(TKvSkinScrollBar*& field, TKvSkinScrollBar* value);
  void ReleaseBar(TKvSkinScrollBar* bar);
  void UpdateScrollBarsStyle();
  void BarChanged(bool horizontal);
  void UpdateBar(TKvSkinScrollBar* bar, int kind);
  void RedrawBackOn();
  bool HandleMessage(TMessage& m);
  bool DropsWhenReadOnly(const TMessage& m) const;
  void WMPaint(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void CtlColor(TMessage& m);
  void ScrollMessage(TMessage& m);
  void Frame(bool viaMouse, bool inFocus);

  bool FTransparent = false;
  bool FIsScroll = false;     // redraw is off because the edit scrolled
  bool FIsCanScroll = false;  // the message being handled may scroll the edit
  bool FIsDown = false;       // the left button was pressed in the memo
  bool FStopDraw = false;     // painting into the off-screen bitmap
  TKvSkinScrollBar* FVScrollBar = nullptr;
  TKvSkinScrollBar* FHScrollBar = nullptr;
  TKvSkinBorderPanel* FKvSkinBorderPanel = nullptr;
};

class TKvSkinMemo : public TKvSkinCustomMemo {
  KV_CLASS(TKvSkinMemo, TKvSkinCustomMemo)
 public:
  explicit TKvSkinMemo(TComponent* owner) : TKvSkinCustomMemo(owner) {}
  static void Publish(TPublisher& p);
};

class TKvSkinMemoEx : public TKvSkinBorderPanel {
  KV_CLASS(TKvSkinMemoEx, TKvSkinBorderPanel)
 public:
  explicit TKvSkinMemoEx(TComponent* owner);
  ~TKvSkinMemoEx() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  TKvSkinMemo* Memo() const { return FMemo; }
  TKvSkinScrollBar* VScrollBar() const { return FVScrollBar; }
  TKvSkinScrollBar* HScrollBar() const { return FHScrollBar; }

 private:
  TKvSkinMemo* FMemo = nullptr;
  TKvSkinScrollBar* FVScrollBar = nullptr;
  TKvSkinScrollBar* FHScrollBar = nullptr;
};

}  // namespace kv
