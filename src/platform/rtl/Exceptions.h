// Exception classes of the runtime. Every failure a developer must see is raised as one of
// these with a fixed message (the texts are in Consts.h); the library defines no error codes.
#pragma once

#include <exception>
#include <string>

#include "platform/rtl/String.h"

namespace kv {

// Holds the message twice, as String and as UTF-8, so that what() needs no conversion and cannot
// fail.
class Exception : public std::exception {
 public:
  explicit Exception(String message);
  explicit Exception(std::string_view utf8Message);
  const String& Message() const { return FMessage; }
  void SetMessage(String message);
  // The pointer stays valid until SetMessage or destruction replaces FUtf8.
  const char* what() const noexcept override { return FUtf8.c_str(); }

 private:
  String FMessage;
  // Always rebuilt from FMessage, never set on its own.
  std::string FUtf8;
};

// Every declared class inherits both Exception constructors, taking either a String or a UTF-8
// message.
#define KV_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  };

// The bases form a tree: catching EFilerError also catches read, write, class, method and image
// errors, and EStreamError covers those plus the file errors.
KV_DECLARE_EXCEPTION(EAbort, Exception)
KV_DECLARE_EXCEPTION(EConvertError, Exception)
KV_DECLARE_EXCEPTION(EInvalidOperation, Exception)
KV_DECLARE_EXCEPTION(EInvalidCast, Exception)
KV_DECLARE_EXCEPTION(EInvalidPointer, Exception)
KV_DECLARE_EXCEPTION(EOutOfMemory, Exception)
KV_DECLARE_EXCEPTION(EIntOverflow, Exception)
KV_DECLARE_EXCEPTION(EInvalidOp, Exception)
KV_DECLARE_EXCEPTION(EDivByZero, Exception)
KV_DECLARE_EXCEPTION(EArgumentException, Exception)
KV_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
KV_DECLARE_EXCEPTION(ENotSupportedException, Exception)
KV_DECLARE_EXCEPTION(EListError, Exception)
KV_DECLARE_EXCEPTION(EStringListError, Exception)
KV_DECLARE_EXCEPTION(EComponentError, Exception)
KV_DECLARE_EXCEPTION(EStreamError, Exception)
KV_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
KV_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
KV_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
KV_DECLARE_EXCEPTION(EFilerError, EStreamError)
KV_DECLARE_EXCEPTION(EReadError, EFilerError)
KV_DECLARE_EXCEPTION(EWriteError, EFilerError)
KV_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
KV_DECLARE_EXCEPTION(EMethodNotFound, EFilerError)
KV_DECLARE_EXCEPTION(EInvalidImage, EFilerError)
KV_DECLARE_EXCEPTION(EPropertyError, Exception)
KV_DECLARE_EXCEPTION(EInOutError, Exception)

#undef KV_DECLARE_EXCEPTION

}  // namespace kv
