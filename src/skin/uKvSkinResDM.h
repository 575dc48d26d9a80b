// The resource data module: the skin's bitmap list and SVG list, streamed from the library's
// resource "TKVSKINRESDM" (the built-in skin) or from a skin file.
#pragma once

#include <cstdint>
#include <span>

#include "platform/rtl/Component.h"
#include "skin/uKvSkinImageList.h"
#include "skin/uKvSkinSvgImageList.h"

namespace kv {

class TKvSkinResDM : public TDataModule {
  KV_CLASS(TKvSkinResDM, TDataModule)
 public:
  // Makes both lists, empty; a stream fills them.
  explicit TKvSkinResDM(TComponent* owner);

  // The owned components of those names; nullptr when a stream or a caller removed them.
  TKvSkinImageList* KvSkinImageListMain() const;
  TKvSkinSvgImageList* KvSkinImageListSvg() const;
};

// The module the registry serves from (see uKvSkinLinkResDM.h for access).
extern TKvSkinResDM* KvSkinResDM;

inline constexpr const char* kKvSkinResDMResource = "TKVSKINRESDM";
inline constexpr const char16_t* kKvSkinResDMName = u"KvSkinResDM";

// A new module, named "KvSkinResDM", read from the form stream (either form); a stream that
// cannot be read raises and frees what was made.
TOwned<TKvSkinResDM> CreateKvSkinResDM(std::span<const uint8_t> stream);
// The same from the library's resource "TKVSKINRESDM".
TOwned<TKvSkinResDM> CreateKvSkinResDMFromResource();

}  // namespace kv
