// Registers the skinned controls of this layer for streaming, so form files can name them.
#include "controls/uKvSkinAnimation.h"
#include "controls/uKvSkinButton.h"
#include "controls/uKvSkinCheckBox.h"
#include "controls/uKvSkinCtrls.h"
#include "controls/uKvSkinPanel.h"
#include "controls/uKvSkinRadioBox.h"
#include "controls/uKvSkinSwitchButton.h"
#include "platform/rtl/Object.h"

namespace kv {

void RegisterKvSkinControls() {
  RegisterClass<TKvSkinCheckBox>();
  RegisterClass<TKvSkinRadioBox>();
  RegisterClass<TKvSkinSwitchButton>();
  RegisterClass<TKvSkinPanel>();
  RegisterClass<TKvSkinBorderPanel>();
  RegisterClass<TKvSkinImageButton>();
  RegisterClass<TKvSkinButton>();
  RegisterClass<TKvSkinToolButton>();
  RegisterClass<TKvSkinAnimateButton>();
  RegisterClass<TKvSkinAnimation>();
}

}  // namespace kv
