/*
 * Pushes a fixed list of packets downstream from a thread of its own. Pausing from stopped starts
 * the thread, stopping joins it, and a seek does both around a flush. lock_ serialises these
 * control calls; Stream never takes it, so joining while holding it cannot deadlock on that lock.
 */
#include "platform/media/tests/TestSource.h"

#include <algorithm>

namespace qvl::media::test {

TestSource::TestSource(MediaType type, std::vector<Packet> packets, RefTime duration)
    : Filter("TestSource"), type_(std::move(type)), packets_(std::move(packets)), duration_(duration) {
  output_ = &AddOutputPin("Out");
}

// Destroying a std::thread that is still joinable would terminate the process.
TestSource::~TestSource() { StopThread(); }

std::vector<Packet> TestSource::Ticks(int count, RefTime interval, int keyEvery) {
  std::vector<Packet> packets;
  for (int i = 0; i < count; ++i) {
    // Ticks(4, 10, 2) gives times 0, 10, 20, 30 with sync points at 0 and 20; keyEvery must not be
    // zero.
    packets.push_back(Packet{{static_cast<std::uint8_t>(i), 1, 2, 3}, i * interval, i % keyEvery == 0});
  }
  return packets;
}

std::vector<MediaType> TestSource::PinMediaTypes(const Pin& pin) const {
  (void)pin;
  return {type_};
}

HResult TestSource::CheckMediaType(const Pin& pin, const MediaType& type) const {
  (void)pin;
  return type == type_ ? kOk : kInvalidMediaType;
}

HResult TestSource::GetDuration(RefTime& duration) {
  duration = duration_;
  return kOk;
}

HResult TestSource::SetPositions(std::optional<RefTime> current, std::optional<RefTime> stop) {
  (void)stop;
  if (!current) return kOk;
  std::lock_guard guard(lock_);
  const bool streaming = thread_.joinable();
  if (streaming) {
    // The flush comes before the join, because the thread may be blocked in a Deliver that only a
    // flush releases, as in a paused TestSink.
    output_->DeliverBeginFlush();
    StopThread();
    output_->DeliverEndFlush();
  }
  position_ = *current;
  if (streaming) StartThread();
  return kOk;
}

HResult TestSource::OnPause(FilterState from) {
  if (from == FilterState::Stopped && output_->IsConnected()) {
    std::lock_guard guard(lock_);
    StartThread();
  }
  return kOk;
}

HResult TestSource::OnStop() {
  std::lock_guard guard(lock_);
  StopThread();
  return kOk;
}

void TestSource::StartThread() {
  stop_ = false;
  // Streaming does not advance position_, so a restart after a stop begins again at the last seek
  // target.
  const RefTime from = position_;
  thread_ = std::thread([this, from] { Stream(from); });
}

void TestSource::StopThread() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void TestSource::Stream(RefTime from) {
  output_->DeliverNewSegment(from, duration_, 1.0);
  bool first = true;
  for (const Packet& packet : packets_) {
    if (stop_) return;
    if (packet.time < from) continue;
    SamplePtr sample;
    HResult hr = kTimeout;
    while (hr == kTimeout && !stop_) hr = output_->GetDeliveryBuffer(sample, std::chrono::milliseconds(50));
    if (Failed(hr)) return;
    if (sample->Capacity() < packet.data.size()) sample = std::make_shared<MediaSample>();
    sample->Assign(packet.data.data(), packet.data.size());
    // With from 300, a packet at 500 of duration 0 is stamped 200 to 201.
    sample->SetTime(packet.time - from, packet.time - from + std::max<RefTime>(packet.duration, 1));
    sample->SetSyncPoint(packet.sync);
    sample->SetDiscontinuity(first);
    first = false;
    hr = output_->Deliver(sample);
    // A refused sample ends the thread without an end of stream.
    if (hr != kOk) return;
    ++delivered_;
  }
  if (!stop_) output_->DeliverEndOfStream();
}

}  // namespace qvl::media::test
