#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "platform/media/PacketQueue.h"
#include "platform/media/SplitterFile.h"

namespace qvl::media {
namespace splitter_file_test {

// Bytes in memory behind the reader interface: a file (all there) or a growing download.
class BytesReader : public AsyncReader {
 public:
  BytesReader(std::vector<std::uint8_t> bytes, bool growing) : bytes_(std::move(bytes)), growing_(growing) {}
  // A live download drops what was read: reading behind the furthest read fails.
  bool consuming = false;
  HResult Request(const SamplePtr&, std::uintptr_t) override { return kNotImpl; }
  HResult WaitForNext(std::chrono::milliseconds, SamplePtr&, std::uintptr_t&) override { return kTimeout; }
  HResult SyncReadAligned(const SamplePtr&) override { return kNotImpl; }
  HResult SyncRead(std::int64_t position, std::int32_t length, std::uint8_t* buffer) override {
    ++reads;
    if (position < 0 || length < 0 || position + length > static_cast<std::int64_t>(bytes_.size())) return kFalse;
    if (consuming && position < furthest_) return kFalse;
    furthest_ = std::max(furthest_, position + length);
    std::memcpy(buffer, bytes_.data() + position, static_cast<std::size_t>(length));
    return kOk;
  }
  HResult Length(std::int64_t& total, std::int64_t& available) override {
    available = static_cast<std::int64_t>(bytes_.size());
    total = growing_ ? 0 : available;
    return kOk;
  }
  HResult BeginFlush() override { return kOk; }
  HResult EndFlush() override { return kOk; }
  int reads = 0;

