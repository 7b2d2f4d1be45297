/*
 * Carries packets from the producer's thread to the connected input pin. QueuePacket puts them
 * into queue_, DeliveryThread takes them out in batches, and DeliverOne turns each into a
 * downstream call. A failed delivery stays in lastResult_, which holds back later data and is
 * reported to the producer until StartDelivery or EndFlush sets it to kOk.
 */
#include "platform/media/SplitterOutputPin.h"

#include "platform/media/Filter.h"
#include "platform/media/InputPin.h"

namespace qvl::media {

SplitterOutputPin::SplitterOutputPin(Filter& owner, std::string name, std::uint32_t id, std::vector<MediaType> types,
                                     PacketQueue::Limits limits)
    : OutputPin(owner, std::move(name)), id_(id), types_(std::move(types)), queue_(limits) {}

SplitterOutputPin::~SplitterOutputPin() { StopDelivery(); }

HResult SplitterOutputPin::QueuePacket(PacketPtr packet, const std::function<bool()>& giveUp,
                                       const std::function<bool()>& starving) {
  if (!IsConnected()) return kFalse;
  const HResult last = lastResult_.load();
  if (Failed(last)) return last;
  queue_.Push(std::move(packet), giveUp, starving);
  // Read again because a delivery may have failed while Push waited, so the result can stem from
  // an earlier packet.
  return lastResult_.load();
}

void SplitterOutputPin::StartDelivery() {
  if (running_.exchange(true)) return;
  lastResult_ = kOk;
  queue_.Open();
  thread_ = std::thread([this] { DeliveryThread(); });
}

void SplitterOutputPin::StopDelivery() {
  if (!running_.exchange(false)) return;
  queue_.Close();
  // Waits for a downstream call still under way; running_ is already false, so the loop then ends.
  if (thread_.joinable()) thread_.join();
}

void SplitterOutputPin::BeginFlush() {
  // Set first, so that DeliverData stops waiting for a buffer and a failure caused by the flush is
  // not stored.
  flushing_ = true;
  queue_.SetFlushing(true);
  DeliverBeginFlush();
}

void SplitterOutputPin::EndFlush() {
  DeliverEndFlush();
  queue_.SetFlushing(false);
  lastResult_ = kOk;
  // Cleared last, since DeliverOne stores no failure over the fresh kOk while it is set.
  flushing_ = false;
}

HResult SplitterOutputPin::DeliverData(PacketPtr& packet) {
  SamplePtr sample;
  for (;;) {
    if (!running_.load() || flushing_.load()) return kOk;
    const HResult hr = GetDeliveryBuffer(sample, std::chrono::milliseconds(100));
    if (Succeeded(hr) && sample) break;
    // Only a timeout is tried again, after another look at the stop and flush flags.
    if (hr != kTimeout) return hr;
  }
  if (packet->start != kNoTime) {
    // Without a stop time the sample lasts one unit: start 5000 gives 5000 to 5001.
    sample->SetTime(packet->start, packet->stop != kNoTime ? packet->stop : packet->start + 1);
  }
  sample->SetSyncPoint(packet->syncPoint);
  sample->SetDiscontinuity(packet->discontinuity);
  if (packet->mediaType) sample->SetNewMediaType(std::move(packet->mediaType));
  if (packet->backing) {
    // Bytes in a buffer the reader lent: the sample holds that buffer, the packet is done.
    sample->Borrow(packet->view, packet->viewSize, std::move(packet->backing));
    packet->Unshow();
  } else {
    // The sample shows the packet's own bytes; the packet comes back to the spares when the
    // last sample showing it is let go.
    std::uint8_t* bytes = packet->data.data();
    // Taken before the call below, which moves the packet away while its arguments are evaluated.
    const std::size_t size = packet->data.size();
    sample->Borrow(bytes, size, queue_.Lend(std::move(packet)));
  }
  return Deliver(sample);
}

void SplitterOutputPin::DeliveryThread() {
  std::deque<PacketPtr> batch;
  while (running_.load()) {
    std::uint64_t generation = 0;
    if (!queue_.PopAll(batch, std::chrono::milliseconds(200), std::chrono::microseconds(2000), generation)) continue;
    std::size_t left = 0;
    // Markers are not counted: a new segment and two timed data packets give Handing 2, then 1.
    for (const PacketPtr& packet : batch) left += packet->kind == Packet::Kind::Data ? 1 : 0;
    for (PacketPtr& packet : batch) {
      // A flush since the batch was taken makes the rest of it stale.
      if (!running_.load() || queue_.FlushGeneration() != generation) break;
      if (packet->kind == Packet::Kind::Data) {
        // Still the queue's until handed on, so that it bounds what waits here by time.
        if (packet->start != kNoTime) queue_.Handing(packet->start, left);
        --left;
      }
      DeliverOne(packet);
    }
    queue_.Handed();
    queue_.Recycle(batch);
    if (runEmpty_ && queue_.Count() == 0) runEmpty_();
  }
}

void SplitterOutputPin::DeliverOne(PacketPtr& packet) {
  HResult hr = kOk;
  switch (packet->kind) {
    case Packet::Kind::NewSegment:
      hr = DeliverNewSegment(packet->start, packet->stop, packet->rate);
      break;
    case Packet::Kind::EndOfStream:
      hr = DeliverEndOfStream();
      break;
    case Packet::Kind::Data:
      // After a failure data is passed over, but markers still go downstream; hr stays kOk, so the
      // stored failure remains.
      if (Succeeded(lastResult_.load())) hr = DeliverData(packet);
      break;
  }
  if (Failed(hr) && !flushing_.load()) lastResult_ = hr;
}

}  // namespace qvl::media
