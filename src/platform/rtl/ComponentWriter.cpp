/*
 * Turns a live component and everything beneath it into a form-stream tree, which the two public
 * stream functions then encode as binary or text. TTreeWriter starts at WriteComponentNode, which
 * marks the component as writing, emits its properties and then recurses into each child that
 * GetChildren reports. WriteProperties points the shared FPath and FOut at the list being filled.
 * Sub-object properties therefore flatten into their owner's list as dotted names, while
 * collection items get lists of their own. The DefineProperty callbacks that a component's
 * DefineProperties triggers append to whichever list is current at that moment.
 */
#include "platform/rtl/Collection.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

namespace {

class TTreeWriter final : public TFiler {
 public:
  TTreeWriter(TComponent* root, const TWriteOptions& options) : FRoot(root), FOptions(options) {}

  TObjectNode WriteComponentNode(TComponent* c) {
    TObjectNode node;
    // The inline state travels as a flag on the object node, not as a property.
    if (c->InState(csInline)) node.Flags |= ffInline;
    node.ClassName = c->ClassInfo().Name();
    node.Name = StringToUtf8(c->Name());
    // The previous csWriting value is kept and restored, on both the normal path and the exception
    // path, so a component that was already writing stays marked afterwards.
    const bool wasWriting = c->InState(csWriting);
    c->SetComponentStateFlags(csWriting, true);
    try {
      WriteProperties(c, "", node.Props);
      // Children come after all of the component's own properties, in the order GetChildren calls
      // back, and each one is written recursively through this same method.
      c->GetChildren([&](TComponent* child) { node.Children.push_back(WriteComponentNode(child)); },
                     FRoot);
    } catch (...) {
      c->SetComponentStateFlags(csWriting, wasWriting);
      throw;
    }
    c->SetComponentStateFlags(csWriting, wasWriting);
    return node;
  }

  void DefineProperty(const std::string& name, const std::function<void(TReader&)>&,
                      const std::function<void(TWriter&)>& write, bool hasData) override {
    // When the component says it has no data to store, the property is skipped unless a full
    // snapshot is being written.
    if (!hasData && !FOptions.AllValues) return;
    TWriter w;
    write(w);
    // The name gets the current path prefix, so a defined property of a sub-object lands in the
    // owner's list as a dotted name.
    FOut->push_back(TPropNode{FPath + name, w.TakeValue(), 0});
  }

  void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>&,
                            const std::function<void(TStream&)>& write, bool hasData) override {
    if (!hasData && !FOptions.AllValues) return;
    TMemoryStream m;
    write(m);
    FOut->push_back(TPropNode{FPath + name, TStreamValue::BinaryData(m.TakeBytes()), 0});
  }

 private:
  // This method re-enters for sub-objects and collection items, so it saves and restores the path
  // and output list around its work. For example, a Font sub-object is written with path "Font.",
  // so its Size arrives in the owner's list as "Font.Size".
  void WriteProperties(TPersistent* instance, const std::string& path, std::vector<TPropNode>& out) {
    const std::string savedPath = FPath;
    std::vector<TPropNode>* savedOut = FOut;
    FPath = path, FOut = &out;
    const bool isComponent = As<TComponent>(instance) != nullptr;
    for (const TPropInfo* p : instance->ClassInfo().Properties()) {
      // A component's name travels in the object header, never as a property.
      if (FOptions.AllValues ? !(isComponent && p->Name == "Name") : p->IsStored(instance))
        WriteProperty(instance, *p);
    }
    // Defined properties always follow the published ones in the list.
    instance->DefineProperties(*this);
    FPath = savedPath, FOut = savedOut;
  }

  void Emit(const TPropInfo& p, TStreamValue v) { FOut->push_back(TPropNode{FPath + p.Name, std::move(v), 0}); }

  void WriteProperty(TPersistent* instance, const TPropInfo& p) {
    // Class-typed properties skip the default test: references, collections and sub-objects each
    // decide for themselves what to emit.
    if (p.Kind == TTypeKind::tkClass) return WriteObjectProperty(instance, p);
    if (!FOptions.AllValues && p.IsDefaultValue(instance)) return;
    switch (p.Kind) {
      case TTypeKind::tkInteger:
      case TTypeKind::tkInt64:
        return Emit(p, IntegerValue(p, p.GetOrd(instance)));
      case TTypeKind::tkEnumeration:
        return Emit(p, EnumValue(p, p.GetOrd(instance)));
      case TTypeKind::tkSet:
        return Emit(p, SetValue(p, static_cast<uint64_t>(p.GetOrd(instance))));
      case TTypeKind::tkFloat:
        return Emit(p, FloatValue(p, instance));
      case TTypeKind::tkString:
        return Emit(p, TStreamValue::Str(p.GetStr(instance)));
      case TTypeKind::tkMethod: {
        const TEventBase& e = p.GetEvent(instance);
        // Only a handler bound by method name can be written; a handler set in code, like an
        // unassigned event, is written as Nil.
        return Emit(p, e.Assigned() && !e.MethodName().empty() ? TStreamValue::Ident(e.MethodName())
                                                               : TStreamValue::Nil());
      }
      case TTypeKind::tkClass:
        break;
    }
  }

