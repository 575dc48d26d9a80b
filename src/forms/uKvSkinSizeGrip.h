// TKvSkinSizeGrip: a small skinned control in a form's bottom-right corner that starts
// sizing the form from that corner. It draws nothing and ignores clicks while the form is
// maximised.
#pragma once

#include "controls/uKvSkinCtrls.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TCustomForm;

// SC_SIZE + WMSZ_BOTTOMRIGHT.
constexpr WPARAM SC_DragSize = 61448;

class TKvSkinSizeGrip : public TKvSkinCustomControl {
  KV_CLASS(TKvSkinSizeGrip, TKvSkinCustomControl)
 public:
  explicit TKvSkinSizeGrip(TComponent* owner);
  static void Publish(TPublisher& p);

  const TKvResID& Image() const { return FImage; }
  void SetImage(const TKvResID& v);
  // Whether the last paint found a form that is not maximised.
  bool Dragged() const { return FDragged; }

  void WndProc(TMessage& message) override;

 protected:
  void DrawBody(TBitmap32& buffer) override;

 private:
  bool Active();

  TKvResID FImage = u"KvSkinDrag_flag";
  TCustomForm* FDestForm = nullptr;
  bool FDragged = false;
};

}  // namespace kv
