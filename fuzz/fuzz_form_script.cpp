// Fuzz target: input scripts of kvskin render-form. Any text either reads into steps whose
// points can be checked against a desktop, or is refused with EFormScript naming a line; no
// other exception, no fault.
#include <cstdint>
#include <string_view>

#include "FormScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto steps = kv::tool::ParseFormScript(text, "fuzz.txt");
    kv::tool::CheckScriptPoints(steps, {100, 100}, kv::Rect(0, 0, 1920, 1080), "fuzz.txt");
  } catch (const kv::tool::EFormScript&) {
  }
  return 0;
}
