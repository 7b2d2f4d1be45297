#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/media/Packet.h"

namespace qvl::media {

// The packets waiting for one output pin's delivery thread. Bounded in packets and bytes: a
// producer waits while it is full, so a stream that arrives faster than it plays cannot grow
// the queue without end.
class PacketQueue {
 public:
  struct Limits {
    std::size_t maxPackets = 10000;
    std::size_t maxBytes = 64u << 20;
  };

  PacketQueue() = default;
  explicit PacketQueue(Limits limits) : limits_(limits) {}

  // Waits while full. False when the packet was dropped: the queue is flushing or closed, or
  // giveUp answered true while waiting.
  bool Push(PacketPtr packet, const std::function<bool()>& giveUp = {});
  // Waits at most timeout; null when nothing came or the queue is closed.
  PacketPtr Pop(std::chrono::milliseconds timeout);

  // While flushing, everything queued is dropped and pushes are refused.
  void SetFlushing(bool on);
  // Opened again by Open; a closed queue wakes and refuses everyone.
  void Close();
  void Open();
  bool IsClosed() const;

  std::size_t Count() const;
  std::size_t Bytes() const;
  // Newest minus oldest timed data packet start; 0 when fewer than one is queued.
  RefTime Duration() const;
  // Count and duration under one lock.
  void Figures(RefTime& duration, int& count) const;

 private:
  RefTime DurationLocked() const;

  Limits limits_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<PacketPtr> packets_;
  std::size_t bytes_ = 0;
  std::size_t dataCount_ = 0;
  bool flushing_ = false;
  bool closed_ = false;
};

}  // namespace qvl::media
