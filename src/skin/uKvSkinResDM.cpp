/*
 * Builds the resource data module that carries the skin's bitmap list and SVG list. The
 * constructor creates both lists as named children of the module, so a form stream read into the
 * module fills them by those names, and the two accessors find them again by name. The resource
 * path fetches the embedded stream and raises EReadError when it is empty; otherwise it hands the
 * stream to CreateKvSkinResDM, which reads it and then names the module.
 */
#include "skin/uKvSkinResDM.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvRes.h"
#include "skin/uKvSkinFile.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinResDM)

TKvSkinResDM* KvSkinResDM = nullptr;

namespace {

const bool kRegistered = (RegisterClass<TKvSkinResDM>(), true);

// Where the lists sit on the designer's surface: the positions the design-time resource set
// gives them back.
constexpr uint32_t DesignPosition(uint16_t left, uint16_t top) { return uint32_t{left} | uint32_t{top} << 16; }

}  // namespace

TKvSkinResDM::TKvSkinResDM(TComponent* owner) : TDataModule(owner) {
  auto* main = new TKvSkinImageList(this);
  main->SetName(u"KvSkinImageListMain");
  // Both lists sit on the same row, 200 units apart: 151 and 351 across, 39 down.
  main->SetDesignInfo(DesignPosition(151, 39));
  auto* svg = new TKvSkinSvgImageList(this);
  svg->SetName(u"KvSkinImageListSvg");
  svg->SetDesignInfo(DesignPosition(351, 39));
}

TKvSkinImageList* TKvSkinResDM::KvSkinImageListMain() const {
  return As<TKvSkinImageList>(FindComponent(u"KvSkinImageListMain"));
}

TKvSkinSvgImageList* TKvSkinResDM::KvSkinImageListSvg() const {
  return As<TKvSkinSvgImageList>(FindComponent(u"KvSkinImageListSvg"));
}

TOwned<TKvSkinResDM> CreateKvSkinResDM(std::span<const uint8_t> stream) {
  TOwned<TKvSkinResDM> module = ReadKvSkinModule(stream);
  // The name is set after reading, so it replaces whatever name the stream carried.
  module->SetName(kKvSkinResDMName);
  return module;
}

TOwned<TKvSkinResDM> CreateKvSkinResDMFromResource() {
  const std::span<const uint8_t> stream = FindKvResource(kKvSkinResDMResource);
  if (stream.empty()) throw EReadError(Format(SInvalidSkinFile, {kKvSkinResDMResource}));
  return CreateKvSkinResDM(stream);
}

}  // namespace kv
