// Format: the platform's format-string subset, made safe for format strings that come from
// outside. Directives: %[index:][-][width][.prec]type with type d u x e f g n m p s, "*" for
// width or precision taken from the arguments, and %%. A directive whose argument is missing
// or of the wrong kind raises EConvertError; nothing past the argument list is ever read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "platform/rtl/String.h"

namespace kv {

// One argument of Format: an integer, a float, a string or a pointer.
class TVarRec {
 public:
  enum class Kind { Int, UInt, Float, Str, Pointer };

  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
  TVarRec(T v) : FKind(Kind::Int), FInt(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                          !std::is_same_v<T, bool>, int> = 0>
  TVarRec(T v) : FKind(Kind::UInt), FUInt(v) {}
  TVarRec(double v) : FKind(Kind::Float), FFloat(v) {}
  TVarRec(float v) : FKind(Kind::Float), FFloat(v) {}
  TVarRec(long double v) : FKind(Kind::Float), FFloat(v) {}
  TVarRec(String v) : FKind(Kind::Str), FStr(std::move(v)) {}
  TVarRec(std::u16string_view v) : FKind(Kind::Str), FStr(v) {}
  TVarRec(const char16_t* v) : FKind(Kind::Str), FStr(v ? v : u"") {}
  TVarRec(std::string_view utf8) : FKind(Kind::Str), FStr(Utf8ToString(utf8)) {}
  TVarRec(const std::string& utf8) : FKind(Kind::Str), FStr(Utf8ToString(utf8)) {}
  TVarRec(const char* utf8) : FKind(Kind::Str), FStr(Utf8ToString(utf8 ? utf8 : "")) {}
  TVarRec(const void* p) : FKind(Kind::Pointer), FUInt(reinterpret_cast<uintptr_t>(p)) {}

  Kind VKind() const { return FKind; }
  int64_t AsInt() const { return FInt; }
  uint64_t AsUInt() const { return FUInt; }
  long double AsFloat() const { return FFloat; }
  const String& AsString() const { return FStr; }

 private:
  Kind FKind;
  int64_t FInt = 0;
  uint64_t FUInt = 0;
  long double FFloat = 0;
  String FStr;
};

String Format(std::u16string_view fmt, std::initializer_list<TVarRec> args);
String Format(std::string_view fmtUtf8, std::initializer_list<TVarRec> args);
String Format(const char* fmtUtf8, std::initializer_list<TVarRec> args);

// Float text in the platform's shapes, "." as decimal separator.
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };
String FloatToStrF(long double v, TFloatFormat format, int precision, int digits);

}  // namespace kv
