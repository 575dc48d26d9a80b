// The link button: a skinned label that draws its caption in a second font (FontHot, blue
// unless set) while the pointer is over it, shows the hand pointer and takes the focus when
// clicked. It belongs with the buttons but is a label underneath, so it lives beside the label.
#pragma once

#include <memory>

#include "platform/rtl/Object.h"
#include "text/uKvSkinLabel.h"

namespace kv {

class TKvURLButton : public TKvSkinLabel {
  KV_CLASS(TKvURLButton, TKvSkinLabel)
 public:
  explicit TKvURLButton(TComponent* owner);
  static void Publish(TPublisher& p);

  // The caption's font while the pointer is over the button.
  TFont* FontHot() const { return FFontHot.get(); }
  void SetFontHot(const TFont& value) { FFontHot->Assign(&value); }
  // The pointer is over the button.
  bool Hot() const { return FHot; }

  void Dispatch(TMessage& m) override;
  // OnClick, then the focus, when the button can take it and still exists.
  void Click() override;

 protected:
  // Only the caption (and its glow): the link has no background of its own.
  void DrawBody(TBitmap32& buffer) override;

 private:
  void SetHot(bool value);

  std::unique_ptr<TFont> FFontHot;
  bool FHot = false;
  TAliveFlag FAlive;  // OnClick may free the button
};

}  // namespace kv
