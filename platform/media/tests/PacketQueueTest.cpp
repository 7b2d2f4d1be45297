#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/media/PacketQueue.h"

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

}  // namespace packet_queue_test
}  // namespace qvl::media
