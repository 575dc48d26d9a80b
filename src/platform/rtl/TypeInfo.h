// Published-property metadata. A class lists its published properties and methods in a
// static Publish function, one line each:
//
//   void TMyButton::Publish(TPublisher& p) {
//     p.Integer("Width", &TMyButton::Width, &TMyButton::SetWidth).Default(75);
//     p.Enum("Kind", &TMyButton::Kind, &TMyButton::SetKind, kKindNames).Default(bkNormal);
//     p.Str("Caption", &TMyButton::Caption, &TMyButton::SetCaption);
//     p.Object("Font", &TMyButton::Font);                 // sub-object, streamed as Font.Xxx
//     p.Component("PopupMenu", &TMyButton::PopupMenu, &TMyButton::SetPopupMenu);
//     p.Event("OnClick", &TMyButton::FOnClick);
//   }
//
// Defaults follow the platform: ordinal properties are written unless equal to their declared
// default (none declared: always written); floats and Int64 are not written when 0, strings
// when empty, references and events when unassigned; Stored(...) can suppress any of them.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/rtl/Events.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/String.h"

namespace kv {

class TPersistent;

enum class TTypeKind { tkInteger, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkInt64 };
enum class TFloatType { ftSingle, ftDouble, ftExtended, ftCurr, ftDateTime };

// Currency: a fixed-point number with four decimals, held as value * 10000.
struct Currency {
  int64_t Raw = 0;
  static Currency FromDouble(double v);
  double ToDouble() const { return static_cast<double>(Raw) / 10000.0; }
  friend bool operator==(Currency a, Currency b) { return a.Raw == b.Raw; }
};
// Days since 1899-12-30, time of day as the fraction.
using TDateTime = double;

// Names of the values of an enumeration (index = ordinal) or the elements of a set.
using TEnumNames = std::vector<std::string>;

// Names of some values of an integer property (colours, cursors): streams write the name when
// the value has one and the number otherwise, and read either.
struct TIdentMapEntry {
  int Value;
  const char* Name;
};
using TIdentMap = std::vector<TIdentMapEntry>;
// Case-insensitive; false (and `value` untouched) when the map has no such name.
bool IdentToInt(std::string_view ident, int& value, const TIdentMap& map);
// The first name of the value; false (and `ident` untouched) when it has none.
bool IntToIdent(int value, std::string& ident, const TIdentMap& map);

struct TPropInfo {
  std::string Name;
  TTypeKind Kind = TTypeKind::tkInteger;
  TFloatType FloatType = TFloatType::ftDouble;
  const TEnumNames* Names = nullptr;     // enumerations (incl. Boolean) and sets
  const TIdentMap* Idents = nullptr;     // tkInteger: names of some values
  bool IsBoolean = false;
  int64_t MinValue = INT64_MIN;          // accepted range of integer properties
  int64_t MaxValue = INT64_MAX;
  // tkClass: the declared class. Held as the class's accessor, not its metadata, so a class can
  // publish a reference to its own kind while its metadata is being built.
  const TClassInfo& (*PropClassOf)() = nullptr;
  bool IsReference = false;              // tkClass: a component reference, not a sub-object
  std::optional<int64_t> Default;        // ordinals and sets; empty = always written
  std::function<bool(const TObject*)> StoredFn;  // empty = stored
  std::type_index EventType = typeid(void);      // tkMethod: the handler's std::function type

  // Accessors; which ones are set depends on Kind. Currency goes through the ordinal pair as
  // its raw value.
  std::function<int64_t(const TObject*)> GetOrd;
  std::function<void(TObject*, int64_t)> SetOrd;
  std::function<long double(const TObject*)> GetFloat;
  std::function<void(TObject*, long double)> SetFloat;
  std::function<String(const TObject*)> GetStr;
  std::function<void(TObject*, const String&)> SetStr;
  std::function<TObject*(const TObject*)> GetObj;
  std::function<void(TObject*, TObject*)> SetObj;   // empty for sub-objects
  std::function<const TEventBase&(const TObject*)> GetEvent;
  std::function<TEventBase&(TObject*)> EventRef;

  bool IsStored(const TObject* instance) const { return !StoredFn || StoredFn(instance); }
  const TClassInfo& PropClass() const { return PropClassOf(); }
  // True when the property's value equals its default, so a writer leaves it out.
  bool IsDefaultValue(const TObject* instance) const;
  // The ordinal value of an enumeration or set element name; -1 when unknown.
  int64_t OrdinalOf(std::string_view name) const;
};

// Builder of one property: the chainable options of a declaration.
class TPropBuilder {
 public:
  explicit TPropBuilder(TPropInfo& p) : FProp(p) {}
  TPropBuilder& Default(int64_t v) {
    FProp.Default = v;
    return *this;
  }
  TPropBuilder& NoDefault() {
    FProp.Default.reset();
    return *this;
  }
  TPropBuilder& Stored(bool stored) {
    if (!stored) FProp.StoredFn = [](const TObject*) { return false; };
    return *this;
  }
  template <class C>
  TPropBuilder& Stored(bool (C::*fn)() const) {
    FProp.StoredFn = [fn](const TObject* o) { return (static_cast<const C*>(o)->*fn)(); };
    return *this;
  }
  TPropBuilder& Range(int64_t min, int64_t max) {
    FProp.MinValue = min, FProp.MaxValue = max;
    return *this;
  }
  // Names for values of an integer property; the map must outlive the class metadata.
  TPropBuilder& Idents(const TIdentMap& map) {
    FProp.Idents = &map;
    return *this;
  }

