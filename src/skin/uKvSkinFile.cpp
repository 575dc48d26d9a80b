// Reading skin files: parse, prune, read into a fresh module, swap.
#include "skin/uKvSkinFile.h"

#include <algorithm>
#include <set>

#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvSkinLinkResDM.h"
#include "skin/uKvSkinResManager.h"

namespace kv {

namespace {

// Collects the names a class adds through DefineProperties ("Data" of a bitmap, Left/Top).
class TDefinedNames final : public TFiler {
 public:
  void DefineProperty(const std::string& name, const std::function<void(TReader&)>&,
                      const std::function<void(TWriter&)>&, bool) override {
    Names.insert(name);
  }
  void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>&,
                            const std::function<void(TStream&)>&, bool) override {
    Names.insert(name);
  }
  bool Has(const std::string& name) const {
    return std::any_of(Names.begin(), Names.end(), [&](const std::string& n) { return SameTextA(n, name); });
  }
  std::set<std::string> Names;
};

void PruneProps(TPersistent& instance, std::vector<TPropNode>& props);

// Whether `path` names a property of `instance`; collection values are pruned on the way.
bool KnownPath(TPersistent& instance, const std::string& path, TStreamValue& value) {
  TPersistent* target = &instance;
  size_t start = 0;
  for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1) {
    const TPropInfo* p = target->ClassInfo().FindProperty(path.substr(start, dot - start));
    if (!p || p->Kind != TTypeKind::tkClass || p->IsReference) return false;
    target = As<TPersistent>(p->GetObj(target));
    if (!target) return false;
  }
  const std::string last = path.substr(start);
  if (const TPropInfo* p = target->ClassInfo().FindProperty(last)) {
    auto* coll = p->Kind == TTypeKind::tkClass && !p->IsReference ? As<TCollection>(p->GetObj(target)) : nullptr;
    if (coll && value.Type == TValueType::vaCollection && !value.Items.empty()) {
      // One scratch item stands for all: items of a collection share their class.
      TCollectionItem* probe = coll->Add();
      for (TCollectionItemNode& item : value.Items) PruneProps(*probe, item.Props);
      probe->Free();
    }
    return true;
  }
  TDefinedNames defined;
  target->DefineProperties(defined);
  return defined.Has(last);
}

void PruneProps(TPersistent& instance, std::vector<TPropNode>& props) {
  std::erase_if(props, [&](TPropNode& prop) { return !KnownPath(instance, prop.Name, prop.Value); });
}

[[noreturn]] void Invalid(const Exception& e) { throw EReadError(Format(SInvalidSkinFile, {e.Message()})); }

}  // namespace

void PruneUnknownProperties(TObjectNode& node) {
  const TClassInfo* cls = GetClass(node.ClassName);
  if (cls && cls->CanCreate() && cls->InheritsFrom(TComponent::StaticClassInfo())) {
    TOwned<TComponent> probe(static_cast<TComponent*>(cls->Create(nullptr)));
    PruneProps(*probe, node.Props);
  }
  for (TObjectNode& child : node.Children) PruneUnknownProperties(child);
}

bool IsTextSkinStream(std::span<const uint8_t> bytes) {
  TMemoryStream m(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const TStreamOriginalFormat format = TestStreamFormat(m);
  return format == TStreamOriginalFormat::sofText || format == TStreamOriginalFormat::sofUTF8Text;
}

// The root's class is not taken from the stream: whatever it names, a skin file fills a
// resource module, so a file cannot make the library build some other component.
TOwned<TKvSkinResDM> ReadKvSkinModule(std::span<const uint8_t> bytes) {
  TOwned<TKvSkinResDM> module(new TKvSkinResDM(nullptr));
  // The module's lists exist before the stream is read, with the designer positions a new
  // module gives them. A stream that leaves a position out means 0, as for any component
  // the stream creates; keeping the constructor's value instead would make a file read
  // differently from how it was written.
  for (int i = 0; i < module->ComponentCount(); ++i) module->Components(i)->SetDesignInfo(0);
  try {
    TMemoryStream m(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TObjectNode tree = ReadFormTree(m);
    PruneUnknownProperties(tree);
    ReadComponentTree(tree, module.get());
  } catch (const Exception& e) {
    Invalid(e);
  }
  return module;
}

std::vector<uint8_t> WriteKvSkinModule(TKvSkinResDM* module, bool text) {
  TMemoryStream m;
  if (text) WriteComponentText(m, module);
  else WriteComponent(m, module);
  return m.TakeBytes();
}

void LoadKvSkinFile(const String& fileName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  TOwned<TKvSkinResDM> module = ReadKvSkinModule(bytes);
  module->SetName(kKvSkinResDMName);
  ReplaceKvSkinResDM(std::move(module));
  TKvSkinResDM* current = GetKvSkinResDM();
  TKvSkinResManagerObj()->BindLists(current->KvSkinImageListMain(), current->KvSkinImageListSvg());
}

}  // namespace kv
