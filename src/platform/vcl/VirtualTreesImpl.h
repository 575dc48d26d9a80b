// Inside the virtual trees: the block pool their nodes live in.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/vcl/VirtualTrees.h"

namespace kv {

// Fixed-size slots (node record + data area) carved from blocks that double in size up to a
// limit; freed slots are chained for reuse. A tree makes a new pool when it is cleared, which
// gives every block back.
class TBaseVirtualTree::TNodePool {
 public:
  explicit TNodePool(size_t dataSize);
  TVirtualNode* Allocate();  // a zeroed slot holding a fresh node
  void Release(TVirtualNode* node);
  size_t Bytes() const;

 private:
  static constexpr size_t kAlign = alignof(std::max_align_t);
  static constexpr size_t kFirstBlock = 64, kLargestBlock = 16384;
  struct TBlock {
    std::unique_ptr<std::byte[]> Memory;
    size_t Slots;
  };
  size_t FSlot;
  std::vector<TBlock> FBlocks;
  size_t FUsed = 0;  // slots handed out of the last block
  std::byte* FFree = nullptr;
};

}  // namespace kv
