#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <vector>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/media/DriftCompensator.h"
#include "platform/media/Filter.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/SlavedTimeSource.h"
#include "platform/media/SystemClock.h"

namespace qvl::media {

// The audio renderer: plays 16-bit PCM through PulseAudio, each sample at its time on the
// graph's clock, and offers a clock that follows what the sound server has played. Without a
// sound server or device it still runs: samples wait for their time and are dropped, and its
// clock is the system clock. Volume and balance in the Windows units (hundredths of a decibel).
class AudioRenderer : public Filter {
 public:
  // time: the base of the offered clock (the monotonic clock when null); output: where the PCM
  // goes (PulseAudio when null). Tests inject both.
  explicit AudioRenderer(std::shared_ptr<TimeSource> time = nullptr, std::unique_ptr<SoundOutput> output = nullptr);
  ~AudioRenderer() override;

  InputPin& Input() { return *input_; }
  bool IsRenderer() const override { return true; }
  std::shared_ptr<ReferenceClock> ProvidedClock() override { return clock_; }
  HResult GetState(std::chrono::milliseconds timeout, FilterState& state) override;

  // -10000 (silence) to 0; kInvalidArg outside.
  HResult SetVolume(long volume);
  HResult GetVolume(long& volume) const;
  // -10000 (left only) to 10000 (right only).
  HResult SetBalance(long balance);
  HResult GetBalance(long& balance) const;

  bool HasDevice() const;
  std::uint64_t SamplesPlayed() const { return played_.load(); }
  std::uint64_t SamplesDropped() const { return dropped_.load(); }
  // Called on the streaming thread with each sample's start time as it is handed to the sound
  // server (or dropped for want of one).
  void SetOnSample(std::function<void(RefTime)> onSample);
  // The resampling correction in use while the graph follows another clock (0 otherwise), and
  // what the output should hold, once measured after playback settled.
  double DriftCorrection() const;
  std::optional<RefTime> DriftTarget() const;

  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  HResult CompleteConnect(Pin& pin, Pin& peer) override;
  void BreakConnect(Pin& pin) override;
  HResult Receive(InputPin& pin, const SamplePtr& sample) override;
  HResult EndOfStream(InputPin& pin) override;
  HResult BeginFlush(InputPin& pin) override;
  HResult EndFlush(InputPin& pin) override;

  static constexpr RefTime kLead = 200 * kUnitsPerMs;  // written ahead of its time to the server

 protected:
  HResult OnStop() override;
  HResult OnPause(FilterState from) override;
  HResult OnRun(RefTime start) override;

 private:
  // Waits until the clock reaches due; false when a flush, a stop or a pause came first.
  bool WaitUntil(const std::shared_ptr<ReferenceClock>& clock, RefTime base, RefTime stream);
  void OpenDevice(const MediaType& type);
  void ApplyVolume();
  // Writes one block, resampled against the drift when the graph follows another clock.
  bool WritePcm(const std::uint8_t* data, std::size_t size, RefTime length);
  void ResetDrift();
  void Wake();

  InputPin* input_ = nullptr;
  std::shared_ptr<SlavedTimeSource> time_;
  std::shared_ptr<SystemClock> clock_;
  mutable std::mutex deviceLock_;  // the output and the format
  std::unique_ptr<SoundOutput> output_;
  MediaType format_;
  // The sound card's drift against a graph clock that is not ours: measured as what the
  // server holds, against what it held once playback had settled.
  DriftCompensator drift_;
  std::vector<std::uint8_t> driftOut_;
  std::optional<RefTime> driftTarget_;
  RefTime driftWritten_ = 0;
  RefTime driftSum_ = 0;
  int driftCount_ = 0;
  std::function<void(RefTime)> onSample_;
  long volume_ = 0;
  long balance_ = 0;

  std::mutex waitLock_;
  std::condition_variable woken_;
  std::uint64_t generation_ = 0;  // moves on at every state change and flush
  bool flushing_ = false;
  bool prerolled_ = false;
  bool endOfStream_ = false;
  bool completed_ = false;
  std::optional<RefTime> lastStop_;  // stream time at which the last sample ends
  std::atomic<std::uint64_t> played_{0};
  std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace qvl::media
