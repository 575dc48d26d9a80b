/*
 * Class metadata lookups and a process-wide class registry that ignores case. A TClassInfo keeps
 * its own properties and methods. Seal merges the parent's flattened property list with the
 * class's own, so a parent must be sealed before its children, and FindProperty sees nothing until
 * Seal has run. Methods are not flattened; they are found by walking the parent chain. The
 * registry maps upper-cased names to class infos.
 */
#include "platform/rtl/Object.h"

#include <map>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent)
    : FName(std::move(name)), FParent(parent) {}

TClassInfo::~TClassInfo() = default;

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  // A class counts as inheriting from itself.
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (c == &other) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  // Later declarations win, so a class can redeclare an inherited property.
  for (auto it = FAllProps.rbegin(); it != FAllProps.rend(); ++it)
    if (SameTextA((*it)->Name, name)) return *it;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
  // The nearest class that declares a method of that name wins over its ancestors.
  for (const TClassInfo* c = this; c; c = c->FParent)
    for (const auto& m : c->FMethods)
      if (SameTextA(m.Name, name)) return &m;
  return nullptr;
}

void TClassInfo::AddProperty(std::unique_ptr<TPropInfo> prop) { FOwnProps.push_back(std::move(prop)); }

void TClassInfo::AddMethod(TMethodInfo method) { FMethods.push_back(std::move(method)); }

void TClassInfo::Seal() {
  FAllProps.clear();
  if (FParent) FAllProps = FParent->FAllProps;
  for (const auto& p : FOwnProps) {
    // A redeclared property replaces the inherited one in place, keeping the stream order.
    bool replaced = false;
    for (auto& q : FAllProps)
      if (SameTextA(q->Name, p->Name)) q = p.get(), replaced = true;
    if (!replaced) FAllProps.push_back(p.get());
  }
}

const TClassInfo& TObject::StaticClassInfo() {
  // Allocated with new and never deleted, so the info stays valid during static destruction.
  static const TClassInfo& info = *new TClassInfo("TObject", nullptr);
  return info;
}

void TObject::Free() {
  BeforeDestruction();
  // The object must have been created with new.
  delete this;
}

// --- class registry

namespace {

std::map<std::string, const TClassInfo*>& Registry() {
  // Being a function-local static, the map exists before any class registers itself during static
  // initialisation.
  static std::map<std::string, const TClassInfo*> registry;
  return registry;
}

std::string Key(std::string_view name) {
  std::string k(name);
  for (auto& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return k;
}

}  // namespace

void RegisterClass(const TClassInfo& c) {
  auto [it, inserted] = Registry().emplace(Key(c.Name()), &c);
  // Registering the same info twice is accepted. A different info under a name that matches
  // ignoring case raises EFilerError.
  if (!inserted && it->second != &c)
    throw EFilerError(Format(consts::SDuplicateClass, {c.Name()}));
}

void UnRegisterClass(const TClassInfo& c) {
  auto it = Registry().find(Key(c.Name()));
  // Only an entry that points to this very info is removed.
  if (it != Registry().end() && it->second == &c) Registry().erase(it);
}

const TClassInfo* GetClass(std::string_view name) {
  auto it = Registry().find(Key(name));
  return it == Registry().end() ? nullptr : it->second;
}

const TClassInfo& FindClass(std::string_view name) {
  if (const TClassInfo* c = GetClass(name)) return *c;
  throw EClassNotFound(Format(consts::SClassNotFound, {std::string(name)}));
}

}  // namespace kv
