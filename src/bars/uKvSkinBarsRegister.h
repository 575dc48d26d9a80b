// Registers the bar and navigation components for streaming, so form files can name them.
#pragma once

namespace kv {

// Also registers the skinned controls of the control layer. Safe to call more than once.
void RegisterKvSkinBars();

}  // namespace kv
