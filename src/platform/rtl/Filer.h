// TReader and TWriter: the value vocabulary of defined properties. A TReader walks one value
// of a stream tree (a list is entered with ReadListBegin); a TWriter builds one. Reading a value
// of another kind raises EReadError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/FormTree.h"

namespace kv {

class TReader {
 public:
  explicit TReader(const TStreamValue& value);

  TValueType NextValue() const;
  bool EndOfList() const;
  void ReadListBegin();
  void ReadListEnd();
  const TStreamValue& ReadValue();   // the next whole value
  int64_t ReadInteger();
  int64_t ReadInt64() { return ReadInteger(); }
  bool ReadBoolean();
  String ReadString();
  long double ReadFloat();
  std::string ReadIdent();
  std::vector<uint8_t> ReadBinary();

 private:
  struct Level {
    const std::vector<TStreamValue>* List;
    size_t Index;
  };
  const TStreamValue& Peek() const;

  const TStreamValue& FRoot;
  bool FRootRead = false;
  std::vector<Level> FStack;
};

class TWriter {
 public:
  void WriteListBegin();
  void WriteListEnd();
  void WriteValue(TStreamValue v);
  void WriteInteger(int64_t v) { WriteValue(TStreamValue::Integer(v)); }
  void WriteBoolean(bool v) { WriteValue(TStreamValue::Boolean(v)); }
  void WriteString(std::u16string_view s) { WriteValue(TStreamValue::Str(s)); }
  void WriteFloat(long double v) { WriteValue(TStreamValue::Extended(v)); }
  void WriteIdent(std::string s) { WriteValue(TStreamValue::Ident(std::move(s))); }
  void WriteBinary(std::vector<uint8_t> bytes) { WriteValue(TStreamValue::BinaryData(std::move(bytes))); }
  // The value written; EWriteError when not exactly one complete value was written.
  TStreamValue TakeValue();

 private:
  std::vector<TStreamValue> FStack;  // open lists
  std::vector<TStreamValue> FDone;
};

}  // namespace kv
