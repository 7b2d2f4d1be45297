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
  virtual ~SoundOutput() = default;
  // False when no device answers or the stream cannot be made; the output then stays closed.
  virtual bool Open(std::uint32_t rate, std::uint16_t channels, const std::string& name,
                    std::chrono::milliseconds timeout) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
  virtual void SetCorked(bool corked) = 0;
  virtual void Flush() = 0;
  // How long until what was written so far has been heard; empty when the device does not say.
  virtual std::optional<RefTime> Latency() = 0;
  // Linear factors 0..1 for the left and right channels (the others take their mean).
  virtual void SetVolume(double left, double right) = 0;
};

}  // namespace qvl::media
