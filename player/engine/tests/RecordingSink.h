#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/media/Filter.h"
#include "testing/main/WaitFor.h"

namespace dsp::test {

struct Delivered {
  qvl::media::RefTime start = 0;
  bool sync = false;
  std::size_t length = 0;
  std::vector<std::uint8_t> data;
};

// A renderer stand-in that takes every type of one major type and keeps what it gets. A gate,
// when set, holds each Receive until it opens.
class RecordingSink : public qvl::media::Filter {
 public:
  // pcm16Only: audio as a sound renderer takes it, 16-bit PCM.
  explicit RecordingSink(qvl::media::MajorType major, bool pcm16Only = false);

  qvl::media::InputPin& Input() { return *input_; }
  bool IsRenderer() const override { return true; }
  // How long after the run it needs before it presents stream time 0 (a sound output's latency).
  qvl::media::RefTime StartLatency() override { return startLatency_.load(); }
  void SetStartLatency(qvl::media::RefTime latency) { startLatency_ = latency; }
  qvl::media::HResult CheckMediaType(const qvl::media::Pin& pin, const qvl::media::MediaType& type) const override;
  std::vector<qvl::media::MediaType> PinMediaTypes(const qvl::media::Pin& pin) const override;
  qvl::media::HResult Receive(qvl::media::InputPin& pin, const qvl::media::SamplePtr& sample) override;
  qvl::media::HResult EndOfStream(qvl::media::InputPin& pin) override;
  qvl::media::HResult BeginFlush(qvl::media::InputPin& pin) override;

  std::vector<Delivered> Samples() const;
  bool WaitForEnd(std::chrono::milliseconds timeout = qvl::testing::kWaitDeadline) const;
  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout) const;
  int Flushes() const;
  void SetHold(bool hold);

 private:
  qvl::media::MajorType major_;
  bool pcm16Only_;
  qvl::media::InputPin* input_;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<Delivered> samples_;
  bool end_ = false;
  bool hold_ = false;
  int flushes_ = 0;
  std::atomic<qvl::media::RefTime> startLatency_{0};
};

}  // namespace dsp::test
