/*
 * Streams a fixed list of packets from its own thread, each when it is due by the wall clock or
 * the graph's clock. Pause or Run starts the thread, depending on the mode, and stopping ends it.
 * Flag and condition variable share one mutex, so a stop interrupts any wait for a packet's turn.
 */
#include "platform/media/tests/PacedSource.h"

#include <memory>

namespace qvl::media::test {

PacedSource::PacedSource(MediaType type, std::vector<Packet> packets, Pace pace)
    : Filter("PacedSource"), type_(std::move(type)), packets_(std::move(packets)), pace_(pace) {
  output_ = &AddOutputPin("Out");
}

// The thread uses the members, so it must be joined before they go.
PacedSource::~PacedSource() { StopThread(); }

std::vector<MediaType> PacedSource::PinMediaTypes(const Pin& pin) const {
  (void)pin;
  return {type_};
}

HResult PacedSource::CheckMediaType(const Pin& pin, const MediaType& type) const {
  (void)pin;
  return type == type_ ? kOk : kInvalidMediaType;
}

HResult PacedSource::OnPause(FilterState from) {
  // Only a pause out of the stopped state starts the stream; one while running leaves it alone.
  if (from == FilterState::Stopped && !pace_.graphClock) StartThread();
  return kOk;
}

HResult PacedSource::OnRun(RefTime start) {
  (void)start;
  if (pace_.graphClock) StartThread();
  return kOk;
}

HResult PacedSource::OnStop() {
  StopThread();
  return kOk;
}

void PacedSource::StartThread() {
  // A thread that has finished stays joinable until StopThread, so a further Run does not replay
  // the packets.
  if (thread_.joinable()) return;
  {
    std::lock_guard guard(lock_);
    stop_ = false;
  }
  thread_ = std::thread([this] { Stream(); });
}

void PacedSource::StopThread() {
  {
    std::lock_guard guard(lock_);
    stop_ = true;
  }
  woken_.notify_all();
  // Joined without the lock, which the thread needs to wake.
  if (thread_.joinable()) thread_.join();
}

bool PacedSource::WaitForTurn(const Packet& packet, std::size_t index, std::chrono::steady_clock::time_point first) {
  std::unique_lock guard(lock_);
  if (!pace_.graphClock) {
    if (index < static_cast<std::size_t>(pace_.burst)) return !stop_;
    // Counted from the first packet after the burst, which is thus due at once; one stamped 400000
    // units later comes 40000 microseconds, 40 ms, after it.
    const RefTime after = packet.time - packets_[static_cast<std::size_t>(pace_.burst)].time;
    return !woken_.wait_until(guard, first + std::chrono::microseconds(after / 10), [&] { return stop_.load(); });
  }
  auto clock = SyncSource();
  // Shared with the callback, so the flag outlives this call if the callback still holds it.
  auto fired = std::make_shared<bool>(false);
  ReferenceClock::Cookie cookie = 0;
  const bool caughtUp = pace_.lateUntil > 0 && packet.time >= pace_.lateUntil;
  // The callback takes the lock held here, so it has to come on another thread.
  clock->AdviseTime(StartTime(), caughtUp ? packet.time - pace_.ahead : packet.time + pace_.late, [this, fired] {
    {
      std::lock_guard inner(lock_);
      *fired = true;
    }
    woken_.notify_all();
  }, cookie);
  woken_.wait(guard, [&] { return *fired || stop_.load(); });
  const bool stopped = stop_;
  guard.unlock();
  clock->Unadvise(cookie);
  return !stopped;
}

void PacedSource::Stream() {
  const auto first = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < packets_.size(); ++i) {
    const Packet& packet = packets_[i];
    if (!WaitForTurn(packet, i, first)) return;
    SamplePtr sample;
    // Asks in slices of 50 ms to notice a stop; then no sample is set and the stream ends.
    HResult hr = kTimeout;
    while (hr == kTimeout && !stop_) hr = output_->GetDeliveryBuffer(sample, std::chrono::milliseconds(50));
    if (Failed(hr) || !sample) return;
    // A packet too large for the pool's buffer travels in a sample of its own.
    if (sample->Capacity() < packet.data.size()) sample = std::make_shared<MediaSample>();
    sample->Assign(packet.data.data(), packet.data.size());
    sample->SetTime(packet.time, packet.time + std::max<RefTime>(packet.duration, 1));
    sample->SetSyncPoint(packet.sync);
    // A refused sample ends the stream without an end-of-stream mark.
    if (output_->Deliver(sample) != kOk) return;
  }
  output_->DeliverEndOfStream();
}

}  // namespace qvl::media::test
