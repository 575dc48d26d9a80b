// Property setters store a value and act only when it changed.
#pragma once

namespace kv {

// Stores `value` in `field` and reports whether that changed anything.
template <class T>
bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace kv
