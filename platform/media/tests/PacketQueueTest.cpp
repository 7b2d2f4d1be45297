#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/media/PacketQueue.h"
#include "testing/main/WaitFor.h"

namespace qvl::media {
namespace packet_queue_test {

constexpr RefTime kMs = kUnitsPerMs;

PacketPtr Timed(RefTime start) {
  auto packet = std::make_unique<Packet>();
  packet->start = start;
  packet->stop = start + 1;
  packet->Resize(100);
  return packet;
}

PacketQueue::Limits Second() {
  PacketQueue::Limits limits;
  limits.maxDuration = 1000 * kMs;
  return limits;
}

TEST(PacketQueueTest, FullByTimeItHoldsTheProducerUntilThePacketsAreHandedOn) {
  PacketQueue queue(Second());
  for (RefTime t = 0; t <= 1000 * kMs; t += 100 * kMs) ASSERT_TRUE(queue.Push(Timed(t)));
  EXPECT_EQ(queue.Duration(), 1000 * kMs);
  std::atomic<bool> pushed{false};
  std::thread producer([&] { pushed = queue.Push(Timed(1100 * kMs)); });
  // Taken by the consumer, the packets still count until handed on.
  std::deque<PacketPtr> batch;
  std::uint64_t generation = 0;
  ASSERT_TRUE(queue.PopAll(batch, std::chrono::milliseconds(0), std::chrono::microseconds(0), generation));
  EXPECT_EQ(batch.size(), 11u);
  EXPECT_EQ(queue.Count(), 11u);
  EXPECT_EQ(queue.Duration(), 1000 * kMs);
  EXPECT_FALSE(pushed.load());
  // Half of them handed on: room for the next one.
  queue.Handing(500 * kMs, 6);
  producer.join();
  EXPECT_TRUE(pushed.load());
  EXPECT_EQ(queue.Count(), 7u);
  EXPECT_EQ(queue.Duration(), 600 * kMs);
  queue.Handed();
  EXPECT_EQ(queue.Count(), 1u);
  EXPECT_EQ(queue.Duration(), 0);
}

TEST(PacketQueueTest, TheTimeBoundGivesWayToAStarvingStreamAndToMarkers) {
  PacketQueue queue(Second());
  for (RefTime t = 0; t <= 1000 * kMs; t += 100 * kMs) ASSERT_TRUE(queue.Push(Timed(t)));
  // Another stream of the source has nothing queued: waiting here would stall it too.
  EXPECT_TRUE(queue.Push(Timed(1500 * kMs), {}, [] { return true; }));
  auto end = std::make_unique<Packet>();
  end->kind = Packet::Kind::EndOfStream;
  EXPECT_TRUE(queue.Push(std::move(end)));
  // Nor does an untimed packet wait for time.
  auto untimed = std::make_unique<Packet>();
  untimed->Resize(10);
  EXPECT_TRUE(queue.Push(std::move(untimed)));
  // A producer that gives up while waiting drops its packet.
  EXPECT_FALSE(queue.Push(Timed(3000 * kMs), [] { return true; }, [] { return false; }));
  // Without a bound by time only the counts hold it.
  queue.SetMaxDuration(0);
  EXPECT_TRUE(queue.Push(Timed(60000 * kMs)));
  queue.SetFlushing(true);
  EXPECT_EQ(queue.Count(), 0u);
  EXPECT_FALSE(queue.Push(Timed(0)));
}

// A consumer gathering a batch does not wait out its linger for a batch that cannot come: it
// takes what is queued once half the bound is, or once the producer waits for room.
TEST(PacketQueueTest, ABatchIsTakenOnceHalfTheBoundIsQueuedOrTheProducerWaits) {
  constexpr auto kLinger = std::chrono::minutes(1);
  std::deque<PacketPtr> batch;
  std::uint64_t generation = 0;
  {
    PacketQueue queue(Second());
    for (RefTime t = 0; t < 500 * kMs; t += 100 * kMs) ASSERT_TRUE(queue.Push(Timed(t)));
    std::thread producer([&] { queue.Push(Timed(500 * kMs)); });
    const auto from = std::chrono::steady_clock::now();
    ASSERT_TRUE(queue.PopAll(batch, std::chrono::milliseconds(0), kLinger, generation));
    EXPECT_LT(std::chrono::steady_clock::now() - from, kLinger);
    producer.join();
    // The sixth packet made half the bound.
    EXPECT_EQ(batch.size(), 6u);
  }
  {
    PacketQueue::Limits four;
    four.maxPackets = 4;
    four.maxDuration = 0;
    PacketQueue queue(four);
    std::atomic<int> pushed{0};
    std::thread producer([&] {
      for (RefTime t = 0; t < 500 * kMs; t += 100 * kMs) pushed += queue.Push(Timed(t)) ? 1 : 0;
    });
    const auto from = std::chrono::steady_clock::now();
    ASSERT_TRUE(queue.PopAll(batch, std::chrono::milliseconds(0), kLinger, generation));
    EXPECT_LT(std::chrono::steady_clock::now() - from, kLinger);
    EXPECT_EQ(batch.size(), 4u);
    EXPECT_TRUE(queue.ProducerWaiting());
    // Handed on, they make room for the fifth.
    queue.Handed();
    producer.join();
    EXPECT_EQ(pushed.load(), 5);
    EXPECT_EQ(queue.Count(), 1u);
  }
}

// A producer held by the time bound comes back when another stream of the source runs empty,
// as the bound then gives way to it.
TEST(PacketQueueTest, AProducerHeldByTimeLooksAgainWhenAnotherStreamRunsEmpty) {
  PacketQueue::Limits limits = Second();
  // The producer's own net far beyond the wait below: only the wake brings it back in time.
  limits.roomNet = std::chrono::hours(1);
  PacketQueue queue(limits);
  for (RefTime t = 0; t <= 1000 * kMs; t += 100 * kMs) ASSERT_TRUE(queue.Push(Timed(t)));
  std::atomic<bool> otherEmpty{false};
  std::atomic<bool> pushed{false};
  std::atomic<bool> held{false};
  std::thread producer([&] {
    pushed = queue.Push(Timed(1100 * kMs), {}, [&] {
      const bool empty = otherEmpty.load();
      // Asked again once it is marked waiting: it waits, no longer looking by itself.
      if (queue.ProducerWaiting()) held = true;
      return empty;
    });
  });
  std::deque<PacketPtr> batch;
  std::uint64_t generation = 0;
  // Taken by the consumer, still counted while in hand: no room.
  ASSERT_TRUE(queue.PopAll(batch, std::chrono::milliseconds(0), std::chrono::minutes(1), generation));
  EXPECT_TRUE(qvl::testing::WaitFor([&] { return held.load(); }));
  EXPECT_FALSE(pushed.load());
  otherEmpty = true;
  queue.WakeProducer();
  EXPECT_TRUE(qvl::testing::WaitFor([&] { return pushed.load(); }));
  EXPECT_EQ(queue.Count(), 12u);
  queue.Close();  // lets go a producer that the wake missed
  producer.join();
}

}  // namespace packet_queue_test
}  // namespace qvl::media
