// TKvSkinPng: a component with no properties or behaviour of its own, kept so that forms
// which hold one still load.
#pragma once

#include "platform/rtl/Component.h"

namespace kv {

class TKvSkinPng : public TComponent {
  KV_CLASS(TKvSkinPng, TComponent)
 public:
  explicit TKvSkinPng(TComponent* owner) : TComponent(owner) {}
  static void Publish(TPublisher&) {}
};

}  // namespace kv
