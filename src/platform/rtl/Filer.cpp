/*
 * TReader walks a finished TStreamValue: first the single root value, then nested lists through a
 * stack of list-and-index levels. TWriter builds values the other way, keeping open lists on a
 * stack until WriteListEnd moves them into their parent.
 */
#include "platform/rtl/Filer.h"

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"

namespace kv {

TReader::TReader(const TStreamValue& value) : FRoot(value) {}

const TStreamValue& TReader::Peek() const {
  if (FStack.empty()) {
    // The root value can be read once only.
    if (FRootRead) throw EReadError(consts::SReadError);
    return FRoot;
  }
  const Level& l = FStack.back();
  if (l.Index >= l.List->size()) throw EReadError(consts::SReadError);
  return (*l.List)[l.Index];
}

TValueType TReader::NextValue() const {
  // The end of the current list reports vaNull instead of throwing.
  if (EndOfList()) return TValueType::vaNull;
  return Peek().Type;
}

bool TReader::EndOfList() const {
  return !FStack.empty() && FStack.back().Index >= FStack.back().List->size();
}

const TStreamValue& TReader::ReadValue() {
  const TStreamValue& v = Peek();
  if (FStack.empty()) FRootRead = true;
  else ++FStack.back().Index;
  return v;
}

void TReader::ReadListBegin() {
  const TStreamValue& v = Peek();
  if (v.Type != TValueType::vaList) throw EReadError(consts::SInvalidPropertyValue);
  // The list value itself is consumed first, so the enclosing level has already moved past it by
  // the time the list is closed.
  ReadValue();
  FStack.push_back(Level{&v.List, 0});
}

void TReader::ReadListEnd() {
  // A list can be closed only after every item in it has been read.
  if (!EndOfList()) throw EReadError(consts::SInvalidPropertyValue);
  FStack.pop_back();
}

int64_t TReader::ReadInteger() { return ReadValue().AsInteger(); }
bool TReader::ReadBoolean() { return ReadValue().AsBoolean(); }
String TReader::ReadString() { return ReadValue().AsString(); }
long double TReader::ReadFloat() { return ReadValue().AsFloat(); }
std::string TReader::ReadIdent() { return ReadValue().AsIdent(); }

std::vector<uint8_t> TReader::ReadBinary() {
  const TStreamValue& v = ReadValue();
  if (v.Type != TValueType::vaBinary) throw EReadError(consts::SInvalidPropertyValue);
  return v.Binary;
}

void TWriter::WriteListBegin() { FStack.push_back(TStreamValue::ListOf({})); }

void TWriter::WriteListEnd() {
  if (FStack.empty()) throw EWriteError(consts::SWriteError);
  TStreamValue list = std::move(FStack.back());
  FStack.pop_back();
  // A finished list becomes one value of the enclosing list, or a top-level value.
  WriteValue(std::move(list));
}

void TWriter::WriteValue(TStreamValue v) {
  if (FStack.empty()) FDone.push_back(std::move(v));
  else FStack.back().List.push_back(std::move(v));
}

TStreamValue TWriter::TakeValue() {
  // Fails if a list is still open, or if zero or several top-level values were written.
  if (!FStack.empty() || FDone.size() != 1) throw EWriteError(consts::SWriteError);
  TStreamValue v = std::move(FDone.front());
  FDone.clear();
  return v;
}

}  // namespace kv