  static TStreamValue IntegerValue(const TPropInfo& p, int64_t v) {
    std::string ident;
    // Values outside the 32-bit range never go through IntToIdent, because it takes an int; they
    // are always written as plain integers.
    if (p.Idents && v >= INT32_MIN && v <= INT32_MAX && IntToIdent(static_cast<int>(v), ident, *p.Idents))
      return TStreamValue::Ident(std::move(ident));
    return TStreamValue::Integer(v);
  }

  static TStreamValue EnumValue(const TPropInfo& p, int64_t v) {
    if (p.IsBoolean) return TStreamValue::Boolean(v != 0);
    // An ordinal outside the name table raises EWriteError as "<property>: Invalid property
    // value".
    if (v < 0 || v >= static_cast<int64_t>(p.Names->size()))
      throw EWriteError(Format("%s: %s", {p.Name, consts::SInvalidPropertyValue}));
    return TStreamValue::Ident((*p.Names)[static_cast<size_t>(v)]);
  }

  static TStreamValue SetValue(const TPropInfo& p, uint64_t bits) {
    std::vector<std::string> items;
    // Bit i selects Names[i], and only the first 64 names are tested; with Names {a,b,c} and bits
    // 0b101 the set is [a,c].
    for (size_t i = 0; i < p.Names->size() && i < 64; ++i)
      if (bits & (uint64_t{1} << i)) items.push_back((*p.Names)[i]);
    return TStreamValue::SetOf(std::move(items));
  }

  static TStreamValue FloatValue(const TPropInfo& p, TPersistent* instance) {
    switch (p.FloatType) {
      case TFloatType::ftSingle: return TStreamValue::SingleValue(static_cast<float>(p.GetFloat(instance)));
      // A currency value is written from its raw ordinal, not from the float reading.
      case TFloatType::ftCurr: return TStreamValue::CurrencyRaw(p.GetOrd(instance));
      case TFloatType::ftDateTime: return TStreamValue::Date(static_cast<double>(p.GetFloat(instance)));
      case TFloatType::ftDouble:
      case TFloatType::ftExtended: break;
    }
    // Double and extended both end up here and are written as Extended.
    return TStreamValue::Extended(p.GetFloat(instance));
  }

  void WriteObjectProperty(TPersistent* instance, const TPropInfo& p) {
    TObject* value = p.GetObj(instance);
    if (p.IsReference) {
      // A reference that ReferenceName cannot express is dropped, or written as Nil in a snapshot.
      const std::string ref = value ? ReferenceName(static_cast<TComponent*>(value)) : std::string();
      if (!ref.empty()) Emit(p, TStreamValue::Ident(ref));
      else if (FOptions.AllValues) Emit(p, TStreamValue::Nil());
      return;
    }
    if (auto* coll = As<TCollection>(value)) return Emit(p, CollectionValue(coll));
    // A sub-object that is null or not persistent writes nothing at all.
    if (auto* sub = As<TPersistent>(value)) WriteProperties(sub, FPath + p.Name + ".", *FOut);
  }

  TStreamValue CollectionValue(TCollection* coll) {
    std::vector<TCollectionItemNode> items;
    for (int i = 0; i < coll->Count(); ++i) {
      TCollectionItemNode item;
      // Each item's properties start with an empty path, in the item's own list.
      WriteProperties(coll->Items(i), "", item.Props);
      items.push_back(std::move(item));
    }
    return TStreamValue::Collection(std::move(items));
  }

  // The result depends on who owns the component: one owned by the root gives its bare name, and
  // the root itself gives "Owner". One whose owner and itself are both named gives "Form2.Button1"
  // style, and anything else gives empty.
  std::string ReferenceName(TComponent* c) const {
    if (c->Owner() == FRoot) return StringToUtf8(c->Name());
    if (c == FRoot) return "Owner";
    if (c->Owner() && !c->Owner()->Name().empty() && !c->Name().empty())
      return StringToUtf8(c->Owner()->Name() + u"." + c->Name());
    return std::string();
  }

  TComponent* FRoot;
  TWriteOptions FOptions;
  // Prefix for property names in the current list; empty at top level and in collection items.
  std::string FPath;
  // The list that Emit and DefineProperty append to; it is only valid during WriteProperties.
  std::vector<TPropNode>* FOut = nullptr;
};

}  // namespace

TObjectNode WriteComponentTree(TComponent* root, const TWriteOptions& options) {
  return TTreeWriter(root, options).WriteComponentNode(root);
}

void WriteComponent(TStream& stream, TComponent* instance) {
  // This path uses default options, so values equal to their defaults are left out.
  stream.WriteBytes(WriteBinaryForm(WriteComponentTree(instance)));
}

void WriteComponentText(TStream& stream, TComponent* instance) {
  const std::string text = WriteTextForm(WriteComponentTree(instance));
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace kv
