// The virtual string and draw trees with skinned scroll bars: the native bars never show, the
// tree copies its scroll information into the TKvSkinScrollBar controls it is given and scrolls
// itself from their changes; a TKvSkinBorderPanel around it is told of focus and hover.
//
// TKvSkinVirtualTreeHost<Tree> holds what both trees add; TKvSkinVirtualStringTree and
// TKvSkinVirtualDrawTree are that host over the string and the draw tree.
#pragma once

#include "controls/uKvSkinPanel.h"
#include "forms/uKvSkinScrollBar.h"
#include "platform/vcl/VirtualTrees.h"

namespace kv {

template <class TTree>
class TKvSkinVirtualTreeHost : public TTree {
 public:
  explicit TKvSkinVirtualTreeHost(TComponent* owner);
  ~TKvSkinVirtualTreeHost() override;
  // The members both skinned trees publish.
  static void PublishHost(TPublisher& p);

  // The frame panel around the tree (not owned); setting one switches its own hover tracking
  // off, since the tree tells it of hover itself.
  TKvSkinBorderPanel* KvSkinBorderPanel() const { return FKvSkinBorderPanel; }
  void SetKvSkinBorderPanel(TKvSkinBorderPanel* value);
  // The bars (not owned). A bar given at run time is reset (range 0, AutoHide, SmallChange
  // 20), bound to the tree and followed through its OnChange; a bar replaced, unset or
  // outliving the tree no longer calls it.
  TKvSkinScrollBar* VScrollBar() const { return FVScrollBar; }
  void SetVScrollBar(TKvSkinScrollBar* value) { BindBar(FVScrollBar, value, true); }
  TKvSkinScrollBar* HScrollBar() const { return FHScrollBar; }
  void SetHScrollBar(TKvSkinScrollBar* value) { BindBar(FHScrollBar, value, false); }
  // Copies the tree's scroll information into both bars.
  void UpDateScrollRanges();
  bool LockUpdate() const { return FLockUpdate; }

  void Dispatch(TMessage& m) override;
  void UpdateVerticalScrollBar(bool doRepaint) override;
  void UpdateHorizontalScrollBar(bool doRepaint) override;
  void AlignControls(TControl* control, TRect& rect) override;

  // Raised after a bar scrolled the tree; Sender is the bar.
  TNotifyEvent OnScrollBarChange;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void CreateParams(TCreateParams& params) override;
  void DoScroll(int deltaX, int deltaY) override;

 private:
  // The handler a bound bar's OnChange holds; recognisable, so a host only clears its own.
  struct TBarLink {
    TKvSkinVirtualTreeHost* Host;
    bool Vertical;
    void operator()(TObject*) const { Host->BarChanged(Vertical); }
  };
  void BindBar(TKvSkinScrollBar*& field, TKvSkinScrollBar* value, bool vertical);
  void ReleaseBar(TKvSkinScrollBar* bar);
  void SyncBar(TKvSkinScrollBar* bar, int kind);
  void BarChanged(bool vertical);
  void UpdateFrame(bool viaMouse, bool inFocus);

  bool FLockUpdate = false;
  TKvSkinScrollBar* FVScrollBar = nullptr;
  TKvSkinScrollBar* FHScrollBar = nullptr;
  TKvSkinBorderPanel* FKvSkinBorderPanel = nullptr;
  TAliveFlag FHostAlive;  // handlers may free the tree
};

class TKvSkinVirtualStringTree : public TKvSkinVirtualTreeHost<TVirtualStringTree> {
  KV_CLASS(TKvSkinVirtualStringTree, TVirtualStringTree)
 public:
  explicit TKvSkinVirtualStringTree(TComponent* owner) : TKvSkinVirtualTreeHost(owner) {}
  static void Publish(TPublisher& p);
};

class TKvSkinVirtualDrawTree : public TKvSkinVirtualTreeHost<TVirtualDrawTree> {
  KV_CLASS(TKvSkinVirtualDrawTree, TVirtualDrawTree)
 public:
  explicit TKvSkinVirtualDrawTree(TComponent* owner) : TKvSkinVirtualTreeHost(owner) {}
  static void Publish(TPublisher& p);
};

extern template class TKvSkinVirtualTreeHost<TVirtualStringTree>;
extern template class TKvSkinVirtualTreeHost<TVirtualDrawTree>;

}  // namespace kv
