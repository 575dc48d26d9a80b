/*
 * Implements the out-of-line parts of published-property metadata: the Boolean value names,
 * Currency conversion, the test a writer uses to skip a property, case-insensitive name lookups
 * and the step that files a new property with its class.
 */
#include "platform/rtl/TypeInfo.h"

#include <cmath>

#include "platform/rtl/Numeric.h"

namespace kv {

const TEnumNames kBooleanNames = {"False", "True"};

// Scales to four decimals before rounding, so 1.5 becomes Raw 15000.
Currency Currency::FromDouble(double v) { return Currency{Round(v * 10000.0)}; }

bool TPropInfo::IsDefaultValue(const TObject* instance) const {
  switch (Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkInt64:
      // With no declared default this is false, so the property is always written; Integer gives
      // Int64 properties a default of 0.
      return Default && GetOrd(instance) == *Default;
    case TTypeKind::tkFloat:
      // Currency is read as its raw value through GetOrd, so Raw 0 is the default.
      if (FloatType == TFloatType::ftCurr) return GetOrd(instance) == 0;
      return GetFloat(instance) == 0;
    case TTypeKind::tkString:
      return GetStr(instance).empty();
    case TTypeKind::tkClass:
      // Sub-objects are never at their default here, so they are always considered for writing.
      return IsReference && GetObj(instance) == nullptr;
    case TTypeKind::tkMethod: {
      const TEventBase& e = GetEvent(instance);
      // An assigned event with no method name is treated like an unassigned one.
      return !e.Assigned() || e.MethodName().empty();
    }
  }
  return false;
}

int64_t TPropInfo::OrdinalOf(std::string_view name) const {
  if (!Names) return -1;
  // The index of the first case-insensitive match is the ordinal; with kBooleanNames, "true" gives
  // 1.
  for (size_t i = 0; i < Names->size(); ++i)
    if (SameTextA((*Names)[i], name)) return static_cast<int64_t>(i);
  return -1;
}

bool IdentToInt(std::string_view ident, int& value, const TIdentMap& map) {
  // Entries are tried in order, so the first of two equal names wins.
  for (const TIdentMapEntry& e : map)
    if (SameTextA(e.Name, ident)) {
      value = e.Value;
      return true;
    }
  return false;
}

bool IntToIdent(int value, std::string& ident, const TIdentMap& map) {
  for (const TIdentMapEntry& e : map)
    if (e.Value == value) {
      ident = e.Name;
      return true;
    }
  return false;
}

TPropInfo& TPublisher::Add(const char* name, TTypeKind kind) {
  auto p = std::make_unique<TPropInfo>();
  p->Name = name;
  p->Kind = kind;
  // The reference is taken before the move because p is empty afterwards; it points at the heap
  // object, not at p.
  TPropInfo& ref = *p;
  FClass.AddProperty(std::move(p));
  return ref;
}

}  // namespace kv
