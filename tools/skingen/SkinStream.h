// The built-in skin as a form tree and as C++ source.
#pragma once

#include <string>
#include <vector>

#include "SkinArt.h"
#include "platform/rtl/FormTree.h"

namespace kv::skingen {

// The resource module "KvSkinResDM" holding the pictures in KvSkinImageListMain.
TObjectNode SkinTree(const TSkinPictures& pictures);
// A .cpp defining kv::res::kKvSkinResDMStream (resources/KvSkinResDMStream.h).
std::string ByteArraySource(const std::vector<uint8_t>& bytes);

}  // namespace kv::skingen
