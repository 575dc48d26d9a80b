// The skin's colour adjustment.
#include "skin/uKvFormSkinVar.h"

namespace kv {

THSBRec gHSB;

}  // namespace kv
