// Fuzz target: the BMP decoder on arbitrary bytes (see image_fuzz.h for what is checked).
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kv::fuzz::DecodeAndRoundTrip(kv::DecodeBmp, data, size);
}
