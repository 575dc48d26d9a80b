// Fuzz target: path data of shape controls through TKvSVGPathRenderer onto a small bitmap.
// Bad data may only raise the renderer's own messages.
#include <cstdint>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "skin/uKvSkinGraphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::TBitmap32 bitmap(24, 24);
  kv::TKvSVGPathRenderer renderer(&bitmap);
  renderer.SetStrokeWidth(static_cast<int>(size % 4));
  try {
    renderer.SetPath(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const kv::Exception&) {
  }
  return 0;
}
