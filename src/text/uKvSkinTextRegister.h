// The text controls form files may name (labels, markup labels and what builds on them).
#pragma once

namespace kv {

// Registers every class of this layer for streaming. Safe to call more than once.
void RegisterKvSkinText();

}  // namespace kv