 private:
  std::vector<std::uint8_t> bytes_;
  bool growing_;
  std::int64_t furthest_ = 0;
};

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t x = 12345;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

// Pattern bytes behind a splitter's reader with the given cache chunk.
struct Opened {
  std::vector<std::uint8_t> bytes;
  std::shared_ptr<BytesReader> reader;
  std::unique_ptr<SplitterFile> file;
  Opened(std::size_t size, bool growing, std::size_t chunk)
      : bytes(Pattern(size)), reader(std::make_shared<BytesReader>(bytes, growing)) {
    HResult hr = kFail;
    file = std::make_unique<SplitterFile>(reader, hr, chunk);
    EXPECT_EQ(hr, kOk);
  }
};

struct Lent {
  std::int64_t position;
  std::int64_t length;
  std::uint8_t* data;
  std::shared_ptr<void> keep;
};

bool Matches(const std::vector<std::uint8_t>& bytes, const Lent& lent) {
  return std::memcmp(lent.data, bytes.data() + lent.position, static_cast<std::size_t>(lent.length)) == 0;
}

TEST(SplitterFileTest, LentBytesStayAsTheyWereWhileTheCacheMovesOn) {
  // Tag-sized bodies lent from a small cache while it moves on, steps back and is lent again:
  // every body still held shows the file's bytes, and a body not lent is read as a copy.
  Opened opened(3u << 20, false, 65536);
  const auto& bytes = opened.bytes;
  auto& file = *opened.file;
  ASSERT_TRUE(file.IsRandomAccess());
  std::mt19937 random(7);
  std::deque<Lent> held;
  int lent = 0, copied = 0, large = 0;
  while (file.GetRemaining() > 0) {
    const std::int64_t position = file.GetPos();
    std::int64_t length = std::uniform_int_distribution<std::int64_t>(1, 3000)(random);
    if (random() % 50 == 0) length = 70000 + static_cast<std::int64_t>(random() % 5000);  // a keyframe
    length = std::min(length, file.GetRemaining());
    Lent one{position, length, nullptr, nullptr};
    if (file.Lend(length, one.data, one.keep)) {
      ++lent;
      large += length >= (64 << 10);
      ASSERT_TRUE(Matches(bytes, one)) << position;
      held.push_back(std::move(one));
    } else {
      ++copied;
      std::vector<std::uint8_t> copy(static_cast<std::size_t>(length));
      ASSERT_EQ(file.ByteRead(copy.data(), length), kOk) << position;
      ASSERT_TRUE(std::equal(copy.begin(), copy.end(), bytes.begin() + position)) << position;
    }
    ASSERT_EQ(file.GetPos(), position + length);
    // A reader of headers steps back now and then (a resynchronisation, a seek by steps).
    if (random() % 40 == 0) {
      const std::int64_t back = std::max<std::int64_t>(0, file.GetPos() - static_cast<std::int64_t>(random() % 200000));
      const std::int64_t resume = file.GetPos();
      file.Seek(back);
      EXPECT_EQ(file.BitRead(8), bytes[static_cast<std::size_t>(back)]) << back;
      file.Seek(resume);
    }
    // Downstream lets the oldest go, most of the time; now and then it holds on to many.
    const std::size_t hold = (file.GetPos() >> 19) % 2 == 0 ? 200 : 2000;
    while (held.size() > hold || (!held.empty() && random() % 3 == 0 && hold < 1000)) {
      ASSERT_TRUE(Matches(bytes, held.front())) << held.front().position;
      held.pop_front();
    }
  }
  for (const auto& one : held) EXPECT_TRUE(Matches(bytes, one)) << one.position;
  EXPECT_GT(lent, 500);
  EXPECT_GT(large, 5);
  EXPECT_GT(copied, 100);  // the budget made copies while many were held
}

TEST(SplitterFileTest, WhatIsLentIsBoundedAndComesBack) {
  Opened opened(1u << 20, false, 4096);
  const auto& bytes = opened.bytes;
  auto& file = *opened.file;
  std::vector<Lent> held;
  for (;;) {
    Lent one{file.GetPos(), 1000, nullptr, nullptr};
    if (!file.Lend(one.length, one.data, one.keep)) break;
    held.push_back(std::move(one));
    ASSERT_LT(held.size(), 1000u) << "lending never stopped";
  }
  // A few buffers' worth, not the file.
  EXPECT_GT(held.size(), 20u);
  EXPECT_LT(held.size() * 1000, 200000u);
  const std::int64_t at = file.GetPos();
  for (const auto& one : held) EXPECT_TRUE(Matches(bytes, one));
  held.clear();
  Lent again{at, 1000, nullptr, nullptr};
  ASSERT_TRUE(file.Lend(again.length, again.data, again.keep));
  EXPECT_TRUE(Matches(bytes, again));
}

TEST(SplitterFileTest, AGrowingInputLendsNothing) {
  // Its bytes stay in the cache for a scan that steps back: a live download gives them once.
  Opened opened(600000, true, 4096);
  const auto& bytes = opened.bytes;
  auto& file = *opened.file;
  ASSERT_TRUE(file.IsStreaming());
  for (const std::int64_t length : {2000, 100000}) {
    const std::int64_t at = file.GetPos();
    Lent one{at, length, nullptr, nullptr};
    EXPECT_FALSE(file.Lend(one.length, one.data, one.keep)) << length;
    EXPECT_EQ(file.GetPos(), at);
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(length));
    ASSERT_EQ(file.ByteRead(copy.data(), length), kOk);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), bytes.begin() + at)) << length;
  }
  // Past what has arrived: nothing read, the position kept.
  std::vector<std::uint8_t> beyond(600000);
  EXPECT_EQ(file.ByteRead(beyond.data(), 600000), kFalse);
  EXPECT_EQ(file.GetPos(), 102000);
}

TEST(SplitterFileTest, ALiveDownloadKeepsEnoughBehindForAResynchronisation) {
  // The download gives nothing twice; a scan that steps back most of a megabyte still reads.
  Opened opened(6u << 20, true, 1u << 20);
  opened.reader->consuming = true;
  auto& file = *opened.file;
  std::vector<std::uint8_t> tag(1500);
  while (file.GetPos() < (5 << 20)) ASSERT_EQ(file.ByteRead(tag.data(), 1500), kOk);
  const std::int64_t back = file.GetPos() - 900000;
  file.Seek(back);
  ASSERT_EQ(file.ByteRead(tag.data(), 1500), kOk);
  EXPECT_TRUE(std::equal(tag.begin(), tag.end(), opened.bytes.begin() + back));
}

