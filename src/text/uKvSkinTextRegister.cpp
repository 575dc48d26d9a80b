// One list of the text classes that form files may name.
#include "text/uKvSkinTextRegister.h"

#include "platform/rtl/Object.h"
#include "text/uKvSkinHtmlLabel.h"
#include "text/uKvSkinLabel.h"
#include "text/uKvURLButton.h"

namespace kv {

void RegisterKvSkinText() {
  RegisterClass<TKvSkinLabel>();
  RegisterClass<TKvSkinHtmlLabel>();
  RegisterClass<TKvURLButton>();
}

}  // namespace kv
