/*
 * Reads a small file of known bytes through FileAsyncReader, both directly and by queued requests,
 * then through the AsyncFileSource that offers such a reader on its output pin. A request names
 * its byte range by the sample's start and stop times, one second per byte; WaitForNext hands the
 * samples back in order. Between BeginFlush and EndFlush new requests are refused.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/media/AsyncFileSource.h"
#include "platform/media/FileAsyncReader.h"
#include "testing/main/TempDir.h"

namespace qvl::media {
namespace file_async_reader_test {

using namespace std::chrono_literals;

struct FileAsyncReaderTest : ::testing::Test {
  testing::TempDir dir;
  FileAsyncReader reader;
  std::vector<std::uint8_t> bytes;
  void SetUp() override {
    // Steps of 7 wrap at 256 without repeating earlier, so a read from a slightly wrong offset
    // shows: byte 100 is 700 - 512 = 188.
    for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7));
    // The unnamed stream closes at the end of this statement, so the data is written out before
    // Open.
    std::ofstream(dir / "data.bin", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 10000);
    ASSERT_EQ(reader.Open(dir / "data.bin"), kOk);
  }
  SamplePtr Range(std::int64_t from, std::int64_t to) {
    auto s = std::make_shared<MediaSample>(4096);
    s->SetTime(from * kUnitsPerSecond, to * kUnitsPerSecond);
    return s;
  }
};

TEST_F(FileAsyncReaderTest, LengthAndSyncRead) {
  std::int64_t total = 0, available = 0;
  ASSERT_EQ(reader.Length(total, available), kOk);
  EXPECT_EQ(total, 10000);
  EXPECT_EQ(available, 10000);
  std::uint8_t buffer[16];
  ASSERT_EQ(reader.SyncRead(100, 16, buffer), kOk);
  EXPECT_TRUE(std::equal(buffer, buffer + 16, bytes.begin() + 100));
  // Only 10 bytes are left at 9990, so the read is short but no failure.
  EXPECT_EQ(reader.SyncRead(9990, 16, buffer), kFalse);
  EXPECT_EQ(reader.SyncRead(-1, 16, buffer), kFail);
  EXPECT_EQ(reader.SyncRead(0, 16, nullptr), kPointer);
}

TEST_F(FileAsyncReaderTest, RequestsAreReadInOrderAndCutAtTheEnd) {
  EXPECT_EQ(reader.Request(std::make_shared<MediaSample>(16), 1), kSampleTimeNotSet);
  // A range starting at the end is refused; one that starts inside and runs over is accepted and
  // cut.
  EXPECT_EQ(reader.Request(Range(10000, 10010), 1), kHandleEof);
  ASSERT_EQ(reader.Request(Range(0, 4), 1), kOk);
  ASSERT_EQ(reader.Request(Range(9000, 11000), 2), kOk);
  SamplePtr got;
  std::uintptr_t user = 0;
  ASSERT_EQ(reader.WaitForNext(0ms, got, user), kOk);
  EXPECT_EQ(user, 1u);
  EXPECT_EQ(got->ActualLength(), 4u);
  EXPECT_EQ(reader.WaitForNext(0ms, got, user), kFalse);
  EXPECT_EQ(user, 2u);
  EXPECT_EQ(got->ActualLength(), 1000u);
  RefTime start = 0, stop = 0;
  got->GetTime(start, stop);
  // The stop time is pulled back from 11000 to 10000, matching the 1000 bytes read.
  EXPECT_EQ(stop, 10000 * kUnitsPerSecond);
  EXPECT_EQ(reader.WaitForNext(0ms, got, user), kTimeout);
  EXPECT_EQ(got, nullptr);
}

TEST_F(FileAsyncReaderTest, FlushEmptiesWaitsUntilItEnds) {
  ASSERT_EQ(reader.Request(Range(0, 4), 1), kOk);
  ASSERT_EQ(reader.BeginFlush(), kOk);
  EXPECT_EQ(reader.BeginFlush(), kFalse);
  EXPECT_EQ(reader.Request(Range(0, 4), 2), kWrongState);
  SamplePtr got;
  std::uintptr_t user = 0;
  // The flushed request comes back with the same code as a real timeout; the sample being set,
  // empty and of zero duration, tells them apart.
  ASSERT_EQ(reader.WaitForNext(1000ms, got, user), kTimeout);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->ActualLength(), 0u);
  RefTime start = 0, stop = 0;
  got->GetTime(start, stop);
  EXPECT_EQ(start, stop);
  ASSERT_EQ(reader.EndFlush(), kOk);
  EXPECT_EQ(reader.EndFlush(), kFalse);
  EXPECT_EQ(reader.Request(Range(0, 4), 3), kOk);
}

TEST_F(FileAsyncReaderTest, TheSourceFilterOffersTheStreamTypeAndItsReader) {
  AsyncFileSource source;
  // A failed Load leaves no type on offer, and the same source can still load another file.
  EXPECT_EQ(source.Load(dir / "missing.bin"), kFail);
  EXPECT_TRUE(source.Output().MediaTypes().empty());
  ASSERT_EQ(source.Load(dir / "data.bin"), kOk);
  ASSERT_EQ(source.Output().MediaTypes().size(), 1u);
  EXPECT_EQ(source.Output().MediaTypes()[0].major, MajorType::Stream);
  auto pulled = source.Output().Reader();
  ASSERT_NE(pulled, nullptr);
  std::int64_t total = 0, available = 0;
  pulled->Length(total, available);
  EXPECT_EQ(total, 10000);
}

}  // namespace
}  // namespace qvl::media
