#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/media/Result.h"

namespace qvl::media {

// Where the audio renderer writes its PCM (signed 16-bit, interleaved): the sound server in the
// programs (PulseOutput), a stand-in that plays on injected time in tests.
class SoundOutput {
 public:
  // What the output says of its timing, all of it from one moment.
  struct Timing {
    // How long until the write position is heard: what is held plus the device's part.
    RefTime latency = 0;
    // How long the device holds what it has taken before it is heard: nothing written less
    // than this ahead of its time can be heard on time.
    RefTime device = 0;
    // Playing now; a stream not yet started (or run dry and stopped) says false.
    bool playing = false;
    // Counts the times playback broke off by itself (ran dry, moved to another device,
    // suspended); what is heard after such a break no longer follows what was heard before.
    std::uint64_t breaks = 0;
  };

  virtual ~SoundOutput() = default;
  // False when the device has not taken the stream within timeout. An output that can go on
  // asking (the sound server's) is then still asked for until Close and opens when the device
  // takes it, IsOpen says when; it may also lose its stream (IsOpen false) and take a new one.
  virtual bool Open(std::uint32_t rate, std::uint16_t channels, const std::string& name,
                    std::chrono::milliseconds timeout) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
  virtual void SetCorked(bool corked) = 0;
  virtual void Flush() = 0;
  // Plays what is written at once instead of waiting until the device's prebuffer is full.
  virtual void Start() = 0;
  // The timing as the device last told it, brought forward to now; empty when it has not told.
  virtual std::optional<Timing> GetTiming() = 0;
  // Asks the device for its timing now and waits at most timeout for the answer.
  virtual bool Refresh(std::chrono::milliseconds timeout) = 0;
  // Linear factors 0..1 for the left and right channels (the others take their mean).
  virtual void SetVolume(double left, double right) = 0;
};

}  // namespace qvl::media
