/*
 * Builds each exception's message once, as a String and as a UTF-8 copy, and keeps both in step on
 * SetMessage.
 */
#include "platform/rtl/Exceptions.h"

namespace kv {

// A UTF-8 message is first converted to String and then back, so both forms come from the same
// text.
Exception::Exception(String message) : FMessage(std::move(message)), FUtf8(StringToUtf8(FMessage)) {}

Exception::Exception(std::string_view utf8Message)
    : FMessage(Utf8ToString(utf8Message)), FUtf8(StringToUtf8(FMessage)) {}

void Exception::SetMessage(String message) {
  FMessage = std::move(message);
  FUtf8 = StringToUtf8(FMessage);
}

}  // namespace kv
