#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/Packet.h"

namespace qvl::media {

// The packets waiting for one output pin's delivery thread, counted until the consumer has
// handed them on. Bounded by the media time it holds (a few seconds), and in packets and bytes
// against pathological streams: a producer waits while it is full, so a stream that arrives
// faster than it plays is read as fast as it plays.
//
// Neither side polls: a producer waiting for room is woken by the hand-on that makes room for a
// good share of the bound (not for every packet), and a consumer gathering a batch takes it as
// soon as half the bound is queued or the producer waits; a file read faster than real time
// then costs a few wake-ups per second of media, not a sleep per batch.
class PacketQueue {
 public:
  struct Limits {
    std::size_t maxPackets = 10000;
    std::size_t maxBytes = 64u << 20;
    // Newest minus oldest timed packet start; 0: no bound by time.
    RefTime maxDuration = 4 * kUnitsPerSecond;
    // Only a net: a producer waiting for room looks again by itself after this long, though
    // every change that makes room wakes it.
    std::chrono::milliseconds roomNet = std::chrono::milliseconds(100);
  };

  PacketQueue() : PacketQueue(Limits{}) {}
  explicit PacketQueue(Limits limits);
  ~PacketQueue();
  PacketQueue(const PacketQueue&) = delete;
  PacketQueue& operator=(const PacketQueue&) = delete;

  // Waits while full. False when the packet was dropped: the queue is flushing or closed, or
  // giveUp answered true while waiting. starving: another stream of the same source has nothing
  // queued, so waiting for time here would hold it up too; the time bound then gives way.
  bool Push(PacketPtr packet, const std::function<bool()>& giveUp = {}, const std::function<bool()>& starving = {});
  // Waits at most timeout; null when nothing came or the queue is closed.
  PacketPtr Pop(std::chrono::milliseconds timeout);
  // Everything queued, in order, into out (emptied first); waits at most linger for a batch to
  // gather and then, when nothing came, at most timeout for the first packet, so a consumer
  // that keeps up is not woken once per packet. False when nothing came or the queue is closed.
  bool PopAll(std::deque<PacketPtr>& out, std::chrono::milliseconds timeout, std::chrono::microseconds linger,
              std::uint64_t& generation);
  // Packets done with, kept (a bounded number, of moderate size) so the producer can refill them
  // instead of allocating: the two threads then do not contend in the allocator for every packet.
  void Recycle(std::deque<PacketPtr>& done);
  // A shared owner of the packet that hands it back to this queue's spares when the last holder
  // lets go (or frees it, when the queue is gone by then): a sample downstream shows the
  // packet's bytes for as long as it needs them.
  std::shared_ptr<Packet> Lend(PacketPtr packet);
  // A recycled packet reset to an empty data packet, or a new one. One producer thread only.
  PacketPtr Fresh();

  // Changes with every flush (PopAll gives the one its batch belongs to): a consumer holding a
  // batch drops it when a flush came since. Read without the lock, once per packet.
  std::uint64_t FlushGeneration() const { return generation_.load(std::memory_order_acquire); }
  // The consumer of a batch says which packet it hands on now (its start, and how many data
  // packets of the batch are left with it); Handed when it is through. Without the lock, once
  // per packet; it wakes a producer waiting for the room this makes.
  void Handing(RefTime start, std::size_t left);
  void Handed() { Handing(kNoTime, 0); }
  void SetMaxDuration(RefTime duration);
  // Another stream of the same source ran empty: a producer waiting here asks its starving
  // check again, as the time bound may now give way.
  void WakeProducer();
  // A producer waits for room (or is looking whether it must).
  bool ProducerWaiting() const { return producerWaiting_.load(); }

  // While flushing, everything queued is dropped and pushes are refused.
  void SetFlushing(bool on);
  // Opened again by Open; a closed queue wakes and refuses everyone.
  void Close();
  void Open();
  bool IsClosed() const;

  // Data packets queued or still with the consumer.
  std::size_t Count() const;
  // Newest minus oldest timed data packet start, of those queued or still with the consumer; 0
  // when fewer than two are.
  RefTime Duration() const;
  // Count and duration under one lock.
  void Figures(RefTime& duration, int& count) const;

 private:
  RefTime DurationLocked() const;
  RefTime OldestLocked() const;
  // What keeps packet out now, None when there is room; starving may be asked (without the lock).
  enum class Full { None, Count, Bytes, Time };
  Full FullFor(const Packet& packet, std::unique_lock<std::mutex>& guard, const std::function<bool()>& starving);
  // What the consumer must hand on before a producer kept out by full comes back.
  void SetWakeLocked(Full full, const Packet& packet);
  bool BatchReadyLocked() const;

  static constexpr std::size_t kBatch = 256;

  Limits limits_;
  mutable std::mutex lock_;
  std::condition_variable changed_;   // for the producer: room
  std::condition_variable arrived_;   // for the consumer: packets
  enum class Waiting { None, Empty, Batch };
  Waiting consumer_ = Waiting::None;
  // Set before the producer looks at what the consumer changes without the lock (and the wake
  // marks before it), so that a change after that look wakes it.
  std::atomic<bool> producerWaiting_{false};
  Full waitingFor_ = Full::None;
  std::uint64_t wakes_ = 0;  // counts the wake-ups, so none is lost while the producer looks
  std::atomic<RefTime> wakeAt_{kNoTime};   // a packet handed on from this start on makes room
  std::atomic<std::size_t> wakeLeft_{0};   // so do this few left in the consumer's hands
  std::atomic<std::uint64_t> generation_{0};
  struct Spares;
  std::shared_ptr<Spares> spares_;
  std::vector<PacketPtr> producerSpare_;  // taken from the spares in batches, by the producer alone
  std::deque<PacketPtr> packets_;
  std::size_t bytes_ = 0;
  std::size_t dataCount_ = 0;
  RefTime newest_ = kNoTime;  // of the timed data packets pushed since the last flush
  RefTime queuedFrom_ = kNoTime;  // the first timed data packet in packets_
  std::atomic<RefTime> handing_{kNoTime};
  std::atomic<std::size_t> inHand_{0};
  bool flushing_ = false;
  bool closed_ = false;
};

}  // namespace qvl::media