 private:
  TPropInfo& FProp;
};

extern const TEnumNames kBooleanNames;  // "False", "True"

class TPublisher {
 public:
  explicit TPublisher(TClassInfo& c) : FClass(c) {}

  template <class C, class T>
  TPropBuilder Integer(const char* name, T (C::*get)() const, void (C::*set)(T)) {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
    TPropInfo& p = Add(name, sizeof(T) == 8 ? TTypeKind::tkInt64 : TTypeKind::tkInteger);
    if constexpr (std::is_integral_v<T> && sizeof(T) < 8) {
      p.MinValue = std::numeric_limits<T>::min();
      p.MaxValue = std::numeric_limits<T>::max();
    } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
      p.MinValue = 0;
    }
    BindOrd(p, get, set);
    if (p.Kind == TTypeKind::tkInt64) p.Default = 0;
    return TPropBuilder(p);
  }
  template <class C>
  TPropBuilder Bool(const char* name, bool (C::*get)() const, void (C::*set)(bool)) {
    TPropInfo& p = Add(name, TTypeKind::tkEnumeration);
    p.Names = &kBooleanNames, p.IsBoolean = true;
    BindOrd(p, get, set);
    return TPropBuilder(p);
  }
  template <class C, class E>
  TPropBuilder Enum(const char* name, E (C::*get)() const, void (C::*set)(E), const TEnumNames& names) {
    TPropInfo& p = Add(name, TTypeKind::tkEnumeration);
    p.Names = &names, p.MinValue = 0, p.MaxValue = static_cast<int64_t>(names.size()) - 1;
    BindOrd(p, get, set);
    return TPropBuilder(p);
  }
  // A set as a bit mask: bit i is the element names[i].
  template <class C, class M>
  TPropBuilder Set(const char* name, M (C::*get)() const, void (C::*set)(M), const TEnumNames& names) {
    static_assert(std::is_integral_v<M> && std::is_unsigned_v<M>);
    TPropInfo& p = Add(name, TTypeKind::tkSet);
    p.Names = &names;
    BindOrd(p, get, set);
    return TPropBuilder(p);
  }
  template <class C, class F>
  TPropBuilder Float(const char* name, F (C::*get)() const, void (C::*set)(F), TFloatType type) {
    static_assert(std::is_floating_point_v<F>);
    TPropInfo& p = Add(name, TTypeKind::tkFloat);
    p.FloatType = type;
    p.GetFloat = [get](const TObject* o) { return static_cast<long double>((static_cast<const C*>(o)->*get)()); };
    p.SetFloat = [set](TObject* o, long double v) { (static_cast<C*>(o)->*set)(static_cast<F>(v)); };
    return TPropBuilder(p);
  }
  template <class C>
  TPropBuilder Single(const char* name, float (C::*get)() const, void (C::*set)(float)) {
    return Float(name, get, set, TFloatType::ftSingle);
  }
  template <class C>
  TPropBuilder Double(const char* name, double (C::*get)() const, void (C::*set)(double)) {
    return Float(name, get, set, TFloatType::ftDouble);
  }
  template <class C>
  TPropBuilder Extended(const char* name, long double (C::*get)() const, void (C::*set)(long double)) {
    return Float(name, get, set, TFloatType::ftExtended);
  }
  template <class C>
  TPropBuilder DateTime(const char* name, TDateTime (C::*get)() const, void (C::*set)(TDateTime)) {
    return Float(name, get, set, TFloatType::ftDateTime);
  }
  template <class C>
  TPropBuilder CurrencyProp(const char* name, Currency (C::*get)() const, void (C::*set)(Currency)) {
    TPropInfo& p = Add(name, TTypeKind::tkFloat);
    p.FloatType = TFloatType::ftCurr;
    p.GetOrd = [get](const TObject* o) { return (static_cast<const C*>(o)->*get)().Raw; };
    p.SetOrd = [set](TObject* o, int64_t v) { (static_cast<C*>(o)->*set)(Currency{v}); };
    return TPropBuilder(p);
  }
  template <class C>
  TPropBuilder Str(const char* name, String (C::*get)() const, void (C::*set)(const String&)) {
    TPropInfo& p = Add(name, TTypeKind::tkString);
    p.GetStr = [get](const TObject* o) { return (static_cast<const C*>(o)->*get)(); };
    p.SetStr = [set](TObject* o, const String& v) { (static_cast<C*>(o)->*set)(v); };
    return TPropBuilder(p);
  }
  template <class C>
  TPropBuilder Str(const char* name, const String& (C::*get)() const, void (C::*set)(const String&)) {
    TPropInfo& p = Add(name, TTypeKind::tkString);
    p.GetStr = [get](const TObject* o) { return (static_cast<const C*>(o)->*get)(); };
    p.SetStr = [set](TObject* o, const String& v) { (static_cast<C*>(o)->*set)(v); };
    return TPropBuilder(p);
  }
  // A persistent sub-object owned by the instance (fonts, colour sets, collections, string
  // lists): read and written in place, never replaced by the stream.
  template <class C, class T>
  TPropBuilder Object(const char* name, T* (C::*get)() const) {
    TPropInfo& p = Add(name, TTypeKind::tkClass);
    p.PropClassOf = &T::StaticClassInfo;
    p.GetObj = [get](const TObject* o) -> TObject* { return (static_cast<const C*>(o)->*get)(); };
    return TPropBuilder(p);
  }
  // A reference to a component that lives elsewhere; streamed by name and resolved after the
  // whole stream has been read.
  template <class C, class T>
  TPropBuilder Component(const char* name, T* (C::*get)() const, void (C::*set)(T*)) {
    TPropInfo& p = Add(name, TTypeKind::tkClass);
    p.PropClassOf = &T::StaticClassInfo, p.IsReference = true;
    p.GetObj = [get](const TObject* o) -> TObject* { return (static_cast<const C*>(o)->*get)(); };
    p.SetObj = [set](TObject* o, TObject* v) { (static_cast<C*>(o)->*set)(static_cast<T*>(v)); };
    return TPropBuilder(p);
  }
  // An event field; streamed as the name of the root's published method it is bound to.
  template <class C, class... Args>
  TPropBuilder Event(const char* name, TEvent<Args...> C::*field) {
    TPropInfo& p = Add(name, TTypeKind::tkMethod);
    p.EventType = typeid(typename TEvent<Args...>::Handler);
    p.GetEvent = [field](const TObject* o) -> const TEventBase& { return static_cast<const C*>(o)->*field; };
    p.EventRef = [field](TObject* o) -> TEventBase& { return static_cast<C*>(o)->*field; };
    return TPropBuilder(p);
  }
  // A published method that streams may bind events to by name.
  template <class C, class... Args>
  void Method(const char* name, void (C::*fn)(Args...)) {
    using Handler = std::function<void(Args...)>;
    FClass.AddMethod(TMethodInfo{name, typeid(Handler), [fn](TObject* o) -> std::any {
                                   C* self = static_cast<C*>(o);
                                   return Handler([self, fn](Args... a) { (self->*fn)(a...); });
                                 }});
  }

