// TObject and class metadata. Every class of the object model declares itself with KV_CLASS in
// its body and KV_IMPLEMENT_CLASS in its .cpp; that gives it a TClassInfo (name, parent,
// factory, published properties and methods) used by Assign's messages, the class registry and
// the form streams.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/rtl/String.h"

namespace kv {

class TObject;
class TComponent;
class TPublisher;
struct TPropInfo;

// A published method: a member function that streams can bind events to by name.
struct TMethodInfo {
  std::string Name;
  std::type_index Signature;  // typeid(std::function<void(Args...)>)
  // Returns a std::function<void(Args...)> bound to the instance, in a std::any.
  std::function<std::any(TObject*)> Bind;
};

class TClassInfo {
 public:
  // Makes an instance for an owner: a component's owner component, a collection item's
  // collection, nothing for other persistent classes.
  using TFactory = std::function<TObject*(TObject* owner)>;

  TClassInfo(std::string name, const TClassInfo* parent);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;
  ~TClassInfo();

  const std::string& Name() const { return FName; }
  const TClassInfo* Parent() const { return FParent; }
  bool InheritsFrom(const TClassInfo& other) const;
  // Creates an instance; nullptr for abstract classes.
  TObject* Create(TObject* owner) const { return FFactory ? FFactory(owner) : nullptr; }
  bool CanCreate() const { return static_cast<bool>(FFactory); }

  // Published properties: those of the ancestors first, then the class's own, in declaration
  // order. Lookup is case-insensitive, as the platform's is.
  const std::vector<const TPropInfo*>& Properties() const { return FAllProps; }
  const TPropInfo* FindProperty(std::string_view name) const;
  const TMethodInfo* FindMethod(std::string_view name) const;

  // Used by MakeClassInfo while the class info is built.
  void SetFactory(TFactory f) { FFactory = std::move(f); }
  void AddProperty(std::unique_ptr<TPropInfo> prop);
  void AddMethod(TMethodInfo method);
  void Seal();

 private:
  std::string FName;
  const TClassInfo* FParent;
  TFactory FFactory;
  std::vector<std::unique_ptr<TPropInfo>> FOwnProps;
  std::vector<const TPropInfo*> FAllProps;
  std::vector<TMethodInfo> FMethods;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClassInfo& StaticClassInfo();
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  String ClassName() const { return Latin1ToString(ClassInfo().Name()); }
  bool InheritsFrom(const TClassInfo& c) const { return ClassInfo().InheritsFrom(c); }
  template <class T>
  bool Is() const { return InheritsFrom(T::StaticClassInfo()); }

  // Runs while the whole object is still alive, before any destructor: components use it
  // to notify others and free what they own, so overrides of virtual methods still run.
  virtual void BeforeDestruction() {}
  // BeforeDestruction, then delete. The way to destroy objects of the model.
  void Free();

  // Published declarations of this class (TPublisher in TypeInfo.h); a class that publishes
  // nothing inherits this empty one.
  static void Publish(TPublisher&) {}
};

// Deletes with Free(), for owning smart pointers of model objects.
struct TFreeDeleter {
  void operator()(TObject* o) const {
    if (o) o->Free();
  }
};
template <class T>
using TOwned = std::unique_ptr<T, TFreeDeleter>;

template <class T>
void FreeAndNil(T*& p) {
  T* tmp = p;
  p = nullptr;
  if (tmp) tmp->Free();
}

// Typed cast along the model's hierarchy; nullptr when `o` is not a T.
template <class T>
T* As(TObject* o) {
  return o && o->Is<T>() ? static_cast<T*>(o) : nullptr;
}
template <class T>
const T* As(const TObject* o) {
  return o && o->Is<T>() ? static_cast<const T*>(o) : nullptr;
}

// The class registry that streams use to create components by class name.
void RegisterClass(const TClassInfo& c);
template <class T>
void RegisterClass() { RegisterClass(T::StaticClassInfo()); }
void UnRegisterClass(const TClassInfo& c);
const TClassInfo* GetClass(std::string_view name);  // nullptr when not registered
const TClassInfo& FindClass(std::string_view name);  // EClassNotFound when not registered

// A flag that outlives its owner: code that runs event handlers or message loops takes a
// watch first and asks it afterwards whether the object was freed meanwhile.
class TAliveFlag {
 public:
  TAliveFlag() = default;
  TAliveFlag(const TAliveFlag&) = delete;
  TAliveFlag& operator=(const TAliveFlag&) = delete;
  ~TAliveFlag() { *FFlag = false; }
  std::shared_ptr<const bool> Watch() const { return FFlag; }

 private:
  std::shared_ptr<bool> FFlag = std::make_shared<bool>(true);
};

}  // namespace kv

// In the class body: names the base and gives the class its metadata.
#define KV_CLASS(Cls, Base)                                                     \
 public:                                                                        \
  using inherited = Base;                                                       \
  static const ::kv::TClassInfo& StaticClassInfo();                             \
  const ::kv::TClassInfo& ClassInfo() const override { return StaticClassInfo(); } \
                                                                                \
 private:

// In the .cpp: builds the metadata once, on first use.
#define KV_IMPLEMENT_CLASS(Cls)                                            \
  const ::kv::TClassInfo& Cls::StaticClassInfo() {                         \
    static const ::kv::TClassInfo& info = ::kv::MakeClassInfo<Cls>(#Cls); \
    return info;                                                           \
  }