TEST(SplitterFileTest, ALiveDownloadKeepsWhatAScanJumpsOverWhileItMayComeBack) {
  // A candidate tag's check reads the header at the end of its claimed body, megabytes on; the
  // scan then resumes just after the candidate. Bytes jumped over come from the download once.
  for (const std::int64_t jump : {std::int64_t{5000}, std::int64_t{3} << 20, std::int64_t{7} << 20}) {
    SCOPED_TRACE(jump);
    Opened opened(12u << 20, true, 1u << 20);
    opened.reader->consuming = true;
    auto& file = *opened.file;
    std::vector<std::uint8_t> header(15);
    const std::int64_t candidate = 123456;
    file.Seek(candidate);
    ASSERT_EQ(file.ByteRead(header.data(), 15), kOk);
    file.KeepFrom(candidate);
    file.Seek(candidate + jump);
    ASSERT_EQ(file.ByteRead(header.data(), 15), kOk);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), opened.bytes.begin() + candidate + jump));
    for (std::int64_t at = candidate + 1; at < candidate + jump; at += 997) {
      file.Seek(at);
      ASSERT_EQ(file.ByteRead(header.data(), 15), kOk) << at;
      ASSERT_TRUE(std::equal(header.begin(), header.end(), opened.bytes.begin() + at)) << at;
    }
    file.KeepFrom(-1);
    // Let go, the window moves on as before and still reads on.
    file.Seek(10u << 20);
    ASSERT_EQ(file.ByteRead(header.data(), 15), kOk);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), opened.bytes.begin() + (10 << 20)));
  }
}

TEST(SplitterFileTest, ReadsAcrossTheWindowInEveryDirection) {
  Opened opened(400000, false, 4096);
  const auto& bytes = opened.bytes;
  auto& file = *opened.file;
  std::mt19937 random(11);
  for (int i = 0; i < 3000; ++i) {
    const auto position = static_cast<std::int64_t>(random() % bytes.size());
    const auto length = std::min<std::int64_t>(static_cast<std::int64_t>(random() % 9000) + 1,
                                               static_cast<std::int64_t>(bytes.size()) - position);
    file.Seek(position);
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(length));
    ASSERT_EQ(file.ByteRead(copy.data(), length), kOk) << position << " " << length;
    ASSERT_TRUE(std::equal(copy.begin(), copy.end(), bytes.begin() + position)) << position << " " << length;
  }
  // Stepping back a little at a time stays in the window: hardly a read per step.
  const int before = opened.reader->reads;
  for (std::int64_t position = 300000; position > 200000; position -= 700) {
    file.Seek(position);
    ASSERT_EQ(file.BitRead(8), bytes[static_cast<std::size_t>(position)]);
  }
  EXPECT_LT(opened.reader->reads - before, 40);
  file.Seek(static_cast<std::int64_t>(bytes.size()) - 10);
  std::uint8_t tail[20];
  EXPECT_EQ(file.ByteRead(tail, 20), kFalse);
  EXPECT_EQ(file.GetPos(), static_cast<std::int64_t>(bytes.size()) - 10);
}

TEST(PacketQueueTest, LentPacketsComeBackOrOutliveTheirQueue) {
  std::shared_ptr<Packet> outliving;
  {
    PacketQueue queue;
    PacketPtr packet = queue.Fresh();
    packet->Resize(5000)[4999] = 42;
    Packet* raw = packet.get();
    auto lent = queue.Lend(std::move(packet));
    lent.reset();
    // Given back: the producer refills the same packet instead of a new one.
    PacketPtr again = queue.Fresh();
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(again->Size(), 0u);
    EXPECT_GE(again->data.capacity(), 5000u);
    outliving = queue.Lend(std::move(again));
  }
  // The queue is gone; the last holder frees the packet itself.
  outliving->Resize(10)[0] = 1;
  outliving.reset();
}

}  // namespace splitter_file_test
}  // namespace qvl::media
