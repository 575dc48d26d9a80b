/*
 * Reads a parsed form tree into components. Read creates the root or reuses a given one and marks
 * each touched component csLoading and csReading. It then walks properties and children depth
 * first. References and event bindings are kept as fixups and resolved against the root once the
 * whole tree is read; only then are the reading flags cleared and Loaded called, in reading order.
 * On failure, components made by this read are freed and an existing root is rebuilt from a
 * snapshot. Global finder callbacks, kept under handles, let references name components outside
 * the root.
 */
#include <algorithm>
#include <map>
#include <unordered_set>

#include "platform/rtl/Collection.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

namespace {

[[noreturn]] void InvalidValue() { throw EReadError(consts::SInvalidPropertyValue); }

// A function-local static is built on first use, so finders can register from other static
// initializers.
std::map<int, TFindGlobalComponent>& GlobalFinders() {
  static std::map<int, TFindGlobalComponent> finders;
  return finders;
}

}  // namespace

// Applies a form-stream tree to components; see ComponentStreaming.h for the protocol.
class TComponentReader final : public TFiler {
 public:
  explicit TComponentReader(bool restoring = false) : FRestoring(restoring) {}

  TComponent* Read(const TObjectNode& tree, TComponent* root) {
    const bool created = root == nullptr;
    if (created) root = CreateComponent(tree.ClassName, nullptr);
    FRoot = root;
    TObjectNode snapshot;
    // The snapshot is taken before any change so Rollback can restore an existing root. A
    // restoring reader skips it, so a restore never snapshots again.
    if (!created && !FRestoring) snapshot = WriteComponentTree(root, TWriteOptions{true});
    try {
      BeginLoading(root);
      const String name = Utf8ToString(tree.Name);
      // Only a non-empty, different name in the tree renames the root; an empty name keeps the
      // current one.
      if (!name.empty() && name != root->Name()) root->SetName(name);
      ReadData(root, tree);
      // Fixups resolve only after the whole tree is read, so a reference may name a component that
      // appears later in the stream.
      ResolveReferences();
      ResolveEvents();
    } catch (...) {
      Rollback(created, snapshot);
      throw;
    }
    // All flags are cleared before any Loaded call, so a Loaded handler sees no other component
    // still in csReading.
    for (TComponent* c : FLoaded) c->SetComponentStateFlags(csReading, false);
    for (TComponent* c : FLoaded) c->Loaded();
    return root;
  }

  void DefineProperty(const std::string& name, const std::function<void(TReader&)>& read,
                      const std::function<void(TWriter&)>&, bool) override {
    // Called back from DefineProperties for each defined property. Only the first name matching
    // the pending one, ignoring case, reads from a TReader over the pending value, and FDefHandled
    // tells ApplyPath it was taken.
    if (FDefHandled || !SameTextA(name, *FDefName)) return;
    FDefHandled = true;
    TReader reader(*FDefValue);
    read(reader);
  }

