/*
 * Registers the message box style class so form files can create it.
 */
#include "notify/uKvSkinNotifyRegister.h"

#include "notify/uKvSkinMessageBoxStyle.h"
#include "platform/rtl/Object.h"

namespace kv {

void RegisterKvSkinNotify() { RegisterClass<TKvSkinMessageBoxStyle>(); }

}  // namespace kv
