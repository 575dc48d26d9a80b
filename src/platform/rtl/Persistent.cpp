#include "platform/rtl/Persistent.h"

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

// The default copy protocol: Assign hands the work to the source's AssignTo, whose default raises
// EConvertError through the destination. A class therefore supports a pair by overriding either
// side.
KV_IMPLEMENT_CLASS(TPersistent)

void TPersistent::Assign(const TPersistent* source) {
  if (source) source->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  // A null source is named "nil" in the message.
  const String sourceName = source ? source->ClassName() : String(u"nil");
  throw EConvertError(Format(consts::SAssignError, {sourceName, ClassName()}));
}

String TPersistent::GetNamePath() const { return ClassName(); }

void TPersistent::DefineProperties(TFiler&) {}

}  // namespace kv
