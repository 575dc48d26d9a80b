// Access to the resource data module. The module is made from the built-in resource the first
// time anything asks for it (the stand-in for creating it when the library is loaded, which
// keeps start-up free of static-initialisation order).
#pragma once

#include "skin/uKvSkinResDM.h"

namespace kv {

// The module; nullptr once it has been freed.
TKvSkinResDM* GetKvSkinResDM();
bool ExistsKvSkinResDM();
TKvSkinImageList* GetKvSkinResDM_KvSkinImageListMain();
// The component named "KvSkinImageListSvg"; nullptr when absent.
TKvSkinSvgImageList* GetKvSkinResDM_KvSkinSvgImageListMain();
// Frees the module and makes it again from the built-in resource.
void ReloadKvSkinResDM();
// Puts `module` in place of the current one (which is freed).
void ReplaceKvSkinResDM(TOwned<TKvSkinResDM> module);
// Frees the module (finalisation; tests).
void FreeKvSkinResDM();

}  // namespace kv
