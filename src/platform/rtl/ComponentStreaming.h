// Writing components to form streams and reading them back, through the form-stream tree.
//
// Writing: the component's class and name, its published properties that differ from their
// defaults and are stored (sub-objects as dotted paths, collections as item lists, references
// by name, events by the name of the bound method), its defined properties, then the children
// GetChildren lists.
//
// Reading: the stream is parsed completely before anything changes. Children found by name in
// the owner are reused, others are created by registered class name; collections are replaced.
// Component references and event names are resolved after the whole stream has been applied,
// then every component read gets Loaded. A read that fails frees what it created and, when it
// read into an existing root, restores that root's stored state, so nothing is left half-built.
#pragma once

#include <functional>

#include "platform/rtl/Component.h"
#include "platform/rtl/FormTree.h"

namespace kv {

struct TWriteOptions {
  // Write every published and defined property, defaults included (used for snapshots).
  bool AllValues = false;
};

TObjectNode WriteComponentTree(TComponent* root, const TWriteOptions& options = {});
// Applies a tree to `root` (nullptr: creates the root from the tree's registered class) and
// returns the root.
TComponent* ReadComponentTree(const TObjectNode& tree, TComponent* root);

// Removes the event bindings from a tree whose root is of class `cls` (and from its children,
// by their registered classes): they name methods of an application's form class, which a
// program that only shows a form file (a viewer, a fuzzer) does not have.
void DropEventBindings(TObjectNode& node, const TClassInfo* cls);

// Binary form stream at the stream's position.
void WriteComponent(TStream& stream, TComponent* instance);
// Text form stream at the stream's position.
void WriteComponentText(TStream& stream, TComponent* instance);
// Reads a form stream of either form from the stream's position.
TComponent* ReadComponent(TStream& stream, TComponent* instance = nullptr);

// References to components of other roots ("Form2.Button1") are resolved through these
// procedures, which look a root up by name; the first that answers wins. A reference nobody
// resolves stays nil.
using TFindGlobalComponent = std::function<TComponent*(std::u16string_view name)>;
int RegisterFindGlobalComponentProc(TFindGlobalComponent proc);
void UnregisterFindGlobalComponentProc(int handle);
TComponent* FindGlobalComponent(std::u16string_view name);

}  // namespace kv
