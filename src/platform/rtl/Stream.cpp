/*
 * Stream classes. TStream's generic helpers are built on the virtual Read, Write and Seek;
 * TMemoryStream works over a byte vector and TFileStream over a POSIX descriptor. Read and Write
 * return how much moved, and the buffer helpers turn any short transfer into EReadError or
 * EWriteError. TMemoryStream grows its vector when writing past the end and turns allocation
 * failures into EStreamError. TFileStream maps open modes to open(2) flags and reports failures
 * with the system's reason. File loading and saving go through a TFileStream into or out of a
 * TMemoryStream.
 */
#include "platform/rtl/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace kv {

namespace {

// Resizes a memory stream's bytes. A size the process cannot hold raises EStreamError rather
// than letting std::bad_alloc or std::length_error out; on failure nothing changes.
void ResizeBytes(std::vector<uint8_t>& data, int64_t size, bool growAhead) {
  // Negative sizes and sizes beyond the vector's limit fail before any allocation.
  if (size < 0 || static_cast<uint64_t>(size) > data.max_size())
    throw EStreamError(consts::SMemoryStreamError);
  const auto n = static_cast<size_t>(size);
  try {
    if (growAhead && n > data.capacity())
      data.reserve(std::min(data.max_size(), std::max(n, data.capacity() * 2)));
    data.resize(n);
  } catch (const std::bad_alloc&) {
    throw EStreamError(consts::SMemoryStreamError);
  } catch (const std::length_error&) {
    throw EStreamError(consts::SMemoryStreamError);
  }
}

// The system's reason for the call that just failed; read before anything else can touch
// errno (building the message allocates).
String LastErrorText() { return Utf8ToString(std::strerror(errno)); }

}  // namespace

int64_t TStream::Size() {
  // The position is restored afterwards, so asking for the size leaves a seekable stream where it
  // was.
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError(consts::SNotSupported); }

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A zero count never calls Read.
  if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EReadError(consts::SReadError);
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count < 0 || (count != 0 && Write(buffer, count) != count))
    throw EWriteError(consts::SWriteError);
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count < 0) throw EReadError(consts::SReadError);
  // A count of zero means the whole source, copied from its start. Any other count copies from the
  // source's current position.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const int64_t total = count;
  // At most 64 KiB is buffered at a time, whatever the count.
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(buf.size()));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    count -= n;
  }
  return total;
}

std::vector<uint8_t> TStream::ReadBytes(int64_t count) {
  if (count == 0) return {};  // even past the end, where Remaining() is negative
  // Checked against Remaining() before allocating, so a bad length read from a stream raises
  // EReadError instead of allocating that much.
  if (count < 0 || count > Remaining()) throw EReadError(consts::SReadError);
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  ReadBuffer(bytes.data(), count);
  return bytes;
}

// --- TMemoryStream

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t size = Size();
  // Reading at or past the end returns 0 rather than failing.
  if (count <= 0 || FPosition >= size) return 0;
  const int64_t n = std::min(count, size - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // Keeps FPosition + count from overflowing int64_t.
  if (count > std::numeric_limits<int64_t>::max() - FPosition)
    throw EStreamError(consts::SMemoryStreamError);
  const int64_t end = FPosition + count;
  // After a Seek past the end, writing grows the vector, and resize fills the gap with zero bytes.
  if (end > Size()) ResizeBytes(FData, end, true);
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = FPosition;
  if (origin == TSeekOrigin::soEnd) base = Size();
  // A target before the start, or past what the position can hold, leaves it where it is.
  if (offset > std::numeric_limits<int64_t>::max() - base) return FPosition;
  const int64_t pos = base + offset;
  // Seeking past the end is allowed: reads there return 0 and a write extends the data.
  if (pos >= 0) FPosition = pos;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t size) {
  ResizeBytes(FData, size, false);
  // Shrinking pulls the position back to the new end.
  if (FPosition > size) FPosition = size;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

std::vector<uint8_t> TMemoryStream::TakeBytes() {
  FPosition = 0;
  // Moves the bytes out without copying and leaves the stream empty.
  return std::exchange(FData, {});
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const int64_t n = source.Size();
  // The bytes are read straight into the resized vector rather than through Write, so this stream
  // ends positioned at 0.
  SetSize(n);
  FPosition = 0;
  source.ReadBuffer(FData.data(), n);
}

void TMemoryStream::SaveToStream(TStream& dest) { dest.WriteBuffer(FData.data(), Size()); }

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const String& fileName) {
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}

// --- TFileStream

TFileStream::TFileStream(const String& fileName, uint32_t mode) : FFileName(fileName) {
  const std::string path = StringToUtf8(fileName);
  // The create flag is recognised whether mode equals it or bits 8-15 of mode match it. The file
  // is opened read-write, created if absent and truncated.
  if (mode == fmCreate || (mode & 0xFF00) == fmCreate) {
    FHandle = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) {
      const String reason = LastErrorText();
      throw EFCreateError(Format(consts::SFCreateError, {fileName, reason}));
    }
    return;
  }
  int flags = O_RDONLY;
  // The low two bits choose the access mode; no other bits are mapped to open flags.
  if ((mode & 3) == fmOpenWrite) flags = O_WRONLY;
  if ((mode & 3) == fmOpenReadWrite) flags = O_RDWR;
  FHandle = ::open(path.c_str(), flags | O_CLOEXEC);
  if (FHandle >= 0) {
    struct stat st {};
    // open succeeds on a directory opened read-only, so the handle is closed and EISDIR is
    // reported through the same error path.
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(FHandle);
      FHandle = -1;
      errno = EISDIR;
    }
  }
  if (FHandle < 0) {
    const String reason = LastErrorText();
    throw EFOpenError(Format(consts::SFOpenError, {fileName, reason}));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (done < count) {
    // Loops over partial transfers and retries on EINTR. End of file or an error stops the loop
    // with the bytes done so far, which ReadBuffer treats as a failure.
    const ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                        : SEEK_END;
  const off_t r = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  // A failed seek reports the unchanged current position, as TMemoryStream::Seek does.
  if (r < 0) return ::lseek(FHandle, 0, SEEK_CUR);
  return r;
}

void TFileStream::SetSize(int64_t size) {
  // Grows or truncates the file; under POSIX, ftruncate leaves the file offset unchanged.
  if (::ftruncate(FHandle, static_cast<off_t>(size)) != 0) throw EWriteError(consts::SWriteError);
}

bool FileExists(const String& fileName) {
  struct stat st {};
  // Only regular files count, so a directory of that name gives false.
  return ::stat(StringToUtf8(fileName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> ReadFileBytes(const String& fileName) {
  TMemoryStream m;
  m.LoadFromFile(fileName);
  return m.TakeBytes();
}

void WriteFileBytes(const String& fileName, const std::vector<uint8_t>& bytes) {
  TFileStream f(fileName, fmCreate);
  f.WriteBytes(bytes);
}

}  // namespace kv
