/*
 * Tests TMemoryStream and TFileStream through their shared stream interface: seeking, short and
 * exact reads, growing by writes, resizing, copying between streams, and file opening and errors.
 * Seek returns the new position, and a refused seek leaves the position unchanged. Read and Write
 * return counts, while ReadBuffer, ReadBytes and WriteBuffer throw unless the whole amount moves.
 * A fixture gives each file test its own temporary directory and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"

namespace kv {
namespace {

using Bytes = std::vector<uint8_t>;

// --- TMemoryStream

TEST(MemoryStreamTest, ReadWriteAndSeek) {
  TMemoryStream m;
  m.WriteBytes({1, 2, 3, 4});
  EXPECT_EQ(m.Size(), 4);
  EXPECT_EQ(m.Position(), 4);
  // Seek from the end of a 4-byte stream by -3 lands at 1.
  EXPECT_EQ(m.Seek(-3, TSeekOrigin::soEnd), 1);
  uint8_t buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 3);  // a short read returns what there is
  EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{2, 3, 4}));
  EXPECT_EQ(m.Read(buf, 8), 0);
  EXPECT_EQ(m.Seek(-2, TSeekOrigin::soCurrent), 2);
  m.WriteBytes({9});
  EXPECT_EQ(m.Bytes(), (Bytes{1, 2, 9, 4}));
  EXPECT_EQ(m.Seek(-10, TSeekOrigin::soBeginning), 3);  // before the start: stays put
  // A negative count reads nothing instead of failing.
  EXPECT_EQ(m.Read(buf, -1), 0);
  EXPECT_EQ(m.Remaining(), 1);
}

TEST(MemoryStreamTest, SeekPastTheEndThenWriteFillsTheGapWithZeros) {
  TMemoryStream m;
  m.WriteBytes({7});
  // Seeking past the end is allowed, and reads there return 0.
  EXPECT_EQ(m.Seek(3, TSeekOrigin::soEnd), 4);
  uint8_t b = 0;
  EXPECT_EQ(m.Read(&b, 1), 0);
  EXPECT_EQ(m.Size(), 1);  // seeking alone does not grow the stream
  m.WriteBytes({5});
  EXPECT_EQ(m.Bytes(), (Bytes{7, 0, 0, 0, 5}));
}

TEST(MemoryStreamTest, SetSizeTruncatesGrowsAndClampsThePosition) {
  TMemoryStream m(Bytes{1, 2, 3, 4, 5});
  m.SetPosition(5);
  // Shrinking to 2 pulls position 5 back to 2; growing later fills with zeros and keeps the
  // position.
  m.SetSize(2);
  EXPECT_EQ(m.Position(), 2);
  EXPECT_EQ(m.Bytes(), (Bytes{1, 2}));
  m.SetSize(4);
  EXPECT_EQ(m.Bytes(), (Bytes{1, 2, 0, 0}));
  EXPECT_EQ(m.Position(), 2);
  EXPECT_THROW(m.SetSize(-1), EStreamError);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
}

// Only sizes refused before any allocation: a sanitizer build aborts on a huge one.
TEST(MemoryStreamTest, PositionsPastTheInt64RangeAreRefused) {
  TMemoryStream m(Bytes{1, 2});
  const int64_t huge = std::numeric_limits<int64_t>::max();
  // The position may be set anywhere in the int64 range.
  EXPECT_EQ(m.Seek(huge, TSeekOrigin::soBeginning), huge);
  EXPECT_EQ(m.Seek(huge, TSeekOrigin::soCurrent), huge);  // would overflow: stays put
  uint8_t b = 0;
  // Writing one byte at INT64_MAX would end past the int64 range, so it throws, as does a huge
  // count at position 1, before any allocation; the bytes and position stay as they were.
  EXPECT_THROW(m.Write(&b, 1), EStreamError);
  m.SetPosition(1);
  EXPECT_THROW(m.Write(&b, huge), EStreamError);
  EXPECT_EQ(m.Bytes(), (Bytes{1, 2}));
  EXPECT_EQ(m.Position(), 1);
}

TEST(MemoryStreamTest, ReadBufferAndReadBytesRefuseShortReads) {
  TMemoryStream m(Bytes{1, 2, 3});
  uint8_t buf[4] = {};
  m.ReadBuffer(buf, 2);
  // Only one byte remains after the first two, so a read of exactly 2 fails.
  EXPECT_THROW(m.ReadBuffer(buf, 2), EReadError);
  m.SetPosition(0);
  EXPECT_THROW(m.ReadBuffer(buf, -1), EReadError);
  m.ReadBuffer(buf, 0);
  EXPECT_THROW(m.ReadBytes(4), EReadError);
  EXPECT_EQ(m.Position(), 0);  // refused before reading anything
  EXPECT_EQ(m.ReadBytes(3), (Bytes{1, 2, 3}));
  m.SetPosition(10);
  EXPECT_THROW(m.ReadBytes(1), EReadError);
  // A zero-length read succeeds even past the end.
  EXPECT_EQ(m.ReadBytes(0), Bytes{});
}

TEST(MemoryStreamTest, CopyFromAndStreamToStream) {
  TMemoryStream source(Bytes{1, 2, 3, 4});
  source.SetPosition(3);
  TMemoryStream dest;
  // Count 0 copies the whole source from position 0, whatever its current position.
  EXPECT_EQ(dest.CopyFrom(source, 0), 4);  // 0: all of it, from the start
  EXPECT_EQ(dest.Bytes(), (Bytes{1, 2, 3, 4}));
  source.SetPosition(1);
  EXPECT_EQ(dest.CopyFrom(source, 2), 2);
  EXPECT_EQ(dest.Bytes(), (Bytes{1, 2, 3, 4, 2, 3}));
  // After the second copy the source is at 3 with one byte left, so 5 cannot be copied.
  EXPECT_THROW(dest.CopyFrom(source, 5), EReadError);
  EXPECT_THROW(dest.CopyFrom(source, -1), EReadError);

  TMemoryStream loaded(Bytes{9, 9, 9, 9, 9, 9, 9});
  // LoadFromStream replaces all seven existing bytes with the source's six.
  loaded.LoadFromStream(dest);
  EXPECT_EQ(loaded.Bytes(), dest.Bytes());
  TMemoryStream saved(Bytes{8});
  saved.Seek(0, TSeekOrigin::soEnd);
  // SaveToStream writes at the target's current position, here its end.
  loaded.SaveToStream(saved);
  EXPECT_EQ(saved.Bytes(), (Bytes{8, 1, 2, 3, 4, 2, 3}));
  // TakeBytes moves the contents out and leaves the stream empty.
  EXPECT_EQ(loaded.TakeBytes().size(), 6u);
  EXPECT_EQ(loaded.Size(), 0);
}

// --- TFileStream

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The directory name joins the process id and test name, so concurrent runs and tests never
    // share it.
    FDir = std::filesystem::path(::testing::TempDir()) /
           ("kv_stream_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::create_directories(FDir);
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }
  String PathOf(const std::string& name) const { return Utf8ToString((FDir / name).string()); }

  std::filesystem::path FDir;
};

TEST_F(FileStreamTest, RoundTripThroughAFile) {
  // A non-ASCII name checks that the UTF-8 conversion reaches the file system intact.
  const String name = PathOf("data \u00E9.bin");
  {
    TFileStream f(name, fmCreate);
    f.WriteBytes({1, 2, 3, 4, 5});
    EXPECT_EQ(f.Size(), 5);
    // SetSize also shortens the file on disk.
    f.SetSize(3);
    EXPECT_EQ(f.Size(), 3);
  }
  EXPECT_TRUE(FileExists(name));
  {
    TFileStream f(name, fmOpenReadWrite | fmShareExclusive);
    EXPECT_EQ(f.FileName(), name);
    EXPECT_EQ(f.Seek(1, TSeekOrigin::soBeginning), 1);
    f.WriteBytes({7});
    EXPECT_EQ(f.Seek(0, TSeekOrigin::soEnd), 3);
    EXPECT_EQ(f.Seek(-1, TSeekOrigin::soBeginning), 3);  // refused: the position stays
  }
  EXPECT_EQ(ReadFileBytes(name), (Bytes{1, 7, 3}));
  TFileStream f(name, fmOpenRead);
  uint8_t buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 3);
  f.SetPosition(0);
  EXPECT_THROW(f.ReadBuffer(buf, 4), EReadError);
  uint8_t b = 0;
  // On a stream opened only for reading, Write returns 0, and WriteBuffer turns that into
  // EWriteError.
  EXPECT_EQ(f.Write(&b, 1), 0);  // opened for reading only
  EXPECT_THROW(f.WriteBuffer(&b, 1), EWriteError);
}

TEST_F(FileStreamTest, CreateTruncatesAnExistingFile) {
  const String name = PathOf("t.bin");
  WriteFileBytes(name, {1, 2, 3});
  TMemoryStream m(Bytes{4});
  // SaveToFile creates the file over an existing one, cutting three bytes down to one.
  m.SaveToFile(name);
  EXPECT_EQ(ReadFileBytes(name), Bytes{4});
  TMemoryStream back;
  back.LoadFromFile(name);
  EXPECT_EQ(back.Bytes(), Bytes{4});
}

TEST_F(FileStreamTest, OpenAndCreateErrorsNameTheFile) {
  const String missing = PathOf("missing.bin");
  try {
    TFileStream f(missing, fmOpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    // Both messages begin with the kind of failure and the quoted path, followed by further text.
    EXPECT_EQ(e.Message().rfind(u"Cannot open file \"" + missing + u"\". ", 0), 0u)
        << StringToUtf8(e.Message());
  }
  const String inMissingDir = PathOf("no/such/dir.bin");
  try {
    TFileStream f(inMissingDir, fmCreate);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message().rfind(u"Cannot create file \"" + inMissingDir + u"\". ", 0), 0u)
        << StringToUtf8(e.Message());
  }
  const String dir = Utf8ToString(FDir.string());
  // A directory can be neither opened nor created as a file, and FileExists reports false for it.
  EXPECT_THROW(TFileStream(dir, fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir, fmCreate), EFCreateError);
  EXPECT_FALSE(FileExists(dir));
  EXPECT_FALSE(FileExists(missing));
  EXPECT_THROW(ReadFileBytes(missing), EFOpenError);
  // Both are stream errors to a caller that does not care which.
  EXPECT_THROW(TFileStream(missing, fmOpenReadWrite), EStreamError);
}

}  // namespace
}  // namespace kv
