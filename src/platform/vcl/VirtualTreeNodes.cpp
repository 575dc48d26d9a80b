// The virtual tree's nodes: the block pool they live in, making and freeing them, lazy
// initialisation, states (expanded, hidden, selected, checked, height) with the subtree totals
// they change, and walking the tree.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/VirtualTreesImpl.h"

namespace kv {

// --- the pool: fixed-size slots (record + data area) carved from blocks that grow in size;
// freed slots are chained for reuse. Clear gives every block back.

TBaseVirtualTree::TNodePool::TNodePool(size_t dataSize)
    : FSlot((sizeof(TVirtualNode) + dataSize + kAlign - 1) / kAlign * kAlign) {}

// Takes a slot from the free list if there is one; otherwise it takes the next unused slot of the
// last block, adding a block when that block is full.
TVirtualNode* TBaseVirtualTree::TNodePool::Allocate() {
  std::byte* p;
  if (FFree != nullptr) {
    p = FFree;
    // A freed slot stores the address of the next free slot in its first bytes; memcpy reads it
    // without treating those bytes as a pointer object.
    std::memcpy(&FFree, p, sizeof(FFree));
  } else {
    if (FBlocks.empty() || FUsed == FBlocks.back().Slots) {
      // Each new block has twice the slots of the previous one, capped at kLargestBlock; FUsed
      // counts only the slots used in the newest block.
      const size_t slots = FBlocks.empty() ? kFirstBlock : std::min(FBlocks.back().Slots * 2, kLargestBlock);
      FBlocks.push_back({std::unique_ptr<std::byte[]>(new std::byte[slots * FSlot]), slots});
      FUsed = 0;
    }
    p = FBlocks.back().Memory.get() + FUsed++ * FSlot;
  }
  // The whole slot is zeroed, including the data area that follows the record, before the node is
  // constructed in it.
  std::memset(p, 0, FSlot);
  return new (p) TVirtualNode();
}

// The slot stays in its block and goes onto the free list; block memory is only given back when
// the pool itself is replaced.
void TBaseVirtualTree::TNodePool::Release(TVirtualNode* node) {
  node->~TVirtualNode();
  auto* p = reinterpret_cast<std::byte*>(node);
  std::memcpy(p, &FFree, sizeof(FFree));
  FFree = p;
}

// Counts the reserved capacity of all blocks, not the live nodes.
size_t TBaseVirtualTree::TNodePool::Bytes() const {
  size_t total = 0;
  for (const TBlock& b : FBlocks) total += b.Slots * FSlot;
  return total;
}

size_t TBaseVirtualTree::NodeMemory() const { return FPool->Bytes(); }

// --- making and freeing

void TBaseVirtualTree::SetNodeDataSize(int value) {
  // A negative size becomes 0.
  value = std::max(value, 0);
  if (value == FNodeDataSize) return;
  // Slot sizes are fixed when the pool is made, so the pool can only be rebuilt while no node
  // exists.
  if (FTotalNodes > 0) throw EInvalidOperation(u"NodeDataSize cannot change while the tree has nodes");
  FNodeDataSize = value;
  FPool = std::make_unique<TNodePool>(static_cast<size_t>(value));
}

void* TBaseVirtualTree::GetNodeData(PVirtualNode node) {
  // The data area sits directly after the TVirtualNode record in the same slot. There is none for
  // the root or when NodeDataSize is 0.
  if (node == nullptr || node == FRoot || FNodeDataSize <= 0) return nullptr;
  // Handing out the data marks the node, so FreeSubtree calls OnFreeNode for it.
  node->States |= vsOnFreeNodeCallRequired;
  return reinterpret_cast<std::byte*>(node) + sizeof(TVirtualNode);
}

// Appends the node as the last child, with Index set to the old ChildCount. Subtree totals are
// left to the caller.
PVirtualNode TBaseVirtualTree::MakeNode(PVirtualNode parent) {
  PVirtualNode n = FPool->Allocate();
  // The cast is within range because SetDefaultNodeHeight keeps the value in 1 .. 65535.
  n->NodeHeight = static_cast<uint16_t>(FDefaultNodeHeight);
  n->TotalHeight = n->NodeHeight;
  n->Parent = parent;
  n->Index = parent->ChildCount++;
  n->PrevSibling = parent->LastChild;
  if (parent->LastChild != nullptr) parent->LastChild->NextSibling = n;
  else parent->FirstChild = n;
  parent->LastChild = n;
  ++FTotalNodes;
  return n;
}

void TBaseVirtualTree::SetChildCount(PVirtualNode node, uint32_t value) {
  // A nullptr node means the root.
  PVirtualNode p = node != nullptr ? node : FRoot;
  if (value == p->ChildCount) return;
  if (value < p->ChildCount) {
    // Shrinking deletes from the end; each DeleteNode adjusts the totals itself, and
    // BeginUpdate/EndUpdate batch the layout passes.
    BeginUpdate();
    while (p->ChildCount > value) DeleteNode(p->LastChild);
    EndUpdate();
    return;
  }
  const uint32_t added = value - p->ChildCount;
  PVirtualNode first = nullptr;
  for (uint32_t i = 0; i < added; ++i) {
    PVirtualNode n = MakeNode(p);
    if (first == nullptr) first = n;
  }
  p->States |= vsHasChildren;
  if (p->Has(vsExpanded)) {
    // The new rows all have the default height: for example, 3 added at 18 pixels gives h = 54.
    const int64_t h = static_cast<int64_t>(added) * FDefaultNodeHeight;
    // first is the earliest of the new rows, so the anchor is compared against the start of the
    // insertion.
    if (Displayed(first)) NoteDisplayChange(first, h, true);
    ChangeTotals(p, h, added);
  }
  Structure();
}

PVirtualNode TBaseVirtualTree::AddChild(PVirtualNode parent) {
  PVirtualNode p = parent != nullptr ? parent : FRoot;
  // The new node is the last child and is returned uninitialised.
  SetChildCount(p, p->ChildCount + 1);
  return p->LastChild;
}

void TBaseVirtualTree::UnlinkNode(PVirtualNode node) {
  PVirtualNode p = node->Parent;
  if (node->PrevSibling != nullptr) node->PrevSibling->NextSibling = node->NextSibling;
  else p->FirstChild = node->NextSibling;
  if (node->NextSibling != nullptr) node->NextSibling->PrevSibling = node->PrevSibling;
  else p->LastChild = node->PrevSibling;
  // Every later sibling's Index shifts down by one: removing index 1 of 4 turns indexes 2 and 3
  // into 1 and 2, which keeps CompareNodePositions correct.
  for (PVirtualNode s = node->NextSibling; s != nullptr; s = s->NextSibling) --s->Index;
  --p->ChildCount;
  // A non-root parent left childless loses its button and expanded state; the root keeps its
  // flags.
  if (p->ChildCount == 0 && p != FRoot) p->States &= ~(vsHasChildren | vsExpanded);
}

// Frees node and everything below it, children first, without recursion (trees may be deep).
void TBaseVirtualTree::FreeSubtree(PVirtualNode node) {
  PVirtualNode cur = node;
  for (;;) {
    if (cur->FirstChild != nullptr) {
      cur = cur->FirstChild;
      continue;
    }
    PVirtualNode parent = cur->Parent;
    PVirtualNode next = cur->NextSibling;
    // Read before the slot is released. Returning on node itself means node's own NextSibling is
    // never followed.
    const bool last = cur == node;
    if (cur->Has(vsSelected)) std::erase(FSelection, cur);
    if (IsChecked(cur->CheckState)) --FCheckedCount;
    // Tree fields that could point at the freed node are cleared, so they never refer to a
    // released slot.
    if (cur == FFocusedNode) FFocusedNode = nullptr;
    if (cur == FHintNode) FHintNode = nullptr;
    if (cur == FHotNode) FHotNode = nullptr;
    if (cur->Has(vsOnFreeNodeCallRequired)) DoFreeNode(cur);
    FPool->Release(cur);
    --FTotalNodes;
    if (last) return;
    if (next != nullptr) {
      cur = next;
    } else {
      // All of cur's siblings were freed first to last, so clearing FirstChild lets the loop free
      // the parent next. For example, with A over B and C: B is freed, then C, then A.
      parent->FirstChild = nullptr;
      cur = parent;
    }
  }
}

void TBaseVirtualTree::DeleteNode(PVirtualNode node) {
  // vsDeleting blocks a second deletion of the same node, for example from inside OnFreeNode.
  if (node == nullptr || node == FRoot || node->Has(vsDeleting)) return;
  node->States |= vsDeleting;
  const bool hadFocus = FFocusedNode != nullptr;
  const size_t selected = FSelection.size();
  PVirtualNode p = node->Parent;
  // The display and the totals are adjusted while node is still linked, so the parent chain is
  // intact; only a visible node under an expanded parent counted in its totals.
  if (Displayed(node)) NoteDisplayChange(node, -static_cast<int64_t>(node->TotalHeight), false);
  if (node->Has(vsVisible) && p->Has(vsExpanded))
    ChangeTotals(p, -static_cast<int64_t>(node->TotalHeight), -static_cast<int64_t>(node->TotalCount));
  UnlinkNode(node);
  FreeSubtree(node);
  if (FDestroying) return;
  auto alive = FAlive.Watch();
  // The focus event fires only if the focus was inside the freed subtree, and the change event
  // only if the selection shrank.
  if (hadFocus && FFocusedNode == nullptr) DoFocusChange(nullptr, FFocusedColumn);
  if (*alive && FSelection.size() != selected) DoChange(nullptr);
  if (*alive) Structure();
}

void TBaseVirtualTree::DeleteChildren(PVirtualNode node) {
  PVirtualNode p = node != nullptr ? node : FRoot;
  SetChildCount(p, 0);
}

void TBaseVirtualTree::Clear() {
  const bool hadFocus = FFocusedNode != nullptr;
  const bool hadSelection = !FSelection.empty();
  // Whole subtrees are unlinked without per-node total updates; the root totals are reset directly
  // afterwards.
  while (FRoot->LastChild != nullptr) {
    PVirtualNode n = FRoot->LastChild;
    UnlinkNode(n);
    FreeSubtree(n);
  }
  FRoot->TotalHeight = 0;
  // The root counts itself, as it does in the constructor.
  FRoot->TotalCount = 1;
  FAnchor = nullptr;
  FSelection.clear();
  FCheckedCount = 0;
  FMeasuredWidth = 0;
  // Replacing the pool gives every block back, including the slots on the free list.
  FPool = std::make_unique<TNodePool>(static_cast<size_t>(FNodeDataSize));
  if (FDestroying) return;
  auto alive = FAlive.Watch();
  if (hadFocus) DoFocusChange(nullptr, FFocusedColumn);
  if (*alive && hadSelection) DoChange(nullptr);
  if (*alive) Structure();
}

// --- initialisation

void TBaseVirtualTree::InitNode(PVirtualNode node) {
  if (node == nullptr || node == FRoot || node->Has(vsInitialized)) return;
  // The flags are set before the callback, so a nested InitNode from the handler returns at once
  // and OnFreeNode will run for this node.
  node->States |= vsInitialized | vsOnFreeNodeCallRequired;
  TVirtualNodeInitStates s = node->Has(vsHasChildren) ? ivsHasChildren : 0;
  auto alive = FAlive.Watch();
  DoInitNode(node->Parent == FRoot ? nullptr : node->Parent, node, s);
  if (!*alive) return;
  // The handler decides whether the node has children, but the flag is only cleared when no real
  // children exist.
  if ((s & ivsHasChildren) != 0) node->States |= vsHasChildren;
  else if (node->ChildCount == 0) node->States &= ~vsHasChildren;
  if ((s & ivsDisabled) != 0) node->States |= vsDisabled;
  // Hiding comes before selecting and expanding, so an expansion requested for a hidden node does
  // not count in its parent's totals.
  if ((s & ivsHidden) != 0) SetIsVisible(node, false);
  if ((s & ivsSelected) != 0) SetSelected(node, true);
  if ((s & ivsExpanded) != 0) SetExpanded(node, true);
}

void TBaseVirtualTree::InitChildren(PVirtualNode node) {
  // Only a node that claims children but has none is asked for them, so repeated calls make the
  // children once.
  if (node == FRoot || !node->Has(vsHasChildren) || node->ChildCount > 0) return;
  const uint32_t count = DoInitChildren(node);
  // A node that reports 0 children loses its expand button.
  if (count == 0) node->States &= ~vsHasChildren;
  else SetChildCount(node, count);
}

void TBaseVirtualTree::DoInitNode(PVirtualNode parent, PVirtualNode node, TVirtualNodeInitStates& states) {
  OnInitNode(this, parent, node, states);
}

uint32_t TBaseVirtualTree::DoInitChildren(PVirtualNode node) {
  // The count starts at 0, so a handler that leaves it untouched gives no children.
  uint32_t count = 0;
  OnInitChildren(this, node, count);
  return count;
}

void TBaseVirtualTree::DoFreeNode(PVirtualNode node) { OnFreeNode(this, node); }

bool TBaseVirtualTree::HasChildren(PVirtualNode node) const {
  return node != nullptr && (node->ChildCount > 0 || node->Has(vsHasChildren));
}

void TBaseVirtualTree::SetHasChildren(PVirtualNode node, bool value) {
  if (node == nullptr || node == FRoot) return;
  if (value) {
    node->States |= vsHasChildren;
  } else {
    // Removing the flag also frees any existing children.
    DeleteChildren(node);
    node->States &= ~vsHasChildren;
  }
  InvalidateNode(node);
}

int TBaseVirtualTree::GetNodeLevel(PVirtualNode node) const {
  // Starts at -1, so a top-level node is level 0, and the root or nullptr gives -1.
  int level = -1;
  for (PVirtualNode n = node; n != nullptr && n != FRoot; n = n->Parent) ++level;
  return level;
}

// --- totals and the position anchor

void TBaseVirtualTree::ChangeTotals(PVirtualNode node, int64_t dHeight, int64_t dCount) {
  for (PVirtualNode n = node;; n = n->Parent) {
    n->TotalHeight = static_cast<uint32_t>(static_cast<int64_t>(n->TotalHeight) + dHeight);
    n->TotalCount = static_cast<uint32_t>(static_cast<int64_t>(n->TotalCount) + dCount);
    // The change climbs only while it counts in the parent. It stops at the root, at a hidden
    // node, or below a collapsed parent, whose totals do not include their children.
    if (n == FRoot || !n->Has(vsVisible) || !n->Parent->Has(vsExpanded)) return;
  }
}

int64_t TBaseVirtualTree::ChildrenHeight(PVirtualNode node, int64_t& count) const {
  int64_t h = 0;
  count = 0;
  for (PVirtualNode c = node->FirstChild; c != nullptr; c = c->NextSibling) {
    // Hidden children add neither rows nor height; count returns the number of rows.
    if (!c->Has(vsVisible)) continue;
    h += c->TotalHeight;
    count += c->TotalCount;
  }
  return h;
}

// A shown node's rows changed by dHeight (rowRemains: its own row stays). The anchor keeps its
// top when it lies before the change, moves with it when after, and is dropped when it may
// have gone (inside a subtree that closed or went away).
void TBaseVirtualTree::NoteDisplayChange(PVirtualNode node, int64_t dHeight, bool rowRemains) {
  if (FAnchor == nullptr) return;
  if (FAnchor == node) {
    if (!rowRemains) FAnchor = nullptr;
    return;
  }
  // A change that comes after the anchor leaves its top where it is.
  if (CompareNodePositions(node, FAnchor) > 0) return;
  for (PVirtualNode a = FAnchor->Parent; a != nullptr; a = a->Parent) {
    if (a == node) {
      FAnchor = nullptr;
      return;
    }
  }
  // For example, an anchor at 500 with three rows of 18 inserted before it moves to 554.
  FAnchorTop += dHeight;
}

void TBaseVirtualTree::Structure() {
  // Inside an update or a paint, the layout is only marked as pending.
  if (FUpdateCount > 0 || FPainting) {
    FScrollBarsPending = true;
    return;
  }
  ClampOffsets();
  UpdateScrollBars(true);
  Invalidate();
}

// --- states

void TBaseVirtualTree::SetExpanded(PVirtualNode node, bool value) {
  if (node == nullptr || node == FRoot) return;
  if (value) {
    // Initialising may already expand the node through ivsExpanded, which is why the state is
    // checked again afterwards.
    InitNode(node);
    if (node->Has(vsExpanded)) return;
    InitChildren(node);
    // InitChildren may find no children, or its handler may have expanded the node itself.
    if (node->ChildCount == 0 || node->Has(vsExpanded)) return;
    int64_t count;
    const int64_t h = ChildrenHeight(node, count);
    if (Displayed(node)) NoteDisplayChange(node, h, true);
    node->States |= vsExpanded;
    ChangeTotals(node, h, count);
  } else {
    if (!node->Has(vsExpanded)) return;
    // Collapsing removes everything except the node's own row: a total of 90 with an 18-pixel row
    // removes 72 pixels and TotalCount-1 rows.
    const int64_t h = static_cast<int64_t>(node->TotalHeight) - node->NodeHeight;
    if (Displayed(node)) NoteDisplayChange(node, -h, true);
    ChangeTotals(node, -h, -(static_cast<int64_t>(node->TotalCount) - 1));
    node->States &= ~vsExpanded;
    // The focus does not stay on a row that no longer shows.
    if (FFocusedNode != nullptr && FFocusedNode != node && CompareNodePositions(FFocusedNode, node) > 0) {
      for (PVirtualNode a = FFocusedNode->Parent; a != nullptr; a = a->Parent)
        if (a == node) {
          SetFocusedNode(node);
          break;
        }
    }
  }
  auto alive = FAlive.Watch();
  if (value) OnExpanded(this, node);
  else OnCollapsed(this, node);
  // The events run before the layout pass; if a handler frees the tree, the pass is skipped.
  if (*alive) Structure();
}

// The node after n in tree order, staying inside start's subtree (nullptr at its end).
PVirtualNode TBaseVirtualTree::NextInSubtree(PVirtualNode n, PVirtualNode start) const {
  // A pre-order walk: first child first, then the next sibling of the node or of the nearest
  // ancestor below start.
  if (n->FirstChild != nullptr) return n->FirstChild;
  for (; n != start && n != FRoot; n = n->Parent)
    if (n->NextSibling != nullptr) return n->NextSibling;
  return nullptr;
}

void TBaseVirtualTree::FullExpand(PVirtualNode node) {
  PVirtualNode start = node != nullptr ? node : FRoot;
  BeginUpdate();
  // NextInSubtree reads FirstChild after SetExpanded has made the children, so the walk goes on
  // into every new level.
  for (PVirtualNode n = start; n != nullptr; n = NextInSubtree(n, start)) {
    InitNode(n);  // only then is it known whether it has children
    if (n != FRoot && HasChildren(n)) SetExpanded(n, true);
  }
  EndUpdate();
}

// Every expanded node of the subtree collapses, parents first (the rows of a child inside a
// node that just closed no longer count anywhere, so each step is cheap).
void TBaseVirtualTree::FullCollapse(PVirtualNode node) {
  PVirtualNode start = node != nullptr ? node : FRoot;
  BeginUpdate();
  // A collapsed node's children are still walked, but collapsing them only updates totals that no
  // longer reach the root.
  for (PVirtualNode n = start; n != nullptr; n = NextInSubtree(n, start))
    if (n != FRoot && n->Has(vsExpanded)) SetExpanded(n, false);
  EndUpdate();
}

bool TBaseVirtualTree::FullyVisible(PVirtualNode node) const {
  if (node == nullptr || !node->Has(vsVisible)) return false;
  // Every ancestor below the root must be both visible and expanded.
  for (PVirtualNode p = node->Parent; p != nullptr && p != FRoot; p = p->Parent)
    if (!p->Has(vsVisible) || !p->Has(vsExpanded)) return false;
  // A node without a parent (such as the root) never counts as visible.
  return node->Parent != nullptr;
}

void TBaseVirtualTree::SetIsVisible(PVirtualNode node, bool value) {
  if (node == nullptr || node == FRoot || node->Has(vsVisible) == value) return;
  PVirtualNode p = node->Parent;
  // The subtree totals are read before anything changes; a hidden node keeps its own totals, so
  // they can be added back when it is shown.
  const int64_t h = node->TotalHeight;
  const int64_t count = node->TotalCount;
  if (value) {
    node->States |= vsVisible;
    if (Displayed(node)) NoteDisplayChange(node, h, true);
    if (p->Has(vsExpanded)) ChangeTotals(p, h, count);
  } else {
    if (Displayed(node)) NoteDisplayChange(node, -h, false);
    if (p->Has(vsExpanded)) ChangeTotals(p, -h, -count);
    node->States &= ~vsVisible;
  }
  Structure();
}

void TBaseVirtualTree::SetNodeHeight(PVirtualNode node, int value) {
  if (node == nullptr || node == FRoot) return;
  // Heights are limited to 1 .. 65535 so they fit the 16-bit NodeHeight.
  value = std::clamp(value, 1, 65535);
  const int64_t d = value - node->NodeHeight;
  if (d == 0) return;
  if (Displayed(node)) NoteDisplayChange(node, d, true);
  node->NodeHeight = static_cast<uint16_t>(value);
  // Starts at the node itself, because its own TotalHeight includes its row; the row count does
  // not change.
  ChangeTotals(node, d, 0);
  Structure();
}

void TBaseVirtualTree::SetDefaultNodeHeight(int value) {
  value = std::clamp(value, 1, 65535);
  if (value == FDefaultNodeHeight) return;
  const int old = FDefaultNodeHeight;
  FDefaultNodeHeight = value;
  BeginUpdate();
  // Only nodes still at the old default follow the new one; nodes given their own height keep it.
  for (PVirtualNode n = FRoot->FirstChild; n != nullptr; n = NextInSubtree(n, FRoot))
    if (n->NodeHeight == old) SetNodeHeight(n, value);
  // Many rows may have moved, so the anchor is dropped instead of being adjusted.
  FAnchor = nullptr;
  EndUpdate();
}

void TBaseVirtualTree::SetSelected(PVirtualNode node, bool value) {
  if (node == nullptr || node == FRoot || Selected(node) == value) return;
  if (value) {
    // In a single-select tree the previous selection is cleared without its own events; one
    // DoChange(node) reports the whole switch.
    if (!Has(toMultiSelect)) {
      for (PVirtualNode s : FSelection) {
        s->States &= ~vsSelected;
        InvalidateNode(s);
      }
      FSelection.clear();
    }
    node->States |= vsSelected;
    // FSelection keeps the order in which nodes were selected, not tree order.
    FSelection.push_back(node);
  } else {
    node->States &= ~vsSelected;
    std::erase(FSelection, node);
  }
  InvalidateNode(node);
  DoChange(node);
}

void TBaseVirtualTree::ClearSelection() {
  if (FSelection.empty()) return;
  for (PVirtualNode s : FSelection) {
    s->States &= ~vsSelected;
    InvalidateNode(s);
  }
  FSelection.clear();
  DoChange(nullptr);
}

PVirtualNode TBaseVirtualTree::GetFirstSelected() const {
  PVirtualNode best = nullptr;
  // A linear search over the selection, compared by tree position.
  for (PVirtualNode s : FSelection)
    if (best == nullptr || CompareNodePositions(s, best) < 0) best = s;
  return best;
}

void TBaseVirtualTree::SetFocusedNode(PVirtualNode node) {
  // The root counts as no focus.
  if (node == FRoot) node = nullptr;
  if (node == FFocusedNode) return;
  InvalidateNode(FFocusedNode);
  FFocusedNode = node;
  InvalidateNode(node);
  DoFocusChange(node, FFocusedColumn);
}

void TBaseVirtualTree::SetCheckType(PVirtualNode node, TCheckType value) {
  if (node == nullptr || node == FRoot || node->CheckType == value) return;
  node->CheckType = value;
  InvalidateNode(node);
}

void TBaseVirtualTree::SetCheckState(PVirtualNode node, TCheckState value) {
  if (node == nullptr || node == FRoot || node->CheckState == value) return;
  const bool was = IsChecked(node->CheckState);
  node->CheckState = value;
  // The count is unsigned, so adding -1u takes one away by wrap-around; it only changes when the
  // checked/unchecked class changes.
  if (was != IsChecked(value)) FCheckedCount += was ? -1u : 1u;
  InvalidateNode(node);
  DoChecked(node);
}

void TBaseVirtualTree::DoChange(PVirtualNode node) { OnChange(this, node); }
void TBaseVirtualTree::DoFocusChange(PVirtualNode node, TColumnIndex column) { OnFocusChanged(this, node, column); }
void TBaseVirtualTree::DoChecked(PVirtualNode node) { OnChecked(this, node); }

// --- walking without initialising (the rows as they show now)

PVirtualNode TBaseVirtualTree::FirstShownChild(PVirtualNode node) const {
  // These walkers only read flags and never call InitNode, so no application events run.
  PVirtualNode c = node->FirstChild;
  while (c != nullptr && !c->Has(vsVisible)) c = c->NextSibling;
  return c;
}

PVirtualNode TBaseVirtualTree::LastShownChild(PVirtualNode node) const {
  PVirtualNode c = node->LastChild;
  while (c != nullptr && !c->Has(vsVisible)) c = c->PrevSibling;
  return c;
}

PVirtualNode TBaseVirtualTree::LastShownIn(PVirtualNode node) const {
  while (node != nullptr && node->Has(vsExpanded)) {
    PVirtualNode c = LastShownChild(node);
    if (c == nullptr) break;
    node = c;
  }
  return node;
}

PVirtualNode TBaseVirtualTree::NextShown(PVirtualNode node) const {
  // A node's children come next only while it is both expanded and visible.
  if (node->Has(vsExpanded) && node->Has(vsVisible))
    if (PVirtualNode c = FirstShownChild(node)) return c;
  // Otherwise the walk climbs the ancestors to find the next visible sibling of the node or of an
  // ancestor; nullptr at the end.
  for (PVirtualNode n = node; n != nullptr && n != FRoot; n = n->Parent)
    for (PVirtualNode s = n->NextSibling; s != nullptr; s = s->NextSibling)
      if (s->Has(vsVisible)) return s;
  return nullptr;
}

PVirtualNode TBaseVirtualTree::PrevShown(PVirtualNode node) const {
  // The previous row is the deepest last shown row under the previous visible sibling, else the
  // parent; a top-level node with nothing before it gives nullptr.
  for (PVirtualNode s = node->PrevSibling; s != nullptr; s = s->PrevSibling)
    if (s->Has(vsVisible)) return LastShownIn(s);
  return node->Parent == FRoot ? nullptr : node->Parent;
}

// Both nodes are brought to the same depth first. If they then meet, one is an ancestor of the
// other and comes first; for example, a node at level 2 under b gives 1 against b.
int TBaseVirtualTree::CompareNodePositions(PVirtualNode a, PVirtualNode b) const {
  if (a == b) return 0;
  int da = GetNodeLevel(a), db = GetNodeLevel(b);
  PVirtualNode x = a, y = b;
  while (da > db) x = x->Parent, --da;
  while (db > da) y = y->Parent, --db;
  if (x == y) return GetNodeLevel(a) > GetNodeLevel(b) ? 1 : -1;  // an ancestor comes first
  while (x->Parent != y->Parent) x = x->Parent, y = y->Parent;
  return x->Index < y->Index ? -1 : 1;
}

// --- navigation for the application: nodes handed out are initialised

PVirtualNode TBaseVirtualTree::GetFirst() {
  PVirtualNode n = FRoot->FirstChild;
  // InitNode ignores nullptr, so an empty tree returns nullptr.
  InitNode(n);
  return n;
}

PVirtualNode TBaseVirtualTree::GetNext(PVirtualNode node) {
  if (node == nullptr) return nullptr;
  InitNode(node);
  // The children are made before reading FirstChild, so the pre-order walk also reaches lazily
  // created levels.
  InitChildren(node);
  PVirtualNode next = node->FirstChild;
  for (PVirtualNode n = node; next == nullptr && n != nullptr && n != FRoot; n = n->Parent) next = n->NextSibling;
  InitNode(next);
  return next;
}

PVirtualNode TBaseVirtualTree::GetLast() {
  PVirtualNode n = FRoot->LastChild;
  for (;;) {
    // Descends along last children, initialising and creating children at each level, down to a
    // node with no children.
    InitNode(n);
    if (n == nullptr) return nullptr;
    InitChildren(n);
    if (n->LastChild == nullptr) return n;
    n = n->LastChild;
  }
}

PVirtualNode TBaseVirtualTree::GetFirstChild(PVirtualNode node) {
  PVirtualNode p = node != nullptr ? node : FRoot;
  // InitNode does nothing for nullptr, so the root is never initialised here.
  InitNode(node);
  InitChildren(p);
  InitNode(p->FirstChild);
  return p->FirstChild;
}

PVirtualNode TBaseVirtualTree::GetNextSibling(PVirtualNode node) {
  PVirtualNode n = node != nullptr ? node->NextSibling : nullptr;
  InitNode(n);
  return n;
}

// Initialises the shown node n and the ones after (forward) or before it until one still shows
// after its initialisation (which may hide it).
static PVirtualNode SettleShown(TBaseVirtualTree& tree, PVirtualNode n, bool forward,
                                PVirtualNode (*step)(const TBaseVirtualTree&, PVirtualNode, bool)) {
  // The handler may hide n while it is being initialised, so each candidate is checked again after
  // its initialisation and the walk steps on from it.
  while (n != nullptr) {
    tree.InitNode(n);
    if (tree.FullyVisible(n)) return n;
    n = step(tree, n, forward);
  }
  return nullptr;
}

PVirtualNode TBaseVirtualTree::StepShown(const TBaseVirtualTree& tree, PVirtualNode n, bool forward) {
  if (!forward) return tree.PrevShown(n);
  // A node that is still visible steps normally; a node that hid itself is skipped together with
  // its children.
  if (n->Has(vsVisible)) return tree.NextShown(n);
  // n hid itself when it was initialised: it is passed over with its children.
  for (PVirtualNode x = n; x != nullptr && x != tree.FRoot; x = x->Parent)
    for (PVirtualNode s = x->NextSibling; s != nullptr; s = s->NextSibling)
      if (s->Has(vsVisible)) return s;
  return nullptr;
}

PVirtualNode TBaseVirtualTree::GetFirstVisible() {
  return SettleShown(*this, FirstShownChild(FRoot), true, &StepShown);
}

PVirtualNode TBaseVirtualTree::GetNextVisible(PVirtualNode node) {
  if (node == nullptr || !FullyVisible(node)) return nullptr;
  return SettleShown(*this, NextShown(node), true, &StepShown);
}

PVirtualNode TBaseVirtualTree::GetPreviousVisible(PVirtualNode node) {
  if (node == nullptr || !FullyVisible(node)) return nullptr;
  return SettleShown(*this, PrevShown(node), false, &StepShown);
}

PVirtualNode TBaseVirtualTree::GetLastVisible() {
  PVirtualNode last = LastShownChild(FRoot);
  // The last row is the deepest last shown row under the root's last visible child.
  return SettleShown(*this, last != nullptr ? LastShownIn(last) : nullptr, false, &StepShown);
}

PVirtualNode TBaseVirtualTree::GetNextVisibleSibling(PVirtualNode node) {
  // Each sibling is initialised before its visibility is read, because initialising may hide it.
  for (PVirtualNode s = node != nullptr ? node->NextSibling : nullptr; s != nullptr; s = s->NextSibling) {
    InitNode(s);
    if (s->Has(vsVisible)) return s;
  }
  return nullptr;
}

PVirtualNode TBaseVirtualTree::GetPreviousVisibleSibling(PVirtualNode node) {
  for (PVirtualNode s = node != nullptr ? node->PrevSibling : nullptr; s != nullptr; s = s->PrevSibling) {
    InitNode(s);
    if (s->Has(vsVisible)) return s;
  }
  return nullptr;
}

}  // namespace kv
