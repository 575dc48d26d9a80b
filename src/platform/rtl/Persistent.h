// TPersistent: objects that can be copied with Assign and written to form streams, and the
// filer interface through which a class adds properties of its own shape (DefineProperties).
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/Object.h"

namespace kv {

class TFiler;
class TReader;
class TWriter;
class TStream;

class TPersistent : public TObject {
  KV_CLASS(TPersistent, TObject)
 public:
  TPersistent() = default;

  // Copies `source` into this object. The default asks the source (AssignTo); when neither
  // side knows the other, raises EConvertError "Cannot assign a <source> to a <this>".
  virtual void Assign(const TPersistent* source);
  // The dotted name designers and messages use for this object ("Form1.Button1.Font").
  virtual String GetNamePath() const;
  // The object this one belongs to for name paths (a collection's owner, an item's collection).
  virtual TPersistent* GetOwner() const { return nullptr; }
  // Adds non-published properties to streams through TFiler.
  virtual void DefineProperties(TFiler& filer);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

// What a class sees of a stream in DefineProperties: one call per extra property, with the
// procedures that read and write its value and whether it has anything to write.
class TFiler {
 public:
  virtual ~TFiler() = default;
  virtual void DefineProperty(const std::string& name, const std::function<void(TReader&)>& read,
                              const std::function<void(TWriter&)>& write, bool hasData) = 0;
  // A property whose value is a block of bytes (vaBinary).
  virtual void DefineBinaryProperty(const std::string& name,
                                    const std::function<void(TStream&)>& read,
                                    const std::function<void(TStream&)>& write, bool hasData) = 0;
};

}  // namespace kv
