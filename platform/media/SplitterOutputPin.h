#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/OutputPin.h"
#include "platform/media/PacketQueue.h"

namespace qvl::media {

// An output pin of a splitter: the media types it offers, its track id, and a packet queue
// emptied by a delivery thread of its own into the connected input pin.
class SplitterOutputPin : public OutputPin {
 public:
  SplitterOutputPin(Filter& owner, std::string name, std::uint32_t id, std::vector<MediaType> types,
                    PacketQueue::Limits limits = {});
  ~SplitterOutputPin() override;

  std::uint32_t Id() const { return id_; }
  const std::vector<MediaType>& OfferedTypes() const { return types_; }

  // Queues the packet (waiting while the queue is full, until giveUp says so; starving lets it
  // past the time bound, see PacketQueue::Push). The result is the latest delivery result
  // downstream; a packet dropped by a flush is not a failure.
  HResult QueuePacket(PacketPtr packet, const std::function<bool()>& giveUp,
                      const std::function<bool()>& starving = {});
  HResult LastDeliveryResult() const { return lastResult_.load(); }

  // The delivery thread runs from the filter's pause until its stop.
  void StartDelivery();
  void StopDelivery();

  // Drops what is queued, flushes downstream; EndFlush lets packets through again.
  void BeginFlush();
  void EndFlush();

  const PacketQueue& Queue() const { return queue_; }
  // How much media time the queue may hold.
  void SetQueueDuration(RefTime duration) { queue_.SetMaxDuration(duration); }
  // Called on the delivery thread when it has handed on all it had: the filter wakes a producer
  // held by another output's bound, which gives way to a stream run empty. Set while stopped.
  void SetRunEmpty(std::function<void()> runEmpty) { runEmpty_ = std::move(runEmpty); }
  // A producer waiting for room in this queue looks again.
  void WakeProducer() { queue_.WakeProducer(); }
  // A packet to fill for this pin, recycled when one is spare.
  PacketPtr NewPacket() { return queue_.Fresh(); }

 private:
  void DeliveryThread();
  // A data packet is handed on (packet then empty); a marker stays for recycling.
  void DeliverOne(PacketPtr& packet);
  HResult DeliverData(PacketPtr& packet);

  const std::uint32_t id_;
  const std::vector<MediaType> types_;
  PacketQueue queue_;
  std::function<void()> runEmpty_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> flushing_{false};
  std::atomic<HResult> lastResult_{kOk};
};

}  // namespace qvl::media
