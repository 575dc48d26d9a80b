// One list of the bar and navigation classes that form files may name.
#include "bars/uKvSkinBarsRegister.h"

#include "bars/uKvSkinTabset.h"
#include "bars/uKvSkinToolbar.h"
#include "bars/uKvSkinTabs.h"
#include "controls/uKvSkinCtrls.h"
#include "platform/rtl/Object.h"

namespace kv {

void RegisterKvSkinBars() {
  RegisterKvSkinControls();
  RegisterClass<TKvSkinTabSheet>();
  RegisterClass<TKvSkinPageControl>();
  RegisterClass<TKvSkinToolbar>();
  RegisterClass<TKvSkinTabset>();
}

}  // namespace kv