  void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& read,
                            const std::function<void(TStream&)>&, bool) override {
    if (FDefHandled || !SameTextA(name, *FDefName)) return;
    FDefHandled = true;
    // Same matching as DefineProperty, but the value must be binary; the callback reads a memory
    // stream over its bytes.
    if (FDefValue->Type != TValueType::vaBinary) InvalidValue();
    TMemoryStream m(FDefValue->Binary);
    read(m);
  }

 private:
  // A deferred assignment: Prop of Instance gets whatever Name resolves to after the tree is read.
  struct Fixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    std::string Name;
    std::vector<TCollectionItem*> Anchors;  // collection items the instance lives in
  };

  TComponent* CreateComponent(const std::string& className, TComponent* owner) {
    const TClassInfo& cls = FindClass(className);
    // Only creatable classes derived from TComponent are accepted.
    if (!cls.InheritsFrom(TComponent::StaticClassInfo()) || !cls.CanCreate())
      throw EReadError(Format(consts::SNotAComponentClass, {className}));
    return static_cast<TComponent*>(cls.Create(owner));
  }

  void BeginLoading(TComponent* c) {
    c->SetComponentStateFlags(csLoading | csReading, true);
    // The set keeps each component once in FLoaded, in the order it was first reached.
    if (FLoadedSet.insert(c).second) FLoaded.push_back(c);
  }

  void Rollback(bool rootCreated, const TObjectNode& snapshot) {
    for (TComponent* c : FLoaded) c->SetComponentStateFlags(csLoading | csReading, false);
    if (rootCreated) {
      FRoot->Free();
      return;
    }
    // Reverse order frees components created later before those created earlier. The root is then
    // re-read from the snapshot; an error there is swallowed.
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) (*it)->Free();
    try {
      TComponentReader(true).Read(snapshot, FRoot);
    } catch (...) {
      // The original failure is what the caller must see.
    }
  }

  void ReadData(TComponent* c, const TObjectNode& node) {
    for (const TPropNode& prop : node.Props) ReadComponentProperty(c, prop);
    TComponent* savedOwner = FOwner;
    TComponent* savedParent = FParent;
    // Children are read with the owner this component names for them, falling back to the root,
    // and with its child parent, which may be null. The saved values are restored for the siblings
    // that follow.
    FOwner = c->GetChildOwner();
    if (!FOwner) FOwner = FRoot;
    FParent = c->GetChildParent();
    for (const TObjectNode& child : node.Children) ReadChild(child);
    FOwner = savedOwner, FParent = savedParent;
  }

  void ReadChild(const TObjectNode& node) {
    const String name = Utf8ToString(node.Name);
    TComponent* c = FOwner->FindComponent(name);
    // An existing component of that name is reused after a class check; a class name that is not
    // registered skips the check.
    if (c) {
      const TClassInfo* cls = GetClass(node.ClassName);
      if (cls && !c->InheritsFrom(*cls))
        throw EReadError(Format(consts::SComponentClassMismatch, {name, node.ClassName}));
    } else {
      // A node marked inherited must already exist; otherwise the component is created, recorded
      // in FCreated for rollback and named.
      if (node.Flags & ffInherited) throw EReadError(Format(consts::SAncestorNotFound, {name}));
      c = CreateComponent(node.ClassName, FOwner);
      FCreated.push_back(c);
      c->SetName(name);
    }
    BeginLoading(c);
    if (node.Flags & ffInline) c->SetComponentStateFlags(csInline, true);
    if (FParent) {
      c->SetParentComponent(FParent);
      // A child position applies only under a parent and only to nodes flagged ffChildPos.
      if (node.Flags & ffChildPos) FParent->SetChildOrder(c, static_cast<int>(node.ChildPos));
    }
    ReadData(c, node);
  }

  void ReadComponentProperty(TComponent* c, const TPropNode& prop) {
    try {
      ApplyPath(c, prop.Name, prop.Value);
    } catch (Exception& e) {
      const String who = c->Name().empty() ? c->ClassName() : c->Name();
      // The message is rewritten to name the component (its class when unnamed), the property and
      // its Offset, and the same exception object is rethrown, keeping its type.
      e.SetMessage(Format(consts::SPropertyException, {who, prop.Name, e.Message(), prop.Offset}));
      throw;
    }
  }

  void ApplyPath(TPersistent* instance, const std::string& path, const TStreamValue& value) {
    size_t start = 0;
    // A dotted path walks through owned object properties: for Font.Style, Font must be an owned
    // object, and Style is then set on it. A reference in the middle of the path is rejected.
    for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1) {
      const std::string part = path.substr(start, dot - start);
      const TPropInfo* p = instance->ClassInfo().FindProperty(part);
      if (!p) throw EReadError(Format(consts::SUnknownProperty, {part}));
      auto* sub = p->Kind == TTypeKind::tkClass && !p->IsReference ? As<TPersistent>(p->GetObj(instance))
                                                                   : nullptr;
      if (!sub) throw EReadError(consts::SInvalidPropertyPath);
      instance = sub;
    }
    const std::string last = path.substr(start);
    if (const TPropInfo* p = instance->ClassInfo().FindProperty(last)) return ApplyValue(instance, *p, value);
    // When the last part is not a published property, DefineProperties is offered it. FDefName and
    // FDefValue point at locals and are valid only during that call.
    FDefName = &last, FDefValue = &value, FDefHandled = false;
    instance->DefineProperties(*this);
    if (!FDefHandled) throw EReadError(Format(consts::SUnknownProperty, {last}));
  }

  void ApplyValue(TPersistent* instance, const TPropInfo& p, const TStreamValue& v) {
    switch (p.Kind) {
      case TTypeKind::tkInteger:
      case TTypeKind::tkInt64: {
        const int64_t n = IntegerValue(p, v);
        // Numbers outside the property's MinValue..MaxValue fail the read.
        if (n < p.MinValue || n > p.MaxValue) InvalidValue();
        return SetOrd(instance, p, n);
      }
      case TTypeKind::tkEnumeration: {
        // A boolean takes the stream's boolean; other enumerations map the identifier to its
        // ordinal, where a negative ordinal means unknown.
        const int64_t n = p.IsBoolean ? int64_t{v.AsBoolean()} : p.OrdinalOf(v.AsIdent());
        if (n < 0) InvalidValue();
        return SetOrd(instance, p, n);
      }
      case TTypeKind::tkSet:
        return SetOrd(instance, p, static_cast<int64_t>(SetBits(p, v)));
      case TTypeKind::tkFloat:
        return ApplyFloat(instance, p, v);
      case TTypeKind::tkString:
        if (!p.SetStr) throw EReadError(consts::SReadOnlyProperty);
        return p.SetStr(instance, v.AsString());
      case TTypeKind::tkClass:
        return ApplyObject(instance, p, v);
      case TTypeKind::tkMethod:
        // Nil clears the handler at once. A method name waits for ResolveEvents, carrying the
        // current collection anchors.
        if (v.Type == TValueType::vaNil) return p.EventRef(instance).Clear();
        FEventFixups.push_back(Fixup{instance, &p, v.AsIdent(), FAnchors});
        return;
    }
  }

  // A number, or a name from the property's identifier map.
  static int64_t IntegerValue(const TPropInfo& p, const TStreamValue& v) {
    // The Idents table is used only when the property has one and the value is an identifier;
    // otherwise the value must be a number.
    if (!p.Idents || v.Type != TValueType::vaIdent) return v.AsInteger();
    int n = 0;
    if (!IdentToInt(v.AsIdent(), n, *p.Idents)) InvalidValue();
    return n;
  }

  static void SetOrd(TPersistent* instance, const TPropInfo& p, int64_t v) {
    if (!p.SetOrd) throw EReadError(consts::SReadOnlyProperty);
    p.SetOrd(instance, v);
  }

  static uint64_t SetBits(const TPropInfo& p, const TStreamValue& v) {
    if (v.Type != TValueType::vaSet) InvalidValue();
    uint64_t bits = 0;
    for (const std::string& item : v.SetItems) {
      const int64_t n = p.OrdinalOf(item);
      // Each member sets the bit at its ordinal, and ordinals outside 0..63 do not fit. Members
      // with ordinals 0 and 3 give 9.
      if (n < 0 || n >= 64) InvalidValue();
      bits |= uint64_t{1} << n;
    }
    return bits;
  }

  static void ApplyFloat(TPersistent* instance, const TPropInfo& p, const TStreamValue& v) {
    if (p.FloatType == TFloatType::ftCurr) {
      // Currency is set as an integer scaled by 10000, so 1.5 becomes 15000. A currency value from
      // the stream is already scaled and is set as it is.
      if (v.Type == TValueType::vaCurrency) return SetOrd(instance, p, v.Int);
      const long double x = v.AsFloat() * 10000;
      // Other values are scaled, then bounded just inside the int64 range before rounding; the
      // negated test also rejects NaN.
      if (!(x > -9.2e18L && x < 9.2e18L)) InvalidValue();
      return SetOrd(instance, p, Round(static_cast<double>(x)));
    }
    if (!p.SetFloat) throw EReadError(consts::SReadOnlyProperty);
    p.SetFloat(instance, v.AsFloat());
  }

  void ApplyObject(TPersistent* instance, const TPropInfo& p, const TStreamValue& v) {
    // References wait for ResolveReferences. An owned object property must hold a collection and
    // take a collection value.
    if (p.IsReference) {
      if (!p.SetObj) throw EReadError(consts::SReadOnlyProperty);
      if (v.Type == TValueType::vaNil) return p.SetObj(instance, nullptr);
      FRefFixups.push_back(Fixup{instance, &p, v.AsIdent(), FAnchors});
      return;
    }
    auto* coll = As<TCollection>(p.GetObj(instance));
    if (!coll || v.Type != TValueType::vaCollection) InvalidValue();
    ReadCollection(coll, v);
  }

  void ReadCollection(TCollection* coll, const TStreamValue& v) {
    // The collection is cleared and rebuilt. Each item is on FAnchors while its properties are
    // read, so fixups made there record the item they live in.
    DropFixupsInside(coll);
    coll->BeginUpdate();
    try {
      coll->Clear();
      for (const TCollectionItemNode& node : v.Items) {
        TCollectionItem* item = coll->Add();
        FAnchors.push_back(item);
        for (const TPropNode& prop : node.Props) ApplyPath(item, prop.Name, prop.Value);
        FAnchors.pop_back();
      }
    } catch (...) {
      coll->EndUpdate();
      throw;
    }
    coll->EndUpdate();
  }

  // A collection read a second time frees its items: forget what was pending on them.
  void DropFixupsInside(TCollection* coll) {
    // A fixup counts as inside when any of its anchor items is in this collection. This is checked
    // before Clear frees them, while the anchors are still valid.
    auto inside = [coll](const Fixup& f) {
      return std::any_of(f.Anchors.begin(), f.Anchors.end(),
                         [coll](TCollectionItem* i) { return i->Collection() == coll; });
    };
    std::erase_if(FRefFixups, inside);
    std::erase_if(FEventFixups, inside);
  }

  TComponent* FindReference(const std::string& name) const {
    // Owner means the root. A plain name is searched among the root's components, then through the
    // global finders.
    if (SameTextA(name, "Owner")) return FRoot;
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
      if (TComponent* c = FRoot->FindComponent(Utf8ToString(name))) return c;
      return FindGlobalComponent(Utf8ToString(name));
    }
    const String first = Utf8ToString(name.substr(0, dot));
    // A dotted name starts at the root when its first part matches the root's name, else at a
    // global component. Each later part is searched in the previous component: with root Form1,
    // Form1.Panel1.Button1 finds Panel1 in Form1, then Button1 in Panel1.
    TComponent* c = SameText(first, FRoot->Name()) ? FRoot : FindGlobalComponent(first);
    size_t start = dot + 1;
    while (c && start <= name.size()) {
      // The last part runs to the end of the string; start then becomes size+1, which ends the
      // loop.
      const size_t next = std::min(name.find('.', start), name.size());
      c = c->FindComponent(Utf8ToString(name.substr(start, next - start)));
      start = next + 1;
    }
    return c;
  }

  void ResolveReferences() {
    for (const Fixup& f : FRefFixups) {
      TComponent* target = FindReference(f.Name);
      if (!target) continue;  // another root may provide it later; the reference stays nil
      // A found component of the wrong class fails the read, where an unresolved name does not.
      if (!target->InheritsFrom(f.Prop->PropClass())) InvalidValue();
      f.Prop->SetObj(f.Instance, target);
    }
  }

  void ResolveEvents() {
    for (const Fixup& f : FEventFixups) {
      // Event names are methods of the root's class, bound to the root; an unknown name fails the
      // read, and so does BindAny returning false.
      const TMethodInfo* m = FRoot->ClassInfo().FindMethod(f.Name);
      if (!m) throw EReadError(Format(consts::SMethodNotFound, {f.Name}));
      if (!f.Prop->EventRef(f.Instance).BindAny(m->Bind(FRoot), m->Name)) InvalidValue();
    }
  }

  bool FRestoring;
  TComponent* FRoot = nullptr;
  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  std::vector<TComponent*> FCreated;
  std::vector<TComponent*> FLoaded;  // in reading order, each once
  std::unordered_set<TComponent*> FLoadedSet;
  std::vector<Fixup> FRefFixups;
  std::vector<Fixup> FEventFixups;
  std::vector<TCollectionItem*> FAnchors;
  const std::string* FDefName = nullptr;
  const TStreamValue* FDefValue = nullptr;
  bool FDefHandled = false;
};

