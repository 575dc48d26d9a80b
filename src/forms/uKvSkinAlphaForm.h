// TKvSkinAlphaForm: turns a borderless form into a per-pixel-alpha window whose every pixel
// comes from a skin picture, with caption-bar controls drawn on it, dragging and sizing edges.
#pragma once

#include <memory>
#include <vector>

#include "controls/uKvSkinHelper.h"
#include "forms/uKvSkinNCCtrlBase.h"
#include "platform/gfx/Bitmap32.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvSkinAlphaForm : public TKvHookWindowProc, public TKvNCCtrlHost {
  KV_CLASS(TKvSkinAlphaForm, TKvHookWindowProc)
 public:
  explicit TKvSkinAlphaForm(TComponent* owner);
  ~TKvSkinAlphaForm() override;
  static void Publish(TPublisher& p);

  const TKvResID& Background() const { return FBackground; }
  void SetBackground(const TKvResID& v);
  bool EnabledMove() const { return FEnabledMove; }
  void SetEnabledMove(bool v) { FEnabledMove = v; }
  int HitTestWidth() const { return FHitTestWidth; }
  void SetHitTestWidth(int v) { FHitTestWidth = v; }

  // When set, receives a copy of every frame drawn (not owned).
  TBitmap32* SaveBitmap = nullptr;

  // Composes the background and the caption-bar controls and puts them on the window.
  void DrawSelf();
  void Invalidate() { DrawSelf(); }

  // TKvNCCtrlHost
  void UnlistNCCtrl(TKvSkinNCCtrlBase* ctrl) override;
  const std::vector<TKvSkinNCCtrlBase*>& NCCtrlList() const override { return FNCCtrlList; }

  // Timer on the form's window that draws once the controls have registered.
  static constexpr uintptr_t kDrawTimer = 10;

 protected:
  void NewWndProc(TMessage& message) override;

 private:
  void MakeLayered();
  void InsertNCCtrl(TKvSkinNCCtrlBase* ctrl);
  void DestroyNCCtrl(TKvSkinNCCtrlBase* ctrl);
  LRESULT HitTest(TPoint screen, LRESULT previous) const;
  void RouteButton(bool down);
  std::vector<TKvSkinNCCtrlBase*> ListSnapshot() const;

  TKvResID FBackground = u"KvSkinPreview_bkg";
  bool FEnabledMove = true;
  int FHitTestWidth = 10;
  std::vector<TKvSkinNCCtrlBase*> FNCCtrlList;
  // Cleared on destruction, so loops that process messages notice when they outlive it.
  TAliveFlag FAlive;
};

}  // namespace kv
