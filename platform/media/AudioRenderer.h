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
#include "platform/media/PresentationTimeLine.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/SlavedTimeSource.h"
#include "platform/media/SystemClock.h"

namespace qvl::media {

// The audio renderer: plays 16-bit PCM through PulseAudio, each sample at its time on the
// graph's clock, and offers a clock that follows what the sound server has played. Without a
// sound server or device it still runs: samples wait for their time and are dropped, and its
// clock is the system clock. A server that takes the stream only later is asked for meanwhile
// (kSoundDeviceError tells the graph); once it has, the sound joins the running clock at once
// (kSoundDeviceOpened). Volume and balance in the Windows units (hundredths of a decibel).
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
  // With a device, the lead: stream time 0 plays no sooner than its first block can be heard.
  // Waits (bounded) for a device still starting from the pause.
  RefTime StartLatency() override;

  // -10000 (silence) to 0; kInvalidArg outside.
  HResult SetVolume(long volume);
  HResult GetVolume(long& volume) const;
  // -10000 (left only) to 10000 (right only).
  HResult SetBalance(long balance);
  HResult GetBalance(long& balance) const;

  // The output is open: the sound server has taken the stream.
  bool HasDevice() const;
  std::uint64_t SamplesPlayed() const { return played_.load(); }
  // Dropped as late (or for want of an output).
  std::uint64_t SamplesDropped() const { return dropped_.load(); }
  // Blocks that came too late to be heard whole at their time when the sound started (left out
  // whole or in part, or played late), and of them those played late, with all after them.
  std::uint64_t SamplesLate() const { return late_.load(); }
  std::uint64_t SamplesPlayedLate() const { return playedLate_.load(); }
  // How often the output broke off while the sound played (ran dry, moved, suspended), each
  // time aligned again: what the sound server missed.
  std::uint64_t OutputBreaks() const { return outputBreaks_.load(); }
  // Called on the streaming thread with each sample's start time as it is handed to the sound
  // server (or dropped for want of one).
  void SetOnSample(std::function<void(RefTime)> onSample);
  // The resampling correction in use while the graph follows another clock (0 otherwise).
  double DriftCorrection() const;
  // How much later than its time the latest block is heard (negative: sooner), as the
  // output's timing says; empty before sound has started.
  std::optional<RefTime> SyncError() const;
  // How far ahead of its time each block is written: the output's device latency and a margin;
  // for a live sound that nothing keeps step with (the graph's time line says so), at least
  // kAloneLead.
  RefTime Lead() const;

  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  HResult CompleteConnect(Pin& pin, Pin& peer) override;
  void BreakConnect(Pin& pin) override;
  HResult Receive(InputPin& pin, const SamplePtr& sample) override;
  HResult EndOfStream(InputPin& pin) override;
  HResult BeginFlush(InputPin& pin) override;
  HResult EndFlush(InputPin& pin) override;

  static constexpr RefTime kMinLead = 150 * kUnitsPerMs;
  static constexpr RefTime kLeadMargin = 100 * kUnitsPerMs;  // beyond what the device holds
  // A radio channel's sound held in the sound server: a machine that falls behind for less
  // than this (a build beside it) does not run the sound dry and lose what was due meanwhile.
  static constexpr RefTime kAloneLead = 1000 * kUnitsPerMs;
  // Beyond this off its time (following another clock), and for a few blocks in a row that came
  // in time to be heard at it, the sound starts again at its time instead of being steered back.
  static constexpr RefTime kMaxSyncError = 80 * kUnitsPerMs;
  static constexpr int kOffTimeBlocks = 3;

 protected:
  HResult OnStop() override;
  HResult OnPause(FilterState from) override;
  HResult OnRun(RefTime start) override;

 private:
  // The output's device latency and a margin: as far ahead as the start waits for.
  RefTime DeviceLead() const;
  // The graph's time line when it says the sound is alone (a radio channel), else none.
  std::shared_ptr<PresentationTimeLine> AloneLine() const;
  // How much later than their stamps the samples of a sound alone are heard now.
  RefTime Moved() const;
  // Waits until the clock reaches due; false when a flush, a stop or a pause came first.
  bool WaitUntil(const std::shared_ptr<ReferenceClock>& clock, RefTime base, RefTime stream);
  // Asks the output to open (waiting up to the open's time-out); under deviceLock_.
  void OpenDevice(const MediaType& type);
  // Takes up an output that has opened since it was asked, or lets go of one that lost its
  // stream; true when it took it up now. Under deviceLock_.
  bool TakeOutput();
  // Starts the output on silence while the graph pauses; under deviceLock_.
  void GetGoing();
  void ApplyVolume();
  // Gets a stopped output playing before sound starts (again) at stream time start, so that
  // its timing holds; false when a flush, a stop or a pause came first.
  bool StartOutput(RefTime start);
  // Writes primer silence to a stopped output and starts it; under deviceLock_.
  void Prime(RefTime primer);
  // Waits (bounded) until the primed output is seen playing, priming it again when it ran dry
  // before; between its questions it calls rest, and gives up (false) when that says so.
  bool AwaitPlaying(RefTime primer, const std::function<bool()>& rest);
  // Plays one timed block so that its first sample is heard at due on the clock; under
  // deviceLock_. False when the output took nothing.
  bool Play(const std::uint8_t* data, std::size_t size, RefTime stop, RefTime due);
  // Sound starts (again): the block goes where it is heard at its time, after silence or
  // without its late part. False when all of it was late.
  bool Align(const std::uint8_t* data, std::size_t size, RefTime due);
  bool WriteSilence(RefTime length);
  // One block, resampled against the drift when the graph follows another clock.
  bool WritePcm(const std::uint8_t* data, std::size_t size);
  std::size_t TimeToBytes(RefTime time) const;
  void Unalign();
  void Wake();

  InputPin* input_ = nullptr;
  std::shared_ptr<SlavedTimeSource> time_;
  std::shared_ptr<SystemClock> clock_;
  mutable std::mutex deviceLock_;  // the output and the format
  std::unique_ptr<SoundOutput> output_;
  bool wanted_ = false;   // asked to open (for format_), not closed since
  bool adopted_ = false;  // open and taken up: the sound goes there
  // Since when the output is missing, once the graph has been told.
  std::optional<std::chrono::steady_clock::time_point> missingSince_;
  MediaType format_;
  // What keeps the sound at its time: aligned once when sound starts, then steered by
  // resampling against the drift while the graph follows another clock.
  DriftCompensator drift_;
  std::vector<std::uint8_t> driftOut_;
  bool aligned_ = false;
  std::uint64_t breaks_ = 0;         // the output's breaks when it was aligned
  std::optional<RefTime> writtenTo_;  // stream time at the output's write position
  std::optional<RefTime> lateSince_;  // clock time since blocks come too late to be heard on time
  bool acceptLate_ = false;          // the stream comes too late to be heard on time: play it late
  std::atomic<bool> starting_{false};  // primed by the pause, not yet seen playing
  std::optional<RefTime> syncError_;
  int offTime_ = 0;  // blocks in a row heard far off their time, though they came in time
  std::atomic<RefTime> device_{0};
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
  std::atomic<std::uint64_t> late_{0};
  std::atomic<std::uint64_t> playedLate_{0};
  std::atomic<std::uint64_t> outputBreaks_{0};
};

}  // namespace qvl::media