TComponent* ReadComponentTree(const TObjectNode& tree, TComponent* root) {
  return TComponentReader().Read(tree, root);
}

TComponent* ReadComponent(TStream& stream, TComponent* instance) {
  return ReadComponentTree(ReadFormTree(stream), instance);
}

int RegisterFindGlobalComponentProc(TFindGlobalComponent proc) {
  static int next = 0;
  // Handles start at 1 and grow, and the map is ordered, so finders are tried in registration
  // order and earlier ones win.
  GlobalFinders().emplace(++next, std::move(proc));
  return next;
}

void UnregisterFindGlobalComponentProc(int handle) { GlobalFinders().erase(handle); }

TComponent* FindGlobalComponent(std::u16string_view name) {
  // The first non-null result wins.
  for (auto& [handle, proc] : GlobalFinders())
    if (TComponent* c = proc(name)) return c;
  return nullptr;
}

// Removes event-bound properties from a tree and its children. Dotted names stay, and a node whose
// class is not registered keeps all its properties, while its children are still visited with
// their own classes.
void DropEventBindings(TObjectNode& node, const TClassInfo* cls) {
  if (cls != nullptr)
    std::erase_if(node.Props, [&](const TPropNode& p) {
      const TPropInfo* info = p.Name.find('.') == std::string::npos ? cls->FindProperty(p.Name) : nullptr;
      return info != nullptr && info->Kind == TTypeKind::tkMethod;
    });
  for (TObjectNode& child : node.Children) DropEventBindings(child, GetClass(child.ClassName));
}

}  // namespace kv