 private:
  TPropInfo& Add(const char* name, TTypeKind kind);
  template <class C, class T>
  void BindOrd(TPropInfo& p, T (C::*get)() const, void (C::*set)(T)) {
    p.GetOrd = [get](const TObject* o) { return static_cast<int64_t>((static_cast<const C*>(o)->*get)()); };
    p.SetOrd = [set](TObject* o, int64_t v) { (static_cast<C*>(o)->*set)(static_cast<T>(v)); };
  }

  TClassInfo& FClass;
};

// Owner casts for factories (defined where the owner classes are).
class TCollection;
TComponent* OwnerAsComponent(TObject* owner);
TCollection* OwnerAsCollection(TObject* owner);

// Converts to exactly P and to nothing else, so a constructor is recognised by its parameter
// type and not through conversions (a pointer would also convert to a bool parameter).
template <class P>
struct TExactArg {
  template <class T>
    requires std::is_same_v<T, P>
  operator T() const;  // NOLINT: never defined, only used in unevaluated checks
};

// Builds the metadata of Cls; used by KV_IMPLEMENT_CLASS.
template <class Cls>
const TClassInfo& MakeClassInfo(const char* name) {
  using Base = typename Cls::inherited;
  auto* info = new TClassInfo(name, &Base::StaticClassInfo());  // lives for the process
  if constexpr (!std::is_abstract_v<Cls>) {
    if constexpr (std::is_constructible_v<Cls, TExactArg<TCollection*>>) {
      info->SetFactory([](TObject* owner) -> TObject* { return new Cls(OwnerAsCollection(owner)); });
    } else if constexpr (std::is_constructible_v<Cls, TExactArg<TComponent*>>) {
      info->SetFactory([](TObject* owner) -> TObject* { return new Cls(OwnerAsComponent(owner)); });
    } else if constexpr (std::is_default_constructible_v<Cls>) {
      info->SetFactory([](TObject*) -> TObject* { return new Cls(); });
    }
  }
  // A class that declares no Publish of its own sees its base's; publish only its own.
  if (&Cls::Publish != &Base::Publish) {
    TPublisher publisher(*info);
    Cls::Publish(publisher);
  }
  info->Seal();
  return *info;
}

}  // namespace kv
