// Skin files (".kvskin"): the resource module's form stream, binary or text. They come from
// outside, so they are parsed completely, cleaned and read into a fresh module; only a module
// that read without fault replaces the one in use.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/rtl/FormTree.h"
#include "skin/uKvSkinResDM.h"

namespace kv {

// The one message of an unreadable skin file; %s is the reader's own reason.
inline constexpr const char* SInvalidSkinFile = "Invalid skin file: %s";

// Drops the properties that the node's (registered) class does not have, in the node, its
// collections' items and its children, so that a file written by a newer version still
// reads. Nodes of unknown classes are left for the reader to refuse.
void PruneUnknownProperties(TObjectNode& node);

// A fresh module read from a skin stream of either form; EReadError SInvalidSkinFile when the
// stream cannot be read (nothing is left behind).
TOwned<TKvSkinResDM> ReadKvSkinModule(std::span<const uint8_t> bytes);
// Whether the bytes are the text form.
bool IsTextSkinStream(std::span<const uint8_t> bytes);
// The module as a skin stream.
std::vector<uint8_t> WriteKvSkinModule(TKvSkinResDM* module, bool text);

// Reads the file into a fresh module and, only when that succeeded, puts it in place of the
// module in use (the registry follows). A bad file raises and changes nothing.
void LoadKvSkinFile(const String& fileName);

}  // namespace kv
