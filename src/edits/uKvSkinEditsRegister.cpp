// One list of the edit classes that form files may name.
#include "edits/uKvSkinEditsRegister.h"

#include "edits/uKvSkinEdit.h"
#include "edits/uKvSkinPasswordEdit.h"
#include "edits/uKvSkinSpinEdit.h"
#include "platform/rtl/Object.h"

namespace kv {

void RegisterKvSkinEdits() {
  RegisterClass<TKvSkinEdit>();
  RegisterClass<TKvSkinPasswordEdit>();
  RegisterClass<TKvSkinSpinEdit>();
}

}  // namespace kv
