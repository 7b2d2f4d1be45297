#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/Filter.h"
#include "platform/media/MediaSeeking.h"

namespace qvl::media::test {

struct Packet {
  std::vector<std::uint8_t> data;
  RefTime time = 0;
  bool sync = true;
  RefTime duration = 1;
};

// A push source with its own streaming thread, as a splitter's output would be: it delivers its
// packets from the current position (times relative to it, after a new segment) and then the
// end of the stream; a seek while streaming flushes downstream and starts again.
class TestSource : public Filter, public MediaSeeking {
 public:
  TestSource(MediaType type, std::vector<Packet> packets, RefTime duration);
  ~TestSource() override;

  OutputPin& Output() { return *output_; }
  MediaSeeking* Seeking() override { return this; }
  std::vector<MediaType> PinMediaTypes(const Pin& pin) const override;
  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;

  HResult GetDuration(RefTime& duration) override;
  HResult SetPositions(std::optional<RefTime> current, std::optional<RefTime> stop) override;

  int Delivered() const { return delivered_.load(); }

  // Synthetic packets: count of them, interval apart, every keyEvery-th a sync point.
  static std::vector<Packet> Ticks(int count, RefTime interval, int keyEvery = 1);

 protected:
  HResult OnStop() override;
  HResult OnPause(FilterState from) override;

 private:
  void StartThread();
  void StopThread();
  void Stream(RefTime from);

  MediaType type_;
  std::vector<Packet> packets_;
  RefTime duration_;
  OutputPin* output_ = nullptr;
  std::mutex lock_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  RefTime position_ = 0;
  std::atomic<int> delivered_{0};
};

}  // namespace qvl::media::test
