/*
 * Registers TKvSkinPng by class name so form streams naming it can load.
 */
#include "skin/uKvSkinPng.h"

#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinPng)

namespace {
const bool kRegistered = (RegisterClass<TKvSkinPng>(), true);
}  // namespace

}  // namespace kv
