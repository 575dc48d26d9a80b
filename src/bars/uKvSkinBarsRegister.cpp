// One list of the bar and navigation classes that form files may name.
#include "bars/uKvSkinBarsRegister.h"

#include "controls/uKvSkinCtrls.h"
#include "platform/rtl/Object.h"

namespace kv {

void RegisterKvSkinBars() {
  RegisterKvSkinControls();
}

}  // namespace kv
