#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/Filter.h"
#include "platform/media/tests/TestSource.h"

namespace qvl::media::test {

// A live source: its packets (stamped as they are) come at a pace of their own, as from a
// node, not as fast as they are taken; after the last, the end of the stream.
class PacedSource : public Filter {
 public:
  struct Pace {
    // On the graph's clock: each packet this long after its time, from the run on (a stream
    // with no lead at all). Otherwise on the wall clock, from the pause on: the first `burst`
    // packets at once (what the node held), each later one at the broadcast's pace after them.
    bool graphClock = false;
    RefTime late = 0;
    // On the graph's clock, when set: packets stamped from this time on come `ahead` before
    // their time instead (a source that caught up).
    RefTime lateUntil = 0;
    RefTime ahead = 0;
    int burst = 0;
  };

  PacedSource(MediaType type, std::vector<Packet> packets, Pace pace);
  ~PacedSource() override;

  OutputPin& Output() { return *output_; }
  std::vector<MediaType> PinMediaTypes(const Pin& pin) const override;
  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;

 protected:
  HResult OnPause(FilterState from) override;
  HResult OnRun(RefTime start) override;
  HResult OnStop() override;

 private:
  void StartThread();
  void StopThread();
  // Waits until the packet is due; false when stopped first.
  bool WaitForTurn(const Packet& packet, std::size_t index, std::chrono::steady_clock::time_point first);
  void Stream();

  MediaType type_;
  std::vector<Packet> packets_;
  Pace pace_;
  OutputPin* output_ = nullptr;
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable woken_;
  std::atomic<bool> stop_{false};
};

}  // namespace qvl::media::test
