// Numbers with the platform's rules: Round ties to even, Trunc and Div toward zero, MulDiv
// halves away from zero; integer and float text with "." as decimal separator whatever the
// locale.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/rtl/String.h"

namespace kv {

// Nearest integer, ties to even (Round(2.5) = 2, Round(3.5) = 4, Round(-2.5) = -2).
// NaN, infinities and values outside the Int64 range raise EInvalidOp.
int64_t Round(double x);
// Toward zero; the same range rule as Round.
int64_t Trunc(double x);
// Integer division and remainder toward zero; a zero divisor raises EDivByZero.
int64_t Div(int64_t a, int64_t b);
int64_t Mod(int64_t a, int64_t b);
// a * b / c computed in 64 bits, halves rounded away from zero. Returns -1 when c is 0 or
// the result does not fit 32 bits, as the platform's MulDiv does.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

String IntToStr(int64_t v);
String UIntToStr(uint64_t v);
// Upper-case hexadecimal, at least `digits` digits.
String IntToHex(uint64_t v, int digits);
// Accepts optional leading blanks, a sign, decimal digits or hexadecimal with "$", "0x" or
// "x" prefix; nothing may follow. Values outside the target range fail.
std::optional<int64_t> TryStrToInt64(std::u16string_view s);
std::optional<int32_t> TryStrToInt(std::u16string_view s);
int32_t StrToInt(std::u16string_view s);     // EConvertError when not a valid integer
int64_t StrToInt64(std::u16string_view s);
int32_t StrToIntDef(std::u16string_view s, int32_t def);

// Floats. FloatToStr gives at most 15 significant digits in general format ("0.1", "1E20",
// "INF", "NAN"); StrToFloat reads "." decimals with optional exponent.
String FloatToStr(double v);
std::optional<double> TryStrToFloat(std::u16string_view s);
double StrToFloat(std::u16string_view s);    // EConvertError when not a valid float

// Shortest decimal text that reads back to exactly the same value ("INF", "-INF", "NAN" for
// the special values). Used wherever a float must survive a trip through text.
std::string FloatToRoundTripText(double v);
std::string FloatToRoundTripText(float v);
std::string FloatToRoundTripText(long double v);
// Read what the round-trip writers produce (and any plain decimal) straight into the target
// type, so no value is rounded twice. The whole text must be a number.
std::optional<double> TryParseDouble(std::string_view s);
std::optional<float> TryParseSingle(std::string_view s);
std::optional<long double> TryParseExtended(std::string_view s);

}  // namespace kv
