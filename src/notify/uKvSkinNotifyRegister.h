// Registers the notification components for streaming, so form files can name them.
#pragma once

namespace kv {

// Safe to call more than once.
void RegisterKvSkinNotify();

}  // namespace kv
