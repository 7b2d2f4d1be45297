#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/media/Filter.h"
#include "testing/main/WaitFor.h"

namespace qvl::media::test {

struct Received {
  RefTime start = 0;
  bool timed = false;
  bool sync = false;
  bool discontinuity = false;
  std::size_t length = 0;
  SamplePtr sample;
};

// A renderer that keeps what it gets. While paused it holds the first sample back, as the
// Windows renderers did, until it runs, is stopped or flushed; every wait is for a state change.
class TestSink : public Filter {
 public:
  // accept: the types its input takes (all of the given major type when the subtype is none).
  explicit TestSink(MediaType accept, bool keepSamples = false);

  InputPin& Input() { return *input_; }
  bool IsRenderer() const override { return true; }
  HResult GetState(std::chrono::milliseconds timeout, FilterState& state) override;
  std::vector<MediaType> PinMediaTypes(const Pin& pin) const override;
  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  HResult Receive(InputPin& pin, const SamplePtr& sample) override;
  HResult EndOfStream(InputPin& pin) override;
  HResult BeginFlush(InputPin& pin) override;
  HResult EndFlush(InputPin& pin) override;
  HResult NewSegment(InputPin& pin, RefTime start, RefTime stop, double rate) override;

  std::vector<Received> Samples() const;
  // Waits (bounded) until at least count samples came, or the end of the stream.
  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = qvl::testing::kWaitDeadline) const;
  bool WaitForEnd(std::chrono::milliseconds timeout = qvl::testing::kWaitDeadline) const;
  int Flushes() const;
  std::vector<RefTime> Segments() const;
  void Clear();

 protected:
  HResult OnStop() override;
  HResult OnPause(FilterState from) override;
  HResult OnRun(RefTime start) override;

 private:
  MediaType accept_;
  bool keep_;
  InputPin* input_ = nullptr;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<Received> samples_;
  std::vector<RefTime> segments_;
  int flushes_ = 0;
  bool flushing_ = false;
  bool prerolled_ = false;
  bool end_ = false;
  bool endReported_ = false;
};

}  // namespace qvl::media::test
