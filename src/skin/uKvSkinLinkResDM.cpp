#include "skin/uKvSkinLinkResDM.h"

namespace kv {

namespace {

// The module is made once, on first access; after FreeKvSkinResDM it stays away until
// ReloadKvSkinResDM.
bool& Initialised() {
  static bool initialised = false;
  return initialised;
}

void EnsureInitialised() {
  if (Initialised()) return;
  Initialised() = true;
  KvSkinResDM = CreateKvSkinResDMFromResource().release();
}

}  // namespace

TKvSkinResDM* GetKvSkinResDM() {
  EnsureInitialised();
  return KvSkinResDM;
}

bool ExistsKvSkinResDM() { return GetKvSkinResDM() != nullptr; }

TKvSkinImageList* GetKvSkinResDM_KvSkinImageListMain() {
  TKvSkinResDM* module = GetKvSkinResDM();
  return module ? module->KvSkinImageListMain() : nullptr;
}

TKvSkinSvgImageList* GetKvSkinResDM_KvSkinSvgImageListMain() {
  TKvSkinResDM* module = GetKvSkinResDM();
  return module ? module->KvSkinImageListSvg() : nullptr;
}

// The new module is complete before the old one goes, so a failure keeps the old one.
void ReloadKvSkinResDM() {
  Initialised() = true;
  ReplaceKvSkinResDM(CreateKvSkinResDMFromResource());
}

void ReplaceKvSkinResDM(TOwned<TKvSkinResDM> module) {
  Initialised() = true;
  TKvSkinResDM* old = KvSkinResDM;
  KvSkinResDM = module.release();
  if (old) old->Free();
}

void FreeKvSkinResDM() {
  Initialised() = true;
  FreeAndNil(KvSkinResDM);
}

}  // namespace kv
