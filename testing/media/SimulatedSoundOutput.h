#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/SoundOutput.h"
#include "platform/media/TimeSource.h"

namespace qvl::testing {

// A sound card on injected time, as a sound server shows it: it starts playing once its
// prebuffer is full (or when started), plays at exactly its sample rate, and what it takes is
// heard its device latency later. Running dry is a break: a stream with a prebuffer stops
// there until started or prebuffered again; one without runs on in silence and skips what is
// then written too late. It notes when each sound (a sample above the threshold after quiet)
// is heard, in its own time.
class SimulatedSoundOutput : public media::SoundOutput {
 public:
  explicit SimulatedSoundOutput(std::shared_ptr<media::TimeSource> time, media::RefTime device = 50 * media::kUnitsPerMs,
                                media::RefTime prebuffer = 0);

  bool Open(std::uint32_t rate, std::uint16_t channels, const std::string& name,
            std::chrono::milliseconds timeout) override;
  void Close() override;
  bool IsOpen() const override;
  bool Write(const std::uint8_t* data, std::size_t size) override;
  void SetCorked(bool corked) override;
  void Flush() override;
  void Start() override;
  std::optional<Timing> GetTiming() override;
  bool Refresh(std::chrono::milliseconds timeout) override;
  void SetVolume(double left, double right) override;

  // From now on what the device takes is heard this much later. A signalled change is a
  // break (the stream moved to another device); an unsignalled one creeps in unnoticed.
  void SetDeviceLatency(media::RefTime device, bool signalled);
  // A server that takes the stream only at this time (the card's): an open before it fails
  // and stays asked for, and the output is open from then on.
  void AnswerFrom(media::RefTime when);
  // When each sound was heard, in the card's time, in the order written.
  std::vector<media::RefTime> Onsets();
  std::uint64_t Breaks();
  // Frames written and taken by the device so far.
  std::int64_t Written();

  static constexpr int kThreshold = 4000;
  static constexpr int kQuietFrames = 240;  // 5 ms at 48 kHz before a sound counts anew

 private:
  void Advance();  // plays up to now, under lock_
  void Answer();   // opens an output asked for once its server answers, under lock_
  void Reset();    // a new stream, under lock_

  std::shared_ptr<media::TimeSource> time_;
  mutable std::mutex lock_;
  media::RefTime device_;
  media::RefTime prebuffer_;
  std::uint32_t rate_ = 0;
  std::uint16_t channels_ = 0;
  bool open_ = false;
  bool asked_ = false;  // opened before the server answers
  media::RefTime answersAt_ = 0;
  bool corked_ = true;
  bool playing_ = false;
  bool dry_ = false;
  std::uint64_t breaks_ = 0;
  std::int64_t written_ = 0;  // frames
  double played_ = 0;         // frames taken by the device
  media::RefTime last_ = 0;
  int quiet_ = kQuietFrames;
  std::vector<std::int64_t> pending_;  // onset frames not yet taken
  std::vector<media::RefTime> heard_;
};

}  // namespace qvl::testing
